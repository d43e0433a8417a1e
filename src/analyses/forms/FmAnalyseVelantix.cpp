/*
 * Builds the qualitative-analysis form on top of TFmAnalyse by adding four pages after the base's
 * and filling them with gauges taken from the JaugesQualitatives() table, two to a row. On each
 * tab change, the gauges of the page being left get a negative Tag and those of the page reached
 * get a positive one; m_pageCourante remembers which page was left. Actualiser writes the fixed
 * page texts, hides the detail page and fills the PDI title and the fatty-acid gauge. AfficherPage
 * moves between pages through the same tab signal that a click uses.
 */
#include "analyses/forms/FmAnalyseVelantix.h"

#include "analyses/AnalyseQualitative.h"
#include "core/RatApplication.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatParametres.h"

#include <QGridLayout>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// Index of the value-detail page, which Actualiser hides and AfficherPage refuses.
constexpr int kPageDetail = 1;

// Compares the exact class, so findChildren's matches of other TGrapheMeter subclasses are dropped
// and only plain meters and formula meters take part in the Tag switch.
bool exactement(const QObject* o, const QMetaObject& classe) { return o->metaObject() == &classe; }

} // namespace

TFmAnalyseVelantix::TFmAnalyseVelantix(QWidget* parent) : TFmAnalyse(parent)
{
    setObjectName(QStringLiteral("FmAnalyseVelantix"));
    // Four rows of bars on a page need more height than the base's.
    setFixedSize(531, 480);
    // Pages 2 to 5 come after the value detail, which is never shown.
    auto page = [this](const char* nom) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QString::fromLatin1(nom));
        PageControl1->addTab(p, QString());
        return p;
    };
    TabSheet2 = page("TabSheet2");
    TabSheet3 = page("TabSheet3");
    TabSheet5 = page("TabSheet5");
    TabSheet1 = page("TabSheet1");

    // Gauges two a row, in the table's order, placed directly on their page.
    std::vector<int> rang(PageControl1->count(), 0);
    std::vector<QGridLayout*> grilles(PageControl1->count(), nullptr);
    for (const JaugeQualitative& j : JaugesQualitatives()) {
        QWidget* p = PageControl1->widget(j.Page);
        if (!grilles[j.Page]) {
            grilles[j.Page] = new QGridLayout(p);
            grilles[j.Page]->setContentsMargins(4, 4, 4, 4);
            grilles[j.Page]->setSpacing(2);
        }
        TFormuleGrapheMeter* g = CreerJaugeFormule(p, j.Nom, j.Id, j.Tag, 0, false, j.Masque);
        g->SetTitre(QString::fromUtf8(j.Titre));
        g->SetEchelle(j.Logarithmique ? TGrapheMeterScale::Logarithmique : TGrapheMeterScale::Standard);
        g->SetYellowToGray(j.JauneEnGris);
        // The running count per page gives the cell: the fifth gauge on a page (n = 4) goes to row
        // 2, column 0.
        const int n = rang[j.Page]++;
        grilles[j.Page]->addWidget(g, n / 2, n % 2);
    }
    // Actualiser dereferences both, so the gauge table must create gauges with exactly these
    // object names.
    fmgPDIUF = findChild<TFormuleGrapheMeter*>(QStringLiteral("fmgPDIUF"));
    FormuleGrapheMeteAG = findChild<TFormuleGrapheMeter*>(QStringLiteral("FormuleGrapheMeteAG"));

    setWindowTitle(QStringLiteral("Analyse qualitative"));
    // currentChanged arrives after the index has moved, so m_pageCourante still holds the page
    // being left; Changing must run before Change overwrites it.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        PageControl1Changing(m_pageCourante);
        PageControl1Change();
    });
    FormCreate();
    Actualiser();
    // Every page's tab shows its whole text, none behind scroll arrows: the
    // window is as wide as the tabs need.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
    // Runs after Actualiser has set the tab texts, so the hint measures the real captions; the
    // window only grows, never shrinks below 531.
    setFixedSize(std::max(width(), PageControl1->minimumSizeHint().width()), height());
}

std::vector<TGrapheMeter*> TFmAnalyseVelantix::jaugesDeLaPage(int Index) const
{
    std::vector<TGrapheMeter*> v;
    QWidget* page = PageControl1->widget(Index);
    if (!page)
        return v;
    // Direct children only, which matches the gauges placed on the page itself; an invalid index
    // gives an empty list.
    for (TGrapheMeter* j : page->findChildren<TGrapheMeter*>(Qt::FindDirectChildrenOnly))
        if (exactement(j, TGrapheMeter::staticMetaObject) || exactement(j, TFormuleGrapheMeter::staticMetaObject))
            v.push_back(j);
    return v;
}

void TFmAnalyseVelantix::PageControl1Changing(int PageQuittee)
{
    for (TGrapheMeter* j : jaugesDeLaPage(PageQuittee))
        j->SetTag(-std::abs(j->Tag()));
}

void TFmAnalyseVelantix::PageControl1Change()
{
    m_pageCourante = PageControl1->currentIndex();
    for (TGrapheMeter* j : jaugesDeLaPage(m_pageCourante))
        j->SetTag(std::abs(j->Tag()));
}

void TFmAnalyseVelantix::AfficherPage(int Index)
{
    // Choosing the page already shown emits no currentChanged, so the Tag switch does not run
    // again.
    if (Index == kPageDetail || Index < 0 || Index >= PageControl1->count())
        return;
    PageControl1->setCurrentIndex(Index);
}

void TFmAnalyseVelantix::Actualiser()
{
    // The page texts are the form's own, never translated.
    const auto pages = PagesQualitatives();
    // Stops at whichever is shorter, the tab count or the text list.
    for (int i = 0; i < PageControl1->count() && i < int(pages.size()); ++i)
        PageControl1->setTabText(i, QString::fromUtf8(pages[i]));
    PageControl1->setTabVisible(kPageDetail, false);
    // Without an application or current parameters, TitrePDIUF receives an empty type.
    const std::string uf = RatApp && RatApp->ParametresCourants
                               ? GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE")
                               : std::string();
    fmgPDIUF->SetTitre(QString::fromStdString(TitrePDIUF(uf)));
    // Without the cumul file, DmRation or RatApp, the gauge receives an empty text.
    const std::string ag = DmRation && DmRation->RatFichierCumulRation && RatApp
                               ? TexteAGRation(*DmRation->RatFichierCumulRation, RatApp->NoRation)
                               : std::string();
    FormuleGrapheMeteAG->SetData_Valeur(QString::fromStdString(ag));
}
