#pragma once
// Expert.ini: the custom-feed types a manufacturer offers, each with its feed file
// and tariffs. One reader and one writer serve the type chooser and the type-list
// editor, so both see the same layout.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TarifExpert {
    std::string Nom;
    std::string Montant; // the amount as typed
};

struct TypeExpert {
    std::string Nom;
    std::string Fichier;
    std::vector<TarifExpert> Tarifs;
};

// The plain text: the count, then per type "@" name "|" file, then ("|" tariff "|" amount)*.
// A text without leading digits gives an empty list; a count above what follows is not trusted.
std::vector<TypeExpert> LireTexteExpert(std::string_view Texte);
std::string EcrireTexteExpert(const std::vector<TypeExpert>& Types);

// Expert.ini: one scrambled line and a line end. A missing file gives an empty list. A relative
// file path is taken from DossierProgramme, so the shipped file works wherever the program lies.
// Texts are UTF-8 here and Windows-1252 in the file.
std::vector<TypeExpert> LireFichierExpert(const std::string& Chemin, const std::string& DossierProgramme);
// False, and the file left as it was, when a text cannot be read back (see TexteExpertValide)
// or the file cannot be written. The previous file is kept as ".bak".
bool EcrireFichierExpert(const std::string& Chemin, const std::vector<TypeExpert>& Types);

// An amount written with "." or ","; nullopt when it is not a number.
std::optional<double> MontantTarifExpert(std::string_view Montant);

// Names, amounts and paths cannot hold "@" or "|" (they could not be read back).
bool TexteExpertValide(std::string_view Texte);

// The file path made absolute from DossierProgramme when it is relative ("\" taken as "/").
std::string CheminFichierExpert(const std::string& Fichier, const std::string& DossierProgramme);
