#pragma once
// What the parameter-file manager decides without a window: the items of its
// two filter lists with the rows and columns each shows, the row colour of a
// code type, the values a parameter file cannot hold, and the productions that
// share a common file.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace gestionparams {

// The grid's columns, in order: the PAR_FILE badge, then the 19 fields.
constexpr int NombreColonnes = 20;
std::span<const char* const> ChampsColonnes();
std::span<const char* const> TitresColonnes();

// An item of the file filter: the PAR_FILE values it shows, as bits (bit f: PAR_FILE f).
struct ElementFiltreFichier {
    const char* Libelle;
    unsigned Fichiers;
};
std::span<const ElementFiltreFichier> ElementsFiltreFichier();

// An item of the code-type filter: the code type it keeps (-1 every one), the
// columns it shows among 4 to 17 (bit c: column c), whether it hides columns 2
// and 3, and whether it hides the title row.
struct ElementFiltreType {
    const char* Libelle;
    int CodeType;
    unsigned Colonnes;
    bool MasquerNomValeur;
    bool MasquerTitres;
};
std::span<const ElementFiltreType> ElementsFiltreType();

// Whether a row passes both lists: IndexFichier and IndexType are the items
// chosen; an IndexType of -1 (a typed text that is no item) keeps every code type.
// An empty PAR_FILE counts as the user file; an empty code type passes only "(Tous)".
bool LigneAcceptee(int IndexFichier, int IndexType, int ParFile, bool CodeTypeVide, int CodeType);

// The columns shown for a code-type item (-1: none chosen) and the key button.
std::array<bool, NombreColonnes> ColonnesVisibles(int IndexType, bool Cles);
bool TitresVisibles(int IndexType);

// The row colour of a code type as a Windows colour value (blue in the high
// byte); CouleurFaceBouton for the button face; CouleurAucune for the grid's own.
constexpr int CouleurAucune = -1;
constexpr int CouleurFaceBouton = -2;
int CouleurTypeCode(int CodeType);

// A parameter file separates its values with TAB and its records with the
// byte 0xA4 and is one line: a value holding one of them, or a line break,
// would corrupt the file. The first such character of a UTF-8 value as it
// should be named to the user ("TAB", "¤", "saut de ligne"), empty when none.
std::string CaractereInterdit(std::string_view Valeur);

// The productions whose system file ("*.syr" of RepertoireData) names the common
// file Nom: one line each, the translation of 200000 + its "SysTypeRation" with
// its first "--" made "-", joined by CR LF. A file that cannot be read is
// reported (the reader's messages) and skipped.
std::string ListerTypesLies(const std::string& RepertoireData, const std::string& Nom);

} // namespace gestionparams
