/*
 * Builds the ruminal activity window on the TFmAnalyse base. The constructor adds two pages before
 * the value-detail page, lays formula gauges out on the control page and the first new page, and
 * puts six fixed-threshold acidosis gauges with their two labels on the second. It declares the
 * value columns before calling FormCreate, which titles the columns and loads the formula gauges,
 * and then calls Actualiser. Actualiser retitles the window and pages, reads the acidosis inputs
 * from the ration's totals and writes the six computed values into the gauges, or blanks all six
 * when nothing is read.
 */
#include "analyses/forms/FmActiviteRuminale.h"

#include "analyses/Acidose.h"
#include "core/RatApplication.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "core/forms/TexteQt.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatParametres.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The linear gauges side by side on top, the circular ones below, three a row
// (a short last row centred).
void disposer(QWidget* page, const std::vector<QWidget*>& lineaires, const std::vector<QWidget*>& circulaires)
{
    // Linear gauges take three columns each and circular ones two, so two linear gauges fill six
    // columns and three dials fill one row of them.
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    g->setSpacing(2);
    for (std::size_t i = 0; i < lineaires.size(); ++i)
        g->addWidget(lineaires[i], 0, int(i) * 3, 1, 3);
    const std::size_t n = circulaires.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t ligne = i / 3;
        // A short last row is shifted right by one column per missing dial. With five dials, row 0
        // holds three at columns 0, 2 and 4; row 1 holds two with offset 1, at columns 1 and 3.
        const std::size_t dansLigne = std::min<std::size_t>(3, n - ligne * 3);
        const int decalage = int(3 - dansLigne); // half columns: two per gauge
        g->addWidget(circulaires[i], 1 + int(ligne), decalage + int(i % 3) * 2, 1, 2);
    }
    g->setRowStretch(0, 4);
    for (int r = 1; r < g->rowCount(); ++r)
        g->setRowStretch(r, 5);
}

} // namespace

TFmActiviteRuminale::TFmActiviteRuminale(QWidget* parent) : TFmAnalyse(parent)
{
    setObjectName(QStringLiteral("FmActiviteRuminale"));
    // Each page goes just before the value-detail page, so the tabs read control, TabSheet1,
    // TabSheet2, value detail.
    TabSheet1 = AjouterPage(QStringLiteral("TabSheet1"));
    TabSheet2 = AjouterPage(QStringLiteral("TabSheet2"));

    // The cast lets each result go straight into the widget lists that disposer takes.
    auto jf = [this](QWidget* p, const char* nom, const char* id, int tag, int titre, bool cercle, const char* masque) {
        return static_cast<QWidget*>(CreerJaugeFormule(p, nom, id, tag, titre, cercle, masque));
    };
    QWidget* sucre1 = jf(tsControle, "fmgAmidSolSucre1", "AmidSucre", 101, 8008, false, "0.0");
    QWidget* lc = jf(tsControle, "fmgLC", "PctLc", 102, 8009, false, "0.0");
    // Kept in a member because TranslateCaptions rewrites its title.
    fmgPDIUF = CreerJaugeFormule(tsControle, "fmgPDIUF", "PDIdivUF", 103, 8010, true, "0.0");
    disposer(tsControle, {sucre1, lc},
             {fmgPDIUF, jf(tsControle, "fmgPR", "ProtRum", 104, 8011, true, "0"),
              jf(tsControle, "fmgP", "P_AR", 105, 8012, true, "0.0"), jf(tsControle, "fmgS", "S_AR", 106, 8013, true, "0.0"),
              jf(tsControle, "fmgIF", "IFIB", 107, 8014, true, "0")});

    // Without auto-fill, the palette's Window colour would not be painted behind the page.
    TabSheet1->setAutoFillBackground(true);
    QPalette jaune = TabSheet1->palette();
    jaune.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xDC));
    TabSheet1->setPalette(jaune);
    // The two gauges with tag 0 repeat ids already shown on the control page (AmidSucre, PctLc),
    // and they stay out of the print list, which needs a Tag above 0.
    disposer(TabSheet1,
             {jf(TabSheet1, "fmgAmidSolSucre2", "AmidSucre", 0, 8008, false, "0.0"),
              jf(TabSheet1, "fmgAmidLentInt", "PctAmidRumen", 108, 8015, false, "0.0")},
             {jf(TabSheet1, "fmgAmidTotSucr", "AmidTotSucre", 109, 8016, true, "0.0"),
              jf(TabSheet1, "fmgNDF", "PctNDF", 110, 8017, true, "0.0"), jf(TabSheet1, "fmgADF", "PctLc", 0, 8018, true, "0.0"),
              jf(TabSheet1, "fmgADL", "PctLignine", 111, 8019, true, "0.0"),
              jf(TabSheet1, "fmgCB", "PctCellBrute", 112, 8020, true, "0.0")});

    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->setContentsMargins(0, 0, 0, 0);
    Panel6 = new QWidget(TabSheet2);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    page2->addWidget(Panel6);
    auto* g = new QGridLayout(Panel6);
    g->setContentsMargins(4, 2, 4, 2);
    g->setSpacing(2);
    lbAcidoseRum = new QLabel(Panel6);
    lbAcidoseRum->setObjectName(QStringLiteral("lbAcidoseRum"));
    lbAcidoseMet = new QLabel(Panel6);
    lbAcidoseMet->setObjectName(QStringLiteral("lbAcidoseMet"));
    for (QLabel* l : {lbAcidoseRum, lbAcidoseMet}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // The brace lists fill SeuilsFixes in order: axis minimum, deficiency, normal minimum,
    // recommendation, normal maximum, toxicity, axis maximum; an empty text leaves that threshold
    // unused. Only the two dials carry a Tag above 0, so only they can be printed.
    gmPAH = CreerJauge(Panel6, "gmPAH", 0, 8022, false, "0.0", {"0", "", "10", "", "", "", "10"});
    gmPTH = CreerJauge(Panel6, "gmPTH", 0, 8023, false, "0.0", {"-10", "", "0", "", "", "", "0"});
    gmAR = CreerJauge(Panel6, "gmAR", 113, 8024, true, "0.0", {"2", "", "0", "", "4", "5", "6"});
    gmPAM = CreerJauge(Panel6, "gmPAM", 0, 8026, false, "0.0", {"-15", "", "0", "", "", "", "5"});
    gmPTM = CreerJauge(Panel6, "gmPTM", 0, 8027, false, "0.0", {"-5", "", "0", "", "", "", "15"});
    gmAM = CreerJauge(Panel6, "gmAM", 114, 8028, true, "0.0", {"-8", "-5", "0", "0", "", "", "4"});
    gmPAH->SetYellowToGray(true);
    gmPTH->SetYellowToGray(true);
    // Ruminal on the left, metabolic on the right: each its two bars over its dial.
    g->addWidget(lbAcidoseRum, 0, 0);
    g->addWidget(gmPAH, 1, 0);
    g->addWidget(gmPTH, 2, 0);
    g->addWidget(gmAR, 3, 0);
    g->addWidget(lbAcidoseMet, 0, 1);
    g->addWidget(gmPAM, 1, 1);
    g->addWidget(gmPTM, 2, 1);
    g->addWidget(gmAM, 3, 1);
    // Row 0 holds the labels and gets no stretch; the dial row gets more height than each bar row.
    g->setRowStretch(1, 5);
    g->setRowStretch(2, 5);
    g->setRowStretch(3, 8);

    // Must come before FormCreate, which titles these columns; each name becomes one DRA_ field
    // and one CRA_ field.
    DefinirColonnesValeurs({"KGMS", "KGMB", "PMS", "AMIDRUMEN", "AMIDINTES", "AMIDSOLUBLE", "AMIDTOT", "SUCRE", "PR",
                            "IFIB", "LC", "NDF", "LIGNINE", "CELLBRUTE", "PTOT", "S", "PA", "PT", "PTM"});
    // FormCreate loads only the formula gauges; Actualiser then fills the six plain acidosis
    // gauges.
    FormCreate();
    Actualiser();
}

// This is not virtual: the base ActualiserJauges still runs TFmAnalyse::TranslateCaptions for the
// buttons, while this one sets the window and page texts.
void TFmActiviteRuminale::TranslateCaptions()
{
    setWindowTitle(TexteQt(1047));
    const std::pair<QWidget*, int> pages[] = {
        {tsControle, 8000}, {TabSheet1, 8002}, {TabSheet2, 8003}, {tsDetailvaleur, 8001}};
    for (const auto& [page, id] : pages)
        PageControl1->setTabText(PageControl1->indexOf(page), TexteQt(id));
    lbAcidoseRum->setText(TexteQt(8021));
    lbAcidoseMet->setText(TexteQt(8025));
    // The energy unit of the production in the protein balance's title.
    const std::string uf = RatApp && RatApp->ParametresCourants
                               ? GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE")
                               : std::string();
    // Without an application or parameters the unit is empty. Every "/UF" in text 8010 becomes "/"
    // plus the unit; replace works in place, so t carries the result, and a title without "/UF" is
    // left unchanged.
    QString t = TexteQt(8010);
    fmgPDIUF->SetTitre(t.replace(QStringLiteral("/UF"), QStringLiteral("/") + QString::fromStdString(uf)));
}

void TFmActiviteRuminale::Actualiser()
{
    TranslateCaptions();
    // Same order as valeurs below: index i of one array pairs with index i of the other.
    TGrapheMeter* jauges[] = {gmPAH, gmPTH, gmAR, gmPAM, gmPTM, gmAM};
    const auto donnees = DmRation ? LireDonneesAcidose(*DmRation->RatFichierCumulRation) : std::nullopt;
    if (!donnees) {
        for (TGrapheMeter* j : jauges)
            j->SetData_Valeur(QString());
        return;
    }
    const IndicateursAcidose r = CalculerAcidose(*donnees, RatApp ? RatApp->TypeRation : 0);
    const double valeurs[] = {r.PAH, r.PTH, r.AR, r.PAM, r.PTMet, r.AM};
    for (int i = 0; i < 6; ++i)
        jauges[i]->SetData_Valeur(QString::fromStdString(vx::floatToStr(valeurs[i])));
}
