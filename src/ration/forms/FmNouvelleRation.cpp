/*
 * Builds the new-ration dialog: one collapsible group per species read from Species.dat, each a
 * header button over a tree of production folders and leaves, and beside them a list of models
 * from the model folder. DeplierGroupe shows one group at a time and, for TypeRation 0, lists that
 * species' model workbooks; making a tree node current runs TreeChange, which lists instead the
 * ration models of the productions that node covers. btCreerClick and btUtiliserCreerClick write
 * the choice into RatApp's fields and accept. When RatApp's RationCopiee is set the model side is
 * hidden and only the tree choice counts.
 */
#include "ration/forms/FmNouvelleRation.h"

#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {


// RoleCode and RoleProduction are read on species-tree items, RoleIndex and RoleEstRation on
// lvModeles items, so the two pairs can share values.
constexpr int RoleCode = Qt::UserRole;       // production code (productions only)
constexpr int RoleProduction = Qt::UserRole + 1;
constexpr int RoleIndex = Qt::UserRole;      // index into the model lists
constexpr int RoleEstRation = Qt::UserRole + 1;
// Height of each group's header button, and of a whole group while it is collapsed.
constexpr int HauteurEntete = 32;

// Without RatApp the name is returned as is, not joined to any folder.
std::string cheminDonnees(const std::string& nom)
{
    return RatApp ? vx::fs::joinPath(RatApp->RepertoireData, nom) : nom;
}

} // namespace

// Widgets get their captions only in FormCreate, called last; both choice buttons start disabled
// and MenuParamUser hidden until a production is current.
TFmNouvelleRation::TFmNouvelleRation(QWidget* parent) : TFmModale(parent)
{
    setObjectName(QStringLiteral("FmNouvelleRation"));
    setWindowTitle(QStringLiteral("Nouvelle ration..."));
    resize(640, 480);

    auto* principal = new QVBoxLayout(this);
    Separateur = new QSplitter(Qt::Horizontal, this);
    principal->addWidget(Separateur, 1);

    pnArbre = new QWidget(Separateur);
    pnArbre->setObjectName(QStringLiteral("pnArbre"));
    auto* arbreLayout = new QVBoxLayout(pnArbre);
    arbreLayout->setContentsMargins(0, 0, 0, 0);
    arbreLayout->setSpacing(1);

    pnModeles = new QWidget(Separateur);
    pnModeles->setObjectName(QStringLiteral("pnModeles"));
    auto* modelesLayout = new QVBoxLayout(pnModeles);
    modelesLayout->setContentsMargins(0, 0, 0, 0);
    lbDispo = new QLabel(pnModeles);
    lbDispo->setObjectName(QStringLiteral("lbDispo"));
    lbDispo->setWordWrap(true);
    lvModeles = new QTreeWidget(pnModeles);
    lvModeles->setObjectName(QStringLiteral("lvModeles"));
    lvModeles->setColumnCount(1);
    lvModeles->setHeaderHidden(true);
    lvModeles->setRootIsDecorated(false);
    lvModeles->setSortingEnabled(true);
    lvModeles->sortByColumn(0, Qt::AscendingOrder);
    lvModeles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvModeles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvModeles->setContextMenuPolicy(Qt::CustomContextMenu);
    modelesLayout->addWidget(lbDispo);
    modelesLayout->addWidget(lvModeles, 1);
    Separateur->setStretchFactor(0, 1);
    Separateur->setStretchFactor(1, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    btCreer = new QPushButton(this);
    btCreer->setObjectName(QStringLiteral("btCreer"));
    btUtiliserCreer = new QPushButton(this);
    btUtiliserCreer->setObjectName(QStringLiteral("btUtiliserCreer"));
    btFermer = new QPushButton(this);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    btCreer->setEnabled(false);
    btUtiliserCreer->setEnabled(false);
    boutons->addWidget(btCreer);
    boutons->addWidget(btUtiliserCreer);
    boutons->addWidget(btFermer);
    principal->addLayout(boutons);

    PopupMenu = new QMenu(this);
    MenuSupprimer = PopupMenu->addAction(QString());
    MenuSupprimer->setObjectName(QStringLiteral("MenuSupprimer"));
    MenuSupprimer->setEnabled(false);
    popMenuRestaure = new QMenu(this);
    MenuParamUser = popMenuRestaure->addAction(QString());
    MenuParamUser->setObjectName(QStringLiteral("MenuParamUser"));
    MenuParamUser->setVisible(false);

    connect(btCreer, &QPushButton::clicked, this, [this] { btCreerClick(); });
    connect(btUtiliserCreer, &QPushButton::clicked, this, [this] { btUtiliserCreerClick(); });
    connect(btFermer, &QPushButton::clicked, this, [this] { reject(); });
    connect(lvModeles, &QTreeWidget::itemSelectionChanged, this, [this] { lvModelesChange(); });
    connect(lvModeles, &QTreeWidget::itemDoubleClicked, this, [this] { btUtiliserCreerClick(); });
    // Right-click in the model list always opens the delete menu; its item stays disabled until a
    // model is selected.
    connect(lvModeles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(lvModeles->viewport()->mapToGlobal(p)); });
    connect(MenuSupprimer, &QAction::triggered, this, [this] { MenuSupprimerClick(); });
    connect(MenuParamUser, &QAction::triggered, this, [this] { MenuParamUserClick(); });

    FormCreate();
}

void TFmNouvelleRation::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(TexteQt(3000));
    lbDispo->setText(TexteQt(3001));
    btCreer->setText(TexteQt(3002));
    btUtiliserCreer->setText(TexteQt(3003));
    btFermer->setText(TexteQt(100127));
    MenuParamUser->setText(TexteQt(3004));
    MenuSupprimer->setText(TexteQt(3005));

    // With RationCopiee set, models are never loaded, so m_modeles stays empty and the model list
    // is greyed and hidden.
    if (RatApp && RatApp->RationCopiee) {
        // A copy into a new ration takes no model: only the trees.
        btUtiliserCreer->hide();
        pnModeles->hide();
        lvModeles->setEnabled(false);
        QPalette p = lvModeles->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        lvModeles->setPalette(p);
        QPalette l = lbDispo->palette();
        l.setColor(QPalette::WindowText, Qt::gray);
        lbDispo->setPalette(l);
        resize(350, height());
    } else {
        ChargerModeles();
    }
    ConstruireArbre();
    // Every production's label shows whole: the trees' side is as wide as their
    // widest line and the headers as their expanded (bold) caption.
    int largeur = 0;
    for (const Groupe& g : m_groupes) {
        const QAbstractItemView* vue = g.arbre;
        // The width adds the tree's widest line, both frame edges, a vertical scroll bar and 4
        // pixels, so no line is cut when the tree scrolls; the header's 24 pixels leave room
        // around its bold 10-point caption.
        largeur = std::max(largeur, vue->sizeHintForColumn(0) + 2 * g.arbre->frameWidth()
                                        + g.arbre->verticalScrollBar()->sizeHint().width() + 4);
        QFont entete = g.bouton->font();
        entete.setPointSize(10);
        entete.setBold(true);
        largeur = std::max(largeur, QFontMetrics(entete).horizontalAdvance(g.bouton->text()) + 24);
    }
    pnArbre->setMinimumWidth(largeur);
    // 0 is no group number, so DeplierGroupe picks the group itself from RatApp's TypeRation.
    DeplierGroupe(0);
}

void TFmNouvelleRation::ChargerModeles()
{
    // Without RatApp the folder is an empty string and ::ChargerModeles is called with it.
    const std::string dossier = RatApp ? RatApp->Reglages().Brut(CleRepertoireModeles) : "";
    m_modeles = ::ChargerModeles(dossier);
}

void TFmNouvelleRation::ConstruireArbre()
{
    // A missing Species.dat gives an empty text and so no groups; the file is read as CP1252 and
    // converted to UTF-8 before parsing. Labels pass through Traductor when it exists, and each
    // production code is checked against the data folder with FichiersProductionPresents.
    const auto contenu = vx::fs::readFile(cheminDonnees("Species.dat"));
    const std::string repertoire = RatApp ? RatApp->RepertoireData : std::string();
    const auto groupes = LireArbreEspeces(
        contenu ? vx::cp1252ToUtf8(*contenu) : std::string(),
        [](const std::string& cle) { return Traductor ? Traductor->TraduireTexte(cle) : cle; },
        [&](const std::string& code) { return FichiersProductionPresents(repertoire, code); });

    auto* layout = static_cast<QVBoxLayout*>(pnArbre->layout());
    // The restore-parameters menu is wired only when the dialog opens with TypeRation 0, and even
    // then pops up only while MenuParamUser is visible, that is while a production leaf is
    // current.
    const bool restaure = RatApp && RatApp->TypeRation == 0;
    for (const GroupeEspece& g : groupes) {
        Groupe w;
        w.code = g.Code;
        w.panel = new QWidget(pnArbre);
        w.panel->setObjectName(QStringLiteral("Choix%1").arg(g.Numero));
        // The Tag property on panel, button and tree holds the group code; ListerClasseursModeles
        // reads it back from the tree to filter workbooks by species.
        w.panel->setProperty("Tag", g.Code);
        auto* v = new QVBoxLayout(w.panel);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        w.bouton = new QPushButton(QString::fromStdString(g.Libelle), w.panel);
        w.bouton->setObjectName(QStringLiteral("Bouton%1").arg(g.Numero));
        w.bouton->setFixedHeight(HauteurEntete);
        w.bouton->setCursor(Qt::PointingHandCursor);
        w.bouton->setProperty("Tag", g.Code);
        w.arbre = new QTreeWidget(w.panel);
        w.arbre->setObjectName(QStringLiteral("Arbre%1").arg(g.Numero));
        w.arbre->setHeaderHidden(true);
        w.arbre->setFrameShape(QFrame::NoFrame);
        w.arbre->setEditTriggers(QAbstractItemView::NoEditTriggers);
        w.arbre->setProperty("Tag", g.Code);
        v->addWidget(w.bouton);
        v->addWidget(w.arbre, 1);
        AjouterNoeuds(w.arbre, nullptr, g.Noeuds);
        w.arbre->expandAll();
        // k keeps the group's number so its header expands that group; a double-click in the tree
        // goes through btCreerClick, which does nothing unless a production leaf enabled btCreer.
        const int k = g.Numero;
        connect(w.bouton, &QPushButton::clicked, this, [this, k] { DeplierGroupe(k); });
        connect(w.arbre, &QTreeWidget::currentItemChanged, this, [this] { TreeChange(); });
        connect(w.arbre, &QTreeWidget::itemDoubleClicked, this, [this] { btCreerClick(); });
        if (restaure) {
            w.arbre->setContextMenuPolicy(Qt::CustomContextMenu);
            QTreeWidget* arbre = w.arbre;
            connect(arbre, &QWidget::customContextMenuRequested, this, [this, arbre](const QPoint& p) {
                if (MenuParamUser->isVisible())
                    popMenuRestaure->popup(arbre->viewport()->mapToGlobal(p));
            });
        }
        layout->addWidget(w.panel);
        m_groupes.push_back(w);
    }
}

// Recursive: each node's children are added under its item. Production nodes store their code as
// an integer (a non-numeric code reads as 0) and a file icon; folders get a closed-folder icon
// that shows open while selected.
void TFmNouvelleRation::AjouterNoeuds(QTreeWidget* arbre, QTreeWidgetItem* parent,
                                       const std::vector<NoeudEspece>& noeuds)
{
    QStyle* s = style();
    for (const NoeudEspece& n : noeuds) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(arbre);
        item->setText(0, QString::fromStdString(n.Libelle));
        item->setData(0, RoleProduction, n.Production);
        if (n.Production) {
            item->setData(0, RoleCode, QString::fromStdString(n.Code).toInt());
            item->setIcon(0, s->standardIcon(QStyle::SP_FileIcon));
        } else {
            QIcon icone(s->standardIcon(QStyle::SP_DirClosedIcon));
            icone.addPixmap(s->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
            item->setIcon(0, icone);
        }
        AjouterNoeuds(arbre, item, n.Enfants);
    }
}

QPushButton* TFmNouvelleRation::BoutonGroupe(int k) const
{
    // Groups are numbered from 1; any other k gives null.
    return k >= 1 && k <= int(m_groupes.size()) ? m_groupes[k - 1].bouton : nullptr;
}

QTreeWidget* TFmNouvelleRation::ArbreGroupe(int k) const
{
    return k >= 1 && k <= int(m_groupes.size()) ? m_groupes[k - 1].arbre : nullptr;
}

void TFmNouvelleRation::DeplierGroupe(int k)
{
    if (m_groupes.empty())
        return;
    // An out-of-range k, such as 0 from FormCreate, is resolved by GroupeADeplier over the numbers
    // 1..n and the current TypeRation.
    if (k < 1 || k > int(m_groupes.size())) {
        std::vector<GroupeEspece> numeros(m_groupes.size());
        for (std::size_t i = 0; i < numeros.size(); ++i)
            numeros[i].Numero = int(i) + 1;
        k = GroupeADeplier(numeros, RatApp ? RatApp->TypeRation : 0);
    }
    auto* layout = static_cast<QVBoxLayout*>(pnArbre->layout());
    // Only group k shows its tree and takes the spare height with stretch 1; the others shrink to
    // their header height, with normal-weight 8-point text.
    for (int i = 1; i <= int(m_groupes.size()); ++i) {
        Groupe& g = m_groupes[i - 1];
        const bool deplie = i == k;
        QFont f = g.bouton->font();
        f.setPointSize(deplie ? 10 : 8);
        f.setBold(deplie);
        g.bouton->setFont(f);
        g.arbre->setVisible(deplie);
        // setFixedHeight(QWIDGETSIZE_MAX) lifts the height cap, and the next line lowers the
        // minimum back to the header height, so the expanded panel may still shrink to just its
        // header.
        g.panel->setFixedHeight(deplie ? QWIDGETSIZE_MAX : HauteurEntete);
        if (deplie)
            g.panel->setMinimumHeight(HauteurEntete);
        layout->setStretchFactor(g.panel, deplie ? 1 : 0);
    }
    m_arbreCourant = m_groupes[k - 1].arbre;
    // The buttons follow the expanded tree's selection, not a hidden one.
    const QTreeWidgetItem* noeud = m_arbreCourant->currentItem();
    const bool production = noeud && noeud->childCount() == 0 && noeud->data(0, RoleProduction).toBool();
    btCreer->setEnabled(production);
    MenuParamUser->setVisible(production && RatApp && RatApp->TypeRation == 0);
    // For TypeRation 0 outside copy mode, the model list switches to the workbooks of the newly
    // expanded species.
    if (RatApp && RatApp->TypeRation == 0 && !(RatApp->RationCopiee)) {
        lbDispo->setText(TexteQt(3007));
        ListerClasseursModeles();
    }
}

// Lists only workbooks whose Espece equals the current tree's Tag, or -1 with no tree; each item
// keeps its index into Classeurs. Clearing drops the selection, so lvModelesChange runs to disable
// the model buttons.
void TFmNouvelleRation::ListerClasseursModeles()
{
    lvModeles->clear();
    const int espece = m_arbreCourant ? m_arbreCourant->property("Tag").toInt() : -1;
    for (std::size_t i = 0; i < m_modeles.Classeurs.size(); ++i) {
        const TModeleClasseur& c = m_modeles.Classeurs[i];
        if (c.Espece != espece)
            continue;
        auto* item = new QTreeWidgetItem(lvModeles);
        item->setText(0, QString::fromStdString(NomModeleSansExtension(c.Fichier)));
        item->setData(0, RoleIndex, int(i));
        item->setData(0, RoleEstRation, false);
    }
    lvModelesChange();
}

void TFmNouvelleRation::TreeChange()
{
    QTreeWidgetItem* noeud = m_arbreCourant ? m_arbreCourant->currentItem() : nullptr;
    if (!noeud)
        return;
    // A production leaf contributes its own code; a folder contributes the codes of its direct
    // production children only, not deeper ones. Example: a folder with leaves 12 and 15 lists
    // every ration model of type 12 or 15; a non-production leaf lists none.
    const bool feuille = noeud->childCount() == 0;
    const bool production = noeud->data(0, RoleProduction).toBool();
    btCreer->setEnabled(feuille && production);
    MenuParamUser->setVisible(feuille && production && RatApp && RatApp->TypeRation == 0);

    std::vector<int> codes;
    if (feuille) {
        if (production)
            codes.push_back(noeud->data(0, RoleCode).toInt());
    } else {
        for (int i = 0; i < noeud->childCount(); ++i)
            if (noeud->child(i)->data(0, RoleProduction).toBool())
                codes.push_back(noeud->child(i)->data(0, RoleCode).toInt());
    }
    // In copy mode only the buttons are updated; the hidden model list is left untouched.
    if (RatApp && RatApp->RationCopiee)
        return;
    lvModeles->clear();
    for (std::size_t i = 0; i < m_modeles.Rations.size(); ++i) {
        const TModeleRation& r = m_modeles.Rations[i];
        if (std::find(codes.begin(), codes.end(), r.TypeRation) == codes.end())
            continue;
        auto* item = new QTreeWidgetItem(lvModeles);
        // Items read "[workbook name]." followed by the ration label, and replace any workbook
        // list DeplierGroupe put there.
        item->setText(0, QString::fromStdString("[" + NomModeleSansExtension(r.Fichier) + "]." + r.Libelle));
        item->setData(0, RoleIndex, int(i));
        item->setData(0, RoleEstRation, true);
    }
    lbDispo->setText(TexteQt(3006));
    lvModelesChange();
}

void TFmNouvelleRation::lvModelesChange()
{
    // The selection, not the current item, enables both the use button and the delete menu item.
    const bool choisi = !lvModeles->selectedItems().isEmpty();
    btUtiliserCreer->setEnabled(choisi);
    MenuSupprimer->setEnabled(choisi);
}

void TFmNouvelleRation::btCreerClick()
{
    // The enabled test also stops double-clicks on folders or on leaves that are not productions.
    if (!btCreer->isEnabled() || !RatApp)
        return;
    QTreeWidgetItem* noeud = m_arbreCourant ? m_arbreCourant->currentItem() : nullptr;
    if (!noeud)
        return;
    RatApp->TypeRation = noeud->data(0, RoleCode).toInt();
    RatApp->LibelleProduction = noeud->text(0).toStdString();
    // NoRationModele -1 and an empty FichierModele tell the caller that no model is used.
    RatApp->NoRationModele = -1;
    RatApp->FichierModele.clear();
    accept();
}

void TFmNouvelleRation::btUtiliserCreerClick()
{
    // The hidden test keeps the double-click path shut in copy mode, where the button is hidden.
    if (!btUtiliserCreer->isEnabled() || btUtiliserCreer->isHidden() || !RatApp)
        return;
    const auto items = lvModeles->selectedItems();
    if (items.isEmpty())
        return;
    const QTreeWidgetItem* item = items.front();
    const std::size_t i = std::size_t(item->data(0, RoleIndex).toInt());
    if (item->data(0, RoleEstRation).toBool()) {
        // The stored index is checked against the current list, which MenuSupprimerClick reloads.
        if (i >= m_modeles.Rations.size())
            return;
        const TModeleRation& r = m_modeles.Rations[i];
        RatApp->TypeRation = r.TypeRation;
        RatApp->LibelleProduction = r.Libelle;
        RatApp->NoRationModele = r.NoRation;
        RatApp->FichierModele = r.Fichier;
    } else {
        if (i >= m_modeles.Classeurs.size())
            return;
        const TModeleClasseur& c = m_modeles.Classeurs[i];
        // A workbook carries no ration: its species becomes the ration type, its listed name the
        // label, and NoRationModele is -1.
        RatApp->TypeRation = c.Espece;
        RatApp->LibelleProduction = item->text(0).toStdString();
        RatApp->NoRationModele = -1;
        RatApp->FichierModele = c.Fichier;
    }
    accept();
}

void TFmNouvelleRation::MenuSupprimerClick()
{
    const auto items = lvModeles->selectedItems();
    if (items.isEmpty())
        return;
    if (vx::ui::ui().message(Texte(100058), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
        != vx::ui::ResultYes)
        return;
    const QTreeWidgetItem* item = items.front();
    const std::size_t i = std::size_t(item->data(0, RoleIndex).toInt());
    const bool ration = item->data(0, RoleEstRation).toBool();
    std::string fichier;
    bool ok = false;
    if (ration && i < m_modeles.Rations.size()) {
        // Only that ration goes: the file's other rations are other models.
        fichier = m_modeles.Rations[i].Fichier;
        ok = SupprimerRationModele(fichier, m_modeles.Rations[i].NoRation);
    } else if (!ration && i < m_modeles.Classeurs.size()) {
        fichier = m_modeles.Classeurs[i].Fichier;
        ok = vx::fs::removeFile(fichier);
    } else {
        return;
    }
    // On failure the text is chosen by FichierModifiable for that file and followed by the file
    // name.
    if (!ok)
        vx::ui::ui().message(Texte(FichierModifiable(fichier) ? 100040 : 100076) + fichier, vx::ui::Error,
                             vx::ui::ButtonOk);
    // Models are reloaded whether or not the removal worked, then the list of the same kind is
    // rebuilt: rations through TreeChange, workbooks through ListerClasseursModeles.
    ChargerModeles();
    if (ration)
        TreeChange();
    else
        ListerClasseursModeles();
}

void TFmNouvelleRation::MenuParamUserClick()
{
    QTreeWidgetItem* noeud = m_arbreCourant ? m_arbreCourant->currentItem() : nullptr;
    if (!noeud || !noeud->data(0, RoleProduction).toBool() || !RatApp)
        return;
    // The file name comes from the leaf's code, e.g. code 12 gives RA12.par, copied from the data
    // folder's Backup subfolder onto the one in the data folder.
    const std::string nom = "RA" + std::to_string(noeud->data(0, RoleCode).toInt()) + ".par";
    if (LibererParametres)
        LibererParametres();
    const std::string sauvegarde = vx::fs::joinPath(vx::fs::joinPath(RatApp->RepertoireData, "Backup"), nom);
    // A failed copy returns without a message; success shows one naming the production.
    if (!vx::fs::copyFile(sauvegarde, cheminDonnees(nom), true))
        return;
    vx::ui::ui().message(Texte(3008) + "\n" + noeud->text(0).toStdString(), vx::ui::Information, vx::ui::ButtonOk,
                         Texte(100007));
}

// The dialog is parented on the active window and deletes itself once closed; the result tells
// whether it ended accepted.
bool ChoisirNouvelleRation(const std::function<void()>& libererParametres)
{
    TFmNouvelleRation* fiche = nullptr;
    fiche = new TFmNouvelleRation(QApplication::activeWindow());
    fiche->LibererParametres = libererParametres;
    fiche->setAttribute(Qt::WA_DeleteOnClose);
    return fiche->exec() == QDialog::Accepted;
}
