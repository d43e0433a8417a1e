// Feed mixes of the quantities screen: the mix's values from its lines for both
// fill units and the substitution by calculation type, the check of its total,
// completing a mix to 100 % and a mix written as a new feed.
#include "calc/MelangesQuantite.h"

#include "mainwindow/DetailMelange.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "platform/text/NumberFormat.h"
#include "calc/MoteurFixture.h"
#include "ration/DmRationFixture.h"
#include "ration/RatFichierDetailRation.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

// The substitution rates as constants, with the arguments the mix gave them.
class SubstitutionFixe : public ISubstitutionMelange {
public:
    // Both rates return this constant, 0.5 by default, so the fill figures in the tests follow
    // from it alone.
    double taux = 0.5;
    // Each holds the last arguments its rate was asked with. Left empty, they show the mix never
    // asked for that rate.
    std::optional<std::pair<double, double>> laitDef, calcule;
    double TauxLaitDef(double Lait, double Def) override
    {
        laitDef = {Lait, Def};
        return taux;
    }
    double TauxCalcule(double U, double C) override
    {
        calcule = {U, C};
        return taux;
    }
};

// A forage: 40 % dry matter, values per kg of dry matter.
LigneMelange fourrage(double part)
{
    // Fill and energy are per kg DM here, as the dry matter of 40 % scales them in the worked
    // figures below.
    return {{"DRA_PCTMEL", part}, {"DRA_PMS", 40}, {"DRA_UEL", 1.0}, {"DRA_UEB", 1.1}, {"DRA_UFL", 0.9},
            {"DRA_PDIE", 70}, {"DRA_LYSDI", 6.5}, {"DRA_CATOT", 5}};
}
// A concentrate: 87 % dry matter, values per kg as fed.
LigneMelange concentre(double part)
{
    return {{"DRA_PCTMEL", part}, {"DRA_PMS", 87}, {"DRA_UFL", 1.2}, {"DRA_PDIE", 100}, {"DRA_LYSDI", 7},
            {"DRA_CATOT", 5}};
}
// A mineral: neither fill nor energy.
LigneMelange mineral(double part) { return {{"DRA_PCTMEL", part}, {"DRA_PMS", 98}, {"DRA_CATOT", 200}}; }

// Looks up a criterion in the mix values. A missing code records a failure naming it and returns
// -1, so the caller's comparison also fails.
double critere(const ValeursMelange& v, const char* code)
{
    const ItemMelange* i = v.Critere(code);
    EXPECT_NE(i, nullptr) << code;
    return i ? i->Valeur : -1;
}

TEST(MelangesQuantite, CriteriaListsOfTheDetailAndOfTheNewFeed)
{
    const auto detail = CriteresMelange(ListeMelange::Detail);
    const auto aliment = CriteresMelange(ListeMelange::NouvelAliment);
    // The detail list has one more entry in its second group (22 against 21), namely AGINSATURES,
    // which the new-feed list lacks.
    ASSERT_EQ(detail.size(), 58u + 22u + 7u + 1u + 1u);
    ASSERT_EQ(aliment.size(), 58u + 21u + 7u + 1u + 1u);
    // Returns the group number of a code, or -1 when the list does not hold it.
    auto sorte = [](const std::vector<ItemMelange>& v, const std::string& code) {
        for (const ItemMelange& i : v)
            if (i.Code == code)
                return i.Sorte;
        return -1;
    };
    EXPECT_EQ(sorte(detail, "AGINSATURES"), 1);
    EXPECT_EQ(sorte(aliment, "AGINSATURES"), -1);
    EXPECT_EQ(sorte(aliment, "PDIN"), 0);
    EXPECT_EQ(sorte(aliment, "MATGRA"), 1);
    EXPECT_EQ(sorte(aliment, "ARGDI"), 2);
    EXPECT_EQ(sorte(aliment, "AGLIBRE"), 3);
    EXPECT_EQ(sorte(aliment, "MATGRALIBRE"), 4);
    // The detail list starts with PDIN and ends with MATGRALIBRE.
    EXPECT_EQ(detail.front().Code, "PDIN");
    EXPECT_EQ(detail.back().Code, "MATGRALIBRE");
}

// The worked mixes: a forage and a concentrate half and half (dry matter 63.5 %,
// the forage part's fill 1.0 UEL / 1.1 UEB per kg DM, the concentrate part 87 %
// DM making 43.5 kg DM per 100 kg), and mixes without one of the parts.
TEST(MelangesQuantite, ValuesByFillUnitAndSubstitutionType)
{
    struct Cas {
        const char* nom;
        std::vector<LigneMelange> lignes;
        const char* typeUE;
        int typeCalcul;
        double pms, uel, ueb;
        bool fourrage;
        double pdie, ufl, catot;
        // The arguments the substitution was asked with; none when it was not asked.
        std::optional<std::pair<double, double>> laitDef, calcule;
    };
    // Dry matter 63.5 = 0.5 x 40 + 0.5 x 87. kgDm turns a value per kg of mix as fed into one per
    // kg DM, e.g. PDIE 0.5 x 0.4 x 70 + 0.5 x 100 = 64 per kg becomes 64 / 0.635.
    const double dm = 63.5, kgDm = 100 / 63.5;
    // The concentrates' fill: S 0.5 x share 0.5 x 87 % DM x forage fill per kg DM.
    const double xUEL = 0.5 * 0.5 * 87 * 1.0, xUEB = 0.5 * 0.5 * 87 * 1.1;
    // Type 1 asks the milk-based rate with the forage's UFL per fill unit: 0.9 / 1.0 under UEL,
    // and 18 / 22 under UEB (UFL 0.9 x 20 kg DM over UEB 1.1 x 20). Types 3, 4 and 15 ask the
    // calculated rate with the forage fill and the concentrate's 43.5 of 63.5 kg DM.
    const std::vector<Cas> cas = {
        {"UEL, type 1: milk 30 and the forage's UFL per UEL",
         {fourrage(50), concentre(50)}, "UEL", 1, dm, (20 + xUEL) / dm, (22 + 0.8 * xUEL) / dm, true,
         64 * kgDm, 0.78 * kgDm, 5 * 0.5 * 0.4 * kgDm + 2.5 * kgDm, std::pair{30.0, 0.9}, std::nullopt},
        {"UEL, type 2 as type 1", {fourrage(50), concentre(50)}, "UEL", 2, dm, (20 + xUEL) / dm,
         (22 + 0.8 * xUEL) / dm, true, 64 * kgDm, 0.78 * kgDm, 3.5 * kgDm, std::pair{30.0, 0.9}, std::nullopt},
        {"UEL, type 3: the built-in rate of the forage fill and the concentrate share of DM",
         {fourrage(50), concentre(50)}, "UEL", 3, dm, (20 + xUEL) / dm, (22 + 0.8 * xUEL) / dm, true,
         64 * kgDm, 0.78 * kgDm, 3.5 * kgDm, std::nullopt, std::pair{1.0, 43.5 / 63.5}},
        {"UEL, type 15 as type 3", {fourrage(50), concentre(50)}, "UEL", 15, dm, (20 + xUEL) / dm,
         (22 + 0.8 * xUEL) / dm, true, 64 * kgDm, 0.78 * kgDm, 3.5 * kgDm, std::nullopt,
         std::pair{1.0, 43.5 / 63.5}},
        {"UEL, type 8: no substitution", {fourrage(50), concentre(50)}, "UEL", 8, dm, 20 / dm, 22 / dm, true,
         64 * kgDm, 0.78 * kgDm, 3.5 * kgDm, std::nullopt, std::nullopt},
        {"UEB, type 1: the fill unit's own forage values, UEL at 1.2 x", {fourrage(50), concentre(50)}, "UEB",
         1, dm, (20 + 1.2 * xUEB) / dm, (22 + xUEB) / dm, true, 64 * kgDm, 0.78 * kgDm, 3.5 * kgDm,
         std::pair{30.0, 18.0 / 22.0}, std::nullopt},
        {"UEB, type 4", {fourrage(50), concentre(50)}, "UEB", 4, dm, (20 + 1.2 * xUEB) / dm, (22 + xUEB) / dm,
         true, 64 * kgDm, 0.78 * kgDm, 3.5 * kgDm, std::nullopt, std::pair{1.1, 43.5 / 63.5}},
        {"UEB, type 7: no substitution", {fourrage(50), concentre(50)}, "UEB", 7, dm, 20 / dm, 22 / dm, true,
         64 * kgDm, 0.78 * kgDm, 3.5 * kgDm, std::nullopt, std::nullopt},
        // Two forages: the fill is their dry-matter-weighted mean, without substitution.
        {"forages only, type 1",
         {fourrage(60), LigneMelange{{"DRA_PCTMEL", 40}, {"DRA_PMS", 20}, {"DRA_UEL", 0.8}, {"DRA_UEB", 0.9},
                                     {"DRA_PDIE", 60}}},
         "UEL", 1, 32, (24 * 1.0 + 8 * 0.8) / 32, (24 * 1.1 + 8 * 0.9) / 32, true,
         (70 * 0.6 * 0.4 + 60 * 0.4 * 0.2) * 100 / 32, 0.9 * 0.24 * 100 / 32, 5 * 0.24 * 100 / 32, std::nullopt,
         std::nullopt},
        // No line with a fill value: per kg as fed.
        {"concentrate and mineral, type 1", {concentre(80), mineral(20)}, "UEL", 1, 87 * 0.8 + 98 * 0.2, 0, 0,
         false, 80, 0.96, 4 + 40, std::nullopt, std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const CumulMelange m = CumulerMelange(c.lignes, c.typeUE, "UFL", ListeMelange::Detail);
        // The shares add up to 100 in every case, so the total is accepted.
        EXPECT_TRUE(m.TotalAccepte());
        SubstitutionFixe s;
        const ValeursMelange v = ValeursDuMelange(m, c.typeUE, c.typeCalcul, s);
        EXPECT_NEAR(v.PMS, c.pms, 1e-9);
        EXPECT_NEAR(v.UEL, c.uel, 1e-9);
        EXPECT_NEAR(v.UEB, c.ueb, 1e-9);
        EXPECT_EQ(v.Fourrage, c.fourrage);
        EXPECT_NEAR(critere(v, "PDIE"), c.pdie, 1e-9);
        EXPECT_NEAR(critere(v, "UFL"), c.ufl, 1e-9);
        EXPECT_NEAR(critere(v, "CATOT"), c.catot, 1e-9);
        // Presence is compared first, so a rate asked for the wrong calculation type, or not asked
        // at all, fails before the values are read.
        ASSERT_EQ(s.laitDef.has_value(), c.laitDef.has_value());
        if (c.laitDef) {
            EXPECT_DOUBLE_EQ(s.laitDef->first, c.laitDef->first);
            EXPECT_NEAR(s.laitDef->second, c.laitDef->second, 1e-12);
        }
        ASSERT_EQ(s.calcule.has_value(), c.calcule.has_value());
        if (c.calcule) {
            EXPECT_NEAR(s.calcule->first, c.calcule->first, 1e-12);
            EXPECT_NEAR(s.calcule->second, c.calcule->second, 1e-12);
        }
    }
}

// Percentages of a reference stay percentages whatever the mix's form: weighted
// by the reference each line brings.
TEST(MelangesQuantite, PercentagesOfPdieAgAndMatgra)
{
    struct Cas {
        const char* nom;
        std::vector<LigneMelange> lignes;
        const char* code;
        double attendu;
    };
    // Two concentrates at 50 %. a keeps PDIE 100 and b gets 60, so their weights differ in the
    // percentages below.
    LigneMelange a = concentre(50), b = concentre(50);
    a["DRA_AG"] = 4;
    a["DRA_AGLIBRE"] = 10;
    a["DRA_MATGRA"] = 5;
    a["DRA_MATGRALIBRE"] = 20;
    b["DRA_AG"] = 2;
    b["DRA_AGLIBRE"] = 40;
    b["DRA_MATGRA"] = 0;
    b["DRA_MATGRALIBRE"] = 90;
    b["DRA_PDIE"] = 60;
    // Lysine in a concentrate mix: a gives 7 % of 50 PDIE = 3.5 and b gives 7 % of 30 = 2.1, over
    // 80 PDIE. Free fatty acids: (4 x 10 + 2 x 40) / 6 = 20.
    const std::vector<Cas> cas = {
        // Lysine in % of PDIE: forage 6.5 % of 70 x 0.4 kg DM, concentrate 7 % of 100.
        {"lysine of a forage mix", {fourrage(50), concentre(50)}, "LYSDI", 100 * (0.91 + 3.5) / 64},
        {"lysine of a concentrate mix", {a, b}, "LYSDI", 100 * (3.5 + 0.07 * 60 * 0.5) / 80},
        {"free fatty acids weighted by AG", {a, b}, "AGLIBRE", (4 * 10 + 2 * 40) / 6.0},
        {"free fat weighted by MATGRA; a line without fat adds nothing", {a, b}, "MATGRALIBRE", 20},
        {"no PDIE in the mix: 0", {mineral(100)}, "LYSDI", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        SubstitutionFixe s;
        const ValeursMelange v =
            ValeursDuMelange(CumulerMelange(c.lignes, "UEL", "UFL", ListeMelange::NouvelAliment), "UEL", 1, s);
        EXPECT_NEAR(critere(v, c.code), c.attendu, 1e-9);
    }
}

TEST(MelangesQuantite, TheTotalMustBeWithinHalfAPercentOf100)
{
    // The message's percentage is formatted with the decimal separator, so it is fixed to '.' for
    // the expected endings.
    vx::FormatSettings::setDecimalSeparator('.');
    struct Cas {
        double a, b;
        bool accepte;
        const char* fin;
    };
    // Totals from 99.5 to 100.5 inclusive are accepted. 99.4 and 100.6 are refused.
    const Cas cas[] = {
        {60, 39.6, true, "99.60%"}, {60, 39.4, false, "99.40%"}, {60, 40.5, true, "100.50%"},
        {60, 40.6, false, "100.60%"}, {60, 39.5, true, "99.50%"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.b);
        const CumulMelange m =
            CumulerMelange({concentre(c.a), mineral(c.b)}, "UEL", "UFL", ListeMelange::Detail);
        EXPECT_EQ(m.TotalAccepte(), c.accepte);
        // The message names the mix number between spaces and ends with the total as a two-decimal
        // percentage.
        const std::string message = MessageTotalMelange(3, m.Total());
        EXPECT_EQ(message.substr(message.size() - std::string(c.fin).size()), c.fin);
        EXPECT_NE(message.find(" 3 "), std::string::npos) << message;
    }
}

class MelangesLignes : public DmRationTest {
protected:
    // A line of the current ration with a mix number and share, written as stored.
    void ligneMelange(int ordre, int noMelange, double part, int noAli = 100)
    {
        ligne(ordre, 1, 0, noAli);
        auto& l = *dm->RatFichierDetailRation;
        dm->DefinirOccupe(true);
        ASSERT_TRUE(l.edit());
        if (noMelange)
            l.fieldByName("DRA_NOMEL").setAsInteger(noMelange);
        l.fieldByName("DRA_PCTMEL").setAsFloat(part);
        l.fieldByName("DRA_PMS").setAsFloat(88);
        ASSERT_TRUE(l.post());
        dm->DefinirOccupe(false);
    }
    // Locating moves the current record. Callers must finish their checks on the previous current
    // line before calling it.
    double part(int ordre)
    {
        auto& l = *dm->RatFichierDetailRation;
        EXPECT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
        return l.fieldByName("DRA_PCTMEL").asFloat();
    }
};

// The current line is in mix 2 with share 15. It receives 100 minus the other mix-2 shares: 70
// gives 30, 55.5 and 20 give 24.5, none gives 100, and others over 100 leave it at 15.
TEST_F(MelangesLignes, CompletingGivesTheCurrentLineWhatTheOthersLeave)
{
    struct Cas {
        const char* nom;
        std::vector<double> autres;
        bool complete;
        double part;
    };
    const Cas cas[] = {
        {"one other line at 70", {70}, true, 30},
        {"two other lines", {55.5, 20}, true, 24.5},
        {"the others already at 100", {60, 40}, true, 0},
        // The others beyond 100 %: refused, the line keeps its share.
        {"the others at 120", {80, 40}, false, 15},
        {"a lone line", {}, true, 100},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ajouterRation();
        int ordre = 10;
        for (double a : c.autres) {
            ligneMelange(ordre, 2, a);
            ordre += 10;
        }
        // Lines of another mix and without a mix do not count.
        ligneMelange(ordre, 1, 50);
        ligneMelange(ordre + 10, 0, 0);
        ligneMelange(ordre + 20, 2, 15);
        const int courant = ordre + 20;
        auto& l = *dm->RatFichierDetailRation;
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(courant))));
        const CompletionMelange r = CompleterMelange(l);
        EXPECT_EQ(r.Complete, c.complete);
        EXPECT_EQ(r.Refusee, !c.complete);
        EXPECT_EQ(r.NoMelange, 2);
        double autres = 0;
        for (double a : c.autres)
            autres += a;
        EXPECT_NEAR(r.AutresParts, autres, 1e-9);
        // The completed line stays current and not in edit, with controls enabled. This is checked
        // before part() moves the record.
        EXPECT_EQ(l.fieldByName("DRA_ORDRE").asInteger(), courant);
        EXPECT_FALSE(l.isEditing());
        EXPECT_FALSE(l.controlsDisabled());
        EXPECT_NEAR(part(courant), c.part, 1e-9);
        // The other mix's line keeps its 50, so completion wrote only the current line.
        EXPECT_NEAR(part(ordre), 50, 1e-9);
    }
}

// Mix 1 has one line in a first ration and two in the second. Reading must keep to the current
// ration's lines, in order (30 then 70), and leave the current line at 20.
TEST_F(MelangesLignes, OnlyTheCurrentRationsLinesOfTheMixAreRead)
{
    ajouterRation();
    ligneMelange(10, 1, 60);
    const int autre = dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger();
    ajouterRation();
    ligneMelange(10, 1, 30);
    ligneMelange(20, 2, 50);
    ligneMelange(30, 1, 70);
    auto& l = *dm->RatFichierDetailRation;
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(20))));
    const auto lignes = LireLignesMelange(l, 1);
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_DOUBLE_EQ(lignes[0].at("DRA_PCTMEL"), 30);
    EXPECT_DOUBLE_EQ(lignes[1].at("DRA_PCTMEL"), 70);
    EXPECT_DOUBLE_EQ(lignes[1].at("DRA_PMS"), 88);
    // A field without a value gets no entry in the line's map, rather than a 0.
    EXPECT_EQ(lignes[0].count("DRA_UEL"), 0u) << "an empty value is left out";
    EXPECT_EQ(l.fieldByName("DRA_ORDRE").asInteger(), 20);
    EXPECT_EQ(NoMelangeLigne(l), 2);
    // Back in the first ration, only its single mix-1 line is read.
    ASSERT_TRUE(allerRation(autre));
    EXPECT_EQ(LireLignesMelange(l, 1).size(), 1u);
}

// A mix written into the module's feed table, its rules applying.
class MelangeAliment : public ::testing::Test {
protected:
    // The application object is built on a temporary folder and published through the global
    // RatApp with a user and a feed file. The scripted UI is installed before the data module
    // opens its feed table.
    void SetUp() override
    {
        app = std::make_unique<TRatApplication>(tmp.path());
        RatApp = app.get();
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
        vx::ui::setUi(&ui);
        dm = std::make_unique<TDmAliments>();
        dm->RatFichierAliment->open();
    }
    void TearDown() override
    {
        // The data module is destroyed before the UI and RatApp are cleared, the reverse of SetUp.
        dm.reset();
        vx::ui::setUi(nullptr);
        RatApp = nullptr;
    }
    TempDir tmp{TempDir::Empty};
    std::unique_ptr<TRatApplication> app;
    vx::ui::ScriptedUi ui;
    std::unique_ptr<TDmAliments> dm;
};

TEST_F(MelangeAliment, TheFeedTakesTheMixsValues)
{
    struct Cas {
        const char* nom;
        std::vector<LigneMelange> lignes;
        bool avecUE;
    };
    LigneMelange conc = concentre(50);
    conc["DRA_COUT1"] = 200;
    conc["DRA_COUT2"] = 0; // no currency rate
    conc["DRA_AGINSATURES"] = 3;
    LigneMelange four = fourrage(50);
    four["DRA_COUT1"] = 100;
    const Cas cas[] = {
        {"concentrate and mineral: no fill value", {conc, mineral(50)}, false},
        {"forage and concentrate", {four, conc}, true},
    };
    // Numbers 500 and 501 give each case its own new feed.
    int no = 500;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        SubstitutionFixe s;
        const ValeursMelange v =
            ValeursDuMelange(CumulerMelange(c.lignes, "UEL", "UFL", ListeMelange::NouvelAliment), "UEL", 1, s);
        auto& t = *dm->RatFichierAliment;
        ASSERT_TRUE(EnregistrerMelangeCommeAliment(t, no, "Mix", v));
        EXPECT_FALSE(t.isEditing());
        EXPECT_FALSE(t.controlsDisabled());
        ASSERT_TRUE(t.locate("ALI_NO", vx::Variant(std::int32_t(no))));
        EXPECT_EQ(t.fieldByName("ALI_NOM").asString(), "Mix");
        EXPECT_NEAR(t.fieldByName("ALI_PMS").asFloat(), v.PMS, 1e-9);
        // A mix without fill values writes null UEL and UEB rather than 0.
        EXPECT_EQ(t.fieldByName("ALI_UEL").isNull(), !c.avecUE);
        EXPECT_EQ(t.fieldByName("ALI_UEB").isNull(), !c.avecUE);
        if (c.avecUE) {
            EXPECT_NEAR(t.fieldByName("ALI_UEL").asFloat(), v.UEL, 1e-9);
        }
        EXPECT_NEAR(t.fieldByName("ALI_PDIE").asFloat(), critere(v, "PDIE"), 1e-9);
        EXPECT_NEAR(t.fieldByName("ALI_LYSDI").asFloat(), critere(v, "LYSDI"), 1e-9);
        // The cost of the mix stays, whatever the second currency's line values.
        EXPECT_NEAR(t.fieldByName("ALI_COUT1").asFloat(), critere(v, "COUT1"), 1e-9);
        // Cost stays positive even though the concentrate's second-currency cost is 0.
        EXPECT_GT(t.fieldByName("ALI_COUT1").asFloat(), 0);
        // No component has fibrosity or ADF: the feed has none either, not 0.
        EXPECT_TRUE(t.fieldByName("ALI_IFIB").isNull());
        EXPECT_TRUE(t.fieldByName("ALI_LC").isNull());
        ++no;
    }
    // The detail's list has AGINSATURES, the feed's has none to write.
    EXPECT_EQ(ValeursDuMelange(CumulerMelange(cas[0].lignes, "UEL", "UFL", ListeMelange::NouvelAliment), "UEL", 1,
                               *std::make_unique<SubstitutionFixe>())
                  .Critere("AGINSATURES"),
              nullptr);
}

TEST_F(MelangeAliment, ARefusedPostAddsNothing)
{
    // Without the right to add to the principal file the number is refused.
    RatApp->Utilisateur->DroitsUtilisateur[DroitSupprimerAlimentsPrinc] = false;
    SubstitutionFixe s;
    const ValeursMelange v =
        ValeursDuMelange(CumulerMelange({concentre(100)}, "UEL", "UFL", ListeMelange::NouvelAliment), "UEL", 1, s);
    auto& t = *dm->RatFichierAliment;
    EXPECT_FALSE(EnregistrerMelangeCommeAliment(t, 12, "Mix", v));
    EXPECT_FALSE(t.isEditing());
    // The refused post leaves the table empty, out of edit and with controls enabled.
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_FALSE(t.controlsDisabled());
}

} // namespace

namespace {

// The mix detail's texts, with every value shown at one decimal and thousands grouped.
class DetailMelangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(',');
        // An edit counts as present in the dialog unless its name is in absentes. Every value is
        // formatted at one decimal with thousands grouped.
        dialogue.AEdit = [this](const std::string& nom) { return !absentes.count(nom); };
        dialogue.Formater = [](const std::string&, double v) { return vx::formatFloat("#,###,##0.0", v); };
    }
    AffichageDetailMelange contenu(const std::vector<LigneMelange>& lignes, const std::string& typeUE,
                                   const std::string& typeUF = "UFL")
    {
        SubstitutionFixe s;
        const ValeursMelange v =
            ValeursDuMelange(CumulerMelange(lignes, typeUE, typeUF, ListeMelange::Detail), typeUE, 1, s);
        // Mix number 4, which yields the name "Mélange n°4".
        return ContenuDetailMelange(v, 4, typeUE, typeUF, dialogue);
    }
    static std::string texte(const AffichageDetailMelange& a, const std::string& edit)
    {
        const auto it = a.Textes.find(edit);
        return it == a.Textes.end() ? "(none)" : it->second;
    }
    std::set<std::string> absentes;
    DialogueDetailMelange dialogue;
};

TEST_F(DetailMelangeTest, TheProductionsFillUnitIsMarked)
{
    struct Cas {
        const char* nom;
        std::vector<LigneMelange> lignes;
        const char* typeUE;
        const char* typeUF;
        const char* uel;
        const char* ueb;
        std::set<std::string> fond, gras;
    };
    LigneMelange f = fourrage(100);
    f["DRA_PMS"] = 50;
    // fond lists the fill edits left on the window background, and gras the labels set in bold for
    // the production's fill and energy units.
    const std::vector<Cas> cas = {
        {"forage mix, UEL production", {f}, "UEL", "UFL", "1.0", "1.1", {"EditUEL", "EditUEB"},
         {"LabelUEL", "LabelUFL"}},
        {"forage mix, UEB production", {f}, "UEB", "UFV", "1.0", "1.1", {"EditUEL", "EditUEB"},
         {"LabelUEB", "LabelUFV"}},
        // No fill value: the edits stay empty, the production's still on the window background.
        {"concentrate mix, UEL production", {concentre(100)}, "UEL", "UFL", "(none)", "(none)", {"EditUEL"},
         {"LabelUEL", "LabelUFL"}},
        {"concentrate mix, UEB production", {concentre(100)}, "UEB", "UFL", "(none)", "(none)", {"EditUEB"},
         {"LabelUEB", "LabelUFL"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const AffichageDetailMelange a = contenu(c.lignes, c.typeUE, c.typeUF);
        EXPECT_EQ(texte(a, "EditNom"), "Mélange n°4");
        EXPECT_EQ(texte(a, "EditUEL"), c.uel);
        EXPECT_EQ(texte(a, "EditUEB"), c.ueb);
        EXPECT_EQ(a.FondFenetre, c.fond);
        EXPECT_EQ(a.Gras, c.gras);
    }
}

TEST_F(DetailMelangeTest, CationAnionBalanceOfTheShownValuesAndAbsorptionRatios)
{
    LigneMelange l = concentre(100);
    l["DRA_NATOT"] = 2.34;
    l["DRA_KTOT"] = 1234.5;
    l["DRA_CLTOT"] = 3;
    l["DRA_CADIG"] = 2;
    l["DRA_PTOT"] = 4;
    l["DRA_PDIG"] = 3;
    AffichageDetailMelange a = contenu({l}, "UEL");
    // 1234.5 is shown grouped as "1,234.5". The sulphur field, absent from the line, shows 0.
    EXPECT_EQ(texte(a, "EditKTOT"), "1,234.5");
    EXPECT_EQ(texte(a, "EditS"), "0.0");
    // Na 2.3 as shown, K 1234.5, Cl 3, S 0.
    EXPECT_EQ(texte(a, "EditBIOPH"),
              vx::formatFloat("#,###,##0.0", 2.3 * 1000 / 23 + 1234.5 * 1000 / 39 - 3 * 1000 / 35.5));
    // Absorption ratios: CADIG 2 / CATOT 5 = 0.4, and PDIG 3 / PTOT 4 = 0.75 shown as "0.8".
    EXPECT_EQ(texte(a, "EditCACAR"), "0.4");
    EXPECT_EQ(texte(a, "EditPCAR"), "0.8");
    EXPECT_EQ(texte(a, "EditMGCAR"), "0.0") << "no magnesium: 0";

    // A dialog without the sulphur and digestible phosphorus edits.
    absentes = {"EditS", "EditPDIG"};
    a = contenu({l}, "UEL");
    // Without the sulphur edit its text is a bare "0". Without the digestible phosphorus edit the
    // phosphorus ratio is left empty, while the calcium ratio is unaffected.
    EXPECT_EQ(texte(a, "EditS"), "0");
    EXPECT_EQ(texte(a, "EditPCAR"), "");
    EXPECT_EQ(texte(a, "EditCACAR"), "0.4");
}

} // namespace

namespace {

// The engine's own rates: the production's EqSubst with milk 30 and the
// forage's UFL per fill unit, or the built-in rate of its two parameters.
class MelangeMoteur : public MoteurTest {};

TEST_F(MelangeMoteur, TheEnginesRatesEnterTheFill)
{
    // The engine's substitution equation is parameterised by %LAIT% and %DEF%. Type 1 supplies 30
    // and the forage's UFL per UEL, 0.9, giving 30 / 100 + 0.9 = 1.2.
    param("EqSubst", "%LAIT% / 100 + %DEF%");
    param("EqSubstS1", "100");
    param("EqSubstS2", "60");
    SubstitutionMoteur s(moteur);
    const CumulMelange m = CumulerMelange({fourrage(50), concentre(50)}, "UEL", "UFL", ListeMelange::Detail);
    const double dm = 63.5;
    // Type 1: 30 / 100 + 0.9 (UFL 0.9 per UEL 1.0 of the forage).
    ValeursMelange v = ValeursDuMelange(m, "UEL", 1, s);
    EXPECT_NEAR(v.Substitution, 1.2, 1e-12);
    // The forage gives 20 UEL and the concentrate adds 1.2 x 0.5 x 87 x 1.0. Their sum over 63.5
    // is the fill per kg DM.
    EXPECT_NEAR(v.UEL, (20 + 1.2 * 0.5 * 87 * 1.0) / dm, 1e-12);
    // Type 3: the built-in rate of the forage fill 1.0 and the concentrate share of DM.
    v = ValeursDuMelange(m, "UEL", 3, s);
    // The built-in rate from EqSubstS1 and EqSubstS2 is taken from the engine itself, so the test
    // checks it is positive and is the one used in the fill.
    const double taux = moteur.TauxSubstitutionCalcule(1.0, 43.5 / dm);
    EXPECT_GT(taux, 0);
    EXPECT_NEAR(v.Substitution, taux, 1e-12);
    EXPECT_NEAR(v.UEL, (20 + taux * 0.5 * 87 * 1.0) / dm, 1e-12);
}

} // namespace
