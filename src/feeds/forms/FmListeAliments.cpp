#include "feeds/forms/FmListeAliments.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/ListeAlimentsOutils.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmConfigurerGrilles.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"
#include "ration/DispositionGrilleAliments.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

using vx::qt::DbGrid;

std::function<void()> TFmListeAliments::OuvrirFicheAliment;
std::function<void()> TFmListeAliments::RechercherAliment;
std::function<void()> TFmListeAliments::ImprimerAliments;

namespace {

bool droit(TDroitUtilisateur d)
{
    return RatApp && RatApp->Utilisateur && RatApp->Utilisateur->Droit(d);
}

// Runs an action of the main window by name; false when there is none.
bool lancerAction(const char* nom)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = w->findChild<QAction*>(QString::fromLatin1(nom)); a && a->isEnabled()) {
            a->trigger();
            return true;
        }
    return false;
}

void lancer(const std::function<void()>& f, const char* action)
{
    if (f)
        f();
    else
        lancerAction(action);
}

QString traduireCode(const std::string& code)
{
    return QString::fromStdString(Traductor ? Traductor->TraduireTexte(code) : code);
}

} // namespace

TFmListeAliments::TFmListeAliments(QWidget* parent) : TFmFille(parent), m_dm(DmAliments)
{
    setObjectName("FmListeAliments");
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* racine = new QVBoxLayout(this);

    // Filters and commands.
    auto* haut = new QHBoxLayout;
    Filtres.Creer(this);
    auto* filtres = new QGridLayout;
    const int ids[] = {10005, 10006, 10007};
    QComboBox* boites[] = {Filtres.cbCategorie, Filtres.cbType, Filtres.cbFichier};
    for (int i = 0; i < 3; ++i) {
        filtres->addWidget(new QLabel(TexteQt(ids[i]), this), 0, i);
        filtres->addWidget(boites[i], 1, i);
        boites[i]->setMinimumWidth(150);
        connect(boites[i], &QComboBox::currentIndexChanged, this, [this] { cbFiltreChange(); });
    }
    haut->addLayout(filtres);
    auto bouton = [this, haut](const char* nom, int idHint) {
        auto* b = new QPushButton(this);
        b->setObjectName(nom);
        b->setToolTip(TexteQt(idHint));
        b->setText(TexteQt(idHint));
        haut->addWidget(b);
        return b;
    };
    btAjouterAliment = bouton("btAjouterAliment", 10000);
    btDupliquerAliment = bouton("btDupliquerAliment", 10003);
    btSupprimerAliment = bouton("btSupprimerAliment", 10001);
    BtRechercheAliment = bouton("BtRechercheAliment", 10002);
    btImprimer = bouton("btImprimer", 10004);
    haut->addStretch();
    lbkgMS = new QLabel(TexteQt(100140), this);
    lbkgMB = new QLabel(TexteQt(100139), this);
    haut->addWidget(lbkgMS);
    haut->addWidget(lbkgMB);
    racine->addLayout(haut);

    // The grids.
    auto* split = new QSplitter(this);
    dbgTitresAliments = new DbGrid(split);
    dbgTitresAliments->setObjectName("dbgTitresAliments");
    dbgListeAliments = new DbGrid(split);
    dbgListeAliments->setObjectName("dbgListeAliments");
    split->setStretchFactor(1, 1);
    racine->addWidget(split, 1);

    auto* bas = new QHBoxLayout;
    bas->addStretch();
    btValider = new QPushButton(TexteSansRaccourci(100135), this);
    btValider->setObjectName("btValider");
    btAnnuler = new QPushButton(TexteSansRaccourci(100126), this);
    btAnnuler->setObjectName("btAnnuler");
    btFermer = new QPushButton(TexteSansRaccourci(100127), this);
    btFermer->setObjectName("btFermer");
    btFermer->setShortcut(Qt::Key_Escape);
    for (QPushButton* b : {btValider, btAnnuler, btFermer})
        bas->addWidget(b);
    racine->addLayout(bas);

    // Popup menu.
    pmListeAliments = new QMenu(this);
    auto entree = [this](const char* nom, int id, auto&& f) {
        QAction* a = pmListeAliments->addAction(TexteQt(id));
        a->setObjectName(nom);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    QAction* menuAjouter = entree("MenuAjouter", 10000, [this] { btAjouterAlimentClick(); });
    QAction* menuDupliquer = entree("MenuDupliquer", 10003, [this] { btDupliquerAlimentClick(); });
    QAction* menuSupprimer = entree("MenuSupprimer", 10001, [this] { btSupprimerAlimentClick(); });
    entree("MenuRechercher", 10002, [] { lancer(RechercherAliment, "acAlimentRechercher"); });
    entree("MenuDetail", 5012, [] { lancer(OuvrirFicheAliment, "acAlimentVoir"); });
    QAction* menuImprimer = entree("MenuAlimentsImprimer", 10004, [] { lancer(ImprimerAliments, ""); });
    MenuAlimentsConfigurerGrille = entree("MenuAlimentsConfigurerGrille", 5029, [this] {
        TFmConfigurerGrilles dlg(*dbgListeAliments, nullptr, this);
        // On the stack: exec must not free it.
        dlg.setAttribute(Qt::WA_DeleteOnClose, false);
        dlg.exec();
    });
    MenuAlimentsConfigurerGrille->setVisible(false);
    MenuAlimentsConfigurerGrille->setEnabled(false);
    connect(btAjouterAliment, &QPushButton::clicked, menuAjouter, &QAction::trigger);
    connect(btDupliquerAliment, &QPushButton::clicked, menuDupliquer, &QAction::trigger);
    connect(btSupprimerAliment, &QPushButton::clicked, menuSupprimer, &QAction::trigger);
    connect(BtRechercheAliment, &QPushButton::clicked, this, [] { lancer(RechercherAliment, "acAlimentRechercher"); });
    connect(btImprimer, &QPushButton::clicked, menuImprimer, &QAction::trigger);
    connect(btValider, &QPushButton::clicked, this, [this] {
        if (m_dm && m_dm->RatFichierAliment->isEditing())
            m_dm->RatFichierAliment->post();
    });
    connect(btAnnuler, &QPushButton::clicked, this, [this] {
        if (m_dm && m_dm->RatFichierAliment->isEditing())
            m_dm->RatFichierAliment->cancel();
    });
    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
    for (DbGrid* g : {dbgTitresAliments, dbgListeAliments}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& p) { pmListeAliments->popup(g->viewport()->mapToGlobal(p)); });
        g->onDblClick = [](DbGrid&, int, int) { lancer(OuvrirFicheAliment, "acAlimentVoir"); };
    }
    const bool francais = RatApp && RatApp->Langue == 0;
    btImprimer->setVisible(francais);
    menuImprimer->setVisible(francais);

    // Grid layout.
    vx::Dataset* t = m_dm ? m_dm->RatFichierAliment.get() : nullptr;
    dbgTitresAliments->setColumns(ColonnesTitresAliments());
    if (t)
        dbgListeAliments->setColumns(ColonnesValeursAliments(*t));
    for (int i = 0; i < dbgListeAliments->columnCount(); ++i) {
        vx::qt::DbGridColumn c = dbgListeAliments->column(i);
        if (c.fieldName == "ALI_CAT" || c.fieldName == "ALI_TYPE" || c.fieldName == "ALI_TYPSPE")
            c.centred = false;
        dbgListeAliments->setColumn(i, c);
    }
    dbgListeAliments->setTitleLines(3);
    dbgTitresAliments->setTitleLines(3);
    dbgTitresAliments->onPaintCell = &PeindreTitreAliment;
    dbgListeAliments->onPaintCell = &PeindreValeurAliment;
    TexteTypesAliment(*dbgListeAliments);
    dbgTitresAliments->onKeyDown = [this](DbGrid& g, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Tab && g.selectedColumn() == g.columnCount() - 1) {
            dbgListeAliments->setFocus();
            dbgListeAliments->setSelectedColumn(dbgListeAliments->columnAtVisual(0));
            key = 0;
        }
    };
    FiltreAlimentsActif = &Filtres.Selecteurs();
    if (t) {
        dbgTitresAliments->setDataset(t);
        dbgListeAliments->setDataset(t);
        dbgTitresAliments->linkScrolling(*dbgListeAliments);
        LierTriAliments(*dbgTitresAliments, *dbgListeAliments);
        connect(&dbgListeAliments->gridModel(), &vx::qt::DatasetTableModel::currentRowChanged, this,
                [this](int) { AlimentCourantChange(); });
        connect(&dbgListeAliments->gridModel(), &vx::qt::DatasetTableModel::editStateChanged, this,
                [this] { EtatChange(); });
    }
    dbgTitresAliments->setMinimumWidth(260);
    Rafraichir();
    FormCreate();
    setWindowTitle(TexteQt(1021));
    if (t && t->active())
        t->first();
    AppliquerDroits();
    AlimentCourantChange();
    EtatChange();
    resize(1000, 600);
}

TFmListeAliments::~TFmListeAliments()
{
    if (FiltreAlimentsActif == &Filtres.Selecteurs())
        FiltreAlimentsActif = nullptr;
}

void TFmListeAliments::AppliquerDroits()
{
    const TESFichierAliment* f = RatApp ? RatApp->FichierAliment.get() : nullptr;
    const bool principal = f && !f->NomFichierPrinc.empty();
    const bool secondaire = f && !f->NomFichierSec.empty();
    const bool ajout = (droit(DroitModifierAlimentsPrinc) && principal) || (droit(DroitModifierAlimentsSec) && secondaire);
    btAjouterAliment->setEnabled(ajout);
    btDupliquerAliment->setEnabled(ajout);
    for (const char* nom : {"MenuAjouter", "MenuDupliquer"})
        if (QAction* a = pmListeAliments->findChild<QAction*>(nom))
            a->setEnabled(ajout);
    const bool imprimer = droit(DroitImprimerGeneralitesPrinc) || droit(DroitImprimerDetailPrinc) ||
                          droit(DroitImprimerGeneralitesSec) || droit(DroitImprimerDetailSec);
    btImprimer->setEnabled(imprimer);
    MenuAlimentsConfigurerGrille->setEnabled(false);
}

void TFmListeAliments::UpdateColonnesValeurs()
{
    dbgListeAliments->beginColumnsUpdate();
    for (int i = 0; i < dbgListeAliments->columnCount(); ++i) {
        vx::qt::DbGridColumn c = dbgListeAliments->column(i);
        if (c.fieldName.rfind("ALI_VAL", 0) == 0) {
            TitreColonneAliment(c);
            dbgListeAliments->setColumn(i, c);
        }
    }
    dbgListeAliments->endColumnsUpdate();
}

void TFmListeAliments::Rafraichir()
{
    if (!m_dm || !m_dm->RatFichierAliment->active())
        return;
    vx::Dataset& t = *m_dm->RatFichierAliment;
    Filtres.Remplir(t);
    const int col = dbgListeAliments->columnOfField("ALI_CAT");
    if (col >= 0) {
        vx::qt::DbGridColumn c = dbgListeAliments->column(col);
        c.pickList.clear();
        c.pickList << QString();
        for (int i = 1; i < Filtres.cbCategorie->count(); ++i)
            c.pickList << Filtres.cbCategorie->itemText(i);
        dbgListeAliments->setColumn(col, c);
    }
    Filtres.Selecteurs();
    const vx::Bookmark mark = t.bookmark();
    t.setFiltered(true);
    // The feed moved out of the category shown is not followed.
    if (mark && (Filtres.cbCategorie->currentIndex() <= 0 ||
                 t.fieldByName("ALI_CAT").asString() == Filtres.cbCategorie->currentText().toStdString()))
        t.gotoBookmark(mark);
}

void TFmListeAliments::cbFiltreChange()
{
    if (!m_dm)
        return;
    Filtres.Selecteurs();
    AppliquerFiltreAliments(*m_dm->RatFichierAliment, Filtres);
    dbgTitresAliments->setFocus();
}

void TFmListeAliments::AlimentCourantChange()
{
    if (!m_dm || !m_dm->RatFichierAliment->active())
        return;
    vx::Dataset& t = *m_dm->RatFichierAliment;
    const bool vide = t.isEmpty();
    const std::string type = vide ? std::string() : t.fieldByName("ALI_TYPE").asString();
    const int col = dbgListeAliments->columnOfField("ALI_TYPSPE");
    if (col >= 0) {
        vx::qt::DbGridColumn c = dbgListeAliments->column(col);
        QStringList codes;
        QStringList textes;
        for (auto code : TypesAlimentCategorie(type == "33000" || type == "33001" ? type : std::string("33002"))) {
            codes << QString::fromUtf8(code.data(), int(code.size()));
            textes << traduireCode(std::string(code));
        }
        if (c.pickList != codes) {
            c.pickList = codes;
            c.pickTexts = textes;
            dbgListeAliments->setColumn(col, c);
        }
    }
    lbkgMS->setVisible(type == "33000");
    lbkgMB->setVisible(type != "33000");
    const int no = vide || t.fieldByName("ALI_NO").isNull() ? 0 : t.fieldByName("ALI_NO").asInteger();
    const bool supprimer = !vide && (no > 999 ? droit(DroitSupprimerAlimentsSec) : droit(DroitSupprimerAlimentsPrinc));
    btSupprimerAliment->setEnabled(supprimer);
    if (QAction* a = pmListeAliments->findChild<QAction*>("MenuSupprimer"))
        a->setEnabled(supprimer);
    // A feed whose file the user may not change is shown read-only; the module
    // refuses such an edit as well.
    const bool modifier = no > 999 ? droit(DroitModifierAlimentsSec) : droit(DroitModifierAlimentsPrinc);
    dbgListeAliments->setGridReadOnly(!modifier);
    dbgTitresAliments->setGridReadOnly(!modifier);
}

void TFmListeAliments::EtatChange()
{
    const bool edition = m_dm && m_dm->RatFichierAliment->isEditing();
    btValider->setEnabled(edition);
    btAnnuler->setEnabled(edition);
}

void TFmListeAliments::btAjouterAlimentClick()
{
    if (!m_dm)
        return;
    Filtres.Reinitialiser();
    AppliquerFiltreAliments(*m_dm->RatFichierAliment, Filtres);
    if (AjouterAliment(*m_dm) >= 0)
        lancer(OuvrirFicheAliment, "acAlimentVoir");
}

void TFmListeAliments::btDupliquerAlimentClick()
{
    if (!m_dm)
        return;
    Filtres.Reinitialiser();
    AppliquerFiltreAliments(*m_dm->RatFichierAliment, Filtres);
    if (DupliquerAliment(*m_dm) >= 0)
        lancer(OuvrirFicheAliment, "acAlimentVoir");
}

void TFmListeAliments::btSupprimerAlimentClick()
{
    if (!m_dm || !m_dm->RatFichierAliment->active() || m_dm->RatFichierAliment->isEmpty())
        return;
    vx::Dataset& t = *m_dm->RatFichierAliment;
    const std::string question = t.fieldByName("ALI_NO").displayText() + " - " + t.fieldByName("ALI_NOM").asString() +
                                 "\n" + TexteQt(100073).toStdString();
    if (vx::ui::ui().message(question, vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo) != vx::ui::ResultYes)
        return;
    m_dm->DeleteAllowed = true;
    try {
        t.remove();
    } catch (...) {
        m_dm->DeleteAllowed = false;
        throw;
    }
    m_dm->DeleteAllowed = false;
}

void TFmListeAliments::showEvent(QShowEvent* event)
{
    TFmFille::showEvent(event);
    // The first time, the spreadsheet takes the frame's whole client area.
    if (m_place)
        return;
    m_place = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* zone = sub->mdiArea())
            sub->setGeometry(zone->viewport()->rect());
}

void TFmListeAliments::closeEvent(QCloseEvent* event)
{
    if (m_dm && m_dm->RatFichierAliment->isEditing()) {
        const int r = vx::ui::ui().message(TexteQt(100072).toStdString(), vx::ui::Confirmation,
                                           vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
        if (r == vx::ui::ResultCancel || r == vx::ui::ResultNone) {
            event->ignore();
            return;
        }
        if (r == vx::ui::ResultYes) {
            if (!m_dm->RatFichierAliment->post()) {
                event->ignore();
                return;
            }
        } else {
            m_dm->RatFichierAliment->cancel();
        }
    }
    if (RatApp && RatApp->ParametresGeneraux && dbgListeAliments->columnCount() > 0)
        EcrireDispositionGrilleAliments(*RatApp->ParametresGeneraux, DispositionDeGrille(*dbgListeAliments));
    TFmFille::closeEvent(event);
    if (FiltreAlimentsActif == &Filtres.Selecteurs())
        FiltreAlimentsActif = nullptr;
    if (m_dm && m_dm->RatFichierAliment->active())
        m_dm->RatFichierAliment->setFiltered(false);
    dbgTitresAliments->setDataset(nullptr);
    dbgListeAliments->setDataset(nullptr);
}
