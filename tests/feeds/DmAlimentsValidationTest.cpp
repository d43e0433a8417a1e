#include "feeds/DmAliments.h"

#include "core/RatApplication.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "feeds/DmAlimentsRecherche.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "platform/ui/ScriptedUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace {

using Valeurs = std::map<std::string, std::optional<double>>;

// One feed open in the module's table, edited field by field as a user types.
class FeedModuleValidation : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedApp = RatApp;
        app = std::make_unique<TRatApplication>(tmp.path());
        RatApp = app.get();
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
        RatApp->Monnaie1.NbKgPourPrix = 1000;
        RatApp->Monnaie2.NbKgPourPrix = 1;
        RatApp->CoeffM1VersM2 = 2;
        vx::ui::setUi(&ui);
        dm = std::make_unique<TDmAliments>();
        t().open();
        ASSERT_TRUE(t().append());
        t().fieldByName("ALI_NO").setAsInteger(12);
        t().fieldByName("ALI_TYPE").setAsString("33001");
        t().fieldByName("ALI_TYPSPE").setAsString("34011");
    }
    void TearDown() override
    {
        dm.reset();
        vx::ui::setUi(nullptr);
        RatApp = savedApp;
    }
    TRatFichierAliment& t() { return *dm->RatFichierAliment; }
    void type(const std::string& field, std::optional<double> v)
    {
        if (v)
            t().fieldByName(field).setAsFloat(*v);
        else
            t().fieldByName(field).clear();
    }
    std::optional<double> get(const std::string& field)
    {
        const vx::Field& f = t().fieldByName(field);
        return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
    }

    TRatApplication* savedApp = nullptr;
    TempDir tmp{TempDir::Empty};
    std::unique_ptr<TRatApplication> app;
    vx::ui::ScriptedUi ui;
    std::unique_ptr<TDmAliments> dm;
};

TEST_F(FeedModuleValidation, DerivedValues)
{
    struct Step { const char* field; std::optional<double> value; Valeurs expected; };
    struct Case { const char* what; Valeurs start; std::vector<Step> steps; };
    const std::optional<double> E; // empty
    const std::vector<Case> cases = {
        {"mineral chain total -> coefficient -> digestible",
         {{"ALI_PCAR", 0.7}},
         {{"ALI_PTOT", 4, {{"ALI_PDIG", 2.8}}},
          {"ALI_PCAR", 0.5, {{"ALI_PDIG", 2.0}}},
          {"ALI_PDIG", 3, {{"ALI_PTOT", 6.0}}}}},
        {"coefficient 0: the digestible amount gives the coefficient",
         {{"ALI_CACAR", 0}, {"ALI_CATOT", 8}},
         {{"ALI_CADIG", 2, {{"ALI_CACAR", 0.25}, {"ALI_CATOT", 8.0}}}}},
        {"coefficient from total and digestible", {{"ALI_MGDIG", 1}},
         {{"ALI_MGTOT", 4, {{"ALI_MGCAR", 0.25}}}}},
        {"total from coefficient when only the digestible is known", {{"ALI_NADIG", 1.5}},
         {{"ALI_NACAR", 0.5, {{"ALI_NATOT", 3.0}}}}},
        {"clearing a triple value changes nothing else", {{"ALI_KTOT", 4}, {"ALI_KCAR", 0.5}, {"ALI_KDIG", 2}},
         {{"ALI_KTOT", E, {{"ALI_KDIG", 2.0}, {"ALI_KCAR", 0.5}}}}},
        {"a negative total is derived as typed", {{"ALI_CLCAR", 0.5}},
         {{"ALI_CLTOT", -2, {{"ALI_CLDIG", -1.0}}}}},
        {"fatty acids: parts above the new total", {{"ALI_AGMONO", 10}, {"ALI_AGPOLY", 20}},
         {{"ALI_AG", 25, {{"ALI_AGSATURE", 25.0}, {"ALI_AGMONO", E}, {"ALI_AGPOLY", E}}}}},
        {"fatty acids: saturated takes the rest", {{"ALI_AGMONO", 10}, {"ALI_AGPOLY", 20}},
         {{"ALI_AG", 40, {{"ALI_AGSATURE", 10.0}, {"ALI_AGMONO", 10.0}}}}},
        {"fatty acids: a part changes the total", {{"ALI_AGMONO", 10}, {"ALI_AGPOLY", 20}, {"ALI_AGSATURE", 5}},
         {{"ALI_AGPOLY", 1, {{"ALI_AG", 16.0}}}}},
        {"fatty-acid energy of a concentrate",
         {{"ALI_C182", 4}, {"ALI_C183", 2}, {"ALI_MATGRALIBRE", 50}, {"ALI_AGMONO", 10}, {"ALI_AGPOLY", 20}},
         {{"ALI_AG", 40, {{"ALI_AGE", (10 * 1.5 + 6 * 2.5 / 10) * 5 * 0.85}}}}},
        {"starch is held as one soluble part", {{"ALI_AMIDRUMEN", 10}, {"ALI_AMIDINTES", 5}},
         {{"ALI_AMIDTOT", 30, {{"ALI_AMIDSOLUBLE", 30.0}, {"ALI_AMIDRUMEN", 0.0}, {"ALI_AMIDINTES", 0.0}}}}},
        {"costs in both currencies", {},
         {{"ALI_COUT1", 200, {{"ALI_COUT2", 0.4}}},
          {"ALI_COUT2", 0.5, {{"ALI_COUT1", 250.0}}},
          {"ALI_COUT1", E, {{"ALI_COUT2", E}}}}},
    };
    for (const Case& c : cases) {
        t().cancel();
        ASSERT_TRUE(t().append());
        t().fieldByName("ALI_NO").setAsInteger(12);
        dm->InLoading = true; // the starting values derive nothing
        t().fieldByName("ALI_CALCAUTOAGE").setAsBoolean(true);
        for (const auto& [f, v] : c.start)
            type(f, v);
        dm->InLoading = false;
        for (const Step& s : c.steps) {
            type(s.field, s.value);
            for (const auto& [f, v] : s.expected) {
                const auto got = get(f);
                ASSERT_EQ(got.has_value(), v.has_value()) << c.what << ": " << f;
                if (v)
                    EXPECT_NEAR(*got, *v, 1e-9) << c.what << ": " << f;
            }
        }
    }
}

TEST_F(FeedModuleValidation, CategoryAndTypePair)
{
    type("ALI_UFL", 0.9);
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33001");
    EXPECT_EQ(t().fieldByName("ALI_TYPSPE").asString(), "34011");
    type("ALI_UEL", 1.0); // a concentrate given a fill value becomes a forage
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33000");
    EXPECT_EQ(t().fieldByName("ALI_TYPSPE").asString(), "Non défini");
    t().fieldByName("ALI_TYPSPE").setAsString("34005");
    type("ALI_UEL", 0.0);
    type("ALI_UFL", 0.0);
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33002");
}

TEST_F(FeedModuleValidation, CalculatedColumns)
{
    ASSERT_TRUE(t().post());
    EXPECT_EQ(get("ALI_BIOPH"), 0.0); // no sodium, potassium, chlorine or sulphur
    EXPECT_FALSE(get("ALI_AGLIBRE"));
    ASSERT_TRUE(t().edit());
    type("ALI_NATOT", 1);
    type("ALI_S", 1);
    type("ALI_AG", 30);
    type("ALI_AGPOLY", 10);
    ASSERT_TRUE(t().post());
    EXPECT_NEAR(*get("ALI_BIOPH"), 1000.0 / 23 - 62.5, 1e-9);
    EXPECT_FALSE(get("ALI_AGLIBRE")); // free fat still empty
    ASSERT_TRUE(t().edit());
    type("ALI_MATGRALIBRE", 50);
    ASSERT_TRUE(t().post());
    EXPECT_NEAR(*get("ALI_AGLIBRE"), 50.0 / 100 * 40 * 10, 1e-9);
    EXPECT_NEAR(*get("ALI_AGPIL"), 50.0 / 100 * 10 * 10, 1e-9);
}

TEST_F(FeedModuleValidation, AutomaticAcidogenicValueFollowsItsFields)
{
    for (const auto& [f, v] : Valeurs{{"ALI_NDF", 50}, {"ALI_LC", 30}, {"ALI_PECTINES", 2}, {"ALI_CATOT", 5},
                                      {"ALI_LIGNINE", 4}, {"ALI_IFIB", 10}, {"ALI_AG", 3}, {"ALI_AMIDSOLUBLE", 0},
                                      {"ALI_SUCRE", 5}, {"ALI_UFL", 0.9}, {"ALI_MM", 10}, {"ALI_MAT", 15},
                                      {"ALI_AGV", 1}, {"ALI_NATOT", 0}})
        type(f, v);
    EXPECT_FALSE(get("ALI_PA")); // off until CALCAUTOPA is set
    t().fieldByName("ALI_CALCAUTOPA").setAsBoolean(true);
    ASSERT_TRUE(get("ALI_PA"));
    const double pa = *get("ALI_PA");
    type("ALI_SUCRE", 6); // sugar weighs 0.704 in a kind-1 feed
    EXPECT_NEAR(*get("ALI_PA") - pa, 0.704, 1e-9);
}

TEST_F(FeedModuleValidation, SearchByNumberAndName)
{
    t().cancel();
    for (auto [no, nom] : std::vector<std::pair<int, const char*>>{
             {5, "Orge"}, {12, "Blé 12"}, {1012, "Colza"}, {112, "Maïs"}, {120, "Foin"}, {7, "blé tendre"}, {8, "ÉCORCES DE SOJA"}}) {
        ASSERT_TRUE(t().append());
        t().fieldByName("ALI_NO").setAsInteger(no);
        t().fieldByName("ALI_NOM").setAsString(nom);
        ASSERT_TRUE(t().post());
    }
    t().first();
    std::vector<int> found;
    for (bool ok = RechercherAliment(t(), 0, "12", false); ok; ok = RechercherAliment(t(), 0, "12", true))
        found.push_back(t().fieldByName("ALI_NO").asInteger());
    EXPECT_EQ(found, (std::vector<int>{12, 1012, 112, 120})); // table order
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 120); // next on the last match stays

    EXPECT_FALSE(RechercherAliment(t(), 0, "", false)); // an empty text matches nothing
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 120);
    EXPECT_TRUE(RechercherAliment(t(), 1, "bLé", false));
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 12);
    EXPECT_TRUE(RechercherAliment(t(), 1, "bl", true)); // name, letter case ignored
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 7);
    EXPECT_TRUE(RechercherAliment(t(), 1, "écorces", false)); // accented letters ignore case too
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 8);
    EXPECT_FALSE(RechercherAliment(t(), 1, "zzz", false));
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 8);

    // A feed hidden by the filter is never found.
    t().MemOnFilterRecord = [](vx::Dataset& d, bool& accept) { accept = d.fieldByName("ALI_NO").asInteger() < 1000; };
    t().setFiltered(true);
    EXPECT_FALSE(RechercherAliment(t(), 1, "Colza", false));
}

// A typed text that is no number, or a number the field cannot hold, is refused
// before any validator runs: the value and what derives from it stay as they were.
TEST_F(FeedModuleValidation, TypingErrorsWriteNothing)
{
    type("ALI_PCAR", 0.5);
    type("ALI_PTOT", 4);
    ASSERT_EQ(get("ALI_PDIG"), 2.0);
    struct Case { const char* what; const char* field; std::function<void(vx::Field&)> typing; };
    const Case cases[] = {
        {"a letter into a float", "ALI_PTOT", [](vx::Field& f) { f.setAsString("abc"); }},
        {"a number followed by a letter", "ALI_PTOT", [](vx::Field& f) { f.setAsString("6x"); }},
        {"a letter into the feed number", "ALI_NO", [](vx::Field& f) { f.setAsString("12a"); }},
        {"a feed number beyond 32 bits, typed", "ALI_NO", [](vx::Field& f) { f.setAsString("99999999999"); }},
        {"a feed number beyond 32 bits, computed", "ALI_NO", [](vx::Field& f) { f.setAsFloat(1e12); }},
    };
    for (const Case& c : cases) {
        EXPECT_ANY_THROW(c.typing(t().fieldByName(c.field))) << c.what;
        EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 12) << c.what;
        EXPECT_EQ(get("ALI_PTOT"), 4.0) << c.what;
        EXPECT_EQ(get("ALI_PDIG"), 2.0) << c.what;
    }
    EXPECT_TRUE(t().post());
    EXPECT_EQ(get("ALI_PTOT"), 4.0);
}

TEST_F(FeedModuleValidation, NothingDerivedWhileLoading)
{
    dm->InLoading = true;
    type("ALI_PCAR", 0.5);
    type("ALI_PTOT", 4);
    type("ALI_UEL", 1);
    type("ALI_AMIDTOT", 3);
    dm->InLoading = false;
    EXPECT_FALSE(get("ALI_PDIG"));
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33001");
    EXPECT_FALSE(get("ALI_AMIDSOLUBLE"));
}

} // namespace

namespace {

// A price below zero typed on the feed card: refused with a message naming the
// price, both currencies keep what they had; zero and more are taken.
TEST_F(FeedModuleValidation, NegativePriceRefusedAndPreviousKept)
{
    ASSERT_TRUE(t().fieldByName("ALI_COUT1").setAsFloat(200));
    ASSERT_DOUBLE_EQ(*get("ALI_COUT2"), 0.4);
    struct Cas {
        const char* champ;
        double valeur;
        bool accepte;
    } cas[] = {{"ALI_COUT1", -3, false}, {"ALI_COUT2", -0.01, false}, {"ALI_COUT1", 0, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.champ) + " " + std::to_string(c.valeur));
        ui.clear();
        const auto avant1 = get("ALI_COUT1"), avant2 = get("ALI_COUT2");
        EXPECT_EQ(t().fieldByName(c.champ).setAsFloat(c.valeur), c.accepte);
        if (c.accepte) {
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_DOUBLE_EQ(*get(c.champ), c.valeur);
            continue;
        }
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);
        EXPECT_EQ(ui.lastMessage(), MessageHorsPlage({Texte(24090), 0, std::numeric_limits<double>::infinity()}));
        EXPECT_EQ(get("ALI_COUT1"), avant1);
        EXPECT_EQ(get("ALI_COUT2"), avant2);
    }
}

} // namespace
