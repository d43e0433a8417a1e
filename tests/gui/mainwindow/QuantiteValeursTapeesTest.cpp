// Every value typed into the quantities screen lands in the cell it was typed
// in, whatever was clicked before, and stays there through a calculation; the
// totals stand beside their labels. Driven as a user drives the screen: clicks
// on the cells of the real grids, keys to whatever has the focus, Return, F3,
// F9, the column chooser opened from the lines' popup.
#include "core/RatApplication.h"
#include "feeds/forms/FmConfigurerGrilles.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "AttenteModale.h"
#include "AvertissementsVue.h"
#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace {

using vx::qt::DbGrid;

class QuantiteValeursTapees : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(',');
    }
    // The optimisation workbook of the tests; its first ration's lines are library
    // feeds: 3 maize silage, 8 hay, 14 straw, 16 wheat, 20 soya bean meal,
    // 21 rapeseed meal, 36 mineral, 38 limestone.
    void ouvrirOptimisation()
    {
        administrateur();
        const std::string fichier = m_root + "Optimisation.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Optimisation.rat", fichier,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(fichier));
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
    }
    // A fresh install's new dairy workbook, never saved, fed from the starter library.
    void nouveauClasseur()
    {
        ASSERT_NO_FATAL_FAILURE(nouvelleRationDeLaBibliotheque(
            10020, 210020, "Vaches",
            [](vx::Dataset& rat) {
                rat.fieldByName("RAT_PDSVIF").setAsFloat(650);
                rat.fieldByName("RAT_PRODLAIT").setAsFloat(28);
                rat.fieldByName("RAT_ETATCORP").setAsFloat(3);
                rat.fieldByName("RAT_STADE_LACT").setAsFloat(3);
            },
            {{3, 0}, {20, 2.5}, {17, 3}, {36, 0.2}}));
        m_ui.clear();
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
    }
    void vueOptimisation()
    {
        if (!FmQuantite->pnOptimize->isVisible())
            QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(FmQuantite->pnOptimize->isVisible());
    }
    // Keys as the keyboard sends them: each to the widget that has the focus then.
    static void taper(const char* touches)
    {
        for (const char* c = touches; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
    static void touche(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The view row of the line of that feed.
    static int rangAliment(DbGrid* g, int aliment)
    {
        const auto& m = g->gridModel();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, "DRA_NOALI").isNumber() && int(m.value(r, "DRA_NOALI").number()) == aliment)
                return r;
        return -1;
    }
    static void cliquer(DbGrid* g, int row, const std::string& champ)
    {
        const QModelIndex i = g->gridModel().index(row, g->columnOfField(champ));
        ASSERT_TRUE(i.isValid()) << g->objectName().toStdString() << " " << row << " " << champ;
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        QCoreApplication::processEvents();
    }
    static vx::Variant valeur(DbGrid* g, int aliment, const char* champ)
    {
        return g->gridModel().value(rangAliment(g, aliment), champ);
    }
    static int alimentCourant() { return t().fieldByName("DRA_NOALI").asInteger(); }

    // "Configurer la grille" from the lines' popup; `act` runs in the chooser, closed by its button.
    void configurerGrille(const std::function<void(TFmConfigurerGrilles*)>& act)
    {
        TFmQuantite& q = *FmQuantite;
        ASSERT_TRUE(q.pnClassic->isVisible());
        t().first(); // the line handler runs, with the rights
        QAction* configurer = q.Item("MenuDetailConfigurerGrille");
        ASSERT_NE(configurer, nullptr);
        ASSERT_TRUE(configurer->isEnabled());
        bool vu = false;
        const QPointer<QTimer> attente = quandModal<TFmConfigurerGrilles>([&](TFmConfigurerGrilles* d) {
            vu = true;
            act(d);
            d->btFermer->click();
        });
        configurer->trigger();
        arreter(attente);
        QCoreApplication::processEvents();
        ASSERT_TRUE(vu);
    }
    // The chooser's item of the price column.
    static QListWidgetItem* itemPrix(TFmConfigurerGrilles* d)
    {
        for (int i = 0; i < d->clbColonnes->count(); ++i)
            if (d->clbColonnes->item(i)->text().startsWith(QStringLiteral("Prix")))
                return d->clbColonnes->item(i);
        return nullptr;
    }
    // Ticks the price column as the user does, where it is not ticked yet: a
    // click on its item, Space.
    void montrerPrix()
    {
        ASSERT_NO_FATAL_FAILURE(configurerGrille([](TFmConfigurerGrilles* d) {
            QListWidgetItem* item = itemPrix(d);
            ASSERT_NE(item, nullptr);
            if (item->checkState() == Qt::Checked)
                return;
            QListWidget* l = d->clbColonnes;
            l->scrollToItem(item);
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
            QTest::keyClick(l, Qt::Key_Space);
            EXPECT_EQ(item->checkState(), Qt::Checked);
        }));
        const int prix = FmQuantite->dbgAlimentsRation->columnOfField("DRA_COUT1");
        ASSERT_GE(prix, 0);
        ASSERT_TRUE(FmQuantite->dbgAlimentsRation->column(prix).visible);
    }
};

// Optimisation view: line A's name, line B's box, line B's minimum or price,
// keys, Return. The value lands in B's cell, B stays the current line, and the
// view is never handed an editor it no longer holds. The values and lines of
// the walk on the optimisation workbook.
TEST_F(QuantiteValeursTapees, AValueTypedAfterALinesBoxIsKept)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirOptimisation());
    ASSERT_NO_FATAL_FAILURE(vueOptimisation());
    TFmQuantite& q = *FmQuantite;
    AvertissementsVue avertissements;
    struct Cas {
        int a, b;           // the feeds of lines A and B
        bool valeurs;       // typed in the values grid (else the names grid)
        const char* champ;
        const char* texte;
        double attendu;
    };
    const Cas cas[] = {
        {8, 3, false, "DRA_OPTIQTEMIN", "10", 10},   // silage Min
        {3, 16, false, "DRA_OPTIQTEMIN", "1", 1},    // wheat Min
        {16, 21, false, "DRA_OPTIQTEMIN", "0.5", 0.5}, // rapeseed meal Min
        {21, 8, true, "DRA_COUT1", "155", 155},      // hay price
        {3, 20, false, "DRA_OPTIQTEMAX", "4", 4},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.b) + " " + c.champ);
        DbGrid* noms = q.dbgAlimOptim;
        DbGrid* saisie = c.valeurs ? q.dbgNutriAlimOptim : noms;
        ASSERT_GE(rangAliment(noms, c.a), 0);
        ASSERT_GE(rangAliment(noms, c.b), 0);
        const vx::Variant nomA = valeur(noms, c.a, "DRA_NOM"), nomB = valeur(noms, c.b, "DRA_NOM");
        const vx::Variant calcB = valeur(noms, c.b, "DRA_OPTICALC");
        focaliser(noms);
        cliquer(noms, rangAliment(noms, c.a), "DRA_NOM");
        ASSERT_EQ(alimentCourant(), c.a);
        cliquer(noms, rangAliment(noms, c.b), "DRA_OPTICALC");
        ASSERT_EQ(alimentCourant(), c.b);
        cliquer(saisie, rangAliment(saisie, c.b), c.champ);
        taper(c.texte);
        touche(Qt::Key_Return);
        EXPECT_EQ(alimentCourant(), c.b) << "the current line stays the one typed in";
        if (t().isEditing()) {
            ASSERT_TRUE(t().post());
        }
        EXPECT_DOUBLE_EQ(valeur(noms, c.b, c.champ).number(), c.attendu);
        EXPECT_NE(valeur(noms, c.b, "DRA_OPTICALC"), calcB) << "the box clicked switched";
        EXPECT_EQ(valeur(noms, c.a, "DRA_NOM"), nomA);
        EXPECT_EQ(valeur(noms, c.b, "DRA_NOM"), nomB);
        EXPECT_EQ(avertissements.lus(), std::vector<std::string>{});
    }
}

// The classic view and the animal inputs: a value typed and Return lands in
// its cell, the inputs' Return going on to the next input; no editor is lost.
TEST_F(QuantiteValeursTapees, ClassicViewAndAnimalInputsKeepTheirValues)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirOptimisation());
    TFmQuantite& q = *FmQuantite;
    ASSERT_TRUE(q.pnClassic->isVisible());
    AvertissementsVue avertissements;
    DbGrid* o = q.dbgObjectifs;
    const struct {
        const char* champ;
        const char* texte;
        double attendu;
    } entrees[] = {{"RAT_PDSVIF", "640", 640}, {"RAT_PRODLAIT", "31.5", 31.5}};
    for (const auto& e : entrees) {
        SCOPED_TRACE(e.champ);
        focaliser(o, e.champ);
        taper(e.texte);
        touche(Qt::Key_Return);
        EXPECT_DOUBLE_EQ(DmRation->RatFichierRation->fieldByName(e.champ).asFloat(), e.attendu);
        EXPECT_NE(o->selectedColumn(), o->columnOfField(e.champ)) << "Return goes on to the next input";
        EXPECT_EQ(avertissements.lus(), std::vector<std::string>{});
    }
    // Line A's name, line B's box, line B's quantity.
    DbGrid* noms = q.dbgDetailTitre;
    focaliser(noms);
    cliquer(noms, rangAliment(noms, 8), "DRA_NOM");
    cliquer(noms, rangAliment(noms, 16), "DRA_CALC");
    cliquer(noms, rangAliment(noms, 16), "DRA_KGMB");
    taper("2.5");
    touche(Qt::Key_Return);
    EXPECT_EQ(alimentCourant(), 16);
    EXPECT_DOUBLE_EQ(valeur(noms, 16, "DRA_KGMB").number(), 2.5);
    EXPECT_EQ(avertissements.lus(), std::vector<std::string>{});
}

// A value refused at F3, then another line's price: the click reaches the
// values grid, the keys its editor, and the price is written.
TEST_F(QuantiteValeursTapees, AfterARefusedValueTheValuesGridStillTakesClicksAndKeys)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirOptimisation());
    ASSERT_NO_FATAL_FAILURE(vueOptimisation());
    TFmQuantite& q = *FmQuantite;
    AvertissementsVue avertissements;
    DbGrid* valeurs = q.dbgNutriAlimOptim;
    focaliser(valeurs);
    cliquer(valeurs, rangAliment(valeurs, 16), "DRA_COUT1");
    taper("1e308");
    m_ui.clear();
    touche(Qt::Key_F3);
    ASSERT_FALSE(m_ui.messages().empty()) << "the value is refused";
    EXPECT_NE(m_ui.messages().front().text.find("1E+308"), std::string::npos) << m_ui.messages().front().text;
    cliquer(valeurs, rangAliment(valeurs, 20), "DRA_COUT1");
    EXPECT_EQ(alimentCourant(), 20);
    taper("420");
    touche(Qt::Key_Return);
    if (t().isEditing()) {
        ASSERT_TRUE(t().post());
    }
    EXPECT_DOUBLE_EQ(valeur(valeurs, 20, "DRA_COUT1").number(), 420.0);
    EXPECT_EQ(avertissements.lus(), std::vector<std::string>{});
}

// A new workbook never saved: the price column ticked in "Configurer la grille",
// prices typed, F3: the column stays in the lines and the totals, ticked.
TEST_F(QuantiteValeursTapees, ThePriceColumnShownStaysThroughACalculation)
{
    ASSERT_NO_FATAL_FAILURE(nouveauClasseur());
    TFmQuantite& q = *FmQuantite;
    ASSERT_NO_FATAL_FAILURE(montrerPrix());
    DbGrid* valeurs = q.dbgAlimentsRation;
    focaliser(valeurs);
    cliquer(valeurs, rangAliment(valeurs, 20), "DRA_COUT1");
    taper("420");
    touche(Qt::Key_Return);
    cliquer(valeurs, rangAliment(valeurs, 17), "DRA_COUT1");
    taper("175");
    touche(Qt::Key_Return);
    touche(Qt::Key_F3);
    const int prix = valeurs->columnOfField("DRA_COUT1");
    EXPECT_TRUE(valeurs->column(prix).visible);
    EXPECT_FALSE(valeurs->isColumnHidden(prix));
    EXPECT_TRUE(q.dbgCumulRation->column(prix).visible);
    EXPECT_FALSE(q.dbgCumulRation->isColumnHidden(prix));
    EXPECT_DOUBLE_EQ(valeur(valeurs, 20, "DRA_COUT1").number(), 420.0);
    EXPECT_DOUBLE_EQ(valeur(valeurs, 17, "DRA_COUT1").number(), 175.0);
    ASSERT_NO_FATAL_FAILURE(configurerGrille([](TFmConfigurerGrilles* d) {
        ASSERT_NE(itemPrix(d), nullptr);
        EXPECT_EQ(itemPrix(d)->checkState(), Qt::Checked);
    }));
}

// With the price column shown, each total row stands beside its label
// ("Apports par jour" ... "Lait permis") and is whole in its panel; the price
// titles of the lines and the totals are not cut. In a new workbook and in the
// optimisation workbook.
TEST_F(QuantiteValeursTapees, TotalsStandBesideTheirLabelsWithThePriceColumn)
{
    for (bool nouveau : {true, false}) {
        SCOPED_TRACE(nouveau ? "new workbook" : "Optimisation.rat");
        if (nouveau) {
            ASSERT_NO_FATAL_FAILURE(nouveauClasseur());
        } else {
            fermer();
            ASSERT_NO_FATAL_FAILURE(ouvrirOptimisation());
        }
        TFmQuantite& q = *FmQuantite;
        ASSERT_NO_FATAL_FAILURE(montrerPrix());
        focaliser(q.dbgAlimentsRation);
        touche(Qt::Key_F3);
        QCoreApplication::processEvents();
        DbGrid* libelles = q.dbgCumulTitre;
        DbGrid* totaux = q.dbgCumulRation;
        const int prix = totaux->columnOfField("CRA_COUT1");
        ASSERT_GE(prix, 0);
        ASSERT_TRUE(totaux->column(prix).visible);
        totaux->scrollTo(totaux->gridModel().index(0, prix));
        QCoreApplication::processEvents();
        const int lignes = libelles->gridModel().rowCount();
        ASSERT_GE(lignes, 2);
        ASSERT_EQ(totaux->gridModel().rowCount(), lignes);
        EXPECT_EQ(libelles->horizontalHeader()->height(), totaux->horizontalHeader()->height());
        for (int r = 0; r < lignes; ++r) {
            const QRect l = libelles->visualRect(libelles->gridModel().index(r, 1));
            const QRect v = totaux->visualRect(totaux->gridModel().index(r, prix));
            const int yLibelle = libelles->viewport()->mapTo(q.PanelBas, l.topLeft()).y();
            const int yTotal = totaux->viewport()->mapTo(q.PanelBas, v.topLeft()).y();
            EXPECT_EQ(yTotal, yLibelle) << "row " << r << " "
                                        << libelles->gridModel().displayText(r, 1).toStdString();
            EXPECT_TRUE(totaux->viewport()->rect().contains(v)) << "row " << r << " whole";
            EXPECT_TRUE(libelles->viewport()->rect().contains(l)) << "label " << r << " whole";
        }
        // The price titles whole in their columns.
        for (DbGrid* g : {q.dbgAlimentsRation, totaux}) {
            const QFontMetrics fm = g->horizontalHeader()->fontMetrics();
            const QString titre = g->column(prix).title;
            ASSERT_FALSE(titre.trimmed().isEmpty());
            for (const QString& ligne : titre.split(QLatin1Char('\n')))
                EXPECT_LE(fm.horizontalAdvance(ligne) + 6, g->horizontalHeader()->sectionSize(prix))
                    << g->objectName().toStdString() << " \"" << ligne.toStdString() << "\"";
            const int lignesTitre = int(titre.count(QLatin1Char('\n'))) + 1;
            EXPECT_GE(g->horizontalHeader()->height(), lignesTitre * fm.lineSpacing())
                << g->objectName().toStdString();
        }
        photo(q.window());
    }
}

} // namespace
