#include "settings/forms/FmWebUpdate.h"

#include "core/Traductor.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/WebClient.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

constexpr int kIdPageSansVersion = 109133;
constexpr int kIdPageSansFichier = 109134;
constexpr int kIdTelechargementFini = 109131;


// The page as text: its declared character set, else UTF-8 when it is valid, else Windows-1252.
QString texteDePage(const QByteArray& corps, const QString& typeContenu)
{
    const QString type = typeContenu.toLower();
    const bool ancien = type.contains(QLatin1String("1252")) || type.contains(QLatin1String("8859-1")) ||
        type.contains(QLatin1String("latin1"));
    if (!ancien) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString t = utf8(corps);
        if (!utf8.hasError())
            return t;
    }
    return QString::fromStdString(vx::cp1252ToUtf8(std::string_view(corps.constData(), corps.size())));
}

} // namespace

TFmWebUpdate::TFmWebUpdate(QWidget* parent, OptionsWebUpdate options)
    : TFmModale(parent), m_options(std::move(options))
{
    setObjectName("FmWebUpdate");
    grp_ComponentUpdate = new QGroupBox(this);
    grp_ComponentUpdate->setObjectName("grp_ComponentUpdate");
    lbVactuelle = new QLabel(grp_ComponentUpdate);
    lbVactuelle->setObjectName("lbVactuelle");
    lbVDispo = new QLabel(grp_ComponentUpdate);
    lbVDispo->setObjectName("lbVDispo");
    lbl_YourVersion = new QLabel(grp_ComponentUpdate);
    lbl_YourVersion->setObjectName("lbl_YourVersion");
    lbl_WebVersion = new QLabel(grp_ComponentUpdate);
    lbl_WebVersion->setObjectName("lbl_WebVersion");
    for (QLabel* l : {lbl_YourVersion, lbl_WebVersion}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto* versions = new QGridLayout(grp_ComponentUpdate);
    versions->addWidget(lbVactuelle, 0, 0);
    versions->addWidget(lbl_YourVersion, 0, 1);
    versions->addWidget(lbVDispo, 1, 0);
    versions->addWidget(lbl_WebVersion, 1, 1);
    versions->setColumnStretch(1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    WebBrowser = new QTextBrowser(Panel1);
    WebBrowser->setObjectName("WebBrowser");
    // Links leave the dialog for the desktop's browser; nothing is fetched from the page.
    WebBrowser->setOpenExternalLinks(true);
    WebBrowser->setMinimumSize(520, 260);
    auto* panneau = new QVBoxLayout(Panel1);
    panneau->setContentsMargins(0, 0, 0, 0);
    panneau->addWidget(WebBrowser);

    lbl_File = new QLabel(this);
    lbl_File->setObjectName("lbl_File");
    lbl_Download = new QLabel(this);
    lbl_Download->setObjectName("lbl_Download");
    lbl_Download->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    btDownload = new QPushButton(this);
    btDownload->setObjectName("btDownload");
    btDownload->setDefault(true);
    btAbort = new QPushButton(this);
    btAbort->setObjectName("btAbort");

    auto* racine = new QVBoxLayout(this);
    racine->addWidget(grp_ComponentUpdate);
    racine->addWidget(Panel1, 1);
    auto* fichier = new QHBoxLayout;
    fichier->addWidget(lbl_File, 1);
    fichier->addWidget(lbl_Download);
    racine->addLayout(fichier);
    racine->addWidget(ProgressBar);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btDownload);
    boutons->addWidget(btAbort);
    racine->addLayout(boutons);

    WebUpdate = new vx::qt::WebClient(this);
    WebUpdate->setObjectName("WebUpdate");
    WebUpdate->setTimeout(m_options.DelaiMs);
    connect(WebUpdate, &vx::qt::WebClient::progress, this,
            [this](qint64 recus, qint64 total) { WebUpdateDownload(total, recus); });
    connect(WebUpdate, &vx::qt::WebClient::finished, this,
            [this](vx::qt::WebClient::Outcome issue, const QString& raison) {
                TelechargementTermine(static_cast<int>(issue), raison);
            });
    connect(btDownload, &QPushButton::clicked, this, &TFmWebUpdate::btDownloadClick);
    connect(btAbort, &QPushButton::clicked, this, &TFmWebUpdate::btAbortClick);

    FormCreate();
    TranslateCaptions();
    NoDownloadError = true;
    CheckingSilently = true;
    UpdateAvailable = false;
    VerifierMiseAJour();
    if (UpdateAvailable && Infos) {
        lbl_YourVersion->setText(QString::fromStdString(NormalizeVersionText(m_options.VersionProduit)));
        lbl_WebVersion->setText(QString::fromStdString(NormalizeVersionText(Infos->Version)));
    }
    CheckingSilently = false;
}

TFmWebUpdate::~TFmWebUpdate() = default;

void TFmWebUpdate::TranslateCaptions()
{
    setWindowTitle(TexteSansRaccourci(30000));
    grp_ComponentUpdate->setTitle(TexteSansRaccourci(30001));
    lbVactuelle->setText(TexteSansRaccourci(30002) + QStringLiteral(" :"));
    lbVDispo->setText(TexteSansRaccourci(30003) + QStringLiteral(" :"));
    btDownload->setText(TexteSansRaccourci(30004));
    btAbort->setText(TexteSansRaccourci(100126));
}

void TFmWebUpdate::VerifierMiseAJour()
{
    Erreur.clear();
    Infos.reset();
    const vx::qt::WebClient::Page page = WebUpdate->get(QUrl(QString::fromStdString(m_options.AdressePage)));
    if (!page.ok)
        return WebUpdateDownloadError(page.error.toStdString());
    m_page = page.url.toString().toStdString();
    Infos = LireInfosMiseAJour(page.body.toStdString());
    if (!Infos)
        return WebUpdateDownloadError(Texte(kIdPageSansVersion));
    if (!VersionPlusRecente(Infos->Version, m_options.VersionProduit))
        return;
    WebBrowser->setHtml(texteDePage(QByteArray::fromStdString(PageSansBalisesMiseAJour(page.body.toStdString())),
                                    page.contentType));
    bool canUpdate = true;
    WebUpdateUpdateAvailable(canUpdate);
    if (!canUpdate)
        return;
    const QUrl adresse = page.url.resolved(QUrl(QString::fromStdString(Infos->Telechargement)));
    const std::string nom = NomFichierTelechargement(*Infos, adresse.toString().toStdString());
    if (Infos->Telechargement.empty() || !adresse.isValid() || nom.empty())
        return WebUpdateDownloadError(Texte(kIdPageSansFichier));
    WebUpdateBeforeDownload(nom);
    Telecharger(adresse.toString().toStdString(), nom);
}

void TFmWebUpdate::WebUpdateUpdateAvailable(bool& canUpdate)
{
    UpdateAvailable = true;
    // The check made at creation only looks.
    canUpdate = !CheckingSilently;
}

void TFmWebUpdate::WebUpdateDownloadError(const std::string& raison)
{
    NoDownloadError = false;
    Erreur = raison;
    if (CheckingSilently)
        return;
    std::string message = Texte(30005);
    if (!raison.empty())
        message += "\n" + raison;
    vx::ui::ui().message(message, vx::ui::Error, vx::ui::ButtonOk);
    // The dialog stays open: the user may try again.
    btDownload->setEnabled(true);
}

void TFmWebUpdate::WebUpdateDownload(qint64 total, qint64 recus)
{
    if (CheckingSilently)
        return;
    if (total < 0) {
        ProgressBar->setRange(0, 0);
    } else {
        // The bar counts in int: large files count in kilobytes.
        const qint64 echelle = total > INT_MAX ? 1024 : 1;
        ProgressBar->setRange(0, static_cast<int>(total / echelle));
        ProgressBar->setValue(static_cast<int>(std::min(recus, total) / echelle));
    }
    lbl_Download->setText(QString::fromStdString(TexteProgressionTelechargement(recus, total)));
}

void TFmWebUpdate::WebUpdateBeforeDownload(const std::string& nomFichier)
{
    if (CheckingSilently)
        return;
    lbl_File->setText(TexteSansRaccourci(30006) + QStringLiteral(" ") + QString::fromStdString(nomFichier));
}

void TFmWebUpdate::Telecharger(const std::string& adresse, const std::string& nomFichier)
{
    QDir().mkpath(QString::fromStdString(m_options.Dossier));
    // An earlier file of that name is replaced once the new one is whole.
    m_cible = QDir(QString::fromStdString(m_options.Dossier)).filePath(QString::fromStdString(nomFichier)).toStdString();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    lbl_Download->clear();
    if (!WebUpdate->startDownload(QUrl(QString::fromStdString(adresse)), QString::fromStdString(m_cible)))
        WebUpdateDownloadError(WebUpdate->error().toStdString());
}

void TFmWebUpdate::TelechargementTermine(int issue, const QString& raison)
{
    switch (static_cast<vx::qt::WebClient::Outcome>(issue)) {
    case vx::qt::WebClient::Outcome::Done:
        FichierTelecharge = m_cible;
        // This system installs programs through its package manager: the file is
        // shown, not run, and the program goes on.
        vx::ui::ui().message(Texte(kIdTelechargementFini) + "\n" + m_cible, vx::ui::Information, vx::ui::ButtonOk);
        vx::ui::ui().openFolder(QFileInfo(QString::fromStdString(m_cible)).absolutePath().toStdString());
        accept();
        break;
    case vx::qt::WebClient::Outcome::Failed:
        ProgressBar->setValue(0);
        WebUpdateDownloadError(raison.toStdString());
        break;
    case vx::qt::WebClient::Outcome::Cancelled:
        ProgressBar->setValue(0);
        break;
    }
}

void TFmWebUpdate::btDownloadClick()
{
    btDownload->setEnabled(false);
    NoDownloadError = true;
    UpdateAvailable = false;
    VerifierMiseAJour();
    // The page no longer announces a newer version: nothing to download.
    if (NoDownloadError && !UpdateAvailable) {
        vx::ui::ui().message(Texte(100174), vx::ui::Information, vx::ui::ButtonOk, Texte(100007));
        btDownload->setEnabled(true);
    }
}

void TFmWebUpdate::btAbortClick()
{
    WebUpdate->abort();
    reject();
}

void TFmWebUpdate::reject()
{
    // Closing the dialog any way stops the download; nothing half-written stays.
    WebUpdate->abort();
    TFmModale::reject();
}
