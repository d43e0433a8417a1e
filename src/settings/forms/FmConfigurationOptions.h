#pragma once
// The options dialog: nine tabs over the settings files and the application
// object. Every close (button, Escape, close box) checks the files, folders and
// rate, writes every key it shows, hidden tabs included, and pushes what changed
// into the running program through ServicesOptions. One class over two files:
//   FmConfigurationOptions.cpp          the tabs, their loading and handlers
//   FmConfigurationOptionsFermeture.cpp the close check, the writing and the pushes
#include "core/forms/FmModale.h"

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TFrArbreExpert;
class UpDownKg;
struct TReglagesOptions;

class TFmConfigurationOptions : public TFmModale {
    Q_OBJECT
public:
    // Tab indexes of Page.
    enum {
        OngletAffichage = 0, OngletUtilisateur, OngletMail, OngletEditions, OngletAlimentsRations,
        OngletMonnaies, OngletValeurs, OngletMultiRation, OngletExpert
    };

    explicit TFmConfigurationOptions(QWidget* parent);
    ~TFmConfigurationOptions() override;

    QTabWidget* Page = nullptr;
    QWidget* TabSheetParamAffichage = nullptr;
    QWidget* TabSheetInfoUser = nullptr;
    QWidget* TabSheetMail = nullptr;
    QWidget* TabSheetEditions = nullptr;
    QWidget* TabSheetAlimentsRations = nullptr;
    QWidget* TabSheetMonnaies = nullptr;
    QWidget* TabSheetValParam = nullptr;
    QWidget* TabSheetMultiRation = nullptr;
    QWidget* TabSheetExpert = nullptr;
    QPushButton* btFermer = nullptr;
    // Beside the close button: closing, however done, saves what is shown.
    QLabel* lbFermerEnregistre = nullptr;

    // Display and calculation (tab 0).
    QCheckBox* cbCalculLaitPermis = nullptr;
    QCheckBox* cbCaprinsIngestTheorique = nullptr;
    QCheckBox* cbDisplayM2 = nullptr;
    QLabel* lbEcranAccueil = nullptr;
    QCheckBox* cbDisplayFidelior = nullptr;
    QCheckBox* cbAutoActivateOptim = nullptr;
    QCheckBox* cbDisplayPXI = nullptr;
    QCheckBox* cbDisplayCoutContrainte = nullptr;
    QComboBox* cbLangue = nullptr;

    // User (tab 1) and mail (tab 2).
    QLineEdit* InfoUtilisateur = nullptr;
    QLineEdit* InfoSociete = nullptr;
    QPlainTextEdit* InfoAdresse = nullptr;
    QLineEdit* InfoEMail = nullptr;
    QLineEdit* InfoTel = nullptr;
    QLineEdit* InfoFax = nullptr;
    QLineEdit* edDestMail = nullptr;
    QPlainTextEdit* MemoTexteMail = nullptr;

    // Print-outs (tab 3).
    QLineEdit* EditionIdentifiant = nullptr;
    QLineEdit* EditionLigneComm1 = nullptr;
    QLineEdit* EditionLigneComm2 = nullptr;
    QLabel* InfoLogo = nullptr; // the preview
    QPushButton* btChangeLogo = nullptr;
    QPushButton* spEffacer = nullptr;

    // Feeds and rations (tab 4).
    QLineEdit* edFichierAlimentPrinc = nullptr;
    QLineEdit* edFichierAlimentSec = nullptr;
    QLineEdit* edRepModele = nullptr;
    QLineEdit* edRepEnrRations = nullptr;
    QPushButton* btFichierAlimentPrinc = nullptr;
    QPushButton* btFichierAlimentSec = nullptr;
    QPushButton* btRepModele = nullptr;
    QPushButton* btRepEnrRations = nullptr;
    QLineEdit* edNbLignes = nullptr; // the up-down's read-only text
    QSpinBox* udNbLignes = nullptr;
    QCheckBox* cbNotDisplayUpdatedAli = nullptr;

    // Currencies (tab 5): rows 1 to 3.
    QLineEdit* edLibM1 = nullptr;
    QLineEdit* edLibM2 = nullptr;
    QLineEdit* edLibM3 = nullptr;
    QLineEdit* edSymbM1 = nullptr;
    QLineEdit* edSymbM2 = nullptr;
    QLineEdit* edSymbM3 = nullptr;
    QSlider* tbDecM1 = nullptr;
    QSlider* tbDecM2 = nullptr;
    QSlider* tbDecM3 = nullptr;
    QLabel* lbNbreDecM1 = nullptr;
    QLabel* lbNbreDecM2 = nullptr;
    QLabel* lbNbreDecM3 = nullptr;
    QSpinBox* udKgM1 = nullptr; // single steps, editable
    UpDownKg* udKgM2 = nullptr; // 1, 50, 100 ... 10000
    UpDownKg* udKgM3 = nullptr;
    QLineEdit* edCoefficient = nullptr;
    QLabel* lbExempleConversion = nullptr;

    // User values (tab 6), feeding plans (tab 7), custom feeds (tab 8).
    std::array<QLineEdit*, 15> edVal{};
    std::array<QLineEdit*, 15> edUnitVal{};
    QCheckBox* clPlanDistriLaitObjectif = nullptr;
    QComboBox* cbTypeFourrage = nullptr;
    TFrArbreExpert* ArbreExpert = nullptr;
    QCheckBox* cbSeuilCinqPourc = nullptr;
    QLineEdit* CommEditionExpert = nullptr;

    // What the close pushes into the program.
    bool FichiersAlimentChanges = false;
    bool MonnaiesChangees = false;
    bool TauxChange = false;
    double m_tauxCharge = 0; // the rate shown on opening, put back when a typed one is refused
    bool DecimalesChangees = false;
    bool AffichageM2Change = false;
    bool AffichageOptimChange = false;
    bool LangueChangee = false;
    // The logo's file name in the data folder; empty for none.
    std::string FichierLogo;

    // The close check; false (the user told, the field at fault shown and
    // focused) while the dialog must stay open.
    bool FormCloseQuery();
    // Writes every key and pushes the changes.
    void FormClose();

    // Handlers.
    void edFichierAlimentChange();
    void edLibM2Change();
    void ExempleConversionChange();
    void tbDecChange(QSlider* TrackBar, QLabel* Nombre);
    void udKgClick(UpDownKg* UpDown, int Pas);
    void cbDisplayM2Click();
    void cbDisplayFideliorClick();
    void cbAffichageOptimClick();
    void cbLangueChange();
    void btFichierAlimentClick(QLineEdit* Champ);
    void btRepertoireClick(QLineEdit* Champ);
    void btChangeLogoClick();
    void spEffacerClick();

    // The file dialogs' filters, from the texts.
    static std::string FiltreFichierAliment();
    static std::string FiltreLogo();

public slots:
    void done(int resultat) override;

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void CreerOnglets();
    void ChargerControles();
    void ChargerApercuLogo();
    TReglagesOptions ReglagesSaisis() const;
    // The close check then the close, once.
    bool Fermer();

    // What was loaded into the feed fields and folders, so that an untouched
    // value is written back without holding the dialog open.
    std::array<std::string, 4> m_cheminsCharges;
    bool m_chargement = false;
    bool m_ferme = false;
};
