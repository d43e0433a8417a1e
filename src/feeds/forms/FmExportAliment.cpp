#include "feeds/forms/FmExportAliment.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/TexteQt.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/FichierTexteAliment.h"
#include "feeds/TransfertAliments.h"
#include "feeds/forms/FichiersTransfert.h"
#include "feeds/forms/FmMotDePasseFichAliment.h"
#include "platform/fs/Files.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <tuple>
#include <filesystem>

TFmExportAliment::TFmExportAliment(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmExportAliment");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_fichiers = TFichiersTransfert::Creer(this, true, "lbFichierDest", "cbSrc", "cbSrcSec");
    std::tie(gbFichiers, lbFichierSource, lbFichierDest, edSrc, btOpenSrc, edDest, btOpenDest, cbSrc, cbSrcSec) =
        m_fichiers.Elements();

    btExporter = new QPushButton(this);
    btExporter->setObjectName("btExporter");
    btExporter->setDefault(true);
    btFermer = new QPushButton(this);
    btFermer->setObjectName("btFermer");
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btExporter);
    boutons->addWidget(btFermer);

    auto* page = new QVBoxLayout(this);
    page->addWidget(gbFichiers);
    page->addLayout(boutons);

    DemanderMotDePasse = [this](int id, const std::string& attendu) {
        return DemanderMotDePasseFichAliment(id, attendu, this);
    };
    odSrc.defaultExtension = "ali";
    odSrc.filter = "Fichier aliments|*.ali|Tous fichiers|*.*";
    odSrc.title = "Fichier aliments source";
    sdDest.defaultExtension = "csv";
    sdDest.filter = "Fichier csv (séparateur ;)|*.csv|Tous fichiers|*.*";
    sdDest.title = "Fichier aliments destination";

    connect(btOpenSrc, &QPushButton::clicked, this, &TFmExportAliment::btOpenSrcClick);
    connect(btOpenDest, &QPushButton::clicked, this, &TFmExportAliment::btOpenDestClick);
    connect(edSrc, &QLineEdit::textChanged, this, &TFmExportAliment::edSrcChange);
    connect(edDest, &QLineEdit::textChanged, this, &TFmExportAliment::edDestChange);
    connect(cbSrc, &QCheckBox::clicked, this, &TFmExportAliment::cbSrcClick);
    connect(cbSrcSec, &QCheckBox::clicked, this, &TFmExportAliment::cbSrcSecClick);
    connect(btExporter, &QPushButton::clicked, this, &TFmExportAliment::btExporterClick);
    connect(btFermer, &QPushButton::clicked, this, &TFmExportAliment::btFermerClick);

    FormCreate();
}

void TFmExportAliment::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(TexteQt(1024));
    gbFichiers->setTitle(TexteQt(12000));
    lbFichierSource->setText(TexteQt(12013));
    lbFichierDest->setText(TexteQt(12014));
    cbSrc->setText(TexteQt(12003));
    cbSrcSec->setText(TexteQt(12004));
    btExporter->setText(TexteQt(12015));
    btFermer->setText(TexteQt(100127));

    const std::string derniereSource = ParametreTransfert("LASTORIGEXPORTFILE");
    if (!derniereSource.empty() && vx::fs::fileExists(derniereSource)) {
        edSrc->setText(QString::fromStdString(derniereSource));
        odSrc.fileName = derniereSource;
    }
    // The last destination is offered while its folder exists.
    const std::string derniereDest = ParametreTransfert("LASTEXPORTFILE");
    if (!derniereDest.empty()) {
        const std::string dossier = std::filesystem::path(derniereDest).parent_path().string();
        if (vx::fs::directoryExists(dossier.empty() ? "." : dossier)) {
            edDest->setText(QString::fromStdString(derniereDest));
            sdDest.fileName = derniereDest;
        }
    }
    m_fichiers.InitialiserCases();
    m_enCours = false;
    adjustSize();
    setFixedSize(sizeHint());
}

bool TFmExportAliment::ExporterFichierTexte(TRatFichierAliment& Table, const std::string& NomFichier)
{
    return ::ExporterFichierTexte(Table, NomFichier);
}

void TFmExportAliment::btOpenSrcClick() { m_fichiers.ChoisirSource(odSrc); }
void TFmExportAliment::btOpenDestClick() { m_fichiers.ChoisirDestination(sdDest); }
void TFmExportAliment::edSrcChange() { edSrc->setToolTip(edSrc->text()); }
void TFmExportAliment::edDestChange() { edDest->setToolTip(edDest->text()); }

void TFmExportAliment::cbSrcClick() { m_fichiers.CliquerCase(true); }
void TFmExportAliment::cbSrcSecClick() { m_fichiers.CliquerCase(false); }

void TFmExportAliment::btExporterClick()
{
    btExporter->setEnabled(false);
    m_enCours = true;
    try {
        std::string destination = edDest->text().toStdString();
        THoteTransfertDialogue hote(DemanderMotDePasse, EnregistrerPrinc, EnregistrerSec);
        ExporterAliments(edSrc->text().toStdString(), destination, hote);
        edDest->setText(QString::fromStdString(destination));
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
    }
    btExporter->setEnabled(true);
    m_enCours = false;
}

void TFmExportAliment::btFermerClick() { close(); }

void TFmExportAliment::reject()
{
    if (!m_enCours)
        TFmModale::reject();
}

void TFmExportAliment::closeEvent(QCloseEvent* event)
{
    if (m_enCours) {
        event->ignore();
        return;
    }
    TFmModale::closeEvent(event);
}

int AfficherExportAliment(QWidget* parent, std::function<bool()> enregistrerPrinc, std::function<bool()> enregistrerSec)
{
    auto* fiche = new TFmExportAliment(parent);
    fiche->EnregistrerPrinc = std::move(enregistrerPrinc);
    fiche->EnregistrerSec = std::move(enregistrerSec);
    return fiche->exec(); // the dialog frees itself when closed
}
