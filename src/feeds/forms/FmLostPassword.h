#pragma once
// The lost-password exchange: shows a code for the support and reveals the
// password when the unlock code answers it; three failed tries close it.
#include "core/forms/FmModale.h"
#include "feeds/DmAlimentsMotDePassePerdu.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TFmLostPassword : public TFmModale {
    Q_OBJECT
public:
    explicit TFmLostPassword(QWidget* parent = nullptr);

    QLabel* lbCode;
    QLabel* lbCodeActivation;
    QLabel* lbUnlock;
    QLineEdit* edCle1;
    QLineEdit* edCle2;
    QLineEdit* edCle3;
    QLineEdit* edCle4;
    QPushButton* btValider;
    QPushButton* btFermer;
    QLabel* LabelPwd;
    QLabel* lbMotDePasse;

    // Keeps the password and draws a new challenge from the clock.
    void PreparerCodeATransmettre(const std::string& MotDePasse);
    // The same with a given challenge (the support's tool and tests).
    void PreparerCodeATransmettre(const std::string& MotDePasse, const DefiMotDePasse& Defi);
    void btValiderClick();
    int Essais() const { return m_essais; }

private:
    void edCleChange(QLineEdit* box);

    std::string m_motDePasse;
    DefiMotDePasse m_defi{};
    int m_essais = 0;
};
