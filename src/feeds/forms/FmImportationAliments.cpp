#include "feeds/forms/FmImportationAliments.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/TexteQt.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/ImportFichierAli.h"
#include "feeds/TransfertAliments.h"
#include "feeds/forms/FmMotDePasseFichAliment.h"
#include "platform/fs/Files.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

std::string nomPrinc() { return RatApp && RatApp->FichierAliment ? RatApp->FichierAliment->NomFichierPrinc : ""; }
std::string nomSec() { return RatApp && RatApp->FichierAliment ? RatApp->FichierAliment->NomFichierSec : ""; }

std::string lireParametre(const char* cle)
{
    return RatApp ? LireIni(RatApp->FichierIni(), "PARAMETRES", cle) : std::string();
}

// The dialog's prompt and save actions as the run asks for them.
class Hote : public TTransfertAlimentsHote {
public:
    Hote(const TFmImportationAliments& f) : m_f(f) {}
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
    const TFmImportationAliments& m_f;
};

} // namespace

TFmImportationAliments::TFmImportationAliments(QWidget* parent)
    : TFmModale(parent), m_lecteur(std::make_unique<TImportFichierAli>())
{
    setObjectName("FmImportationAliments");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    gbFichiers = new QGroupBox(this);
    gbFichiers->setObjectName("gbFichiers");
    lbFichierSource = new QLabel(gbFichiers);
    lbFichierSource->setObjectName("lbFichierSource");
    lbDest = new QLabel(gbFichiers);
    lbDest->setObjectName("lbDest");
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
    cbDest = new QCheckBox(gbFichiers);
    cbDest->setObjectName("cbDest");
    cbDestSec = new QCheckBox(gbFichiers);
    cbDestSec->setObjectName("cbDestSec");

    auto* fichiers = new QGridLayout(gbFichiers);
    fichiers->addWidget(lbFichierSource, 0, 0, 1, 2);
    fichiers->addWidget(edSrc, 1, 0);
    fichiers->addWidget(btOpenSrc, 1, 1);
    fichiers->addWidget(lbDest, 2, 0, 1, 2);
    fichiers->addWidget(edDest, 3, 0);
    fichiers->addWidget(btOpenDest, 3, 1);
    fichiers->addWidget(cbDest, 4, 0, 1, 2);
    fichiers->addWidget(cbDestSec, 5, 0, 1, 2);

    gbOptions = new QGroupBox(this);
    gbOptions->setObjectName("gbOptions");
    cb1 = new QComboBox(gbOptions);
    cb1->setObjectName("cb1");
    cb2 = new QComboBox(gbOptions);
    cb2->setObjectName("cb2");
    cb3 = new QComboBox(gbOptions);
    cb3->setObjectName("cb3");
    auto* options = new QVBoxLayout(gbOptions);
    for (QComboBox* c : {cb1, cb2, cb3}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        options->addWidget(c);
    }

    btRecuperer = new QPushButton(this);
    btRecuperer->setObjectName("btRecuperer");
    btRecuperer->setDefault(true);
    btFermer = new QPushButton(this);
    btFermer->setObjectName("btFermer");
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btRecuperer);
    boutons->addWidget(btFermer);

    auto* page = new QVBoxLayout(this);
    page->addWidget(gbFichiers);
    page->addWidget(gbOptions);
    page->addLayout(boutons);

    DemanderMotDePasse = [this](int id, const std::string& attendu) {
        return DemanderMotDePasseFichAliment(id, attendu, this);
    };
    odSrc.defaultExtension = "txt";
    odSrc.filter = "Fichier csv (séparateur ;)|*.csv|Fichier texte (*.txt)|*.txt|Tous fichiers|*.*";
    odSrc.title = "Fichier aliments source";
    sdDest.defaultExtension = "ali";
    sdDest.filter = "Fichier aliments|*.ali|Tous fichiers|*.*";
    sdDest.title = "Fichier aliments destination";
    sdDest.overwritePrompt = false; // the destination is most often a file to complete

    connect(btOpenSrc, &QPushButton::clicked, this, &TFmImportationAliments::btOpenSrcClick);
    connect(btOpenDest, &QPushButton::clicked, this, &TFmImportationAliments::btOpenDestClick);
    connect(edSrc, &QLineEdit::textChanged, this, &TFmImportationAliments::edSrcChange);
    connect(edDest, &QLineEdit::textChanged, this, &TFmImportationAliments::edDestChange);
    connect(cbDest, &QCheckBox::clicked, this, &TFmImportationAliments::cbDestClick);
    connect(cbDestSec, &QCheckBox::clicked, this, &TFmImportationAliments::cbDestSecClick);
    connect(cb1, &QComboBox::currentIndexChanged, this, &TFmImportationAliments::cb1Change);
    connect(cb2, &QComboBox::currentIndexChanged, this, &TFmImportationAliments::cb2Change);
    connect(btRecuperer, &QPushButton::clicked, this, &TFmImportationAliments::btRecupererClick);
    connect(btFermer, &QPushButton::clicked, this, &TFmImportationAliments::btFermerClick);

    FormCreate();
}

TFmImportationAliments::~TFmImportationAliments() = default;

void TFmImportationAliments::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(TexteQt(1023));
    gbFichiers->setTitle(TexteQt(12000));
    lbFichierSource->setText(TexteQt(12001));
    lbDest->setText(TexteQt(12002));
    cbDest->setText(TexteQt(12003));
    cbDestSec->setText(TexteQt(12004));
    gbOptions->setTitle(TexteQt(12005));
    btRecuperer->setText(TexteQt(12012));
    btFermer->setText(TexteQt(100127));

    {
        const QSignalBlocker bloque(cb1);
        cb1->addItem(TexteQt(12006));
        cb1->addItem(TexteQt(12007));
        cb1->setCurrentIndex(0);
    }
    activerListe(cb2, false, 12008);
    activerListe(cb3, false, 12010);

    const std::string derniereSource = lireParametre("LASTIMPORTFILE");
    if (!derniereSource.empty() && vx::fs::fileExists(derniereSource)) {
        edSrc->setText(QString::fromStdString(derniereSource));
        odSrc.fileName = derniereSource;
    }
    const std::string derniereDest = lireParametre("LASTDESTIMPORTFILE");
    if (!derniereDest.empty() && vx::fs::fileExists(derniereDest)) {
        edDest->setText(QString::fromStdString(derniereDest));
        sdDest.fileName = derniereDest;
    }
    const TCasesFichierOuvert c = CasesFichierOuvert(edDest->text().toStdString(), nomPrinc(), nomSec());
    cbDest->setChecked(c.Princ);
    cbDestSec->setChecked(c.Sec);
    cbDest->setEnabled(c.PrincActif);
    cbDestSec->setEnabled(c.SecActif);
    edDest->setEnabled(c.EditActif);
    btOpenDest->setEnabled(c.EditActif);
    m_enCours = false;
    adjustSize();
    setFixedSize(sizeHint());
}

void TFmImportationAliments::activerListe(QComboBox* liste, bool actif, int idPremier)
{
    const QSignalBlocker bloque(liste);
    liste->clear();
    if (actif) {
        liste->addItem(TexteQt(idPremier));
        liste->addItem(TexteQt(idPremier + 1));
        liste->setCurrentIndex(0);
    }
    liste->setEnabled(actif);
    // A disabled list is emptied and greyed like a button, an enabled one takes the window colour.
    QPalette p = liste->palette();
    p.setColor(QPalette::Base, palette().color(actif ? QPalette::Base : QPalette::Button));
    liste->setPalette(p);
}

int TFmImportationAliments::ModeNumerotation() const
{
    if (cb3->isEnabled())
        return cb3->currentIndex() == 1 ? TImportFichierAli::ModeToujoursNouveau
                                        : TImportFichierAli::ModeNouveauSiExiste;
    if (cb2->isEnabled())
        return TImportFichierAli::ModeRemplacer;
    return TImportFichierAli::ModeMettreAJour;
}

void TFmImportationAliments::cb1Change()
{
    const bool creer = cb1->currentIndex() == 1;
    activerListe(cb2, creer, 12008);
    if (!creer)
        activerListe(cb3, false, 12010);
}

void TFmImportationAliments::cb2Change()
{
    activerListe(cb3, cb2->isEnabled() && cb2->currentIndex() == 1, 12010);
}

void TFmImportationAliments::btOpenSrcClick()
{
    odSrc.fileName = edSrc->text().toStdString();
    if (const auto choisi = vx::ui::ui().askOpenFile(odSrc); choisi && !choisi->empty())
        edSrc->setText(QString::fromStdString(*choisi));
}

void TFmImportationAliments::btOpenDestClick()
{
    sdDest.fileName = edDest->text().toStdString();
    if (const auto choisi = vx::ui::ui().askSaveFile(sdDest); choisi && !choisi->empty())
        edDest->setText(QString::fromStdString(*choisi));
}

void TFmImportationAliments::edSrcChange() { edSrc->setToolTip(edSrc->text()); }
void TFmImportationAliments::edDestChange() { edDest->setToolTip(edDest->text()); }

void TFmImportationAliments::cbDestClick()
{
    const TCasesFichierOuvert c = CasesApresClic(true, cbDest->isChecked(), nomPrinc(), nomSec());
    edDest->setEnabled(c.EditActif);
    btOpenDest->setEnabled(c.EditActif);
    cbDestSec->setEnabled(c.SecActif);
    edDest->setText(c.Princ ? QString::fromStdString(nomPrinc()) : QString());
}

void TFmImportationAliments::cbDestSecClick()
{
    const TCasesFichierOuvert c = CasesApresClic(false, cbDestSec->isChecked(), nomPrinc(), nomSec());
    edDest->setEnabled(c.EditActif);
    btOpenDest->setEnabled(c.EditActif);
    cbDest->setEnabled(c.PrincActif);
    edDest->setText(c.Sec ? QString::fromStdString(nomSec()) : QString());
}

void TFmImportationAliments::btRecupererClick()
{
    btRecuperer->setEnabled(false);
    m_enCours = true;
    try {
        std::string destination = edDest->text().toStdString();
        Hote hote(*this);
        ImporterAliments(edSrc->text().toStdString(), destination, ModeNumerotation(), *m_lecteur, hote);
        edDest->setText(QString::fromStdString(destination));
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
    }
    btRecuperer->setEnabled(true);
    m_enCours = false;
}

void TFmImportationAliments::btFermerClick() { close(); }

void TFmImportationAliments::reject()
{
    if (!m_enCours)
        TFmModale::reject();
}

void TFmImportationAliments::closeEvent(QCloseEvent* event)
{
    if (m_enCours) {
        event->ignore();
        return;
    }
    TFmModale::closeEvent(event);
}

int AfficherImportationAliments(QWidget* parent, std::function<bool()> enregistrerPrinc,
                                std::function<bool()> enregistrerSec)
{
    auto* fiche = new TFmImportationAliments(parent);
    fiche->EnregistrerPrinc = std::move(enregistrerPrinc);
    fiche->EnregistrerSec = std::move(enregistrerSec);
    return fiche->exec(); // the dialog frees itself when closed
}
