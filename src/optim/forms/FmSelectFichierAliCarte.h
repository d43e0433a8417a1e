#pragma once
// The custom-feed type and tariff chooser: the types of Expert.ini in one
// drop-down list, the chosen type's tariffs in another. Its callers create it,
// show it only when ChoixNecessaire is set, read the results and free it.
#include "optim/ChoixFichierAliCarte.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

class TFmSelectFichierAliCarte : public QDialog {
    Q_OBJECT
public:
    // Expert.ini is read from RepertoireData; a relative feed file is taken from
    // DossierProgramme.
    TFmSelectFichierAliCarte(const std::string& RepertoireData, const std::string& DossierProgramme,
                             QWidget* parent = nullptr);

    QLabel* lbTypeAli = nullptr;
    QComboBox* cbListe = nullptr;
    QLabel* lbTarif = nullptr;
    QComboBox* cbTarifs = nullptr;
    QPushButton* btValider = nullptr;
    QPushButton* btAnnuler = nullptr;

    std::string TexteExpert;                // the plain settings text, empty without Expert.ini
    std::vector<std::string> FichiersTypes; // the feed file of each type, in list order
    std::vector<std::string> ValeursTarifs; // the chosen type's tariff amounts, in list order

    // Results.
    std::string FichierAliments; // empty when cancelled or without type
    std::string TypeAliment;
    std::string NomTarif;        // empty when no tariff applies
    double Tarif = 0;
    bool ChoixNecessaire = false;

    // The tariffs of type n (from 1) into the tariff list.
    void ChargerTarifs(int n);
    void cbListeChange();
    void btValiderClick();
    void btAnnulerClick();

protected:
    void FormCreate(const std::string& RepertoireData, const std::string& DossierProgramme);
    void FormClose();
    void closeEvent(QCloseEvent* event) override;
    void done(int r) override;

private:
    std::vector<TypeExpert> m_types;
};

// Text of a type without tariff, in a disabled tariff list.
inline constexpr const char* TextePasDeTarif = "Pas de tarif spécifique";
