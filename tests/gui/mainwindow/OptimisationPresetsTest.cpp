// The constraint presets as the user reaches them: the button panel of the
// optimisation view, a button dropping its menu, an item clicked in the menu
// filling the minimum and maximum grids, and the button that clears every
// constraint with the last optimisation's states and costs. On the
// calculation fixture's dairy cow.
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/PresetsOptimisation.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatParametres.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QCoreApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <filesystem>

namespace {

using vx::qt::DbGrid;

class OptimisationPresets : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        administrateur();
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        vx::FormatSettings::setDecimalSeparator('.');
        const std::string fichier = m_root + "Presets.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", fichier,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(fichier));
        // Wide enough for the whole button bar.
        m_w->setWindowState(Qt::WindowNoState);
        m_w->resize(1600, 1000);
        FmQuantite->activateWindow();
        m_ui.clear();
    }
    void TearDown() override
    {
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // F9, as the user switches the view.
    void basculerVue()
    {
        QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> boutonsVisibles() const
    {
        std::vector<std::string> v;
        for (const GroupePresets& g : GroupesPresets())
            if (m_w->Bouton(g.Bouton)->isVisible())
                v.emplace_back(g.Bouton);
        if (m_w->Bouton(BoutonEffacerContraintes)->isVisible())
            v.emplace_back(BoutonEffacerContraintes);
        return v;
    }
    // The button clicked, then the item clicked in the menu it dropped.
    void choisir(const char* bouton, const char* menu, const char* item)
    {
        QToolButton* b = m_w->Bouton(bouton);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << bouton;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        QMenu* m = m_w->SousMenu(menu);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->isVisible()) << menu;
        // Dropped under its button.
        EXPECT_EQ(m->geometry().topLeft(), b->mapToGlobal(QPoint(0, b->height())));
        QAction* a = m_w->MenuItem(item);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(m->actions().contains(a)) << item;
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        QCoreApplication::processEvents();
        EXPECT_FALSE(m->isVisible());
    }
    static vx::Variant valeur(vx::Dataset& t, const std::string& champ) { return t.fieldByName(champ).value(); }
    // The grid's cell of a field as shown, a number or nothing.
    static std::optional<double> cellule(DbGrid* g, const std::string& champ)
    {
        const int c = g->columnOfField(champ);
        EXPECT_GE(c, 0) << champ;
        // The grids group thousands; the decimal separator is the point.
        QString s = g->gridModel().displayText(0, c);
        s.remove(QRegularExpression(QStringLiteral("[^0-9.-]")));
        if (s.isEmpty())
            return std::nullopt;
        return s.toDouble();
    }
    static std::optional<double> champ(vx::Dataset& t, const std::string& nom)
    {
        const vx::Field& f = t.fieldByName(nom);
        return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
    }
};

const std::vector<std::string> kBoutonsEdition = {"spOptimParamBase", "spOptimParamEqRum", "spOptimParamSanteRepro",
                                                  "spOptimParamImmu", "spOptimParamTP", "spOptimEffaceContraintes"};

TEST_F(OptimisationPresets, PresetButtonsShowWithTheOptimisationViewOnly)
{
    EXPECT_FALSE(m_w->pnOptimParamButtons->isVisible());
    EXPECT_TRUE(boutonsVisibles().empty());
    basculerVue();
    ASSERT_TRUE(m_w->VueOptimisation());
    EXPECT_TRUE(m_w->pnOptimParamButtons->isVisible());
    EXPECT_EQ(boutonsVisibles(), kBoutonsEdition) << "the feed-efficiency and supply-chain groups stay hidden";
    // Hints, menus and their items translated.
    for (const GroupePresets& g : GroupesPresets()) {
        SCOPED_TRACE(g.Menu);
        EXPECT_EQ(m_w->Bouton(g.Bouton)->toolTip().toStdString(), texte(g.Aide));
        QMenu* m = m_w->SousMenu(g.Menu);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->actions().size(), qsizetype(g.Elements.size()));
        for (std::size_t i = 0; i < g.Elements.size(); ++i)
            EXPECT_EQ(m->actions()[qsizetype(i)]->text().toStdString(), texte(g.Elements[i].Libelle));
    }
    EXPECT_EQ(m_w->Bouton(BoutonEffacerContraintes)->toolTip().toStdString(), texte(AideEffacerContraintes));
    basculerVue();
    EXPECT_FALSE(m_w->VueOptimisation());
    EXPECT_TRUE(boutonsVisibles().empty());
    {
        // The other edition shows every group.
        EditionAlternativeForcee autre;
        basculerVue();
        EXPECT_TRUE(m_w->VueOptimisation());
        EXPECT_EQ(boutonsVisibles().size(), 8u);
        basculerVue();
    }
    basculerVue();
    EXPECT_EQ(boutonsVisibles(), kBoutonsEdition);
    // Closing the workbook takes the panel away.
    DmRation->RatFichierRation->ModifiedFlag = false;
    m_w->Action("acClasseurFermer")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(FmQuantite, nullptr);
    EXPECT_TRUE(boutonsVisibles().empty());
}

// Items clicked in turn through their menus: the minimum and maximum rows
// take what each writes, the grids show it, what an item does not name stays.
TEST_F(OptimisationPresets, AMenuItemFillsTheMinimumAndMaximumGrids)
{
    basculerVue();
    ASSERT_TRUE(m_w->VueOptimisation());
    TFmQuantite& q = *FmQuantite;
    auto& min = *DmRation->RatMin;
    auto& max = *DmRation->RatMax;
    const std::string ue = "CRA_" + GetParamField(RatApp->ParametresCourants, "TypeUE", "PAR_FORMULE");
    const std::string uf = "CRA_" + GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE");
    ASSERT_NE(ue, "CRA_");
    ASSERT_NE(uf, "CRA_");
    // A bound typed by the user elsewhere in the rows.
    ASSERT_TRUE(max.edit());
    max.fieldByName("CRA_KGMS").setAsFloat(22);
    ASSERT_TRUE(max.post());

    struct Cas {
        const char* item;
        std::vector<std::string> remplis; // written in both rows, the maximum above the minimum
        std::vector<std::string> vides;   // left or made empty in both rows
    };
    const Cas cas[] = {
        {"MenuOptimParamBaseUF", {uf}, {ue, "CRA_PDIE", "CRA_PDIN"}},
        {"MenuOptimParamBaseTous", {ue, uf, "CRA_PDIE", "CRA_PDIN"}, {}},
        {"MenuOptimParamBaseEffacer", {}, {ue, uf, "CRA_PDIE", "CRA_PDIN", "CRA_CADIG", "CRA_PDIG"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.item);
        ASSERT_NO_FATAL_FAILURE(choisir("spOptimParamBase", "pmOptimParamBase", c.item));
        EXPECT_TRUE(m_ui.messages().empty()) << m_ui.messages().front().text;
        for (const std::string& f : c.remplis) {
            SCOPED_TRACE(f);
            const auto bas = champ(min, f), haut = champ(max, f);
            ASSERT_TRUE(bas && haut);
            EXPECT_GT(*bas, 0);
            EXPECT_GT(*haut, *bas);
            EXPECT_NEAR(cellule(q.dbgMin, f).value_or(-1), *bas, 0.05 * *bas);
            EXPECT_NEAR(cellule(q.dbgMax, f).value_or(-1), *haut, 0.05 * *haut);
        }
        for (const std::string& f : c.vides) {
            SCOPED_TRACE(f);
            EXPECT_FALSE(champ(min, f));
            EXPECT_FALSE(champ(max, f));
            EXPECT_FALSE(cellule(q.dbgMin, f));
        }
        EXPECT_EQ(champ(max, "CRA_KGMS"), 22.0) << "a field no preset names stays";
    }
    // The ratios of the engine-based bounds, read back after the base preset.
    ASSERT_NO_FATAL_FAILURE(choisir("spOptimParamBase", "pmOptimParamBase", "MenuOptimParamBaseTous"));
    EXPECT_NEAR(*champ(max, uf), *champ(min, uf) * 1.1, 1e-9);
    EXPECT_NEAR(*champ(max, "CRA_PDIE"), *champ(min, "CRA_PDIE") * 1.2, 1e-9);
    EXPECT_NEAR(*champ(max, ue) / *champ(min, ue), 1.02 / 0.95, 1e-9);
}

// Clear all empties the minima and maxima, and the states and costs of the
// last optimisation with them; the state colour goes from the grid.
TEST_F(OptimisationPresets, ClearAllAlsoEmptiesStatesAndCosts)
{
    basculerVue();
    ASSERT_TRUE(m_w->VueOptimisation());
    TFmQuantite& q = *FmQuantite;
    ASSERT_NO_FATAL_FAILURE(choisir("spOptimParamBase", "pmOptimParamBase", "MenuOptimParamBaseTous"));
    auto& min = *DmRation->RatMin;
    auto& etat = *DmRation->RatState;
    auto& cout = *DmRation->RatCout;
    const vx::Variant norat = valeur(min, "CRA_NORAT");
    ASSERT_FALSE(norat.isNull());
    // What an optimisation leaves: the energy minimum reached, with its cost.
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(&etat), static_cast<vx::Dataset*>(&cout)}) {
        ASSERT_TRUE(t->edit());
        t->fieldByName("CRA_PDIE").setAsFloat(t == &etat ? 2 : 0.35);
        ASSERT_TRUE(t->post());
    }
    q.ActualiserContraintes();
    const auto fond = [&] {
        vx::qt::DbGridCellPaint p;
        p.row = 0;
        p.column = q.dbgMin->columnOfField("CRA_PDIE");
        p.background = Qt::white;
        q.dbgMin->onPaintCell(*q.dbgMin, p);
        return p.background;
    };
    EXPECT_NE(fond(), QColor(Qt::white));

    QTest::mouseClick(m_w->Bouton(BoutonEffacerContraintes), Qt::LeftButton);
    QCoreApplication::processEvents();
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(&min), static_cast<vx::Dataset*>(DmRation->RatMax.get()),
                           static_cast<vx::Dataset*>(&etat), static_cast<vx::Dataset*>(&cout)}) {
        for (const char* f : {"CRA_PDIE", "CRA_PDIN", "CRA_UFL", "CRA_KGMS"})
            EXPECT_TRUE(t->fieldByName(f).isNull()) << f;
        EXPECT_EQ(valeur(*t, "CRA_NORAT"), norat) << "the keys stay";
    }
    EXPECT_FALSE(cellule(q.dbgMin, "CRA_PDIE"));
    EXPECT_EQ(fond(), QColor(Qt::white));
}

} // namespace
