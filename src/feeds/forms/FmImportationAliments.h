#pragma once
// Reads a delimited feed text into a feed file: the open principal or secondary
// file of the feed library or any other one, numbering the feeds as the options say.
#include "feeds/forms/FmTransfertAliments.h"

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TImportFichierAli;

class TFmImportationAliments : public TFmTransfertAliments {
    Q_OBJECT
public:
    explicit TFmImportationAliments(QWidget* parent = nullptr);
    ~TFmImportationAliments() override;

    QLabel* lbDest;
    QCheckBox* cbDest;
    QCheckBox* cbDestSec;
    QGroupBox* gbOptions;
    QComboBox* cb1;
    QComboBox* cb2;
    QComboBox* cb3;
    QPushButton* btRecuperer;

    // The numbering mode the options give (0 replace, 1 new number when taken, 2 always new, 3 update).
    int ModeNumerotation() const;

    void cb1Change();
    void cb2Change();
    void btRecupererClick();

protected:
    void FormCreate() override;

private:
    void activerListe(QComboBox* liste, bool actif, int idPremier);

    std::unique_ptr<TImportFichierAli> m_lecteur;
};

// Opens the import dialog modally (the main window's import command) and returns its result.
int AfficherImportationAliments(QWidget* parent = nullptr, std::function<bool()> enregistrerPrinc = {},
                                std::function<bool()> enregistrerSec = {});
