#pragma once
// The file side of the parameter-file manager without a window: the loaded set
// split into the plain texts of its four files, the files written through
// temporaries so that a failure leaves every target as it was, and the check of
// a text exchange file before it replaces a parameter file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

class TRatParametres;
namespace vx::fs {
enum class WriteFailure;
}

namespace gestionparams {

// The files of a set by PAR_FILE: user, specific, common 1, common 2.
constexpr int NombreFichiersJeu = 4;
// Temporary names of the four files in the system temporary folder.
extern const char* const NomsTemporaires[NombreFichiersJeu];

// Paths of the four files of a set in the data folder (ending with a path
// delimiter): "RA" + number + ".par" and ".syr", then each common name + ".syr";
// empty for a common file the set lacks.
std::array<std::string, NombreFichiersJeu> CiblesJeu(const std::string& RepertoireData, int Numero,
                                                     const std::string& Commun1, const std::string& Commun2);

// The plain text of each file: the header of the 21 names, then every row of
// that PAR_FILE whose PAR_ID is not empty, in the order "PAR_NUM;PAR_FILE". The
// table is left sorted that way with its filter as it was, on its first row.
std::array<std::string, NombreFichiersJeu> TextesParFichier(TRatParametres& Table);

struct EcritureCible {
    std::string Cible;       // the parameter file to replace
    std::string Temporaire;  // its temporary
    std::string Texte;       // the plain text, scrambled on writing
};
struct ResultatEcriture {
    bool Ok = true;
    std::string Fichier; // the file that could not be written or replaced
    std::string Raison;  // the system's words
    vx::fs::WriteFailure Cause{};
};
// Writes every temporary first (each checked by reading it back), then replaces
// the targets in order, each keeping its previous file as ".bak". On any
// failure the targets already replaced get their previous content back, the
// others are untouched, and the temporaries are removed in every case.
ResultatEcriture EcrireCibles(const std::vector<EcritureCible>& Cibles);

// Whether a text exchange file can become a parameter file: its first line is
// the header of the 21 names and every record fits the table. A reason when not.
bool TexteImportable(std::string_view Lignes, std::string* Raison = nullptr);

} // namespace gestionparams
