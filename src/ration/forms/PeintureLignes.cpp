/*
 * Cell-painting helpers for the ration line grids: they adjust a DbGridCellPaint record's colours,
 * weight and selection flag before the grid draws a cell, and read a row's category colour and
 * update flag from the grid's model. Colours come from the line-colour lookups as RGB values
 * turned into QColor by QCouleur.
 */
#include "ration/forms/PeintureLignes.h"

#include "core/RatApplication.h"
#include "platform/dataset/Variant.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/CouleursLignes.h"

#include <QApplication>
#include <QPalette>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;

QColor QCouleur(const CouleurRgb& c) { return QColor(c.r, c.g, c.b); }

namespace {

QColor texteFenetre() { return QApplication::palette().color(QPalette::WindowText); }

} // namespace

// Order matters: Otee first resets the text to the window colour, a selected cell then turns bold
// red, and the selected flag is cleared only afterwards so the red still applies. Background is
// the column group's colour, white when none; a negative number is checked last and always ends
// red.
void PeindreValeurLigne(const DbGrid& Grille, DbGridCellPaint& Cellule, const std::string& Champ, Surbrillance S)
{
    if (S == Surbrillance::Otee)
        Cellule.foreground = texteFenetre();
    if (Cellule.selected) {
        Cellule.bold = true;
        Cellule.foreground = Qt::red;
    }
    if (S == Surbrillance::Otee)
        Cellule.selected = false;
    const auto c = CouleurGroupeColonne(Champ);
    Cellule.background = c ? QCouleur(*c) : QColor(Qt::white);
    const vx::Variant v = Grille.gridModel().value(Cellule.row, Champ);
    if (v.isNumber() && v.number() < 0)
        Cellule.foreground = Qt::red;
}

void PeindreSelectionLigne(const DbGrid& Grille, DbGridCellPaint& Cellule, Surbrillance S)
{
    if (S == Surbrillance::Otee)
        Cellule.foreground = texteFenetre();
    if (Cellule.selected) {
        Cellule.bold = true;
        // With several rows selected the cell takes the palette's button background and window
        // text instead of red.
        if (Grille.selectedRows().size() > 1) {
            Cellule.foreground = texteFenetre();
            Cellule.background = QApplication::palette().color(QPalette::Button);
        } else {
            Cellule.foreground = Qt::red;
        }
    }
    if (S == Surbrillance::Otee)
        Cellule.selected = false;
}

QColor FondCategorieLigne(const DbGrid& Grille, int Ligne)
{
    // A DRA_TYPE that is not a string is looked up as empty text; no colour found gives white.
    const vx::Variant type = Grille.gridModel().value(Ligne, "DRA_TYPE");
    const auto c = CouleurCategorieLigne(type.isString() ? type.string() : std::string());
    return c ? QCouleur(*c) : QColor(Qt::white);
}

bool MiseAJourAttendue(const DbGrid& Grille, int Ligne)
{
    // False whenever RatApp is missing or feed updates are switched off, whatever the row holds.
    if (!RatApp || RatApp->DesactiverMajAliments)
        return false;
    const vx::Variant maj = Grille.gridModel().value(Ligne, "DRA_TOUPDATE");
    // DRA_TOUPDATE counts as true when it is boolean true or a nonzero number; any other kind
    // gives false.
    return (maj.isBoolean() && maj.boolean()) || (maj.isNumber() && maj.number() != 0);
}
