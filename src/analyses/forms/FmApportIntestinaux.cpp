/*
 * Builds the intestinal-supply analysis form: three pages are added to the base's page control and
 * filled with formula gauges and yellow amount labels, and a QPieSeries draws the fatty-acid
 * profile as an upper half-disc. Actualiser translates the captions, rebuilds m_secteurs from the
 * current ration's fatty acids, writes each amount label named in FormulesApportsAG and then calls
 * ImagePaint. The Panneaux map is shared state: the constructor fills it with labels by name and
 * Actualiser finds them there. AjouterSecteurAG changes the sectors without redrawing, so
 * ImagePaint has to follow it.
 */
#include "analyses/forms/FmApportIntestinaux.h"

#include "core/RatApplication.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "core/forms/TexteQt.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"

#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor Jaune(0xFF, 0xFF, 0xDC); // $DCFFFF
// Index i colours both the legend square and the slice of sector i, so the three arrays stay
// parallel.
const QColor CouleursSecteur[3] = {QColor(0xD5, 0x0D, 0x0D), QColor(0xEC, 0xEE, 0x20), QColor(0x3A, 0xCE, 0x3A)};
const QColor Gris(0x80, 0x80, 0x80);

// The palette's Window colour is painted only because auto-fill is on; without it the label stays
// transparent.
QLabel* panneau(QWidget* parent, const char* nom)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Jaune);
    l->setPalette(p);
    l->setMinimumHeight(18);
    return l;
}

// Lays widgets out two per row from premiereLigne: six widgets from row 0 fill rows 0 to 2, which
// leaves row 3 for pnAG.
void grille2(QGridLayout* g, const std::vector<QWidget*>& w, int premiereLigne)
{
    for (std::size_t i = 0; i < w.size(); ++i)
        g->addWidget(w[i], premiereLigne + int(i / 2), int(i % 2));
}

} // namespace

TFmApportIntestinaux::TFmApportIntestinaux(QWidget* parent) : TFmAnalyse(parent)
{
    setObjectName(QStringLiteral("FmApportIntestinaux"));
    tsAcidesGras = AjouterPage(QStringLiteral("tsAcidesGras"));
    tsAcidesGrasLait = AjouterPage(QStringLiteral("tsAcidesGrasLait"));
    tsAcidesAmines = AjouterPage(QStringLiteral("tsAcidesAmines"));

    // The cast makes the braced lists below deduce as std::vector<QWidget*> for grille2.
    auto jf = [this](QWidget* p, const char* nom, const char* id, int tag, int titre, const char* masque) {
        return static_cast<QWidget*>(CreerJaugeFormule(p, nom, id, tag, titre, false, masque));
    };

    // Control page: six gauges, two a row, the daily fatty acids below.
    auto* g0 = new QGridLayout(tsControle);
    g0->setContentsMargins(2, 2, 2, 2);
    g0->setSpacing(2);
    grille2(g0,
            {jf(tsControle, "fgmPDIA", "PDIA", 101, 8029, "0"), jf(tsControle, "fgmAmid", "PctAmidIntest", 102, 8030, "0.0"),
             jf(tsControle, "fgmMG", "MATGRA", 103, 8031, "0.0"), jf(tsControle, "fgmAGE1", "AGE", 104, 8032, "0.0"),
             jf(tsControle, "fgmLysdi1", "LYSDI", 0, 8033, "0.00"), jf(tsControle, "fgmMetdi1", "METDI", 0, 8034, "0.00")},
            0);
    // Panneaux::operator[] creates the entry; Actualiser looks names up the same way, so the map
    // must hold the same keys that FormulesApportsAG uses.
    Panneaux["pnAG"] = panneau(tsControle, "pnAG");
    g0->addWidget(Panneaux["pnAG"], 3, 0, 1, 2);

    // Fatty acids: the half-disc and its legend, six gauges.
    auto* g1 = new QGridLayout(tsAcidesGras);
    g1->setContentsMargins(2, 2, 2, 2);
    g1->setSpacing(2);
    Panel4 = new QWidget(tsAcidesGras);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setAutoFillBackground(true);
    QPalette pj = Panel4->palette();
    pj.setColor(QPalette::Window, Jaune);
    Panel4->setPalette(pj);
    auto* p4 = new QGridLayout(Panel4);
    p4->setContentsMargins(4, 2, 4, 2);
    p4->setSpacing(1);
    TitrePieGraph2 = new QLabel(Panel4);
    TitrePieGraph2->setObjectName(QStringLiteral("TitrePieGraph2"));
    QFont titre = TitrePieGraph2->font();
    titre.setBold(true);
    TitrePieGraph2->setFont(titre);
    p4->addWidget(TitrePieGraph2, 0, 0, 1, 2);
    m_serie = new QPieSeries;
    // The upper half-disc, from its left end over the top to its right end, its
    // centre on the bottom edge of the view (the lower half lies outside it).
    m_serie->setPieStartAngle(-90);
    m_serie->setPieEndAngle(90);
    m_serie->setPieSize(0.97);
    // Qt places the centre in the middle of the plot area set below: (2 + 96, 4 + 96) = (98, 100),
    // on the view's bottom edge since it is 100 high. At a size of 0.97 the radius is about 93 px,
    // so the top of the arc is near y = 7.
    m_serie->setHorizontalPosition(0.5);
    m_serie->setVerticalPosition(0.5);
    auto* chart = new QChart;
    chart->addSeries(m_serie);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    Image2 = new QChartView(chart, Panel4);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setRenderHint(QPainter::Antialiasing);
    Image2->setStyleSheet(QStringLiteral("background: transparent"));
    Image2->setFrameShape(QFrame::NoFrame);
    Image2->setFixedSize(196, 100);
    chart->setPlotArea(QRectF(2, 4, 192, 192));
    // The chart spans rows 1 to 5 of column 0; column 1 holds the three legend rows and then the
    // two amount labels in rows 4 and 5.
    p4->addWidget(Image2, 1, 0, 5, 1);
    for (int i = 0; i < 3; ++i) {
        LegendeCouleur[std::size_t(i)] = new QLabel(Panel4);
        LegendeCouleur[std::size_t(i)]->setFixedSize(12, 12);
        LegendeCouleur[std::size_t(i)]->setAutoFillBackground(true);
        QPalette c = LegendeCouleur[std::size_t(i)]->palette();
        c.setColor(QPalette::Window, CouleursSecteur[i]);
        LegendeCouleur[std::size_t(i)]->setPalette(c);
        LegendeTexte[std::size_t(i)] = new QLabel(Panel4);
        auto* ligne = new QHBoxLayout;
        ligne->addWidget(LegendeCouleur[std::size_t(i)]);
        ligne->addWidget(LegendeTexte[std::size_t(i)], 1);
        // Legend entry i sits in row i + 1, beside the half-disc.
        p4->addLayout(ligne, 1 + i, 1);
    }
    // The daily amounts under the legend.
    Panneaux["pnAGMIPI"] = panneau(Panel4, "pnAGMIPI");
    Panneaux["pnAGPI"] = panneau(Panel4, "pnAGPI");
    p4->addWidget(Panneaux["pnAGMIPI"], 4, 1);
    p4->addWidget(Panneaux["pnAGPI"], 5, 1);
    p4->setColumnStretch(1, 1);
    g1->addWidget(Panel4, 0, 0, 1, 2);
    grille2(g1,
            {jf(tsAcidesGras, "fgmAGE2", "AGE", 0, 8032, "0.0"), jf(tsAcidesGras, "fgmAGI", "AGInsature", 105, 8036, "0.0"),
             jf(tsAcidesGras, "fgmAGPI", "AGPoly", 106, 8037, "0.0"), jf(tsAcidesGras, "fgmC182", "C182", 107, 8038, "0.0"),
             jf(tsAcidesGras, "fgmC183", "Omega3", 108, 8039, "0.0"), jf(tsAcidesGras, "fgmIT3", "IT3", 109, 8040, "0.0")},
            1);
    // Only the three gauge rows stretch, so Panel4 in row 0 keeps its natural height.
    for (int r = 1; r <= 3; ++r)
        g1->setRowStretch(r, 1);

    // The milk fatty-acid page is never shown: its gauges have no id.
    auto* g2 = new QVBoxLayout(tsAcidesGrasLait);
    // Object names fgmLait1 to fgmLait5; the temporary string lives until the call returns, so
    // c_str() is valid there.
    for (int i = 1; i <= 5; ++i)
        g2->addWidget(CreerJaugeFormule(tsAcidesGrasLait, ("fgmLait" + std::to_string(i)).c_str(), "", 0, 8035, false,
                                        "0.0"));

    // Amino acids: six gauges, each with its daily amount.
    auto* g3 = new QGridLayout(tsAcidesAmines);
    g3->setContentsMargins(2, 2, 2, 2);
    g3->setSpacing(2);
    struct Aa {
        const char* jauge;
        const char* id;
        int tag, titre;
        const char* panneau;
    };
    const Aa aa[] = {{"fgmLysdi2", "LYSDI", 110, 8033, "pnLysdi"}, {"fgmMetdi2", "METDI", 111, 8034, "pnMetdi"},
                     {"fgmLeudi", "LEUDI", 112, 8041, "pnLeudi"},  {"fgmThrdi", "THRDI", 113, 8042, "pnThrdi"},
                     {"fgmPhedi", "PHEDI", 114, 8043, "pnPhedi"},  {"fgmHisdi", "HISDI", 115, 8044, "pnHisdi"}};
    for (int i = 0; i < 6; ++i) {
        const Aa& a = aa[i];
        // Each amino acid takes two rows, the gauge on the even row and its amount label below it:
        // i = 3 goes to rows 2 and 3, column 1. Only the gauge rows stretch.
        g3->addWidget(jf(tsAcidesAmines, a.jauge, a.id, a.tag, a.titre, "0.00"), (i / 2) * 2, i % 2);
        Panneaux[a.panneau] = panneau(tsAcidesAmines, a.panneau);
        g3->addWidget(Panneaux[a.panneau], (i / 2) * 2 + 1, i % 2);
        g3->setRowStretch((i / 2) * 2, 1);
    }

    DefinirColonnesValeurs({"KGMS", "KGMB", "PMS", "MATGRA", "AG", "AGSATURE", "AGMONO", "AGPOLY", "AGE", "IT3", "C182",
                            "C183", "AMIDINTES", "LYSDI", "METDI", "PDIA", "LEUDI", "PHEDI", "THRDI", "HISDI"});
    // Starts from an empty sector set before the first Actualiser fills it.
    m_secteurs.Reinitialiser();
    FormCreate();
    Actualiser();
}

void TFmApportIntestinaux::TranslateCaptions()
{
    setWindowTitle(TexteQt(1048));
    // indexOf finds each tab by widget, so the order in which the base and this constructor add
    // pages does not matter here.
    const std::pair<QWidget*, int> pages[] = {
        {tsControle, 8000}, {tsAcidesGras, 8004}, {tsAcidesAmines, 8005}, {tsDetailvaleur, 8001}};
    for (const auto& [page, id] : pages)
        PageControl1->setTabText(PageControl1->indexOf(page), TexteQt(id));
    // The hidden milk page keeps a fixed text instead of a translated one.
    PageControl1->setTabText(PageControl1->indexOf(tsAcidesGrasLait), QStringLiteral("###########"));
    TitrePieGraph2->setText(TexteQt(8035));
}

bool TFmApportIntestinaux::AjouterSecteurAG(const std::string& Libelle, const std::string& Legende, double Pourcentage)
{
    // Does not redraw: the half-disc shows the new sector only after ImagePaint.
    return m_secteurs.AjouterSecteurAG(Libelle, Legende, Pourcentage);
}

void TFmApportIntestinaux::Actualiser()
{
    TranslateCaptions();
    // Hidden again on every refresh, after its caption has been set.
    PageControl1->setTabVisible(PageControl1->indexOf(tsAcidesGrasLait), false);

    std::optional<AcidesGras> ag;
    // With no active, non-empty ration table, ag stays empty and RemplirSecteursAG receives an
    // empty optional; otherwise the ration number is read from the current RAT_NORAT record.
    if (DmRation && DmRation->RatFichierRation->active() && !DmRation->RatFichierRation->isEmpty())
        ag = LireAcidesGras(*DmRation->RatFichierCumulRation,
                            DmRation->RatFichierRation->fieldByName("RAT_NORAT").asInteger());
    RemplirSecteursAG(m_secteurs, ag);

    for (const FormuleApport& f : FormulesApportsAG)
        if (QLabel* l = Panneaux[f.Panneau])
            l->setText(QString::fromStdString(FormaterApportAG(f.Formule)));
    ImagePaint();
}

void TFmApportIntestinaux::ImagePaint()
{
    // Slices are rebuilt from nothing on every call, so repeated paints never stack sectors.
    m_serie->clear();
    QPalette titre = TitrePieGraph2->palette();
    // The grey state also hides the legend squares and clears their texts, so no stale percentages
    // remain.
    if (m_secteurs.Vide()) {
        // No figures that hold together: a grey hatched half-disc with "?".
        titre.setColor(QPalette::WindowText, Gris);
        TitrePieGraph2->setPalette(titre);
        QPieSlice* s = m_serie->append(QStringLiteral("?"), 100);
        s->setBrush(QBrush(Gris, Qt::BDiagPattern));
        s->setPen(QPen(Gris));
        s->setLabelVisible(true);
        s->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        QFont f = s->labelFont();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 6);
        s->setLabelFont(f);
        s->setLabelColor(Gris);
        for (std::size_t i = 0; i < 3; ++i) {
            LegendeCouleur[i]->setVisible(false);
            LegendeTexte[i]->clear();
        }
        return;
    }
    titre.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    TitrePieGraph2->setPalette(titre);
    for (std::size_t i = 0; i < 3; ++i) {
        // Reads entries 0 to 2, so Secteurs() must hold at least three sectors.
        const SecteurAG& s = m_secteurs.Secteurs()[i];
        // A negative percentage marks an absent sector: it gets no legend square, no text and no
        // slice, while the others keep their colours. For example, 40, -1, 60 draws a red and a
        // green slice.
        const bool present = s.Pourcentage >= 0;
        LegendeCouleur[i]->setVisible(present);
        // Gives text such as "Legend (12.5%)" with one decimal.
        LegendeTexte[i]->setText(present ? QString::fromStdString(s.Legende + " (" + vx::formatFloat("0.0", s.Pourcentage) + "%)")
                                         : QString());
        if (!present)
            continue;
        QPieSlice* p = m_serie->append(QString::fromStdString(s.Libelle), s.Pourcentage);
        p->setBrush(CouleursSecteur[i]);
        p->setPen(QPen(Qt::black));
        // A label only where the sector leaves room for it.
        p->setLabelVisible(!s.Libelle.empty() && s.Pourcentage >= 5);
        p->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        p->setLabelColor(Qt::black);
    }
}
