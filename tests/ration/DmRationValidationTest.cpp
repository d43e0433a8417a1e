// Field validation of the ration data module: each case sets a record's values
// quietly, types one value, and checks the values the handlers derived.
#include "DmRationFixture.h"

#include "platform/text/NumberFormat.h"

#include <cmath>

namespace {

using Valeurs = std::vector<std::pair<const char*, vx::Variant>>;
// Expected value for a field that must read null; Variant equality only matches it to an empty
// field.
const vx::Variant Vide;
vx::Variant I(int v) { return vx::Variant(std::int32_t(v)); }
vx::Variant D(double v) { return vx::Variant(v); }

// Per case: a trace name, values written quietly first, the field typed, the value typed, and the
// values expected in the edit buffer afterwards.
struct Cas {
    const char* nom;
    Valeurs avant;
    const char* champ;
    vx::Variant saisie;
    Valeurs attendu;
};

} // namespace

// Each case runs on the current record of a table and is undone by cancel, so many cases can share
// one record.
class DmRationValidation : public DmRationTest {
protected:
    // Types the value into the current record of t and checks the edit buffer.
    void verifier(vx::Dataset& t, const Cas& c)
    {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(t.edit());
        // The before-values are written with the busy flag on, so no handler reacts to them.
        dm->DefinirOccupe(true);
        for (const auto& [n, v] : c.avant)
            t.fieldByName(n).setValue(v);
        dm->DefinirOccupe(false);
        // Any recompute request left by setup is dropped before the typing.
        dm->AbandonnerRecalcul();
        // This is the only write with handlers active; its derived values are what the loop
        // checks.
        t.fieldByName(c.champ).setValue(c.saisie);
        for (const auto& [n, v] : c.attendu) {
            const auto lu = t.fieldByName(n).value();
            // Numbers are compared within 1e-9, because derived values such as currency
            // conversions are not exact, and an int expectation like I(100) matches a double
            // field. Anything else must be Variant-equal.
            if (v.isNumber() && lu.isNumber())
                EXPECT_NEAR(lu.number(), v.number(), 1e-9) << n;
            else
                EXPECT_TRUE(lu == v) << n << " is " << t.fieldByName(n).asString();
        }
        // Both flags must be back off after the handler, even when it refused the value.
        EXPECT_FALSE(dm->EstOccupe());
        EXPECT_FALSE(dm->ValidationEnCours);
        t.cancel();
    }
};

TEST_F(DmRationValidation, LineValues)
{
    // Cost conversion uses these rates: COUT2 = COUT1 / 1000 * 6.55957 * 100, so 150 gives
    // 98.39355. Going back, 65.5957 / 100 / 6.55957 * 1000 gives 100.
    app->CoeffM1VersM2 = 6.55957;
    app->Monnaie1.NbKgPourPrix = 1000;
    app->Monnaie2.NbKgPourPrix = 100;
    // Worked cases: at 25 % dry matter, 5 kg DM gives 20 kg as fed. Content 0 divides nothing.
    // Total 8 and coefficient 0.5 give 4. A fatty-acid total of 10 with parts 3 and 2 leaves 5
    // saturated. A total of 4, below the parts' 5, becomes the saturated value and clears the
    // parts. The concentrate index is (4.5 + 0.5) * 5 * 0.85 = 21.25.
    const Cas cas[] = {
        {"dry matter gives as fed", {{"DRA_PMS", D(25)}}, "DRA_KGMS", D(5), {{"DRA_KGMB", D(20)}}},
        {"as fed gives dry matter", {{"DRA_PMS", D(25)}}, "DRA_KGMB", D(20), {{"DRA_KGMS", D(5)}}},
        {"dry-matter content keeps as fed", {{"DRA_PMS", D(25)}, {"DRA_KGMB", D(20)}, {"DRA_KGMS", D(5)}},
         "DRA_PMS", D(50), {{"DRA_KGMS", D(10)}, {"DRA_KGMB", D(20)}}},
        {"content 0 divides nothing", {{"DRA_PMS", D(0)}, {"DRA_KGMB", D(7)}}, "DRA_KGMS", D(3),
         {{"DRA_KGMB", D(7)}, {"DRA_KGMS", D(3)}}},
        {"content typed 0 keeps the quantities", {{"DRA_PMS", D(25)}, {"DRA_KGMB", D(20)}, {"DRA_KGMS", D(5)}},
         "DRA_PMS", D(0), {{"DRA_KGMS", D(5)}, {"DRA_KGMB", D(20)}}},
        {"negative dry matter refused, the line kept", {{"DRA_PMS", D(25)}, {"DRA_KGMB", D(20)}, {"DRA_KGMS", D(5)}},
         "DRA_KGMS", D(-5), {{"DRA_KGMS", D(5)}, {"DRA_KGMB", D(20)}}},
        {"negative as fed refused, the line kept", {{"DRA_PMS", D(25)}, {"DRA_KGMB", D(20)}, {"DRA_KGMS", D(5)}},
         "DRA_KGMB", D(-20), {{"DRA_KGMS", D(5)}, {"DRA_KGMB", D(20)}}},
        {"typed as fed leaves the calculation",
         {{"DRA_CALC", true}, {"DRA_OPTICALC", true}, {"DRA_PCTMEL", D(40)}, {"DRA_PMS", D(50)}}, "DRA_KGMB",
         D(20), {{"DRA_CALC", false}, {"DRA_OPTICALC", false}, {"DRA_PCTMEL", Vide}, {"DRA_KGMS", D(10)}}},
        {"typed dry matter leaves the calculation", {{"DRA_CALC", true}, {"DRA_OPTICALC", true}}, "DRA_KGMS",
         D(4), {{"DRA_CALC", false}, {"DRA_OPTICALC", false}}},
        {"cost in currency 2", {}, "DRA_COUT1", D(150), {{"DRA_COUT2", D(150.0 / 1000 * 6.55957 * 100)}}},
        {"cost back to currency 1", {}, "DRA_COUT2", D(65.5957), {{"DRA_COUT1", D(100)}}},
        {"cleared cost clears the other", {{"DRA_COUT1", D(150)}, {"DRA_COUT2", D(98)}}, "DRA_COUT1", Vide,
         {{"DRA_COUT2", Vide}}},
        {"total and coefficient give absorbable", {{"DRA_CACAR", D(0.5)}}, "DRA_CATOT", D(8),
         {{"DRA_CADIG", D(4)}}},
        {"absorbable and total give coefficient", {{"DRA_PTOT", D(8)}}, "DRA_PDIG", D(4), {{"DRA_PCAR", D(0.5)}}},
        {"coefficient and absorbable give total", {{"DRA_MGDIG", D(4)}}, "DRA_MGCAR", D(0.5),
         {{"DRA_MGTOT", D(8)}}},
        {"total 0 divides nothing", {{"DRA_NADIG", D(4)}}, "DRA_NATOT", D(0), {{"DRA_NACAR", Vide}}},
        {"saturated from the total", {{"DRA_AGMONO", D(3)}, {"DRA_AGPOLY", D(2)}}, "DRA_AG", D(10),
         {{"DRA_AGSATURE", D(5)}}},
        {"total below its parts", {{"DRA_AGMONO", D(3)}, {"DRA_AGPOLY", D(2)}}, "DRA_AG", D(4),
         {{"DRA_AGSATURE", D(4)}, {"DRA_AGMONO", Vide}, {"DRA_AGPOLY", Vide}}},
        {"total from the parts", {{"DRA_AGSATURE", D(5)}, {"DRA_AGPOLY", D(2)}}, "DRA_AGMONO", D(3),
         {{"DRA_AG", D(10)}}},
        {"cleared total keeps its parts", {{"DRA_AGSATURE", D(5)}, {"DRA_AGMONO", D(3)}, {"DRA_AGPOLY", D(2)}},
         "DRA_AG", Vide, {{"DRA_AGSATURE", D(5)}, {"DRA_AGMONO", D(3)}, {"DRA_AGPOLY", D(2)}}},
        {"fatty-acid index of a concentrate",
         {{"DRA_C182", D(1)}, {"DRA_C183", D(1)}, {"DRA_MATGRALIBRE", D(50)}, {"DRA_CALCAUTOAGE", true},
          {"DRA_AGSATURE", D(5)}},
         "DRA_AGMONO", D(3), {{"DRA_AGE", D((1.5 * 3 + 2.5 * 2 / 10) * 5 * 0.85)}}},
        {"fatty-acid index of a forage",
         {{"DRA_UEL", D(1)}, {"DRA_C182", D(1)}, {"DRA_C183", D(1)}, {"DRA_MATGRALIBRE", D(50)},
          {"DRA_CALCAUTOAGE", true}, {"DRA_AGSATURE", D(5)}},
         "DRA_AGMONO", D(3), {{"DRA_AGE", D(0)}}},
        {"starch of a feed line", {}, "DRA_AMIDTOT", D(30),
         {{"DRA_AMIDSOLUBLE", D(30)}, {"DRA_AMIDRUMEN", D(0)}, {"DRA_AMIDINTES", D(0)}}},
        {"one density only", {{"DRA_DENSITEMS", D(300)}}, "DRA_DENSITEMB", D(500), {{"DRA_DENSITEMS", Vide}}},
        {"one density only, reverse", {{"DRA_DENSITEMB", D(500)}}, "DRA_DENSITEMS", D(300),
         {{"DRA_DENSITEMB", Vide}}},
        {"a bound sets the unit", {}, "DRA_OPTIQTEMIN", D(2), {{"DRA_OPTIUNITE", "kg"}}},
    };
    ajouterRation();
    // A kind-1 line with feed 5: the starch case needs a fed line, unlike the feedless line in the
    // next test.
    ligne(10, 1, 0, 5);
    for (const auto& c : cas)
        verifier(*dm->RatFichierDetailRation, c);
}

TEST_F(DmRationValidation, LinesOfOtherKinds)
{
    ajouterRation();
    ligne(10, 1);
    ligne(20, 4);
    auto& l = *dm->RatFichierDetailRation;
    ASSERT_TRUE(l.locate("DRA_ORDRE", I(10)));
    // On a line without feed the typed starch total is cleared with its parts.
    verifier(l, {"starch of a line without feed", {{"DRA_AMIDSOLUBLE", D(5)}}, "DRA_AMIDTOT", D(30),
                 {{"DRA_AMIDTOT", Vide}, {"DRA_AMIDSOLUBLE", Vide}, {"DRA_AMIDRUMEN", Vide}}});
    ASSERT_TRUE(l.locate("DRA_ORDRE", I(20)));
    // On the kind-4 line any unit typed is replaced by kg.
    verifier(l, {"a custom-feed head counts in kg", {}, "DRA_OPTIUNITE", "t", {{"DRA_OPTIUNITE", "kg"}}});
}

TEST_F(DmRationValidation, PendingRecomputeAndCalculationRuns)
{
    ajouterRation();
    ligne(10, 1, 0, 5);
    auto& l = *dm->RatFichierDetailRation;
    // Typing any of these four fields requests a recompute; the request is dropped before each
    // one.
    for (const char* champ : {"DRA_PERTES", "DRA_DENSITEMB", "DRA_KGMB", "DRA_PMS"}) {
        ASSERT_TRUE(l.edit());
        dm->AbandonnerRecalcul();
        l.fieldByName(champ).setAsFloat(5);
        EXPECT_TRUE(dm->RecalculDemande()) << champ;
        l.cancel();
    }
    // A quantity written by a calculation marks nothing.
    app->CalculEnCours = true;
    ASSERT_TRUE(l.edit());
    dm->DefinirOccupe(true);
    l.fieldByName("DRA_CALC").setAsBoolean(true);
    dm->DefinirOccupe(false);
    dm->AbandonnerRecalcul();
    l.fieldByName("DRA_KGMS").setAsFloat(5);
    EXPECT_FALSE(dm->RecalculDemande());
    EXPECT_TRUE(l.fieldByName("DRA_CALC").asBoolean());
    EXPECT_FALSE(dm->MelangeAPropager);
    l.cancel();
    app->CalculEnCours = false;
}

TEST_F(DmRationValidation, QuantityTypedAsTextChangesNothing)
{
    ajouterRation();
    ligne(10, 1, 0, 5);
    auto& l = *dm->RatFichierDetailRation;
    ASSERT_TRUE(l.edit());
    dm->DefinirOccupe(true);
    l.fieldByName("DRA_PMS").setAsFloat(25);
    l.fieldByName("DRA_KGMB").setAsFloat(20);
    l.fieldByName("DRA_KGMS").setAsFloat(5);
    dm->DefinirOccupe(false);
    // Text that is not a number throws ConversionError before any handler changes the quantities,
    // and the busy flag stays clear.
    EXPECT_THROW(l.fieldByName("DRA_KGMS").setAsString("abc"), vx::ConversionError);
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_KGMS").asFloat(), 5);
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_KGMB").asFloat(), 20);
    EXPECT_FALSE(dm->EstOccupe());
    l.cancel();
}

TEST_F(DmRationValidation, MixNumberSharesTheMix)
{
    ajouterRation();
    for (int i : {1, 2, 3}) {
        ligne(i * 10, 1, 0, i);
        auto& l = *dm->RatFichierDetailRation;
        ASSERT_TRUE(l.edit());
        dm->DefinirOccupe(true);
        // As-fed amounts 6, 3 and 1 kg. The first two lines are calculated and already in mix 1;
        // the third is outside it.
        l.fieldByName("DRA_KGMB").setAsFloat(i == 1 ? 6 : i == 2 ? 3 : 1);
        l.fieldByName("DRA_CALC").setAsBoolean(i != 3);
        if (i != 3)
            l.fieldByName("DRA_NOMEL").setAsInteger(1);
        dm->DefinirOccupe(false);
        ASSERT_TRUE(l.post());
    }
    auto& l = *dm->RatFichierDetailRation;
    ASSERT_TRUE(l.locate("DRA_ORDRE", I(30)));
    ASSERT_TRUE(l.edit());
    l.fieldByName("DRA_NOMEL").setAsInteger(1);
    // The handler may already have ended the edit, so the post happens only if the record is still
    // being edited.
    if (l.isEditing())
        ASSERT_TRUE(l.post());
    for (auto [ordre, pct] : {std::pair{10, 60.0}, std::pair{20, 30.0}, std::pair{30, 10.0}}) {
        ASSERT_TRUE(l.locate("DRA_ORDRE", I(ordre)));
        EXPECT_DOUBLE_EQ(l.fieldByName("DRA_PCTMEL").asFloat(), pct) << ordre;
        EXPECT_FALSE(l.fieldByName("DRA_CALC").asBoolean()) << ordre;
    }
    // A line without feed cannot join a mix.
    ligne(40);
    ASSERT_TRUE(l.edit());
    l.fieldByName("DRA_NOMEL").setAsInteger(1);
    EXPECT_TRUE(l.fieldByName("DRA_NOMEL").isNull());
    l.cancel();
    EXPECT_FALSE(dm->PropagationMelange);
}

TEST_F(DmRationValidation, HeaderValues)
{
    // The header handlers' derived values come from these fields; e.g. herd level 8000, condition
    // 3.2 and milk 31.5 appear as expected results below.
    calcul.laitPotentiel = 31.5;
    calcul.niveau = 8000;
    calcul.etat = 3.2;
    calcul.ecart = -0.5;
    calcul.lait = 2.4;
    // Weight cases: gain 1000 over 100 days spreads 100 kg, half before and half after the 500
    // live weight, giving 450 and 550. From 400 to 480 at 800, the 80 kg take 100 days. One day
    // gives 499.5 and 500.5, both rounded to even 500.
    struct CasEntete { int typeCalcul; Cas c; } cas[] = {
        {0, {"weights around the live weight", {{"RAT_PDSVIF", D(500)}, {"RAT_GMQ", I(1000)}}, "RAT_DUREE",
             I(100), {{"RAT_PDSDEB", D(450)}, {"RAT_PDSFIN", D(550)}}}},
        {0, {"daily gain gives the duration",
             {{"RAT_PDSVIF", D(440)}, {"RAT_PDSDEB", D(400)}, {"RAT_PDSFIN", D(480)}}, "RAT_GMQ", I(800),
             {{"RAT_DUREE", I(100)}, {"RAT_PDSDEB", D(400)}, {"RAT_PDSFIN", D(480)}}}},
        {0, {"no gain, no duration", {{"RAT_PDSDEB", D(400)}, {"RAT_PDSFIN", D(480)}, {"RAT_DUREE", I(7)}},
             "RAT_GMQ", I(0), {{"RAT_DUREE", I(7)}}}},
        {0, {"weights round half to even", {{"RAT_PDSVIF", D(500)}, {"RAT_GMQ", I(1000)}}, "RAT_DUREE", I(1),
             {{"RAT_PDSDEB", D(500)}, {"RAT_PDSFIN", D(500)}}}},
        {1, {"milk gives herd level", {{"RAT_STADE_LACT", D(10)}, {"RAT_POURPRIM", D(30)}, {"RAT_DUREE", I(30)}},
             "RAT_PRODLAIT", D(30), {{"RAT_NIV_ETABLE", I(8000)}, {"RAT_ETATCORP", D(3.2)}, {"RAT_ECARTETAT", D(-0.5)}}}},
        {1, {"herd level gives milk", {{"RAT_STADE_LACT", D(10)}, {"RAT_POURPRIM", D(30)}}, "RAT_NIV_ETABLE",
             I(9000), {{"RAT_PRODLAIT", D(31.5)}, {"RAT_ETATCORP", D(3.2)}, {"RAT_ECARTETAT", Vide}}}},
        {7, {"goats: herd level", {{"RAT_STADE_LACT", D(10)}}, "RAT_PRODLAIT", D(3), {{"RAT_NIV_ETABLE", I(8000)}}}},
        {14, {"prolificacy gives milk", {}, "RAT_PROLIFICITE", D(1.8), {{"RAT_PRODLAIT", D(2.4)}}}},
        {2, {"other productions derive nothing", {{"RAT_STADE_LACT", D(10)}}, "RAT_PRODLAIT", D(3),
             {{"RAT_NIV_ETABLE", Vide}}}},
    };
    ajouterRation();
    for (const auto& c : cas) {
        // TypeCalcul picks the equations each case exercises, as the case names describe.
        app->TypeCalcul = c.typeCalcul;
        verifier(*dm->RatFichierRation, c.c);
    }
}

TEST_F(DmRationValidation, FailingEquationLeavesTheModuleAwake)
{
    ajouterRation();
    app->TypeCalcul = 1;
    // The equation is made to fail, so the milk write throws; the busy flag must still be cleared
    // afterwards.
    calcul.echouer = true;
    auto& r = *dm->RatFichierRation;
    ASSERT_TRUE(r.edit());
    dm->DefinirOccupe(true);
    r.fieldByName("RAT_STADE_LACT").setAsFloat(10);
    r.fieldByName("RAT_POURPRIM").setAsFloat(30);
    dm->DefinirOccupe(false);
    EXPECT_ANY_THROW(r.fieldByName("RAT_PRODLAIT").setAsFloat(30));
    EXPECT_FALSE(dm->EstOccupe());
    r.cancel();
}

TEST_F(DmRationValidation, CandidateBounds)
{
    auto& c = *dm->RatLignesRation;
    ASSERT_TRUE(c.append());
    c.fieldByName("DRA_OPTIQTEMAX").setAsFloat(3);
    // A minimum typed above the maximum raises the maximum to it (3 becomes 5), but a maximum
    // typed below the minimum is kept as entered.
    c.fieldByName("DRA_OPTIQTEMIN").setAsFloat(5);
    EXPECT_DOUBLE_EQ(c.fieldByName("DRA_OPTIQTEMAX").asFloat(), 5);
    c.fieldByName("DRA_OPTIQTEMAX").setAsFloat(2);
    EXPECT_DOUBLE_EQ(c.fieldByName("DRA_OPTIQTEMAX").asFloat(), 2); // stored as entered
    c.cancel();
}

// A constraint's bounds in the optimisation rows never cross when typed: the value
// that would put the minimum above the maximum is refused with a message and the
// bound keeps its value; with the other bound empty, or while the module writes
// (a load, a copy), any value is taken.
TEST_F(DmRationValidation, ConstraintBoundsNeverCrossWhenTyped)
{
    ajouterRation();
    struct Cas {
        const char* nom;
        bool minimum;   // the bound typed is the minimum
        const char* champ;
        vx::Variant autre; // the other bound
        double saisie;
        bool refuse;
        bool occupe;
    };
    const Cas cas[] = {
        {"minimum above the maximum", true, "CRA_KGMS", D(10), 19, true, false},
        {"maximum below the minimum", false, "CRA_UFL", D(20), 15, true, false},
        {"equal bounds", true, "CRA_PDIE", D(1500), 1500, false, false},
        {"the other bound empty", true, "CRA_MAT", Vide, 200, false, false},
        {"while the module writes", true, "CRA_KGMB", D(5), 8, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The typed table holds one bound and the other table the opposite bound of the same
        // field.
        vx::Dataset& tape = c.minimum ? *dm->RatMin : *dm->RatMax;
        vx::Dataset& autre = c.minimum ? *dm->RatMax : *dm->RatMin;
        // The other bound is written busy, so no crossing check runs on it.
        dm->DefinirOccupe(true);
        autre.first();
        ASSERT_TRUE(autre.edit());
        autre.fieldByName(c.champ).setValue(c.autre);
        ASSERT_TRUE(autre.post());
        // The busy state for the typed value comes from the case; only the writing case keeps it
        // on.
        dm->DefinirOccupe(c.occupe);
        ui.clear();
        tape.first();
        ASSERT_TRUE(tape.edit());
        // setAsFloat reports whether the value was taken. A refused bound reads null afterwards,
        // and one error message is recorded for it.
        const bool pris = tape.fieldByName(c.champ).setAsFloat(c.saisie);
        EXPECT_EQ(pris, !c.refuse);
        EXPECT_EQ(tape.fieldByName(c.champ).isNull(), c.refuse);
        ASSERT_TRUE(tape.post());
        dm->DefinirOccupe(false);
        ASSERT_EQ(ui.messages().size(), c.refuse ? 1u : 0u);
        if (c.refuse)
            EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);
    }
}
