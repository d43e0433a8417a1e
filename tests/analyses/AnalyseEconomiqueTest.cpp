// The economics of the current ration: money formats and kg basis, the feed
// rows, the product of each calculation type, the charges, products and margin,
// and an economic item that fails during a refresh.
#include "PlansFixture.h"

#include "analyses/AnalyseEconomique.h"
#include "core/Traductor.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "platform/text/Cp1252.h"
#include "ration/RatParametres.h"

#include <filesystem>
#include <optional>

namespace {

using plans::Ble;
using plans::Foin;
using plans::Mais;
using plans::Mineral;

struct Ligne {
    std::string nom;
    std::optional<double> total, parUnite, parKg;
    std::optional<int> classe;
};

class AnalyseEconomiqueTest : public PlansTest {
protected:
    void SetUp() override
    {
        PlansTest::SetUp();
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/Language.csv",
                                   dossier.path() + "Data/Language.csv");
        CreerTraductor(RatApp->RepertoireData, 0);
        par.open();
        par.append();
        par.fieldByName("PAR_ID").setAsString("TypeUF");
        par.fieldByName("PAR_FORMULE").setAsString("UFL");
        par.post();
    }
    void TearDown() override
    {
        RatApp->ParametresCourants = nullptr;
        LibererTraductor();
        PlansTest::TearDown();
    }
    // Ration 10 with a forage, a concentrate and a mineral, its permitted milk
    // (result "7") and gain (result "3").
    void ration(double lait, double gain = 0)
    {
        c.ration({.no = 10, .type = 10020, .libelle = "Vaches", .permis = lait, .tb = 40, .tp = 32});
        if (gain != 0)
            c.resultat(10, "3", gain);
        c.ligne(10, 10, Mais, 10);
        c.ligneBrut(10, 20, Ble, 4);
        c.ligneBrut(10, 30, Mineral, 0.2);
    }
    void ouvrirType(int type)
    {
        ASSERT_NO_FATAL_FAILURE(ouvrir());
        RatApp->ParametresCourants = &par;
        RatApp->TypeCalcul = type;
        RatApp->NoRation = 10;
        dm->RatFichierRation->locate("RAT_NORAT", vx::Variant(std::int32_t(10)));
    }
    void eco(const char* id, const char* valeur) { dm->RatFichierParamRation->SetParamValue(id, valeur, 500); }
    std::vector<Ligne> synthese()
    {
        std::vector<Ligne> r;
        auto& t = e.tbSynthese;
        auto lu = [&](const char* champ) -> std::optional<double> {
            const vx::Field& f = t.fieldByName(champ);
            return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
        };
        for (t.first(); !t.eof(); t.next()) {
            const vx::Field& k = t.fieldByName("TYPEALI");
            r.push_back({t.fieldByName("NOM").asString(), lu("TOTAL"), lu("TOTALPARL"), lu("TOTALPARKG"),
                         k.isNull() ? std::nullopt : std::optional<int>(k.asInteger())});
        }
        return r;
    }
    std::vector<std::string> noms()
    {
        std::vector<std::string> r;
        for (const Ligne& l : synthese())
            r.push_back(l.nom);
        return r;
    }

    TRatParametres par;
    TAnalyseEconomique e;
};

TEST(FormatsEconomie, MoneyFormatsAndKgBasis)
{
    struct Cas {
        int decimales;
        const char *f1, *f2;
    } cas[] = {{2, "0.00", "0.000"}, {0, "0.", "0.0"}, {1, "0.0", "0.00"}, {3, "0.000", "0.0000"}};
    for (const Cas& k : cas) {
        EXPECT_EQ(FormatMonnaieF1(k.decimales), k.f1) << k.decimales;
        EXPECT_EQ(FormatMonnaieF2(k.decimales), k.f2) << k.decimales;
    }
    for (auto [base, attendu] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {1000, 1000}})
        EXPECT_EQ(BaseKgPrix(base), attendu) << base;
}

TEST_F(AnalyseEconomiqueTest, FeedRowsPricesAndTitlesByKgBasis)
{
    c.ration({.no = 10, .type = 10020, .libelle = "Vaches", .permis = 0});
    ClasseurPlans::Aliment fourrage = Foin;
    fourrage.cout = 150;
    c.ligne(10, 10, fourrage, 10);
    c.ligneBrut(10, 20, Ble, 4);
    c.ligneBrut(10, 30, Mineral, 0.2);
    c.ligneBrut(10, 40, Ble, 9, 2, 1); // an alternative not shown
    ASSERT_NO_FATAL_FAILURE(ouvrirType(1));
    struct Cas {
        int base;
        std::string titre4, titre5;
        double coutFoin, coutBle;
    } cas[] = {
        {1000, "\x80/1000\r kg MS", "\x80/1000\r kg brut", 1.5, 0.72},
        {1, "\x80/kg MS", "\x80/kg brut", 1500, 720},
        // No basis set: prices count per kg, as the titles say, never a division by 0.
        {0, "\x80/kg MS", "\x80/kg brut", 1500, 720},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.base);
        RatApp->Monnaie1.NbKgPourPrix = k.base;
        e.Actualiser(*dm);
        EXPECT_EQ(e.TitresAliments[4], vx::cp1252ToUtf8(k.titre4));
        EXPECT_EQ(e.TitresAliments[5], vx::cp1252ToUtf8(k.titre5));
        EXPECT_EQ(e.TitresAliments[6], "Co\xC3\xBBt total (\xE2\x82\xAC)");
        auto& t = e.taAliments;
        ASSERT_EQ(t.recordCount(), 3);
        t.first();
        EXPECT_EQ(t.fieldByName("NOM").asString(), "Foin");
        EXPECT_EQ(t.fieldByName("TYPEALI").asInteger(), 0);
        EXPECT_DOUBLE_EQ(t.fieldByName("COUTKGMS").asFloat(), 150);
        EXPECT_TRUE(t.fieldByName("COUTKGMB").isNull());
        EXPECT_NEAR(t.fieldByName("COUTTOTAL").asFloat(), k.coutFoin, 1e-9);
        t.next();
        EXPECT_EQ(t.fieldByName("TYPEALI").asInteger(), 1);
        EXPECT_TRUE(t.fieldByName("COUTKGMS").isNull());
        EXPECT_NEAR(t.fieldByName("COUTTOTAL").asFloat(), k.coutBle, 1e-9);
        t.next();
        EXPECT_EQ(t.fieldByName("TYPEALI").asInteger(), 2);
        EXPECT_EQ(t.fieldByName("KGMS").displayFormat(), "0.00");
        EXPECT_NEAR(e.CF, k.coutFoin, 1e-9);
    }
    // The walk leaves the line table where it was.
    EXPECT_TRUE(dm->RatFichierDetailRation->filtered());
}

TEST_F(AnalyseEconomiqueTest, ProductOfEachCalculationType)
{
    ration(25, 1200);
    ASSERT_NO_FATAL_FAILURE(ouvrirType(1));
    eco("ECOPRIXLAIT", "300");
    eco("ECONIVETABLE", "8000");
    eco("ECODUREEENG", "300");
    const std::string kg = Texte(8068);
    struct Cas {
        int type;
        std::string unite;
        double diviseur; // of the feed cost in the per-unit column; 0 for none
        size_t lignes;
    } cas[] = {
        {1, "L", 25, 12},          // milk: renewal, milk and meat
        {5, "L", 25, 12},          // suckler cow: meat and premium, no renewal
        {3, kg, 1.2, 12},          // growth: per kg of gain
        {15, kg, 1.2, 12},
        {2, "*", 0, 3},            // neither: the feed costs alone
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.type);
        RatApp->TypeCalcul = k.type;
        e.Actualiser(*dm);
        EXPECT_EQ(e.Unite, k.unite);
        EXPECT_EQ(e.TitresSynthese[2], "\xE2\x82\xAC/" + k.unite);
        const auto s = synthese();
        ASSERT_EQ(s.size(), k.lignes);
        const double total = e.CF + e.CC;
        EXPECT_NEAR(*s[2].total, total, 1e-9);
        EXPECT_NEAR(*s[2].parKg, total / e.MS, 1e-9);
        if (k.diviseur == 0)
            EXPECT_FALSE(s[2].parUnite.has_value());
        else
            EXPECT_NEAR(*s[2].parUnite, total / k.diviseur, 1e-9);
        EXPECT_TRUE(e.Erreur.empty()) << e.Erreur;
    }
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(AnalyseEconomiqueTest, NoPermittedMilkLeavesTheFeedCostsAlone)
{
    ration(0);
    ASSERT_NO_FATAL_FAILURE(ouvrirType(1));
    e.Actualiser(*dm);
    EXPECT_EQ(noms(), (std::vector<std::string>{Texte(100144), Texte(100145), Texte(100146)}));
    for (const Ligne& l : synthese())
        EXPECT_FALSE(l.parUnite.has_value());
}

TEST_F(AnalyseEconomiqueTest, DairyAndSucklerRowsAndMargin)
{
    ration(25);
    ASSERT_NO_FATAL_FAILURE(ouvrirType(1));
    for (auto [id, v] : {std::pair{"ECOPRIXLAIT", "365"}, {"ECOFRAISVETO", "73"}, {"ECOAUTRESFRAIS", "40"},
                         {"ECOTAUXREFORMES", "30"}, {"ECOPRIXREFORMES", "1000"}, {"ECOPRIXVEAUX", "95"},
                         {"ECOCOUTELEVAGE", "1500"}, {"ECONIVETABLE", "8000"}, {"ECOCROISSAULITRE", "100"},
                         {"ECOPRIXKGBROUTARD", "3"}, {"ECOPMTVA", "365"}})
        eco(id, v);
    e.Actualiser(*dm);
    const std::string f = Texte(100144), c2 = Texte(100145), t = Texte(100146);
    EXPECT_EQ(noms(), (std::vector<std::string>{f, c2, t, "", Texte(315009), Texte(315010), Texte(8070), "",
                                                Texte(8071), Texte(8072), "", Texte(8075)}))
        << "blank rows between the groups";
    auto s = synthese();
    const double veto = 73.0 / 365, autres = 40.0 / 1000 * 25, renouv = (95 + 1500 - 1000) * 0.3 / 8000 * 25;
    const double lait = 365.0 / 1000 * 25, viande = (0.3 * 1000 + 95) / 365;
    EXPECT_NEAR(*s[4].total, veto, 1e-9);
    EXPECT_NEAR(*s[5].total, autres, 1e-9);
    EXPECT_NEAR(*s[6].total, renouv, 1e-9);
    EXPECT_NEAR(*s[8].total, lait, 1e-9);
    EXPECT_FALSE(s[8].parKg.has_value()) << "charges have no cost per kg of dry matter";
    EXPECT_FALSE(s[3].classe.has_value()) << "a blank row sets nothing";
    EXPECT_EQ(s[11].classe, -1);
    EXPECT_NEAR(*s[11].total, lait + viande - e.CF - e.CC - veto - autres - renouv, 1e-9);
    EXPECT_NEAR(*s[11].parUnite, *s[11].total / 25, 1e-9);

    RatApp->TypeCalcul = 5;
    e.Actualiser(*dm);
    EXPECT_EQ(noms(), (std::vector<std::string>{f, c2, t, "", Texte(315009), Texte(315010), "", Texte(8074),
                                                Texte(8073), "", "", Texte(8075)}));
    s = synthese();
    const double viande5 = 100.0 * 25 / 1000 * 3, prime = 1, autres5 = 40.0 / 365;
    EXPECT_NEAR(*s[7].total, viande5, 1e-9) << "calves' growth on the milk";
    EXPECT_NEAR(*s[8].total, prime, 1e-9);
    EXPECT_NEAR(*s[11].total, prime + viande5 - e.CF - e.CC - veto - autres5, 1e-9);
}

// A refresh shows no box: the failed items and the margin go empty and the
// first error is kept for the window's line.
TEST_F(AnalyseEconomiqueTest, FailedItemsGoEmptyWithoutABox)
{
    ration(25, 1200);
    ASSERT_NO_FATAL_FAILURE(ouvrirType(1));
    eco("ECOPRIXLAIT", "300");
    eco("ECONIVETABLE", "0");
    e.Actualiser(*dm);
    EXPECT_TRUE(ui.messages().empty());
    auto s = synthese();
    ASSERT_EQ(s.size(), 12u);
    EXPECT_EQ(s[6].nom, Texte(8070));
    EXPECT_FALSE(s[6].total.has_value());
    EXPECT_FALSE(s[6].parUnite.has_value());
    EXPECT_TRUE(s[8].total.has_value()) << "the milk product did not fail";
    EXPECT_FALSE(s[11].total.has_value()) << "no margin without its renewal cost";
    EXPECT_EQ(e.Erreur.rfind("Cout renouv : ", 0), 0u) << e.Erreur;

    // Growth over a fattening of 0 days: the veterinary, rearing and premium items.
    RatApp->TypeCalcul = 3;
    eco("ECODUREEENG", "0");
    e.Actualiser(*dm);
    EXPECT_TRUE(ui.messages().empty());
    s = synthese();
    for (int i : {4, 5, 8, 11})
        EXPECT_FALSE(s[std::size_t(i)].total.has_value()) << s[std::size_t(i)].nom;
    EXPECT_TRUE(s[7].total.has_value()) << s[7].nom;
    EXPECT_EQ(e.Erreur.rfind("Frais Veto : ", 0), 0u) << e.Erreur;

    eco("ECODUREEENG", "300");
    e.Actualiser(*dm);
    EXPECT_TRUE(e.Erreur.empty()) << "mended parameters clear the line";
}

} // namespace
