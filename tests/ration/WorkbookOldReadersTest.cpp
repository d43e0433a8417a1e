// The readers of old ration headers, lines and total rows: defaults of newer
// columns, labels to codes, recomputed costs, and the edge cases of each layout.
#include "WorkbookOldFixture.h"

#include "feeds/RatFichierAliment.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::string GroupeDefaut = "Groupe par défaut";

// ---------------------------------------------------------------- ration headers

TEST_F(WorkbookOldTest, HeadersOfVersion10GetGroupGuidsAndEmptyOptimisationRows)
{
    std::string octets;
    for (int no : {10, 20, 30})
        octets += EnregistrementAncien(ration("1.0"), {{"RAT_NORAT", no}, {"RAT_LIBELLE", std::string("R")}});
    FluxClasseurAncien flux{octets};
    vx::Dataset* opt[] = {dm->RatRes.get(), dm->RatMin.get(), dm->RatMax.get(), dm->RatState.get(), dm->RatCout.get()};
    ASSERT_TRUE(LireRationsVersion(ration("1.0"), flux, 3, rations(), opt));
    EXPECT_EQ(flux.Position, octets.size());

    ASSERT_EQ(rations().recordCount(), 3);
    std::set<std::string> guids;
    for (rations().first(); !rations().eof(); rations().next()) {
        EXPECT_EQ(entier(rations(), "RAT_GROUPNUMBER"), 0);
        EXPECT_EQ(texte(rations(), "RAT_GROUPLIBELLE"), GroupeDefaut);
        EXPECT_EQ(texte(rations(), "RAT_GUID").size(), 36u);
        guids.insert(texte(rations(), "RAT_GUID"));
        for (const char* p : {"RAT_PARAMS1", "RAT_PARAMS2", "RAT_PARAMS3", "RAT_PARAMS4", "RAT_PARAMS5"})
            EXPECT_TRUE(vide(rations(), p));
        EXPECT_FALSE(booleen(rations(), "RAT_PARUPTODATE"));
    }
    EXPECT_EQ(guids.size(), 3u);
    for (vx::Dataset* t : opt) {
        SCOPED_TRACE(t->name());
        ASSERT_EQ(t->recordCount(), 3);
        std::set<int> nos;
        for (t->first(); !t->eof(); t->next()) {
            nos.insert(entier(*t, "CRA_NORAT"));
            EXPECT_TRUE(vide(*t, "CRA_KGMS"));
            EXPECT_TRUE(vide(*t, "CRA_NOMCUMUL"));
        }
        EXPECT_EQ(nos, (std::set<int>{10, 20, 30}));
        EXPECT_EQ(t->fieldByName("CRA_PMS").displayFormat(), "0.00");
    }
}

TEST_F(WorkbookOldTest, HeadersWithoutOptimisationTablesAddNoRows)
{
    std::string octets = EnregistrementAncien(ration("1.2"), {{"RAT_NORAT", 10}});
    FluxClasseurAncien flux{octets};
    ASSERT_TRUE(LireRationsVersion(ration("1.2"), flux, 1, rations()));
    EXPECT_EQ(rations().recordCount(), 1);
    EXPECT_EQ(dm->RatRes->recordCount(), 0);
}

TEST_F(WorkbookOldTest, HeaderFieldsPerLayout)
{
    // The same values written in every layout that holds them.
    const ValeursAnciennes valeurs = {
        {"RAT_NORAT", 10},           {"RAT_LIBELLE", std::string("Vaches été")},
        {"RAT_ESPECE", 1},           {"RAT_TYPERAT", 10020},
        {"RAT_DATERATION", 40000.0}, {"RAT_GROUPNUMBER", 2},
        {"RAT_GROUPLIBELLE", std::string("Lot 2")}, {"RAT_GUID", std::string("G")},
        {"RAT_PARAMS1", std::string("P")}, {"RAT_COMMENT", std::string("C")},
        {"RAT_PRINTCOMMENT", std::string("PC")}, {"RAT_CREATEUR", std::string("DUPONT")},
        {"RAT_DATECREATE", 39000.5}, {"RAT_NBREANX", 40},
        {"RAT_PDSDEB", 300.0},       {"RAT_PDSVIF", 650.0},
        {"RAT_GMQ", 900},            {"RAT_VELAGE", 3},
        {"RAT_NIV_ETABLE", 2},       {"RAT_GESTATION", 7},
        {"RAT_STADE_LACT", 5},       {"RAT_PRODLAIT", 30.5},
        {"RAT_DUREE", 7.5},
    };
    struct Cas {
        const char* version;
        bool groupeStocke, guidStocke, dateRation, pdsDeb, niveau, stade;
    };
    const Cas cas[] = {
        {"1.0", false, false, true, false, false, false}, {"1.1", false, false, false, false, false, false},
        {"1.2", false, false, true, true, false, false},  {"1.3", true, false, true, true, false, false},
        {"1.6", true, false, true, true, false, false},   {"2.0", true, false, true, true, true, true},
        {"3.0", true, true, true, true, true, true},       {"3.1", true, true, true, true, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.version);
        ValeursAnciennes v = valeurs;
        if (std::string(c.version) == "1.0")
            v["RAT_GMQ"] = 900.0; // a real in 1.0
        if (std::string(c.version) == "1.0")
            v["RAT_GESTATION"] = 7.0;
        if (std::string(c.version) == "3.1")
            v["RAT_STADE_LACT"] = 5.0;
        rations().emptyTable();
        CopierEnregistrementRation(ration(c.version), EnregistrementAncien(ration(c.version), v), rations());
        rations().first();
        auto& r = rations();
        EXPECT_EQ(entier(r, "RAT_NORAT"), 10);
        EXPECT_EQ(texte(r, "RAT_LIBELLE"), "Vaches été");
        EXPECT_EQ(entier(r, "RAT_TYPERAT"), 10020);
        EXPECT_EQ(texte(r, "RAT_COMMENT"), "C");
        EXPECT_EQ(texte(r, "RAT_CREATEUR"), "DUPONT");
        EXPECT_DOUBLE_EQ(reel(r, "RAT_DATECREATE"), 39000.5);
        EXPECT_EQ(entier(r, "RAT_NBREANX"), 40);
        EXPECT_DOUBLE_EQ(reel(r, "RAT_PDSVIF"), 650);
        EXPECT_EQ(entier(r, "RAT_GMQ"), 900);
        EXPECT_DOUBLE_EQ(reel(r, "RAT_GESTATION"), 7);
        EXPECT_DOUBLE_EQ(reel(r, "RAT_PRODLAIT"), 30.5);
        EXPECT_EQ(entier(r, "RAT_DUREE"), 8); // 7.5 rounds to the even 8
        EXPECT_EQ(vide(r, "RAT_PRINTCOMMENT"), std::string(c.version) == "1.0");
        EXPECT_EQ(vide(r, "RAT_VELAGE"), std::string(c.version) == "1.0");
        EXPECT_EQ(!vide(r, "RAT_DATERATION"), c.dateRation);
        EXPECT_EQ(!vide(r, "RAT_PDSDEB"), c.pdsDeb);
        EXPECT_EQ(!vide(r, "RAT_NIV_ETABLE"), c.niveau);
        EXPECT_EQ(!vide(r, "RAT_STADE_LACT"), c.stade);
        if (c.stade) {
            EXPECT_DOUBLE_EQ(reel(r, "RAT_STADE_LACT"), 5);
        }
        EXPECT_EQ(entier(r, "RAT_GROUPNUMBER"), c.groupeStocke ? 2 : 0);
        EXPECT_EQ(texte(r, "RAT_GROUPLIBELLE"), c.groupeStocke ? "Lot 2" : GroupeDefaut);
        if (c.guidStocke) {
            EXPECT_EQ(texte(r, "RAT_GUID"), "G");
            EXPECT_EQ(texte(r, "RAT_PARAMS1"), "P");
        } else {
            EXPECT_EQ(texte(r, "RAT_GUID").size(), 36u);
            EXPECT_TRUE(vide(r, "RAT_PARAMS1"));
        }
    }
}

TEST_F(WorkbookOldTest, HeaderRoundingEmptyValuesAndGroupLabel)
{
    struct Cas {
        const char* version;
        ValeursAnciennes valeurs;
        const char* champ;
        std::string attendu; // "" : empty
    };
    const Cas cas[] = {
        {"1.3", {{"RAT_DUREE", 6.5}}, "RAT_DUREE", "6"},
        {"1.0", {{"RAT_GMQ", 1.2}}, "RAT_GMQ", "1"},
        {"1.3", {{"RAT_GMQ", -2147483647}}, "RAT_GMQ", ""},
        {"1.3", {{"RAT_GMQ", 2147483647}}, "RAT_GMQ", ""},
        {"1.3", {{"RAT_PDSVIF", 2147483647.0}}, "RAT_PDSVIF", ""},
        {"1.3", {{"RAT_DATERATION", 0.0}}, "RAT_DATERATION", ""},
        {"1.3", {}, "RAT_GROUPLIBELLE", GroupeDefaut},
        {"3.0", {}, "RAT_GROUPLIBELLE", GroupeDefaut},
        {"3.0", {}, "RAT_GUID", ""}, // stored empty stays empty from 3.0 on
        {"1.6", {{"RAT_GROUPLIBELLE", std::string("A")}}, "RAT_GROUPLIBELLE", "A"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.version) + " " + c.champ);
        rations().emptyTable();
        CopierEnregistrementRation(ration(c.version), EnregistrementAncien(ration(c.version), c.valeurs), rations());
        rations().first();
        if (c.attendu.empty())
            EXPECT_TRUE(vide(rations(), c.champ));
        else
            EXPECT_EQ(texte(rations(), c.champ), c.attendu);
    }
}

TEST_F(WorkbookOldTest, ShortHeaderRunKeepsTheRowsBeforeTheBreak)
{
    std::string octets = EnregistrementAncien(ration("1.6"), {{"RAT_NORAT", 10}})
                         + EnregistrementAncien(ration("1.6"), {{"RAT_NORAT", 20}}).substr(0, 100);
    FluxClasseurAncien flux{octets};
    EXPECT_FALSE(LireRationsVersion(ration("1.6"), flux, 2, rations()));
    EXPECT_EQ(rations().recordCount(), 1);
    // A count far beyond the content fails the same way, without reading past it.
    FluxClasseurAncien flux2{octets};
    EXPECT_FALSE(LireRationsVersion(ration("1.6"), flux2, 2147483647, rations()));
    FluxClasseurAncien rien{std::string_view()};
    EXPECT_TRUE(LireRationsVersion(ration("1.6"), rien, 0, rations()));
    EXPECT_TRUE(LireRationsVersion(ration("1.6"), rien, -5, rations()));
}

// ---------------------------------------------------------------- ration lines

TEST_F(WorkbookOldTest, LinesOfVersions10To12BecomeFeedLinesWithDefaults)
{
    for (const char* v : {"1.0", "1.2"}) {
        SCOPED_TRACE(v);
        auto& l = lireLigne(v, {{"DRA_NORAT", 10}, {"DRA_ORDRE", 20}, {"DRA_NOALI", 5}, {"DRA_CALC", true},
                                {"DRA_NOM", std::string("Foin de prairie")}, {"DRA_KGMS", 12.5}});
        EXPECT_EQ(entier(l, "DRA_TYPE1LIGNE"), 1);
        EXPECT_EQ(entier(l, "DRA_TYPE2LIGNE"), 0);
        EXPECT_EQ(texte(l, "DRA_NOM"), "Foin de prairie");
        EXPECT_DOUBLE_EQ(reel(l, "DRA_KGMS"), 12.5);
        EXPECT_EQ(texte(l, "DRA_OPTIGUID").size(), 36u);
        EXPECT_EQ(texte(l, "DRA_OPTIVERSION"), "0");
        EXPECT_TRUE(booleen(l, "DRA_OPTICALC"));
        EXPECT_TRUE(booleen(l, "DRA_OPTIPROTTAN"));
        for (const char* f : {"DRA_READONLY", "DRA_AUTOUPDATE", "DRA_TOUPDATE", "DRA_SELECTED", "DRA_CALCAUTOPA",
                              "DRA_CALCAUTOAGE"}) {
            EXPECT_FALSE(vide(l, f)) << f;
            EXPECT_FALSE(booleen(l, f)) << f;
        }
        for (const char* f : {"DRA_OPTISTATE", "DRA_OPTIQTEMAX", "DRA_MM", "DRA_PTM", "DRA_VITB1", "DRA_LINKEDFILE",
                              "DRA_OPTIUNITE", "DRA_OPTIMININC", "DRA_PARAMS1", "DRA_AGE", "DRA_OPTIIDFICH"})
            EXPECT_TRUE(vide(l, f)) << f;
    }
}

TEST_F(WorkbookOldTest, LineCategoryAndTypeLabelsBecomeCodes)
{
    struct Cas {
        std::string type, typeSpe, codeType, codeTypeSpe;
    };
    const Cas cas[] = {
        {"33000", "34001", "33000", "34001"},
        {"Fourrage", "Herbe pâturée", "33000", "34001"},
        {"Autre", "Minéraux et vitamines", "33002", "34021"},
        {"n'importe quoi", "inconnu", "33001", "34000"},
        {"", "", "", ""},
    };
    for (const char* v : {"1.0", "1.6", "2.0"})
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(v) + " " + c.type);
            auto& l = lireLigne(v, {{"DRA_NOALI", 1}, {"DRA_TYPE1LIGNE", 1}, {"DRA_TYPE2LIGNE", 0},
                                    {"DRA_TYPE", c.type}, {"DRA_TYPSPE", c.typeSpe}});
            EXPECT_EQ(texte(l, "DRA_TYPE"), c.codeType);
            EXPECT_EQ(texte(l, "DRA_TYPSPE"), c.codeTypeSpe);
        }
}

TEST_F(WorkbookOldTest, LineSecondCurrencyCostIsRecomputed)
{
    app->Monnaie1.NbKgPourPrix = 1000;
    app->Monnaie2.NbKgPourPrix = 1000;
    struct Cas {
        double cout1, coeff;
        bool vide;
        double cout2;
    };
    const Cas cas[] = {{10, 2.5, false, 25}, {10, 0, false, 0}, {2147483647.0, 2.5, true, 0}};
    for (const char* v : {"1.0", "1.4", "2.0"})
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(v) + " " + std::to_string(c.cout1));
            app->CoeffM1VersM2 = c.coeff;
            auto& l = lireLigne(v, {{"DRA_COUT1", c.cout1}, {"DRA_COUT2", 999.0}});
            EXPECT_EQ(vide(l, "DRA_COUT1"), c.vide);
            EXPECT_EQ(vide(l, "DRA_COUT2"), c.vide);
            if (!c.vide) {
                EXPECT_DOUBLE_EQ(reel(l, "DRA_COUT2"), c.cout2);
            }
        }
}

TEST_F(WorkbookOldTest, LineTotalStarchPerLayout)
{
    struct Cas {
        const char* version;
        ValeursAnciennes valeurs;
        double attendu; // -1: empty
    };
    const Cas cas[] = {
        {"1.0", {{"DRA_NOALI", 3}, {"DRA_AMIDRUMEN", 10.0}, {"DRA_AMIDSOLUBLE", 5.0}}, 15},
        {"1.6", {{"DRA_NOALI", 3}, {"DRA_AMIDRUMEN", 10.0}, {"DRA_AMIDSOLUBLE", 5.0}}, 15},
        {"1.3", {{"DRA_NOALI", 3}}, 0},
        {"1.3", {{"DRA_AMIDRUMEN", 10.0}}, -1},
        {"1.7", {{"DRA_NOALI", 3}, {"DRA_AMIDTOT", 7.0}, {"DRA_AMIDRUMEN", 10.0}}, 7},
        {"1.7", {{"DRA_TYPE1LIGNE", 4}, {"DRA_AMIDTOT", 7.0}}, -1},
        {"1.8", {{"DRA_TYPE1LIGNE", 4}, {"DRA_AMIDTOT", 7.0}}, 7},
        {"2.0", {{"DRA_AMIDTOT", 7.0}}, -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.version);
        auto& l = lireLigne(c.version, c.valeurs);
        if (c.attendu < 0)
            EXPECT_TRUE(vide(l, "DRA_AMIDTOT"));
        else
            EXPECT_DOUBLE_EQ(reel(l, "DRA_AMIDTOT"), c.attendu);
    }
}

TEST_F(WorkbookOldTest, LineDefaultsOfTheMiddleLayouts)
{
    // 1.4 drops the mineral total it cannot hold; 1.3 to 1.5 derive the unit from the bounds.
    auto& a = lireLigne("1.4", {{"DRA_PT", 3.0}, {"DRA_OPTIQTEMIN", 1.0}, {"DRA_CALCAUTOPA", true}});
    EXPECT_DOUBLE_EQ(reel(a, "DRA_PT"), 3);
    EXPECT_TRUE(vide(a, "DRA_PTM"));
    EXPECT_EQ(texte(a, "DRA_OPTIUNITE"), "kg");
    EXPECT_TRUE(booleen(a, "DRA_CALCAUTOPA"));
    EXPECT_TRUE(booleen(a, "DRA_OPTIPROTTAN"));
    auto& b = lireLigne("1.5", {{"DRA_PTM", 2.0}});
    EXPECT_DOUBLE_EQ(reel(b, "DRA_PTM"), 2);
    EXPECT_TRUE(vide(b, "DRA_OPTIUNITE"));
    auto& c = lireLigne("1.3", {{"DRA_OPTICALC", true}, {"DRA_OPTIQTEMAX", 4.0}, {"DRA_MM", 1.0}});
    EXPECT_TRUE(booleen(c, "DRA_OPTICALC"));
    EXPECT_EQ(texte(c, "DRA_OPTIUNITE"), "kg");
    EXPECT_TRUE(vide(c, "DRA_MM"));
    EXPECT_FALSE(booleen(c, "DRA_CALCAUTOPA"));
    auto& d = lireLigne("1.6", {{"DRA_OPTIUNITE", std::string("t")}, {"DRA_SELECTED", true}});
    EXPECT_EQ(texte(d, "DRA_OPTIUNITE"), "t");
    EXPECT_TRUE(booleen(d, "DRA_SELECTED"));
    auto& e = lireLigne("1.8", {{"DRA_OPTIPROTTAN", false}, {"DRA_LINKEDFILE", std::string("x.ali")}});
    EXPECT_FALSE(booleen(e, "DRA_OPTIPROTTAN"));
    EXPECT_EQ(texte(e, "DRA_LINKEDFILE"), "x.ali");
    auto& f = lireLigne("1.9", {{"DRA_IT3", 2.0}, {"DRA_CALCAUTOIT3", true}, {"DRA_C160", 1.5}});
    EXPECT_DOUBLE_EQ(reel(f, "DRA_IT3"), 2);
    EXPECT_TRUE(booleen(f, "DRA_CALCAUTOIT3"));
    EXPECT_DOUBLE_EQ(reel(f, "DRA_C160"), 1.5);
    auto& g = lireLigne("1.2", {{"DRA_C182", 0.5}});
    EXPECT_DOUBLE_EQ(reel(g, "DRA_C182"), 0.5);
}

TEST_F(WorkbookOldTest, LineKindAndAlternativeNumbers)
{
    auto& a = lireLigne("1.3", {{"DRA_TYPE1LIGNE", 2147483647}, {"DRA_TYPE2LIGNE", 2147483647}});
    EXPECT_TRUE(vide(a, "DRA_TYPE1LIGNE"));
    EXPECT_EQ(entier(a, "DRA_TYPE2LIGNE"), 0);
    EXPECT_FALSE(vide(a, "DRA_TYPE2LIGNE"));
}

TEST_F(WorkbookOldTest, CustomCompoundFeedKeepsItsOwnIdentity)
{
    // Two custom feeds of one workbook: each keeps the identity stored in its type slot.
    auto tete = [&](const char* v, const std::string& id, double version) -> vx::Dataset& {
        return lireLigne(v, {{"DRA_TYPE1LIGNE", 4}, {"DRA_TYPE2LIGNE", 0}, {"DRA_TYPSPE", id},
                             {"DRA_OPTIMININC", version}});
    };
    auto& a = tete("1.6", "5F2B1C9E-0001", 3);
    EXPECT_EQ(texte(a, "DRA_OPTIGUID"), "5F2B1C9E-0001");
    EXPECT_EQ(texte(a, "DRA_OPTIVERSION"), "3");
    EXPECT_TRUE(vide(a, "DRA_TYPSPE"));
    EXPECT_TRUE(vide(a, "DRA_OPTIMININC"));
    auto& b = tete("2.0", "5F2B1C9E-0002", 2147483647.0);
    EXPECT_EQ(texte(b, "DRA_OPTIGUID"), "5F2B1C9E-0002");
    EXPECT_EQ(texte(b, "DRA_OPTIVERSION"), "0");
    auto& c = tete("1.3", "ABC", 7); // 1.3 stores no version
    EXPECT_EQ(texte(c, "DRA_OPTIGUID"), "ABC");
    EXPECT_EQ(texte(c, "DRA_OPTIVERSION"), "0");
    auto& d = tete("1.7", "", 1);
    EXPECT_EQ(texte(d, "DRA_OPTIGUID").size(), 36u);
    // A component line (alternative 1) gets a fresh identity and keeps its type.
    auto& e = lireLigne("1.6", {{"DRA_TYPE1LIGNE", 4}, {"DRA_TYPE2LIGNE", 1}, {"DRA_TYPSPE", std::string("34001")},
                                {"DRA_OPTIMININC", 2.0}});
    EXPECT_EQ(texte(e, "DRA_TYPSPE"), "34001");
    EXPECT_EQ(texte(e, "DRA_OPTIGUID").size(), 36u);
    EXPECT_EQ(texte(e, "DRA_OPTIVERSION"), "0");
    EXPECT_DOUBLE_EQ(reel(e, "DRA_OPTIMININC"), 2);
    EXPECT_TRUE(vide(e, "DRA_OPTIIDFICH"));
}

TEST_F(WorkbookOldTest, LineUpdateFlagComparesWithTheFeedTable)
{
    TRatFichierAliment aliments;
    aliments.open();
    // Without the update byte the new-row value stays.
    auto& a = lireLigne("1.6", {{"DRA_NOALI", 5}, {"DRA_TYPE1LIGNE", 1}, {"DRA_TYPE2LIGNE", 0}}, &aliments);
    EXPECT_FALSE(booleen(a, "DRA_TOUPDATE"));
    // With it, a line whose feed no longer exists is to update.
    auto& b = lireLigne("1.6", {{"DRA_NOALI", 5}, {"DRA_TYPE1LIGNE", 1}, {"DRA_TYPE2LIGNE", 0},
                                {"DRA_AUTOUPDATE", true}}, &aliments);
    EXPECT_TRUE(booleen(b, "DRA_TOUPDATE"));
    EXPECT_TRUE(booleen(b, "DRA_AUTOUPDATE"));
    // A line without a feed always matches.
    auto& c = lireLigne("1.6", {{"DRA_TYPE1LIGNE", 1}, {"DRA_TYPE2LIGNE", 0}, {"DRA_AUTOUPDATE", true}}, &aliments);
    EXPECT_FALSE(booleen(c, "DRA_TOUPDATE"));
}

TEST_F(WorkbookOldTest, LineRunProgressAndShortFile)
{
    std::vector<int> positions;
    ContexteLignesAnciennes ctx;
    ctx.Progression = [&](int p) { positions.push_back(p); };
    FluxClasseurAncien vide0{std::string_view()};
    ASSERT_TRUE(LireLignesRationVersion(ligne("1.7"), vide0, 0, lignes(), ctx));
    EXPECT_EQ(positions, std::vector<int>{10000});
    EXPECT_TRUE(lignes().filtered());

    positions.clear();
    std::string octets = EnregistrementAncien(ligne("1.7"), {{"DRA_ORDRE", 10}}) + EnregistrementAncien(ligne("1.7"));
    FluxClasseurAncien flux{octets};
    ASSERT_TRUE(LireLignesRationVersion(ligne("1.7"), flux, 2, lignes(), ctx));
    EXPECT_EQ(positions, (std::vector<int>{5000, 10000, 10000}));

    FluxClasseurAncien court{std::string_view(octets).substr(0, octets.size() - 1)};
    lignes().setFiltered(false);
    const int avant = lignes().recordCount();
    EXPECT_FALSE(LireLignesRationVersion(ligne("1.7"), court, 2, lignes(), ctx));
    lignes().cancel();
    EXPECT_EQ(lignes().recordCount(), avant + 1);
}

// ---------------------------------------------------------------- total rows

TEST_F(WorkbookOldTest, TotalLabelsBecomeCodes)
{
    struct Cas {
        std::string stocke, attendu;
    };
    const Cas cas[] = {{"Apports Totaux/jour", "1"}, {"GMQ permis", "7"}, {"Apports Totaux/kg MS", "0"},
                       {"gmq permis", "gmq permis"}, {"3", "3"}, {"", ""}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.stocke);
        auto& t = lireCumul("1.5", {{"CRA_NOMCUMUL", c.stocke}}, cumuls());
        EXPECT_EQ(texte(t, "CRA_NOMCUMUL"), c.attendu);
    }
}

TEST_F(WorkbookOldTest, TotalCostStarchAndMovedOptimisationValues)
{
    auto& a = lireCumul("1.0", {{"CRA_COUT1", 10.0}, {"CRA_COUT2", 99.0}, {"CRA_AMIDINTES", 10.0},
                                {"CRA_AMIDSOLUBLE", 5.0}, {"CRA_AMIDRUMEN", 20.0}, {"CRA_AGMONO", 1.0},
                                {"CRA_AGSATURE", 2.0}}, cumuls());
    EXPECT_DOUBLE_EQ(reel(a, "CRA_COUT2"), 25);
    EXPECT_DOUBLE_EQ(reel(a, "CRA_AMIDTOT"), 35);
    EXPECT_DOUBLE_EQ(reel(a, "CRA_AGMONO"), 1);
    EXPECT_DOUBLE_EQ(reel(a, "CRA_AGSATURE"), 2);

    app->CoeffM1VersM2 = 0;
    auto& b = lireCumul("3.0", {{"CRA_COUT1", 10.0}, {"CRA_AMIDSOLUBLE", 5.0}, {"CRA_AMIDTOT", 9.0},
                                {"CRA_MGCAR", 1.0}, {"CRA_PDINE", 2.0}}, cumuls());
    EXPECT_FALSE(vide(b, "CRA_COUT2"));
    EXPECT_DOUBLE_EQ(reel(b, "CRA_COUT2"), 0);
    EXPECT_TRUE(vide(b, "CRA_AMIDTOT")); // no intestinal starch
    EXPECT_DOUBLE_EQ(reel(b, "CRA_MGCAR"), 1);
    EXPECT_DOUBLE_EQ(reel(b, "CRA_PDINE"), 2);
    auto& b2 = lireCumul("3.0", {{"CRA_MGCAR", 1.0}, {"CRA_PDINE", 2.0}}, *dm->RatMin);
    EXPECT_DOUBLE_EQ(reel(b2, "CRA_MGCAR"), 1);
    EXPECT_DOUBLE_EQ(reel(b2, "CRA_PDINE"), 2);

    auto& c = lireCumul("1.4", {{"CRA_AMIDINTES", 10.0}, {"CRA_AMIDRUMEN", 2147483647.0}}, cumuls());
    EXPECT_DOUBLE_EQ(reel(c, "CRA_AMIDTOT"), 10); // an empty part counts as 0
    EXPECT_TRUE(vide(c, "CRA_COUT2"));

    const ValeursAnciennes quatre = {{"CRA_MGCAR", 12.5}, {"CRA_CACAR", 1.0}, {"CRA_PCAR", 2.0}, {"CRA_PMS", 3.0}};
    auto& d = lireCumul("1.6", quatre, *dm->RatMin);
    EXPECT_DOUBLE_EQ(reel(d, "CRA_PDINE"), 12.5);
    EXPECT_DOUBLE_EQ(reel(d, "CRA_CAKG"), 1);
    EXPECT_DOUBLE_EQ(reel(d, "CRA_PKG"), 2);
    EXPECT_DOUBLE_EQ(reel(d, "CRA_KGCC"), 3);
    for (const char* f : {"CRA_MGCAR", "CRA_CACAR", "CRA_PCAR", "CRA_PMS"})
        EXPECT_TRUE(vide(d, f)) << f;
    auto& e = lireCumul("1.6", quatre, cumuls());
    EXPECT_DOUBLE_EQ(reel(e, "CRA_MGCAR"), 12.5);
    EXPECT_TRUE(vide(e, "CRA_PDINE"));
    auto& f = lireCumul("1.2", quatre, *dm->RatMax);
    EXPECT_DOUBLE_EQ(reel(f, "CRA_MGCAR"), 12.5);
    EXPECT_TRUE(vide(f, "CRA_PDINE"));
}

TEST_F(WorkbookOldTest, TotalFieldsThatComeAndGo)
{
    struct Cas {
        const char* version;
        const char* champ;
        bool lu;
    };
    const Cas cas[] = {{"1.2", "CRA_C182", true},  {"1.3", "CRA_C182", false}, {"1.5", "CRA_C183", false},
                       {"1.9", "CRA_C182", false}, {"2.0", "CRA_C183", true},  {"1.4", "CRA_PTM", false},
                       {"1.5", "CRA_PTM", true},   {"1.4", "CRA_VITB1", true}, {"1.0", "CRA_AGINSATURES", false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.version) + " " + c.champ);
        auto& t = lireCumul(c.version, {{c.champ, 4.0}}, cumuls());
        EXPECT_EQ(!vide(t, c.champ), c.lu);
        if (c.lu) {
            EXPECT_DOUBLE_EQ(reel(t, c.champ), 4);
        }
    }
}

TEST_F(WorkbookOldTest, ShortTotalRun)
{
    std::string octets = EnregistrementAncien(cumul("1.9")) + std::string(10, '\0');
    FluxClasseurAncien flux{octets};
    EXPECT_FALSE(LireCumulsVersion(cumul("1.9"), flux, 2, cumuls()));
    cumuls().cancel();
    EXPECT_EQ(cumuls().recordCount(), 1);
}

} // namespace
