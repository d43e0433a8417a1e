#pragma once
// Reads a delimited feed text into a feed file: the open principal or secondary
// file of the feed library or any other one, numbering the feeds as the options say.
#include "core/forms/FmModale.h"
#include "feeds/forms/FichiersTransfert.h"
#include "platform/ui/UiPort.h"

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

class TFmImportationAliments : public TFmModale {
    Q_OBJECT
public:
    explicit TFmImportationAliments(QWidget* parent = nullptr);
    ~TFmImportationAliments() override;

    QGroupBox* gbFichiers;
    QLabel* lbFichierSource;
    QLabel* lbDest;
    QLineEdit* edSrc;
    QPushButton* btOpenSrc;
    QLineEdit* edDest;
    QPushButton* btOpenDest;
    QCheckBox* cbDest;
    QCheckBox* cbDestSec;
    QGroupBox* gbOptions;
    QComboBox* cb1;
    QComboBox* cb2;
    QComboBox* cb3;
    QPushButton* btRecuperer;
    QPushButton* btFermer;
    vx::ui::FileDialogRequest odSrc;
    vx::ui::FileDialogRequest sdDest;

    // The protected-file prompt; the feed-file password dialog unless replaced.
    std::function<bool(int idLibelle, const std::string& attendu)> DemanderMotDePasse;
    // The main window's save actions of the open files; empty ones let the feed data module save.
    std::function<bool()> EnregistrerPrinc;
    std::function<bool()> EnregistrerSec;

    // The numbering mode the options give (0 replace, 1 new number when taken, 2 always new, 3 update).
    int ModeNumerotation() const;
    bool EnCours() const { return m_enCours; }

    void btOpenSrcClick();
    void btOpenDestClick();
    void edSrcChange();
    void edDestChange();
    void cbDestClick();
    void cbDestSecClick();
    void cb1Change();
    void cb2Change();
    void btRecupererClick();
    void btFermerClick();

public slots:
    void reject() override;

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activerListe(QComboBox* liste, bool actif, int idPremier);

    std::unique_ptr<TImportFichierAli> m_lecteur;
    TFichiersTransfert m_fichiers;
    bool m_enCours = false;
};

// Opens the import dialog modally (the main window's import command) and returns its result.
int AfficherImportationAliments(QWidget* parent = nullptr, std::function<bool()> enregistrerPrinc = {},
                                std::function<bool()> enregistrerSec = {});
