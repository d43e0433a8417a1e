#pragma once
// The first-run welcome wizard: three pages (the user's identity; the print
// identifier and the second currency; the default feed files and folders), one
// way only. Finishing writes "Velantix.ini" and brings the application object's
// currencies up to date, ending with OK; Abandon ends with Abort, the close box
// with Cancel, both writing nothing.
#include <QDialog>
#include <QStringList>

#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

class TFmAcceuil : public QDialog {
    Q_OBJECT
public:
    explicit TFmAcceuil(QWidget* parent = nullptr);

    QStackedWidget* PageControl = nullptr;
    QWidget* tsInfoUtilisateur = nullptr;
    QWidget* tsEditionsMonnaies = nullptr;
    QWidget* tsRepertoires = nullptr;
    QPushButton* btAbandon = nullptr;

    // Page 0
    QLineEdit* InfoUtilisateur = nullptr;
    QLineEdit* InfoSociete = nullptr;
    QPlainTextEdit* InfoAdresse = nullptr;
    QLineEdit* InfoTel = nullptr;
    QLineEdit* InfoFax = nullptr;
    QLineEdit* InfoEMail = nullptr;
    QPushButton* btSuite = nullptr;

    // Page 1; the currency-1 row is fixed (the euro) and disabled.
    QLineEdit* EditionIdentifiant = nullptr;
    QLineEdit* edLibM1 = nullptr;
    QLineEdit* edSymbM1 = nullptr;
    QSlider* tbDecM1 = nullptr;
    QLabel* lbNbreDecM1 = nullptr;
    QSpinBox* udKgM1 = nullptr;
    QLineEdit* edLibM2 = nullptr;
    QLineEdit* edSymbM2 = nullptr;
    QSlider* tbDecM2 = nullptr;
    QLabel* lbNbreDecM2 = nullptr;
    QSpinBox* udKgM2 = nullptr; // its own steps go through PasKg
    QLineEdit* edKgM2 = nullptr; // the up-down's read-only text
    QLineEdit* edCoefficient = nullptr;
    QLabel* lbExempleConversion = nullptr;
    QCheckBox* cbDisplayM2 = nullptr;
    QPushButton* btSuiteBis = nullptr;

    // Page 2
    QLineEdit* edFichierAlimentPrinc = nullptr;
    QLineEdit* edFichierAlimentSec = nullptr;
    QLineEdit* edRepModele = nullptr;
    QLineEdit* edRepEnrRations = nullptr;
    QPushButton* btTerminer = nullptr;

    // Checks the files, folders and rate, writes the settings file and updates
    // the application object; false (after telling the user, the field at fault
    // focused) when the wizard must stay open.
    bool Terminer();

    // The labels of the required fields left empty, in page order.
    QStringList ChampsManquants() const;
    // Escape and the close box: says what is missing and how to come back, then Cancel.
    void reject() override;

    // The kg basis after one step from Valeur: 1, 50, 100 ... 10000.
    static int PasKg(int Valeur, bool Monter);

private:
    std::vector<std::pair<QWidget*, QString>> m_requis; // required field, its name
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void MajSuite();
    void MajSuiteBis();
    void MajTerminer();
    void MajExemple();
    void ChoisirFichierAliment(QLineEdit* champ);
    void ChoisirDossier(QLineEdit* champ);
    // The rate as a number within its range; otherwise the user is told, its
    // page shown and the field focused (the rate offered back when out of range).
    bool ControlerTaux(double& taux);
    void btSuiteBisClick();
    void btAbandonClick();
    void btTerminerClick();
};

// Creates the wizard without owner, shows it modally, frees it; its modal result.
int ExecuterAccueil();
