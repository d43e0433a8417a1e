#pragma once
// The species and production tree of the new-ration dialog, read from the data
// folder's species file: species groups, headings and the productions whose two
// parameter files exist.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct NoeudEspece {
    std::string Code;    // as written in the file
    std::string Libelle; // translated
    bool Production = false; // a code of 3 characters or more; else a heading
    std::vector<NoeudEspece> Enfants;
};

struct GroupeEspece {
    int Numero = 0;      // 1 for the first group of the file, and so on
    int Code = 0;        // the group's code, compared with a model workbook's species
    std::string Libelle;
    std::vector<NoeudEspece> Noeuds;
};

// Builds the tree from the file's text (UTF-8). Traduire turns a translation key
// into the label; ProductionDisponible says whether a production's parameter
// files exist (a production without them is left out, with its children).
// Lines that cannot be read are skipped; at most 9 groups are kept.
std::vector<GroupeEspece> LireArbreEspeces(std::string_view Texte,
                                           const std::function<std::string(const std::string&)>& Traduire,
                                           const std::function<bool(const std::string&)>& ProductionDisponible);

// A label holding "--" loses everything up to it and the character after it.
std::string LibelleEspece(const std::string& Traduit);

// The group (its Numero) to expand for a ration type: the group of the type's
// first digit, the first group for type 0 or a digit naming no group; 0 when
// there is no group at all.
int GroupeADeplier(const std::vector<GroupeEspece>& Groupes, int TypeRation);

// Both "RA" + code + ".syr" and ".par" exist in the data folder.
bool FichiersProductionPresents(const std::string& RepertoireData, const std::string& Code);
