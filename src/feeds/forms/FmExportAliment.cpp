#include "feeds/forms/FmExportAliment.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/TexteQt.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/FichierTexteAliment.h"
#include "feeds/TransfertAliments.h"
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
#include <filesystem>

namespace {

std::string nomPrinc() { return RatApp && RatApp->FichierAliment ? RatApp->FichierAliment->NomFichierPrinc : ""; }
std::string nomSec() { return RatApp && RatApp->FichierAliment ? RatApp->FichierAliment->NomFichierSec : ""; }

std::string lireParametre(const char* cle)
{
    return RatApp ? LireIni(RatApp->FichierIni(), "PARAMETRES", cle) : std::string();
}

class Hote : public TTransfertAlimentsHote {
public:
    Hote(const TFmExportAliment& f) : m_f(f) {}
    bool DemanderMotDePasse(int id, const std::string& attendu) override { return m_f.DemanderMotDePasse(id, attendu); }
    bool EnregistrerFichierPrinc() override
    {
        return m_f.EnregistrerPrinc ? m_f.EnregistrerPrinc() : TTransfertAlimentsHote::EnregistrerFichierPrinc();
    }
    bool EnregistrerFichierSec() override
    {
        return m_f.EnregistrerSec ? m_f.EnregistrerSec() : TTransfertAlimentsHote::EnregistrerFichierSec();
    }

private:
    const TFmExportAliment& m_f;
};

} // namespace

TFmExportAliment::TFmExportAliment(QWidget* parent) : TFmModale(parent)
{
    setObjectName("FmExportAliment");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    gbFichiers = new QGroupBox(this);
    gbFichiers->setObjectName("gbFichiers");
    lbFichierSource = new QLabel(gbFichiers);
    lbFichierSource->setObjectName("lbFichierSource");
    lbFichierDest = new QLabel(gbFichiers);
    lbFichierDest->setObjectName("lbFichierDest");
    edSrc = new QLineEdit(gbFichiers);
    edSrc->setObjectName("edSrc");
    edSrc->setMinimumWidth(360);
    btOpenSrc = new QPushButton("...", gbFichiers);
    btOpenSrc->setObjectName("btOpenSrc");
    edDest = new QLineEdit(gbFichiers);
    edDest->setObjectName("edDest");
    btOpenDest = new QPushButton("...", gbFichiers);
    btOpenDest->setObjectName("btOpenDest");
    for (QPushButton* b : {btOpenSrc, btOpenDest})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance("...") + 24);
    cbSrc = new QCheckBox(gbFichiers);
    cbSrc->setObjectName("cbSrc");
    cbSrcSec = new QCheckBox(gbFichiers);
    cbSrcSec->setObjectName("cbSrcSec");

    auto* fichiers = new QGridLayout(gbFichiers);
    fichiers->addWidget(lbFichierSource, 0, 0, 1, 2);
    fichiers->addWidget(edSrc, 1, 0);
    fichiers->addWidget(btOpenSrc, 1, 1);
    fichiers->addWidget(cbSrc, 2, 0, 1, 2);
    fichiers->addWidget(cbSrcSec, 3, 0, 1, 2);
    fichiers->addWidget(lbFichierDest, 4, 0, 1, 2);
    fichiers->addWidget(edDest, 5, 0);
    fichiers->addWidget(btOpenDest, 5, 1);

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

    const std::string derniereSource = lireParametre("LASTORIGEXPORTFILE");
    if (!derniereSource.empty() && vx::fs::fileExists(derniereSource)) {
        edSrc->setText(QString::fromStdString(derniereSource));
        odSrc.fileName = derniereSource;
    }
    // The last destination is offered while its folder exists.
    const std::string derniereDest = lireParametre("LASTEXPORTFILE");
    if (!derniereDest.empty()) {
        const std::string dossier = std::filesystem::path(derniereDest).parent_path().string();
        if (vx::fs::directoryExists(dossier.empty() ? "." : dossier)) {
            edDest->setText(QString::fromStdString(derniereDest));
            sdDest.fileName = derniereDest;
        }
    }
    const TCasesFichierOuvert c = CasesFichierOuvert(edSrc->text().toStdString(), nomPrinc(), nomSec());
    cbSrc->setChecked(c.Princ);
    cbSrcSec->setChecked(c.Sec);
    cbSrc->setEnabled(c.PrincActif);
    cbSrcSec->setEnabled(c.SecActif);
    edSrc->setEnabled(c.EditActif);
    btOpenSrc->setEnabled(c.EditActif);
    m_enCours = false;
    adjustSize();
    setFixedSize(sizeHint());
}

bool TFmExportAliment::ExporterFichierTexte(TRatFichierAliment& Table, const std::string& NomFichier)
{
    return ::ExporterFichierTexte(Table, NomFichier);
}

void TFmExportAliment::btOpenSrcClick()
{
    odSrc.fileName = edSrc->text().toStdString();
    if (const auto choisi = vx::ui::ui().askOpenFile(odSrc); choisi && !choisi->empty())
        edSrc->setText(QString::fromStdString(*choisi));
}

void TFmExportAliment::btOpenDestClick()
{
    sdDest.fileName = edDest->text().toStdString();
    if (const auto choisi = vx::ui::ui().askSaveFile(sdDest); choisi && !choisi->empty())
        edDest->setText(QString::fromStdString(*choisi));
}

void TFmExportAliment::edSrcChange() { edSrc->setToolTip(edSrc->text()); }
void TFmExportAliment::edDestChange() { edDest->setToolTip(edDest->text()); }

void TFmExportAliment::cbSrcClick()
{
    const TCasesFichierOuvert c = CasesApresClic(true, cbSrc->isChecked(), nomPrinc(), nomSec());
    edSrc->setEnabled(c.EditActif);
    btOpenSrc->setEnabled(c.EditActif);
    cbSrcSec->setEnabled(c.SecActif);
    edSrc->setText(c.Princ ? QString::fromStdString(nomPrinc()) : QString());
}

void TFmExportAliment::cbSrcSecClick()
{
    const TCasesFichierOuvert c = CasesApresClic(false, cbSrcSec->isChecked(), nomPrinc(), nomSec());
    edSrc->setEnabled(c.EditActif);
    btOpenSrc->setEnabled(c.EditActif);
    cbSrc->setEnabled(c.PrincActif);
    edSrc->setText(c.Sec ? QString::fromStdString(nomSec()) : QString());
}

void TFmExportAliment::btExporterClick()
{
    btExporter->setEnabled(false);
    m_enCours = true;
    try {
        std::string destination = edDest->text().toStdString();
        Hote hote(*this);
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
