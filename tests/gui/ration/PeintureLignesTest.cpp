// The cells of the grids over ration lines: a value cell in its criterion
// group's colour with negatives in red, the selected cell, the highlight kept
// by the quantities screen and taken off by the dialogs, a row's background by
// its feed category, the name of a feed waiting for an update.
#include "core/RatApplication.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/forms/PeintureLignes.h"

#include "GuiFixture.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPalette>

#include <string>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

// Expected colours: forage rows (category "33000" here), concentrate rows ("33001"), white where
// no category rule applies, and red for negative values and selected cells.
const QColor Fourrage(205, 253, 193), Concentre(206, 227, 231), Blanc(Qt::white), Rouge(Qt::red);
// What the view would draw without the painter: any colour none of the rules gives.
const QColor Vue(1, 2, 3);

class PeintureLignes : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The decimal separator is a process-wide setting, so it is fixed here and the grid
        // formats values the same whatever an earlier test left.
        vx::FormatSettings::setDecimalSeparator('.');
        t.open();
        // A forage with an update waiting, a concentrate with a negative PDIE, a line of neither.
        ligne("33000", 80, true);
        // Row 1 is a concentrate with a PDIE of -5, which the value-cell test expects in red.
        ligne("33001", -5, false);
        // Row 2 has an empty category, and its background is expected to be white.
        ligne("", 0, false);
        std::vector<DbGridColumn> colonnes;
        // There are three columns. The value test finds its column through columnOfField, and the
        // selection test always paints column 0, the name.
        for (const char* champ : {"DRA_NOM", "DRA_PDIE", "DRA_UFL"}) {
            DbGridColumn c;
            c.fieldName = champ;
            colonnes.push_back(c);
        }
        g.setColumns(colonnes);
        // The grid reads the three posted rows as rows 0 to 2, in the order they were appended.
        g.setDataset(&t);
        // Multi-select lets selectionner mark two rows at once, which the "several rows" cases
        // need.
        g.setMultiSelect(true);
    }
    // Appends and posts one row. UFL is always 0.9, so UFL cells are never negative. If an ASSERT
    // fails, only this helper returns, and SetUp carries on with fewer rows.
    void ligne(const char* categorie, double pdie, bool maj)
    {
        ASSERT_TRUE(t.append());
        t.fieldByName("DRA_TYPE").setAsString(categorie);
        t.fieldByName("DRA_PDIE").setAsFloat(pdie);
        t.fieldByName("DRA_UFL").setAsFloat(0.9);
        t.fieldByName("DRA_TOUPDATE").setAsBoolean(maj);
        ASSERT_TRUE(t.post());
    }
    // Background and foreground start as Vue, so a result still equal to Vue shows that the
    // painter left that colour untouched.
    static DbGridCellPaint cellule(int row, int column, bool selected)
    {
        DbGridCellPaint p;
        p.row = row;
        p.column = column;
        p.selected = selected;
        p.background = Vue;
        p.foreground = Vue;
        return p;
    }
    void selectionner(const std::vector<int>& rangs)
    {
        // The selection is cleared first, so an empty list leaves no row selected, and each case
        // starts from nothing.
        g.clearSelectedRows();
        for (int r : rangs)
            g.selectionModel()->select(g.gridModel().index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    TRatFichierDetailRation t;
    DbGrid g;
};

TEST_F(PeintureLignes, ValueCellsTakeTheirGroupsColourNegativesRedAndTheSelectionBoldRed)
{
    // When the highlight is taken off, the painter is expected to use the palette's window text
    // instead of the view's colour.
    const QColor texte = QApplication::palette().color(QPalette::WindowText);
    struct Cas {
        const char* nom;
        int row;
        const char* champ;
        bool selected;
        Surbrillance s;
        QColor fond, encre;
        bool gras, resteSelectionnee;
    };
    // In these cases, Otee replaces the text with the palette colour and Gardee leaves the view's
    // colour. A negative value or a selected cell overrides either with red. Selected cells turn
    // bold and stay drawn as selected only with Gardee.
    const Cas cas[] = {
        {"group colour, the dialog's text", 0, "DRA_PDIE", false, Surbrillance::Otee, Fourrage, texte, false, false},
        {"the view's text kept", 0, "DRA_PDIE", false, Surbrillance::Gardee, Fourrage, Vue, false, false},
        {"no group: white", 0, "DRA_UFL", false, Surbrillance::Otee, Blanc, texte, false, false},
        {"negative in red", 1, "DRA_PDIE", false, Surbrillance::Otee, Fourrage, Rouge, false, false},
        {"negative in red over the view's text", 1, "DRA_PDIE", false, Surbrillance::Gardee, Fourrage, Rouge, false,
         false},
        {"selected, highlight taken off", 0, "DRA_PDIE", true, Surbrillance::Otee, Fourrage, Rouge, true, false},
        {"selected, highlight kept", 0, "DRA_PDIE", true, Surbrillance::Gardee, Fourrage, Rouge, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DbGridCellPaint p = cellule(c.row, g.columnOfField(c.champ), c.selected);
        // The painter takes the field name separately from the column index carried by the paint
        // request.
        PeindreValeurLigne(g, p, c.champ, c.s);
        EXPECT_EQ(p.background, c.fond);
        EXPECT_EQ(p.foreground, c.encre);
        EXPECT_EQ(p.bold, c.gras);
        EXPECT_EQ(p.selected, c.resteSelectionnee);
    }
}

TEST_F(PeintureLignes, TheSelectedTitleIsRedAloneAndOnTheButtonFaceAmongSeveral)
{
    const QColor texte = QApplication::palette().color(QPalette::WindowText);
    const QColor face = QApplication::palette().color(QPalette::Button);
    struct Cas {
        const char* nom;
        std::vector<int> rangs;
        bool selected;
        Surbrillance s;
        QColor fond, encre;
        bool gras, resteSelectionnee;
    };
    // One selected row gives red bold text over the view's background. Two or more give bold
    // window text on the button face. The selected flag survives only with Gardee.
    const Cas cas[] = {
        {"not selected, the dialog's text", {}, false, Surbrillance::Otee, Vue, texte, false, false},
        {"not selected, the view's text", {}, false, Surbrillance::Gardee, Vue, Vue, false, false},
        {"one row", {0}, true, Surbrillance::Otee, Vue, Rouge, true, false},
        {"one row, highlight kept", {0}, true, Surbrillance::Gardee, Vue, Rouge, true, true},
        {"several rows", {0, 1}, true, Surbrillance::Otee, face, texte, true, false},
        {"several rows, highlight kept", {0, 1}, true, Surbrillance::Gardee, face, texte, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        selectionner(c.rangs);
        // Every case paints row 0, column 0. The number of selected rows chooses between the two
        // looks, not the cell itself.
        DbGridCellPaint p = cellule(0, 0, c.selected);
        PeindreSelectionLigne(g, p, c.s);
        EXPECT_EQ(p.background, c.fond);
        EXPECT_EQ(p.foreground, c.encre);
        EXPECT_EQ(p.bold, c.gras);
        EXPECT_EQ(p.selected, c.resteSelectionnee);
    }
}

TEST_F(PeintureLignes, RowsByCategoryAndUpdatesOnlyWhileTheyAreShown)
{
    // Backgrounds follow the DRA_TYPE values posted in SetUp: "33000", "33001" and an empty
    // string.
    EXPECT_EQ(FondCategorieLigne(g, 0), Fourrage);
    EXPECT_EQ(FondCategorieLigne(g, 1), Concentre);
    EXPECT_EQ(FondCategorieLigne(g, 2), Blanc);
    // Only row 0 was posted with DRA_TOUPDATE true.
    EXPECT_TRUE(MiseAJourAttendue(g, 0));
    EXPECT_FALSE(MiseAJourAttendue(g, 1));
    // With DesactiverMajAliments set, the same row no longer reports a waiting update.
    RatApp->DesactiverMajAliments = true;
    EXPECT_FALSE(MiseAJourAttendue(g, 0));
}

} // namespace
