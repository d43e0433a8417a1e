/*
 * Shows the results of a choice study in a modal grid. ChargerSolutions splits Solutions into
 * records and fields and builds MemTable with one text column per choice group, counted from the
 * first record, plus the result. Hidden fields hold the result kind, the record number, the cost
 * value and a failure flag. It then fills the table and marks the cheapest combination. Solutions
 * and Meilleure must be set before ChargerSolutions runs. A click on a column title reaches
 * DBGridOrderChanged, which re-sorts MemTable through Trier, while the paint handler shows the
 * marked row in pale yellow and the current row in bold.
 */
#include "optim/forms/FmOptimChoiceResults.h"

#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

// Both marks are three characters long, and the parsing loops step past them with fin + 3.
constexpr const char* Fin = "###";
constexpr const char* Separateur = "@@@";
const QColor JaunePale(255, 255, 204);

std::string texte(int id) { return Traductor ? Traductor->Traduire(id) : std::string(); }

// The records of a solutions text; text after the last end mark is no record.
std::vector<std::string> enregistrements(const std::string& t)
{
    // "a@@@9 €###b@@@8 €###rest" gives two records and drops "rest"; a text without "###" gives
    // none.
    std::vector<std::string> r;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = t.find(Fin, debut)) != std::string::npos; debut = fin + 3)
        r.push_back(t.substr(debut, fin - debut));
    return r;
}

std::vector<std::string> champs(const std::string& e)
{
    // There is always at least one field, the text after the last separator: "a@@@b@@@12 €" gives
    // a, b and "12 €", and a text without a separator is a single field.
    std::vector<std::string> r;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = e.find(Separateur, debut)) != std::string::npos; debut = fin + 3)
        r.push_back(e.substr(debut, fin - debut));
    r.push_back(e.substr(debut));
    return r;
}

// The amount of a formatted cost ("12.345 €", "9,800 €"); false when it holds none.
bool valeurCout(const std::string& t, double& v)
{
    // Parsing starts at the first digit, keeps a minus sign placed just before it, then takes
    // digits, dots and commas: "-9,800 €" passes "-9,800" to the parser.
    std::size_t i = 0;
    while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i])))
        ++i;
    if (i == t.size())
        return false;
    std::size_t debut = i > 0 && t[i - 1] == '-' ? i - 1 : i;
    while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' || t[i] == ','))
        ++i;
    return vx::tryStrToFloatAnySeparator(t.substr(debut, i - debut), v);
}

} // namespace

TFmOptimChoiceResults::TFmOptimChoiceResults(QWidget* parent) : TFmModale(parent)
{
    setObjectName(QStringLiteral("FmOptimChoiceResults"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    DBGrid = new vx::qt::DbGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setGridReadOnly(true);
    DBGrid->setRowSelect(true);
    DBGrid->setTitleButtons(true);
    DBGrid->onPaintCell = [this](vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& c) { DBGridPaintColumnCell(g, c); };
    DBGrid->onOrderChanged = [this](vx::qt::DbGrid&, const std::string& o) { DBGridOrderChanged(o); };
    racine->addWidget(DBGrid, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bas = new QHBoxLayout(Panel1);
    bas->setContentsMargins(8, 8, 8, 8);
    btFermer = new QPushButton(Panel1);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    btFermer->setMinimumWidth(75);
    bas->addStretch(1);
    bas->addWidget(btFermer);
    racine->addWidget(Panel1);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);

    resize(595, 342);
    FormCreate();
}

TFmOptimChoiceResults::~TFmOptimChoiceResults()
{
    // The grid lets go of the table before it goes.
    if (DBGrid)
        DBGrid->setDataset(nullptr);
}

void TFmOptimChoiceResults::FormCreate()
{
    TFmModale::FormCreate();
    TraduireLibelles();
}

void TFmOptimChoiceResults::TraduireLibelles()
{
    setWindowTitle(QString::fromStdString(texte(100189)));
    btFermer->setText(QString::fromStdString(texte(100127)));
}

void TFmOptimChoiceResults::ChargerSolutions()
{
    // The grid lets go of the old table before that table is destroyed; with no record the dialog
    // is left without a table or columns.
    DBGrid->setDataset(nullptr);
    MemTable.reset();
    const std::vector<std::string> lignes = enregistrements(Solutions);
    if (lignes.empty())
        return;

    // The fields from the first record: one per choice group, the result and its kind;
    // hidden, the combination number and the cost's value for the sorts.
    const std::size_t n = champs(lignes.front()).size() - 1;
    // n is the field count of the first record minus the result. "Maize@@@Barley@@@12 €" gives n =
    // 2, with CHAMP1 and CHAMP2 labelled by text 100191 followed by the group number; a single
    // group uses text 100190.
    m_nomsChamps.clear();
    m_libelles.clear();
    for (std::size_t i = 1; i <= n; ++i) {
        m_nomsChamps.push_back("CHAMP" + std::to_string(i));
        m_libelles.push_back(n == 1 ? texte(100190) : texte(100191) + std::to_string(i));
    }
    m_nomsChamps.insert(m_nomsChamps.end(), {"RESULTAT", "TYPERES", "NUMERO", "VALEUR", "ECHEC"});
    m_libelles.insert(m_libelles.end(), {texte(100192), "", "", "", ""});
    std::vector<vx::FieldDef> defs;
    for (std::size_t i = 0; i < m_nomsChamps.size(); ++i) {
        vx::FieldDef d;
        d.name = m_nomsChamps[i].c_str();
        d.displayLabel = m_libelles[i].c_str();
        d.type = vx::FieldType::String;
        d.size = 50;
        // The fields after TYPERES are numeric: VALEUR is a float, while NUMERO and ECHEC are
        // integers. The group fields, RESULTAT and TYPERES are 50-character strings.
        if (i > n + 1) {
            d.type = m_nomsChamps[i] == "VALEUR" ? vx::FieldType::Float : vx::FieldType::Integer;
            d.size = 0;
        }
        defs.push_back(d);
    }
    MemTable = std::make_unique<vx::Dataset>();
    MemTable->setName("MemTable");
    MemTable->setFieldDefs(defs);
    MemTable->open();

    std::vector<vx::qt::DbGridColumn> colonnes;
    // Only the n group columns and the result are shown, with the result right-aligned; the other
    // fields stay hidden.
    for (std::size_t i = 0; i <= n; ++i) {
        vx::qt::DbGridColumn c;
        c.fieldName = m_nomsChamps[i];
        c.title = QString::fromStdString(m_libelles[i]);
        c.width = i < n ? 150 : 100;
        c.rightAligned = i == n;
        colonnes.push_back(c);
    }

    MemTable->disableControls();
    const std::string sansSolution = texte(100085);
    int numero = 0;
    for (const std::string& e : lignes) {
        const std::vector<std::string> f = champs(e);
        MemTable->append();
        // A short record fills fewer groups, and fields beyond n are dropped. The test i + 1 <
        // f.size() keeps the last field, the result, out of the groups.
        for (std::size_t i = 0; i + 1 < f.size() && i < n; ++i)
            MemTable->fieldByName(m_nomsChamps[i]).setAsString(f[i]);
        const std::string& resultat = f.back();
        MemTable->fieldByName("RESULTAT").setAsString(resultat);
        // TYPERES is "2" for the no-solution text and "1" otherwise; "0" later marks the best row.
        const bool echec = resultat == sansSolution;
        MemTable->fieldByName("TYPERES").setAsString(echec ? "2" : "1");
        // NUMERO is the record's position counted from 0, the same numbering that Meilleure uses.
        MemTable->fieldByName("NUMERO").setAsInteger(numero++);
        double v = 0;
        // A failure or a result with no readable amount gets ECHEC 1 and a value of 0, so cost
        // sorts place it after every priced row.
        const bool chiffre = !echec && valeurCout(resultat, v);
        MemTable->fieldByName("VALEUR").setAsFloat(chiffre ? v : 0);
        MemTable->fieldByName("ECHEC").setAsInteger(chiffre ? 0 : 1);
        MemTable->post();
    }

    // The study's cheapest combination; without it the cheapest cost shown, the first on a tie.
    int meilleure = -1;
    // Meilleure is kept only if it names a row that has a solution. Otherwise the scan in record
    // order takes the lowest value, and strict < keeps the first on a tie: values 12, 9.8 and 9.8
    // pick record 1.
    if (Meilleure >= 0 && MemTable->locate("NUMERO", vx::Variant(std::int32_t(Meilleure)))
        && MemTable->fieldByName("TYPERES").asString() == "1")
        meilleure = Meilleure;
    else {
        double cout = 0;
        for (MemTable->first(); !MemTable->eof(); MemTable->next())
            if (MemTable->fieldByName("ECHEC").asInteger() == 0) {
                const double v = MemTable->fieldByName("VALEUR").asFloat();
                if (meilleure < 0 || v < cout) {
                    meilleure = MemTable->fieldByName("NUMERO").asInteger();
                    cout = v;
                }
            }
    }
    if (meilleure >= 0 && MemTable->locate("NUMERO", vx::Variant(std::int32_t(meilleure)))) {
        MemTable->edit();
        MemTable->fieldByName("TYPERES").setAsString("0");
        MemTable->post();
    }
    // The grid opens sorted by ascending cost, with failures last.
    Trier("RESULTAT", false);
    MemTable->first();
    MemTable->enableControls();

    // The result column as wide as its longest text, the no-solution text included.
    int largeur = colonnes.back().width;
    for (const std::string& e : lignes)
        largeur = std::max(largeur, DBGrid->fontMetrics().horizontalAdvance(QString::fromStdString(champs(e).back())) + 12);
    colonnes.back().width = largeur;
    DBGrid->setDataset(MemTable.get());
    DBGrid->setColumns(std::move(colonnes));
    // The sort marker sits on the result column, index n, ascending, to match the sort above.
    DBGrid->setSortMarker(int(n), false);
}

void TFmOptimChoiceResults::Trier(const std::string& Champ, bool Descendant)
{
    if (Champ == "RESULTAT")
        MemTable->sortOn(Descendant ? "ECHEC;VALEUR DESC" : "ECHEC;VALEUR");
    else
        MemTable->sortOn(Champ, Descendant);
}

void TFmOptimChoiceResults::DBGridPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule)
{
    // Colours are reset from the palette for each cell before the best row's mark is applied.
    Cellule.foreground = palette().color(QPalette::WindowText);
    Cellule.background = palette().color(QPalette::Base);
    // The current row in bold: a highlight would hide the mark of the first row.
    Cellule.bold = Cellule.selected;
    Cellule.selected = false;
    const vx::Variant type = Grille.gridModel().value(Cellule.row, "TYPERES");
    if (type.isString() && type.string() == "0")
        Cellule.background = JaunePale;
}

void TFmOptimChoiceResults::DBGridOrderChanged(const std::string& Ordre)
{
    // An order of several fields is left as it is.
    if (!MemTable || Ordre.find(',') != std::string::npos || Ordre.find(';') != std::string::npos)
        return;
    MemTable->disableControls();
    // Only a single field is handled: "VALEUR DESC" sorts VALEUR descending and "CHAMP2" sorts
    // ascending. An empty order removes the sort, and an unknown field leaves the sort as it was.
    std::string champ = Ordre;
    const std::size_t desc = champ.find(" DESC");
    if (desc != std::string::npos)
        champ.erase(desc);
    while (!champ.empty() && champ.back() == ' ')
        champ.pop_back();
    if (champ.empty())
        MemTable->removeSort();
    else if (MemTable->findField(champ))
        Trier(champ, desc != std::string::npos);
    // The table is refreshed and repainted whether or not the sort changed.
    MemTable->refresh();
    MemTable->enableControls();
    DBGrid->viewport()->update();
}

void AfficherResultatsChoix(const std::string& TexteSolutions, int Meilleure, QWidget* parent)
{
    auto* fenetre = new TFmOptimChoiceResults(parent);
    // Solutions and Meilleure are set before ChargerSolutions reads them.
    fenetre->Solutions = TexteSolutions;
    fenetre->Meilleure = Meilleure;
    fenetre->ChargerSolutions();
    fenetre->exec(); // frees itself when closed
}
