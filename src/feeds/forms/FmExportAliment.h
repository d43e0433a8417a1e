#pragma once
// Writes the feeds of a feed file (the open principal or secondary file of the
// feed library or any other one) into a delimited text.
#include "core/forms/FmModale.h"
#include "feeds/forms/FichiersTransfert.h"
#include "platform/ui/UiPort.h"

#include <functional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRatFichierAliment;

class TFmExportAliment : public TFmModale {
    Q_OBJECT
public:
    explicit TFmExportAliment(QWidget* parent = nullptr);

    QGroupBox* gbFichiers;
    QLabel* lbFichierSource;
    QLabel* lbFichierDest;
    QLineEdit* edSrc;
    QPushButton* btOpenSrc;
    QLineEdit* edDest;
    QPushButton* btOpenDest;
    QCheckBox* cbSrc;
    QCheckBox* cbSrcSec;
    QPushButton* btExporter;
    QPushButton* btFermer;
    vx::ui::FileDialogRequest odSrc;
    vx::ui::FileDialogRequest sdDest;

    // The protected-file prompt; the feed-file password dialog unless replaced.
    std::function<bool(int idLibelle, const std::string& attendu)> DemanderMotDePasse;
    // The main window's save actions of the open files; empty ones let the feed data module save.
    std::function<bool()> EnregistrerPrinc;
    std::function<bool()> EnregistrerSec;

    bool EnCours() const { return m_enCours; }
    static bool ExporterFichierTexte(TRatFichierAliment& Table, const std::string& NomFichier);

    void btOpenSrcClick();
    void btOpenDestClick();
    void edSrcChange();
    void edDestChange();
    void cbSrcClick();
    void cbSrcSecClick();
    void btExporterClick();
    void btFermerClick();

public slots:
    void reject() override;

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;

private:
    TFichiersTransfert m_fichiers;
    bool m_enCours = false;
};

// Opens the export dialog modally (the main window's export command) and returns its result.
int AfficherExportAliment(QWidget* parent = nullptr, std::function<bool()> enregistrerPrinc = {},
                          std::function<bool()> enregistrerSec = {});
