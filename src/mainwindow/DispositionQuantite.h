#pragma once
// The quantities screen's layout as the current production's parameter table
// keeps it: the animal-input columns (code 120, system files), the value
// columns of the line and total grids (code 70, user file) and the total rows
// shown with their order (code 80, user file, against CRA_ORDRE of the
// current ration's total rows).
#include <string>
#include <vector>

class TRatParametres;
class TRatFichierCumulRation;

// Width of the value columns hidden and not offered by the column chooser: the
// screen keeps it as the column's minimum width.
constexpr int LargeurMarqueCachee = 99;

struct ColonneObjectif {
    std::string Champ; // "RAT" + PAR_ID from its fourth character
    int Largeur = 0;   // hidden when 0 or less
};
// The code-120 rows of the system files, in PAR_POS order.
std::vector<ColonneObjectif> ColonnesObjectifs(TRatParametres& P);

struct ColonneValeur {
    std::string Code; // criterion code: PAR_ID from its fifth character (UEL for COL_UEL)
    int Largeur = 0;  // > 0 shown; 0 hidden; -1 hidden and not offered
};
// The code-70 rows of the user file, in PAR_POS order.
std::vector<ColonneValeur> ColonnesValeurs(TRatParametres& P);
// The layout of every value column from the code-70 rows: each criterion once,
// where its first row places it (shown when any of its rows shows it), then the
// screen's other criteria (Criteres, in the screen's order), hidden. A file of
// fewer rows than columns, or one saved with a criterion twice, gives no column
// twice and loses none.
std::vector<ColonneValeur> ColonnesValeursCompletes(const std::vector<ColonneValeur>& Lignes,
                                                    const std::vector<std::string>& Criteres);

struct EtatColonneValeur {
    std::string Champ; // the line field shown (DRA_UEL)
    int Largeur = 0;
    bool Visible = true;
    bool Marquee = false; // hidden with the not-offered marker
};
// Writes one code-70 row per column (position a: PAR_POS a, PAR_NUM 70000 + 10a),
// editing the row of that position or adding one to the user file.
void EnregistrerColonnesValeurs(TRatParametres& P, const std::vector<EtatColonneValeur>& Colonnes);

struct LigneCumulMenu {
    int Code = 0;        // the total-row code, PAR_FORMULE
    bool Cochee = false; // shown
};
// The code-80 rows in code order: each one's PAR_POS becomes CRA_ORDRE of the
// ration's total row of that code (when it has one). The total table is left
// filtered on the ration's shown rows, sorted on CRA_ORDRE.
std::vector<LigneCumulMenu> ChargerLignesCumul(TRatParametres& P, TRatFichierCumulRation& Cumuls, int NoRation);

// Shows or hides the ration's total row of a code: its CRA_ORDRE and the code's
// PAR_POS take the position, negative when hidden. A row without a position (0)
// that is shown takes the place after the last shown row. Returns the new
// position, 0 when the ration has no row of that code.
int BasculerLigneCumul(TRatParametres& P, TRatFichierCumulRation& Cumuls, int NoRation, int Code, bool Afficher);

// Exchanges the current shown total row's position with the one above or below
// it (CRA_ORDRE and PAR_POS); false at the ends. The moved row stays current.
bool DeplacerLigneCumul(TRatParametres& P, TRatFichierCumulRation& Cumuls, int NoRation, bool VersLeHaut);
