#pragma once
// The fibrosity-index calculator over the current record of a feed or
// ration-line table; writes the prefix's IFIB.
#include "core/forms/FmModale.h"

#include <string>

class QComboBox;
class QLabel;
class QPushButton;
namespace vx { class Dataset; }

class TFmCalcIfib : public TFmModale {
    Q_OBJECT
public:
    explicit TFmCalcIfib(vx::Dataset& DataSetCible, QWidget* parent = nullptr);

    QLabel* lbHach;
    QLabel* lbIF;
    QLabel* lbResult;
    QComboBox* cbTypeHach;
    QPushButton* btWriteIFIB;
    QPushButton* btFermer;

    void Calculer();
    void btWriteIFIBClick();
    double Resultat() const { return m_resultat; }

private:
    vx::Dataset& m_cible;
    std::string m_prefixe;
    double m_resultat = 0;
};
