#pragma once
// The ration print-out and the custom compound feed's sheet and exports, as the
// main window's and the quantities screen's commands call them.
#include <QString>
#include <string>

class QImage;
class QWidget;
class TMvrRatMemTable;
struct SourceEditionRation;

// Prints the current ration of the ration data module: to the print preview, or
// to a PDF file when one is named. Source gives the quantities screen's objective
// columns and titles; without it the ration's filled inputs and the fields'
// labels are used. False when nothing was printed (already told to the user).
bool ImprimerRation(QWidget* parent, const QString& fichierPdf = {}, const SourceEditionRation* Source = nullptr);

// The pie chart of a composition (NOM, INCORPO, in the table's order): 400 x 200,
// one grey per slice, legend with values.
QImage DessinerCamembert(TMvrRatMemTable& Composition);

// The custom compound feed of the current line: its printed sheet (preview, or a
// PDF file when named), its formula file and its ";" file. CaptionEcran is the
// quantities screen's caption printed on the sheet. False when nothing was
// printed or written (cancelled, or already told to the user).
bool ImprimerAlimentCarte(QWidget* parent, const std::string& CaptionEcran, const QString& fichierPdf = {});
bool ExporterAlimentCarteFormat(QWidget* parent);
bool ExporterAlimentCarteCsv(QWidget* parent);
