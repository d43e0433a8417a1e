#pragma once
// Changes the password of the principal or secondary feed file: the old one
// must be typed (when the file has one) and the new one twice alike.
#include "core/forms/FmModale.h"

#include <string>

struct ChampsMotDePasse;
class QLabel;
class QLineEdit;
class QPushButton;

class TFmChgmtMotDePasseAliments : public TFmModale {
    Q_OBJECT
public:
    explicit TFmChgmtMotDePasseAliments(QWidget* parent = nullptr);

    QLabel* lbTypeFichier;
    QLineEdit* edOldMotDePasse;
    QLineEdit* edNewMotDePasse1;
    QLineEdit* edNewMotDePasse2;
    QPushButton* btValider;
    QPushButton* btAnnuler;
    std::string MotDePasseActuel;

    void btValiderClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ChampsMotDePasse champs();
};
