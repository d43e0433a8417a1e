/*
 * Gathers the gauges of an analysis into the in-memory table taPrint and prints them through a
 * report template. The caller adds each gauge with AjouterJauge, then calls RemplirListe, which
 * sorts the rows on ORDRE and lists one ticked title per row. btValiderClick relies on list item i
 * and sorted row i being the same gauge: it drops the unticked rows, then ImprimerAnalyse binds
 * the table and fills the template's captions. FormCreate picks the legend colours from the screen
 * depth, and the print paints the template's three legend shapes with them.
 */
#include "analyses/forms/FmSelectCriteresPrint.h"

#include "analyses/CadreEdition.h"
#include "analyses/JaugesAnalyse.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/forms/GrapheMeter.h"
#include "core/forms/TexteQt.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// IMAGE holds the gauge's PNG bytes; ORDRE is the gauge's Tag and sets both the list order and the
// print order.
const vx::FieldDef ChampsPrint[] = {{"LIBELLE", vx::FieldType::String, 50},
                                    {"VALEUR", vx::FieldType::String, 20},
                                    {"IMAGE", vx::FieldType::Picture},
                                    {"ORDRE", vx::FieldType::Integer}};

// The red byte is the lowest, then green, then blue: 0x0000FF gives QColor(255, 0, 0).
QColor rgb(std::uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// QColor::name gives the "#rrggbb" form that the report's fillColor takes.
std::string hex(const QColor& c) { return c.name().toStdString(); }

void texte(vx::report::Report& r, const char* nom, const std::string& t)
{
    // A component the template lacks is skipped without error.
    if (vx::report::ReportComponent* c = r.component(nom))
        c->caption = t;
}

} // namespace

// The text is parsed as a number before the mask is applied, so any text that is not a number
// prints "-" whatever the mask.
QString ValeurImprimeeJauge(const TGrapheMeter& Jauge)
{
    double v = 0;
    const std::string valeur = Jauge.Data_Valeur().toStdString();
    if (valeur.empty() || !vx::tryStrToFloat(valeur, v))
        return QStringLiteral("-");
    return QString::fromStdString(vx::formatFloat(Jauge.FormatDonnees().toStdString(), v));
}

TFmSelectCriteresPrint::TFmSelectCriteresPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmSelectCriteresPrint"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* racine = new QVBoxLayout(this);
    lbTypeAnalyse = new QLabel(this);
    lbTypeAnalyse->setObjectName(QStringLiteral("lbTypeAnalyse"));
    QFont gras = lbTypeAnalyse->font();
    gras.setBold(true);
    lbTypeAnalyse->setFont(gras);
    ListCriteres = new QListWidget(this);
    ListCriteres->setObjectName(QStringLiteral("ListCriteres"));
    ListCriteres->setMinimumSize(300, 260);
    btValider = new QPushButton(this);
    btValider->setObjectName(QStringLiteral("btValider"));
    btValider->setDefault(true);
    btAnnuler = new QPushButton(this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    racine->addWidget(lbTypeAnalyse);
    racine->addWidget(ListCriteres, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(btValider);
    boutons->addWidget(btAnnuler);
    racine->addLayout(boutons);
    connect(btValider, &QPushButton::clicked, this, [this] { btValiderClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Every tick change re-checks whether Validate may be pressed.
    connect(ListCriteres, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { ListCriteresClickCheck(); });

    // The table is opened here, before the dialog shows, so that AjouterJauge can append rows
    // straight after construction.
    taPrint = std::make_unique<vx::Dataset>();
    taPrint->setName("taPrint");
    taPrint->setFieldDefs(ChampsPrint);
    taPrint->open();
    FormCreate();
}

TFmSelectCriteresPrint::~TFmSelectCriteresPrint() = default;

void TFmSelectCriteresPrint::FormCreate()
{
    setWindowTitle(TexteQt(100193));
    lbTypeAnalyse->setText(TexteQt(100194));
    btValider->setText(TexteQt(100135));
    btAnnuler->setText(TexteQt(100126));
    // Palette screens get the pure triple.
    const QScreen* ecran = QGuiApplication::primaryScreen();
    // When no primary screen is found, the true-colour triple is used.
    const CouleursLegende feux = CouleursLegendeJauges(!ecran || ecran->depth() > 8);
    CouleurRouge = rgb(feux.Rouge);
    CouleurJaune = rgb(feux.Jaune);
    CouleurVert = rgb(feux.Vert);
}

void TFmSelectCriteresPrint::AjouterJauge(TGrapheMeter& Jauge)
{
    QByteArray png;
    {
        // The buffer's scope ends before the bytes are copied, so the PNG is complete when it is
        // stored.
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        Jauge.CreerBitmap().save(&tampon, "PNG");
    }
    taPrint->append();
    taPrint->fieldByName("LIBELLE").setAsString(Jauge.Titre().toStdString());
    taPrint->fieldByName("VALEUR").setAsString(ValeurImprimeeJauge(Jauge).toStdString());
    // The size is passed explicitly so that zero bytes inside the PNG are kept.
    taPrint->fieldByName("IMAGE").setAsString(std::string(png.constData(), std::size_t(png.size())));
    taPrint->fieldByName("ORDRE").setAsInteger(Jauge.Tag());
    taPrint->post();
}

void TFmSelectCriteresPrint::RemplirListe()
{
    // Sorting first makes item i of the list match row i of the table, which btValiderClick
    // depends on.
    taPrint->sortOn("ORDRE");
    // With signals blocked, adding each ticked item does not re-check the button; one call at the
    // end does it. An empty table leaves Validate disabled.
    QSignalBlocker bloque(ListCriteres);
    ListCriteres->clear();
    for (bool encore = taPrint->first(); encore && !taPrint->eof(); encore = taPrint->next()) {
        auto* item = new QListWidgetItem(QString::fromStdString(taPrint->fieldByName("LIBELLE").asString()), ListCriteres);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    taPrint->first();
    ListCriteresClickCheck();
}

void TFmSelectCriteresPrint::ListCriteresClickCheck()
{
    bool un = false;
    // The loop stops at the first ticked item.
    for (int i = 0; i < ListCriteres->count() && !un; ++i)
        un = ListCriteres->item(i)->checkState() == Qt::Checked;
    btValider->setEnabled(un);
}

void TFmSelectCriteresPrint::btValiderClick()
{
    // Row i of the sorted table is item i of the list: two gauges of one title
    // lose exactly the one unticked.
    for (int i = ListCriteres->count() - 1; i >= 0; --i) {
        if (ListCriteres->item(i)->checkState() == Qt::Checked)
            continue;
        // The cursor is placed again by counting from the first row, because remove moves it.
        taPrint->first();
        for (int k = 0; k < i && !taPrint->eof(); ++k)
            taPrint->next();
        if (!taPrint->eof())
            taPrint->remove();
    }
    taPrint->first();
    hide();
    ImprimerAnalyse();
    accept();
}

bool TFmSelectCriteresPrint::ImprimerAnalyse()
{
    vx::report::Report rapport;
    rapport.bindTable("DonneesPrint", taPrint.get());
    // DonneesRation is bound to null when there is no DmRation.
    rapport.bindTable("DonneesRation", DmRation ? DmRation->RatFichierRation.get() : nullptr);
    {
        // The busy cursor lasts only while the template loads and its captions are set; it ends
        // before the preview opens.
        vx::ui::BusyCursor sablier;
        const std::string modele = EstEditionAlternative() ? "Analyse.rtm" : "VxAnalyse.rtm";
        // A template that fails to load ends the print with false, before any preview or PDF.
        if (!ChargerCadreEdition(rapport, modele, LangueCode3Anglais))
            return false;
        texte(rapport, "ppLabelTypeRation", lbTypeAnalyse->text().toStdString());
        texte(rapport, "ppLbCritere", Texte(35023));
        texte(rapport, "ppLbValeur", Texte(100118));
        texte(rapport, "ppLbOK", Texte(35018));
        texte(rapport, "ppLbHautBas", Texte(35021));
        texte(rapport, "ppLbCarTox", Texte(35022));
        const std::pair<const char*, QColor> formes[] = {
            {"ppGreen", CouleurVert}, {"ppYellow", CouleurJaune}, {"ppRed", CouleurRouge}};
        for (const auto& [nom, c] : formes)
            if (vx::report::ReportComponent* f = rapport.component(nom))
                f->fillColor = hex(c);
        if (vx::report::ReportComponent* logo = rapport.component("ppImageLogo"))
            vx::qt::report::fitLogo(*logo, rapport.design.folder);
    }
    std::string erreur;
    // An empty FichierSortie opens the preview; otherwise the report is written as a PDF. Either
    // failure reports its message in an error box.
    const bool ok = FichierSortie.isEmpty() ? vx::qt::report::showPreview(rapport, parentWidget(), erreur)
                                            : vx::qt::report::writePdf(rapport, FichierSortie, erreur);
    if (!ok)
        vx::ui::ui().errorBox(erreur);
    return ok;
}
