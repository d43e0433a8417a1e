#pragma once
// The current user changes his own password: the old one (unless he has none),
// then the new one twice alike; written to the user store at once.
#include "core/forms/FmModale.h"

struct ChampsMotDePasse;
class QLineEdit;
class QPushButton;

class TFmChgmtMotDePasseUser : public TFmModale {
    Q_OBJECT
public:
    explicit TFmChgmtMotDePasseUser(QWidget* parent = nullptr);

    QLineEdit* edOldMotDePasse;
    QLineEdit* edNewMotDePasse1;
    QLineEdit* edNewMotDePasse2;
    QPushButton* btValider;
    QPushButton* btAnnuler;

    void btValiderClick();

private:
    ChampsMotDePasse champs();
};
