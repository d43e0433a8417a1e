#pragma once
// The fibrosity index of a forage (minutes of chewing per kg of dry matter) from
// its ligno-cellulose (ADF), its fill value and the fineness of chopping chosen.
#include <optional>
#include <string_view>

struct ResultatIfib {
    bool Calcule = false;   // false: nothing may be written
    double Valeur = 0;      // the index, before rounding for display
    int IdValeurManquante = 0; // caption id of the missing input (24017 ADF, 24006 UEL), 0 when none
};

// First text id of the three choices of fineness for a forage class (0 to 3).
int PremierIdChoixIfib(int Classe);
// Class from the record's type code (0 when empty or not a forage type).
int ClasseIfib(std::string_view TypeSpe);
// Lc and Uel empty are missing values: without either there is no index (a fill
// value of 0 would cap it at 0).
ResultatIfib CalculerIfib(int Classe, int Choix, std::optional<double> Lc, std::optional<double> Uel);
