#include "analyses/forms/FmDeperditions.h"

#include "analyses/CadreEdition.h"
#include "analyses/Deperditions.h"
#include "analyses/forms/DessinsAnimaux.h"
#include "calc/CalculRation.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"
#include "analyses/LectureRation.h"

#include <QBuffer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The board the pictures are drawn on and the labels placed over.
constexpr int kLargeurPlanche = 585, kHauteurPlanche = 320;

QLabel* image(QWidget* parent, const char* nom, const QPixmap& pm)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setPixmap(pm);
    l->setGeometry(0, 0, pm.width(), pm.height());
    return l;
}

// A white page holding the animal's picture under its labels.
QWidget* planche(QWidget* page, const char* nom)
{
    auto* couche = new QVBoxLayout(page);
    couche->setContentsMargins(0, 0, 0, 0);
    auto* p = new QWidget(page);
    p->setObjectName(QString::fromLatin1(nom));
    p->setAutoFillBackground(true);
    QPalette blanc = p->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    p->setPalette(blanc);
    couche->addWidget(p);
    return p;
}

std::string uniteEnergie()
{
    return RatApp && RatApp->ParametresCourants ? GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE")
                                                : std::string();
}

QString texteTiret(int id) { return QStringLiteral("- ") + TexteQt(id) + QStringLiteral(" :"); }

} // namespace

TFmDeperditions::TFmDeperditions(QWidget* parent) : TFmAnalyse(parent)
{
    setObjectName(QStringLiteral("FmDeperditions"));
    // Wide enough for the board and its print capture (5, 30)-(590, 350).
    setFixedSize(600, 420);
    tsDepPhos = AjouterPage(QStringLiteral("tsDepPhos"));
    tsResultats = AjouterPage(QStringLiteral("tsResultats"));

    const QPixmap vache = DessinVache({kLargeurPlanche, kHauteurPlanche});
    const QPixmap taureau = DessinTaureau({kLargeurPlanche, kHauteurPlanche});

    QWidget* azote = planche(tsControle, "pnAzote");
    iVacheAzote = image(azote, "iVacheAzote", vache);
    iBoeufAzote = image(azote, "iBoeufAzote", taureau);
    lbMATIng = legende(azote, "lbMATIng", 12, 8);
    LblMATIng = valeur(azote, "LblMATIng", 12, 22, false);
    lbRdtAzot = legende(azote, "lbRdtAzot", 12, 46);
    LblRendementMAT = valeur(azote, "LblRendementMAT", 12, 60, true);
    lbTauxUree = legende(azote, "lbTauxUree", 250, 8);
    LblTauxUree = valeur(azote, "LblTauxUree", 250, 22, true);
    LbPDIUF = legende(azote, "LbPDIUF", 250, 46);
    LblEqRum = valeur(azote, "LblEqRum", 250, 60, true);
    lbMAT = legende(azote, "lbMAT", 335, 200);
    LblMatProd = valeur(azote, "LblMatProd", 335, 214, false);
    lbMATExcr = legende(azote, "lbMATExcr", 12, 252);
    lbMATUrinaire = legende(azote, "lbMATUrinaire", 24, 270);
    LblMatUrinaire = valeur(azote, "LblMatUrinaire", 128, 270, false);
    lbMATFecale = legende(azote, "lbMATFecale", 24, 288);
    LblMatFecale = valeur(azote, "LblMatFecale", 128, 288, false);

    QWidget* phos = planche(tsDepPhos, "pnPhos");
    // The phosphorus page takes the nitrogen page's pictures.
    iVachePhos = image(phos, "iVachePhos", iVacheAzote->pixmap());
    iBoeufPhos = image(phos, "iBoeufPhos", iBoeufAzote->pixmap());
    iMidi = image(phos, "iMidi", DessinMidi({32, 32}));
    lbPIng = legende(phos, "lbPIng", 12, 8);
    LblPIngere = valeur(phos, "LblPIngere", 12, 22, false);
    lbRdtP = legende(phos, "lbRdtP", 12, 46);
    LblRendementP = valeur(phos, "LblRendementP", 12, 60, true);
    lbPExporte = legende(phos, "lbPExporte", 335, 200);
    LblPExporte = valeur(phos, "LblPExporte", 335, 214, false);
    lbPExcr = legende(phos, "lbPExcr", 12, 252);
    lbPUrinaire = legende(phos, "lbPUrinaire", 24, 270);
    LblPUrinaire = valeur(phos, "LblPUrinaire", 128, 270, false);
    lbPFecale = legende(phos, "lbPFecale", 24, 288);
    LblPFecal = valeur(phos, "LblPFecal", 128, 288, false);

    fmgPDIUF = CreerJaugeFormule(tsResultats, "fmgPDIUF", "PDIdivUF", 1, 8010, true, "0.0");
    fgmUree = CreerJaugeFormule(tsResultats, "fgmUree", "", 2, 8086, true, "0.0");
    fmgP = CreerJaugeFormule(tsResultats, "fmgP", "P_AR", 3, 8012, false, "0.0");
    auto* g = new QGridLayout(tsResultats);
    g->setContentsMargins(4, 4, 4, 4);
    g->addWidget(fmgPDIUF, 0, 0);
    g->addWidget(fgmUree, 0, 1);
    g->addWidget(fmgP, 1, 0, 1, 2);

    pnCache = new QLabel(this);
    pnCache->setObjectName(QStringLiteral("pnCache"));
    pnCache->setAlignment(Qt::AlignCenter);
    pnCache->setWordWrap(true);
    pnCache->setAutoFillBackground(true);
    QFont f = pnCache->font();
    f.setBold(true);
    f.setUnderline(true);
    pnCache->setFont(f);
    QPalette marine = pnCache->palette();
    marine.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    pnCache->setPalette(marine);
    pnCache->setGeometry(rect());
    pnCache->hide();

    // The losses window prints its page in view, not the gauges.
    disconnect(btImprimer, &QPushButton::clicked, this, nullptr);
    connect(btImprimer, &QPushButton::clicked, this, [this] { btImprimerDeperditions(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    DefinirColonnesValeurs({"KGMS", "KGMB", "PMS", "PTOT", "MAT", "PDIN", "PDIE", "PDIA"});
    FormCreate();
    if (!EstEditionAlternative()) {
        for (QWidget* page : {tsDepPhos, tsResultats, tsDetailvaleur})
            PageControl1->setTabVisible(PageControl1->indexOf(page), false);
        btImprimer->setEnabled(false);
        btImprimer->hide();
    }
    Actualiser();
}

QLabel* TFmDeperditions::legende(QWidget* panneau, const char* nom, int x, int y)
{
    auto* l = new QLabel(panneau);
    l->setObjectName(QString::fromLatin1(nom));
    l->move(x, y);
    return l;
}

QLabel* TFmDeperditions::valeur(QWidget* panneau, const char* nom, int x, int y, bool gras)
{
    QLabel* l = legende(panneau, nom, x, y);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(gras);
    l->setFont(f);
    return l;
}

void TFmDeperditions::resizeEvent(QResizeEvent* event)
{
    TFmAnalyse::resizeEvent(event);
    if (pnCache)
        pnCache->setGeometry(rect());
}

void TFmDeperditions::TranslateCaptions()
{
    setWindowTitle(TexteQt(1052));
    const std::pair<QWidget*, int> pages[] = {
        {tsControle, 8079}, {tsDepPhos, 8080}, {tsResultats, 8081}, {tsDetailvaleur, 8001}};
    for (const auto& [page, id] : pages)
        PageControl1->setTabText(PageControl1->indexOf(page), TexteQt(id));
    const std::pair<QLabel*, int> legendes[] = {
        {lbMATIng, 8083}, {lbMAT, 8084}, {lbMATExcr, 8085}, {lbRdtAzot, 8082}, {lbTauxUree, 8086},
        {lbPIng, 8092},   {lbPExcr, 8091}, {lbRdtP, 8089}};
    for (const auto& [l, id] : legendes)
        l->setText(TexteQt(id));
    for (QLabel* l : {lbMATUrinaire, lbPUrinaire})
        l->setText(texteTiret(8087));
    for (QLabel* l : {lbMATFecale, lbPFecale})
        l->setText(texteTiret(8088));
    const std::string uf = uniteEnergie();
    LbPDIUF->setText(QString::fromStdString(RemplacerPremierUF(TexteQt(8076).toStdString(), uf)));
    fmgPDIUF->SetTitre(QString::fromStdString(RemplacerParUnite(TexteQt(8010).toStdString(), uf)));
    // The urea gauge is titled by the urea caption, without its colon.
    QString uree = TexteQt(8086);
    if (uree.endsWith(QLatin1Char(':')))
        uree.chop(1);
    fgmUree->SetTitre(uree.trimmed());
    fmgP->SetTitre(TexteQt(8012));
    for (QLabel* l : findChildren<QLabel*>())
        if (l != pnCache && l->pixmap().isNull())
            l->adjustSize();
}

void TFmDeperditions::cacher(int texte)
{
    pnCache->setText(TexteQt(texte));
    pnCache->setGeometry(rect());
    pnCache->raise();
    pnCache->show();
}

void TFmDeperditions::Actualiser()
{
    TranslateCaptions();
    const int type = RatApp ? RatApp->TypeCalcul : 0;
    if (!TypeDeperditionsTraite(type)) {
        cacher(100096);
        return;
    }

    // The urea gauge has an id for the dairy type only; one that regains it is
    // loaded at once, not at the next refresh.
    const QString id = QString::fromStdString(IdJaugeUree(type));
    const bool retrouve = !id.isEmpty() && fgmUree->Id_Recommandation().isEmpty();
    fgmUree->SetId_Recommandation(id);
    fgmUree->setVisible(!id.isEmpty());
    lbTauxUree->setVisible(!id.isEmpty());
    LblTauxUree->setVisible(!id.isEmpty());
    if (retrouve) {
        std::string erreur;
        ChargerSeuilsJauge(*fgmUree, &erreur);
        if (!erreur.empty())
            vx::ui::ui().errorBox(erreur);
    }

    const DispositionDeperditions d = DispositionSelonType(type);
    lbPExporte->setText(TexteQt(d.TexteExporte));
    lbPExporte->adjustSize();
    iVacheAzote->setVisible(d.Vache);
    iBoeufAzote->setVisible(!d.Vache);
    iVachePhos->setVisible(d.Vache);
    iBoeufPhos->setVisible(!d.Vache);
    lbMAT->move(d.MatLeft, d.MatTop);
    lbPExporte->move(d.MatLeft, d.MatTop);
    LblMatProd->move(d.MatLeft, d.MatTop + DispositionDeperditions::DecalageValeur);
    LblPExporte->move(d.MatLeft, d.MatTop + DispositionDeperditions::DecalageValeur);
    iMidi->move(d.MidiLeft, d.MidiTop);

    const bool calculee = DmRation && DmRation->RatFichierResultatRation && RatApp &&
                          LireValeurResultat(*DmRation->RatFichierResultatRation, RatApp->NoRation, "1").has_value();
    if (!calculee || !CalculRation) {
        cacher(100097);
        return;
    }
    pnCache->hide();
    std::array<std::string, 12> moteur;
    CalculRation->CalculerDeperditions(moteur);
    const std::array<std::string, 12> t = TextesAffiches(moteur);
    QLabel* cibles[12] = {LblMATIng,  LblMatProd,  LblMatFecale, LblMatUrinaire, LblRendementMAT, LblTauxUree,
                          LblEqRum,   LblPIngere,  LblPExporte,  LblPFecal,      LblPUrinaire,    LblRendementP};
    for (int i = 0; i < 12; ++i) {
        cibles[i]->setText(QString::fromStdString(t[i]));
        cibles[i]->adjustSize();
    }
}

void TFmDeperditions::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    btImprimer->setEnabled(EstEditionAlternative() && (page == 0 || page == 1));
}

void TFmDeperditions::btImprimerDeperditions()
{
    if (!EstEditionAlternative())
        return;
    vx::report::Report rapport;
    if (DmRation)
        rapport.bindTable("ppDBRation", DmRation->RatFichierRation.get());
    if (!ChargerCadreEdition(rapport, "Deper.rtm", LangueCode3Anglais))
        return;
    if (vx::report::ReportComponent* titre = rapport.component("ppLbTitre"))
        titre->caption = PageControl1->tabText(PageControl1->currentIndex()).toStdString();
    if (vx::report::ReportComponent* logo = rapport.component("ppImageLogo"))
        vx::qt::report::fitLogo(*logo, rapport.design.folder);
    // The page in view as on screen: the window's area (5, 30)-(590, 350) on white.
    QImage capture(585, 320, QImage::Format_RGB32);
    capture.fill(Qt::white);
    {
        QPainter p(&capture);
        render(&p, QPoint(0, 0), QRegion(5, 30, 585, 320));
    }
    if (vx::report::ReportComponent* image = rapport.component("ppImageReport")) {
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        capture.save(&tampon, "PNG");
        image->pictureData = octets.toStdString();
    }
    std::string erreur;
    const bool ok = FichierSortie.isEmpty() ? vx::qt::report::showPreview(rapport, this, erreur)
                                            : vx::qt::report::writePdf(rapport, FichierSortie, erreur);
    if (!ok)
        vx::ui::ui().errorBox(erreur);
}
