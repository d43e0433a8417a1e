#pragma once
// The drinking water an animal needs at a chosen temperature, less the water
// the ration's feeds bring. Opened modally by the main window, computed at
// creation and at every change of the temperature.
#include "core/forms/FmModale.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFmAnalyseAbreuvement : public TFmModale {
    Q_OBJECT
public:
    explicit TFmAnalyseAbreuvement(QWidget* parent = nullptr);

    // The three figures of the current ration at the up-down's temperature.
    void CalculerAbreuvement();

    QLabel* lbTemp = nullptr;
    // The up-down and its buddy edit (the up-down's own text field).
    QSpinBox* UpDown = nullptr;
    QLineEdit* edTemp = nullptr;
    QLabel *lbBesoins = nullptr, *lbBesoin = nullptr;
    QLabel *lbApports = nullptr, *lbApportAliment = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel *lbBesFinaux = nullptr, *LbTotal = nullptr;
    QPushButton* btFermer = nullptr;

private:
    void TranslateCaptions();
};
