#pragma once
// The economics of the current ration: its feeds with their daily cost, then
// the forage, concentrate and total feed cost per animal and day, per unit of
// product and per kg of dry matter, followed for a milk or meat ration by its
// charges, products and margin. Nothing is written to the workbook.
#include "platform/dataset/Dataset.h"

#include <array>
#include <string>

class TDmRation;

// Money formats of a currency with n decimals: F1 "0." and n zeros, F2 one more.
std::string FormatMonnaieF1(int Decimales);
std::string FormatMonnaieF2(int Decimales);
// The kilograms a price refers to; a basis below 1 counts as 1, as the titles show it.
int BaseKgPrix(int NbKgPourPrix);

class TAnalyseEconomique {
public:
    TAnalyseEconomique();
    TAnalyseEconomique(const TAnalyseEconomique&) = delete;
    TAnalyseEconomique& operator=(const TAnalyseEconomique&) = delete;

    // NOALI, NOM, KGMS, KGMB, COUTKGMS, COUTKGMB, COUTTOTAL, TYPEALI.
    vx::Dataset taAliments;
    // NOM, TOTAL, TOTALPARL, TOTALPARKG, TYPEALI (2 ordinary, -1 the margin;
    // unset on blank rows).
    vx::Dataset tbSynthese;

    // Rebuilds both tables and the titles for the workbook's current ration.
    // An economic item that fails leaves its row's values empty and its error in
    // Erreur (the first one); no box is shown.
    void Actualiser(TDmRation& Dm);

    // The state of the last refresh.
    std::string Symbole;
    int Decimales = 0;
    int Base = 1;
    std::string F1, F2;
    std::string Unite = "*";           // product unit: "L", text 8068 or "*"
    double MS = 0, CF = 0, CC = 0;     // dry matter, forage and concentrate cost
    double Lait = 0, Gain = 0;         // permitted milk (L) or gain (g) per day
    // Titles of the feed grid's seven columns (a CR splits two title lines) and
    // of the synthesis grid's four.
    std::array<std::string, 7> TitresAliments;
    std::array<std::string, 4> TitresSynthese;
    std::string Erreur;

private:
    void AjouterLigneSynthese(const std::string& Libelle, int Classe, double v);
    void AjouterLigneCharge(const std::string& Libelle, int Classe, double v, bool Echec = false);
    void AjouterLigneVide();
    void LignesEconomie(TDmRation& Dm, int Type);
};
