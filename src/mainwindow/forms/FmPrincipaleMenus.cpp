// The main window's menus, button bar, translated captions and the reopen list.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/Edition.h"
#include "core/ProgramBody.h"
#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/LibellesFenetrePrincipale.h"
#include "mainwindow/ListeReouvrir.h"
#include "optim/PresetsOptimisation.h"
#include "platform/fs/Files.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// A menu entry: a submenu (action empty, its items follow until its end marker),
// an item bound to an action, a separator ("-") or the end of a submenu ("").
struct EntreeMenu {
    const char* nom;
    const char* action;
};
constexpr EntreeMenu Sep{"-", nullptr};
constexpr EntreeMenu Fin{"", nullptr};

const EntreeMenu kMenus[] = {
    {"MenuFichier", nullptr},
    {"MenuNouveauClasseur", "acClasseurNouveau"}, {"MenuOuvrirClasseur", "acClasseurOuvrir"},
    {"MenuReouvrirClasseur", nullptr}, Fin,
    Sep,
    {"MenuFermerClasseur", "acClasseurFermer"}, {"MenuEnregistrerClasseur", "acClasseurEnregistrer"},
    {"MenuEnregistrerClasseursous", "acClasseurEnregistrerSous"},
    {"MenuEnregistrerRationModele", "acClasseurEnregistrerCommeModele"},
    {"MenuEnregistrerVersionAnterieure", "acClasseurEnregistrerSousOld"},
    {"MenuEnregistrerEtEnvoyerParMail", "acClasseurMail"},
    Sep,
    {"MenuFichierImprimer", "acFichierImprimer"}, {"MenuFichierChangerPwd", "acFichierChangerMotDePasse"},
    Sep,
    {"MenuQuitter", "acQuitter"},
    Fin,

    {"MenuAliments", nullptr},
    {"MenuNouveauFichierAliments", nullptr},
    {"MenuNouveauFichAliPrinc", "acAlimentPrincNouveau"}, {"MenuNouveauFichAliSec", "acAlimentSecNouveau"}, Fin,
    {"MenuAlimentOuvrirFichier", nullptr},
    {"MenuAlimentOuvrirFichierPrinc", "acAlimentOuvrirFichierPrinc"},
    {"MenuAlimentOuvrirFichierSec", "acAlimentOuvrirFichierSec"}, Fin,
    {"MenuEnregistrerFichierAliments", nullptr},
    {"MenuAlimentEnrPrinc", "acAlimentEnregistrerPrinc"}, {"MenuAlimentEnrSec", "acAlimentEnregistrerSec"}, Fin,
    {"MenuEnregistrerSousFichierAliments", nullptr},
    {"MenuAlimentEnrSousPrinc", "acAlimentEnregistrerPrincSous"},
    {"MenuAlimentEnrSousSec", "acAlimentEnregistrerSecSous"}, Fin,
    {"MenuEnregistrerSousFichierAlimentsOld", nullptr},
    {"MenuEnregistrerSousFichierAlimentsOldPrinc", "acAlimentEnregistrerPrincSousOld"},
    {"MenuEnregistrerSousFichierAlimentsOldSec", "acAlimentEnregistrerSecSousOld"}, Fin,
    {"MenuMailFichierAliments", nullptr},
    {"MenuMailFichierAlimentsPrinc", "acAlimentPrincMail"}, {"MenuMailFichierAlimentsSec", "acAlimentSecMail"}, Fin,
    Sep,
    {"MenuListedesAliments", "acAlimentListe"},
    {"MenuChangerLeMotDePasseDuFichierAli", nullptr},
    {"MenuPwdPrincAli", "acAlimentChgMotDePassePrinc"}, {"MenuPwdSecAli", "acAlimentChgMotDePasseSec"}, Fin,
    Sep,
    {"MenuAlimentImporter", "acAlimentImporter"}, {"MenuAlimentExporter", "acAlimentExporter"},
    Fin,

    {"MenuRation", nullptr},
    {"MenuNouvelleRation", "acRationNouvelle"}, {"MenuSupprimerRation", "acRationSupprimer"},
    {"MenuListeRations", "acRationListeRations"}, {"MenuCommentairesRation", "acRationCommentaires"},
    Sep,
    {"MenuCalculer", "acRationCalculer"}, {"MenuDefaireCalcul", "acRationDefaireCalcul"},
    {"MenuResultatsSynthetiques", "acRationAfficherResultat"},
    Sep,
    {"MenuRationCopier", nullptr},
    {"MenuClonerRation", "acRationCloner"}, {"MenuVersNouvelleRation", "acRationCopierNouvelle"},
    {"MenuVersRation", "acRationCopierVers"}, {"MenuDepuisRation", "acRationCopierDepuis"}, Fin,
    {"MenuEffacerRation", "acRationEffacer"}, {"MenuGenererDesRations", "acGenererRations"},
    {"MenuCourbeDeCroissanceGenisse", "acCourbeCroissanceGenisse"},
    Sep,
    {"MenuParamEnv", "acRationParametresEnv"},
    {"MenuParamCalc", nullptr},
    {"MenuRationParametresCalc", "acRationParametresUser"},
    {"MenuRationParametresCalcDefaut", "acRationParametresUserDefaut"}, Fin,
    {"MenuParamEco", nullptr},
    {"MenuRationParamEco", "acRationParametresEco"}, {"MenuParEcoParDefaut", "acRationParametresEcoDefaut"}, Fin,
    Fin,

    {"MenuAnalyse", nullptr},
    {"MenuAnalyseGlobale", "acAnalyseGlobale"}, {"MenuAnalyseQualitative", "acAnalyseQualitative"},
    {"MenuDeperditions", "acAnalyseDeperditions"}, {"MenuActiviteRuminale", "acAnalyseActiviteRuminale"},
    {"MenuApportsIntestinaux", "acAnalyseApportIntestinaux"}, {"MenuMinerauxMajeurs", "acAnalyseMinerauxMajeurs"},
    {"MenuOligoVitamines", "acAnalyseOligoVitamines"}, {"MenuAnalyseEconomique", "acAnalyseEconomique"},
    {"MenuIndicateursPerformance", "acIndicateursPerformance"},
    Fin,

    {"MenuDistribution", nullptr},
    {"MenuAbreuvement", "acDistributionAbreuvement"}, {"MenuStockRation", "acDistributionConsommation"},
    {"MenuStockRations", "acRationsStock"}, {"MenuPlanDistribution", "acPlanDeDistribution"},
    {"MenuPlanDistrDebLact", "acPlanDeDistriDebLact"}, {"MenuRationsSuccessives", "acRationsSuccessives"},
    Fin,

    {"MenuConfiguration", nullptr},
    {"MenuParametres", "acOptions"}, {"MenuParametresUtilisateursAppli", "acUtilisateurs"},
    {"MenuSetParams", "acSetParams"},
    Fin,

    {"MenuAide", nullptr},
    {"MenuSommaire", "acAideSommaire"}, {"MenuCheckUpdates", "acVerifierMisesAJour"},
    Sep,
    {"MenuApropos", "acAideAPropos"},
    Fin,
};

// The glyphs of the button bar: the style's pictures where one fits, else a
// small drawing.
QIcon glyphe(QWidget* w, QStyle::StandardPixmap p)
{
    return w->style()->standardIcon(p);
}

} // namespace

QIcon TFmPrincipale::GlypheDessine(const QString& symbole, const QColor& fond)
{
    QPixmap image(20, 20);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setBrush(fond);
    peintre.setPen(fond.darker(150));
    peintre.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 4, 4);
    QFont police = peintre.font();
    police.setBold(true);
    police.setPixelSize(symbole.size() > 1 ? 9 : 13);
    peintre.setFont(police);
    peintre.setPen(Qt::white);
    peintre.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, symbole);
    return QIcon(image);
}

void TFmPrincipale::CreerMenus()
{
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    std::vector<QMenu*> pile;
    for (const EntreeMenu& e : kMenus) {
        const std::string nom = e.nom;
        if (nom.empty()) {
            pile.pop_back();
            continue;
        }
        if (nom == "-") {
            pile.back()->addSeparator();
            continue;
        }
        if (!e.action) {
            QMenu* menu = pile.empty() ? MainMenu->addMenu(QString()) : pile.back()->addMenu(QString());
            menu->setObjectName(QString::fromStdString(nom));
            menu->menuAction()->setObjectName(QString::fromStdString(nom));
            m_sousMenus[nom] = menu;
            m_menuItems[nom] = menu->menuAction();
            pile.push_back(menu);
            continue;
        }
        QAction* action = m_actions.at(e.action);
        pile.back()->addAction(action);
        m_menuItems[nom] = action;
    }
    // Nothing to reopen until the list is read.
    SousMenu("MenuReouvrirClasseur")->menuAction()->setEnabled(false);
    MenuReouvrir = new QMenu(this);
    MenuReouvrir->setObjectName(QStringLiteral("MenuReouvrir"));
}

void TFmPrincipale::CreerBarreBoutons()
{
    PanelBtn = addToolBar(QString());
    PanelBtn->setObjectName(QStringLiteral("PanelBtn"));
    PanelBtn->setMovable(false);
    PanelBtn->setFloatable(false);
    PanelBtn->setIconSize(QSize(20, 20));
    PanelBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    PanelBtn->setFixedHeight(30);
    PanelBtn->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto bouton = [this](const char* nom, const char* action, const QIcon& icone) {
        QAction* a = m_actions.at(action);
        if (a->icon().isNull())
            a->setIcon(icone);
        PanelBtn->addAction(a);
        auto* b = qobject_cast<QToolButton*>(PanelBtn->widgetForAction(a));
        b->setObjectName(QString::fromLatin1(nom));
        m_boutons[nom] = b;
    };
    auto marque = [this](const char* nom) {
        // The mark sits in a box of fixed width so that the bar does not move when it shows.
        auto* boite = new QWidget(PanelBtn);
        boite->setFixedWidth(18);
        auto* mise = new QHBoxLayout(boite);
        mise->setContentsMargins(0, 0, 0, 0);
        auto* image = new QLabel(boite);
        image->setObjectName(QString::fromLatin1(nom));
        image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(14, 14));
        image->hide();
        mise->addWidget(image);
        PanelBtn->addWidget(boite);
        return image;
    };

    bouton("spNouveauClasseurRation", "acClasseurNouveau", glyphe(this, QStyle::SP_FileIcon));
    bouton("spOuvrirRation", "acClasseurOuvrir", glyphe(this, QStyle::SP_DialogOpenButton));
    auto* reouvrir = new QToolButton(PanelBtn);
    reouvrir->setObjectName(QStringLiteral("btnReouvrir"));
    reouvrir->setArrowType(Qt::DownArrow);
    reouvrir->setFixedWidth(14);
    reouvrir->setEnabled(false);
    connect(reouvrir, &QToolButton::clicked, this, [this] { btnReouvrirClick(); });
    PanelBtn->addWidget(reouvrir);
    m_boutons["btnReouvrir"] = reouvrir;
    bouton("spFermerRation", "acClasseurFermer", glyphe(this, QStyle::SP_DialogCloseButton));
    bouton("spEnregistrerRation", "acClasseurEnregistrer", glyphe(this, QStyle::SP_DialogSaveButton));
    bouton("spImprimer", "acFichierImprimer", GlypheDessine(QStringLiteral("P"), QColor(90, 110, 140)));
    PanelBtn->addSeparator()->setObjectName(QStringLiteral("ToolBarSeparateur"));
    bouton("spCalculer", "acRationCalculer", GlypheDessine(QStringLiteral("="), QColor(40, 130, 60)));
    bouton("spAnnulerLeCalcul", "acRationDefaireCalcul", glyphe(this, QStyle::SP_ArrowBack));
    bouton("spResultatsSynthetiques", "acRationAfficherResultat",
           glyphe(this, QStyle::SP_FileDialogContentsView));
    bouton("spAnalyseGlobale", "acAnalyseGlobale", GlypheDessine(QStringLiteral("A"), QColor(50, 100, 170)));
    bouton("spAnalyseQualitative", "acAnalyseQualitative", GlypheDessine(QStringLiteral("Q"), QColor(120, 80, 160)));
    PanelBtn->addSeparator();
    bouton("spRationParamCalcul", "acRationParametresUser", GlypheDessine(QStringLiteral("Pc"), QColor(150, 90, 40)));
    ImageCalc = marque("ImageCalc");
    bouton("spRationParamEnv", "acRationParametresEnv", GlypheDessine(QStringLiteral("Pe"), QColor(60, 130, 130)));
    ImageEnv = marque("ImageEnv");
    bouton("spRationParamEco", "acRationParametresEco", GlypheDessine(QStringLiteral("\u20ac"), QColor(150, 130, 40)));
    PanelBtn->addSeparator();
    bouton("spRationAjouter", "acRationNouvelle", GlypheDessine(QStringLiteral("+"), QColor(40, 130, 60)));
    bouton("spRationSupprimer", "acRationSupprimer", GlypheDessine(QStringLiteral("\u2212"), QColor(170, 50, 50)));
    bouton("spListeRations", "acRationListeRations", glyphe(this, QStyle::SP_FileDialogListView));
    bouton("spListeAliment", "acAlimentListe", glyphe(this, QStyle::SP_FileDialogDetailedView));
    PanelBtn->addSeparator()->setObjectName(QStringLiteral("SepOptim"));
    bouton("spGoToOptimize", "acRationModeOptimisation", GlypheDessine(QStringLiteral("O"), QColor(200, 110, 30)));
    CreerBoutonsPresets();
    CreerBoutonParamsCourants();
}

void TFmPrincipale::MiseEnPageSysteme()
{
    // What this system does not offer.
    for (const char* nom : {"MenuParametresUtilisateursAppli", "MenuIndicateursPerformance", "MenuActiviteRuminale",
                            "MenuApportsIntestinaux", "MenuMinerauxMajeurs", "MenuOligoVitamines", "MenuParamEco",
                            "MenuAnalyseEconomique", "MenuEnregistrerEtEnvoyerParMail", "MenuMailFichierAliments",
                            "MenuFichierChangerPwd", "MenuCourbeDeCroissanceGenisse"})
        if (QAction* item = MenuItem(nom))
            item->setVisible(false);
    // The parameter-file manager belongs to the other edition.
    if (QAction* item = MenuItem("MenuSetParams"))
        item->setVisible(EstEditionAlternative());
    // The economic parameters button shares its action with the hidden menu.
    Action("acRationParametresEco")->setVisible(false);
    MenuItem("MenuAnalyseQualitative")->setVisible(true);
}

void TFmPrincipale::TranslateCaptions()
{
    for (const LibelleControle& l : LibellesFenetrePrincipale()) {
        const std::string nom(l.Controle);
        const QString texte = TexteQt(l.Id);
        if (l.Bulle) {
            if (QToolButton* b = Bouton(nom)) {
                if (QAction* a = b->defaultAction())
                    a->setToolTip(texte);
                else
                    b->setToolTip(texte);
            }
        } else if (QMenu* menu = SousMenu(nom)) {
            menu->setTitle(texte);
        } else if (QAction* item = MenuItem(nom)) {
            item->setText(texte);
        }
    }
    // The preset popups take their button's hint as title.
    for (const GroupePresets& groupe : GroupesPresets())
        if (QMenu* menu = SousMenu(groupe.Menu))
            menu->setTitle(Bouton(groupe.Bouton)->toolTip());
    // This system's own captions.
    const QString globale = TexteQt(1068);
    MenuItem("MenuAnalyseGlobale")->setText(globale);
    Action("acAnalyseGlobale")->setToolTip(globale);
    Action("acRationsSuccessives")->setText(TexteQt(1069));
    Action("acRationsStock")->setText(TexteQt(1100));
    // The panel of the user (hidden in this system) and the window's texts.
    if (RatApp && RatApp->Utilisateur)
        SetPanel(1, TexteQt(1232) + QStringLiteral(" : ") + QString::fromStdString(RatApp->Utilisateur->UserName));
}

void TFmPrincipale::UpdateReopenMenu()
{
    if (EstSessionDistante() || !RatApp)
        return;
    QMenu* sousMenu = SousMenu("MenuReouvrirClasseur");
    sousMenu->clear();
    sousMenu->menuAction()->setEnabled(false);
    MenuReouvrir->clear();
    const std::vector<std::string> chemins = EntreesProposees(
        LireListeReouvrir(RatApp->FichierIni()), [](const std::string& c) { return vx::fs::fileExists(c); });
    for (const std::string& chemin : chemins) {
        // The path travels in the item's data; the caption only shows it.
        const QString libelle = QString::fromStdString(LibelleMenuChemin(chemin));
        for (QMenu* menu : {sousMenu, MenuReouvrir}) {
            QAction* item = menu->addAction(libelle);
            item->setData(QString::fromStdString(chemin));
            connect(item, &QAction::triggered, this, [this, item] { acClasseurReouvrirExecute(item); });
        }
    }
    // Nothing to reopen: neither the submenu nor the button offers an empty list.
    sousMenu->menuAction()->setEnabled(!chemins.empty());
    Bouton("btnReouvrir")->setEnabled(!chemins.empty());
}

void TFmPrincipale::AddToReopenList()
{
    if (EstSessionDistante() || !RatApp || !RatApp->FichierRation)
        return;
    const std::string& nom = RatApp->FichierRation->NomFichier;
    if (nom.empty() || nom == TDmRation::NomClasseurSansTitre())
        return;
    AjouterListeReouvrir(RatApp->FichierIni(), nom);
    UpdateReopenMenu();
}

void TFmPrincipale::acClasseurReouvrirExecute(QAction* item)
{
    if (item)
        OpenClasseur(item->data().toString().toStdString());
}

void TFmPrincipale::btnReouvrirClick()
{
    QToolButton* b = Bouton("btnReouvrir");
    MenuReouvrir->popup(b->mapToGlobal(QPoint(0, b->height() + 2)));
}
