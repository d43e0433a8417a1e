#pragma once
// The update dialog. Its creation reads the information page silently; the
// main window shows it only when the page announces a newer version: both
// versions, the page itself, and the download of the new version with its
// progress. The download is not run: once whole, its folder is opened for the
// user to install it with the system's own tools.
#include "core/forms/FmModale.h"
#include "settings/MiseAJour.h"

#include <optional>
#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
namespace vx::qt {
class WebClient;
}

struct OptionsWebUpdate {
    std::string AdressePage;   // the information page, already checked
    std::string VersionProduit; // as VersionProduitMiseAJour gives it
    std::string Dossier;       // where the download is saved
    int DelaiMs = 20000;       // without an answer for this long, the exchange fails
};

class TFmWebUpdate : public TFmModale {
    Q_OBJECT
public:
    TFmWebUpdate(QWidget* parent, OptionsWebUpdate options);
    ~TFmWebUpdate() override;

    QGroupBox* grp_ComponentUpdate;
    QLabel* lbVactuelle;
    QLabel* lbVDispo;
    QLabel* lbl_YourVersion;
    QLabel* lbl_WebVersion;
    QFrame* Panel1;
    QTextBrowser* WebBrowser;
    QLabel* lbl_File;
    QLabel* lbl_Download;
    QProgressBar* ProgressBar;
    QPushButton* btDownload;
    QPushButton* btAbort;
    vx::qt::WebClient* WebUpdate;

    bool CheckingSilently = false;
    bool NoDownloadError = true;
    bool UpdateAvailable = false;
    // Why the last exchange failed (empty when none did).
    std::string Erreur;
    // The tags of the page last read.
    std::optional<InfosMiseAJour> Infos;
    // The file the download was saved to, once whole.
    std::string FichierTelecharge;

    void TranslateCaptions();
    void btDownloadClick();
    void btAbortClick();
    void reject() override;

private:
    // Reads the page and decides; outside the silent check, an update starts the download.
    void VerifierMiseAJour();
    void WebUpdateUpdateAvailable(bool& canUpdate);
    void WebUpdateDownloadError(const std::string& raison);
    void WebUpdateDownload(qint64 total, qint64 recus);
    void WebUpdateBeforeDownload(const std::string& nomFichier);
    void Telecharger(const std::string& adresse, const std::string& nomFichier);
    void TelechargementTermine(int issue, const QString& raison);

    OptionsWebUpdate m_options;
    std::string m_page;       // the page's address after redirections
    std::string m_cible;      // the file being downloaded
};
