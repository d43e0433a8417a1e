// Economic items of a ration from its economic parameters (code type 500).
#include "calc/CalculRationEconomie.h"

#include "MoteurFixture.h"

#include <map>

namespace {

class Economie : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        // Distinct powers of two keep every sum exact and every term recognisable.
        const std::map<std::string, std::string> valeurs = {
            {"ECOPRIXLAIT", "300"},      {"ECOINCIDENCEQUAL", "4"},  {"ECOPRIXTBSUP38", "1"},
            {"ECOPRIXTBINF38", "2"},     {"ECOPRIXTPSUP34", "8"},    {"ECOPRIXTPSUP32", "16"},
            {"ECOPRIXTPINF32", "32"},    {"ECOPRIXTPINF30", "64"},   {"ECOPRIXTBSUP33", "0.5"},
            {"ECOPRIXTBINF33", "0.25"},  {"ECOPRIXTPSUP28", "128"},  {"ECOPRIXTPINF28", "256"},
            {"ECOPRIXTBSUP", "512"},     {"ECOPRIXTPSUP", "1024"},   {"ECOCALCPALIER", "Oui"},
            {"ECOTAUXREFORMES", "30"},   {"ECOPRIXREFORMES", "1000"}, {"ECOPRIXVEAUX", "95"},
            {"ECOPRIXKGCARC", "4"},      {"ECORDTCARC", "55"},       {"ECOCROISSAULITRE", "100"},
            {"ECOPRIXKGBROUTARD", "3"},  {"ECOFRAISVETO", "73"},     {"ECODUREEENG", "200"},
            {"ECOAUTRESFRAIS", "40"},    {"ECOCOUTELEVAGE", "1500"}, {"ECONIVETABLE", "8000"},
            {"ECOPMTVA", "365"},         {"ECOPAB", "100"}};
        for (const auto& [id, v] : valeurs)
            paramRation.SetParamValue(id, v, 500);
        paramRation.SetParamValue("ECOPRIXLAIT", "999", 400); // another code type is not read
    }
    double lait(int type, double tb, double tp)
    {
        RatApp->TypeCalcul = type;
        return ProduitLait(paramRation, 10, 1000, tb, tp);
    }
};

TEST_F(Economie, MilkPricePerThousandLitres)
{
    struct Case {
        const char* name;
        int type;
        double tb, tp;
        double prix;
    } cases[] = {
        {"cow TB 40 TP 35, stepped", 1, 40, 35, 304 + 2 * 1 + 8 + 2 * 16},
        {"TB below 38", 1, 36, 32, 304 - 2 * 2},
        {"TP 32 changes nothing", 5, 38, 32, 304},
        {"TP between 32 and 34", 1, 0, 33, 304 + 16},
        {"TP between 30 and 32", 1, 0, 31, 304 - 32},
        {"TP 30", 1, 0, 30, 304 - 2 * 32},
        {"TP below 30, stepped", 1, 0, 29, 304 - (64 + 2 * 32)},
        {"TB and TP left at 0", 1, 0, 0, 304},
        {"goat", 7, 35, 27, 304 + 2 * 0.5 - 256},
        {"goat below TB, above TP", 7, 32, 30, 304 - 0.25 + 2 * 128},
        {"types 12 and 14: bonuses only", 12, 72.5, 53.5, 304 + 512 + 1024},
        {"types 12 and 14 with 0", 14, 0, 0, 304},
        {"another type", 2, 40, 35, 304},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(lait(c.type, c.tb, c.tp), c.prix, 1e-9);
    }
    EXPECT_NEAR(ProduitLait(paramRation, 10, 25, 38, 32), 304.0 / 1000 * 25, 1e-12);
}

TEST_F(Economie, StepsOnlyWhenExactlyOui)
{
    struct Case {
        const char* palier;
        double tp, prix;
    } cases[] = {{"Oui", 35, 304 + 8 + 32}, {"oui", 35, 304 + 3 * 8}, {"", 35, 304 + 3 * 8}, {"Non", 29, 304 - 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.palier);
        paramRation.SetParamValue("ECOCALCPALIER", c.palier, 500);
        EXPECT_NEAR(lait(1, 0, c.tp), c.prix, 1e-9);
    }
}

TEST_F(Economie, MeatVeterinaryRearingReplacementAndPremium)
{
    struct Case {
        const char* name;
        int type;
        std::function<double()> item;
        double attendu;
    } cases[] = {
        {"culls and calves of a cow", 1, [&] { return ProduitViande(paramRation, 10, 0); }, (0.3 * 1000 + 95) / 365},
        {"growth paid on carcass", 3, [&] { return ProduitViande(paramRation, 10, 1200); }, 1.2 * 4 * 0.55},
        {"calves of a suckler cow", 5, [&] { return ProduitViande(paramRation, 10, 8); }, 100 * 8 / 1000.0 * 3},
        {"no meat for goats", 7, [&] { return ProduitViande(paramRation, 10, 8); }, 0},
        {"veterinary costs over the fattening", 3, [&] { return FraisVeto(paramRation, 10); }, 73.0 / 200},
        {"veterinary costs over the year", 1, [&] { return FraisVeto(paramRation, 10); }, 73.0 / 365},
        {"no veterinary costs for goats", 8, [&] { return FraisVeto(paramRation, 10); }, 0},
        {"rearing costs per litre", 1, [&] { return FraisElevage(paramRation, 10, 25); }, 40.0 / 1000 * 25},
        {"rearing costs over the fattening", 15, [&] { return FraisElevage(paramRation, 10, 25); }, 40.0 / 200},
        {"rearing costs over the year", 6, [&] { return FraisElevage(paramRation, 10, 25); }, 40.0 / 365},
        {"replacement per litre", 1, [&] { return CoutRenouvellement(paramRation, 10, 25); },
         (95 + 1500 - 1000) * 0.3 / 8000 * 25},
        {"premium of a suckler cow", 5, [&] { return PrimeJB(paramRation, 10); }, 1},
        {"premium over the fattening", 3, [&] { return PrimeJB(paramRation, 10); }, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RatApp->TypeCalcul = c.type;
        EXPECT_NEAR(c.item(), c.attendu, 1e-12);
    }
    EXPECT_TRUE(ui.messages().empty());

    RatApp->TypeCalcul = 3;
    paramRation.SetParamValue("ECOPRIXKGPDSVIF", "2.5", 500);
    EXPECT_NEAR(ProduitViande(paramRation, 10, 1200), 3, 1e-12);
}

TEST_F(Economie, AmountsInTheSecondCurrency)
{
    RatApp->AfficherM2 = true;
    RatApp->CoeffM1VersM2 = 2;
    EXPECT_NEAR(lait(1, 38, 32), 608, 1e-9);
    EXPECT_NEAR(FraisVeto(paramRation, 10), 146.0 / 365, 1e-12);
    RatApp->TypeCalcul = 3;
    paramRation.SetParamValue("ECODUREEENG", "0", 500);
    EXPECT_EQ(FraisVeto(paramRation, 10), 0); // no conversion after an error
}

// A division by 0 or a value that is not a number: the item's message and 0,
// never an infinite amount nor the milk price reached so far.
TEST_F(Economie, GuardedErrorsGiveZero)
{
    struct Case {
        const char* name;
        int type;
        const char* parametre;
        const char* valeur;
        std::function<double()> item;
        const char* prefixe;
    } cases[] = {
        {"fattening of 0 days", 3, "ECODUREEENG", "0", [&] { return FraisVeto(paramRation, 10); }, "Frais Veto : "},
        {"rearing over 0 days", 4, "ECODUREEENG", "", [&] { return FraisElevage(paramRation, 10, 1); },
         "Frais Elevage : "},
        {"premium over 0 days", 1, "ECODUREEENG", "0", [&] { return PrimeJB(paramRation, 10); }, "Prime JB : "},
        {"herd level 0", 1, "ECONIVETABLE", "0", [&] { return CoutRenouvellement(paramRation, 10, 25); },
         "Cout renouv : "},
        {"milk price not a number", 1, "ECOPRIXTPSUP34", "abc", [&] { return ProduitLait(paramRation, 10, 1000, 40, 35); },
         "Produit Lait : "},
        {"carcass yield not a number", 3, "ECORDTCARC", "5x", [&] { return ProduitViande(paramRation, 10, 1000); },
         "Produit Viande : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        RatApp->TypeCalcul = c.type;
        std::string avant;
        TexteParamEco(c.parametre, paramRation, 10, avant);
        paramRation.SetParamValue(c.parametre, c.valeur, 500);
        EXPECT_EQ(c.item(), 0);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text.rfind(c.prefixe, 0), 0u) << ui.messages()[0].text;
        EXPECT_GT(ui.messages()[0].text.size(), std::string(c.prefixe).size());
        EXPECT_EQ(ui.messages()[0].type, 1);
        paramRation.SetParamValue(c.parametre, avant, 500);
    }
}

// The same failures for a window that refreshes on its own: no box, the
// item's error handed back, and an item that succeeds leaves the text alone.
TEST_F(Economie, ErrorsHandedBackWithoutABox)
{
    struct Case {
        const char* name;
        int type;
        const char* parametre;
        const char* valeur;
        std::function<double(std::string*)> item;
        const char* prefixe;
    } cases[] = {
        {"fattening of 0 days", 3, "ECODUREEENG", "0", [&](std::string* e) { return FraisVeto(paramRation, 10, e); },
         "Frais Veto : "},
        {"rearing over 0 days", 15, "ECODUREEENG", "0",
         [&](std::string* e) { return FraisElevage(paramRation, 10, 1, e); }, "Frais Elevage : "},
        {"premium over 0 days", 3, "ECODUREEENG", "0", [&](std::string* e) { return PrimeJB(paramRation, 10, e); },
         "Prime JB : "},
        {"herd level 0", 1, "ECONIVETABLE", "0",
         [&](std::string* e) { return CoutRenouvellement(paramRation, 10, 25, e); }, "Cout renouv : "},
        {"milk price not a number", 1, "ECOPRIXLAIT", "abc",
         [&](std::string* e) { return ProduitLait(paramRation, 10, 1000, 40, 35, e); }, "Produit Lait : "},
        {"meat price not a number", 1, "ECOPRIXVEAUX", "x",
         [&](std::string* e) { return ProduitViande(paramRation, 10, 0, e); }, "Produit Viande : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        RatApp->TypeCalcul = c.type;
        std::string avant;
        TexteParamEco(c.parametre, paramRation, 10, avant);
        std::string erreur = "unchanged";
        EXPECT_NE(c.item(&erreur), 0);
        EXPECT_EQ(erreur, "unchanged");
        paramRation.SetParamValue(c.parametre, c.valeur, 500);
        EXPECT_EQ(c.item(&erreur), 0);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(erreur.rfind(c.prefixe, 0), 0u) << erreur;
        EXPECT_GT(erreur.size(), std::string(c.prefixe).size());
        paramRation.SetParamValue(c.parametre, avant, 500);
    }
}

TEST_F(Economie, LookUpsByRationAndCodeType)
{
    paramRation.MemOnFilterRecord = [](vx::Dataset& t, bool& accept) {
        accept = t.fieldByName("PAR_NORAT").asInteger() == 20;
    };
    paramRation.setFiltered(true);
    std::string texte = "x";
    TexteParamEco("ECOCALCPALIER", paramRation, 10, texte); // the filter hides ration 10
    EXPECT_EQ(texte, "");
    EXPECT_EQ(ValeurParamEco("ECOPRIXLAIT", paramRation, 10), 300);
    EXPECT_TRUE(ExisteParamEco("ECOPRIXLAIT", paramRation, 10));
    EXPECT_TRUE(paramRation.filtered());
    EXPECT_FALSE(ExisteParamEco("ECOPRIXLAIT", paramRation, 20));
    EXPECT_EQ(ValeurParamEco("ECOPRIXKGPDSVIF", paramRation, 10), 0);
    paramRation.setFiltered(false);
    TexteParamEco("ECOCALCPALIER", paramRation, 10, texte);
    EXPECT_EQ(texte, "Oui");
}

} // namespace
