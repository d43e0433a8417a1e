// The quantities screen on a workbook of the default data's dairy-cow
// production: opening, the tabs against the ration table, a change of tab,
// the group and ration commands, the layout kept in the parameter table and
// the total rows shown from the popup.
#include "core/RatApplication.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include "ProgrammeFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

#include <algorithm>
#include <set>

namespace {

using vx::qt::DbGrid;

class QuantiteScreen : public ProgrammeFixture {
protected:
    // The fixture workbook's rations as dairy cows, each with lines of its own, in one group.
    std::string workbook(int rations = 4)
    {
        const auto ration = [](vx::Dataset& rat, int i) {
            rat.fieldByName("RAT_LIBELLE").setAsString("Ration " + std::to_string(i + 1));
            troupeau(rat, i);
            rat.fieldByName("RAT_PDSVIF").setAsFloat(600 + 10 * i);
        };
        return classeurDix("Vaches.rat", rations, ration, [](TDmRation& dm) {
            // The production's total rows, placed by the screen from the parameter file.
            auto& rat = *dm.RatFichierRation;
            auto& cumuls = *dm.RatFichierCumulRation;
            cumuls.setFiltered(false);
            while (!cumuls.isEmpty()) {
                cumuls.first();
                cumuls.remove();
            }
            for (rat.first(); !rat.eof(); rat.next())
                for (const char* code : {"0", "1", "2", "3", "4", "5", "6"}) {
                    EXPECT_TRUE(cumuls.append());
                    cumuls.fieldByName("CRA_NORAT").setAsInteger(rat.fieldByName("RAT_NORAT").asInteger());
                    cumuls.fieldByName("CRA_NOMCUMUL").setAsString(code);
                    cumuls.fieldByName("CRA_ORDRE").setAsInteger(1);
                    cumuls.fieldByName("CRA_UFL").setAsFloat(1234.567);
                    EXPECT_TRUE(cumuls.post());
                }
        });
    }
    void ouvrir(int rations = 4)
    {
        // The settings name the first free value; the others keep their numbers.
        RatApp->LibellesValeurs.at(0) = "Lysine";
        RatApp->UnitesValeurs.at(0) = "g";
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(workbook(rations)));
    }
    static std::set<int> rationsVues(DbGrid& g, const char* champ)
    {
        std::set<int> s;
        for (int r = 0; r < g.gridModel().rowCount(); ++r)
            s.insert(g.gridModel().value(r, champ).integer());
        return s;
    }

};

TEST_F(QuantiteScreen, OpensOnTheWorkbookWithItsInputsLinesAndTotals)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    EXPECT_TRUE(q.isVisible());
    // One group: no group strip; one ration tab per ration.
    EXPECT_TRUE(q.pntsRations->isHidden());
    EXPECT_EQ(q.tsClasseur->parentWidget()->layout()->contentsMargins().left(), 5);
    EXPECT_EQ(onglets(q.tsClasseur), (std::vector<QString>{"Ration 1", "Ration 2", "Ration 3", "Ration 4"}));
    EXPECT_EQ(q.tsClasseur->currentIndex(), 0);
    EXPECT_EQ(courante(), std::stoi(RatApp->NumerosRationsGroupe.front()));
    EXPECT_EQ(q.windowTitle().toStdString(), TRatApplication::LibelleCode(10) + " -> Vache laitière en lactation");

    // Inputs: the system file's code-120 rows, in order, translated.
    DbGrid& o = *q.dbgObjectifs;
    const int pdsvif = o.columnOfField("RAT_PDSVIF");
    ASSERT_GE(pdsvif, 0);
    EXPECT_EQ(o.visualColumn(pdsvif), 0);
    EXPECT_TRUE(o.column(pdsvif).visible);
    EXPECT_EQ(o.column(pdsvif).width, 60);
    EXPECT_EQ(o.column(pdsvif).title, "Poids vif\n(kg)");
    // The duration's hint says what the duration is for, not its title again.
    if (const int duree = o.columnOfField("RAT_DUREE"); duree >= 0)
        EXPECT_EQ(o.column(duree).titleHint.toStdString(), Texte(109740));
    EXPECT_EQ(o.visualColumn(o.columnOfField("RAT_PRODLAIT")), 1);
    EXPECT_FALSE(o.column(o.columnOfField("RAT_GMQ")).visible); // not an input of this production

    // Lines: the user file's code-70 rows bind the first value columns.
    DbGrid& l = *q.dbgAlimentsRation;
    // The mix number and share have no total: their total column stays empty.
    const struct {
        const char* champ;
        int largeur;
        const char* cumul;
    } attendus[] = {{"DRA_PMS", 55, "CRA_PMS"},   {"DRA_NOMEL", 52, "CRA_VIDE0"}, {"DRA_PCTMEL", 50, "CRA_VIDE0"},
                    {"DRA_UEL", 55, "CRA_UEL"},   {"DRA_UFL", 55, "CRA_UFL"},     {"DRA_PDIN", 55, "CRA_PDIN"},
                    {"DRA_PDIE", 55, "CRA_PDIE"}, {"DRA_CADIG", 55, "CRA_CADIG"}, {"DRA_PDIG", 55, "CRA_PDIG"}};
    for (int i = 0; i < int(std::size(attendus)); ++i) {
        SCOPED_TRACE(attendus[i].champ);
        EXPECT_EQ(l.column(i).fieldName, attendus[i].champ);
        EXPECT_TRUE(l.column(i).visible);
        // The file's width, widened to the title's longest line where that is wider.
        int titre = 0;
        for (const QString& ligne : l.column(i).title.split(QLatin1Char('\n')))
            titre = std::max(titre, l.horizontalHeader()->fontMetrics().horizontalAdvance(ligne) + 10);
        EXPECT_EQ(l.column(i).width, std::max(attendus[i].largeur, titre));
        EXPECT_EQ(q.dbgCumulRation->column(i).fieldName, attendus[i].cumul);
    }
    EXPECT_EQ(l.column(0).title, "MS\n(%)");
    EXPECT_EQ(q.dbgDetailTitre->column(1).fieldName, "DRA_NOM");
    // Criteria this system never shows stay hidden; a named free value is shown.
    const int amid = l.columnOfField("DRA_AMIDRUMEN");
    ASSERT_GE(amid, 0);
    EXPECT_FALSE(l.column(amid).visible);
    EXPECT_TRUE(l.column(l.columnOfField("DRA_VAL1")).visible);

    // Totals: the seven shown code-80 rows, titled by code.
    DbGrid& t = *q.dbgCumulTitre;
    EXPECT_EQ(t.gridModel().rowCount(), 7);
    EXPECT_EQ(t.gridModel().displayText(0, 1).toStdString(), "Apports par jour");
    EXPECT_EQ(q.NombreLignesCumulAffichees(), 7);
    EXPECT_EQ(q.PanelBas->height(), q.HauteurBaseCumuls + 7 * q.HauteurLigne);
    EXPECT_EQ(rationsVues(t, "CRA_NORAT"), std::set<int>{courante()});
    EXPECT_EQ(q.ItemsCumul[0]->text().toStdString(), "Apports par kg de MS");
}

TEST_F(QuantiteScreen, ChangingTabChangesEveryGrid)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    for (int tab : {2, 1, 3, 0}) {
        SCOPED_TRACE(tab);
        q.tsClasseur->setCurrentIndex(tab);
        const int no = std::stoi(RatApp->NumerosRationsGroupe[std::size_t(tab)]);
        EXPECT_EQ(courante(), no);
        EXPECT_EQ(RatApp->NoRation, no);
        EXPECT_EQ(q.dbgObjectifs->gridModel().value(q.dbgObjectifs->currentRow(), "RAT_NORAT").integer(), no);
        const std::set<int> attendu{no};
        if (q.dbgDetailTitre->gridModel().rowCount() > 0) {
            EXPECT_EQ(rationsVues(*q.dbgDetailTitre, "DRA_NORAT"), attendu);
            EXPECT_EQ(rationsVues(*q.dbgAlimentsRation, "DRA_NORAT"), attendu);
        }
        EXPECT_EQ(rationsVues(*q.dbgCumulRation, "CRA_NORAT"), attendu);
        EXPECT_EQ(q.MenuDeplacerAvant->isEnabled(), tab > 0);
        EXPECT_EQ(q.MenuDeplacerApres->isEnabled(), tab < 3);
    }
}

TEST_F(QuantiteScreen, RationMovesAndRenames)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    q.tsClasseur->setCurrentIndex(1);
    const int n0 = std::stoi(RatApp->NumerosRationsGroupe[0]);
    q.MenuDeplacerAvant->trigger();
    // The ration keeps its name, takes its neighbour's number and its tab comes first.
    EXPECT_EQ(onglets(q.tsClasseur), (std::vector<QString>{"Ration 2", "Ration 1", "Ration 3", "Ration 4"}));
    EXPECT_EQ(q.tsClasseur->currentIndex(), 0);
    EXPECT_EQ(courante(), n0);
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString(), "Ration 2");
    EXPECT_FALSE(q.MenuDeplacerAvant->isEnabled());
    q.tsClasseur->setCurrentIndex(2);
    q.MenuDeplacerApres->trigger();
    EXPECT_EQ(q.tsClasseur->currentIndex(), 3);
    EXPECT_FALSE(q.MenuDeplacerApres->isEnabled());

    // Rename: Cancel changes nothing; a long name is cut to 30 characters.
    q.pmRenommerRationClick();
    EXPECT_EQ(q.tsClasseur->tabText(3), "Ration 3");
    EXPECT_EQ(dernierDefautOffert(), "Ration 3");
    m_ui.queueText(std::string(40, 'n'));
    q.pmRenommerRationClick();
    EXPECT_EQ(q.tsClasseur->tabText(3).toStdString(), std::string(30, 'n'));
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedSinceLastSave());

    // An empty name: refused naming the input, asked again; cancelled, the name stays.
    m_ui.clear();
    m_ui.queueText(std::string("   "));
    q.pmRenommerRationClick();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.lastMessage(), MessageTexteVide(NomDeLibelle(texte(100014))));
    EXPECT_EQ(q.tsClasseur->tabText(3).toStdString(), std::string(30, 'n'));
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString(), std::string(30, 'n'));
}

TEST_F(QuantiteScreen, GroupCommands)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    q.tsClasseur->setCurrentIndex(3);
    EXPECT_TRUE(q.MenuEnvoyerVersNouveauGroupe->isEnabled());
    q.MenuEnvoyerVersNouveauGroupe->trigger();
    // Two group tabs of the same name; the sent ration alone in the new current group.
    EXPECT_FALSE(q.pntsRations->isHidden());
    EXPECT_EQ(onglets(q.tsRations), (std::vector<QString>{"Troupeau", "Troupeau"}));
    EXPECT_EQ(q.tsRations->currentIndex(), 1);
    EXPECT_EQ(onglets(q.tsClasseur), (std::vector<QString>{"Ration 4"}));
    EXPECT_FALSE(q.MenuEnvoyerVersNouveauGroupe->isEnabled());
    // The rebuild selected the last (only) ration tab: no move after it.
    EXPECT_FALSE(q.MenuDeplacerApres->isEnabled());
    EXPECT_EQ(q.tsClasseur->parentWidget()->layout()->contentsMargins().left(), 25);
    // The send-to items name the other group only.
    const QList<QAction*> items = q.MenuEnvoyerVersGroupe->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.back()->text().endsWith(QStringLiteral(" 1 - Troupeau")));

    // Rename the new group.
    m_ui.queueText(std::string("Taries"));
    q.pmRenommerGroupeClick();
    EXPECT_EQ(q.tsRations->tabText(1), "Taries");

    // Back to the first group by its tab: its first ration becomes current.
    q.tsRations->setCurrentIndex(0);
    EXPECT_EQ(q.tsClasseur->count(), 3);
    EXPECT_EQ(courante(), std::stoi(RatApp->NumerosRationsGroupe[0]));

    // Sending the only ration of the last group back empties it: one group left, a valid current group.
    q.tsRations->setCurrentIndex(1);
    items.back()->trigger();
    q.EnvoyerVersGroupexClick(0);
    EXPECT_TRUE(q.pntsRations->isHidden());
    EXPECT_EQ(RatApp->GroupeCourant, 0);
    EXPECT_EQ(q.tsClasseur->count(), 4);

    // Delete a group: No keeps it; Yes removes its rations and the group before becomes current.
    q.tsClasseur->setCurrentIndex(0);
    q.MenuEnvoyerVersNouveauGroupe->trigger();
    ASSERT_EQ(q.tsRations->count(), 2);
    m_ui.queueAnswer(vx::ui::ResultNo);
    q.pmSupprimerGroupeClick();
    EXPECT_EQ(q.tsRations->count(), 2);
    m_ui.queueAnswer(vx::ui::ResultYes);
    q.pmSupprimerGroupeClick();
    EXPECT_EQ(q.tsRations->count(), 1);
    EXPECT_EQ(RatApp->GroupeCourant, 0);
    EXPECT_EQ(q.tsClasseur->count(), 3);
    EXPECT_EQ(DmRation->RatFichierRation->recordCount(), 3);
    EXPECT_EQ(courante(), std::stoi(RatApp->NumerosRationsGroupe[std::size_t(q.tsClasseur->currentIndex())]));
}

TEST_F(QuantiteScreen, LayoutIsSavedToTheUserFileAndTotalRowsShownFromThePopup)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    q.dbgAlimentsRation->setColumnWidth(4, 80);
    q.dbgAlimentsRation->setColumnVisible(5, false);
    // A change of ration saves the layout first, then loads it back.
    q.tsClasseur->setCurrentIndex(1);
    EXPECT_EQ(q.dbgAlimentsRation->column(4).width, 80);
    EXPECT_FALSE(q.dbgAlimentsRation->column(5).visible);
    TRatParametres& p = *RatApp->ParametresCourants;
    p.SetParamFilter(false, true, 70, "PAR_POS");
    ASSERT_TRUE(p.locate("PAR_POS", vx::Variant(std::int32_t(4))));
    EXPECT_EQ(p.fieldByName("PAR_ID").asString(), "COL_UFL");
    EXPECT_EQ(p.fieldByName("PAR_LARG").asInteger(), 80);
    EXPECT_EQ(p.fieldByName("PAR_NUM").asInteger(), 70040);
    ASSERT_TRUE(p.locate("PAR_POS", vx::Variant(std::int32_t(5))));
    EXPECT_EQ(p.fieldByName("PAR_LARG").asInteger(), 0);
    EXPECT_EQ(p.recordCount(), q.dbgAlimentsRation->columnCount());
    p.ResetParamFilter();
    // The user file holds it after the parameter tables are saved.
    ASSERT_TRUE(p.SaveParametres());
    TRatParametres relu;
    relu.RepertoireSource = RatApp->RepertoireData;
    relu.TypeRation = 10020;
    relu.open();
    ASSERT_TRUE(relu.LoadParametres());
    relu.SetParamFilter(false, true, 70, "PAR_POS");
    ASSERT_TRUE(relu.locate("PAR_POS", vx::Variant(std::int32_t(4))));
    EXPECT_EQ(relu.fieldByName("PAR_LARG").asInteger(), 80);

    // The total-row popup: unchecking hides a row, checking shows it again.
    DbGrid& t = *q.dbgCumulTitre;
    const int lignes = t.gridModel().rowCount();
    QAction* item = q.ItemsCumul[0];
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_EQ(t.gridModel().rowCount(), lignes - 1);
    EXPECT_EQ(q.PanelBas->height(), q.HauteurBaseCumuls + (lignes - 1) * q.HauteurLigne);
    item->trigger();
    EXPECT_EQ(t.gridModel().rowCount(), lignes);
    // A row at position 0 is shown when checked.
    auto& cumuls = *DmRation->RatFichierCumulRation;
    cumuls.setFiltered(false);
    ASSERT_TRUE(cumuls.locate("CRA_NORAT;CRA_NOMCUMUL",
                              std::vector<vx::Variant>{vx::Variant(std::int32_t(RatApp->NoRation)), vx::Variant("0")}));
    ASSERT_TRUE(cumuls.edit());
    cumuls.fieldByName("CRA_ORDRE").setAsInteger(0);
    ASSERT_TRUE(cumuls.post());
    cumuls.setFiltered(true);
    ASSERT_EQ(t.gridModel().rowCount(), lignes - 1);
    item->setChecked(false);
    item->trigger();
    EXPECT_EQ(t.gridModel().rowCount(), lignes);
}

TEST_F(QuantiteScreen, OptimisedCostAndDisplayOptions)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    auto& res = *DmRation->RatRes;
    if (res.isEmpty()) {
        ASSERT_TRUE(res.append());
        ASSERT_TRUE(res.post());
    }
    ASSERT_TRUE(res.edit());
    res.fieldByName("CRA_COUT1").clear();
    ASSERT_TRUE(res.post());
    q.ShowOptimCost();
    EXPECT_TRUE(q.lbCout->text().isEmpty());
    ASSERT_TRUE(res.edit());
    res.fieldByName("CRA_COUT1").setAsFloat(153.456);
    ASSERT_TRUE(res.post());
    RatApp->Monnaie1.NbDecimales = 2;
    RatApp->Monnaie1.Symbole = "EUR";
    q.ShowOptimCost();
    // The currency's two decimals, not three.
    EXPECT_EQ(q.lbCout->text().toStdString(), "Coût optimisé = 153.46 EUR");

    // The constraint-cost column and grid follow the setting; a setting already
    // matching the column changes no height.
    for (bool afficher : {true, true, false, false}) {
        RatApp->AfficherCoutContrainte = afficher;
        const bool avant = q.dbgAlimOptim->column(9).visible;
        const int hauteur = q.pnOptimizeBas->height();
        q.ApplyOptimColumnOptions();
        EXPECT_EQ(q.dbgAlimOptim->column(9).visible, afficher);
        EXPECT_EQ(q.dbgCout->isHidden(), !afficher);
        if (avant == afficher) {
            EXPECT_EQ(q.pnOptimizeBas->height(), hauteur);
        } else {
            EXPECT_NE(q.pnOptimizeBas->height(), hauteur);
        }
    }
}

TEST_F(QuantiteScreen, FreeValuesShowOnlyUnderTheNamesTheSettingsGiveThem)
{
    RatApp->LibellesValeurs.at(2) = "Oméga 3";
    RatApp->UnitesValeurs.at(2) = "mg";
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    const struct {
        int n;
        const char* titreLigne; // nullptr: not shown
        const char* titreCumul;
    } cas[] = {{1, "Lysine\n(g/kg)", "Lysine\n(g)"}, {2, nullptr, nullptr}, {3, "Oméga 3\n(mg/kg)", "Oméga 3\n(mg)"},
               {15, nullptr, nullptr}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.n);
        const std::string n = std::to_string(c.n);
        for (DbGrid* g : {q.dbgAlimentsRation, q.dbgCumulRation}) {
            const bool lignes = g == q.dbgAlimentsRation;
            const int col = g->columnOfField((lignes ? "DRA_VAL" : "CRA_VAL") + n);
            ASSERT_GE(col, 0);
            EXPECT_EQ(g->column(col).visible, c.titreLigne != nullptr);
            if (c.titreLigne) {
                EXPECT_EQ(g->column(col).title.toStdString(), lignes ? c.titreLigne : c.titreCumul);
            }
        }
    }
    // No heading made of a number and an unknown unit is left on screen.
    for (int i = 0; i < q.dbgAlimentsRation->columnCount(); ++i)
        if (q.dbgAlimentsRation->column(i).visible) {
            EXPECT_FALSE(q.dbgAlimentsRation->column(i).title.contains(QStringLiteral("?/kg")))
                << q.dbgAlimentsRation->column(i).fieldName;
        }
}

// The row of supplies per kg of dry matter shows no day's quantities; the day's row does.
TEST_F(QuantiteScreen, SuppliesPerKgOfDryMatterShowNoDailyQuantities)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    auto& cumuls = *DmRation->RatFichierCumulRation;
    for (cumuls.first(); !cumuls.eof(); cumuls.next()) {
        cumuls.edit();
        cumuls.fieldByName("CRA_KGMS").setAsFloat(22.2);
        cumuls.fieldByName("CRA_KGMB").setAsFloat(53.2);
        cumuls.fieldByName("CRA_PMS").setAsFloat(41.7);
        cumuls.post();
    }
    DbGrid& t = *q.dbgCumulTitre;
    const int ms = t.columnOfField("CRA_KGMS"), brut = t.columnOfField("CRA_KGMB");
    ASSERT_GE(ms, 0);
    ASSERT_GE(brut, 0);
    int vues = 0;
    for (int r = 0; r < t.gridModel().rowCount(); ++r) {
        const std::string code = t.gridModel().value(r, "CRA_NOMCUMUL").string();
        if (code != "0" && code != "1")
            continue;
        ++vues;
        SCOPED_TRACE(code);
        EXPECT_EQ(t.gridModel().displayText(r, ms).isEmpty(), code == "0");
        EXPECT_EQ(t.gridModel().displayText(r, brut).isEmpty(), code == "0");
    }
    EXPECT_EQ(vues, 2);
    // The stored row keeps them: the calculation and the analyses read it.
    cumuls.first();
    EXPECT_DOUBLE_EQ(cumuls.fieldByName("CRA_KGMS").asFloat(), 22.2);
}

TEST_F(QuantiteScreen, FreeValuesComeBackAndDockSitesOpen)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    DbGrid& l = *q.dbgAlimentsRation;
    const int val = l.columnOfField("DRA_VAL1");
    ASSERT_GE(val, 0);
    l.setColumnWidth(val, 5);
    l.setColumnVisible(val, false);
    q.RefreshQuantite();
    EXPECT_TRUE(l.column(val).visible);
    EXPECT_EQ(l.column(val).width, 60);

    for (bool bas : {true, false}) {
        QWidget* site = bas ? q.pnDockBottom : q.pnDockRight;
        q.DockDrop(bas);
        EXPECT_EQ(bas ? site->height() : site->width(), bas ? 32 : 110);
        EXPECT_EQ(q.property("DockSide").toString(), bas ? "Bas" : "Droite");
        q.DockUndock(bas);
        EXPECT_EQ(bas ? site->height() : site->width(), 0);
        EXPECT_TRUE(q.property("DockSide").toString().isEmpty());
    }
}

TEST_F(QuantiteScreen, ClosingTheScreenByItselfQuits)
{
    ouvrir();
    QPointer<TFmQuantite> q = FmQuantite;
    EXPECT_FALSE(q->close());
    EXPECT_TRUE(q);
    QCoreApplication::processEvents();
    // The quit command closed the main window, and the screen with the workbook.
    EXPECT_FALSE(m_w->isVisible());
    EXPECT_EQ(FmQuantite, nullptr);
    m_w.reset();
}

} // namespace
