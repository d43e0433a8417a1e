#pragma once
// The optimisation view of the quantities screen without its widgets: its
// columns, which cells take typing, the texts its line grids show, the arrow
// moves between the stacked constraint grids, their cell colours, and keeping
// one alternative of a choice list.
#include "mainwindow/LignesQuantite.h"

#include <optional>
#include <string>
#include <vector>

class TDmRation;

// The 83 criterion codes of the constraint grids, in their order (the free
// values VAL1 to VAL15 last); CRA_ + code is a field of the optimisation tables.
const std::vector<std::string>& CodesNutrimentsOptimisation();
// The line field shown above a constraint column: the line table keeps the
// calcium and phosphorus per kg in the totals' places.
std::string ChampLigneNutriment(const std::string& Code);
// The four columns of the totals stack beside the nutrient stack.
const std::vector<std::string>& ChampsTotauxOptimisation();

// A value column of a line grid refuses typing: a computed value, or on a
// read-only line anything but the three prices and the mix columns.
bool ValeurLigneEnLectureSeule(const std::string& Champ, bool LigneEnLectureSeule);
// A title column takes typing except the read-only mark's.
bool ColonneTitreEditable(const std::string& Champ);
// A click in a to-calculate column follows the rule of the space key
// (BasculeCalculPermise).

// Text of the feed-number cell: in the optimisation grid an alternative shows
// TexteChoix; both grids show ">>>>" for a custom-feed head, "<<>>" for a mix
// head, the number otherwise.
std::string TexteNumeroAliment(int TypeLigne, const std::string& Numero, bool VueOptimisation,
                               const std::string& TexteChoix);
// Text of the bound-unit cell: empty without bounds; for "kg" (any case) or no
// unit, the dry-matter text for a forage (fill value above 0), the as-fed text
// otherwise ("kg MS", "kg brut"); any other unit as it is.
std::string TexteUniteOptimisation(const std::string& Unite, bool MinVide, bool MaxVide, double Uel,
                                   const std::string& TexteMS, const std::string& TexteBrut);
// A custom-feed head's values are hidden from a user without the right to
// see its composition, its first price apart.
bool ValeurLigneMasquee(bool DroitDetailAdjuvant, int TypeLigne, const std::string& Champ);

// The stacked one-row grids, top to bottom.
enum class GrilleContrainte { Resultat, Minimum, Maximum, Cout };
struct DeplacementFleche {
    std::optional<GrilleContrainte> Vers; // the grid that takes the focus, same column
    bool Consomme = false;                // the key goes no further
    bool operator==(const DeplacementFleche&) const = default;
};
// Up or down arrow in one grid of a stack; CoutVisible: the cost grids are shown.
DeplacementFleche FlecheContrainte(GrilleContrainte De, bool Haut, bool CoutVisible);
// Background of a minimum, maximum or cost cell from the field's RatState
// value: light yellow for 1 in a maximum grid and 2 in a minimum grid, white
// otherwise.
CouleurRgb FondCelluleContrainte(GrilleContrainte Grille, std::optional<int> Etat);

// The cost line under the constraint rows: "Coût optimisé = 3.97 €" after an
// optimisation, "Coût de la ration = 3.85 €" when the results are those of the
// quantities a calculation left, empty without a cost.
std::string TexteCoutVueOptimisation(TDmRation& Dm);

// Keeps the current alternative of a choice list as a plain feed line and
// deletes the other alternatives of its list; the kept line stays current.
// False (nothing changed) when the current line is no alternative.
bool ValiderChoixAliment(TDmRation& Dm);
