/*
 * Drives the transition plan from the dry period into early lactation over a TPlanDebLactation it
 * owns. The constructor loads the ration choices, restores those passed in Precedents, fills four
 * lists under blocked signals and then computes once. Every list change recomputes through
 * ChangerRation with the rhythm set back to automatic, while the four arrow buttons each apply one
 * plan adjustment through Bouton and redisplay. AfficherPlan shows the values, week colours and
 * losses, or the cover, and tcCumulsChange switches the synthesis between the cumul grid and the
 * losses panel. Imprimer fills the template from labels and grid headers and prints every
 * synthesis row while a guard object is alive.
 */
#include "analyses/forms/FmPlanDistriDebLactation.h"

#include "analyses/CadreEdition.h"
#include "analyses/PlanDebLactation.h"
#include "analyses/forms/GrillesPlan.h"
#include "analyses/forms/SortieEdition.h"
#include "core/Edition.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The grid's separator column, between week -1 and week 1.
constexpr int Separateur = 6;

} // namespace

TFmPlanDistriDebLactation::TFmPlanDistriDebLactation(QWidget* parent, TDmRation& Dm,
                                                     const std::vector<int>& Precedents)
    : TFmModale(parent), m_plan(std::make_unique<TPlanDebLactation>(Dm))
{
    setObjectName("FmPlanDistriDebLactation");
    setWindowTitle(TexteSansRaccourci(1103));
    CreerControles();
    CreerGrilles();
    resize(1180, 660);
    FormCreate();

    m_plan->ChargerChoix();
    // Precedents is applied after the choices load, so the lists below open on the restored Choix
    // values.
    m_plan->ReprendreChoix(Precedents);
    {
        const QSignalBlocker b1(cbTarie), b2(cbDebLact), b3(cbPleineLact), b4(cbCollective), b5(cbTypeAffichage);
        // Each of the four lists starts with the text-17000 entry at index 0 and then the plan's
        // rations, so the first ration sits at index 1.
        const std::tuple<QComboBox*, const std::vector<TChoixDebLact>*, int> listes[] = {
            {cbTarie, &m_plan->Taries, m_plan->ChoixTarie},
            {cbDebLact, &m_plan->DebLacts, m_plan->ChoixDebLact},
            {cbPleineLact, &m_plan->PleineLacts, m_plan->ChoixPleineLact},
            {cbCollective, &m_plan->Collectives, m_plan->ChoixCollective}};
        for (auto [liste, rations, choix] : listes) {
            liste->addItem(TexteQt(17000));
            for (const TChoixDebLact& c : *rations)
                liste->addItem(q(c.Texte));
            liste->setCurrentIndex(choix);
        }
        cbTypeAffichage->setCurrentIndex(m_plan->TypeAffichage);
    }
    // Signals are unblocked again, so the single computation and the first synthesis filter have
    // to be run explicitly.
    ChangerRation();
    tcCumulsChange();
}

// m_plan is destroyed after this body but before the base class deletes its child widgets;
// deleting the grids here keeps them from outliving their tables.
TFmPlanDistriDebLactation::~TFmPlanDistriDebLactation()
{
    delete dgPlanTrans;
    delete dgCumuls;
}

void TFmPlanDistriDebLactation::CreerControles()
{
    auto* racine = new QVBoxLayout(this);
    auto* choix = new QGridLayout;
    auto liste = [this](const char* nom) {
        auto* c = new QComboBox(this);
        c->setObjectName(nom);
        c->setMinimumWidth(220);
        return c;
    };
    auto etiquette = [this](const char* nom, int id) {
        auto* l = new QLabel(TexteQt(id), this);
        l->setObjectName(nom);
        return l;
    };
    cbTarie = liste("cbTarie");
    cbDebLact = liste("cbDebLact");
    cbPleineLact = liste("cbPleineLact");
    cbCollective = liste("cbCollective");
    choix->addWidget(etiquette("lbTarie", 17042), 0, 0);
    choix->addWidget(cbTarie, 1, 0);
    choix->addWidget(etiquette("lbDebutLact", 17023), 0, 1);
    choix->addWidget(cbDebLact, 1, 1);
    choix->addWidget(etiquette("lbPleineLact", 17011), 0, 2);
    choix->addWidget(cbPleineLact, 1, 2);
    choix->addWidget(etiquette("lbCollective", 17010), 0, 3);
    choix->addWidget(cbCollective, 1, 3);
    racine->addLayout(choix);

    auto* reglages = new QHBoxLayout;
    cbTypeAffichage = new QComboBox(this);
    cbTypeAffichage->setObjectName("cbTypeAffichage");
    cbTypeAffichage->addItems({TexteQt(100114), TexteQt(100115)});
    reglages->addWidget(cbTypeAffichage);
    reglages->addSpacing(20);
    auto champ = [this](const char* nom, const QString& texte) {
        auto* e = new QLineEdit(texte, this);
        e->setObjectName(nom);
        e->setReadOnly(true);
        e->setFixedWidth(60);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    auto fleche = [this](const char* nom, Qt::ArrowType sens) {
        auto* b = new QToolButton(this);
        b->setObjectName(nom);
        b->setArrowType(sens);
        b->setFixedSize(22, 14);
        return b;
    };
    // Stacks the up and down arrow of one setting with no spacing between them.
    auto paire = [](QToolButton* haut, QToolButton* bas) {
        auto* l = new QVBoxLayout;
        l->setSpacing(0);
        l->addWidget(haut);
        l->addWidget(bas);
        return l;
    };
    lbPrepLact = etiquette("lbPrepLact", 17051);
    // Both fields are read-only: their values change only through the arrow buttons and the plan,
    // and AfficherPlan rewrites them after each change.
    edConcDeb = champ("edConcDeb", QStringLiteral("0.0"));
    spMoreConcDeb = fleche("spMoreConcDeb", Qt::UpArrow);
    spLessConcDeb = fleche("spLessConcDeb", Qt::DownArrow);
    lbRythme = etiquette("lbRythme", 17052);
    edRythme = champ("edRythme", QStringLiteral("0"));
    spMoreRythme = fleche("spMoreRythme", Qt::UpArrow);
    spLessRythme = fleche("spLessRythme", Qt::DownArrow);
    cbRythmeAuto = new QCheckBox(QStringLiteral("auto"), this);
    cbRythmeAuto->setObjectName("cbRythmeAuto");
    // Checked and disabled, so the user cannot toggle it; AfficherPlan sets its state from
    // RythmeAuto.
    cbRythmeAuto->setChecked(true);
    cbRythmeAuto->setEnabled(false);
    reglages->addWidget(lbPrepLact);
    reglages->addWidget(edConcDeb);
    reglages->addLayout(paire(spMoreConcDeb, spLessConcDeb));
    reglages->addSpacing(20);
    reglages->addWidget(lbRythme);
    reglages->addWidget(edRythme);
    reglages->addLayout(paire(spMoreRythme, spLessRythme));
    reglages->addWidget(cbRythmeAuto);
    reglages->addStretch();
    racine->addLayout(reglages);

    dgPlanTrans = new vx::qt::DbGrid(this);
    dgPlanTrans->setObjectName("dgPlanTrans");
    racine->addWidget(dgPlanTrans, 1);

    pnCumuls = CreerSynthesePlan(this, tcCumuls, {17044, 17013, 17043});
    // The synthesis area stacks the cumul grid and the losses panel; tcCumulsChange shows one or
    // the other depending on the tab.
    pnSynthese = new QStackedWidget(pnCumuls);
    dgCumuls = new vx::qt::DbGrid(pnSynthese);
    dgCumuls->setObjectName("dgCumuls");
    pnBilanEtat = new QWidget(pnSynthese);
    pnBilanEtat->setObjectName("pnBilanEtat");
    auto* bilan = new QGridLayout(pnBilanEtat);
    lbPertes10Semaines = etiquette("lbPertes10Semaines", 17045);
    QFont gras = lbPertes10Semaines->font();
    gras.setBold(true);
    lbPertes10Semaines->setFont(gras);
    bilan->addWidget(lbPertes10Semaines, 0, 0, 1, 2);
    lbEtatGlobal = etiquette("lbEtatGlobal", 17046);
    lbPoidsVif = etiquette("lbPoidsVif", 17047);
    lbUFL = etiquette("lbUFL", 14006);
    lbEquivalentLait = etiquette("lbEquivalentLait", 17048);
    auto valeur = [this](const char* nom) {
        auto* l = new QLabel(this);
        l->setObjectName(nom);
        l->setMinimumWidth(70);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lbPerteNEC = valeur("lbPerteNEC");
    lbPertePoids = valeur("lbPertePoids");
    lbPerteUFL = valeur("lbPerteUFL");
    lbPerteLait = valeur("lbPerteLait");
    // Row 0 holds the bold heading across two columns; rows 1 to 4 pair each caption with its
    // value label.
    int r = 1;
    for (auto [titre, v] : {std::pair{lbEtatGlobal, lbPerteNEC}, std::pair{lbPoidsVif, lbPertePoids},
                            std::pair{lbUFL, lbPerteUFL}, std::pair{lbEquivalentLait, lbPerteLait}}) {
        bilan->addWidget(titre, r, 0);
        bilan->addWidget(v, r++, 1);
    }
    bilan->setColumnStretch(2, 1);
    pnSynthese->addWidget(dgCumuls);
    pnSynthese->addWidget(pnBilanEtat);
    pnCumuls->layout()->addWidget(pnSynthese);
    racine->addWidget(pnCumuls);
    racine->addLayout(CreerPiedPlan(this, btImprimer, btFermer));
    pnCache = CreerCachePlan(this);

    for (QComboBox* c : {cbTarie, cbDebLact, cbPleineLact, cbCollective, cbTypeAffichage})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ChangerRation(); });
    // Each arrow calls one plan method through Bouton, which redisplays without reading the lists.
    connect(spMoreConcDeb, &QToolButton::clicked, this, [this] { Bouton(&TPlanDebLactation::PlusConcDeb); });
    connect(spLessConcDeb, &QToolButton::clicked, this, [this] { Bouton(&TPlanDebLactation::MoinsConcDeb); });
    connect(spMoreRythme, &QToolButton::clicked, this, [this] { Bouton(&TPlanDebLactation::PlusRythme); });
    connect(spLessRythme, &QToolButton::clicked, this, [this] { Bouton(&TPlanDebLactation::MoinsRythme); });
    connect(tcCumuls, &QTabBar::currentChanged, this, [this] { tcCumulsChange(); });
    connect(btImprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
}

void TFmPlanDistriDebLactation::CreerGrilles()
{
    std::vector<vx::qt::DbGridColumn> plan;
    const char* semaines[] = {"-3", "-2", "-1", "", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // Seventeen columns: 0 is the number, 1 the name, 2 to 5 fields 2 to 5, 6 the separator, and 7
    // to 16 fields 6 to 15. From i = 3 on, titles come from semaines[i - 3]: i = 3 gives "-3", i =
    // 6 the separator's empty title, i = 7 week "1", i = 16 week "10". Columns 2 to 5 share header
    // 17015.
    for (int i = 0; i <= 16; ++i) {
        vx::qt::DbGridColumn c;
        c.readOnly = true;
        if (i == 0) {
            c.fieldName = "PLAN_NOALI";
            c.width = 40;
        } else if (i == 1) {
            c.fieldName = "PLAN_NOM";
            c.width = 190;
        } else if (i == Separateur) {
            c.width = 1;
            c.minWidth = 1;
        } else {
            c.fieldName = TPlanDebLactation::Champ(i <= 5 ? i : i - 1);
            c.width = 56;
        }
        if (i <= 1) {
            c.title = TexteQt(302000 + i);
            c.titleHint = TexteQt(303000 + i);
        } else if (i == 2) {
            c.title = c.titleHint = TexteQt(17049);
            c.titleColour = QColor(0, 0, 128);
            c.titleBold = true;
        } else {
            c.title = QString::fromLatin1(semaines[i - 3]);
        }
        if (i >= 2 && i <= 5)
            c.header = TexteQt(17015);
        if (i == 16) {
            c.titleColour = QColor(128, 0, 0);
            c.titleBold = true;
        }
        plan.push_back(c);
    }
    MonterGrillesPlan(*dgPlanTrans, m_plan->taPlanTrans, *dgCumuls, m_plan->taCumuls, plan,
                      palette().color(QPalette::WindowText), [this](int colonne) -> std::optional<QColor> {
                          // Pale yellow marks columns 2 and 16, plus column W + 1 when W is
                          // positive (W = 3 marks column 4); the separator is grey.
                          if (colonne == 2 || colonne == 16 || (m_plan->W > 0 && colonne == m_plan->W + 1))
                              return QColor(255, 255, 220);
                          if (colonne == Separateur)
                              return QColor(192, 192, 192);
                          return std::nullopt;
                      });
}

void TFmPlanDistriDebLactation::ChangerRation()
{
    TPlanDebLactation& p = *m_plan;
    p.ChoixTarie = std::max(cbTarie->currentIndex(), 0);
    p.ChoixDebLact = std::max(cbDebLact->currentIndex(), 0);
    p.ChoixPleineLact = std::max(cbPleineLact->currentIndex(), 0);
    p.ChoixCollective = std::max(cbCollective->currentIndex(), 0);
    p.TypeAffichage = std::max(cbTypeAffichage->currentIndex(), 0);
    // Any list change, the display mode included, puts the rhythm back on automatic before the
    // plan is recomputed.
    p.RythmeAuto = true;
    p.CalculerPlanTransition();
    AfficherPlan();
}

// The pointer to member selects which adjustment runs on the owned plan; the display then
// refreshes from the plan's new state.
void TFmPlanDistriDebLactation::Bouton(void (TPlanDebLactation::*action)())
{
    ((*m_plan).*action)();
    AfficherPlan();
}

void TFmPlanDistriDebLactation::AfficherPlan()
{
    const TPlanDebLactation& p = *m_plan;
    edConcDeb->setText(q(p.ConcDeb));
    edRythme->setText(q(p.Rythme));
    cbRythmeAuto->setChecked(p.RythmeAuto);
    // Only the plan shown prints: without one there is nothing to print.
    btImprimer->setEnabled(p.PlanCalcule);
    if (!p.PlanCalcule) {
        MontrerCachePlan(*pnCache, q(p.Raison), *dgPlanTrans, *pnCumuls);
        return;
    }
    pnCache->hide();
    // Week s in green; the other weeks in the window's colour.
    dgPlanTrans->beginColumnsUpdate();
    // Columns 7 to 16 show weeks 1 to 10, but this loop stops at 15, so column 16 keeps its maroon
    // title. Week s sits at column s + 6 (s = 3 is column 9); when s is outside 1 to 9, no column
    // in this loop turns green.
    for (int g = 7; g <= 15; ++g) {
        vx::qt::DbGridColumn c = dgPlanTrans->column(g);
        const bool s = g == p.s + 6;
        c.titleColour = s ? QColor(0, 128, 0) : QColor();
        c.titleBold = s;
        dgPlanTrans->setColumn(g, c);
    }
    dgPlanTrans->endColumnsUpdate();
    dgPlanTrans->horizontalHeader()->viewport()->update();
    lbPerteNEC->setText(q(p.PerteNEC));
    lbPertePoids->setText(q(p.PertePoids));
    lbPerteUFL->setText(q(p.PerteUFL));
    lbPerteLait->setText(q(p.PerteLait));
    dgPlanTrans->viewport()->update();
    dgCumuls->viewport()->update();
    tcCumulsChange();
}

void TFmPlanDistriDebLactation::tcCumulsChange()
{
    const int onglet = std::max(tcCumuls->currentIndex(), 0);
    // Tab 2 shows the losses panel instead of the grid, at a fixed 140 px less the tab bar's
    // height, and leaves the synthesis table's filter untouched.
    if (onglet == 2) {
        pnSynthese->setCurrentWidget(pnBilanEtat);
        pnSynthese->setFixedHeight(140 - tcCumuls->sizeHint().height());
        return;
    }
    pnSynthese->setCurrentWidget(dgCumuls);
    // Tabs 0 and 1 filter the synthesis table and size the stack from its filtered row count.
    m_plan->FiltrerCumuls(onglet);
    pnSynthese->setFixedHeight(HauteurSynthesePlan(m_plan->taCumuls.recordCount(), tcCumuls->sizeHint().height()));
}

void TFmPlanDistriDebLactation::resizeEvent(QResizeEvent* event)
{
    TFmModale::resizeEvent(event);
    PlacerCachePlan(*pnCache, *dgPlanTrans, *pnCumuls);
}

bool TFmPlanDistriDebLactation::Imprimer(const QString& FichierPdf)
{
    // Without a computed plan, false is returned before any template is loaded.
    if (!m_plan->PlanCalcule)
        return false;
    vx::report::Report rapport;
    rapport.bindTable("DonneesPlanDistri", &m_plan->taPlanTrans);
    rapport.bindTable("DonneesCumul", &m_plan->taCumuls);
    if (!ChargerCadreEdition(rapport, EstEditionAlternative() ? "TransDebLact.rtm" : "VxTransDebLact.rtm",
                             LangueCode3Anglais))
        return false;
    auto poser = [&](const std::string& nom, const QString& texte) { PoserTexteEdition(rapport, nom, texte); };
    PoserTitresPlan(rapport, windowTitle());
    poser("ppLbSemaine", TexteQt(35011));
    poser("ppLbVelage", TexteQt(35012));
    const std::pair<const char*, QLabel*> libelles[] = {
        {"pplbPrepLact", lbPrepLact},         {"pplbRythme", lbRythme},
        {"pplbPertes10Semaines", lbPertes10Semaines}, {"pplbEtatGlobal", lbEtatGlobal},
        {"pplbPerteNEC", lbPerteNEC},         {"pplbPoidsVif", lbPoidsVif},
        {"pplbPertePoids", lbPertePoids},     {"pplbUFL", lbUFL},
        {"pplbPerteUFL", lbPerteUFL},         {"pplbEquivalentLait", lbEquivalentLait},
        {"pplbPerteLait", lbPerteLait}};
    // The report captions take the labels' current texts, so they print what AfficherPlan last
    // displayed.
    for (const auto& [nom, l] : libelles)
        poser(nom, l->text());
    // Report fields ppPL5 to ppPL14 take the headers of grid columns 7 to 16 (n = 5 reads column
    // 7).
    for (int n = 5; n <= 14; ++n)
        poser("ppPL" + std::to_string(n), dgPlanTrans->column(n + 2).header);
    // The early ration's week in bold, whichever it is.
    const int s = m_plan->s;
    // Week w drives report fields PL(w + 4), ppDBSem(w) and CUMUL_PL(w + 4), so w = 1 covers PL5;
    // any component missing from the template is skipped.
    for (int w = 1; w <= 10; ++w) {
        const bool gras = w == s;
        for (const std::string& nom : {"PL" + std::to_string(w + 4), "ppDBSem" + std::to_string(w),
                                       "CUMUL_PL" + std::to_string(w + 4)})
            if (vx::report::ReportComponent* c = rapport.component(nom))
                c->font.bold = gras;
    }
    poser("ppLbCollective", cbCollective->currentText());
    poser("ppLbDebLact", cbDebLact->currentText());
    poser("ppLbLactation", cbPleineLact->currentText());
    poser("ppConcDeb", edConcDeb->text());
    poser("ppRythme", edRythme->text());
    poser("pplbQtes", cbTypeAffichage->currentText());

    // Every synthesis row of the three tabs prints; the grid waits meanwhile.
    struct TousLesOnglets {
        TFmPlanDistriDebLactation& f;
        explicit TousLesOnglets(TFmPlanDistriDebLactation& f) : f(f)
        {
            f.Plan().taCumuls.disableControls();
            f.Plan().Impression(true);
        }
        ~TousLesOnglets()
        {
            f.Plan().Impression(false);
            f.Plan().taCumuls.enableControls();
        }
    } tous(*this);
    // The guard lives until SortieEdition returns, so the output sees the plan in printing mode.
    return SortieEdition(rapport, this, FichierPdf);
}
