#pragma once
// What the ration parameter editor and the default values editor show and write,
// without a window: the value grid's rows with their hidden data columns, the
// colour and arrow of a row, the inline editor's label and the test of a typed
// value, the amounts shown in the displayed currency, the reset and the writing
// back into the per-ration table or the user rows of the parameter set.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TRatParametres;
class TRatFichierParamRation;

// Columns of the value grid; the ration editor uses the first ten, the default
// values editor all thirteen. Only the name, value and type columns are shown.
enum ColonneSaisie : int {
    ColId = 0,
    ColNom = 1,
    ColValeur = 2,
    ColType = 3,
    ColBorneInf = 4,
    ColBorneSup = 5,
    ColMin = 6,
    ColMax = 7,
    ColRecom = 8,
    ColUnite = 9,
    ColInstallation = 10,
    ColLibre = 11,
    ColNum = 12,
};
inline constexpr int ColonnesSaisieRation = 10;
inline constexpr int ColonnesSaisieDefaut = 13;

// PAR_TYPE: how a value is typed and stored. Any other type is shown read-only.
enum TypeParametre : int { TypeEntier = 1, TypeReel = 2, TypeOuiNon = 3, TypeMontant = 5 };

inline constexpr int CodeTypeCalcul = 110;
inline constexpr int CodeTypeEconomie = 500;

struct LigneSaisie {
    std::array<std::string, ColonnesSaisieDefaut> Cellules;
    // The stored text (an amount in currency 1) the value cell was last made
    // from, and the cell as it was then shown: a cell still showing that text
    // writes the stored text back, so an amount nobody touched never drifts
    // through its rounded display.
    std::string Source;
    std::string AffichageSource;

    const std::string& operator[](int c) const { return Cellules[std::size_t(c)]; }
    std::string& operator[](int c) { return Cellules[std::size_t(c)]; }
    // PAR_TYPE as a number; 0 when it is none.
    int Type() const;
    // Types 1, 2, 3 and 5 have an editor.
    bool Modifiable() const;
    // The name column as shown: the name, then " (" unit ")" when there is a unit.
    std::string NomAffiche() const;
};

struct GrilleSaisie {
    // The parameter set the rows come from: the production's, or its family's
    // when the production has no system row of the code type.
    TRatParametres* Table = nullptr;
    bool Famille = false;
    std::vector<LigneSaisie> Lignes;
    // The row whose PAR_ID is that; -1 when none.
    int Ligne(const std::string& Id) const;
};

// Colours are stored as the program always kept them: blue in the high byte.
inline constexpr std::uint32_t CouleurFenetreSaisie = 0xFFFFFF;
inline constexpr std::uint32_t CouleurSousRecommandation = 0xE7E3CE;
inline constexpr std::uint32_t CouleurSurRecommandation = 0xC1FDCD;
inline constexpr std::uint32_t CouleurHorsLimites = 0xC0C0C0;
inline constexpr std::uint32_t CouleurErreurSaisie = 0x0000FF;
inline constexpr std::uint32_t CouleurDifferente = 0x00FFFF;

// Images of the arrow column: down, up, blank.
enum FlecheSaisie : int { FlecheBas = 0, FlecheHaut = 1, FlecheVide = 2 };

struct AspectSaisie {
    std::uint32_t Couleur = CouleurFenetreSaisie;
    int Fleche = FlecheVide;
    bool operator==(const AspectSaisie&) const = default;
};

// Colour and arrow of a row of the ration editor: only integer and real rows
// are coloured, against their recommended value, minimum and maximum; a text
// that is no number paints the row red.
AspectSaisie AspectLigneSaisie(const LigneSaisie& Ligne);
// A row of the default values editor is yellow when its value differs, as
// text, from the installation value.
std::uint32_t CouleurLigneDefaut(const LigneSaisie& Ligne);

// The inline editor's small label: the recommended value and the bounds.
std::string LibelleValeur(const LigneSaisie& Ligne);

// Test of a typed value: the text to put in the cell (an amount reformatted),
// or nothing when it does not convert or lies outside PAR_BORNEINF..PAR_BORNESUP.
std::optional<std::string> ConfirmerSaisie(const LigneSaisie& Ligne, const std::string& Tape);
// The message refusing a typed value: the row's name with PAR_BORNEINF..PAR_BORNESUP
// when it has them, message 100117 otherwise.
std::string MessageRefusSaisie(const LigneSaisie& Ligne);

// Amounts. A rate of 0 means no conversion: the amounts stay in currency 1.
bool AfficherEnMonnaie2();
// An amount stored in currency 1 as shown; a text that is no number as it is.
std::string MontantAffiche(const std::string& Stocke);
// An amount typed in the displayed currency, formatted as shown; throws
// vx::ConversionError when it is no number.
std::string MontantSaisiFormate(const std::string& Tape);
// The unit of a money row: currency 1's symbol becomes currency 2's while
// amounts are shown in currency 2.
std::string UniteMontant(const std::string& Unite);

// The text a row writes: an untouched cell its stored text; a changed amount
// back in currency 1 in the general number form; a yes/no row its text id;
// otherwise the cell. Throws vx::ConversionError for a changed amount that is
// no number.
std::string ValeurStockee(const LigneSaisie& Ligne);

// The ration editor's rows (code type 110 or 500) with the current ration's values.
GrilleSaisie ChargerSaisieRation(TRatParametres* Courants, TRatParametres* Defaut, TRatFichierParamRation& Ration,
                                 int CodeType);
// The effective defaults into the value cells: system rows, then user rows.
void RecopierValeursDefaut(GrilleSaisie& Grille, int CodeType);
// Writes every row into the per-ration table in grid order. On a row that cannot
// be written, stops there (the rows before stay written) and returns the
// message to show.
std::optional<std::string> EnregistrerSaisieRation(const GrilleSaisie& Grille, TRatFichierParamRation& Ration,
                                                   int CodeType);

// The default values editor's rows: installation values, then the user's own.
GrilleSaisie ChargerSaisieDefaut(TRatParametres* Courants, TRatParametres* Defaut, int CodeType);
// Every row back to its installation value; true when a row changed.
bool ReinitialiserSaisieDefaut(GrilleSaisie& Grille);
// Replaces the code type's user rows of the table in use by one per value that
// differs from its installation value.
void EnregistrerSaisieDefaut(const GrilleSaisie& Grille, int CodeType);

// The label of the current production (text 200000 + production code) with its
// first "--" made "-" and, outside the alternative edition, its first "Saanen -" removed.
std::string LibelleEspeceCourante();
