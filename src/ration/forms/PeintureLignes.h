#pragma once
// How the grids over ration lines draw their cells: a value cell in its
// criterion group's colour, the selected cell, a line's background by its
// feed category. Each grid adds only what is its own.
#include <QColor>

#include <string>

struct CouleurRgb;
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
} // namespace vx::qt

QColor QCouleur(const CouleurRgb& c);

// Whether the view's highlight stays under a selected cell (the quantities
// screen), or goes for the dialog's own colours with the text in the window's
// text colour (the dialogs over lines).
enum class Surbrillance { Gardee, Otee };

// A criterion value cell: its group's colour (white outside every group), a
// negative number in red, the selected cell in bold red.
void PeindreValeurLigne(const vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule, const std::string& Champ,
                        Surbrillance S);

// The selected cell of a title grid in bold: red, or in the window's text on
// the button face while several rows are selected.
void PeindreSelectionLigne(const vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule, Surbrillance S);

// A row's background by its feed category (DRA_TYPE): white for neither a
// forage nor a concentrate.
QColor FondCategorieLigne(const vx::qt::DbGrid& Grille, int Ligne);

// Whether the row's feed waits for an update from its file (DRA_TOUPDATE)
// while the program shows such updates.
bool MiseAJourAttendue(const vx::qt::DbGrid& Grille, int Ligne);
