// The mix calculator's grids: their colours and the keys of the form and of
// the stacked grids.
#include "optim/forms/FmCalculMelange.h"

#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/CouleursLignes.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/forms/PeintureLignes.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;

constexpr const char* PlaceVide = "DRA_VOLUME";
const QColor ContrainteAtteinte = QCouleur(CouleurLimiteAtteinte);

} // namespace

// ---- painting ----

void TFmCalculMelange::dbgAlimOptimPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    const auto& modele = Grille.gridModel();
    const std::string& champ = Grille.column(Cellule.column).fieldName;
    Cellule.foreground = palette().color(QPalette::WindowText);
    Cellule.background = Qt::white;
    if (Cellule.selected) {
        Cellule.bold = true;
        Cellule.foreground = Qt::red;
    }
    Cellule.selected = false;
    if (Cellule.column < 3)
        Cellule.background = FondCategorieLigne(Grille, Cellule.row);
    const bool mini = champ == "DRA_OPTIQTEMIN", maxi = champ == "DRA_OPTIQTEMAX";
    if (!mini && !maxi)
        return;
    const vx::Variant etat = modele.value(Cellule.row, "DRA_OPTISTATE");
    const int e = etat.isNumber() ? int(etat.number()) : 0;
    if ((maxi && e == 1) || (mini && e == 2))
        Cellule.background = ContrainteAtteinte;
}

void TFmCalculMelange::dbgNutriAlimOptimPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    PeindreValeurLigne(Grille, Cellule, Grille.column(Cellule.column).fieldName, Surbrillance::Otee);
}

void TFmCalculMelange::dbgResPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    const std::string& champ = Grille.column(Cellule.column).fieldName;
    if (champ == PlaceVide) {
        Cellule.selected = false;
        Cellule.background = palette().color(QPalette::Button);
        return;
    }
    dbgNutriAlimOptimPaintColumnCell(Grille, Cellule);
    const vx::Variant v = Grille.gridModel().value(Cellule.row, champ);
    // A rounding residue stays black.
    Cellule.foreground = v.isNumber() && v.number() < -0.001 ? QColor(Qt::red)
                         : Cellule.bold                       ? QColor(Qt::red)
                                                              : palette().color(QPalette::WindowText);
}

void TFmCalculMelange::dbgMinPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    const std::string& champ = Grille.column(Cellule.column).fieldName;
    const bool highlight = Cellule.selected;
    Cellule.selected = false;
    if (champ == PlaceVide) {
        Cellule.background = palette().color(QPalette::Button);
        return;
    }
    Cellule.foreground = palette().color(QPalette::WindowText);
    if (highlight) {
        Cellule.bold = true;
        Cellule.foreground = Qt::red;
    }
    Cellule.background = Qt::white;
    const vx::Field* f = RatMelState->isEmpty() ? nullptr : RatMelState->findField(champ);
    const int etat = f && !f->isNull() ? int(f->asFloat()) : 0;
    if ((&Grille == dbgMax && etat == 1) || (&Grille == dbgMin && etat == 2))
        Cellule.background = ContrainteAtteinte;
}

// ---- keys ----

void TFmCalculMelange::dbgResKeyDown(DbGrid& Grille, int& Touche)
{
    if (Touche != Qt::Key_Down)
        return;
    dbgMin->setSelectedColumn(Grille.selectedColumn());
    dbgMin->setFocus();
}

void TFmCalculMelange::dbgMinKeyDown(DbGrid& Grille, int& Touche)
{
    if (Touche != Qt::Key_Up && Touche != Qt::Key_Down)
        return;
    DbGrid* vers = Touche == Qt::Key_Up ? dbgRes : dbgMax;
    vers->setSelectedColumn(Grille.selectedColumn());
    vers->setFocus();
    Touche = 0;
}

void TFmCalculMelange::dbgMaxKeyDown(DbGrid& Grille, int& Touche)
{
    if (Touche == Qt::Key_Up) {
        dbgMin->setSelectedColumn(Grille.selectedColumn());
        dbgMin->setFocus();
    }
    // Nothing lies below: the key goes nowhere.
    if (Touche == Qt::Key_Up || Touche == Qt::Key_Down)
        Touche = 0;
}

bool TFmCalculMelange::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* cible = qobject_cast<QWidget*>(watched);
    if (!cible || (cible != this && !isAncestorOf(cible)))
        return false;
    auto* touche = static_cast<QKeyEvent*>(event);
    if (touche->modifiers() == Qt::NoModifier && (touche->key() == Qt::Key_F3 || touche->key() == Qt::Key_F4)) {
        if (touche->key() == Qt::Key_F3)
            Button1Click();
        else
            btAddClick();
        return true;
    }
    if (touche->text().size() != 1)
        return false;
    const QChar tape = touche->text().front();
    const QChar separateur = QChar::fromLatin1(vx::FormatSettings::decimalSeparator());
    if ((tape != u'.' && tape != u',') || tape == separateur)
        return false;
    QKeyEvent remplace(QEvent::KeyPress, separateur == u',' ? Qt::Key_Comma : Qt::Key_Period, touche->modifiers(),
                       QString(separateur), touche->isAutoRepeat(), ushort(touche->count()));
    QCoreApplication::sendEvent(cible, &remplace);
    return true;
}
