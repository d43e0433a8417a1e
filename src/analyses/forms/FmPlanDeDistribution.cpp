/*
 * Drives the feeding-plan window over a TPlanDistribution it owns. The constructor builds the
 * controls and grids, loads the candidate rations into three lists and, when there are any,
 * computes the first plan. A change of ration or display mode goes through ChangerRation, which
 * refills both step lists from the plan before recalculating; a step change goes through
 * ChangerPas and keeps the lists. AfficherPlan shows the cover when the plan is not valid, or
 * updates the column titles, and tcCumulsChange filters the synthesis and sizes its grid. Imprimer
 * binds the plan's two tables to a report template and trims its frame to the columns that carry
 * milk.
 */
#include "analyses/forms/FmPlanDeDistribution.h"

#include "analyses/CadreEdition.h"
#include "analyses/PlanDistribution.h"
#include "analyses/forms/GrillesPlan.h"
#include "analyses/forms/SortieEdition.h"
#include "core/Edition.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/report/Report.h"
#include "platform/text/NumberFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The colour of a plan column's title.
QColor couleurTitre(int c)
{
    switch (c) {
    case 1: return QColor(0, 0, 128);
    case 2: return QColor(128, 0, 0);
    case 3: return QColor(0, 128, 0);
    default: return {};
    }
}

// Combo texts in the window's colours: a disabled list looks as a button face.
void etatListe(QComboBox* c, bool actif)
{
    c->setEnabled(actif);
    c->setBackgroundRole(actif ? QPalette::Base : QPalette::Button);
}

} // namespace

// The plan is built from the ration data and owned by the window through m_plan.
TFmPlanDeDistribution::TFmPlanDeDistribution(QWidget* parent, TDmRation& Dm)
    : TFmModale(parent), m_plan(std::make_unique<TPlanDistribution>(Dm))
{
    setObjectName("FmPlanDeDistribution");
    setWindowTitle(TexteSansRaccourci(1057));
    CreerControles();
    CreerGrilles();
    resize(1100, 640);
    FormCreate();

    const bool candidats = m_plan->ChargerCandidats();
    {
        // Blocking signals while the lists fill keeps each addItem and the display-mode index from
        // firing ChangerRation on a half-filled set of lists; the single computation comes after
        // the block ends.
        QSignalBlocker b1(cbRationCollective), b2(cbRationLactation), b3(cbRationCollectiveLow), b4(cbTypeAffichage);
        // The low-production list gets one extra leading entry, so its indexes are shifted by one
        // against cbRationCollective: index 0 is that entry and index 1 the first collective
        // candidate. Imprimer hides this choice's label when index 0 is chosen.
        cbRationCollectiveLow->addItem(TexteQt(17000));
        for (const TCandidatPlan& c : m_plan->Collectives) {
            cbRationCollective->addItem(q(c.Texte));
            cbRationCollectiveLow->addItem(q(c.Texte));
        }
        for (const TCandidatPlan& c : m_plan->Lactations)
            cbRationLactation->addItem(q(c.Texte));
        cbTypeAffichage->setCurrentIndex(m_plan->TypeAffichage);
    }
    if (candidats) {
        // The first item added to an empty combo is already current, so these calls emit nothing;
        // that is why ChangerRation and tcCumulsChange are called directly below.
        cbRationCollective->setCurrentIndex(0);
        cbRationLactation->setCurrentIndex(0);
        cbRationCollectiveLow->setCurrentIndex(0);
        pnCache->hide();
        ChangerRation();
        tcCumulsChange();
    } else {
        // With no candidates, every choice, the synthesis tabs and the print button are disabled,
        // and no plan is ever computed.
        for (QWidget* w : {static_cast<QWidget*>(cbRationCollective), static_cast<QWidget*>(cbRationLactation),
                           static_cast<QWidget*>(cbRationCollectiveLow), static_cast<QWidget*>(tcCumuls),
                           static_cast<QWidget*>(btImprimer)})
            w->setEnabled(false);
        // The cover names what the workbook lacks, not a choice already shown.
        MontrerCachePlan(*pnCache, q(m_plan->Message), *dgPlanDistri, *pnCumuls);
    }
}

// m_plan is destroyed after this body but before the base class deletes its child widgets, so
// without these deletes the grids would outlive the tables they show.
TFmPlanDeDistribution::~TFmPlanDeDistribution()
{
    // The grids go before the plan's tables they show.
    delete dgPlanDistri;
    delete dgCumuls;
}

void TFmPlanDeDistribution::CreerControles()
{
    auto* racine = new QVBoxLayout(this);
    auto* haut = new QGridLayout;
    lbFaibleProd = new QLabel(TexteQt(17009), this);
    lbFaibleProd->setObjectName("lbFaibleProd");
    cbRationCollectiveLow = new QComboBox(this);
    cbRationCollectiveLow->setObjectName("cbRationCollectiveLow");
    lbRationLactation = new QLabel(TexteQt(17011), this);
    lbRationLactation->setObjectName("lbRationLactation");
    cbRationLactation = new QComboBox(this);
    cbRationLactation->setObjectName("cbRationLactation");
    for (QComboBox* c : {cbRationCollectiveLow, cbRationLactation})
        c->setMinimumWidth(260);
    haut->addWidget(lbFaibleProd, 0, 0);
    haut->addWidget(cbRationCollectiveLow, 1, 0);
    haut->addWidget(lbRationLactation, 0, 2);
    haut->addWidget(cbRationLactation, 1, 2);

    pnCenter = new QWidget(this);
    pnCenter->setObjectName("pnCenter");
    auto* centre = new QGridLayout(pnCenter);
    centre->setContentsMargins(0, 0, 0, 0);
    lbCollective = new QLabel(TexteQt(17010), pnCenter);
    lbCollective->setObjectName("lbCollective");
    lbCollective->setAlignment(Qt::AlignCenter);
    cbRationCollective = new QComboBox(pnCenter);
    cbRationCollective->setObjectName("cbRationCollective");
    cbRationCollective->setMinimumWidth(260);
    cbLow = new QComboBox(pnCenter);
    cbLow->setObjectName("cbLow");
    cb = new QComboBox(pnCenter);
    cb->setObjectName("cb");
    for (QComboBox* c : {cbLow, cb})
        c->setMinimumWidth(110);
    centre->addWidget(lbCollective, 0, 1);
    centre->addWidget(cbLow, 1, 0);
    centre->addWidget(cbRationCollective, 1, 1);
    centre->addWidget(cb, 1, 2);
    // pnCenter spans both rows of column 1, between the low-production and lactation choices; the
    // stretch on column 1 keeps the outer columns at their natural width.
    haut->addWidget(pnCenter, 0, 1, 2, 1, Qt::AlignHCenter);
    haut->setColumnStretch(1, 1);
    racine->addLayout(haut);

    cbTypeAffichage = new QComboBox(this);
    cbTypeAffichage->setObjectName("cbTypeAffichage");
    cbTypeAffichage->addItems({TexteQt(100114), TexteQt(100115)});
    auto* mode = new QHBoxLayout;
    mode->addWidget(cbTypeAffichage);
    mode->addStretch();
    racine->addLayout(mode);

    dgPlanDistri = new vx::qt::DbGrid(this);
    dgPlanDistri->setObjectName("dgPlanDistri");
    racine->addWidget(dgPlanDistri, 1);

    // tcCumuls here, and btImprimer and btFermer in the footer call, are set through these
    // helpers; the connections at the end rely on them being created first.
    pnCumuls = CreerSynthesePlan(this, tcCumuls, {17013, 17014});
    dgCumuls = new vx::qt::DbGrid(pnCumuls);
    dgCumuls->setObjectName("dgCumuls");
    pnCumuls->layout()->addWidget(dgCumuls);
    racine->addWidget(pnCumuls);
    racine->addLayout(CreerPiedPlan(this, btImprimer, btFermer));
    pnCache = CreerCachePlan(this);

    // The ration lists and the display mode lead to a full recompute with refilled step lists,
    // while the two step lists lead only to ChangerPas, which leaves the step lists as they are.
    for (QComboBox* c : {cbRationCollective, cbRationLactation, cbRationCollectiveLow, cbTypeAffichage})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ChangerRation(); });
    for (QComboBox* c : {cb, cbLow})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ChangerPas(); });
    connect(tcCumuls, &QTabBar::currentChanged, this, [this] { tcCumulsChange(); });
    connect(btImprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
}

void TFmPlanDeDistribution::CreerGrilles()
{
    std::vector<vx::qt::DbGridColumn> plan;
    // Seventeen columns: 0 is the feed number, 1 its name, and 2 to 16 the fields PLAN_PL1 to
    // PLAN_PL15 (i = 2 gives PLAN_PL1). Only the first two get fixed titles here; AfficherPlan
    // sets the others from the plan.
    for (int i = 0; i <= 16; ++i) {
        vx::qt::DbGridColumn c;
        if (i == 0) {
            c.fieldName = "PLAN_NOALI";
            c.width = 40;
        } else if (i == 1) {
            c.fieldName = "PLAN_NOM";
            c.width = 190;
        } else {
            c.fieldName = "PLAN_PL" + std::to_string(i - 1);
            c.width = 66;
        }
        if (i <= 1) {
            c.title = TexteQt(302000 + i);
            c.titleHint = TexteQt(303000 + i);
        }
        c.readOnly = true;
        plan.push_back(c);
    }
    MonterGrillesPlan(*dgPlanDistri, m_plan->taPlanDistri, *dgCumuls, m_plan->taCumuls, plan,
                      palette().color(QPalette::WindowText), [this](int colonne) -> std::optional<QColor> {
                          const TPlanDistribution& p = *m_plan;
                          if (colonne == p.ColColl || colonne == p.ColLact || (p.ColLow > 0 && colonne == p.ColLow))
                              return QColor(255, 255, 220);
                          return std::nullopt;
                      });
}

void TFmPlanDeDistribution::ChangerRation()
{
    if (m_remplissage)
        return;
    TPlanDistribution& p = *m_plan;
    // A combo with no selection reports -1; std::max keeps each choice at 0 or above.
    p.Collective = std::max(cbRationCollective->currentIndex(), 0);
    p.Lactation = std::max(cbRationLactation->currentIndex(), 0);
    p.CollectiveBasse = std::max(cbRationCollectiveLow->currentIndex(), 0);
    p.TypeAffichage = std::max(cbTypeAffichage->currentIndex(), 0);
    p.RemplirListePas();
    p.RemplirListePasBas();
    {
        // Blocking signals keeps clear and the refill from calling ChangerPas once per item. The
        // plan's own ChoixPas and ChoixPasBas are put back as each list's selection, and a single
        // Recalculer follows.
        QSignalBlocker b1(cb), b2(cbLow);
        for (auto [liste, items, choix] : {std::tuple{cb, &p.Pas, p.ChoixPas}, std::tuple{cbLow, &p.PasBas, p.ChoixPasBas}}) {
            liste->clear();
            for (const std::string& s : *items)
                liste->addItem(q(s));
            liste->setCurrentIndex(choix);
            // A list with fewer than two steps offers no choice, so it is disabled and drawn in
            // the button colour.
            etatListe(liste, items->size() >= 2);
        }
    }
    Recalculer();
}

void TFmPlanDeDistribution::ChangerPas()
{
    if (m_remplissage)
        return;
    // Both step choices are read on each call, whichever list changed.
    m_plan->ChoixPas = std::max(cb->currentIndex(), 0);
    m_plan->ChoixPasBas = std::max(cbLow->currentIndex(), 0);
    Recalculer();
}

void TFmPlanDeDistribution::Recalculer()
{
    m_plan->CalculerPlanDistribution();
    AfficherPlan();
}

void TFmPlanDeDistribution::AfficherPlan()
{
    const TPlanDistribution& p = *m_plan;
    // On an invalid plan, the grid columns keep whatever titles they had; only the cover, printing
    // and the synthesis tabs change.
    if (!p.Valide) {
        MontrerCachePlan(*pnCache, q(p.Message), *dgPlanDistri, *pnCumuls);
        btImprimer->setEnabled(false);
        tcCumuls->setEnabled(false);
        return;
    }
    pnCache->hide();
    btImprimer->setEnabled(true);
    tcCumuls->setEnabled(true);
    dgPlanDistri->beginColumnsUpdate();
    dgCumuls->beginColumnsUpdate();
    // Columns 2 to 16 take their visibility, titles, hints and colour from the plan's Titres at
    // the same index, so Titres needs at least 17 entries. The synthesis grid hides the same
    // columns so both grids stay aligned.
    for (int k = 2; k <= 16; ++k) {
        const TTitrePlan& t = p.Titres[std::size_t(k)];
        vx::qt::DbGridColumn c = dgPlanDistri->column(k);
        c.visible = t.Visible;
        c.title = q(t.Titre);
        c.titleHint = q(t.Indice);
        c.header = q(t.Entete);
        // Carriage returns in the header hint become newlines for display.
        c.headerHint = q(t.IndiceEntete).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        c.titleColour = couleurTitre(t.Couleur);
        c.titleBold = t.Gras;
        dgPlanDistri->setColumn(k, c);
        dgCumuls->setColumnVisible(k, t.Visible);
    }
    dgCumuls->endColumnsUpdate();
    dgPlanDistri->endColumnsUpdate();
    dgPlanDistri->viewport()->update();
    dgPlanDistri->horizontalHeader()->viewport()->update();
    dgCumuls->viewport()->update();
    // Each display ends by reapplying the current tab's filter and height to the synthesis.
    tcCumulsChange();
}

void TFmPlanDeDistribution::tcCumulsChange()
{
    // No tab selected (-1) counts as the first tab. The grid height comes from the filtered row
    // count and the tab bar's height through HauteurSynthesePlan.
    m_plan->FiltrerCumuls(std::max(tcCumuls->currentIndex(), 0));
    dgCumuls->setFixedHeight(HauteurSynthesePlan(m_plan->taCumuls.recordCount(), tcCumuls->sizeHint().height()));
}

void TFmPlanDeDistribution::resizeEvent(QResizeEvent* event)
{
    TFmModale::resizeEvent(event);
    // Keeps the cover positioned over the grid and synthesis after every resize.
    PlacerCachePlan(*pnCache, *dgPlanDistri, *pnCumuls);
}

bool TFmPlanDeDistribution::Imprimer(const QString& FichierPdf)
{
    const TPlanDistribution& p = *m_plan;
    vx::report::Report rapport;
    rapport.bindTable("DonneesPlanDistri", &m_plan->taPlanDistri);
    rapport.bindTable("DonneesCumul", &m_plan->taCumuls);
    // The template depends on the edition; if it fails to load, false is returned and nothing is
    // printed.
    if (!ChargerCadreEdition(rapport, EstEditionAlternative() ? "Plan.rtm" : "VxPlan.rtm", LangueCode3Anglais))
        return false;
    auto poser = [&](const char* nom, const QString& texte) { PoserTexteEdition(rapport, nom, texte); };
    PoserTitresPlan(rapport, windowTitle());
    poser("ppLbCollective", cbRationCollective->currentText());
    poser("ppLbLactation", cbRationLactation->currentText());
    poser("pplbQtes", cbTypeAffichage->currentText());
    // The low-production label prints only when a choice other than the leading entry is selected.
    if (vx::report::ReportComponent* c = rapport.component("ppLbCollectiveLow")) {
        c->caption = cbRationCollectiveLow->currentText().toStdString();
        c->visible = cbRationCollectiveLow->currentIndex() > 0;
    }
    // Report fields PL1 to PL15 map to plan columns 2 to 16 (k = n + 1). A column with zero milk
    // is hidden; otherwise its caption shows the milk level with one decimal, so 27.5 gives "27.5
    // L". The collective, lactation and low columns are bold, as they are highlighted in the grid.
    for (int n = 1; n <= 15; ++n) {
        vx::report::ReportComponent* c = rapport.component("PL" + std::to_string(n));
        if (!c)
            continue;
        const int k = n + 1;
        const double lait = p.Milk[std::size_t(k)];
        c->visible = lait != 0;
        c->caption = vx::formatFloat("0.0", lait) + " L";
        c->font.bold = k == p.ColColl || k == p.ColLact || (p.ColLow > 0 && k == p.ColLow);
    }
    // The frame ends at the last column: 12.5 mm less per empty column at the end.
    double e = 0;
    // Counts only trailing columns with zero milk, from 16 downward, and stops at the first column
    // with milk, so empty columns in the middle add nothing. With milk only in columns 2 to 13,
    // columns 14, 15 and 16 give e = 37.5.
    for (int k = 16; k >= 2 && p.Milk[std::size_t(k)] == 0; --k)
        e += 12.5;
    // A width never goes below zero, however large e is.
    auto largeur = [&](const char* nom, double valeur) {
        if (vx::report::ReportComponent* c = rapport.component(nom))
            c->width = std::max(valeur, 0.0);
    };
    auto largeurDe = [&](const char* nom) {
        const vx::report::ReportComponent* c = rapport.component(nom);
        return c ? c->width : 0.0;
    };
    // The top, second top, bottom and underline lines shrink by e. BottomLine2 and UnderLineLine1
    // then copy their partner's already shrunk width, so these calls must stay in this order.
    const double haut = largeurDe("ppDistriTopLine") - e;
    largeur("ppDistriTopLine", haut);
    largeur("ppDistriTopLine2", largeurDe("ppDistriTopLine2") - e);
    largeur("ppDistriBottomLine", largeurDe("ppDistriBottomLine") - e);
    largeur("ppDistriBottomLine2", largeurDe("ppDistriBottomLine"));
    largeur("ppDistriUnderLineLine", largeurDe("ppDistriUnderLineLine") - e);
    largeur("ppDistriUnderLineLine1", largeurDe("ppDistriUnderLineLine"));
    // All six right-hand lines move to the first one's left position minus e so they stay aligned;
    // without ppDistriRightLine1, none of them move.
    if (const vx::report::ReportComponent* droite = rapport.component("ppDistriRightLine1")) {
        const double gauche = droite->left - e;
        for (int i = 1; i <= 6; ++i)
            if (vx::report::ReportComponent* c = rapport.component("ppDistriRightLine" + std::to_string(i)))
                c->left = gauche;
    }
    return SortieEdition(rapport, this, FichierPdf);
}
