/*
 * Builds the shared frame of the analysis windows and the behaviour they all use. The constructor
 * makes the tab control with its control and value-detail pages, the button bar and the four grids
 * of the value page. A descendant then adds pages and gauges, declares its value columns and calls
 * FormCreate, which titles the columns and runs ActualiserJauges. ActualiserJauges sizes the
 * totals panel and loads every formula gauge from the current parameters, and the first show sizes
 * the scroll-bar spacers. Paint and text callbacks colour the cells and translate total-row names,
 * and printing passes the printable gauges to the selection dialog.
 */
#include "analyses/forms/FmAnalyse.h"

#include "analyses/GrillesAnalyse.h"
#include "analyses/JaugesAnalyse.h"
#include "analyses/forms/FmSelectCriteresPrint.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatParametres.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

namespace {

// "\r\n" is replaced before a lone "\r", so a Windows line end gives one "\n" rather than two; the
// breaks fill the grids' two title lines.
QString titre(int id) { return TexteQt(id).replace("\r\n", "\n").replace('\r', '\n'); }

// An empty title would show the field's name instead.
QString nonVide(const QString& t) { return t.isEmpty() ? QStringLiteral(" ") : t; }

QColor couleur(std::uint32_t bgr) { return CouleurBGR(bgr); }

// Empty when there is no application or no current parameters; callers treat empty as unset.
std::string parametre(const char* id, const char* champ)
{
    return RatApp && RatApp->ParametresCourants ? GetParamField(RatApp->ParametresCourants, id, champ) : std::string();
}

// A grid of the value-detail page: two title lines, no insertion or deletion.
DbGrid* grille(QWidget* parent, const char* nom)
{
    auto* g = new DbGrid(parent);
    g->setObjectName(QString::fromLatin1(nom));
    // Two title lines hold the multi-line titles that titre produces.
    g->setTitleLines(2);
    g->setRowHeight(HauteurLigneGrille());
    return g;
}

QWidget* panneau(QWidget* parent, const char* nom)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

DbGridColumn colonne(const char* champ, int largeur)
{
    DbGridColumn c;
    c.fieldName = champ;
    c.width = largeur;
    return c;
}

// Many gauges share a small window: their titles a little smaller, the dials'
// (a third of the width each) smaller still.
void ajusterPolices(TGrapheMeter& j)
{
    QFont f = j.FontTitre();
    const double taille = j.Aspect() == TGrapheMeterAspect::Circulaire ? 7.0 : 8.0;
    // A font with no point size (pointSizeF not above 0) counts as 9 pt. A 10 pt title becomes 7
    // pt on a dial and 8 pt on a bar; a 6 pt title stays 6 pt, since the size is only ever
    // lowered.
    f.setPointSizeF(std::min(f.pointSizeF() > 0 ? f.pointSizeF() : 9.0, taille));
    j.SetFontTitre(f);
}

// Compares meta-objects by identity, so, unlike qobject_cast, a subclass does not match.
bool exactement(const QObject* o, const QMetaObject& classe) { return o->metaObject() == &classe; }

} // namespace

TFmAnalyse::TFmAnalyse(QWidget* parent) : TFmFille(parent)
{
    // Above the main window, not one of its child windows; only the close button.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(531, 399);
    LierToucheDecimale(true);

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    racine->addWidget(PageControl1, 1);
    tsControle = panneau(PageControl1, "tsControle");
    tsDetailvaleur = panneau(PageControl1, "tsDetailvaleur");
    // The control page is index 0 and the value-detail page stays last, because AjouterPage
    // inserts in front of it.
    PageControl1->addTab(tsControle, QString());
    PageControl1->addTab(tsDetailvaleur, QString());

    Panel1 = panneau(this, "Panel1");
    Panel1->setFixedHeight(31);
    auto* barre = new QHBoxLayout(Panel1);
    barre->setContentsMargins(6, 3, 6, 3);
    btImprimer = new QPushButton(Panel1);
    btImprimer->setObjectName(QStringLiteral("btImprimer"));
    btFermer = new QPushButton(Panel1);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    barre->addStretch(1);
    barre->addWidget(btImprimer);
    barre->addWidget(btFermer);
    racine->addWidget(Panel1);
    connect(btImprimer, &QPushButton::clicked, this, [this] { btImprimerClick(); });
    // The Close button and the Escape key both simply close the window.
    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(echap, &QShortcut::activated, this, &QWidget::close);

    creerGrilles();
}

TFmAnalyse::~TFmAnalyse() = default;

void TFmAnalyse::CreerGrillesValeurs(QWidget* Page, const GrillesValeurs& g)
{
    auto* page = new QVBoxLayout(Page);
    page->setContentsMargins(0, 0, 0, 0);
    // g is const, but each WidgetNomme holds a reference to the caller's member, so every
    // assignment here fills that member.
    g.Splitter.Widget = new QSplitter(Qt::Vertical, Page);
    g.Splitter.Widget->setObjectName(QString::fromLatin1(g.Splitter.Nom));
    g.Splitter.Widget->setHandleWidth(1);
    g.Splitter.Widget->setChildrenCollapsible(false);
    page->addWidget(g.Splitter.Widget);

    g.PnDetail.Widget = panneau(g.Splitter.Widget, g.PnDetail.Nom);
    auto* detail = new QHBoxLayout(g.PnDetail.Widget);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    g.PanelTitreDetail.Widget = panneau(g.PnDetail.Widget, g.PanelTitreDetail.Nom);
    // Fixed width, so any extra width goes to the value grid, which has stretch 1.
    g.PanelTitreDetail.Widget->setFixedWidth(251);
    auto* titreDetail = new QVBoxLayout(g.PanelTitreDetail.Widget);
    titreDetail->setContentsMargins(0, 0, 0, 0);
    g.TitreDetail.Widget = grille(g.PanelTitreDetail.Widget, g.TitreDetail.Nom);
    titreDetail->addWidget(g.TitreDetail.Widget);
    g.Detail.Widget = grille(g.PnDetail.Widget, g.Detail.Nom);
    detail->addWidget(g.PanelTitreDetail.Widget);
    detail->addWidget(g.Detail.Widget, 1);

    g.PnCumul.Widget = panneau(g.Splitter.Widget, g.PnCumul.Nom);
    auto* cumul = new QHBoxLayout(g.PnCumul.Widget);
    cumul->setContentsMargins(0, 0, 0, 0);
    cumul->setSpacing(0);
    g.PanelTitreCumul.Widget = panneau(g.PnCumul.Widget, g.PanelTitreCumul.Nom);
    g.PanelTitreCumul.Widget->setFixedWidth(251);
    auto* titreCumul = new QVBoxLayout(g.PanelTitreCumul.Widget);
    titreCumul->setContentsMargins(0, 0, 0, 0);
    titreCumul->setSpacing(0);
    g.TitreCumul.Widget = grille(g.PanelTitreCumul.Widget, g.TitreCumul.Nom);
    // Room under the titles for the totals grid's horizontal scroll bar.
    g.PiedTitreCumul.Widget = panneau(g.PanelTitreCumul.Widget, g.PiedTitreCumul.Nom);
    g.PiedTitreCumul.Widget->setFixedHeight(16);
    titreCumul->addWidget(g.TitreCumul.Widget, 1);
    titreCumul->addWidget(g.PiedTitreCumul.Widget);
    g.Cumul.Widget = grille(g.PnCumul.Widget, g.Cumul.Nom);
    g.MargeCumul.Widget = panneau(g.PnCumul.Widget, g.MargeCumul.Nom);
    // Spacer to the right of the totals grid. FormShow later sets it to the detail grid's vertical
    // bar width, and sets PiedTitreCumul to the totals grid's horizontal bar height.
    g.MargeCumul.Widget->setFixedWidth(16);
    cumul->addWidget(g.PanelTitreCumul.Widget);
    cumul->addWidget(g.Cumul.Widget, 1);
    cumul->addWidget(g.MargeCumul.Widget);
    g.Splitter.Widget->addWidget(g.PnDetail.Widget);
    g.Splitter.Widget->addWidget(g.PnCumul.Widget);
    // Only the lines pane grows with the splitter; ActualiserJauges fixes the totals pane's
    // height.
    g.Splitter.Widget->setStretchFactor(0, 1);
    g.Splitter.Widget->setStretchFactor(1, 0);
}

void TFmAnalyse::creerGrilles()
{
    CreerGrillesValeurs(tsDetailvaleur, {{Splitter1, "Splitter1"}, {pnDetail, "pnDetail"}, {Panel5, "Panel5"},
                                         {dbgTitreValeurDetail, "dbgTitreValeurDetail"},
                                         {dbgValeurDetail, "dbgValeurDetail"}, {pnCumul, "pnCumul"}, {Panel3, "Panel3"},
                                         {dbgTitreValeurCumul, "dbgTitreValeurCumul"}, {Panel9, "Panel9"},
                                         {dbgValeurCumul, "dbgValeurCumul"}, {Panel8, "Panel8"}});

    // The title grids have no scroll bars of their own; linkScrolling below ties each one to its
    // value grid.
    for (DbGrid* g : {dbgTitreValeurDetail, dbgTitreValeurCumul}) {
        g->setGridReadOnly(true);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    dbgValeurCumul->setGridReadOnly(true);
    // There is one vertical bar, on the detail values, and one horizontal bar, on the totals
    // values. With this policy, ActualiserJauges finds no horizontal bar on the detail grid.
    dbgValeurDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgValeurDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgValeurCumul->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgValeurCumul->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Each title grid has two fixed columns, 64 and 184 wide.
    dbgTitreValeurDetail->setColumns({colonne("DRA_NOALI", 64), colonne("DRA_NOM", 184)});
    dbgTitreValeurCumul->setColumns({colonne("CRA_VIDE0", 64), colonne("CRA_NOMCUMUL", 184)});
    // Without a ration module the grids get no dataset.
    if (DmRation) {
        dbgTitreValeurDetail->setDataset(DmRation->RatFichierDetailRation.get());
        dbgValeurDetail->setDataset(DmRation->RatFichierDetailRation.get());
        dbgTitreValeurCumul->setDataset(DmRation->RatFichierCumulRation.get());
        dbgValeurCumul->setDataset(DmRation->RatFichierCumulRation.get());
    }
    dbgTitreValeurDetail->linkScrolling(*dbgValeurDetail);
    dbgTitreValeurCumul->linkScrolling(*dbgValeurCumul);
    dbgValeurCumul->setMasterGrid(dbgValeurDetail);

    dbgTitreValeurDetail->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { PeindreCelluleDetail(g, c); };
    dbgValeurDetail->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { PeindreCelluleDetail(g, c); };
    dbgValeurCumul->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { PeindreCelluleCumul(g, c); };
    // A selected cell shows as red bold text instead of the selection highlight; CRA_VIDE columns
    // take the button colour and the rest are white.
    dbgTitreValeurCumul->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) {
        const bool surligne = c.selected;
        c.selected = false;
        const bool vide = g.column(c.column).fieldName.find("CRA_VIDE") != std::string::npos;
        c.background = vide ? palette().color(QPalette::Button) : QColor(Qt::white);
        c.foreground = surligne ? QColor(Qt::red) : QColor(Qt::black);
        c.bold = surligne;
    };
    // The name column holds a number, and its text id is 310000 plus that number: "5" shows text
    // 310005, while a non-numeric value converts to 0 and shows text 310000. Empty cells stay
    // empty.
    dbgTitreValeurCumul->setGetText([this](int, int col, QString& t) {
        if (dbgTitreValeurCumul->column(col).fieldName == "CRA_NOMCUMUL" && !t.isEmpty())
            t = TexteQt(310000 + t.toInt());
    });
    dbgValeurCumul->setGetText([this](int row, int col, QString& t) { TexteCelluleCumul(*dbgValeurCumul, row, col, t); });
}

// Both grids get their field i from the same name, each 60 wide: "KGMS" gives DRA_KGMS and
// CRA_KGMS. Column i of each grid therefore describes the same value, which FormCreate relies on.
void TFmAnalyse::DefinirColonnesValeurs(const std::vector<std::string>& Champs)
{
    std::vector<DbGridColumn> detail, cumul;
    for (const std::string& c : Champs) {
        DbGridColumn d;
        d.fieldName = "DRA_" + c;
        d.width = 60;
        detail.push_back(d);
        d.fieldName = "CRA_" + c;
        cumul.push_back(d);
    }
    dbgValeurDetail->setColumns(std::move(detail));
    dbgValeurCumul->setColumns(std::move(cumul));
}

QWidget* TFmAnalyse::AjouterPage(const QString& Nom, int Position)
{
    auto* page = new QWidget(PageControl1);
    page->setObjectName(Nom);
    const int avant = PageControl1->indexOf(tsDetailvaleur);
    // A negative position, or one past the value-detail page, puts the page just before it. With
    // tabs control (0) and value detail (1), the first call inserts at 1 and moves value detail to
    // 2; the next call lands at 2.
    PageControl1->insertTab(Position < 0 || Position > avant ? avant : Position, page, QString());
    return page;
}

TFormuleGrapheMeter* TFmAnalyse::CreerJaugeFormule(QWidget* Page, const char* Nom, const char* Id, int Tag, int Titre,
                                                   bool Circulaire, const char* Masque)
{
    auto* j = new TFormuleGrapheMeter(Page);
    j->setObjectName(QString::fromLatin1(Nom));
    // Only the id is stored here; the thresholds and value come later, when ActualiserJauges loads
    // each formula gauge.
    j->SetId_Recommandation(QString::fromLatin1(Id));
    j->SetTag(Tag);
    j->SetTitre(TexteQt(Titre));
    j->SetAspect(Circulaire ? TGrapheMeterAspect::Circulaire : TGrapheMeterAspect::Lineaire);
    j->SetFormatDonnees(QString::fromLatin1(Masque));
    ajusterPolices(*j);
    return j;
}

TGrapheMeter* TFmAnalyse::CreerJauge(QWidget* Page, const char* Nom, int Tag, int Titre, bool Circulaire,
                                     const char* Masque, const SeuilsFixes& s)
{
    auto* j = new TGrapheMeter(Page);
    j->setObjectName(QString::fromLatin1(Nom));
    j->SetTag(Tag);
    j->SetTitre(TexteQt(Titre));
    j->SetAspect(Circulaire ? TGrapheMeterAspect::Circulaire : TGrapheMeterAspect::Lineaire);
    j->SetFormatDonnees(QString::fromLatin1(Masque));
    ajusterPolices(*j);
    // Thresholds in the machine's number format, as the gauge parses them.
    auto n = [](const char* t) {
        // With a comma separator, "-0.5" becomes "-0,5"; empty texts stay empty.
        std::string s = t;
        for (char& c : s)
            if (c == '.')
                c = vx::FormatSettings::decimalSeparator();
        return QString::fromStdString(s);
    };
    j->SetData_AxeMin(n(s.AxeMin));
    j->SetData_Carence(n(s.Carence));
    j->SetData_NormaleMin(n(s.NormaleMin));
    j->SetData_Recommandation(n(s.Recommandation));
    j->SetData_NormaleMax(n(s.NormaleMax));
    j->SetData_Toxicite(n(s.Toxicite));
    j->SetData_AxeMax(n(s.AxeMax));
    return j;
}

void TFmAnalyse::FormCreate()
{
    // Column i's title and hint: texts Base + k and Base + 1000 + k; blank for k < 0.
    auto titrer = [](DbGrid& g, int i, int base, int k, int largeur) {
        DbGridColumn c = g.column(i);
        if (largeur > 0)
            c.width = largeur;
        // A field at index 3 of the shared list gets title 304003 and hint 305003 in the detail
        // grid, and 306003 and 307003 in the totals grid. A width of 0 keeps the column's width; a
        // negative index gives a one-space title and no hint.
        c.title = nonVide(k >= 0 ? titre(base + k) : QString());
        c.titleHint = k >= 0 ? titre(base + 1000 + k) : QString();
        g.setColumn(i, c);
    };
    // Titles by the place of each value in the shared list of feed values.
    dbgValeurDetail->beginColumnsUpdate();
    dbgValeurCumul->beginColumnsUpdate();
    for (int i = 0; i < dbgValeurDetail->columnCount(); ++i) {
        // Column i of the totals grid is titled from the detail grid's field i, which
        // DefinirColonnesValeurs lines up; the guard covers a totals grid with fewer columns.
        const int a = IndexChampAnalyse(dbgValeurDetail->column(i).fieldName);
        titrer(*dbgValeurDetail, i, 304000, a, 60);
        if (i < dbgValeurCumul->columnCount())
            titrer(*dbgValeurCumul, i, 306000, a, 60);
    }
    // The updates close in the reverse order of opening.
    dbgValeurCumul->endColumnsUpdate();
    dbgValeurDetail->endColumnsUpdate();
    // The two fixed title columns take texts 302000 and 302001 for the lines and 308000 and 308001
    // for the totals, and keep their widths.
    for (int i = 0; i < 2; ++i) {
        titrer(*dbgTitreValeurDetail, i, 302000, i, 0);
        titrer(*dbgTitreValeurCumul, i, 308000, i, 0);
    }
    TFmFille::FormCreate();
    ActualiserJauges();
}

void TFmAnalyse::TranslateCaptions()
{
    btFermer->setText(TexteQt(100127));
    btImprimer->setText(TexteQt(100131));
}

void TFmAnalyse::ActualiserJauges()
{
    TranslateCaptions();

    const int h = HauteurLigneGrille();
    vx::Dataset* cumuls = DmRation ? DmRation->RatFichierCumulRation.get() : nullptr;
    // Counts 0 rows when there is no ration module or the totals dataset is not open.
    const int n = cumuls && cumuls->active() ? cumuls->recordCount() : 0;
    const QScrollBar* barre = dbgValeurDetail->horizontalScrollBar();
    const bool defile = dbgValeurDetail->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && barre->isVisible();
    pnCumul->setFixedHeight(HauteurPanneauCumul(h, n, defile, barre->sizeHint().height()));

    std::string erreur;
    // findChildren searches all descendants, so gauges on every page are found; exactement skips
    // subclasses of TFormuleGrapheMeter.
    for (TFormuleGrapheMeter* j : findChildren<TFormuleGrapheMeter*>())
        if (exactement(j, TFormuleGrapheMeter::staticMetaObject))
            ChargerSeuilsJauge(*j, &erreur);
    // Every gauge is loaded first: a broken formula of one never leaves the others
    // on the previous ration's figures, and its message comes once.
    if (!erreur.empty())
        vx::ui::ui().errorBox(erreur);
}

void TFmAnalyse::ChargerSeuilsJauge(TFormuleGrapheMeter& Jauge, std::string* Erreur)
{
    const std::string id = Jauge.Id_Recommandation().toStdString();
    if (id.empty())
        return;
    // The leading :: calls the free function of the same name, which this static member would
    // otherwise hide.
    AppliquerSeuilsJauge(Jauge, ::ChargerSeuilsJauge(id, Erreur));
}

void TFmAnalyse::AppliquerSeuilsJauge(TFormuleGrapheMeter& j, const SeuilsJauge& s)
{
    using Texte = void (TFormuleGrapheMeter::*)(const QString&);
    // Each entry pairs a DonneesJauge field with the gauge's formula setter and data setter; the
    // same field is read from both s.Formules and s.Donnees.
    struct Nombre {
        std::string DonneesJauge::*Champ;
        Texte Formule, Donnee;
    };
    using J = TFormuleGrapheMeter;
    static const Nombre nombres[] = {
        {&DonneesJauge::AxeMin, &J::SetFormule_AxeMin, &J::SetData_AxeMin},
        {&DonneesJauge::Carence, &J::SetFormule_Carence, &J::SetData_Carence},
        {&DonneesJauge::NormaleMin, &J::SetFormule_NormaleMin, &J::SetData_NormaleMin},
        {&DonneesJauge::Recommandation, &J::SetFormule_Recommandation, &J::SetData_Recommandation},
        {&DonneesJauge::NormaleMax, &J::SetFormule_NormaleMax, &J::SetData_NormaleMax},
        {&DonneesJauge::Toxicite, &J::SetFormule_Toxicite, &J::SetData_Toxicite},
        {&DonneesJauge::AxeMax, &J::SetFormule_AxeMax, &J::SetData_AxeMax},
        {&DonneesJauge::Valeur, &J::SetFormule_Valeur, &J::SetData_Valeur},
    };
    // Every formula first: a plain-number formula writes its datum, which the
    // evaluated data then replace.
    for (const Nombre& n : nombres)
        (j.*n.Formule)(QString::fromStdString(s.Formules.*n.Champ));
    for (const Nombre& n : nombres)
        (j.*n.Donnee)(QString::fromStdString(s.Donnees.*n.Champ));
}

std::vector<TGrapheMeter*> TFmAnalyse::JaugesImprimables() const
{
    std::vector<TGrapheMeter*> v;
    for (TGrapheMeter* j : findChildren<TGrapheMeter*>()) {
        // Both checks are exact, so subclasses of either gauge class are left out.
        const bool classe = exactement(j, TGrapheMeter::staticMetaObject) ||
                            exactement(j, TFormuleGrapheMeter::staticMetaObject);
        // Hidden by the program, not merely on a page not in view.
        if (classe && j->Tag() > 0 && !j->isHidden())
            v.push_back(j);
    }
    return v;
}

void TFmAnalyse::showEvent(QShowEvent* event)
{
    TFmFille::showEvent(event);
    // FormShow runs once, on the first show and after the base handles the event, since the scroll
    // bars report isVisible only once the window is shown.
    if (m_premierAffichage) {
        m_premierAffichage = false;
        FormShow();
    }
}

void TFmAnalyse::FormShow()
{
    const QScrollBar* h = dbgValeurCumul->horizontalScrollBar();
    // When the totals grid's horizontal bar shows, the footer under the titles takes its height,
    // and the right margin takes the width of the detail grid's vertical bar, or 0 if that bar is
    // hidden. Otherwise both are set to 18.
    if (h->isVisible()) {
        Panel9->setFixedHeight(h->height());
        const QScrollBar* v = dbgValeurDetail->verticalScrollBar();
        Panel8->setFixedWidth(v->isVisible() ? v->width() : 0);
    } else {
        Panel9->setFixedHeight(18);
        Panel8->setFixedWidth(18);
    }
    // Makes the ration's first line current, but only when its dataset is open.
    if (DmRation && DmRation->RatFichierDetailRation->active())
        DmRation->RatFichierDetailRation->first();
    PageControl1->setCurrentIndex(0);
}

void TFmAnalyse::PeindreCelluleDetail(DbGrid& g, DbGridCellPaint& c)
{
    const bool surligne = c.selected;
    c.selected = false;
    const std::string& champ = g.column(c.column).fieldName;
    // A DRA_TYPE that is not a string counts as empty when the background is chosen.
    const vx::Variant type = g.gridModel().value(c.row, "DRA_TYPE");
    c.background = couleur(CouleurFondDetail(champ, type.isString() ? type.string() : std::string()));
    const vx::Variant v = g.gridModel().value(c.row, champ);
    // Negative numbers and the selected cell show in red; only the selection is bold.
    c.foreground = surligne || (v.isNumber() && v.number() < 0) ? QColor(Qt::red) : QColor(Qt::black);
    c.bold = surligne;
}

bool TFmAnalyse::estLigneProduction(DbGrid& g, int Ligne) const
{
    // The parameter is read on every call, so a change shows at the next paint; an empty CumulPROD
    // marks no row as production.
    const std::string prod = parametre("CumulPROD", "PAR_FORMULE");
    if (prod.empty())
        return false;
    const vx::Variant code = g.gridModel().value(Ligne, "CRA_NOMCUMUL");
    return code.isString() && code.string() == prod;
}

void TFmAnalyse::PeindreCelluleCumul(DbGrid& g, DbGridCellPaint& c)
{
    const bool surligne = c.selected;
    c.selected = false;
    const std::string& champ = g.column(c.column).fieldName;
    c.background = couleur(CouleurFondCumul(champ));
    const vx::Variant v = g.gridModel().value(c.row, champ);
    c.foreground = surligne || (v.isNumber() && v.number() < 0) ? QColor(Qt::red) : QColor(Qt::black);
    // The production row is bold as well.
    c.bold = surligne || estLigneProduction(g, c.row);
}

void TFmAnalyse::TexteCelluleCumul(DbGrid& g, int Ligne, int, QString& Texte)
{
    if (Texte.isEmpty() || !estLigneProduction(g, Ligne))
        return;
    // A missing decimals parameter gives 0. stoi throws on non-numeric or out-of-range text, which
    // also gives 0, and it reads only a leading number, so "2abc" gives 2.
    int d = 0;
    const std::string decimales = parametre("CumulPROD", "PAR_DECIMALES");
    try {
        d = decimales.empty() ? 0 : std::stoi(decimales);
    } catch (const std::exception&) {
        d = 0;
    }
    Texte = QString::fromStdString(TexteCumulProduction(Texte.toStdString(), d));
}

void TFmAnalyse::btImprimerClick()
{
    // A modal dialog on the stack: exec blocks until it closes. The gauges are added before
    // RemplirListe fills the dialog's list.
    TFmSelectCriteresPrint f(this);
    f.lbTypeAnalyse->setText(windowTitle());
    for (TGrapheMeter* j : JaugesImprimables())
        f.AjouterJauge(*j);
    f.RemplirListe();
    f.exec();
}
