// What the quantities screen computes without a window: captions, the cost
// and production-row formats, the group and ration tabs with the group moves,
// and the layout kept in the parameter table.
#include "mainwindow/DispositionQuantite.h"
#include "mainwindow/OngletsRations.h"
#include "mainwindow/ReglesQuantite.h"
#include "platform/text/NumberFormat.h"

#include "ration/DmRationFixture.h"

#include <map>

namespace {

TEST(ReglesQuantite, CaptionDropsTheFirstDoubleDashAndSaanen)
{
    struct Cas {
        const char* espece;
        const char* production;
        const char* attendu;
    };
    const Cas cas[] = {
        {"Bovins", "Vache laitière", "Bovins -> Vache laitière"},
        {"Caprins", "Chèvre -- lait -- fin", "Caprins -> Chèvre - lait -- fin"},
        {"Caprins", "Chèvre -- Saanen -- fin", "Caprins -> Chèvre - - fin"},
        {"Caprins", "saanen - Chèvre laitière", "Caprins ->  Chèvre laitière"},
        {"", "Autre", " -> Autre"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CaptionQuantite(c.espece, c.production), c.attendu) << c.production;
}

TEST(ReglesQuantite, OptimisedCostHasTheCurrencysDecimals)
{
    vx::FormatSettings::setDecimalSeparator('.');
    EXPECT_EQ(TexteCoutOptimise("Coût optimisé", true, 153.456, 2, "€"), "Coût optimisé = 153.46 €");
    EXPECT_EQ(TexteCoutOptimise("Cost", true, 153.456, 0, "F"), "Cost = 153 F");
    EXPECT_EQ(TexteCoutOptimise("Cost", false, 0, 2, "€"), "");
}

TEST(ReglesQuantite, ProductionRowGroupsThousandsWithItsDecimals)
{
    vx::FormatSettings::setDecimalSeparator('.');
    vx::FormatSettings::setThousandSeparator(',');
    EXPECT_EQ(TexteLigneProduction("1234.56", 1), "1,234.6");
    EXPECT_EQ(TexteLigneProduction("1,234.56", 0), "1,235");
    EXPECT_EQ(TexteLigneProduction("", 1), "");
    EXPECT_EQ(TexteLigneProduction("abc", 1), "abc");
    EXPECT_EQ(TitreValeurLibre("Iode", "mg", true), "Iode\n(mg/kg)");
    EXPECT_EQ(TitreValeurLibre("Iode", "mg", false), "Iode\n(mg)");
    EXPECT_EQ(NomGroupeOuRation(std::string(40, 'x')), std::string(30, 'x'));
}

// Rations in groups on the ration data module's header table.
class OngletsTest : public DmRationTest {
protected:
    // Adds one ration per group number given, named R<n>, group named G<group>.
    void rations(std::initializer_list<int> groupes)
    {
        auto& r = *dm->RatFichierRation;
        for (int g : groupes) {
            const int no = ajouterRation();
            ASSERT_TRUE(r.edit());
            r.fieldByName("RAT_LIBELLE").setAsString("R" + std::to_string(no));
            r.fieldByName("RAT_GROUPNUMBER").setAsInteger(g);
            r.fieldByName("RAT_GROUPLIBELLE").setAsString("G" + std::to_string(g));
            ASSERT_TRUE(r.post());
        }
    }
    std::map<int, int> groupesParRation()
    {
        std::map<int, int> m;
        auto& r = *dm->RatFichierRation;
        const int courant = r.fieldByName("RAT_NORAT").asInteger();
        for (r.first(); !r.eof(); r.next())
            m[r.fieldByName("RAT_NORAT").asInteger()] = r.fieldByName("RAT_GROUPNUMBER").asInteger();
        allerRation(courant);
        return m;
    }
    int courante() { return dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger(); }
};

TEST_F(OngletsTest, TabsFollowTheGroupsAndTheCurrentRation)
{
    rations({0, 1, 0, 1, 2});
    ASSERT_TRUE(allerRation(40));
    app->GroupeCourant = 1;
    const OngletsQuantite o = ConstruireOnglets(*dm->RatFichierRation, -1);
    EXPECT_EQ(o.Groupes, (std::vector<std::string>{"G0", "G1", "G2"}));
    EXPECT_EQ(o.Rations, (std::vector<std::string>{"R20", "R40"}));
    EXPECT_EQ(o.RationCourante, 1);
    EXPECT_EQ(app->NumerosGroupes, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(app->NumerosRationsGroupe, (std::vector<std::string>{"20", "40"}));
    // The walk changed no current ration and left the table in number order.
    EXPECT_EQ(courante(), 40);
    EXPECT_EQ(dm->RatFichierRation->sortFields(), "RAT_NORAT");

    // Another group's tabs.
    EXPECT_EQ(OngletsRationsGroupe(*dm->RatFichierRation, 0), (std::vector<std::string>{"R10", "R30"}));
    EXPECT_EQ(app->GroupeCourant, 0);
    // A ration outside the current group: tab 0.
    EXPECT_EQ(ConstruireOnglets(*dm->RatFichierRation, -1).RationCourante, 0);
}

TEST_F(OngletsTest, SendingTheOnlyRationOfAGroupClosesTheGroupsUp)
{
    rations({0, 1, 2, 2});
    ASSERT_TRUE(allerRation(20));
    app->GroupeCourant = 1;
    ConstruireOnglets(*dm->RatFichierRation, -1);
    // Group tab 2 is the last one: once group 1 is emptied it must still be a group.
    ASSERT_TRUE(EnvoyerVersGroupe(*dm->RatFichierRation, 2));
    const OngletsQuantite o = ConstruireOnglets(*dm->RatFichierRation, -1);
    ASSERT_EQ(o.Groupes.size(), 2u);
    ASSERT_LT(app->GroupeCourant, 2);
    EXPECT_EQ(app->GroupeCourant, 1);
    EXPECT_EQ(o.Rations, (std::vector<std::string>{"R20", "R30", "R40"}));
    EXPECT_EQ(groupesParRation(), (std::map<int, int>{{10, 0}, {20, 1}, {30, 1}, {40, 1}}));
    EXPECT_EQ(courante(), 20);
    // The ration keeps the name of the group it came from.
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_GROUPLIBELLE").asString(), "G1");
}

TEST_F(OngletsTest, ANewGroupNeverJoinsAnExistingOne)
{
    // Group numbers with a gap, as older workbooks may hold them: two groups, 0 and 2.
    rations({0, 0, 2});
    ASSERT_TRUE(allerRation(10));
    app->GroupeCourant = 0;
    ConstruireOnglets(*dm->RatFichierRation, -1);
    ASSERT_TRUE(EnvoyerVersNouveauGroupe(*dm->RatFichierRation));
    const OngletsQuantite o = ConstruireOnglets(*dm->RatFichierRation, -1);
    EXPECT_EQ(o.Groupes.size(), 3u);
    EXPECT_EQ(o.Rations, (std::vector<std::string>{"R10"}));
    EXPECT_EQ(app->GroupeCourant, 2);
    const auto g = groupesParRation();
    EXPECT_NE(g.at(10), g.at(30));
    EXPECT_NE(g.at(10), g.at(20));
    // The new group shows the name of the one the ration left.
    EXPECT_EQ(o.Groupes[2], "G0");
}

TEST_F(OngletsTest, OneGroupSentToANewGroupGivesTwoTabsOfTheSameName)
{
    rations({0, 0});
    ASSERT_TRUE(allerRation(20));
    ConstruireOnglets(*dm->RatFichierRation, -1);
    ASSERT_TRUE(EnvoyerVersNouveauGroupe(*dm->RatFichierRation));
    const OngletsQuantite o = ConstruireOnglets(*dm->RatFichierRation, -1);
    EXPECT_EQ(o.Groupes, (std::vector<std::string>{"G0", "G0"}));
    EXPECT_EQ(app->GroupeCourant, 1);
    EXPECT_FALSE(EnvoyerVersGroupe(*dm->RatFichierRation, 5));
}

TEST_F(OngletsTest, DeletedGroupMovesTheLaterGroupsDown)
{
    rations({0, 1, 2, 3});
    // What deleting group tab 1 leaves: its ration is gone.
    ASSERT_TRUE(allerRation(20));
    ASSERT_TRUE(dm->RatFichierRation->remove());
    ASSERT_TRUE(allerRation(10));
    app->GroupeCourant = 0;
    const OngletsQuantite o = ConstruireOnglets(*dm->RatFichierRation, 1);
    EXPECT_EQ(o.Groupes, (std::vector<std::string>{"G0", "G2", "G3"}));
    EXPECT_EQ(groupesParRation(), (std::map<int, int>{{10, 0}, {30, 1}, {40, 2}}));
}

TEST_F(OngletsTest, NamesAreCutToThirtyCharacters)
{
    rations({0, 0, 1});
    ASSERT_TRUE(allerRation(20));
    RenommerGroupe(*dm->RatFichierRation, std::string(40, 'g'));
    RenommerRation(*dm->RatFichierRation, std::string(40, 'r'));
    EXPECT_EQ(courante(), 20);
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_LIBELLE").asString(), std::string(30, 'r'));
    for (int no : {10, 20}) {
        ASSERT_TRUE(allerRation(no));
        EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_GROUPLIBELLE").asString(), std::string(30, 'g'));
    }
    ASSERT_TRUE(allerRation(30));
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_GROUPLIBELLE").asString(), "G1");
}

// The layout rows of the current production and the ration's total rows.
class DispositionTest : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        // Total rows 1, 0, 2 shown in that order, 3 hidden, 4 never placed.
        const std::pair<const char*, int> cumuls[] = {{"0", 2}, {"1", 1}, {"2", 3}, {"3", -4}, {"4", 0}};
        for (const auto& [code, pos] : cumuls)
            parametre(*courants, std::string("CUMUL") + code, 80, 0, code, pos);
        no = ajouterRation();
    }
    // (code, CRA_ORDRE) of the shown total rows in view order.
    std::vector<std::pair<std::string, int>> affichees()
    {
        std::vector<std::pair<std::string, int>> v;
        auto& c = *dm->RatFichierCumulRation;
        for (c.first(); !c.eof(); c.next())
            v.emplace_back(c.fieldByName("CRA_NOMCUMUL").asString(), c.fieldByName("CRA_ORDRE").asInteger());
        return v;
    }
    std::map<std::string, int> positions()
    {
        std::map<std::string, int> m;
        courants->SetParamFilter(false, true, 80, "");
        for (courants->first(); !courants->eof(); courants->next())
            m[courants->fieldByName("PAR_FORMULE").asString()] = courants->fieldByName("PAR_POS").asInteger();
        courants->ResetParamFilter();
        return m;
    }
    int no = 0;
};

TEST_F(DispositionTest, TotalRowsFollowTheirCodeRows)
{
    const auto menu = ChargerLignesCumul(*courants, *dm->RatFichierCumulRation, no);
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0].Code, 0);
    EXPECT_TRUE(menu[0].Cochee);
    EXPECT_FALSE(menu[3].Cochee);
    EXPECT_FALSE(menu[4].Cochee);
    EXPECT_EQ(affichees(), (std::vector<std::pair<std::string, int>>{{"1", 1}, {"0", 2}, {"2", 3}}));

    // Hidden, then shown again at its place.
    EXPECT_EQ(BasculerLigneCumul(*courants, *dm->RatFichierCumulRation, no, 0, false), -2);
    EXPECT_EQ(affichees(), (std::vector<std::pair<std::string, int>>{{"1", 1}, {"2", 3}}));
    EXPECT_EQ(positions().at("0"), -2);
    EXPECT_EQ(BasculerLigneCumul(*courants, *dm->RatFichierCumulRation, no, 3, true), 4);
    EXPECT_EQ(BasculerLigneCumul(*courants, *dm->RatFichierCumulRation, no, 0, true), 2);
    // A row that never had a place is shown after the others, not left hidden.
    EXPECT_EQ(BasculerLigneCumul(*courants, *dm->RatFichierCumulRation, no, 4, true), 5);
    EXPECT_EQ(affichees(), (std::vector<std::pair<std::string, int>>{{"1", 1}, {"0", 2}, {"2", 3}, {"3", 4}, {"4", 5}}));
    EXPECT_EQ(positions().at("4"), 5);
    // A code the ration has no row of changes nothing.
    EXPECT_EQ(BasculerLigneCumul(*courants, *dm->RatFichierCumulRation, no, 7, true), 0);
}

TEST_F(DispositionTest, MovesExchangeTwoRowsAndStopAtTheEnds)
{
    ChargerLignesCumul(*courants, *dm->RatFichierCumulRation, no);
    auto& c = *dm->RatFichierCumulRation;
    c.first(); // row "1", the first shown
    EXPECT_FALSE(DeplacerLigneCumul(*courants, c, no, true));
    EXPECT_EQ(affichees(), (std::vector<std::pair<std::string, int>>{{"1", 1}, {"0", 2}, {"2", 3}}));
    c.last();
    EXPECT_FALSE(DeplacerLigneCumul(*courants, c, no, false));

    c.first();
    ASSERT_TRUE(DeplacerLigneCumul(*courants, c, no, false));
    // The moved row stays current.
    EXPECT_EQ(c.fieldByName("CRA_NOMCUMUL").asString(), "1");
    EXPECT_EQ(affichees(), (std::vector<std::pair<std::string, int>>{{"0", 1}, {"1", 2}, {"2", 3}}));
    const auto p = positions();
    EXPECT_EQ(p.at("0"), 1);
    EXPECT_EQ(p.at("1"), 2);
    for (const auto& [code, pos] : p)
        EXPECT_NE(pos, 9999) << code;
}

TEST_F(DispositionTest, ColumnLayoutComesBackWithItsMarkers)
{
    const std::vector<EtatColonneValeur> colonnes = {
        {"DRA_PMS", 55, true, false}, {"DRA_UEL", 60, false, true}, {"DRA_UFL", 60, false, false},
        {"DRA_VAL1", 70, true, false}};
    EnregistrerColonnesValeurs(*courants, colonnes);
    const auto lues = ColonnesValeurs(*courants);
    ASSERT_EQ(lues.size(), 4u);
    EXPECT_EQ(lues[0].Code, "PMS");
    EXPECT_EQ(lues[0].Largeur, 55);
    EXPECT_EQ(lues[1].Code, "UEL");
    EXPECT_EQ(lues[1].Largeur, -1);
    EXPECT_EQ(lues[2].Largeur, 0);
    EXPECT_EQ(lues[3].Code, "VAL1");
    // Saved again over the same rows: no row added, PAR_NUM by position.
    EnregistrerColonnesValeurs(*courants, {{"DRA_UFL", 40, true, false}});
    courants->SetParamFilter(false, true, 70, "PAR_POS");
    EXPECT_EQ(courants->recordCount(), 4);
    EXPECT_EQ(courants->fieldByName("PAR_ID").asString(), "COL_UFL");
    EXPECT_EQ(courants->fieldByName("PAR_NUM").asInteger(), 70000);
    courants->last();
    EXPECT_EQ(courants->fieldByName("PAR_NUM").asInteger(), 70030);
    EXPECT_EQ(courants->fieldByName("PAR_FILE").asInteger(), 0);
    courants->ResetParamFilter();
}

// The rows over every column of the screen: no criterion twice, none lost.
TEST(DispositionColonnes, EveryCriterionOnceOverEveryColumn)
{
    using V = std::vector<ColonneValeur>;
    const std::vector<std::string> ecran = {"PMS", "UEL", "UFL", "UFV", "PDIE", "CADIG"};
    struct Cas {
        const char* nom;
        V lignes;
        V attendu;
    } cas[] = {
        {"fewer rows than columns: the others follow, hidden",
         {{"PMS", 55}, {"PDIE", 50}, {"UFL", 40}},
         {{"PMS", 55}, {"PDIE", 50}, {"UFL", 40}, {"UEL", 0}, {"UFV", 0}, {"CADIG", 0}}},
        {"a criterion saved twice keeps its first place, shown when either row shows it",
         {{"PMS", 55}, {"PDIE", 0}, {"UFL", 40}, {"PDIE", 45}, {"CADIG", -1}, {"CADIG", 0}},
         {{"PMS", 55}, {"PDIE", 45}, {"UFL", 40}, {"CADIG", -1}, {"UEL", 0}, {"UFV", 0}}},
        {"every column placed", {{"UFV", 1}, {"UFL", 2}, {"UEL", 3}, {"PMS", 4}, {"CADIG", 5}, {"PDIE", 6}},
         {{"UFV", 1}, {"UFL", 2}, {"UEL", 3}, {"PMS", 4}, {"CADIG", 5}, {"PDIE", 6}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const V v = ColonnesValeursCompletes(c.lignes, ecran);
        ASSERT_EQ(v.size(), c.attendu.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i].Code, c.attendu[i].Code) << i;
            EXPECT_EQ(v[i].Largeur, c.attendu[i].Largeur) << i;
        }
    }
}

TEST_F(DispositionTest, InputColumnsComeFromTheSystemFilesInOrder)
{
    parametre(*courants, "PAR_TB", 120, 1, "", 2);
    parametre(*courants, "PAR_PDSVIF", 120, 1, "Obligatoire", 1);
    parametre(*courants, "PAR_GMQ", 120, 0, "", 0); // a user row is not read
    courants->SetParamFilter(false, false, 120, "");
    courants->locate("PAR_ID", vx::Variant("PAR_TB"));
    courants->edit();
    courants->fieldByName("PAR_LARG").setAsInteger(50);
    courants->post();
    courants->ResetParamFilter();
    const auto v = ColonnesObjectifs(*courants);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].Champ, "RAT_PDSVIF");
    EXPECT_EQ(v[0].Largeur, 0);
    EXPECT_EQ(v[1].Champ, "RAT_TB");
    EXPECT_EQ(v[1].Largeur, 50);
}

} // namespace
