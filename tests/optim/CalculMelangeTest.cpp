// The mix calculator's programme on small mixes of two or three feeds, and the
// head values of a validated mix.
#include "core/Traductor.h"
#include "optim/CalculMelange.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Champs = std::map<std::string, std::string>;
using Bornes = std::map<std::string, std::string>;

class CalculMelangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        separateur = vx::FormatSettings::decimalSeparator();
        vx::FormatSettings::setDecimalSeparator('.');
        textes = std::make_unique<TTraductor>(std::string(VELANTIX_DATA_DIR) + "/Data/");
        textes->ChargerLangue(1);
        Traductor = textes.get();
        for (TRatFichierDetailRation* t : {&lignes, &res, &etat, &mn, &mx})
            ASSERT_TRUE(t->open());
        for (TRatFichierDetailRation* t : {&res, &etat, &mn, &mx}) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->post());
        }
    }
    void TearDown() override
    {
        Traductor = nullptr;
        vx::FormatSettings::setDecimalSeparator(separateur);
    }

    // A component: feed number n, named "Feed n", unless the fields say otherwise.
    void composant(const Champs& champs)
    {
        const int n = lignes.recordCount() + 1;
        ASSERT_TRUE(lignes.append());
        lignes.fieldByName("DRA_NOALI").setAsInteger(n);
        lignes.fieldByName("DRA_NOM").setAsString("Feed " + std::to_string(n));
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
        for (const auto& [nom, valeur] : champs)
            lignes.fieldByName(nom).setAsString(valeur);
        ASSERT_TRUE(lignes.post());
    }
    static void bornes(vx::Dataset& t, const Bornes& b)
    {
        t.first();
        ASSERT_TRUE(t.edit());
        for (const auto& [code, valeur] : b)
            t.fieldByName("DRA_" + code).setAsString(valeur);
        ASSERT_TRUE(t.post());
    }
    TablesMelange tables() { return {&lignes, &res, &etat, &mn, &mx}; }
    // No component, no bound, no result.
    void vider()
    {
        lignes.emptyTable();
        for (TRatFichierDetailRation* t : {&res, &etat, &mn, &mx}) {
            t->emptyTable();
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->post());
        }
    }
    // A field of the k-th component (0 first); nullopt when empty.
    std::optional<double> champ(int k, const std::string& nom)
    {
        lignes.first();
        for (int i = 0; i < k; ++i)
            lignes.next();
        const vx::Field& f = lignes.fieldByName(nom);
        return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
    }
    double part(int k) { return champ(k, "DRA_PCTMEL").value_or(-1); }
    static std::optional<double> valeur(vx::Dataset& t, const std::string& code)
    {
        t.first();
        const vx::Field& f = t.fieldByName("DRA_" + code);
        return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
    }

    char separateur = '.';
    std::unique_ptr<TTraductor> textes;
    TRatFichierDetailRation lignes, res, etat, mn, mx;
};

// The behaviours a user relies on, one small mix each.
TEST_F(CalculMelangeTest, EdgeCasesOfTheProgramme)
{
    struct Cas {
        const char* nom;
        std::vector<Champs> composants;
        Bornes min, max;
        bool cout = false, baseMS = false;
        std::vector<double> parts;                   // expected shares, % as fed
        std::vector<int> etatsLignes;                // expected DRA_OPTISTATE
        std::map<std::string, double> resultats;     // expected RatMelRes values
        std::map<std::string, int> etats;            // expected RatMelState values
    };
    const std::vector<Cas> cas = {
        {"without bounds any mix of 100 % will do; the objective is the shares' total",
         {{{"DRA_PMS", "90"}, {"DRA_PDIN", "100"}}, {{"DRA_PMS", "90"}, {"DRA_PDIN", "200"}}},
         {}, {}, false, false, {}, {0, 0}, {{"COUT1", 1}}, {}},
        {"a maximum typed is met exactly, state 1; the cheaper feed fills the rest",
         {{{"DRA_PMS", "90"}, {"DRA_PDIN", "100"}, {"DRA_COUT1", "100"}},
          {{"DRA_PMS", "90"}, {"DRA_PDIN", "200"}, {"DRA_COUT1", "50"}}},
         {}, {{"PDIN", "120"}}, true, false, {80, 20}, {0, 0}, {{"PDIN", 120}, {"COUT1", 90}}, {{"PDIN", 1}}},
        {"a minimum typed is met exactly, state 2",
         {{{"DRA_PMS", "90"}, {"DRA_PDIN", "100"}, {"DRA_COUT1", "100"}},
          {{"DRA_PMS", "90"}, {"DRA_PDIN", "200"}, {"DRA_COUT1", "150"}}},
         {{"PDIN", "170"}}, {}, true, false, {30, 70}, {0, 0}, {{"PDIN", 170}, {"COUT1", 135}}, {{"PDIN", 2}}},
        {"an empty maximum bounds nothing: the cheapest feed alone",
         {{{"DRA_PMS", "90"}, {"DRA_PDIN", "100"}, {"DRA_COUT1", "100"}},
          {{"DRA_PMS", "90"}, {"DRA_PDIN", "200"}, {"DRA_COUT1", "50"}}},
         {}, {}, true, false, {0, 100}, {0, 0}, {{"PDIN", 200}, {"COUT1", 50}}, {}},
        {"an empty minimum of IT3 and of a free value lets the mix be negative",
         {{{"DRA_PMS", "90"}, {"DRA_IT3", "-2"}, {"DRA_VAL3", "-5"}},
          {{"DRA_PMS", "90"}, {"DRA_IT3", "-4"}, {"DRA_VAL3", "-1"}}},
         {}, {{"IT3", "-1"}}, false, false, {}, {0, 0}, {{"COUT1", 1}}, {}},
        {"the share bounds hold in the as-fed basis and mark their lines",
         {{{"DRA_PMS", "90"}, {"DRA_COUT1", "100"}, {"DRA_OPTIQTEMIN", "25"}},
          {{"DRA_PMS", "90"}, {"DRA_COUT1", "50"}, {"DRA_OPTIQTEMAX", "60"}},
          {{"DRA_PMS", "90"}, {"DRA_COUT1", "200"}, {"DRA_OPTIQTEMIN", "10"}}},
         {}, {}, true, false, {30, 60, 10}, {0, 1, 2}, {{"COUT1", 80}}, {}},
        {"in the dry-matter basis the share bounds hold as well and mark their lines",
         {{{"DRA_PMS", "90"}, {"DRA_COUT1", "100"}, {"DRA_OPTIQTEMIN", "25"}},
          {{"DRA_PMS", "90"}, {"DRA_COUT1", "50"}, {"DRA_OPTIQTEMAX", "60"}},
          {{"DRA_PMS", "90"}, {"DRA_COUT1", "200"}, {"DRA_OPTIQTEMIN", "10"}}},
         {}, {}, true, true, {30, 60, 10}, {0, 1, 2}, {{"COUT1", 80}}, {}},
        // Maize at 50 % dry matter, at most 30 % of the mix as fed: 5/26 of its dry
        // matter. The price shown is the mix's as fed, as its head line carries it.
        {"in the dry-matter basis a share bound is a share of the mix as fed",
         {{{"DRA_PMS", "50"}, {"DRA_COUT1", "10"}, {"DRA_OPTIQTEMAX", "30"}},
          {{"DRA_PMS", "90"}, {"DRA_COUT1", "100"}}},
         {}, {}, true, true, {30, 70}, {1, 0}, {{"COUT1", 0.3 * 10 + 0.7 * 100}}, {}},
        {"a feed without a value takes no part in that criterion's rows",
         {{{"DRA_PMS", "90"}, {"DRA_MAT", "100"}, {"DRA_COUT1", "2"}},
          {{"DRA_PMS", "90"}, {"DRA_COUT1", "1"}},
          {{"DRA_PMS", "90"}, {"DRA_MAT", "300"}, {"DRA_COUT1", "3"}}},
         {{"MAT", "200"}}, {}, true, false, {0, 100, 0}, {0, 0, 0}, {{"COUT1", 1}}, {}},
        {"CADIG weighted by the engine; amino acids as a share of the mix's PDIE",
         {{{"DRA_PMS", "90"}, {"DRA_CADIG", "4"}, {"DRA_COUT1", "100"}, {"DRA_PDIE", "100"}, {"DRA_LYSDI", "6"}},
          {{"DRA_PMS", "90"}, {"DRA_CADIG", "8"}, {"DRA_COUT1", "300"}, {"DRA_PDIE", "300"}, {"DRA_LYSDI", "7"}}},
         {{"CADIG", "3"}}, {}, true, false, {50, 50}, {0, 0},
         {{"CADIG", 3}, {"COUT1", 200}, {"PDIE", 200}, {"LYSDI", 6.75}}, {{"CADIG", 2}}},
        {"the COUT1 criterion is per the currency's kg basis: a minimum of 0.3 per kg needs the dearer feed alone",
         {{{"DRA_PMS", "90"}, {"DRA_COUT1", "100"}}, {{"DRA_PMS", "90"}, {"DRA_COUT1", "300"}}},
         {{"COUT1", "0.3"}}, {}, false, false, {0, 100}, {0, 0}, {}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vider();
        for (const Champs& ch : c.composants)
            composant(ch);
        bornes(mn, c.min);
        bornes(mx, c.max);
        ReglagesMelange r;
        r.OptimiserCout = c.cout;
        r.BaseMatiereSeche = c.baseMS;
        r.PoidsCaDig = 0.5;
        r.NbKgPourPrix = 1000;
        const ResultatMelange resultat = CalculerMelange(tables(), r);
        ASSERT_TRUE(resultat.Solution) << resultat.Message;
        EXPECT_EQ(resultat.Message, "");
        double total = 0;
        for (int k = 0; k < int(c.composants.size()); ++k) {
            total += part(k);
            EXPECT_EQ(champ(k, "DRA_ORDRE"), 10.0 * (k + 1));
            if (k < int(c.parts.size()))
                EXPECT_NEAR(part(k), c.parts[k], 1e-6) << k;
            EXPECT_EQ(champ(k, "DRA_OPTISTATE").value_or(-1), c.etatsLignes[k]) << k;
        }
        EXPECT_NEAR(total, 100, 1e-6);
        for (const auto& [code, v] : c.resultats)
            EXPECT_NEAR(valeur(res, code).value_or(-1e9), v, 1e-6) << code;
        for (const auto& [code, e] : c.etats)
            EXPECT_EQ(valeur(etat, code), double(e)) << code;
        if (c.etats.empty())
            for (const char* code : {"PDIN", "MAT", "IT3", "VAL3", "CADIG"})
                EXPECT_EQ(valeur(etat, code), 0.0) << code;
    }
}

// Two feeds at 50 % and 90 % dry matter mixed half and half: of the dry matter
// they make 64.3 and 35.7 % of the mix as fed, as fed simply 50 and 50.
TEST_F(CalculMelangeTest, DryMatterSharesBecomeAsFedShares)
{
    struct Cas {
        const char* nom;
        Champs a, b;
        bool baseMS;
        double pdin;
        double partA, partB;
    };
    const std::vector<Cas> cas = {
        {"concentrates, dry-matter basis", {{"DRA_PMS", "50"}, {"DRA_PDIN", "50"}},
         {{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}}, true, 150, 100 / 1.5556, 55.5556 / 1.5556},
        {"concentrates, as-fed basis", {{"DRA_PMS", "50"}, {"DRA_PDIN", "50"}},
         {{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}}, false, 115, 50, 50},
        {"a forage per kg of dry matter, dry-matter basis",
         {{"DRA_PMS", "50"}, {"DRA_UEL", "1"}, {"DRA_PDIN", "100"}}, {{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}}, true,
         150, 100 / 1.5556, 55.5556 / 1.5556},
        {"a forage per kg of dry matter, as-fed basis",
         {{"DRA_PMS", "50"}, {"DRA_UEL", "1"}, {"DRA_PDIN", "100"}}, {{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}}, false,
         115, 50, 50},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vider();
        composant(c.a);
        composant(c.b);
        const std::string p = vx::floatToStr(c.pdin);
        bornes(mn, {{"PDIN", p}});
        bornes(mx, {{"PDIN", p}});
        ReglagesMelange r;
        r.BaseMatiereSeche = c.baseMS;
        ASSERT_TRUE(CalculerMelange(tables(), r).Solution);
        EXPECT_NEAR(part(0), c.partA, 0.01);
        EXPECT_NEAR(part(1), c.partB, 0.01);
        EXPECT_NEAR(valeur(res, "PDIN").value_or(0), c.pdin, 1e-6);
    }
}

// A mix whose cost is computed from components without a price names them;
// a component without price and without share, or a priced mix, says nothing.
TEST_F(CalculMelangeTest, ComponentsWithAShareAndNoPriceAreNamed)
{
    struct Cas {
        const char* nom;
        Champs a, b;
        std::vector<std::string> sansPrix;
    };
    const std::vector<Cas> cas = {
        {"both priced", {{"DRA_PMS", "50"}, {"DRA_PDIN", "50"}, {"DRA_COUT1", "120"}},
         {{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}, {"DRA_COUT1", "300"}}, {}},
        {"one empty price", {{"DRA_PMS", "50"}, {"DRA_PDIN", "50"}, {"DRA_COUT1", "120"}},
         {{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}}, {"Feed 2"}},
        {"two without price, one at 0", {{"DRA_PMS", "50"}, {"DRA_PDIN", "50"}, {"DRA_COUT1", "0"}},
         {{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}}, {"Feed 1", "Feed 2"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vider();
        composant(c.a);
        composant(c.b);
        bornes(mn, {{"PDIN", "115"}});
        bornes(mx, {{"PDIN", "115"}});
        const ResultatMelange r = CalculerMelange(tables(), ReglagesMelange{});
        ASSERT_TRUE(r.Solution);
        EXPECT_EQ(AlimentsSansPrix(lignes, true), c.sansPrix);
        if (c.sansPrix.empty()) {
            EXPECT_EQ(r.Avertissement, "");
        } else {
            EXPECT_EQ(r.Avertissement.rfind(Texte(TexteAlimentsSansPrix), 0), 0u);
            for (const std::string& n : c.sansPrix)
                EXPECT_NE(r.Avertissement.find("- " + n), std::string::npos) << n;
        }
    }
    // Without a share, a feed without price takes no part in the cost.
    vider();
    composant({{"DRA_PMS", "50"}, {"DRA_PDIN", "115"}, {"DRA_COUT1", "120"}});
    composant({{"DRA_PMS", "90"}, {"DRA_PDIN", "180"}});
    bornes(mn, {{"PDIN", "115"}});
    bornes(mx, {{"PDIN", "115"}});
    const ResultatMelange r = CalculerMelange(tables(), ReglagesMelange{});
    ASSERT_TRUE(r.Solution);
    EXPECT_NEAR(part(1), 0, 1e-9);
    EXPECT_EQ(r.Avertissement, "");
    EXPECT_EQ(AlimentsSansPrix(lignes), std::vector<std::string>{"Feed 2"});
}

// No mix reaches the bounds: text 100085, no shares, the unreachable bound marked.
TEST_F(CalculMelangeTest, AnInfeasibleMixSaysSoAndMarksTheBound)
{
    struct Cas {
        const char* nom;
        Bornes min, max;
        std::string code;
        int etat;
    };
    const std::vector<Cas> cas = {
        {"a minimum above every feed", {{"PDIN", "250"}}, {}, "PDIN", 4},
        {"a minimum above every feed, with a maximum that holds", {{"UFL", "1.5"}}, {{"PDIN", "300"}}, "UFL", 4},
        {"a negative maximum below every feed", {}, {{"IT3", "-5"}}, "IT3", 3},
        {"a free value's maximum below every feed", {}, {{"VAL2", "-5"}}, "VAL2", 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vider();
        composant({{"DRA_PMS", "90"}, {"DRA_PDIN", "100"}, {"DRA_UFL", "1"}, {"DRA_IT3", "-2"}, {"DRA_VAL2", "-2"}});
        composant({{"DRA_PMS", "90"}, {"DRA_PDIN", "200"}, {"DRA_UFL", "1.1"}, {"DRA_IT3", "-4"}, {"DRA_VAL2", "-4"}});
        bornes(mn, c.min);
        bornes(mx, c.max);
        const ResultatMelange r = CalculerMelange(tables(), ReglagesMelange{});
        EXPECT_FALSE(r.Solution);
        EXPECT_FALSE(r.Refuse);
        EXPECT_EQ(r.Message, Texte(100085));
        EXPECT_EQ(part(0), 0);
        EXPECT_EQ(part(1), 0);
        EXPECT_EQ(valeur(etat, c.code), double(c.etat));
        EXPECT_EQ(valeur(res, "COUT1"), std::nullopt);
    }
}

// A mix of no component has no solution either.
TEST_F(CalculMelangeTest, AMixWithoutFeedHasNoSolution)
{
    const ResultatMelange r = CalculerMelange(tables(), ReglagesMelange{});
    EXPECT_FALSE(r.Solution);
    EXPECT_EQ(r.Message, Texte(100085));
}

// A component without dry matter would be divided by 0: named, nothing calculated.
TEST_F(CalculMelangeTest, AComponentWithoutDryMatterIsRefusedByName)
{
    for (const char* pms : {"", "0"}) {
        SCOPED_TRACE(pms);
        lignes.emptyTable();
        composant({{"DRA_PMS", "90"}, {"DRA_PCTMEL", "30"}, {"DRA_ORDRE", "7"}});
        composant({{"DRA_PMS", pms}, {"DRA_NOM", "Wet pulp"}, {"DRA_PCTMEL", "70"}, {"DRA_ORDRE", "8"}});
        for (bool baseMS : {false, true}) {
            ReglagesMelange reglages;
            reglages.BaseMatiereSeche = baseMS;
            const ResultatMelange r = CalculerMelange(tables(), reglages);
            EXPECT_TRUE(r.Refuse);
            EXPECT_FALSE(r.Solution);
            EXPECT_NE(r.Message.find("\"Wet pulp\""), std::string::npos) << r.Message;
            EXPECT_NE(r.Message.find("dry matter"), std::string::npos) << r.Message;
            EXPECT_EQ(part(0), 30);
            EXPECT_EQ(part(1), 70);
            EXPECT_EQ(champ(1, "DRA_ORDRE"), 8.0);
        }
        // Before validating only a share counts.
        EXPECT_EQ(ComposantSansMatiereSeche(lignes, true), "Wet pulp");
        lignes.last();
        ASSERT_TRUE(lignes.edit());
        lignes.fieldByName("DRA_PCTMEL").setAsFloat(0);
        ASSERT_TRUE(lignes.post());
        EXPECT_EQ(ComposantSansMatiereSeche(lignes, true), "");
        EXPECT_EQ(ComposantSansMatiereSeche(lignes), "Wet pulp");
    }
    // A line without a feed takes no part: its dry matter does not matter.
    lignes.emptyTable();
    composant({{"DRA_PMS", "90"}});
    composant({{"DRA_NOALI", ""}});
    const ResultatMelange r = CalculerMelange(tables(), ReglagesMelange{});
    EXPECT_FALSE(r.Refuse);
    EXPECT_TRUE(r.Solution);
    EXPECT_EQ(part(0), 100);
    EXPECT_EQ(part(1), 0);
}

// A number the programme cannot use (a price of 1e308, a negative price, an infinite
// bound) is refused before anything changes, the component and the value named.
TEST_F(CalculMelangeTest, AnUnusableNumberIsRefusedNamingTheComponent)
{
    struct Cas {
        const char* quoi;
        Champs champs;
        Bornes min;
        std::vector<std::string> dans; // parts of the message
    };
    const Cas cas[] = {
        {"a price of 1e308", {{"DRA_COUT1", "1e308"}}, {}, {"\"Barley\"", "1E+308"}},
        {"a negative price", {{"DRA_COUT1", "-3"}}, {}, {"\"Barley\"", "-3"}},
        {"a feed value of 1e16", {{"DRA_UFL", "1e16"}}, {}, {"\"Barley\"", "UFL", "1E+16"}},
        {"a minimum of 1e300 UFL", {}, {{"UFL", "1e300"}}, {"Min", "UFL", "1E+300"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        vider();
        composant({{"DRA_PMS", "90"}, {"DRA_UFL", "1"}, {"DRA_COUT1", "150"}, {"DRA_PCTMEL", "40"}});
        Champs orge = {{"DRA_PMS", "87"}, {"DRA_UFL", "1.1"}, {"DRA_COUT1", "170"}, {"DRA_NOM", "Barley"},
                       {"DRA_PCTMEL", "60"}};
        for (const auto& [k, v] : c.champs)
            orge[k] = v;
        composant(orge);
        if (!c.min.empty())
            bornes(mn, c.min);
        ReglagesMelange reglages;
        reglages.OptimiserCout = true;
        const ResultatMelange r = CalculerMelange(tables(), reglages);
        EXPECT_TRUE(r.Refuse);
        EXPECT_FALSE(r.Solution);
        for (const std::string& d : c.dans)
            EXPECT_NE(r.Message.find(d), std::string::npos) << r.Message;
        EXPECT_EQ(part(0), 40);
        EXPECT_EQ(part(1), 60);
    }
}

// ---- The head values of a validated mix ----

class SubstitutionFixe : public ISubstitutionMelange {
public:
    std::optional<std::pair<double, double>> calcule;
    double TauxLaitDef(double, double) override { return 0.5; }
    double TauxCalcule(double U, double C) override
    {
        calcule = {U, C};
        return 0.5;
    }
};

LigneMelange Ligne(std::map<std::string, double> v)
{
    LigneMelange l;
    for (const auto& [k, x] : v)
        l.emplace("DRA_" + k, x);
    return l;
}

// A forage (60 % less the shortfall) and a concentrate (40 %), or two concentrates,
// at a total of 99.4, 99.5 and 100.5 %, for a production in UEL and one in UEB.
// Expected values worked out by hand from the validation's sums.
TEST(CalculMelangeTete, HeadValuesOfAWorkedMix)
{
    const std::map<std::string, double> fourrage = {{"PMS", 40}, {"UEL", 1.0}, {"UEB", 1.1}, {"UFL", 0.8},
                                                    {"PDIN", 80}, {"PDIE", 70}, {"LYSDI", 6.5}, {"COUT1", 100}};
    const std::map<std::string, double> concentre = {{"PMS", 90},   {"UFL", 1.0},   {"PDIN", 150},
                                                     {"PDIE", 120}, {"LYSDI", 7.0}, {"COUT1", 300}};
    const std::map<std::string, double> concentre2 = {{"PMS", 80},  {"UFL", 0.9},   {"PDIN", 100},
                                                      {"PDIE", 90}, {"LYSDI", 6.0}, {"COUT1", 200}};
    struct Cas {
        bool avecFourrage;
        const char* typeUE;
        double premiere; // share of the first component; the second has 40 %
        bool ecrit;
        double pms, uel, ueb, pdin, lysdi, cout1;
    };
    const std::vector<Cas> cas = {
        {true, "UEL", 59.4, false, 0, 0, 0, 0, 0, 0},
        {true, "UEL", 59.5, true, 60.100502513, 0.695501672, 0.675202341, 131.513043478, 6.871172286, 239.265886288},
        {true, "UEL", 60.5, true, 59.900497512, 0.704501661, 0.684802326, 132.486378738, 6.869571913, 240.73255814},
        {true, "UEB", 59.4, false, 0, 0, 0, 0, 0, 0},
        {true, "UEB", 59.5, true, 60.100502513, 0.791341137, 0.765051839, 131.513043478, 6.871172286, 239.265886288},
        {true, "UEB", 60.5, true, 59.900497512, 0.80066113, 0.774951827, 132.486378738, 6.869571913, 240.73255814},
        {false, "UEL", 59.4, false, 0, 0, 0, 0, 0, 0},
        {false, "UEL", 59.5, true, 84.020100503, 0, 0, 119.5, 6.47267356, 239.0},
        {false, "UEL", 60.5, true, 83.980099502, 0, 0, 120.5, 6.46852123, 241.0},
        {false, "UEB", 59.4, false, 0, 0, 0, 0, 0, 0},
        {false, "UEB", 59.5, true, 84.020100503, 0, 0, 119.5, 6.47267356, 239.0},
        {false, "UEB", 60.5, true, 83.980099502, 0, 0, 120.5, 6.46852123, 241.0},
    };
    const char sep = vx::FormatSettings::decimalSeparator();
    vx::FormatSettings::setDecimalSeparator('.');
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.avecFourrage ? "forage " : "concentrates ") + c.typeUE + " " +
                     vx::floatToStr(c.premiere + 40));
        TRatFichierDetailRation tete;
        ASSERT_TRUE(tete.open());
        ASSERT_TRUE(tete.append());
        tete.fieldByName("DRA_TYPE1LIGNE").setAsInteger(5);
        ASSERT_TRUE(tete.post());
        auto a = Ligne(c.avecFourrage ? fourrage : concentre2);
        auto b = Ligne(concentre);
        a["DRA_PCTMEL"] = c.premiere;
        b["DRA_PCTMEL"] = 40;
        ContexteTeteMelange ctx;
        ctx.TypeUE = c.typeUE;
        ctx.TypeUF = "UFL";
        ctx.TypeCalcul = 3;
        ctx.NbKgPourPrix1 = 1000;
        ctx.NbKgPourPrix2 = 100;
        ctx.CoeffM1VersM2 = 2;
        SubstitutionFixe taux;
        std::string erreur = "old";
        EXPECT_EQ(EcrireValeursTeteMelange(tete, {a, b}, ctx, taux, &erreur), c.ecrit);
        EXPECT_EQ(erreur, "");
        EXPECT_FALSE(tete.isEditing());
        tete.first();
        const auto v = [&](const char* code) {
            const vx::Field& f = tete.fieldByName(std::string("DRA_") + code);
            return f.isNull() ? std::optional<double>() : std::optional<double>(f.asFloat());
        };
        if (!c.ecrit) {
            for (const char* code : {"PMS", "UEL", "UEB", "PDIN", "LYSDI", "COUT1", "COUT2"})
                EXPECT_EQ(v(code), std::nullopt) << code;
            continue;
        }
        EXPECT_NEAR(v("PMS").value_or(0), c.pms, 1e-8);
        if (c.avecFourrage) {
            EXPECT_NEAR(v("UEL").value_or(0), c.uel, 1e-8);
            EXPECT_NEAR(v("UEB").value_or(0), c.ueb, 1e-8);
            // The mean forage fill in the production's unit, then the concentrates' share of the dry matter.
            ASSERT_TRUE(taux.calcule);
            EXPECT_NEAR(taux.calcule->first, std::string(c.typeUE) == "UEL" ? 1.0 : 1.1, 1e-12);
            EXPECT_NEAR(taux.calcule->second, 36 / (36 + 0.4 * c.premiere), 1e-12);
        } else {
            EXPECT_EQ(v("UEL"), std::nullopt);
            EXPECT_EQ(v("UEB"), std::nullopt);
        }
        EXPECT_NEAR(v("PDIN").value_or(0), c.pdin, 1e-8);
        EXPECT_NEAR(v("LYSDI").value_or(0), c.lysdi, 1e-8);
        EXPECT_NEAR(v("COUT1").value_or(0), c.cout1, 1e-8);
        EXPECT_NEAR(v("COUT2").value_or(0), c.cout1 / 1000 * 2 * 100, 1e-8);
        EXPECT_EQ(v("UEM"), std::nullopt);
    }
    vx::FormatSettings::setDecimalSeparator(sep);
}

// A criterion no component has a value for is unknown in the mix: the head
// shows it empty, whatever an earlier mix left there, never 0. One component's
// value makes it known, the others counting 0: fibrosity 3 min/kg DM on the
// forage (40 % DM, 60 %) gives 3 x 0.6 x 0.4 = 0.72 per kg as fed of a mix of
// 24 + 36 = 60 % DM, so 0.72 x 100 / 60 = 1.2 per kg DM.
TEST(CalculMelangeTete, ACriterionNoComponentHasIsLeftEmpty)
{
    struct Cas {
        const char* nom;
        std::map<std::string, double> fourrage;
        std::optional<double> ifib;
    } cas[] = {
        {"no component has IF or ADF", {{"PMS", 40}, {"UEL", 1.0}, {"UFL", 0.8}, {"PDIN", 80}}, std::nullopt},
        {"the forage has IF", {{"PMS", 40}, {"UEL", 1.0}, {"UFL", 0.8}, {"PDIN", 80}, {"IFIB", 3.0}}, 1.2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TRatFichierDetailRation tete;
        ASSERT_TRUE(tete.open());
        ASSERT_TRUE(tete.append());
        tete.fieldByName("DRA_TYPE1LIGNE").setAsInteger(5);
        for (const char* code : {"DRA_IFIB", "DRA_LC", "DRA_VAL1"})
            tete.fieldByName(code).setAsFloat(12); // an earlier mix's
        ASSERT_TRUE(tete.post());
        auto a = Ligne(c.fourrage);
        auto b = Ligne({{"PMS", 90}, {"UFL", 1.0}, {"PDIN", 150}});
        a["DRA_PCTMEL"] = 60;
        b["DRA_PCTMEL"] = 40;
        ContexteTeteMelange ctx;
        ctx.TypeUE = "UEL";
        ctx.TypeUF = "UFL";
        ctx.TypeCalcul = 3;
        SubstitutionFixe taux;
        ASSERT_TRUE(EcrireValeursTeteMelange(tete, {a, b}, ctx, taux, nullptr));
        tete.first();
        if (c.ifib)
            EXPECT_NEAR(tete.fieldByName("DRA_IFIB").asFloat(), *c.ifib, 1e-12);
        else
            EXPECT_TRUE(tete.fieldByName("DRA_IFIB").isNull());
        EXPECT_TRUE(tete.fieldByName("DRA_LC").isNull());
        EXPECT_TRUE(tete.fieldByName("DRA_VAL1").isNull());
        EXPECT_FALSE(tete.fieldByName("DRA_PDIN").isNull());
        // A price is the price rules' own: written even when no component has one.
        EXPECT_FALSE(tete.fieldByName("DRA_COUT1").isNull());
    }
}

// Without a conversion rate the second currency's cost is 0; a component with a
// share and no dry matter is refused by name, one without a share is not.
TEST(CalculMelangeTete, SecondCurrencyAndComponentsWithoutDryMatter)
{
    struct Cas {
        const char* nom;
        double pmsPulpe, partPulpe;
        double taux;
        bool nomme;
        double cout1, cout2;
    };
    const std::vector<Cas> cas = {
        {"no conversion rate", 25, 50, 0, false, 200, 0},
        {"a share and a dry matter of 0", 0, 50, 2, true, 0, 0},
        {"a share and no dry matter", -1, 50, 2, true, 0, 0},
        {"no dry matter and no share", 0, 0, 2, false, 300, 600},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TRatFichierDetailRation tete;
        ASSERT_TRUE(tete.open());
        ASSERT_TRUE(tete.append());
        ASSERT_TRUE(tete.post());
        LigneMelange a = Ligne({{"NOALI", 4}, {"PMS", 90}, {"UFL", 1}, {"COUT1", 300}, {"PCTMEL", 100 - c.partPulpe}});
        LigneMelange b = Ligne({{"NOALI", 9}, {"UFL", 1}, {"COUT1", 100}, {"PCTMEL", c.partPulpe}});
        if (c.pmsPulpe >= 0)
            b["DRA_PMS"] = c.pmsPulpe;
        ContexteTeteMelange ctx;
        ctx.TypeUE = "UEL";
        ctx.TypeUF = "UFL";
        ctx.CoeffM1VersM2 = c.taux;
        SubstitutionFixe taux;
        for (const bool avecNoms : {false, true}) {
            ctx.NomsComposants = avecNoms ? std::vector<std::string>{"Barley", "Wet pulp"} : std::vector<std::string>{};
            std::string erreur;
            const bool ecrit = EcrireValeursTeteMelange(tete, {a, b}, ctx, taux, &erreur);
            tete.first();
            if (c.nomme) {
                EXPECT_FALSE(ecrit);
                EXPECT_NE(erreur.find(avecNoms ? "Wet pulp" : "9"), std::string::npos) << erreur;
                EXPECT_TRUE(tete.fieldByName("DRA_PMS").isNull());
                EXPECT_TRUE(tete.fieldByName("DRA_COUT1").isNull());
            } else {
                EXPECT_TRUE(ecrit);
                EXPECT_EQ(erreur, "");
                EXPECT_DOUBLE_EQ(tete.fieldByName("DRA_COUT1").asFloat(), c.cout1);
                EXPECT_FALSE(tete.fieldByName("DRA_COUT2").isNull());
                EXPECT_DOUBLE_EQ(tete.fieldByName("DRA_COUT2").asFloat(), c.cout2);
            }
        }
    }
}

} // namespace
