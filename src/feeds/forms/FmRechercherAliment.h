#pragma once
// Moves the feed table to the first or next feed whose number or name contains
// the typed text.
#include "core/forms/FmModale.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace vx { class Dataset; }

class TFmRechercherAliment : public TFmModale {
    Q_OBJECT
public:
    explicit TFmRechercherAliment(vx::Dataset& Table, QWidget* parent = nullptr);

    QLabel* lbChamp;
    QLabel* lbContient;
    QComboBox* cbChamps;
    QLineEdit* edValeur;
    QPushButton* btPremier;
    QPushButton* btSuivant;
    QPushButton* btFemer;

    void btPremierClick();
    void btSuivantClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    vx::Dataset& m_table;
};
