#pragma once
// Edits a manufacturer (expert) feed file: its feeds with their values and the
// optimisation defaults of custom compound feeds, and the file's description.
#include "core/forms/FmModale.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace vx::qt { class DbGrid; }
class TDmAliments;

class TFmListeAlimentsExpert : public TFmModale {
    Q_OBJECT
public:
    explicit TFmListeAlimentsExpert(QWidget* parent = nullptr);
    ~TFmListeAlimentsExpert() override;

    vx::qt::DbGrid* dbgTitresAliments;
    vx::qt::DbGrid* dbgListeAliments;
    QLabel* lbDesc;
    QLabel* lbkgMB;
    QLineEdit* edDescription;
    QPushButton* btAjouterAliment;
    QPushButton* btSupprimerAliment;
    QPushButton* btEnregistrer;
    QPushButton* btFermer;

    void btAjouterAlimentClick();
    void btSupprimerAlimentClick();
    // False when the file could not be written (the user is told).
    bool btEnregistrerClick();

public slots:
    void reject() override;

private:
    TDmAliments* m_dm;
};
