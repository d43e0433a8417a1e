#pragma once
// The ration models of the model folder: every "*.ram" workbook with its
// rations, as the new-ration dialog offers them, and the removal of one model
// ration from its file.
#include <string>
#include <vector>

struct TModeleClasseur {
    std::string Fichier;
    int Espece = 0; // RAT_ESPECE of the file's first ration
};

struct TModeleRation {
    int Espece = 0;
    int TypeRation = 0;
    std::string Libelle;
    std::string Fichier;
    int NoRation = 0;
};

struct ListesModeles {
    std::vector<TModeleClasseur> Classeurs;
    std::vector<TModeleRation> Rations;
};

// Reads the ration headers of every model file of the folder; a missing folder
// gives empty lists, a file that cannot be read is left out.
ListesModeles ChargerModeles(const std::string& Dossier);

// Removes one ration, with its lines, totals, results and parameters, from a
// model file; the other rations stay. A file left without a ration is deleted.
// False (the file as it was) when the file cannot be read or written.
bool SupprimerRationModele(const std::string& Fichier, int NoRation);

// "name" of "folder/name.ram".
std::string NomModeleSansExtension(const std::string& Fichier);
