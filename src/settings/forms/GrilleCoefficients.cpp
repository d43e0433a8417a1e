#include "settings/forms/GrilleCoefficients.h"

#include "core/forms/TexteQt.h"
#include "platform/dataset/Variant.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "settings/CoefficientsCroises.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

namespace {

int EtatLigne(DbGrid& grille, int ligne)
{
    const vx::Variant v = grille.gridModel().value(ligne, "ETAT");
    return v.isNumber() ? int(v.number()) : -1;
}

QPixmap Fleche(bool haut)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    if (haut) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 10), QPoint(10, 10), QPoint(10, 14), QPoint(6, 14),
                                QPoint(6, 10), QPoint(2, 10)}));
    } else {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(192, 0, 0));
        p.drawPolygon(QPolygon({QPoint(8, 14), QPoint(14, 6), QPoint(10, 6), QPoint(10, 2), QPoint(6, 2),
                                QPoint(6, 6), QPoint(2, 6)}));
    }
    return pm;
}

} // namespace

QColor CouleurWindows(unsigned valeur)
{
    return QColor(int(valeur & 0xFF), int((valeur >> 8) & 0xFF), int((valeur >> 16) & 0xFF));
}

QColor CouleurEtatCoefficient(int Etat)
{
    switch (Etat) {
    case TCoefficientsCroises::EtatSous: return CouleurWindows(0xE7E3CE);
    case TCoefficientsCroises::EtatSur: return CouleurWindows(0xC1FDCD);
    default: return QApplication::palette().color(QPalette::Base);
    }
}

QList<QPixmap> ImagesFleches()
{
    QPixmap vide(16, 16);
    vide.fill(Qt::transparent);
    return {Fleche(false), Fleche(true), vide};
}

void dbgCoefsPaintColumnCell(DbGrid& dbgCoefs, DbGridCellPaint& cell)
{
    cell.background = CouleurEtatCoefficient(EtatLigne(dbgCoefs, cell.row));
    cell.foreground = QApplication::palette().color(QPalette::WindowText);
    cell.selected = false;
}

void PreparerGrilleCoefficients(DbGrid& dbgCoefs, TCoefficientsCroises& Coefs, int ElargissementNom)
{
    auto colonne = [](const char* champ, int titre, int largeur) {
        DbGridColumn c;
        c.fieldName = champ;
        c.title = titre ? TexteQt(titre) : QString();
        c.width = largeur;
        c.readOnly = true;
        return c;
    };
    std::vector<DbGridColumn> colonnes = {colonne("NOM", 7002, 150 + ElargissementNom), colonne("ENV", 7003, 95),
                                          colonne("CALC", 7004, 70), colonne("RESULTAT", 7005, 70),
                                          colonne("", 0, 20)};
    colonnes[4].images = ImagesFleches();
    colonnes[4].imageIndex = [g = &dbgCoefs](int ligne) {
        const int e = EtatLigne(*g, ligne);
        return e >= 0 && e <= 2 ? e : 2;
    };
    dbgCoefs.setDataset(&Coefs.tbCoefs);
    dbgCoefs.setColumns(std::move(colonnes));
    dbgCoefs.setGridReadOnly(true);
    dbgCoefs.setEditing(false);
    dbgCoefs.setRowSelect(true);
    dbgCoefs.setRowHeight(17);
    dbgCoefs.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgCoefs.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgCoefs.onPaintCell = [](DbGrid& g, DbGridCellPaint& cell) { dbgCoefsPaintColumnCell(g, cell); };
}
