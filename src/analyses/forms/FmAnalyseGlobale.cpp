/*
 * Shows the global analysis of the current ration on two tabs. One tab has a bar chart with one
 * bar per BarresGlobales entry, together with coloured squares grouped by criterion; the other has
 * three read-only grids of figures. Actualiser runs CalculerAnalyseGlobale over the cumul and
 * result data, fills the three tables the form owns, and pushes heights, colours and texts into
 * the chart and squares. Without results, it covers the form with a notice and clears the chart.
 * Bar heights are kept in m_hauteurs, which placerLibelles, RectHisto and the view's background
 * painter read to place labels and shadows. Clicks on group titles and squares go through
 * eventFilter to per-group handlers.
 */
#include "analyses/forms/FmAnalyseGlobale.h"

#include "analyses/AnalyseGlobale.h"
#include "analyses/CadreEdition.h"
#include "analyses/forms/FmAnalyseVelantix.h"
#include "analyses/forms/SortieEdition.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/GrapheMeter.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/qt/DbGrid.h"
#include "platform/report/Report.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

QWidget* panneau(QWidget* parent, const char* nom)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

// Every column is a string, figures included, so the table holds texts the analysis has already
// formatted. RECO is added only when avecReco is set, and remplir checks for the field in the same
// way.
std::unique_ptr<vx::Dataset> tableChiffres(const char* nom, bool avecReco)
{
    auto t = std::make_unique<vx::Dataset>();
    t->setName(nom);
    std::vector<vx::FieldDef> champs{{"NOM", vx::FieldType::String, 50}, {"APPORTS", vx::FieldType::String, 20}};
    if (avecReco)
        champs.push_back({"RECO", vx::FieldType::String, 20});
    t->setFieldDefs(champs);
    t->open();
    return t;
}

// The rows are replaced with the display controls disabled. The inner scope re-enables them before
// refresh, and the cursor is left on the first row.
void remplir(vx::Dataset& t, const std::vector<LigneChiffres>& lignes)
{
    {
        vx::ControlsDisabled affichage(t);
        t.emptyTable();
        // The results table is built without RECO, so each line's Reco is ignored for it.
        const bool reco = t.findField("RECO") != nullptr;
        for (const LigneChiffres& l : lignes) {
            t.append();
            t.fieldByName("NOM").setAsString(l.Nom);
            t.fieldByName("APPORTS").setAsString(l.Apports);
            if (reco)
                t.fieldByName("RECO").setAsString(l.Reco);
            t.post();
        }
        t.first();
    }
    t.refresh();
}

DbGridColumn colonne(const char* champ, const char* titre, int largeur)
{
    DbGridColumn c;
    c.fieldName = champ;
    // An empty title would show the field's name.
    c.title = *titre ? q(titre) : QStringLiteral(" ");
    c.width = largeur;
    c.readOnly = true;
    // Figures align as numbers do.
    c.rightAligned = std::string_view(champ) != "NOM";
    return c;
}

// Read-only, no scroll bars, as tall as its rows.
DbGrid* grille(QWidget* parent, const char* nom, vx::Dataset& t, std::vector<DbGridColumn> colonnes, int lignes)
{
    auto* g = new DbGrid(parent);
    g->setObjectName(QString::fromLatin1(nom));
    g->setDataset(&t);
    g->setColumns(std::move(colonnes));
    g->setGridReadOnly(true);
    g->setRowHeight(HauteurLigneGrille());
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height fits a title row plus the given number of data rows, with 4 pixels for the frame;
    // for example, 5 rows at a row height of 18 give 18 × 6 + 4 = 112. Any further rows would be
    // cut off, since both scroll bars are off.
    g->setFixedHeight(HauteurLigneGrille() * (lignes + 1) + 4);
    // Figures to read: no row stands out as chosen.
    g->onPaintCell = [](DbGrid& grille, vx::qt::DbGridCellPaint& p) {
        p.selected = false;
        p.foreground = grille.palette().color(QPalette::Text);
        p.background = grille.palette().color(QPalette::Base);
    };
    return g;
}

// The bars' shadows lie under the chart's items: drawn with the view's background.
class VueHistos : public QChartView {
public:
    // Keeps a reference to the form in order to read the bar count and the shadow rectangles; the
    // view is created as a descendant of the form.
    VueHistos(QChart* graphe, QWidget* parent, TFmAnalyseGlobale& fiche) : QChartView(graphe, parent), m_fiche(fiche) {}

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override
    {
        // The plain background is painted first and the shadows over it; the bars, drawn later by
        // the scene, then cover each shadow except the strip offset up and to the right.
        QChartView::drawBackground(painter, rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(TFmAnalyseGlobale::CouleurOmbreHisto);
        for (std::size_t i = 0; i < m_fiche.Histos.size(); ++i)
            if (const QRect r = m_fiche.OmbreHisto(int(i)); !r.isEmpty())
                painter->drawRect(QRectF(mapToScene(r.topLeft()), mapToScene(r.bottomRight() + QPoint(1, 1))));
        painter->restore();
    }

private:
    TFmAnalyseGlobale& m_fiche;
};

} // namespace

// The three tables are created before the body, so creerChiffres can bind grids to them. The
// production and other-data tables carry RECO; the results table does not.
TFmAnalyseGlobale::TFmAnalyseGlobale(QWidget* parent)
    : TFmFille(parent),
      m_production(tableChiffres("TableProduction", true)),
      m_resultats(tableChiffres("TableResultats", false)),
      m_autres(tableChiffres("TableAutres", true))
{
    setObjectName(QStringLiteral("FmAnalyseGlobale"));
    setWindowTitle(QStringLiteral("Ration globale"));
    // Above the main window, fixed size, only the close button.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(700, 450);

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    racine->addWidget(PageControl1, 1);
    TabSheet1 = panneau(PageControl1, "TabSheet1");
    TabSheet2 = panneau(PageControl1, "TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("Synthèse"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Données chiffrées"));
    // Both pages are built before FormCreate, which calls Actualiser and needs every widget in
    // place.
    creerSynthese();
    creerChiffres();

    auto* bas = panneau(this, "Panel3");
    auto* boutons = new QHBoxLayout(bas);
    boutons->setContentsMargins(6, 4, 6, 4);
    btImprimer = new QPushButton(TexteQt(100131), bas);
    btImprimer->setObjectName(QStringLiteral("btImprimer"));
    btFermer = new QPushButton(TexteQt(100127), bas);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    boutons->addStretch(1);
    boutons->addWidget(btImprimer);
    boutons->addWidget(btFermer);
    racine->addWidget(bas);
    connect(btImprimer, &QPushButton::clicked, this, [this] { btImprimerClick(); });
    connect(btFermer, &QPushButton::clicked, this, [this] { btFermerClick(); });
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(echap, &QShortcut::activated, this, &QWidget::close);

    // The notice is a direct child of the form, so setGeometry(rect()) covers both tabs and the
    // buttons; Actualiser shows it whenever no analysis could be computed.
    pnCache1 = new QLabel(this);
    pnCache1->setObjectName(QStringLiteral("pnCache1"));
    pnCache1->setAlignment(Qt::AlignCenter);
    pnCache1->setWordWrap(true);
    pnCache1->setAutoFillBackground(true);
    pnCache1->setText(TexteQt(100097));
    QFont gras = pnCache1->font();
    gras.setBold(true);
    // The notice's font is 1.3 times the normal point size.
    gras.setPointSizeF(gras.pointSizeF() * 1.3);
    pnCache1->setFont(gras);
    QPalette vert = pnCache1->palette();
    vert.setColor(QPalette::WindowText, QColor(0, 128, 0));
    pnCache1->setPalette(vert);
    pnCache1->hide();

    // Resolves to this class's FormCreate, which runs Actualiser before the base class's step.
    FormCreate();
}

TFmAnalyseGlobale::~TFmAnalyseGlobale()
{
    // The grids go before the tables they show.
    delete dbgTableProduction;
    // The three tables are members, destroyed after this body but before the base class deletes
    // its child widgets; these deletes remove the grids while their tables still exist.
    delete dbgTableResultats;
    delete dbgTableAutres;
}

void TFmAnalyseGlobale::creerSynthese()
{
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    Panel1 = panneau(TabSheet1, "Panel1");
    page->addWidget(Panel1);
    auto* ligne = new QHBoxLayout(Panel1);
    ligne->setContentsMargins(6, 6, 6, 6);

    // The bars: one stacked set per bar, so that each has its own colour in its own slot.
    m_graphe = new QChart;
    m_graphe->legend()->hide();
    m_graphe->setMargins(QMargins(2, 6, 2, 2));
    m_graphe->setBackgroundRoundness(0);
    // The view paints the background, the shadows over it.
    m_graphe->setBackgroundVisible(false);
    // The bar width is in category units, the same LargeurHisto that placerLibelles and RectHisto
    // use to find each bar's edges.
    auto* barres = new QStackedBarSeries;
    barres->setBarWidth(LargeurHisto);
    const auto definitions = BarresGlobales();
    // Each set holds one zero per bar, and Actualiser later sets only the set's own slot i. Every
    // other slot stays at zero and adds nothing to the stack, so each category shows a single bar
    // in its set's colour.
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        auto* s = new QBarSet(QString());
        s->setObjectName(QString::fromLatin1(definitions[i].Barre));
        for (std::size_t k = 0; k < definitions.size(); ++k)
            s->append(0);
        s->setBorderColor(QColor(96, 96, 96));
        barres->append(s);
        // Histos is indexed in definition order, so it needs a slot for every BarresGlobales
        // entry.
        Histos[i] = s;
    }
    m_graphe->addSeries(barres);
    Ligne100 = new QLineSeries;
    Ligne100->setObjectName(QStringLiteral("Ligne100"));
    QPen pointille(QColor(0, 0, 128));
    pointille.setStyle(Qt::DotLine);
    pointille.setWidth(2);
    Ligne100->setPen(pointille);
    // The dotted line runs from -0.5 to count - 0.5 on a hidden value axis with the same range, so
    // it spans the full width of all categories at height 100.
    Ligne100->append(-0.5, 100);
    Ligne100->append(double(definitions.size()) - 0.5, 100);
    m_graphe->addSeries(Ligne100);

    auto* categories = new QBarCategoryAxis;
    // Actualiser later replaces the first category name with the TypeUF parameter's formula, when
    // one is set.
    categories->append({QStringLiteral("UF"), QStringLiteral("PDIN"), QStringLiteral("PDIE"), QStringLiteral("Ca"),
                        QStringLiteral("P")});
    categories->setGridLineVisible(false);
    m_graphe->addAxis(categories, Qt::AlignBottom);
    barres->attachAxis(categories);
    // The hidden numeric axis places the line in category units, with category i centred on x = i;
    // RectHisto and placerLibelles map bar edges the same way.
    auto* x = new QValueAxis;
    x->setRange(-0.5, double(definitions.size()) - 0.5);
    x->setVisible(false);
    m_graphe->addAxis(x, Qt::AlignBottom);
    Ligne100->attachAxis(x);
    // The 100 % level named at both ends.
    for (Qt::Alignment cote : {Qt::AlignLeft, Qt::AlignRight}) {
        auto* y = new QCategoryAxis;
        // Both y axes run from 0 to HauteurMaxHisto and carry a single label at 100. Only the left
        // axis is attached to the bars, while the line is attached to both.
        y->setRange(0, HauteurMaxHisto);
        y->append(QStringLiteral("100 %"), 100);
        y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        y->setGridLineVisible(false);
        QFont f = y->labelsFont();
        f.setPointSizeF(8);
        y->setLabelsFont(f);
        y->setLabelsColor(QColor(0, 0, 128));
        m_graphe->addAxis(y, cote);
        if (cote == Qt::AlignLeft)
            barres->attachAxis(y);
        Ligne100->attachAxis(y);
    }
    ZoneGraphe = new VueHistos(m_graphe, Panel1, *this);
    ZoneGraphe->setObjectName(QStringLiteral("ZoneGraphe"));
    ZoneGraphe->setRenderHint(QPainter::Antialiasing);
    ZoneGraphe->setFixedWidth(340);
    ZoneGraphe->setBackgroundBrush(palette().color(QPalette::Base));
    ligne->addWidget(ZoneGraphe);
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        // The bar labels are child widgets of the view, not chart items, and ignore the mouse so
        // that clicks reach the chart; placerLibelles positions them.
        auto* l = new QLabel(ZoneGraphe);
        l->setObjectName(QString::fromLatin1(definitions[i].Libelle));
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        LibellesHistos[i] = l;
    }
    // Whenever the plot area changes, the labels are placed again and the cached background is
    // dropped, so the shadows follow the bars.
    connect(m_graphe, &QChart::plotAreaChanged, this, [this] {
        placerLibelles();
        ZoneGraphe->resetCachedContent();
        ZoneGraphe->viewport()->update();
    });

    // The squares, group by group, each beside its criterion's name.
    auto* criteres = panneau(Panel1, "pnCriteres");
    auto* grille = new QGridLayout(criteres);
    grille->setContentsMargins(4, 0, 0, 0);
    grille->setHorizontalSpacing(6);
    grille->setVerticalSpacing(1);
    // The next free grid row; each group takes one row for its title and then its square rows.
    int rang = 0;
    const auto groupes = GroupesGlobaux();
    const auto carres = CarresGlobaux();
    for (std::size_t g = 0; g < groupes.size(); ++g) {
        auto* titre = new QLabel(q(groupes[g].Texte), criteres);
        titre->setObjectName(QString::fromLatin1(groupes[g].Titre));
        QFont f = titre->font();
        f.setBold(true);
        titre->setFont(f);
        QPalette marine = titre->palette();
        marine.setColor(QPalette::WindowText, QColor(0, 0, 128));
        titre->setPalette(marine);
        titre->setCursor(Qt::PointingHandCursor);
        titre->installEventFilter(this);
        grille->addWidget(titre, rang++, 0, 1, 4, Qt::AlignLeft | Qt::AlignBottom);
        TitresGroupes[g] = titre;
        int n = 0;
        // A square belongs to the group named by its Groupe index, whatever its position in
        // CarresGlobaux.
        for (std::size_t i = 0; i < carres.size(); ++i) {
            if (carres[i].Groupe != int(g))
                continue;
            auto* c = new QFrame(criteres);
            c->setObjectName(QString::fromLatin1(carres[i].Nom));
            c->setFixedSize(10, 10);
            c->setFrameShape(QFrame::NoFrame);
            c->setAutoFillBackground(true);
            c->setToolTip(q(carres[i].Bulle));
            c->setCursor(Qt::PointingHandCursor);
            c->installEventFilter(this);
            Carres[i] = c;
            auto* nom = new QLabel(q(carres[i].Bulle), criteres);
            QFont petit = nom->font();
            // One point smaller than the normal font, but never below 7.
            petit.setPointSizeF(std::max(7.0, petit.pointSizeF() - 1));
            nom->setFont(petit);
            // The n-th square of the group goes on row rang + n / 2, in column 0 for even n and
            // column 2 for odd n, with its name in the next column; for example, n = 3 sits on row
            // rang + 1, column 2.
            const int r = rang + n / 2, col = (n % 2) * 2;
            grille->addWidget(c, r, col, Qt::AlignVCenter);
            grille->addWidget(nom, r, col + 1);
            ++n;
        }
        // Rows used are rounded up: 3 squares take (3 + 1) / 2 = 2 rows, and a group with no
        // squares takes none.
        rang += (n + 1) / 2;
    }
    grille->setColumnStretch(1, 1);
    grille->setColumnStretch(3, 1);
    // The stretch row after the last group keeps the groups packed at the top.
    grille->setRowStretch(rang, 1);
    ligne->addWidget(criteres, 1);
}

void TFmAnalyseGlobale::creerChiffres()
{
    auto* page = new QVBoxLayout(TabSheet2);
    page->setContentsMargins(0, 0, 0, 0);
    Panel2 = panneau(TabSheet2, "Panel2");
    page->addWidget(Panel2);
    auto* v = new QVBoxLayout(Panel2);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(10);
    dbgTableProduction = grille(Panel2, "dbgTableProduction", *m_production,
                                {colonne("NOM", "Équilibre de la ration", 300), colonne("APPORTS", "Apports", 130),
                                 colonne("RECO", "Recommandations", 150)},
                                5);
    dbgTableResultats = grille(Panel2, "dbgTableResultats", *m_resultats,
                               {colonne("NOM", "Ingestion", 300), colonne("APPORTS", "", 130)}, 4);
    dbgTableAutres = grille(Panel2, "dbgTableAutres", *m_autres,
                            {colonne("NOM", "Données d'analyse", 300), colonne("APPORTS", "Apports", 130),
                             colonne("RECO", "Recommandations", 150)},
                            3);
    // The form filters each grid, so eventFilter can move the focus on to the close button.
    for (DbGrid* g : {dbgTableProduction, dbgTableResultats, dbgTableAutres}) {
        g->installEventFilter(this);
        v->addWidget(g);
    }
    v->addStretch(1);
}

void TFmAnalyseGlobale::FormCreate()
{
    // The analysis is computed first, then the base class's creation step runs.
    Actualiser();
    TFmFille::FormCreate();
}

void TFmAnalyseGlobale::FormShow()
{
    // The notice is sized to the whole form when the form is shown, and raised only if an earlier
    // Actualiser left it visible.
    pnCache1->setGeometry(rect());
    if (pnCache1->isVisible())
        pnCache1->raise();
    placerLibelles();
}

void TFmAnalyseGlobale::showEvent(QShowEvent* event)
{
    TFmFille::showEvent(event);
    FormShow();
}

void TFmAnalyseGlobale::resizeEvent(QResizeEvent* event)
{
    TFmFille::resizeEvent(event);
    pnCache1->setGeometry(rect());
    placerLibelles();
}

bool TFmAnalyseGlobale::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        using Clic = void (TFmAnalyseGlobale::*)();
        // Per group: its title's handler, its squares' handler.
        static const std::pair<Clic, Clic> gestionnaires[] = {
            {&TFmAnalyseGlobale::Label13Click, &TFmAnalyseGlobale::sPDIMouseDown},
            {&TFmAnalyseGlobale::Label17Click, &TFmAnalyseGlobale::sPDIAMouseDown},
            {&TFmAnalyseGlobale::Label18Click, &TFmAnalyseGlobale::sCAMouseDown},
            {&TFmAnalyseGlobale::Label19Click, &TFmAnalyseGlobale::sZnMouseDown},
            {&TFmAnalyseGlobale::Label20Click, &TFmAnalyseGlobale::sVitAMouseDown}};
        static_assert(std::size(gestionnaires) == std::tuple_size_v<decltype(TitresGroupes)>);
        // A click on a group title calls that group's first handler; returning true stops the
        // press there.
        for (std::size_t g = 0; g < TitresGroupes.size(); ++g)
            if (watched == TitresGroupes[g]) {
                (this->*gestionnaires[g].first)();
                return true;
            }
        const auto carres = CarresGlobaux();
        for (std::size_t i = 0; i < Carres.size(); ++i)
            if (watched == Carres[i]) {
                (this->*gestionnaires[std::size_t(carres[i].Groupe)].second)();
                return true;
            }
    }
    // The figures are read, never edited: the focus goes on to the close button.
    if (event->type() == QEvent::FocusIn
        && (watched == dbgTableProduction || watched == dbgTableResultats || watched == dbgTableAutres))
        btFermer->setFocus();
    return TFmFille::eventFilter(watched, event);
}

void TFmAnalyseGlobale::Actualiser()
{
    // With no data module, both datasets are null, the analysis is skipped, and g keeps its
    // default-constructed value.
    vx::Dataset* cumuls = DmRation ? DmRation->RatFichierCumulRation.get() : nullptr;
    vx::Dataset* resultats = DmRation ? DmRation->RatFichierResultatRation.get() : nullptr;
    AnalyseGlobale g;
    if (RatApp && cumuls && resultats)
        g = CalculerAnalyseGlobale(
            {*cumuls, *resultats, RatApp->ParametresCourants, RatApp->NoRation, RatApp->TypeCalcul});
    pnCache1->setText(TexteQt(100097));
    // The notice shows, and printing is disabled, exactly when the analysis was not calculated.
    pnCache1->setVisible(!g.Calculee);
    btImprimer->setEnabled(g.Calculee);
    if (!g.Calculee) {
        pnCache1->setGeometry(rect());
        pnCache1->raise();
        // No results, no judgement: nothing of a former ration's colours stays.
        for (std::size_t i = 0; i < Histos.size(); ++i) {
            // Each bar's own slot is set to zero and its height to -1, which placerLibelles and
            // RectHisto treat as no bar; the squares get their parent's palette back, which drops
            // their status colour.
            Histos[i]->replace(int(i), 0);
            LibellesHistos[i]->clear();
            m_hauteurs[i] = -1;
        }
        placerLibelles();
        for (QFrame* c : Carres)
            c->setPalette(c->parentWidget()->palette());
        return;
    }
    remplir(*m_production, g.Production);
    remplir(*m_autres, g.Autres);
    remplir(*m_resultats, g.Resultats);

    // The first category, shown as UF by default, is renamed to the PAR_FORMULE field of the
    // TypeUF parameter; an empty value, or no current parameters, keeps UF.
    const std::string u = RatApp->ParametresCourants
                              ? GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE")
                              : std::string();
    // value(0) is null when there is no horizontal axis, and the cast fails on an axis of another
    // kind; in either case the rename is skipped.
    if (auto* axe = qobject_cast<QBarCategoryAxis*>(m_graphe->axes(Qt::Horizontal).value(0)))
        axe->replace(axe->at(0), u.empty() ? QStringLiteral("UF") : QString::fromStdString(u));
    for (std::size_t i = 0; i < Histos.size(); ++i) {
        const CouvertureHisto& c = g.Barres[i];
        // A bar whose Trace is false is drawn at 0 and stored as -1, so it gets neither a label
        // nor a shadow, although its colour and text are still set.
        Histos[i]->replace(int(i), c.Trace ? c.Hauteur : 0);
        Histos[i]->setColor(CouleurBGR(CouleurStatutGlobal(c.Statut)));
        LibellesHistos[i]->setText(QString::fromStdString(c.Libelle));
        m_hauteurs[i] = c.Trace ? c.Hauteur : -1;
    }
    placerLibelles();
    // The cached background still holds the old shadows; dropping it and updating redraws them at
    // the new heights.
    ZoneGraphe->resetCachedContent();
    ZoneGraphe->viewport()->update();
    for (std::size_t i = 0; i < Carres.size(); ++i) {
        QPalette p = Carres[i]->palette();
        p.setColor(QPalette::Window, CouleurBGR(CouleurStatutGlobal(g.Carres[i])));
        Carres[i]->setPalette(p);
    }
    // The error is reported in a box only after the figures and colours are in place.
    if (!g.Erreur.empty())
        vx::ui::ui().errorBox(g.Erreur);
}

void TFmAnalyseGlobale::placerLibelles()
{
    // Guards calls made before creerSynthese has built the chart and view.
    if (!m_graphe || !ZoneGraphe)
        return;
    for (std::size_t i = 0; i < LibellesHistos.size(); ++i) {
        QLabel* l = LibellesHistos[i];
        // A negative height (no bar) or an empty text hides the label.
        if (m_hauteurs[i] < 0 || l->text().isEmpty()) {
            l->hide();
            continue;
        }
        // Of the placement, only LibelleAuDessus is used; it chooses between a label above the bar
        // and a label at mid-height.
        const PlacementHisto p = PlacerHisto(m_hauteurs[i], 0, 0);
        auto pointEn = [&](double x, double valeur) {
            const QPointF scene = m_graphe->mapToPosition(QPointF(x, valeur), m_graphe->series().first());
            return ZoneGraphe->mapFromScene(scene);
        };
        auto point = [&](double valeur) { return pointEn(double(i), valeur); };
        // The label stays within its bar: a figure too wide for it ("100 %", "150 %")
        // takes a smaller face of the bold font.
        const int largeurBarre =
            std::abs(pointEn(i + LargeurHisto / 2, 0).x() - pointEn(i - LargeurHisto / 2, 0).x());
        QFont police = ZoneGraphe->font();
        police.setBold(true);
        // The font shrinks by half a point until the text fits within 4 pixels less than the bar
        // width, stopping at 6 points; for example, a 40-pixel bar leaves 36 pixels for the text.
        while (QFontMetrics(police).horizontalAdvance(l->text()) > largeurBarre - 4 && police.pointSizeF() > 6)
            police.setPointSizeF(police.pointSizeF() - 0.5);
        l->setFont(police);
        l->adjustSize();
        // The label is as wide as the bar (at least 1 pixel), so centring the label on the bar
        // also centres its text.
        const QSize taille(std::max(largeurBarre, 1), l->height());
        QPoint centre;
        if (p.LibelleAuDessus) {
            const QPoint haut = point(m_hauteurs[i]);
            // Above the bar, the label's centre sits 4 pixels plus half the label height over the
            // bar's top.
            centre = QPoint(haut.x(), haut.y() - 4 - taille.height() / 2);
        } else {
            centre = point(m_hauteurs[i] / 2.0);
        }
        l->setGeometry(QRect(QPoint(centre.x() - taille.width() / 2, centre.y() - taille.height() / 2), taille));
        l->show();
        // Raised so that the label stays above the view's viewport.
        l->raise();
    }
}

QRect TFmAnalyseGlobale::RectHisto(int i) const
{
    // An empty rectangle is returned for an out-of-range index, for a height of 0 or less
    // (including the -1 of no bar) and for a chart without series, so no shadow is drawn in those
    // cases.
    if (!m_graphe || !ZoneGraphe || i < 0 || i >= int(m_hauteurs.size()) || m_hauteurs[std::size_t(i)] <= 0
        || m_graphe->series().isEmpty())
        return {};
    auto point = [&](double x, double y) {
        const QPointF scene = m_graphe->mapToPosition(QPointF(x, y), m_graphe->series().first());
        return ZoneGraphe->mapFromScene(m_graphe->mapToScene(scene));
    };
    const double demi = LargeurHisto / 2;
    // One corner is at the left edge and the bar's height, the other at the right edge and 0;
    // normalized() keeps the rectangle valid whichever way the mapping orders them.
    return QRect(point(i - demi, m_hauteurs[std::size_t(i)]), point(i + demi, 0)).normalized();
}

QRect TFmAnalyseGlobale::OmbreHisto(int i) const
{
    // Two pixels to the right and two higher, on the same base line.
    const QRect barre = RectHisto(i);
    // An empty bar gives an empty shadow, not one shifted by the adjustment.
    return barre.isEmpty() ? QRect() : barre.adjusted(2, -2, 2, 0);
}

void TFmAnalyseGlobale::OuvrirAnalyseQualitative(int Page)
{
    TFmAnalyseVelantix* f = nullptr;
    // OuvrirFenetre supplies the qualitative analysis window through f; if none is obtained,
    // nothing more happens.
    OuvrirFenetre(f);
    if (!f)
        return;
    if (!f->isVisible())
        f->show();
    // The page is chosen after the window is shown, and the window is then brought to the front
    // and activated.
    f->AfficherPage(Page);
    f->raise();
    f->activateWindow();
}

void TFmAnalyseGlobale::btFermerClick() { close(); }

bool TFmAnalyseGlobale::Imprimer(const QString& FichierPdf)
{
    vx::report::Report rapport;
    rapport.bindTable("DonneesProd", m_production.get());
    rapport.bindTable("DonneesResult", m_resultats.get());
    rapport.bindTable("DonneesAutres", m_autres.get());
    // The ration file is bound as well, or null when there is no data module.
    rapport.bindTable("DonneesRation", DmRation ? DmRation->RatFichierRation.get() : nullptr);
    if (!ChargerCadreEdition(rapport, "VelantixGlob.rtm", LangueCode3Italien))
        return false;
    // Captions the template lacks are skipped.
    auto poser = [&](const char* nom, const QString& texte) {
        if (vx::report::ReportComponent* c = rapport.component(nom))
            c->caption = texte.toStdString();
    };
    poser("ppLbTitre", windowTitle());
    poser("ppLbIngestion", TexteQt(4018));
    poser("ppLbEquilbre", TexteQt(4019));
    poser("ppLbDonneesAnalyses", TexteQt(4020));
    for (const char* nom : {"ppLbApports1", "ppLbApports2", "ppLbApports3"})
        poser(nom, TexteQt(4021));
    for (const char* nom : {"ppLbReco1", "ppLbReco2"})
        poser(nom, TexteQt(4022));
    // Each table's cursor is put back on its first row before output.
    for (vx::Dataset* t : {m_production.get(), m_resultats.get(), m_autres.get()})
        t->first();
    return SortieEdition(rapport, this, FichierPdf);
}
