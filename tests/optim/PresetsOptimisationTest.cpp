// The constraint presets on a dairy cow whose requirements come from fixed
// equations and whose parameter rows give known bounds: what each preset writes
// into the minimum and maximum rows, the run order, the cases the presets treat
// apart, the clearers, clear all, and the AGE and IT3 rules.
#include "calc/MoteurFixture.h"

#include "core/Edition.h"
#include "optim/PresetsOptimisation.h"
#include "ration/DmRation.h"

#include <cmath>
#include <map>
#include <optional>

namespace {

using Valeurs = std::vector<std::pair<const char*, std::optional<double>>>;
// Seven matches none of the bounds the cases expect, so a field a preset left alone still reads 7,
// while a field it wrote or cleared reads something else.
constexpr double Rempli = 7; // what a field holds before a preset runs
// An empty optional stands for an empty field, both in the expectation tables and in the snapshots
// that lire takes.
const std::optional<double> Vide;

} // namespace

// Sets up a dairy cow with fixed requirement equations and known bound rows. It then gives each of
// mn and mx one posted row, which every preset writes into and every check reads back.
class PresetsOptimisationTest : public MoteurTest {
protected:
    void SetUp() override
    {
        MoteurTest::SetUp();
        // Type 1 with production 10020 matches the AGE and IT3 rule that yields 250 and 100, which
        // WhatEachPresetWrites expects.
        RatApp->TypeCalcul = 1;
        RatApp->TypeRation = 10020;
        // The 30 here is the milk yield that the "x 30" terms multiply. For example, the PDIN need
        // is 400 + 48 x 30 = 1840, and its maximum is 1840 x 1.2 = 2208.
        entete("RAT_PRODLAIT", 30);
        entete("RAT_PDSVIF", 650);
        // The units, and requirements: UE 20; UF 5 + 0.44 x 30 + the fixed starch term
        // (20 x 0.505 - 9.36) x 0.25; PDIN 400 + 48 x 30; PDIE 395 + 48 x 30; CaDig 20 + 37.5;
        // PDig 30 + 27; MgDig 12; rumen P 3.5 g/kg DM; the PR goal 0.1 x PDIE.
        for (auto [id, f] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"TypeUE", "UEL"}, {"TypeUF", "UFL"}, {"EqIngestion", "20"}, {"EqUF", "5"}, {"EqUFparL", "0.44"},
                 {"EqPDIN", "400"}, {"EqPDINparL", "48"}, {"EqPDIE", "395"}, {"EqPDIEparL", "48"},
                 {"EqCaDig", "20"}, {"EqCaDigpourPL", "37.5"}, {"EqPDig", "30"}, {"EqPDigpourPL", "27"},
                 {"EqMgDig", "12"}, {"EqPRumenMini", "3.5"}, {"EqOptimPR", "0.1"}})
            param(id, f);
        // Recommendation rows (code 100).
        struct Borne {
            const char* id;
            const char* colonne;
            const char* valeur;
        };
        // The same id may come more than once, as Na does, because borne locates the existing row
        // and fills only one more column each time.
        for (const Borne& b : {Borne{"PDIA", "PAR_RECOM", "25"}, {"ProtRum", "PAR_RECOM", "150"},
                               {"Ca", "PAR_TOX", "8"}, {"P_AR", "PAR_TOX", "6"}, {"PctLc", "PAR_MIN", "17"},
                               {"IFIB", "PAR_MIN", "40"}, {"S_AR", "PAR_MIN", "2"}, {"AmidSucre", "PAR_MAX", "25"},
                               {"Na", "PAR_RECOM", "1.8"}, {"Na", "PAR_MAX", "4"}, {"Zn", "PAR_RECOM", "50"},
                               {"Zn", "PAR_TOX", "250"}, {"Cu", "PAR_RECOM", "10"}, {"Cu", "PAR_TOX", "30"},
                               {"VitA", "PAR_RECOM", "3000"}, {"VitA", "PAR_MAX", "15000"},
                               {"VitD", "PAR_RECOM", "0"}, // "0" is no bound
                               {"VitD", "PAR_MAX", "5000"}, {"VitE", "PAR_RECOM", "20"}, {"VitE", "PAR_MAX", "1000"},
                               {"Se", "PAR_RECOM", "0.1"}, {"Se", "PAR_TOX", "0.5"},
                               {"LYSDI", "PAR_MIN", "6.8"}, // no recommendation: the minimum stands in
                               {"METDI", "PAR_RECOM", "2.1"}, {"METDI", "PAR_MIN", "2"}, {"LEUDI", "PAR_MIN", "8.4"},
                               {"HISDI", "PAR_MIN", "2.5"}, {"THRDI", "PAR_MIN", "4.5"}, {"PHEDI", "PAR_MIN", "4.6"}})
            borne(b.id, b.colonne, b.valeur);
        // Each table holds exactly one row, posted empty. A preset edits that current row, so
        // remplir and verifier only need to look at its fields.
        for (vx::Dataset* t : {static_cast<vx::Dataset*>(&mn), static_cast<vx::Dataset*>(&mx)}) {
            ASSERT_TRUE(t->open());
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->post());
        }
    }

    // A bound column of a recommendation row, made on first use.
    void borne(const char* id, const char* colonne, const char* valeur)
    {
        const std::array<vx::Variant, 1> cle{vx::Variant(std::string(id))};
        // If no row has this id yet, param creates one with an empty formula. The second locate
        // must then find it, or the set-up stops here.
        if (!params.locate("PAR_ID", cle)) {
            param(id, "");
            ASSERT_TRUE(params.locate("PAR_ID", cle));
        }
        params.edit();
        // The type code is written on every call, including for rows that param already made.
        params.fieldByName("PAR_CODETYPE").setAsInteger(100);
        params.fieldByName(colonne).setAsString(valeur);
        params.post();
    }

    // Every bound of both rows set to Rempli, or all emptied.
    void remplir(bool avecValeurs)
    {
        for (vx::Dataset* t : {static_cast<vx::Dataset*>(&mn), static_cast<vx::Dataset*>(&mx)}) {
            ASSERT_TRUE(t->edit());
            // Only float fields are filled or emptied. Keys and text fields keep whatever the
            // set-up put there.
            for (int i = 0; i < t->fieldCount(); ++i) {
                vx::Field& f = t->field(i);
                if (f.type() != vx::FieldType::Float)
                    continue;
                if (avecValeurs)
                    f.setAsFloat(Rempli);
                else
                    f.clear();
            }
            ASSERT_TRUE(t->post());
        }
        // The snapshot is taken after filling, so verifier compares each field against this case's
        // starting state and not the previous case's.
        avantMin = lire(mn);
        avantMax = lire(mx);
    }

    // Every float field as the row holds it (empty: none).
    static std::map<std::string, std::optional<double>> lire(const vx::Dataset& t)
    {
        std::map<std::string, std::optional<double>> v;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const vx::Field& f = t.field(i);
            if (f.type() == vx::FieldType::Float)
                v[f.name()] = f.isNull() ? Vide : std::optional<double>(f.asFloat());
        }
        return v;
    }

    // Passes the fixture's engine and both rows, and returns whether the preset was accepted.
    bool appliquer(PresetOptim p) { return AppliquerPreset(p, moteur, mn, mx); }

    // The fields named hold what is given; every other float field holds what
    // it held after remplir.
    void verifier(vx::Dataset& t, const Valeurs& attendu, bool, const char* quelle)
    {
        // The snapshot is chosen by the address of the table. Any table other than mn is compared
        // against avantMax.
        const auto& avant = &t == &mn ? avantMin : avantMax;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const vx::Field& f = t.field(i);
            if (f.type() != vx::FieldType::Float)
                continue;
            // Starts from the snapshot value. The snapshot came from this same row, so every float
            // name is there and at() finds it.
            std::optional<double> v = avant.at(f.name());
            // An expected entry overrides the snapshot. If a name is listed twice, the later entry
            // wins.
            for (const auto& [nom, a] : attendu)
                if (f.name() == nom)
                    v = a;
            SCOPED_TRACE(std::string(quelle) + " " + f.name());
            if (!v)
                EXPECT_TRUE(f.isNull()) << f.asFloat();
            else if (f.isNull())
                ADD_FAILURE() << "empty, expected " << *v;
            else
                EXPECT_NEAR(f.asFloat(), *v, 1e-9 * std::max(1.0, std::fabs(*v)));
        }
    }

    TRatFichierCumulRation mn, mx;
    std::map<std::string, std::optional<double>> avantMin, avantMax;
    // 5 + 0.44 x 30 = 18.2, and (10.1 - 9.36) x 0.25 = 0.185, so UF is 18.385.
    static constexpr double UF = 5 + 0.44 * 30 + (20 * 0.505 - 9.36) * 0.25;
    // 395 + 48 x 30 = 1835.
    static constexpr double PDIE = 395 + 48 * 30;
};

TEST_F(PresetsOptimisationTest, WhatEachPresetWrites)
{
    using P = PresetOptim;
    struct Cas {
        PresetOptim preset;
        bool rempli; // the rows hold Rempli everywhere before
        bool moteur; // the engine bracket is opened
        Valeurs min, max;
    };
    // Presets start from empty rows, so only the fields they write hold values. Clearers start
    // from rows filled with 7, so only what they empty may change. UE shows the ratios: 20 x 0.95
    // = 19 and 20 x 1.02 = 20.4.
    const Cas cas[] = {
        {P::ParamBase, false, true,
         {{"CRA_UEL", 20 * 0.95}, {"CRA_UFL", UF}, {"CRA_PDIN", 1840}, {"CRA_PDIE", PDIE}, {"CRA_CADIG", 57.5},
          {"CRA_PDIG", 57}, {"CRA_PKG", 3.5}, {"CRA_PDIA", 25}},
         {{"CRA_UEL", 20 * 1.02}, {"CRA_UFL", UF * 1.1}, {"CRA_PDIN", 1840 * 1.2}, {"CRA_PDIE", PDIE * 1.2},
          {"CRA_CAKG", 8}, {"CRA_PKG", 6}}},
        {P::UE, false, true, {{"CRA_UEL", 19}}, {{"CRA_UEL", 20.4}}},
        {P::UF, false, true, {{"CRA_UFL", UF}}, {{"CRA_UFL", UF * 1.1}}},
        {P::PDIE, false, true, {{"CRA_PDIE", PDIE}}, {{"CRA_PDIE", PDIE * 1.2}}},
        {P::PDIN, false, true, {{"CRA_PDIN", 1840}}, {{"CRA_PDIN", 2208}}},
        {P::CaDig, false, true, {{"CRA_CADIG", 57.5}}, {{"CRA_CAKG", 8}}},
        {P::PDig, false, true, {{"CRA_PDIG", 57}, {"CRA_PKG", 3.5}}, {{"CRA_PKG", 6}}},
        {P::ProtRum, false, true, {{"CRA_PR", 0.1 * PDIE}}, {}},
        {P::PDIA, false, true, {{"CRA_PDIA", 25}}, {}},
        {P::EffacerBase, true, true,
         {{"CRA_UEL", Vide}, {"CRA_UFL", Vide}, {"CRA_PDIN", Vide}, {"CRA_PDIE", Vide}, {"CRA_CADIG", Vide},
          {"CRA_PDIG", Vide}, {"CRA_PKG", Vide}, {"CRA_PDIA", Vide}},
         {{"CRA_UEL", Vide}, {"CRA_UFL", Vide}, {"CRA_PDIN", Vide}, {"CRA_PDIE", Vide}, {"CRA_CAKG", Vide},
          {"CRA_PKG", Vide}}},

        {P::ParamEqRum, false, true, {{"CRA_LC", 17}, {"CRA_IFIB", 40}, {"CRA_S", 2}}, {}},
        {P::ADF, false, false, {{"CRA_LC", 17}}, {}},
        {P::AmidSucre, false, false, {}, {{"CRA_AMIDSUCRE", 25}}},
        {P::IFIB, false, true, {{"CRA_IFIB", 40}}, {}},
        {P::Soufre, false, false, {{"CRA_S", 2}}, {}},
        {P::EffacerEqRum, true, false, {{"CRA_LC", Vide}, {"CRA_IFIB", Vide}, {"CRA_S", Vide}}, {}},

        {P::ParamSanteRepro, false, true,
         {{"CRA_MGDIG", 12}, {"CRA_NATOT", 1.8}, {"CRA_ZN", 50}, {"CRA_CU", 10}, {"CRA_VITA", 3000}},
         {{"CRA_NATOT", 4}, {"CRA_ZN", 250}, {"CRA_CU", 30}, {"CRA_VITA", 15000}, {"CRA_VITD", 5000}}},
        {P::Mg, false, true, {{"CRA_MGDIG", 12}}, {}},
        {P::Sodium, false, false, {{"CRA_NATOT", 1.8}}, {{"CRA_NATOT", 4}}},
        {P::Cu, false, false, {{"CRA_CU", 10}}, {{"CRA_CU", 30}}},
        {P::Zn, false, false, {{"CRA_ZN", 50}}, {{"CRA_ZN", 250}}},
        {P::VitA, false, false, {{"CRA_VITA", 3000}}, {{"CRA_VITA", 15000}}},
        // A recommendation of "0" empties the field it fills.
        {P::VitD, true, false, {{"CRA_VITD", Vide}}, {{"CRA_VITD", 5000}}},
        {P::EffacerSanteRepro, true, false,
         {{"CRA_MGDIG", Vide}, {"CRA_NATOT", Vide}, {"CRA_ZN", Vide}, {"CRA_CU", Vide}, {"CRA_VITA", Vide},
          {"CRA_VITD", Vide}},
         {{"CRA_NATOT", Vide}, {"CRA_ZN", Vide}, {"CRA_CU", Vide}, {"CRA_VITA", Vide}, {"CRA_VITD", Vide}}},

        {P::ParamImmu, false, false, {{"CRA_VITE", 20}, {"CRA_SE", 0.1}}, {{"CRA_VITE", 1000}, {"CRA_SE", 0.5}}},
        {P::Selenium, false, false, {{"CRA_SE", 0.1}}, {{"CRA_SE", 0.5}}},
        {P::VitE, false, false, {{"CRA_VITE", 20}}, {{"CRA_VITE", 1000}}},
        {P::EffacerImmu, true, false, {{"CRA_VITE", Vide}, {"CRA_SE", Vide}}, {{"CRA_VITE", Vide}, {"CRA_SE", Vide}}},

        // Dairy: no PDIA, and the four amino acids only in the other edition.
        {P::ParamTP, false, false, {{"CRA_LYSDI", 6.8}, {"CRA_METDI", 2.1}}, {}},
        {P::Lysdi, false, false, {{"CRA_LYSDI", 6.8}}, {}},
        {P::Metdi, false, false, {{"CRA_METDI", 2.1}}, {}},
        {P::Leudi, false, false, {{"CRA_LEUDI", 8.4}}, {}},
        {P::Hisdi, false, false, {{"CRA_HISDI", 2.5}}, {}},
        {P::Thrdi, false, false, {{"CRA_THRDI", 4.5}}, {}},
        {P::Phedi, false, false, {{"CRA_PHEDI", 4.6}}, {}},
        {P::EffacerTP, true, false, {{"CRA_LYSDI", Vide}, {"CRA_METDI", Vide}}, {}},

        {P::AGE, false, false, {{"CRA_AGE", 250}}, {}},
        {P::EffacerAGE, true, false, {{"CRA_AGE", Vide}}, {}},
        {P::IT3, false, false, {{"CRA_IT3", 100}}, {}},
        {P::EffacerIT3, true, false, {{"CRA_IT3", Vide}}, {}},
    };
    // Each case refills both rows and retakes the snapshot, so no case depends on what an earlier
    // one wrote.
    for (const Cas& c : cas) {
        SCOPED_TRACE("preset " + std::to_string(int(c.preset)));
        remplir(c.rempli);
        // Emptying the recorded UI first makes the busy calls and messages checked below belong to
        // this preset alone.
        ui.clear();
        ASSERT_TRUE(appliquer(c.preset));
        verifier(mn, c.min, c.rempli, "min");
        verifier(mx, c.max, c.rempli, "max");
        // The bracket freezes the screens around the minima and is closed afterwards.
        const std::vector<bool> attendu = c.moteur ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(ui.busyCalls(), attendu);
        // The calculation flag must be down again once the preset returns.
        EXPECT_FALSE(RatApp->CalculEnCours);
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST_F(PresetsOptimisationTest, TheOtherEditionWritesMore)
{
    // While this object lives, the alternative edition is in force. It ends at the closing brace
    // of the test.
    EditionAlternativeForcee autre;
    using P = PresetOptim;
    struct Cas {
        PresetOptim preset;
        bool rempli;
        Valeurs min, max;
    } cas[] = {
        {P::ParamBase, false,
         {{"CRA_UEL", 19}, {"CRA_UFL", UF}, {"CRA_PDIN", 1840}, {"CRA_PDIE", PDIE}, {"CRA_CADIG", 57.5},
          {"CRA_PDIG", 57}, {"CRA_PKG", 3.5}, {"CRA_PDIA", 25}, {"CRA_PR", 0.1 * PDIE}},
         {{"CRA_UEL", 20.4}, {"CRA_UFL", UF * 1.1}, {"CRA_PDIN", 2208}, {"CRA_PDIE", PDIE * 1.2}, {"CRA_CAKG", 8},
          {"CRA_PKG", 6}}},
        {P::EffacerBase, true,
         {{"CRA_UEL", Vide}, {"CRA_UFL", Vide}, {"CRA_PDIN", Vide}, {"CRA_PDIE", Vide}, {"CRA_CADIG", Vide},
          {"CRA_PDIG", Vide}, {"CRA_PKG", Vide}, {"CRA_PDIA", Vide}, {"CRA_PR", Vide}},
         {{"CRA_UEL", Vide}, {"CRA_UFL", Vide}, {"CRA_PDIN", Vide}, {"CRA_PDIE", Vide}, {"CRA_CAKG", Vide},
          {"CRA_PKG", Vide}}},
        {P::ParamEqRum, false, {{"CRA_LC", 17}, {"CRA_IFIB", 40}, {"CRA_S", 2}}, {{"CRA_AMIDSUCRE", 25}}},
        {P::EffacerEqRum, true, {{"CRA_LC", Vide}, {"CRA_IFIB", Vide}, {"CRA_S", Vide}}, {{"CRA_AMIDSUCRE", Vide}}},
        {P::ParamTP, false,
         {{"CRA_LYSDI", 6.8}, {"CRA_METDI", 2.1}, {"CRA_PHEDI", 4.6}, {"CRA_HISDI", 2.5}, {"CRA_LEUDI", 8.4},
          {"CRA_THRDI", 4.5}},
         {}},
        {P::EffacerTP, true,
         {{"CRA_LYSDI", Vide}, {"CRA_METDI", Vide}, {"CRA_PHEDI", Vide}, {"CRA_HISDI", Vide}, {"CRA_LEUDI", Vide},
          {"CRA_THRDI", Vide}},
         {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE("preset " + std::to_string(int(c.preset)));
        remplir(c.rempli);
        ASSERT_TRUE(appliquer(c.preset));
        verifier(mn, c.min, c.rempli, "min");
        verifier(mx, c.max, c.rempli, "max");
    }
}

TEST_F(PresetsOptimisationTest, CasesThePresetsTreatApart)
{
    // Without a rumen-protein equation the goal is the recommended value.
    params.locate("PAR_ID", std::array<vx::Variant, 1>{vx::Variant(std::string("EqOptimPR"))});
    params.edit();
    params.fieldByName("PAR_FORMULE").clear();
    params.post();
    remplir(false);
    ASSERT_TRUE(appliquer(PresetOptim::ProtRum));
    EXPECT_DOUBLE_EQ(mn.fieldByName("CRA_PR").asFloat(), 150);

    // A dairy ration whose rumen phosphorus minimum is 0: the base preset leaves
    // the phosphorus minimum as it was, the phosphorus preset writes 0.
    params.locate("PAR_ID", std::array<vx::Variant, 1>{vx::Variant(std::string("EqPRumenMini"))});
    params.edit();
    params.fieldByName("PAR_FORMULE").setAsString("0");
    params.post();
    // The rows start at 7. ParamBase must leave the phosphorus minimum at 7, whereas the PDig
    // preset writes a real 0 rather than an empty field, unlike a "0" recommendation for VitD.
    remplir(true);
    ASSERT_TRUE(appliquer(PresetOptim::ParamBase));
    EXPECT_DOUBLE_EQ(mn.fieldByName("CRA_PKG").asFloat(), Rempli);
    ASSERT_TRUE(appliquer(PresetOptim::PDig));
    ASSERT_FALSE(mn.fieldByName("CRA_PKG").isNull());
    EXPECT_DOUBLE_EQ(mn.fieldByName("CRA_PKG").asFloat(), 0);

    // The phosphorus and calcium constraints go where the optimisation reads them.
    EXPECT_DOUBLE_EQ(mx.fieldByName("CRA_PKG").asFloat(), 6);
    EXPECT_DOUBLE_EQ(mx.fieldByName("CRA_CAKG").asFloat(), 8);
    EXPECT_DOUBLE_EQ(mn.fieldByName("CRA_PCAR").asFloat(), Rempli);
    EXPECT_DOUBLE_EQ(mx.fieldByName("CRA_PCAR").asFloat(), Rempli);
    EXPECT_DOUBLE_EQ(mx.fieldByName("CRA_CACAR").asFloat(), Rempli);

    // Other than dairy: the protein-content presets bound PDIA, the base preset
    // leaves rumen phosphorus and PDIA alone.
    RatApp->TypeCalcul = 3;
    remplir(false);
    ASSERT_TRUE(appliquer(PresetOptim::ParamTP));
    EXPECT_DOUBLE_EQ(mn.fieldByName("CRA_PDIA").asFloat(), 25);
    // The clearer empties PDIA and LYSDI. Outside the alternative edition, it keeps PHEDI at 7.
    remplir(true);
    ASSERT_TRUE(appliquer(PresetOptim::EffacerTP));
    EXPECT_TRUE(mn.fieldByName("CRA_PDIA").isNull());
    EXPECT_TRUE(mn.fieldByName("CRA_LYSDI").isNull());
    EXPECT_DOUBLE_EQ(mn.fieldByName("CRA_PHEDI").asFloat(), Rempli);
}

TEST_F(PresetsOptimisationTest, RefusedInputsChangeNothingButClearersStillRun)
{
    // A mandatory animal input left empty.
    params.append();
    params.fieldByName("PAR_ID").setAsString("PAR_GMQ");
    params.fieldByName("PAR_FORMULE").setAsString("Obligatoire");
    params.fieldByName("PAR_CODETYPE").setAsInteger(120);
    params.fieldByName("PAR_FILE").setAsInteger(1);
    params.fieldByName("PAR_LARG").setAsInteger(60);
    params.fieldByName("PAR_POS").setAsInteger(1);
    params.post();
    remplir(true);
    // The snapshot is taken once, before the loop, so each refusal is checked against the original
    // 7s. A refused preset must return false, show one message containing text 100087, change no
    // field, and record no busy calls.
    for (PresetOptim p : {PresetOptim::ParamBase, PresetOptim::UF, PresetOptim::Sodium, PresetOptim::ParamTP}) {
        SCOPED_TRACE(int(p));
        ui.clear();
        EXPECT_FALSE(appliquer(p));
        ASSERT_EQ(ui.messages().size(), 1u) << "the check shows its own message";
        EXPECT_NE(ui.lastMessage().find(Texte(100087)), std::string::npos);
        verifier(mn, {}, true, "min");
        verifier(mx, {}, true, "max");
        EXPECT_TRUE(ui.busyCalls().empty()) << "no bracket after a refusal";
    }
    ui.clear();
    // The clearer and AGE still succeed with the input missing. AGE writes 250, from type 1 with
    // production 10020.
    EXPECT_TRUE(appliquer(PresetOptim::EffacerImmu));
    EXPECT_TRUE(appliquer(PresetOptim::AGE));
    EXPECT_TRUE(ui.messages().empty());
    verifier(mn, {{"CRA_VITE", Vide}, {"CRA_SE", Vide}, {"CRA_AGE", 250}}, true, "min");
}

TEST_F(PresetsOptimisationTest, AgeAndIt3LeaveTheRowAloneWhenTheirRuleGivesNothing)
{
    // According to the rules test, type 3 with production 20000 gives no AGE. The test also
    // expects type 2 with 20000 to give no IT3. In both cases the field keeps its 7 instead of
    // being emptied.
    RatApp->TypeCalcul = 3;
    RatApp->TypeRation = 20000;
    remplir(true);
    ASSERT_TRUE(appliquer(PresetOptim::AGE));
    RatApp->TypeCalcul = 2;
    ASSERT_TRUE(appliquer(PresetOptim::IT3));
    verifier(mn, {}, true, "min");
    // Type 7 with production 20000 gives AGE 100 and IT3 20, which overwrite the 7s.
    RatApp->TypeCalcul = 7;
    ASSERT_TRUE(appliquer(PresetOptim::AGE));
    ASSERT_TRUE(appliquer(PresetOptim::IT3));
    verifier(mn, {{"CRA_AGE", 100}, {"CRA_IT3", 20}}, true, "min");
}

TEST(PresetsOptimisation, AgeAndIt3Rules)
{
    const std::optional<double> rien;
    struct Cas {
        int type, production;
        std::optional<double> age, it3;
    } cas[] = {
        {1, 10020, 250, 100},   {1, 20470, 250, 100},   {2, 10020, 125, rien},  {2, 20470, 125, 100},
        {3, 20470, 250, 100},   {3, 20590, 250, 100},   {3, 20591, rien, rien}, {3, 20469, rien, rien},
        {3, 20010, 200, 100},   {4, 20130, 200, 100},   {3, 20860, 200, 100},   {15, 20897, 200, 100},
        {3, 20898, rien, rien}, {5, 20790, 150, rien},  {6, 20850, 150, rien},  {3, 20000, rien, rien},
        {7, 30010, 100, 20},    {8, 30020, 100, 20},    {9, 30200, rien, 20},   {14, 30230, rien, 20},
        {10, 30231, 100, 20},   {12, 30199, 100, 20},   {0, 99999, rien, rien}, {16, 20500, 250, 100},
        {7, 20500, 250, 20}, // the first rule that matches wins
    };
    for (const Cas& c : cas) {
        // Comparing optionals also checks emptiness: an empty result matches only rien, and a
        // value never matches rien.
        EXPECT_EQ(ValeurPresetAGE(c.type, c.production), c.age) << c.type << " " << c.production;
        EXPECT_EQ(ValeurPresetIT3(c.type, c.production), c.it3) << c.type << " " << c.production;
    }
}

TEST(PresetsOptimisation, MenusAndTheirEdition)
{
    const auto& g = GroupesPresets();
    // There are seven groups. In the default edition, only five are visible, in this order.
    ASSERT_EQ(g.size(), 7u);
    std::vector<std::string> visibles;
    for (const GroupePresets& x : g)
        if (GroupePresetsVisible(x))
            visibles.emplace_back(x.Bouton);
    EXPECT_EQ(visibles, (std::vector<std::string>{"spOptimParamBase", "spOptimParamEqRum", "spOptimParamSanteRepro",
                                                  "spOptimParamImmu", "spOptimParamTP"}));
    {
        EditionAlternativeForcee autre;
        // The last two groups become visible only under the alternative edition.
        EXPECT_TRUE(GroupePresetsVisible(g[5]));
        EXPECT_TRUE(GroupePresetsVisible(g[6]));
    }
    EXPECT_FALSE(EstEditionAlternative()) << "the override ends with its scope";
    // Every group ends with its clearer (caption 1201); OptimSetPDIA sits in two menus.
    int pdia = 0;
    for (const GroupePresets& x : g) {
        // Each group's final element must carry caption 1201, the clearer.
        EXPECT_EQ(x.Elements.back().Libelle, 1201) << x.Menu;
        for (const ElementPreset& e : x.Elements)
            pdia += std::string(e.Gestionnaire) == "OptimSetPDIA";
    }
    EXPECT_EQ(pdia, 2);
}

TEST(PresetsOptimisation, ClearAllEmptiesStatesAndCostsToo)
{
    vx::ui::ScriptedUi ui;
    // Installs the scripted UI for this test's scope.
    vx::ui::ScopedUi scoped(ui);
    TDmRation dm;
    // Each of the five tables gets one row with keys, a float and a text field. A table is opened
    // only if it is not already active.
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(dm.RatMin.get()), static_cast<vx::Dataset*>(dm.RatMax.get()),
                           static_cast<vx::Dataset*>(dm.RatState.get()), static_cast<vx::Dataset*>(dm.RatCout.get()),
                           static_cast<vx::Dataset*>(dm.RatRes.get())}) {
        if (!t->active()) {
            ASSERT_TRUE(t->open());
        }
        ASSERT_TRUE(t->append());
        t->fieldByName("CRA_ORDRE").setAsInteger(3);
        t->fieldByName("CRA_NORAT").setAsInteger(10);
        t->fieldByName("CRA_UFL").setAsFloat(18);
        t->fieldByName("CRA_NOMCUMUL").setAsString("x");
        ASSERT_TRUE(t->post());
    }
    EffacerToutesContraintes(dm);
    // On the four constraint tables, the keys keep their values while both the float and the text
    // field are emptied. This differs from remplir, which only touches floats.
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(dm.RatMin.get()), static_cast<vx::Dataset*>(dm.RatMax.get()),
                           static_cast<vx::Dataset*>(dm.RatState.get()), static_cast<vx::Dataset*>(dm.RatCout.get())}) {
        SCOPED_TRACE(t->name());
        EXPECT_EQ(t->fieldByName("CRA_NORAT").asInteger(), 10) << "keys stay";
        EXPECT_TRUE(t->fieldByName("CRA_UFL").isNull());
        EXPECT_TRUE(t->fieldByName("CRA_NOMCUMUL").isNull());
    }
    // The result table is left out of the clearing, so its 18 survives.
    EXPECT_DOUBLE_EQ(dm.RatRes->fieldByName("CRA_UFL").asFloat(), 18) << "the result row is not a constraint";
}
