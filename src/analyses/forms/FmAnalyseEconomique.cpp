/*
 * Shows the economics of the current ration in two read-only grids, one for feeds and one for the
 * synthesis. Both grids are bound to tables held by a TAnalyseEconomique that the form owns.
 * Actualiser refills those tables when the ration file is open and not empty, and empties them
 * otherwise; it then copies the column titles and any error text from the analysis onto the form.
 * The parameters button edits the economic parameters and then refreshes. Imprimer binds the same
 * two tables to a report template and fills the template's captions and display formats from the
 * analysis.
 */
#include "analyses/forms/FmAnalyseEconomique.h"

#include "analyses/AnalyseEconomique.h"
#include "analyses/CadreEdition.h"
#include "analyses/forms/SortieEdition.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/report/Report.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"
#include "settings/SaisieParametres.h"
#include "settings/forms/FmSaisieParametres.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A grid title: a CR starts its second line.
QString titre(const std::string& s) { return q(s).replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// Titles meant for print lose their CR entirely, whereas titre turns it into a line break for the
// grid headers.
std::string sansRetour(std::string s)
{
    std::erase(s, '\r');
    return s;
}

} // namespace

// m_eco is created in the initializer, so CreerControles can bind the grids to its tables before
// Actualiser fills them.
TFmAnalyseEconomique::TFmAnalyseEconomique(QWidget* parent)
    : TFmFille(parent), m_eco(std::make_unique<TAnalyseEconomique>())
{
    setObjectName(QStringLiteral("FmAnalyseEconomique"));
    // Above the main window, a single-line frame with only the close box.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    LierToucheDecimale(true);
    CreerControles();
    resize(660, 680);
    FormCreate();
    // Fills the tables, titles and captions once at creation.
    Actualiser();
}

TFmAnalyseEconomique::~TFmAnalyseEconomique()
{
    // The grids go before the tables they show.
    delete dgAliments;
    // The destructor body runs first, then m_eco and its tables are destroyed, and only after that
    // does the QWidget base delete its children. Without these explicit deletes, the grids would
    // outlive the tables they show.
    delete dgSynthese;
}

void TFmAnalyseEconomique::CreerControles()
{
    auto* racine = new QVBoxLayout(this);
    lbAliments = new QLabel(this);
    lbAliments->setObjectName(QStringLiteral("lbAliments"));
    dgAliments = new vx::qt::DbGrid(this);
    dgAliments->setObjectName(QStringLiteral("dgAliments"));
    lbSynthese = new QLabel(this);
    lbSynthese->setObjectName(QStringLiteral("lbSynthese"));
    dgSynthese = new vx::qt::DbGrid(this);
    dgSynthese->setObjectName(QStringLiteral("dgSynthese"));
    lbErreur = new QLabel(this);
    lbErreur->setObjectName(QStringLiteral("lbErreur"));
    lbErreur->setWordWrap(true);
    QPalette rouge = lbErreur->palette();
    rouge.setColor(QPalette::WindowText, Qt::red);
    lbErreur->setPalette(rouge);
    lbErreur->hide();
    for (QLabel* l : {lbAliments, lbSynthese}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    racine->addWidget(lbAliments);
    // Stretch factors 2 and 3 divide the spare height between the feeds grid and the synthesis
    // grid in that ratio.
    racine->addWidget(dgAliments, 2);
    racine->addWidget(lbSynthese);
    racine->addWidget(dgSynthese, 3);
    racine->addWidget(lbErreur);

    auto* boutons = new QHBoxLayout;
    spRationParamEco = new QPushButton(this);
    spRationParamEco->setObjectName(QStringLiteral("spRationParamEco"));
    btImprimer = new QPushButton(this);
    btImprimer->setObjectName(QStringLiteral("btImprimer"));
    btFermer = new QPushButton(this);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    boutons->addWidget(spRationParamEco);
    boutons->addStretch();
    boutons->addWidget(btImprimer);
    boutons->addWidget(btFermer);
    racine->addLayout(boutons);

    std::vector<vx::qt::DbGridColumn> aliments;
    // Seven columns in this order. Actualiser later titles them by index 0 to 6 from
    // TitresAliments, so this order must match the order of the analysis's titles.
    for (auto [champ, largeur] : {std::pair{"NOALI", 40}, {"NOM", 170}, {"KGMS", 60}, {"KGMB", 60},
                                  {"COUTKGMS", 70}, {"COUTKGMB", 70}, {"COUTTOTAL", 100}}) {
        vx::qt::DbGridColumn c;
        c.fieldName = champ;
        c.width = largeur;
        c.readOnly = true;
        aliments.push_back(c);
    }
    dgAliments->setDataset(&m_eco->taAliments);
    dgAliments->setColumns(aliments);
    dgAliments->setGridReadOnly(true);
    dgAliments->setRowSelect(true);
    dgAliments->setTitleLines(2);
    dgAliments->setRowHeight(HauteurLigneGrille());
    // Rows with no NOM stay white. The other rows are tinted by TYPEALI: 0 and 1 each have a
    // colour of their own, a null value counts as 2, and 2 or any other value stays white.
    dgAliments->onPaintCell = [this](vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& p) {
        p.foreground = palette().color(QPalette::WindowText);
        p.background = Qt::white;
        const vx::Variant nom = g.gridModel().value(p.row, "NOM");
        if (nom.isNull() || nom.string().empty())
            return;
        const vx::Variant t = g.gridModel().value(p.row, "TYPEALI");
        const int type = t.isNull() ? 2 : int(t.integer());
        if (type == 0)
            p.background = QColor(205, 253, 193);
        else if (type == 1)
            p.background = QColor(206, 227, 231);
    };

    std::vector<vx::qt::DbGridColumn> synthese;
    // Four columns; Actualiser titles column 0 with a blank and columns 1 to 3 from
    // TitresSynthese.
    for (auto [champ, largeur] : {std::pair{"NOM", 220}, {"TOTAL", 100}, {"TOTALPARL", 100}, {"TOTALPARKG", 100}}) {
        vx::qt::DbGridColumn c;
        c.fieldName = champ;
        c.width = largeur;
        c.readOnly = true;
        synthese.push_back(c);
    }
    dgSynthese->setDataset(&m_eco->tbSynthese);
    dgSynthese->setColumns(synthese);
    dgSynthese->setGridReadOnly(true);
    dgSynthese->setRowSelect(true);
    dgSynthese->setShowGrid(false);
    dgSynthese->setRowHeight(HauteurLigneGrille());
    // A row with TYPEALI equal to -1 is drawn bold; a null value or any other value is drawn
    // normally.
    dgSynthese->onPaintCell = [this](vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& p) {
        p.foreground = palette().color(QPalette::WindowText);
        p.background = Qt::white;
        const vx::Variant t = g.gridModel().value(p.row, "TYPEALI");
        p.bold = !t.isNull() && t.integer() == -1;
    };

    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
    connect(btImprimer, &QPushButton::clicked, this, [this] { Imprimer(); });
    connect(spRationParamEco, &QPushButton::clicked, this, [this] { spRationParamEcoClick(); });
}

void TFmAnalyseEconomique::Actualiser()
{
    setWindowTitle(TexteSansRaccourci(1053));
    lbAliments->setText(TexteQt(8066));
    lbSynthese->setText(TexteQt(8067));
    spRationParamEco->setText(TexteQt(7000));
    btImprimer->setText(TexteQt(100131));
    btFermer->setText(TexteQt(100127));

    // The analysis runs only on an open ration file that has at least one record. Otherwise both
    // tables are emptied, so no earlier ration's figures remain, and the parameters and print
    // buttons are disabled.
    const bool classeur = DmRation && DmRation->RatFichierRation && DmRation->RatFichierRation->active() &&
                          !DmRation->RatFichierRation->isEmpty();
    if (classeur) {
        m_eco->Actualiser(*DmRation);
    } else {
        m_eco->taAliments.emptyTable();
        m_eco->tbSynthese.emptyTable();
    }
    spRationParamEco->setEnabled(classeur);
    btImprimer->setEnabled(classeur);

    // Each column is read, retitled and written back, so the field, width and read-only flag set
    // in CreerControles are kept; the begin and end calls group these changes into one update.
    dgAliments->beginColumnsUpdate();
    for (int i = 0; i < 7; ++i) {
        vx::qt::DbGridColumn c = dgAliments->column(i);
        c.title = titre(m_eco->TitresAliments[std::size_t(i)]);
        dgAliments->setColumn(i, c);
    }
    dgAliments->endColumnsUpdate();
    dgSynthese->beginColumnsUpdate();
    for (int i = 0; i < 4; ++i) {
        vx::qt::DbGridColumn c = dgSynthese->column(i);
        // Column 0 gets a single space whatever TitresSynthese[0] holds.
        c.title = i == 0 ? QStringLiteral(" ") : titre(m_eco->TitresSynthese[std::size_t(i)]);
        dgSynthese->setColumn(i, c);
    }
    dgSynthese->endColumnsUpdate();

    // The label is shown only when the analysis reports an error; an empty Erreur hides it.
    lbErreur->setText(q(m_eco->Erreur));
    lbErreur->setVisible(!m_eco->Erreur.empty());
}

void TFmAnalyseEconomique::spRationParamEcoClick()
{
    // Does nothing without an open ration file. Unlike Actualiser, this check does not refuse an
    // empty file, but in that case the button is already disabled.
    if (!DmRation || !DmRation->RatFichierRation || !DmRation->RatFichierRation->active())
        return;
    TFmSaisieParametres::CreateForCodeType(this, Texte(100123), CodeTypeEconomie);
    // Recomputes right after the parameter entry call, so changed economic parameters show in both
    // grids.
    Actualiser();
}

bool TFmAnalyseEconomique::Imprimer(const QString& FichierPdf)
{
    const TAnalyseEconomique& e = *m_eco;
    vx::report::Report rapport;
    rapport.bindTable("Aliments", &m_eco->taAliments);
    rapport.bindTable("Synthese", &m_eco->tbSynthese);
    // The tables are bound before the template is loaded; if loading fails, the method returns
    // false and nothing is output.
    if (!ChargerCadreEdition(rapport, "Eco.rtm", LangueCode3Anglais))
        return false;
    // Any component name the template lacks is skipped, so the rest still prints.
    auto poser = [&](const char* nom, const std::string& texte) {
        if (vx::report::ReportComponent* c = rapport.component(nom))
            c->caption = texte;
    };
    auto format = [&](const char* nom, const std::string& masque) {
        if (vx::report::ReportComponent* c = rapport.component(nom))
            c->displayFormat = masque;
    };
    poser("ppLbTitre", windowTitle().toStdString());
    poser("ppLbAliments", Texte(35000));
    poser("ppLbResultats", Texte(35006));
    poser("ppLbNum", Texte(24002));
    poser("ppLbLib", Texte(24003));
    poser("ppLbQteExprimees", Texte(100114));
    // Feed titles 2 to 6 go to ALI1 to ALI5; for example, TitresAliments[2], the KGMS column's
    // title, goes to ALI1. The NOALI and NOM titles are not set this way.
    for (int i = 2; i <= 6; ++i)
        poser(("ALI" + std::to_string(i - 1)).c_str(), sansRetour(e.TitresAliments[std::size_t(i)]));
    // Synthesis titles 1 to 3 go to SYNT1 to SYNT3, index for index.
    for (int i = 1; i <= 3; ++i)
        poser(("SYNT" + std::to_string(i)).c_str(), sansRetour(e.TitresSynthese[std::size_t(i)]));
    // Quantities, costs and the daily total use the analysis's F1 mask; the totals per litre and
    // per kilogram use F2.
    for (const char* n : {"ppKGMS", "ppKGMB", "ppCOUTMS", "ppCOUTMB", "ppCOUTTOTAL", "ppTOTALJ"})
        format(n, e.F1);
    format("ppTOTALL", e.F2);
    format("ppTOTALKG", e.F2);
    // The ration's name, taken from RAT_LIBELLE of the current record, or an empty caption when
    // there is no ration file.
    poser("ppLabelRation",
          DmRation && DmRation->RatFichierRation ? DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString()
                                                 : std::string());
    return SortieEdition(rapport, this, FichierPdf);
}
