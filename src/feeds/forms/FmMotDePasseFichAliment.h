#pragma once
// The password prompt of a protected feed file (also used for the lock of the
// calculation parameters). OK only once the expected password is typed.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TFmMotDePasseFichAliment : public QDialog {
    Q_OBJECT
public:
    explicit TFmMotDePasseFichAliment(QWidget* parent = nullptr);

    QLabel* lbTypeFichier;
    QLabel* lbPwd;
    QLineEdit* edMotDePasse;
    QPushButton* btValider;
    QPushButton* btAnnuler;
    std::string MotDePasseAttendu;

    void btValiderClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the prompt modally with that label text; true when the password was given.
bool DemanderMotDePasseFichAliment(int idLibelle, const std::string& motDePasseAttendu, QWidget* parent = nullptr);
