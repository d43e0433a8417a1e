#pragma once
// The choice of the files a save of the parameter-file manager writes: the
// specific system file, the user file and the two common files, all ticked at
// opening. A common file asks for confirmation when ticked, since other
// productions read it too. The manager fills in captions and hints.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TFmSaveChoice : public QDialog {
    Q_OBJECT
public:
    explicit TFmSaveChoice(QWidget* parent);

    QCheckBox* cbSyst;
    QCheckBox* cbUser;
    QCheckBox* cbCom1;
    QCheckBox* cbCom2;
    QPushButton* btOK;
    QPushButton* btAnnuler;

    // A common box without file: "Pas de données" and disabled.
    static void SansDonnees(QCheckBox* Boite);
    // Ticked and enabled.
    static bool Coche(const QCheckBox* Boite);

    void cbClick();
    void cbComClick(QCheckBox* Boite);
};
