/*
 * Builds and fills a window of three tabbed pages, one per objective, each holding a grid of
 * labels and a chart of horizontal effect bars around a black base line. The constructor lays
 * every page out from the default pages, so the rows, label names and bars are fixed there;
 * Actualiser later reads the current ration's figures, computes the pages and writes their texts
 * and bar sizes through afficher, or covers the pages with a message panel. The print copies every
 * named label and each bar's computed geometry to the matching components of a report frame,
 * converting screen pixels to millimetres.
 */
#include "analyses/forms/FmIndicateursPerf.h"

#include "analyses/CadreEdition.h"
#include "analyses/LectureRation.h"
#include "analyses/forms/SortieEdition.h"
#include "core/RatApplication.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QHBoxLayout>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Where the columns stand on a page (pixels); the bars' base line at kBase.
constexpr int kCritere = 8, kLargeurCritere = 150;
constexpr int kReco = 160, kLargeurReco = 80;
constexpr int kEcart = 245, kLargeurEcart = 65;
constexpr int kEffet = 315, kLargeurEffet = 65;
constexpr int kPas = 385, kLargeurPas = 50;
constexpr int kEffetPas = 440, kLargeurEffetPas = 65;
constexpr int kBase = 590;
// The chart spans the longest shadow each side of the base line.
constexpr int kDemiGraphe = LargeurBarreMax + 6;
constexpr int kTitres = 34, kPremiereLigne = 58, kPasLigne = 28, kHauteurTexte = 20;

const QColor kCouleurOmbre(0x80, 0x80, 0x80);

QColor couleur(std::uint32_t rgb) { return QColor::fromRgb(rgb); }

// Formats the low 24 bits as "#rrggbb" with six lowercase hex digits, dropping the top byte;
// 0x12345678 gives "#345678".
std::string hexa(std::uint32_t rgb)
{
    char t[8];
    std::snprintf(t, sizeof t, "#%06x", unsigned(rgb & 0xFFFFFF));
    return t;
}

// Pixels of the screen in the report's millimetres.
constexpr double kMmParPixel = 25.4 / 96;

} // namespace

TFmIndicateursPerf::TFmIndicateursPerf(QWidget* parent) : TFmFille(parent)
{
    setObjectName(QStringLiteral("FmIndicateursPerf"));
    // Above the main window, not one of its child windows; only the close button.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The fixed size is required because every label and chart below is placed at absolute pixel
    // positions.
    setFixedSize(690, 340);

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(4, 4, 4, 4);
    PageControlIndices = new QTabWidget(this);
    PageControlIndices->setObjectName(QStringLiteral("PageControlIndices"));
    racine->addWidget(PageControlIndices, 1);
    // The default pages give the row count, label names and bar names that construirePage builds
    // from; afficher later needs pages with the same bar names, since it looks each one up with
    // at(), which throws for an unknown name.
    m_pages = PagesIndicateursPerf();
    const char* const noms[] = {"TabSheet1", "TabSheet2", "TabSheet3"};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(PageControlIndices);
        page->setObjectName(QString::fromLatin1(noms[i]));
        PageControlIndices->addTab(page, QString());
        construirePage(page, m_pages[std::size_t(i)], i);
    }
    TabSheet1 = PageControlIndices->widget(0);
    TabSheet2 = PageControlIndices->widget(1);
    TabSheet3 = PageControlIndices->widget(2);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    btPrint = new QPushButton(this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btFermer = new QPushButton(this);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    boutons->addWidget(btPrint);
    boutons->addWidget(btFermer);
    racine->addLayout(boutons);
    connect(btPrint, &QPushButton::clicked, this, [this] { btPrintClick(); });
    connect(btFermer, &QPushButton::clicked, this, [this] { btFermerClick(); });
    auto* echap = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the window as the close button does.
    connect(echap, &QShortcut::activated, this, &QWidget::close);

    // A bold, underlined, word-wrapped label that cacher lays over the tab widget to show a
    // message in place of the pages.
    PanelCache = new QLabel(this);
    PanelCache->setObjectName(QStringLiteral("PanelCache"));
    PanelCache->setAlignment(Qt::AlignCenter);
    PanelCache->setWordWrap(true);
    PanelCache->setAutoFillBackground(true);
    QFont gras = PanelCache->font();
    gras.setBold(true);
    gras.setUnderline(true);
    PanelCache->setFont(gras);
    QPalette marine = PanelCache->palette();
    marine.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    PanelCache->setPalette(marine);

    FormCreate();
    PageControlIndices->setCurrentIndex(0);
    TranslateCaptions();
    // Nothing computed yet: the panel stands over the pages.
    cacher(100097);
}

// Every label gets the same height and vertical centring, and its object name is what
// TranslateCaptions, afficher and the print find it by.
QLabel* TFmIndicateursPerf::libelle(QWidget* parent, const std::string& nom, int x, int y, int largeur,
                                   Qt::Alignment alignement)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromStdString(nom));
    l->setGeometry(x, y, largeur, kHauteurTexte);
    l->setAlignment(alignement | Qt::AlignVCenter);
    return l;
}

// Builds one page: column headers, one row of labels per indicator, a chart whose value unit
// equals one pixel, the base line and the scale. Row r sits at y = 58 + 28 r, so row 0 at 58 and
// row 1 at 86.
void TFmIndicateursPerf::construirePage(QWidget* page, const PageIndicateursPerf& p, int index)
{
    const std::string n = std::to_string(index + 1);
    // Indexed by the page index, which must be 0, 1 or 2.
    static const char* const objectifs[] = {"lbObjectifProduction", "lbObjectifTP", "lbObjectifTB"};
    QLabel* titre = libelle(page, objectifs[index], kCritere, 8, 400, Qt::AlignLeft);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    // Shifted 60 pixels left and widened by 60 so the header's right edge, 240, matches the
    // recommendation column's right edge.
    libelle(page, "lbReco" + n, kReco - 60, kTitres, kLargeurReco + 60, Qt::AlignRight)->setFont(gras);
    libelle(page, "lbEcart" + n, kEcart, kTitres, kLargeurEcart, Qt::AlignRight)->setFont(gras);
    libelle(page, "lbEffet" + n, kEffet, kTitres, kLargeurEffet, Qt::AlignRight)->setFont(gras);
    libelle(page, "lbEcart2" + n, kPas, kTitres, kLargeurPas, Qt::AlignRight)->setFont(gras);
    // Headers are named with the page number appended, so "lbEffet2" + "1" gives "lbEffet21", page
    // 1's step-effect header, while "lbEffet2" alone is page 2's effect header.
    libelle(page, "lbEffet2" + n, kEffetPas, kTitres, kLargeurEffetPas + 10, Qt::AlignRight)->setFont(gras);

    const int lignes = int(p.Lignes.size());
    auto* serieBarres = new QHorizontalStackedBarSeries;
    serieBarres->setBarWidth(0.55);
    for (int r = 0; r < lignes; ++r) {
        const LigneIndicateur& l = p.Lignes[std::size_t(r)];
        const int y = kPremiereLigne + r * kPasLigne;
        libelle(page, l.Critere, kCritere, y, kLargeurCritere, Qt::AlignLeft);
        libelle(page, l.NomReco, kReco, y, kLargeurReco, Qt::AlignRight);
        libelle(page, l.NomEcart, kEcart, y, kLargeurEcart, Qt::AlignRight);
        libelle(page, l.NomEffet, kEffet, y, kLargeurEffet, Qt::AlignRight);
        // The name is the bar name after its first seven characters: for "HistoPLUFL" that is
        // "UFL", giving "lbPas" + Code + "UFL". The step text is set once here and never updated
        // by afficher.
        libelle(page, "lbPas" + p.Code + l.NomBarre.substr(7), kPas, y, kLargeurPas, Qt::AlignRight)
            ->setText(QString::fromStdString(l.Pas));
        // With no name, the step's effect gets a built name and its text now, from the default
        // pages, and afficher leaves it alone because it skips empty names; with a name, afficher
        // fills it on each refresh.
        if (!l.NomEffetPas.empty())
            libelle(page, l.NomEffetPas, kEffetPas, y, kLargeurEffetPas, Qt::AlignRight);
        else
            libelle(page, "lbEffetPas" + p.Code + l.NomBarre.substr(7), kEffetPas, y, kLargeurEffetPas, Qt::AlignRight)
                ->setText(QString::fromStdString(l.TexteEffetPas));

        // The bottom category is the first: the rows are counted from the bottom.
        // A set per row, so that each bar takes its own colour; its grey border
        // is the shadow, a pixel each side.
        Barre b;
        b.Rang = r;
        b.Set = new QBarSet(QString());
        b.Set->setObjectName(QString::fromStdString(l.NomBarre));
        b.Set->setPen(QPen(Qt::transparent));
        // Each set holds a zero in every category and only its own row's category is ever made
        // non-zero, so in the stacked series the other sets add nothing to that row.
        for (int i = 0; i < lignes; ++i)
            b.Set->append(0);
        serieBarres->append(b.Set);
        // emplace keeps the first bar when two rows share a name, so a later duplicate's set is in
        // the chart but never updated.
        m_barres.emplace(l.NomBarre, b);
    }

    auto* chart = new QChart;
    chart->addSeries(serieBarres);
    auto* axeValeurs = new QValueAxis;
    // Symmetric range, with the view and plot area 2·kDemiGraphe pixels wide, so one unit is one
    // pixel and value 0 falls exactly on kBase.
    axeValeurs->setRange(-kDemiGraphe, kDemiGraphe);
    axeValeurs->setVisible(false);
    auto* axeLignes = new QBarCategoryAxis;
    for (int r = 0; r < lignes; ++r)
        axeLignes->append(QString::number(r));
    axeLignes->setVisible(false);
    chart->addAxis(axeValeurs, Qt::AlignBottom);
    chart->addAxis(axeLignes, Qt::AlignLeft);
    serieBarres->attachAxis(axeValeurs);
    serieBarres->attachAxis(axeLignes);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
    // Each category band is 28 pixels, one row's height. Since the top band is row 0 and the view
    // starts at y 54, row 0's bar is centred at 68, the centre of its labels at 58 to 78.
    const int hauteur = lignes * kPasLigne;
    auto* vue = new QChartView(chart, page);
    vue->setObjectName(QString::fromStdString("Graphe" + p.Code));
    vue->setStyleSheet(QStringLiteral("background: transparent"));
    vue->setFrameShape(QFrame::NoFrame);
    vue->setGeometry(kBase - kDemiGraphe, kPremiereLigne - 4, 2 * kDemiGraphe, hauteur);
    chart->setPlotArea(QRectF(0, 0, 2 * kDemiGraphe, hauteur));

    // The base line the bars start from, over the chart.
    auto* ligne = new QFrame(page);
    ligne->setObjectName(QString::fromStdString("LigneBase" + p.Code));
    // One pixel wide at kBase, reaching two pixels above and below the chart view; raised so it
    // draws over the bars.
    ligne->setGeometry(kBase, kPremiereLigne - 6, 1, hauteur + 4);
    ligne->setAutoFillBackground(true);
    QPalette noir = ligne->palette();
    noir.setColor(QPalette::Window, Qt::black);
    ligne->setPalette(noir);
    ligne->raise();
    // afficher and the print take the bars' origin from this frame's x, which is kBase.
    LignesBase[std::size_t(index)] = ligne;

    // The scale under the bars.
    const int yEchelle = kPremiereLigne + hauteur - 2;
    for (int i = 0; i < int(p.Echelle.size()); ++i) {
        // Captions are centred at kBase plus (i − 2) half-widths of the longest bar: i = 0 gives
        // the left end, i = 2 the base line, i = 4 the right end.
        const int x = kBase + (i - 2) * LargeurBarreMax / 2;
        // Every other caption a line lower: five captions 30 pixels apart.
        QLabel* l = libelle(page, "lbEchelle" + p.Code + std::to_string(i + 1), x - 25, yEchelle + (i % 2) * 14, 50,
                            Qt::AlignHCenter);
        l->setText(QString::fromStdString(p.Echelle[std::size_t(i)]));
        QFont petit = l->font();
        petit.setPointSizeF(petit.pointSizeF() * 0.85);
        l->setFont(petit);
    }
}

const TFmIndicateursPerf::Barre* TFmIndicateursPerf::BarreNommee(const std::string& nom) const
{
    const auto it = m_barres.find(nom);
    // Null when no bar was built under that name.
    return it == m_barres.end() ? nullptr : &it->second;
}

void TFmIndicateursPerf::resizeEvent(QResizeEvent* event)
{
    TFmFille::resizeEvent(event);
    // Keeps the panel over the tab widget each time the window's size changes and the layout moves
    // it; both pointers are null before the constructor has created them.
    if (PanelCache && PageControlIndices)
        PanelCache->setGeometry(PageControlIndices->geometry());
}

void TFmIndicateursPerf::TranslateCaptions()
{
    // ecrire changes only a label that exists, so names with no label on the window are ignored.
    setWindowTitle(TexteQt(1101));
    for (int i = 0; i < 3; ++i)
        PageControlIndices->setTabText(i, TexteQt(14000 + i));
    auto ecrire = [this](const char* nom, const QString& texte) {
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(nom)))
            l->setText(texte);
    };
    ecrire("lbObjectifProduction", TexteQt(14000));
    ecrire("lbObjectifTP", TexteQt(14001));
    ecrire("lbObjectifTB", TexteQt(14002));
    for (const char* n : {"1", "2", "3"}) {
        // The step-deviation header (lbEcart2n) carries the same text as the deviation header.
        ecrire(("lbReco" + std::string(n)).c_str(), TexteQt(14003));
        ecrire(("lbEcart" + std::string(n)).c_str(), TexteQt(14004));
        ecrire(("lbEcart2" + std::string(n)).c_str(), TexteQt(14004));
    }
    // Page 1's effect and step-effect headers get "(L)", every other effect header "(g)".
    ecrire("lbEffet1", TexteQt(14005) + QStringLiteral(" (L)"));
    ecrire("lbEffet21", TexteQt(14005) + QStringLiteral(" (L)"));
    for (const char* nom : {"lbEffet2", "lbEffet3", "lbEffet22", "lbEffet23"})
        ecrire(nom, TexteQt(14005) + QStringLiteral(" (g)"));
    // Criteria shown on more than one page have a suffixed name per page (lbUFL, lbUFL2, lbUFL3)
    // because findChild returns only one label per name.
    const std::pair<const char*, int> criteres[] = {
        {"lbUFL", 14006},  {"lbUFL2", 14006}, {"lbUFL3", 14006}, {"lbPDIE", 14007}, {"lbPDIE2", 14007},
        {"lbPDIE3", 14007}, {"lbPDIA", 14008}, {"lbPDIA2", 14008}, {"lbAGE", 14009},  {"lbAGE2", 14009},
        {"lbPR", 14010},   {"lbLysdi", 14011}, {"lbMetdi", 14012}, {"lbIF", 14013},   {"lbADF", 14014},
        {"lbBiophase", 14015}};
    for (const auto& [nom, id] : criteres)
        ecrire(nom, TexteQt(id));
    btPrint->setText(TexteQt(100131));
    btFermer->setText(TexteQt(100127));
}

// Also disables the print while the panel hides the pages; Actualiser enables it again only when
// it gets as far as computing.
void TFmIndicateursPerf::cacher(int texte)
{
    PanelCache->setText(TexteQt(texte));
    PanelCache->setGeometry(PageControlIndices->geometry());
    PanelCache->raise();
    PanelCache->show();
    btPrint->setEnabled(false);
}

void TFmIndicateursPerf::Actualiser()
{
    // Clears the panel first, so only the failing branches below cover the pages again.
    TranslateCaptions();
    PanelCache->hide();
    btPrint->setEnabled(true);
    if (!RatApp || RatApp->TypeCalcul != 1) {
        cacher(100096);
        return;
    }
    std::optional<double> lait;
    // Both files must be present; lait stays empty otherwise, so the dereferences of DmRation
    // below happen only after it has been checked.
    if (DmRation && DmRation->RatFichierResultatRation && DmRation->RatFichierCumulRation)
        lait = LireValeurResultat(*DmRation->RatFichierResultatRation, RatApp->NoRation, "7");
    if (!lait) {
        cacher(100097);
        return;
    }
    EntreesIndicateursPerf e = LireEntreesIndicateursPerf(*DmRation->RatFichierCumulRation, RatApp->NoRation);
    e.LAIT = *lait;
    afficher(CalculerIndicateursPerf(e));
}

void TFmIndicateursPerf::afficher(const std::array<PageIndicateursPerf, 3>& pages)
{
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const PageIndicateursPerf& p = pages[i];
        const int x = LignesBase[i]->x();
        const int lignes = int(p.Lignes.size());
        for (const LigneIndicateur& l : p.Lignes) {
            const std::pair<const std::string&, const std::string&> textes[] = {
                {l.NomReco, l.TexteReco}, {l.NomEcart, l.TexteEcart}, {l.NomEffet, l.TexteEffet},
                {l.NomEffetPas, l.TexteEffetPas}};
            for (const auto& [nom, texte] : textes)
                if (!nom.empty())
                    if (auto* label = findChild<QLabel*>(QString::fromStdString(nom)))
                        label->setText(QString::fromStdString(texte));

            Barre& b = m_barres.at(l.NomBarre);
            // An effect with no value hides the bar: default model, transparent border.
            b.Visible = l.Effet.has_value();
            b.Modele = b.Visible ? AfficherBarreEffet(x, *l.Effet, p.PleineEchelle, p.Strict) : BarreEffet{};
            // A loss grows left of the base line.
            const double sens = b.Visible && *l.Effet <= 0 ? -1 : 1;
            // Rows count from the top but categories from the bottom: with 5 rows, row 0 is
            // category 4.
            const int categorie = lignes - 1 - b.Rang;
            // Since one unit is one pixel, the model's width is drawn as that many pixels,
            // leftward when negative.
            b.Set->replace(categorie, sens * b.Modele.Largeur);
            b.Set->setColor(couleur(b.Modele.Couleur));
            b.Set->setPen(b.Visible ? QPen(kCouleurOmbre, 1) : QPen(Qt::transparent));
        }
    }
    // Kept for the print, which reads the bar names and the page codes from them.
    m_pages = pages;
}

// Places a bar and its shadow in the report relative to the report's base line, converting the
// pixel offset from the screen base line at 25.4/96 ≈ 0.265 mm a pixel: a bar starting 40 pixels
// left of the line lands about 10.6 mm left of it. Does nothing unless the bar and all three
// components exist.
void TFmIndicateursPerf::CopierBarreImpression(vx::report::Report& rapport, const std::string& nom, int page) const
{
    const Barre* b = BarreNommee(nom);
    vx::report::ReportComponent* ligne = rapport.component("ppLigneBase" + m_pages[std::size_t(page)].Code);
    vx::report::ReportComponent* barre = rapport.component("pp" + nom);
    vx::report::ReportComponent* ombre = rapport.component("ppOmbre" + nom);
    if (!b || !ligne || !barre || !ombre)
        return;
    const int x = LignesBase[std::size_t(page)]->x();
    barre->fillColor = hexa(b->Modele.Couleur);
    barre->width = b->Modele.Largeur * kMmParPixel;
    barre->left = ligne->left + (b->Modele.Gauche - x) * kMmParPixel;
    // A zero-width bar stays hidden while its shadow may still show.
    barre->visible = b->Visible && b->Modele.Largeur > 0;
    ombre->width = (b->Modele.OmbreLargeur - 1) * kMmParPixel;
    ombre->left = ligne->left + (b->Modele.OmbreGauche - x) * kMmParPixel;
    ombre->visible = b->Visible;
}

void TFmIndicateursPerf::btPrintClick()
{
    vx::report::Report rapport;
    if (DmRation)
        rapport.bindTable("ppDBRation", DmRation->RatFichierRation.get());
    // Nothing prints when the frame fails to load.
    if (!ChargerCadreEdition(rapport, "IndicPerf.rtm", LangueCode3Anglais))
        return;
    if (vx::report::ReportComponent* titre = rapport.component("ppLbTitre"))
        titre->caption = windowTitle().toStdString();
    for (int i = 0; i < 3; ++i)
        if (vx::report::ReportComponent* c = rapport.component("ppTab" + std::to_string(i + 1)))
            c->caption = PageControlIndices->tabText(i).toStdString();
    // Every label of the window gives its text to its twin in the report.
    for (const QLabel* l : findChildren<QLabel*>()) {
        // The panel is skipped even when shown, as are labels without a name.
        if (l == PanelCache || l->objectName().isEmpty())
            continue;
        if (vx::report::ReportComponent* c = rapport.component("pp" + l->objectName().toStdString()))
            c->caption = l->text().toStdString();
    }
    // Before the first successful refresh these are the default pages, whose bars are hidden.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        for (const LigneIndicateur& l : m_pages[i].Lignes)
            CopierBarreImpression(rapport, l.NomBarre, int(i));
    if (vx::report::ReportComponent* logo = rapport.component("ppImageLogo"))
        vx::qt::report::fitLogo(*logo, rapport.design.folder);
    SortieEdition(rapport, this, FichierSortie);
}

void TFmIndicateursPerf::btFermerClick()
{
    close();
}
