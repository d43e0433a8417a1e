#include "feeds/forms/FmImportationAliments.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/TexteQt.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/ImportFichierAli.h"
#include "feeds/TransfertAliments.h"
#include "feeds/forms/FichiersTransfert.h"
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
#include <tuple>

TFmImportationAliments::TFmImportationAliments(QWidget* parent)
    : TFmModale(parent), m_lecteur(std::make_unique<TImportFichierAli>())
{
    setObjectName("FmImportationAliments");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_fichiers = TFichiersTransfert::Creer(this, false, "lbDest", "cbDest", "cbDestSec");
    std::tie(gbFichiers, lbFichierSource, lbDest, edSrc, btOpenSrc, edDest, btOpenDest, cbDest, cbDestSec) =
        m_fichiers.Elements();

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

    const std::string derniereSource = ParametreTransfert("LASTIMPORTFILE");
    if (!derniereSource.empty() && vx::fs::fileExists(derniereSource)) {
        edSrc->setText(QString::fromStdString(derniereSource));
        odSrc.fileName = derniereSource;
    }
    const std::string derniereDest = ParametreTransfert("LASTDESTIMPORTFILE");
    if (!derniereDest.empty() && vx::fs::fileExists(derniereDest)) {
        edDest->setText(QString::fromStdString(derniereDest));
        sdDest.fileName = derniereDest;
    }
    m_fichiers.InitialiserCases();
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

void TFmImportationAliments::btOpenSrcClick() { m_fichiers.ChoisirSource(odSrc); }
void TFmImportationAliments::btOpenDestClick() { m_fichiers.ChoisirDestination(sdDest); }
void TFmImportationAliments::edSrcChange() { edSrc->setToolTip(edSrc->text()); }
void TFmImportationAliments::edDestChange() { edDest->setToolTip(edDest->text()); }

void TFmImportationAliments::cbDestClick() { m_fichiers.CliquerCase(true); }
void TFmImportationAliments::cbDestSecClick() { m_fichiers.CliquerCase(false); }

void TFmImportationAliments::btRecupererClick()
{
    btRecuperer->setEnabled(false);
    m_enCours = true;
    try {
        std::string destination = edDest->text().toStdString();
        THoteTransfertDialogue hote(DemanderMotDePasse, EnregistrerPrinc, EnregistrerSec);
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
