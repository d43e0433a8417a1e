#pragma once
// The read-only grid dbgCoefs over the cross-coefficient table, shared by the
// parameter editor and the environment window: the coefficient's name, the
// environment, calculation and combined percentages ("0.0 %"), and an arrow
// telling whether the combined effect is below, above or at 100 %. Every cell
// of a row is painted by its ETAT.
#include <QColor>
#include <QList>
#include <QPixmap>

class TCoefficientsCroises;
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
}

// Binds the grid to the table: columns NOM (text 7002), ENV (7003), CALC
// (7004), RESULTAT (7005) and the ETAT image; whole rows selected, nothing
// editable, the paint hook set. ElargissementNom widens the NOM column (the
// windows give it more room on large-font screens).
void PreparerGrilleCoefficients(vx::qt::DbGrid& dbgCoefs, TCoefficientsCroises& Coefs, int ElargissementNom = 0);

// The paint hook PreparerGrilleCoefficients sets: window text on the colour of
// the row's ETAT.
void dbgCoefsPaintColumnCell(vx::qt::DbGrid& dbgCoefs, vx::qt::DbGridCellPaint& cell);

// Background of a row by ETAT: 0 (below 100 %) 0xE7E3CE, 1 (above) 0xC1FDCD,
// 2 (at 100 %) or none the window colour. The values are Windows colours
// (blue in the high byte).
QColor CouleurEtatCoefficient(int Etat);
// A Windows colour value (0x00BBGGRR) as a colour.
QColor CouleurWindows(unsigned valeur);

// The image list of the parameter windows: down arrow, up arrow, blank.
QList<QPixmap> ImagesFleches();

