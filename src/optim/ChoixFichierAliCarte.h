#pragma once
// The custom-feed type and tariff taken without asking the user, from the
// types of Expert.ini: what the chooser starts on and whether it must be shown.
#include "core/FichierExpert.h"

#include <string>
#include <vector>

struct ChoixFichierAliCarte {
    std::string FichierAliments; // empty when there is no type
    std::string TypeAliment;
    std::string NomTarif;        // empty when no tariff applies
    double Tarif = 0;
    bool ChoixNecessaire = false;
};

// The first type; when it is the only one and lists exactly one tariff, that
// tariff applies without a dialog. The user chooses when there are several
// types or several tariffs, and when a single tariff's amount is not a number
// (the dialog then names it at validation).
ChoixFichierAliCarte ChoixInitialAliCarte(const std::vector<TypeExpert>& Types);
