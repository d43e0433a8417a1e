/*
 * Tests the data-bound grid on the feed data module's feed table: typing into cells posts through
 * the table's validators, a refused value shows one error message and keeps the old value, and
 * pick lists, check boxes, paint, text and key hooks, column setup, chained and twin grids and
 * selection are checked on screen. The fixture sets a user, a feed file and two currencies on
 * RatApp before creating the data module and opening its table, and frees the grid before the
 * module. Cells are typed through the grid's own line editor, found as the visible one among the
 * viewport's children, with events run so its commit reaches the table. A last test checks a
 * filtered ration line table alone.
 */
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "ration/RatFichierDetailRation.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/qt/DbGridDelegate.h"
#include "platform/qt/QtUi.h"
#include "platform/text/NumberFormat.h"

#include "AvertissementsVue.h"
#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

namespace {

// The cell editor the grid has open now (closed ones may wait for deletion).
template <class T>
T* editeurOuvert(DbGrid& g)
{
    // Closed editors can stay as hidden children until they are deleted, so only a visible one
    // counts; the first found is returned, or null when none is open.
    for (T* e : g.viewport()->findChildren<T*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// A column bound by field name only, 80 pixels wide unless a width is given.
DbGridColumn colonne(const char* champ, int largeur = 80)
{
    DbGridColumn c;
    c.fieldName = champ;
    c.width = largeur;
    return c;
}

// The feed table of the feed data module, with its validators and events, shown
// in a grid as a feed screen shows it.
class DbGridTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The decimal separator is fixed to '.' so shown numbers and the "1.5" case do not depend
        // on the machine's settings.
        vx::FormatSettings::setDecimalSeparator('.');
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
        // With 1000 kg per price in the first currency, 1 in the second and a rate of 2, a
        // first-currency price of 350.5 becomes 350.5 / 1000 * 2 = 0.701 in the second.
        RatApp->Monnaie1.NbKgPourPrix = 1000;
        RatApp->Monnaie2.NbKgPourPrix = 1;
        RatApp->CoeffM1VersM2 = 2;
        // The module is created only after RatApp's user, feed file and currencies are set.
        dm = std::make_unique<TDmAliments>();
        t().open();
    }
    void TearDown() override
    {
        // The grid goes before the data module that owns its table.
        grid.reset();
        dm.reset();
        GuiFixture::TearDown();
    }
    TRatFichierAliment& t() { return *dm->RatFichierAliment; }
    // Appends and posts one feed with the given number, name and type code; a failed ASSERT only
    // leaves this helper.
    void aliment(int no, const std::string& nom, const char* type = "33001")
    {
        ASSERT_TRUE(t().append());
        t().fieldByName("ALI_NO").setAsInteger(no);
        t().fieldByName("ALI_NOM").setAsString(nom);
        t().fieldByName("ALI_TYPE").setAsString(type);
        t().fieldByName("ALI_TYPSPE").setAsString("34011");
        ASSERT_TRUE(t().post());
    }
    // Replaces any earlier grid; columns come before the table is bound, and the grid is shown at
    // a fixed size so visualRect, clicks and painting work on real cells.
    DbGrid& ouvrir(std::vector<DbGridColumn> colonnes)
    {
        grid = std::make_unique<DbGrid>();
        grid->setColumns(std::move(colonnes));
        grid->setDataset(&t());
        grid->resize(500, 300);
        grid->show();
        return *grid;
    }
    QModelIndex cellule(int row, int col) const { return grid->gridModel().index(row, col); }
    // Types a text into a cell's editor and confirms it with Enter.
    void taper(int row, int col, const QString& texte)
    {
        grid->setCurrentIndex(cellule(row, col));
        grid->edit(cellule(row, col));
        // The editor must be visible as soon as edit() returns; if none opened, the helper stops
        // with a fatal failure.
        auto* ed = editeurOuvert<QLineEdit>(*grid);
        ASSERT_NE(ed, nullptr);
        ed->selectAll();
        QTest::keyClicks(ed, texte);
        QTest::keyClick(ed, Qt::Key_Return);
        // The editor commits from the event loop; what the write refused is told once the view is done with it.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // What a cell shows, as the model gives it for display, which can differ from the stored value
    // once pick lists or text hooks apply.
    QString affiche(int row, int col) const { return grid->gridModel().data(cellule(row, col), Qt::DisplayRole).toString(); }

    std::unique_ptr<TDmAliments> dm;
    std::unique_ptr<DbGrid> grid;
};

TEST_F(DbGridTest, TypingPostsThroughTheValidators)
{
    aliment(12, "Orge");
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM"), colonne("ALI_COUT1"), colonne("ALI_COUT2")});
    // Either decimal key; the validator converts the price into the second currency.
    taper(0, 2, "350,5");
    // Browse shows the typed value was posted, not left in edit.
    EXPECT_EQ(t().state(), vx::DatasetState::Browse);
    EXPECT_DOUBLE_EQ(t().fieldByName("ALI_COUT1").asFloat(), 350.5);
    EXPECT_DOUBLE_EQ(t().fieldByName("ALI_COUT2").asFloat(), 350.5 / 1000 * 2);
    // The derived column shows the same text as the field's own display text.
    EXPECT_EQ(affiche(0, 3).toStdString(), t().fieldByName("ALI_COUT2").displayText());
    EXPECT_TRUE(m_ui.messages().empty());
    taper(0, 1, "Orge d'hiver");
    EXPECT_EQ(t().fieldByName("ALI_NOM").asString(), "Orge d'hiver");
    EXPECT_EQ(affiche(0, 1), "Orge d'hiver");
    // The name column stays editable after a write.
    EXPECT_TRUE(g.gridModel().flags(cellule(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(DbGridTest, RefusedValueShowsTheTableMessageAndKeepsTheOldValue)
{
    aliment(12, "Orge");
    ouvrir({colonne("ALI_NO"), colonne("ALI_NOM"), colonne("ALI_COUT1")});
    // Each case gives the column typed into, the text, and the one message expected.
    struct Cas { int col; const char* texte; std::string message; };
    // Puts the typed text in place of the first "%s" of the translated message.
    const auto nombre = [](int id, const std::string& texte) {
        std::string m = Traductor->Traduire(id);
        return m.replace(m.find("%s"), 2, texte);
    };
    // "-5" in the number column is refused by the table itself; "abc" in a price and "1.5" in the
    // integer number column are refused as numbers.
    const std::vector<Cas> cas = {
        // Refused by the table before its post.
        {0, "-5", Traductor->Traduire(100070)},
        // Not a number, told in the program's language.
        {2, "abc", nombre(109160, "abc")},
        {0, "1.5", nombre(109161, "1.5")},
    };
    for (const auto& c : cas) {
        // Cleared so each case counts only its own messages.
        m_ui.clear();
        taper(0, c.col, c.texte);
        ASSERT_EQ(m_ui.messages().size(), 1u) << c.texte;
        EXPECT_EQ(m_ui.lastMessage(), c.message);
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        // After each refusal the record is back in Browse with its number still 12 and its price
        // still null, so nothing is half written.
        EXPECT_EQ(t().state(), vx::DatasetState::Browse) << c.texte;
        EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 12) << c.texte;
        EXPECT_TRUE(t().fieldByName("ALI_COUT1").isNull()) << c.texte;
        EXPECT_EQ(affiche(0, 0), "12") << c.texte;
    }
}

TEST_F(DbGridTest, ReadOnlyColumnsCalculatedFieldsAndGridEditingOff)
{
    aliment(12, "Orge");
    DbGridColumn nom = colonne("ALI_NOM");
    nom.readOnly = true;
    DbGrid& g = ouvrir({colonne("ALI_NO"), nom, colonne("PAS_UN_CHAMP")});
    const auto editable = [&](int col) { return bool(g.gridModel().flags(cellule(0, col)) & Qt::ItemIsEditable); };
    EXPECT_TRUE(editable(0));
    EXPECT_FALSE(editable(1));
    // Empty text for a column bound to no field.
    EXPECT_FALSE(editable(2)); // unbound
    EXPECT_EQ(affiche(0, 2), "");
    // With editing off every cell is read-only and setData through the model is refused too, so
    // the field keeps 12.
    g.setEditing(false);
    EXPECT_FALSE(editable(0));
    EXPECT_FALSE(g.gridModel().setData(cellule(0, 0), "13", Qt::EditRole));
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 12);
    g.setEditing(true);
    // Grid read-only is a separate switch: with editing back on, it still blocks edits.
    g.setGridReadOnly(true);
    EXPECT_FALSE(editable(0));
}

TEST_F(DbGridTest, PickListStoresTheCodeAndShowsTheText)
{
    aliment(12, "Orge", "33001");
    DbGridColumn type = colonne("ALI_TYPE", 120);
    // Codes and texts are paired by position: "33001" shows "Concentré".
    type.pickList = {"33000", "33001", "33002"};
    type.pickTexts = {"Fourrage", "Concentré", "Minéral"};
    type.listEntriesOnly = true;
    DbGrid& g = ouvrir({colonne("ALI_NO"), type});
    EXPECT_EQ(affiche(0, 1), "Concentré");
    // Through the grid's own editor.
    g.setCurrentIndex(cellule(0, 1));
    g.edit(cellule(0, 1));
    auto* combo = editeurOuvert<QComboBox>(g);
    ASSERT_NE(combo, nullptr);
    // With list entries only, the grid's combo cannot be typed into.
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "Concentré");
    // Index 0 is "Fourrage"; Return commits it and the table receives its code "33000".
    combo->setCurrentIndex(0);
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33000");
    EXPECT_EQ(affiche(0, 1), "Fourrage");
    // The edit role gives the stored code while the display role gives the text.
    EXPECT_EQ(g.gridModel().data(cellule(0, 1), Qt::EditRole).toString(), "33000");
    // A text outside the list is refused; without "list entries only" it is stored as typed.
    EXPECT_FALSE(g.gridModel().setData(cellule(0, 1), "Paille", Qt::EditRole));
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33000");
    EXPECT_TRUE(g.gridModel().setData(cellule(0, 1), "33002", Qt::EditRole)); // a stored value as such
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33002");
    // Set through setColumn, the rule's removal reaches the model; a value matching no code is
    // shown as stored.
    type.listEntriesOnly = false;
    g.setColumn(1, type);
    EXPECT_TRUE(g.gridModel().setData(cellule(0, 1), "Paille", Qt::EditRole));
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "Paille");
    EXPECT_EQ(affiche(0, 1), "Paille");
}

TEST_F(DbGridTest, BooleanCheckBox)
{
    aliment(12, "Orge");
    DbGridColumn sel = colonne("ALI_SELECTED", 40);
    sel.checkBox = true;
    DbGrid& g = ouvrir({colonne("ALI_NO"), sel});
    // A check box column gives its state through CheckStateRole and no display text.
    EXPECT_EQ(g.gridModel().data(cellule(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(g.gridModel().data(cellule(0, 1), Qt::DisplayRole).isNull());
    EXPECT_TRUE(g.gridModel().setData(cellule(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(t().fieldByName("ALI_SELECTED").asBoolean());
    EXPECT_EQ(g.gridModel().data(cellule(0, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    // A click on the box in the middle of the cell switches it back; beside it only selects.
    const QRect r = g.visualRect(cellule(0, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 2, r.center().y()));
    EXPECT_TRUE(t().fieldByName("ALI_SELECTED").asBoolean());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
    // Only the centre click switched the box, and the change was posted: the record is back in
    // Browse.
    EXPECT_FALSE(t().fieldByName("ALI_SELECTED").asBoolean());
    EXPECT_EQ(t().state(), vx::DatasetState::Browse);
}

TEST_F(DbGridTest, CursorAndViewFollowEachOther)
{
    for (int i = 1; i <= 5; ++i)
        aliment(i * 10, "Aliment " + std::to_string(i));
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM")});
    // Moving the table to number 40, the fourth record, moves the view's current row to 3.
    ASSERT_TRUE(t().locate("ALI_NO", vx::Variant(std::int32_t(40))));
    EXPECT_EQ(g.currentIndex().row(), 3);
    g.setCurrentIndex(cellule(1, 1));
    // The other way round: selecting row 1 moves the table to number 20.
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 20);
    // A table that refuses to leave its record keeps the view on it.
    t().beforeScroll = [](vx::Dataset&) { throw vx::AbortOperation(); };
    g.setCurrentIndex(cellule(4, 1));
    QApplication::processEvents();
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 20);
    EXPECT_EQ(g.currentIndex().row(), 1);
    // Cleared so the table can move again.
    t().beforeScroll = nullptr;
}

TEST_F(DbGridTest, BulkLoadResetsTheViewOnce)
{
    aliment(1, "Premier");
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM")});
    QSignalSpy resets(&g.gridModel(), &QAbstractItemModel::modelReset);
    QSignalSpy cells(&g.gridModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&g.gridModel(), &QAbstractItemModel::rowsInserted);
    // With the table's controls off, 299 appends send no row or cell signals; enabling them sends
    // one reset, leaving 300 rows.
    t().disableControls();
    for (int i = 2; i <= 300; ++i)
        aliment(i, "Aliment " + std::to_string(i));
    t().enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(cells.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(g.gridModel().rowCount(), 300);
    // After the reset the view's current row is the table's current record.
    EXPECT_EQ(g.currentIndex().row(), t().viewRowOfCurrent());
}

TEST_F(DbGridTest, PaintHookColoursARow)
{
    for (int no : {12, 13, 14})
        aliment(no, "Aliment " + std::to_string(no));
    t().first();
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM", 150)});
    const QColor rouge(200, 30, 30);
    // Runs for each painted cell; only the row whose number is 13, row 1, gets a red background
    // and bold text.
    g.onPaintCell = [&](DbGrid& grille, vx::qt::DbGridCellPaint& p) {
        if (grille.gridModel().value(p.row, "ALI_NO") == vx::Variant(std::int32_t(13))) {
            p.background = rouge;
            p.bold = true;
        }
    };
    g.viewport()->update();
    // grab paints the viewport at once; a pixel 3 pixels inside a cell's top-left corner gives its
    // background.
    const QImage image = g.viewport()->grab().toImage();
    auto couleur = [&](int row, int col) {
        const QRect r = g.visualRect(cellule(row, col));
        return image.pixelColor(r.left() + 3, r.top() + 3);
    };
    EXPECT_EQ(couleur(1, 0), rouge);
    EXPECT_EQ(couleur(1, 1), rouge);
    // Row 2 keeps its own background.
    EXPECT_NE(couleur(2, 1), rouge);
}

TEST_F(DbGridTest, PaintHookTakesTheHighlightOffTheCurrentCell)
{
    for (int no : {12, 13})
        aliment(no, "Aliment " + std::to_string(no));
    t().first();
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM", 150)});
    // White as the base, in place of the highlight: nothing but the white must show.
    g.onPaintCell = [](DbGrid&, vx::qt::DbGridCellPaint& p) {
        p.selected = false;
        p.background = Qt::white;
    };
    g.setFocus();
    g.setSelectedColumn(1);
    ASSERT_TRUE(g.selectionModel()->isSelected(cellule(0, 1)));
    g.viewport()->update();
    const QImage image = g.viewport()->grab().toImage();
    const QRect r = g.visualRect(cellule(0, 1));
    EXPECT_EQ(image.pixelColor(r.left() + 3, r.center().y()), QColor(Qt::white));
}

TEST_F(DbGridTest, TwinGridsScrollTogether)
{
    // Loaded with controls off so both grids are filled by one reset.
    t().disableControls();
    for (int i = 1; i <= 200; ++i)
        aliment(i, "Aliment " + std::to_string(i));
    t().enableControls();
    t().first();
    QWidget fenetre;
    auto* layout = new QHBoxLayout(&fenetre);
    auto* titres = new DbGrid;
    auto* valeurs = new DbGrid;
    titres->setColumns({colonne("ALI_NOM", 120)});
    valeurs->setColumns({colonne("ALI_NO"), colonne("ALI_COUT1")});
    titres->setDataset(&t());
    valeurs->setDataset(&t());
    // titres shows no vertical scroll bar of its own; linkScrolling ties its vertical position to
    // valeurs both ways, as the next checks show.
    titres->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titres->linkScrolling(*valeurs);
    layout->addWidget(titres);
    layout->addWidget(valeurs);
    fenetre.resize(500, 300);
    fenetre.show();
    QApplication::processEvents();
    // More than 50 rows' worth of scrolling, so position 50 is reachable.
    ASSERT_GT(valeurs->verticalScrollBar()->maximum(), 50);
    valeurs->verticalScrollBar()->setValue(50);
    EXPECT_EQ(titres->verticalScrollBar()->value(), 50);
    EXPECT_EQ(titres->rowAt(0), valeurs->rowAt(0));
    titres->verticalScrollBar()->setValue(20);
    EXPECT_EQ(valeurs->verticalScrollBar()->value(), 20);
    // Moving the table brings the row into both.
    t().last();
    QApplication::processEvents();
    EXPECT_EQ(titres->currentIndex().row(), 199);
    EXPECT_EQ(valeurs->currentIndex().row(), 199);
    EXPECT_EQ(titres->verticalScrollBar()->value(), valeurs->verticalScrollBar()->value());
    EXPECT_EQ(valeurs->verticalScrollBar()->value(), valeurs->verticalScrollBar()->maximum());
}

TEST_F(DbGridTest, ChainedGridsShowTheirMastersColumnsAndScrollWithIt)
{
    aliment(1, "Orge");
    // Stacked as a nutrient grid with three constraint grids under it: each
    // follows the one named, the last through the whole chain.
    QWidget fenetre;
    auto* layout = new QVBoxLayout(&fenetre);
    std::vector<DbGrid*> g;
    for (int i = 0; i < 4; ++i) {
        g.push_back(new DbGrid);
        std::vector<DbGridColumn> c;
        // Twelve columns alternating name and number, one pixel wider per grid (40 to 43), so
        // equal widths can only come from the master.
        for (int k = 0; k < 12; ++k)
            c.push_back(colonne(k % 2 ? "ALI_NO" : "ALI_NOM", 40 + i));
        g.back()->setColumns(c);
        g.back()->setDataset(&t());
        layout->addWidget(g.back());
    }
    DbGrid& maitre = *g[0];
    // Each grid follows the one above, so g[3] reaches the master through g[2] and g[1].
    ASSERT_TRUE(g[1]->setMasterGrid(&maitre));
    ASSERT_TRUE(g[2]->setMasterGrid(g[1]));
    ASSERT_TRUE(g[3]->setMasterGrid(g[2]));
    fenetre.resize(250, 400);
    fenetre.show();
    QApplication::processEvents();
    // Every follower must match the master's hidden state and section size on all 12 columns.
    auto memes = [&](const char* etape) {
        SCOPED_TRACE(etape);
        for (int i = 1; i < 4; ++i)
            for (int k = 0; k < 12; ++k) {
                EXPECT_EQ(g[i]->isColumnHidden(k), maitre.isColumnHidden(k)) << i << " " << k;
                EXPECT_EQ(g[i]->horizontalHeader()->sectionSize(k), maitre.horizontalHeader()->sectionSize(k))
                    << i << " " << k;
            }
    };
    memes("chained");
    // g[3] was set up at 43 pixels but shows the master's 40.
    EXPECT_EQ(g[3]->columnWidth(0), 40);
    // Changes of the master's columns, by the owner or by a drag, reach the chain.
    maitre.setColumnVisible(0, false);
    memes("hidden");
    maitre.setColumnWidth(3, 90);
    memes("widened");
    maitre.horizontalHeader()->resizeSection(4, 70);
    memes("dragged");
    // A width set on a follower gives way to its master's; one dragged there goes to the master.
    g[3]->setColumnWidth(5, 20);
    memes("set below");
    g[3]->horizontalHeader()->resizeSection(6, 75);
    // A drag on the last follower reaches the master at the top of the chain.
    EXPECT_EQ(maitre.columnWidth(6), 75);
    memes("dragged below");
    // Scrolling any grid of the chain scrolls them all.
    ASSERT_GT(maitre.horizontalScrollBar()->maximum(), 2);
    // Scrolling from the last grid reaches all four, and scrolling the master does too.
    g[3]->horizontalScrollBar()->setValue(2);
    for (DbGrid* x : g)
        EXPECT_EQ(x->horizontalScrollBar()->value(), 2);
    maitre.horizontalScrollBar()->setValue(1);
    for (DbGrid* x : g)
        EXPECT_EQ(x->horizontalScrollBar()->value(), 1);
    // No loop; unchained, a grid keeps its own widths.
    EXPECT_FALSE(maitre.setMasterGrid(g[3]));
    EXPECT_FALSE(g[1]->setMasterGrid(g[1]));
    EXPECT_TRUE(g[3]->setMasterGrid(nullptr));
    // The 33 reaches g[2], still chained, while the unchained g[3] keeps the 40 it had from the
    // master, not its own 43.
    maitre.setColumnWidth(7, 33);
    EXPECT_EQ(g[2]->columnWidth(7), 33);
    EXPECT_EQ(g[3]->columnWidth(7), 40);
    // A master freed first leaves its followers working.
    delete g[1];
    // With its master freed, g[2] takes a width set on itself.
    g[2]->setColumnWidth(8, 50);
    EXPECT_EQ(g[2]->columnWidth(8), 50);
}

TEST_F(DbGridTest, ColumnsTitlesWidthsAndRebinding)
{
    aliment(12, "Orge");
    DbGridColumn no = colonne("ALI_NO", 50);
    // A two-line title and a header tooltip.
    no.title = "Numéro\nd'aliment";
    no.titleHint = "Le numéro";
    DbGridColumn nom = colonne("ALI_NOM", 120);
    nom.minWidth = 99;
    DbGrid& g = ouvrir({no, nom, colonne("ALI_COUT1")});
    auto& m = g.gridModel();
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Numéro\nd'aliment");
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "Le numéro");
    // Without a title the field's label.
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              t().fieldByName("ALI_NOM").displayLabel());
    EXPECT_EQ(g.horizontalHeader()->sectionSize(0), 50);
    // Not below the minimum width.
    g.horizontalHeader()->resizeSection(1, 40);
    // A resize to 40 is held at the minimum width of 99.
    EXPECT_EQ(g.horizontalHeader()->sectionSize(1), 99);
    std::vector<std::pair<int, int>> tailles;
    // Set after the earlier resizes, so only the resize to 70 is recorded, with its column and
    // width.
    g.onColumnResize = [&](DbGrid&, int col, int w) { tailles.push_back({col, w}); };
    g.horizontalHeader()->resizeSection(0, 70);
    EXPECT_EQ(g.columnWidth(0), 70);
    EXPECT_EQ(tailles, (std::vector<std::pair<int, int>>{{0, 70}}));
    g.setColumnVisible(2, false);
    EXPECT_TRUE(g.isColumnHidden(2));
    // Re-bound at run time.
    g.setColumnField(1, "ALI_NO");
    EXPECT_EQ(affiche(0, 1), "12");
    // Reordered on screen, the logical columns stay.
    g.moveColumn(0, 1);
    EXPECT_EQ(g.columnAtVisual(0), 1);
    EXPECT_EQ(g.visualColumn(0), 1);
    // The base forms' title adaptation writes through the model.
    EXPECT_TRUE(m.setHeaderData(2, Qt::Horizontal, "Prix €", Qt::DisplayRole));
    // A header text set through the model is kept as the column's title.
    EXPECT_EQ(g.column(2).title, "Prix €");
    // Many changes, one reset.
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    // Between begin and end the three rebinds give one reset instead of one each.
    g.beginColumnsUpdate();
    for (int i = 0; i < 3; ++i)
        g.setColumnField(i, "ALI_NOM");
    g.endColumnsUpdate();
    EXPECT_EQ(resets.count(), 1);
    // Column 2, now bound to ALI_NOM, shows "Orge".
    EXPECT_EQ(affiche(0, 2), "Orge");
}

TEST_F(DbGridTest, TextAndHintHooksAndImages)
{
    aliment(12, "Orge");
    aliment(13, "Blé");
    DbGridColumn nom = colonne("ALI_NOM");
    QPixmap rouge(8, 8), vert(8, 8);
    rouge.fill(Qt::red);
    vert.fill(Qt::green);
    nom.images = {rouge, vert};
    // Picks an image per row: the green one for row 1, -1 for none elsewhere.
    nom.imageIndex = [&](int row) { return row == 1 ? 1 : -1; };
    DbGrid& g = ouvrir({colonne("ALI_NO"), nom});
    // Changes the shown text in place; only column 0 is prefixed, so row 1's "13" shows "n° 13".
    g.setGetText([](int row, int col, QString& texte) {
        if (col == 0)
            texte = "n° " + texte;
    });
    // A hint only for column 1; the other columns give a null tooltip.
    g.setCellHint([](int row, int col) { return col == 1 ? QString("ligne %1").arg(row) : QString(); });
    EXPECT_EQ(affiche(1, 0), "n° 13");
    EXPECT_EQ(g.gridModel().data(cellule(1, 1), Qt::ToolTipRole).toString(), "ligne 1");
    EXPECT_TRUE(g.gridModel().data(cellule(1, 0), Qt::ToolTipRole).isNull());
    // Row 0's index -1 gives no decoration.
    EXPECT_TRUE(g.gridModel().data(cellule(0, 1), Qt::DecorationRole).isNull());
    EXPECT_EQ(g.gridModel().data(cellule(1, 1), Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(0, 0),
              QColor(Qt::green));
}

// A number column too narrow for its number shows "###"; a mark the text hook
// puts in place of the number (a mix head's "<<>>") is shown as it is.
TEST_F(DbGridTest, OnlyANumberTooWideBecomesHashes)
{
    aliment(99999, "Orge");
    aliment(98888, "Blé");
    DbGridColumn no = colonne("ALI_NO");
    // 24 pixels, too narrow for a five-digit number.
    no.width = 24;
    DbGrid& g = ouvrir({no, colonne("ALI_NOM")});
    auto numero = [&](int row) { return int(g.gridModel().value(row, "ALI_NO").number()); };
    // Only the row numbered 98888 gets the mark in place of its number.
    g.setGetText([&](int row, int col, QString& texte) {
        if (col == 0 && numero(row) == 98888)
            texte = QStringLiteral("<<>>>>");
    });
    g.show();
    QCoreApplication::processEvents();
    for (int row = 0; row < 2; ++row) {
        QStyleOptionViewItem opt;
        opt.initFrom(g.viewport());
        opt.rect = g.visualRect(cellule(row, 0));
        // shownText gives the text the delegate would draw in the given rectangle: "###" for
        // 99999, which does not fit, and the mark unchanged for 98888.
        const QString montre = static_cast<vx::qt::DbGridDelegate*>(g.itemDelegate())->shownText(opt, cellule(row, 0));
        EXPECT_EQ(montre, numero(row) == 98888 ? QStringLiteral("<<>>>>") : QStringLiteral("###")) << row;
    }
}

TEST_F(DbGridTest, KeyColumnAndMouseEvents)
{
    aliment(12, "Orge");
    aliment(13, "Blé");
    DbGridColumn cout = colonne("ALI_COUT1");
    cout.ellipsisButton = true;
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM"), cout});
    std::vector<std::string> journal;
    g.onColEnter = [&](DbGrid&, int c) { journal.push_back("enter " + std::to_string(c)); };
    g.onColExit = [&](DbGrid&, int c) { journal.push_back("exit " + std::to_string(c)); };
    // Starts on column 0, then clears the log so only the column change is recorded.
    g.setCurrentIndex(cellule(0, 0));
    journal.clear();
    // The old column's exit comes before the new one's enter.
    g.setSelectedColumn(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 0", "enter 2"}));
    EXPECT_EQ(g.selectedColumn(), 2);
    // Another row, or the table's view rebuilt, is no column change.
    journal.clear();
    g.setCurrentIndex(cellule(1, 2));
    // Neither a row change nor refresh counts as a column change.
    t().refresh();
    EXPECT_EQ(g.selectedColumn(), 2);
    EXPECT_TRUE(journal.empty());

    // A dropped key opens no editor; a consumed key goes no further.
    g.setCurrentIndex(cellule(0, 1));
    // The hook can replace the typed character; a null QChar drops the key, so 'x' opens no
    // editor.
    g.onKeyPress = [](DbGrid&, QChar& ch) {
        if (ch == 'x')
            ch = QChar();
    };
    int f2 = 0;
    // Setting key to 0 consumes F2 before the grid can open an editor with it.
    g.onKeyDown = [&](DbGrid&, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F2) {
            ++f2;
            key = 0;
        }
    };
    const auto editeur = [&] { return editeurOuvert<QLineEdit>(g); };
    QTest::keyClick(&g, Qt::Key_X);
    EXPECT_EQ(editeur(), nullptr);
    QTest::keyClick(&g, Qt::Key_F2);
    EXPECT_EQ(f2, 1);
    EXPECT_EQ(editeur(), nullptr);
    // Keys typed into an editor go through the same hooks.
    QTest::keyClick(&g, Qt::Key_B);
    auto* ed = editeurOuvert<QLineEdit>(g);
    ASSERT_NE(ed, nullptr);
    QTest::keyClicks(ed, "lxe");
    EXPECT_EQ(ed->text(), "ble");
    // Escape cancels the edit and leaves the table in Browse.
    QTest::keyClick(ed, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(t().state(), vx::DatasetState::Browse);

    // Clicks, double clicks and the ellipsis button of the current cell.
    std::vector<std::pair<int, int>> clics, doubles;
    std::vector<int> boutons;
    g.onCellClick = [&](DbGrid&, int r, int c) { clics.push_back({r, c}); };
    g.onDblClick = [&](DbGrid&, int r, int c) { doubles.push_back({r, c}); };
    g.onEllipsisClick = [&](DbGrid&, int c) { boutons.push_back(c); };
    // With editing off, clicks select and report instead of opening editors.
    g.setEditing(false);
    const QRect r10 = g.visualRect(cellule(1, 0));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r10.center());
    EXPECT_EQ(clics, (std::vector<std::pair<int, int>>{{1, 0}}));
    // The click on row 1 moved the table to number 13.
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 13);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, r10.center());
    EXPECT_EQ(doubles, (std::vector<std::pair<int, int>>{{1, 0}}));
    g.setCurrentIndex(cellule(1, 2));
    // ellipsisRect gives where the button sits in the current cell; a click on its centre reports
    // the column.
    const QRect bouton = vx::qt::DbGridDelegate::ellipsisRect(g.visualRect(cellule(1, 2)));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, bouton.center());
    EXPECT_EQ(boutons, std::vector<int>{2});
}

// A key hook that shows a box while a cell is typed in: the box's own event
// loop takes the focus from the editor, which the view closes and frees; the
// key then goes nowhere, what was typed is written, and the grid goes on.
TEST_F(DbGridTest, BoxFromAKeyHookWhileACellIsTyped)
{
    aliment(12, "Orge");
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM"), colonne("ALI_COUT1")});
    // A real Qt ui for this scope, so the hook's message opens a real modal QMessageBox.
    vx::qt::QtUi boites;
    vx::ui::ScopedUi reelles(boites);
    int vus = 0;
    g.onKeyDown = [&](DbGrid&, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F9) {
            ++vus;
            vx::ui::ui().message("F9", vx::ui::Information, vx::ui::ButtonOk);
        }
    };
    g.activateWindow();
    g.setFocus();
    QApplication::processEvents();
    g.setCurrentIndex(cellule(0, 1));
    QTest::keyClick(&g, Qt::Key_B);
    QLineEdit* ed = editeurOuvert<QLineEdit>(g);
    ASSERT_NE(ed, nullptr);
    QTest::keyClicks(ed, "le");
    bool repondu = false;
    // Answers the box with Ok once it shows, from inside its modal loop opened by F9.
    vxtest::whenModal([&](QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(boite, nullptr);
        boite->button(QMessageBox::Ok)->click();
        repondu = true;
    });
    QTest::keyClick(ed, Qt::Key_F9);
    EXPECT_TRUE(repondu);
    EXPECT_EQ(vus, 1);
    // Two event rounds let the closed editor's text reach the table.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(t().fieldByName("ALI_NOM").asString(), "ble");
    EXPECT_EQ(t().state(), vx::DatasetState::Browse);
    // The grid still edits.
    taper(0, 1, "Orge");
    EXPECT_EQ(t().fieldByName("ALI_NOM").asString(), "Orge");
}

// Return in a cell's editor writes the text into the cell the editor was
// opened on before the grid's key hooks see the key: a hook that posts, moves
// to another row or rebuilds the rows finds the text written, and the view is
// never handed an editor it no longer holds. Each key reaches the hooks once.
TEST_F(DbGridTest, ReturnWritesTheCellBeforeTheKeyHooks)
{
    aliment(12, "Orge");
    aliment(13, "Blé");
    aliment(14, "Maïs");
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM"), colonne("ALI_COUT1")});
    // The write leaves the record in edit, for the hook to post.
    g.setAutoPost(false);
    AvertissementsVue avertissements;
    // The row of a feed by number, or -1; looked up each time because a case can move or rebuild
    // the rows.
    const auto rangDe = [&](int no) {
        for (int r = 0; r < g.gridModel().rowCount(); ++r)
            if (g.gridModel().value(r, "ALI_NO").number() == no)
                return r;
        return -1;
    };
    struct Cas {
        const char* nom;
        Qt::Key touche;
        std::function<void()> crochet; // what the hook does with the key
    };
    // "posts" posts in the hook, "moves on" moves to the next record with Enter, "rebuilds" posts
    // and rebuilds the rows.
    const Cas cas[] = {
        {"posts", Qt::Key_Return, [&] { EXPECT_TRUE(t().post()); }},
        {"moves on", Qt::Key_Enter, [&] { t().next(); }},
        {"rebuilds", Qt::Key_Return, [&] { EXPECT_TRUE(t().post()); t().refresh(); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A different name per case, so text left by an earlier case cannot pass.
        const std::string nom = std::string("Seigle ") + c.nom;
        g.activateWindow();
        g.setFocus();
        QApplication::processEvents();
        g.setCurrentIndex(cellule(rangDe(13), 1));
        std::vector<std::string> vus;
        // Records the name seen at Return or Enter, and runs the case's action only while the
        // record is in edit, that is written but not yet posted.
        g.onKeyDown = [&](DbGrid&, int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return;
            vus.push_back(t().fieldByName("ALI_NOM").asString());
            if (t().isEditing())
                c.crochet();
        };
        // 'S' opens the editor with that letter and the rest of the name follows, e.g. "Seigle
        // posts".
        QTest::keyClick(&g, 'S');
        QLineEdit* ed = editeurOuvert<QLineEdit>(g);
        ASSERT_NE(ed, nullptr);
        QTest::keyClicks(ed, QString::fromStdString(nom.substr(1)));
        QTest::keyClick(ed, c.touche);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(vus, std::vector<std::string>{nom}) << "the hooks see the text written, once";
        EXPECT_EQ(g.gridModel().value(rangDe(13), "ALI_NOM").string(), nom);
        EXPECT_EQ(editeurOuvert<QLineEdit>(g), nullptr);
        // Any edit still open is posted so the next case starts in Browse.
        if (t().isEditing()) {
            ASSERT_TRUE(t().post());
        }
        // No warning in any case.
        EXPECT_EQ(avertissements.lus(), std::vector<std::string>{});
    }
}

TEST_F(DbGridTest, MultiRowAndWholeRowSelection)
{
    for (int i = 1; i <= 6; ++i)
        aliment(i, "Aliment " + std::to_string(i));
    DbGrid& g = ouvrir({colonne("ALI_NO"), colonne("ALI_NOM")});
    // Multi-select switches the grid to selecting whole rows.
    g.setMultiSelect(true);
    EXPECT_EQ(g.selectionBehavior(), QAbstractItemView::SelectRows);
    g.clearSelectedRows();
    for (int row : {1, 3, 4})
        g.selectionModel()->select(cellule(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(g.selectedRows(), (std::vector<int>{1, 3, 4}));
    // The table's moves leave a multi-row selection alone.
    t().first();
    EXPECT_EQ(g.selectedRows(), (std::vector<int>{1, 3, 4}));
    g.clearSelectedRows();
    EXPECT_TRUE(g.selectedRows().empty());
    g.setMultiSelect(false);
    // With single row selection, locating number 5 selects row 4 and both its cells.
    g.setRowSelect(true);
    ASSERT_TRUE(t().locate("ALI_NO", vx::Variant(std::int32_t(5))));
    EXPECT_EQ(g.selectedRows(), std::vector<int>{4});
    EXPECT_EQ(g.selectionModel()->selectedIndexes().size(), 2);
}

TEST_F(DbGridTest, ATableFreedBeforeItsGridLeavesItEmpty)
{
    aliment(12, "Orge");
    DbGrid& g = ouvrir({colonne("ALI_NO")});
    // Freeing the data module frees the table; the grid drops it, shows no rows and still paints.
    dm.reset();
    EXPECT_EQ(g.gridModel().rowCount(), 0);
    EXPECT_EQ(g.dataset(), nullptr);
    g.viewport()->grab();
}

} // namespace

namespace {

// A line table filtered on a current ration number, as the ration data module keeps it.
TEST(DbGridFilter, FilterSwitchedWithoutBracketShowsTheNewRows)
{
    // Fixed so the test does not depend on the machine's decimal separator.
    vx::FormatSettings::setDecimalSeparator('.');
    TRatFichierDetailRation t;
    t.open();
    int courant = 10;
    for (int norat : {10, 20})
        for (int ordre : {1, 2}) {
            ASSERT_TRUE(t.append());
            t.fieldByName("DRA_NORAT").setAsInteger(norat);
            t.fieldByName("DRA_ORDRE").setAsInteger(ordre);
            t.fieldByName("DRA_NOM").setAsString("Ration " + std::to_string(norat) + " ligne " + std::to_string(ordre));
            ASSERT_TRUE(t.post());
        }
    // Keeps the lines of ration courant; a change of courant shows only when the filter is
    // switched on again.
    t.MemOnFilterRecord = [&](vx::Dataset& d, bool& ok) { ok = d.fieldByName("DRA_NORAT").asInteger() == courant; };
    t.setFiltered(true);
    DbGrid g;
    g.setColumns({colonne("DRA_NOM", 150)});
    g.setDataset(&t);
    const auto ligne = [&](int row) {
        return g.gridModel().data(g.gridModel().index(row, 0), Qt::DisplayRole).toString().toStdString();
    };
    ASSERT_EQ(g.gridModel().rowCount(), 2);
    EXPECT_EQ(ligne(1), "Ration 10 ligne 2");
    QSignalSpy changes(&g.gridModel(), &QAbstractItemModel::dataChanged);
    // Switched off the grid shows all four lines; switched on with 20, the two lines of ration 20.
    courant = 20;
    t.setFiltered(false);
    EXPECT_EQ(g.gridModel().rowCount(), 4);
    t.setFiltered(true);
    EXPECT_EQ(g.gridModel().rowCount(), 2);
    EXPECT_EQ(ligne(0), "Ration 20 ligne 1");
    // Refiltered to as many rows: the rows shown are read again, in one signal.
    courant = 10;
    changes.clear();
    // Same number of rows, so the model signals dataChanged once rather than a reset.
    t.setFiltered(true);
    EXPECT_EQ(ligne(0), "Ration 10 ligne 1");
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
