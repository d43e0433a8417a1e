// The optimisation command on small rations of a real workbook: the line pass
// and its refusals, the passes of a run and of the fill loop, the study of the
// choice groups' combinations, the diagnostic files, and bad input.
#include "OptimisationFixture.h"

#include "calc/solver/LpModel.h"
#include "optim/ValeursModele.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// What a progress window was shown; it outlives the window, freed with the study.
struct Comptes {
    int maximum = -1, pas = 0, meilleures = 0;
    std::string bouton;
};

// A progress window that records what it is shown and cancels after a number of steps.
struct ProgressionTemoin : IProgressionOptim {
    ProgressionTemoin(Comptes& c, int annuler) : comptes(c), annulerApres(annuler) {}
    Comptes& comptes;
    int annulerApres;
    void Montrer(int m, const std::string& b) override { comptes.maximum = m, comptes.bouton = b; }
    void Avancer() override { ++comptes.pas; }
    void AfficherQuantite(double) override { ++comptes.pas; }
    void AfficherMeilleure() override { ++comptes.meilleures; }
    bool Annulation() override { return annulerApres >= 0 && comptes.pas >= annulerApres; }
};

} // namespace

class OptimiserRationTest : public OptimisationFixture {
protected:
    // A cow's ration: maize silage, hay, and a choice of two concentrates when asked.
    void rationSimple()
    {
        fourrage(10, 0.9, 1.0, 50);  // cheap, energetic
        fourrage(20, 0.7, 1.1, 40);  // cheaper per kg DM, less energy
        concentre(30, 1.0, 100, 200);
        minimum("UFL", "18");
        minimum("KGMS", "18");
        maximum("KGMS", "24");
    }
    // A choice group at order 40 of n alternatives (the head computed), each a
    // concentrate priced by prix(k).
    template <class F> void groupe(int ordre, int n, F prix, const ChampsLigne& plus = {})
    {
        for (int k = 0; k < n; ++k) {
            ChampsLigne c = {{"DRA_TYPE1LIGNE", "2"}, {"DRA_TYPE2LIGNE", std::to_string(k)}};
            for (const auto& [a, b] : plus)
                c[a] = b;
            concentre(ordre, 1.0, 100, prix(k), c);
        }
    }
    // The production's substitution-rate equation.
    void substitution(const std::string& formule)
    {
        auto& p = *app->ParametresCourants;
        ASSERT_TRUE(p.locate("PAR_ID", vx::Variant(std::string("EqSubst"))));
        p.edit();
        p.fieldByName("PAR_FORMULE").setAsString(formule);
        p.post();
    }
    Comptes temoin;
    void avecTemoin(int annulerApres = -1)
    {
        temoin = {};
        optim->CreerProgression = [this, annulerApres] {
            return std::unique_ptr<IProgressionOptim>(std::make_unique<ProgressionTemoin>(temoin, annulerApres));
        };
    }
};

TEST_F(OptimiserRationTest, DecoderCombinaisonVariesTheLastGroupFastest)
{
    optim->Ctx.GroupesChoix = {"10", "20", "30"};
    optim->Ctx.NbAlternatives = {2, 3, 4};
    struct Cas {
        int64_t n;
        std::vector<std::string> attendu;
    };
    const Cas cas[] = {
        {0, {"0", "0", "0"}},   {1, {"0", "0", "1"}},  {3, {"0", "0", "3"}},   {4, {"0", "1", "0"}},
        {11, {"0", "2", "3"}},  {12, {"1", "0", "0"}}, {23, {"1", "2", "3"}},  {24, {"0", "0", "0"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.n);
        optim->DecoderCombinaison(c.n);
        EXPECT_EQ(optim->Ctx.AlternativesCourantes, c.attendu);
    }
    // Sixty-four groups of two: the product leaves 64 bits, the decoding stays sound.
    optim->Ctx.GroupesChoix.assign(64, "1");
    optim->Ctx.NbAlternatives.assign(64, 2);
    optim->DecoderCombinaison(5);
    EXPECT_EQ(optim->Ctx.AlternativesCourantes[63], "1");
    EXPECT_EQ(optim->Ctx.AlternativesCourantes[62], "0");
    EXPECT_EQ(optim->Ctx.AlternativesCourantes[61], "1");
    EXPECT_EQ(optim->Ctx.AlternativesCourantes[0], "0");
}

TEST_F(OptimiserRationTest, FormatCoutChoixHasOneDecimalMoreThanTheCurrency)
{
    struct Cas {
        int decimales;
        const char* symbole;
        const char* masque;
        double cout;
        const char* texte;
    };
    const Cas cas[] = {
        {2, "\xE2\x82\xAC", "0.000 \xE2\x82\xAC", 3.14159, "3.142 \xE2\x82\xAC"},
        {0, "F", "0.0 F", 12.25, "12.2 F"},
        {-1, "F", "0.0 F", 1.06, "1.1 F"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.masque);
        app->Monnaie1.NbDecimales = c.decimales;
        app->Monnaie1.Symbole = c.symbole;
        EXPECT_EQ(optim->FormatCoutChoix(), c.masque);
        EXPECT_EQ(vx::formatFloat(optim->FormatCoutChoix(), c.cout), c.texte);
    }
}

// The line pass: which lines enter the work lists, the choice groups and the
// resets of the lines.
TEST_F(OptimiserRationTest, LinePassBuildsGroupsAndResetsLines)
{
    fourrage(10, 0.9, 1.0, 50, {{"DRA_KGMS", "12"}, {"DRA_OPTIQTEMIN", "2"}, {"DRA_OPTIQTEMAX", "2"}});
    fourrage(20, 0.7, 1.1, 40, {{"DRA_KGMS", "3"}, {"DRA_OPTICALC", "False"}, {"DRA_OPTIQTEMIN", "0"}});
    concentre(30, 1.0, 100, 200, {{"DRA_OPTIQTEMIN", "0"}, {"DRA_OPTICOUTINT", "9"}, {"DRA_OPTISTATE", "1"}});
    // A group of three alternatives whose head carries the bounds 1 to 4.
    groupe(40, 3, [](int) { return 150.0; }, {{"DRA_OPTICALC", "False"}});
    {
        auto g = dm->Occuper();
        dm->AfficherLignes(true);
        auto& l = *dm->RatFichierDetailRation;
        for (l.first(); !l.eof(); l.next())
            if (l.fieldByName("DRA_ORDRE").asInteger() == 40 && l.fieldByName("DRA_TYPE2LIGNE").asInteger() == 0) {
                l.edit();
                l.fieldByName("DRA_OPTICALC").setAsBoolean(true);
                l.fieldByName("DRA_OPTIQTEMIN").setAsFloat(1);
                l.fieldByName("DRA_OPTIQTEMAX").setAsFloat(4);
                l.post();
            }
        dm->AfficherLignes(false);
    }
    // Mix part and hidden line: passed over, kept as they are.
    ligne(50, {{"DRA_TYPE1LIGNE", "6"}, {"DRA_KGMS", "1.5"}, {"DRA_OPTISTATE", "2"}});
    ligne(60, {{"DRA_TYPE1LIGNE", "7"}, {"DRA_KGMS", "2.5"}});
    // A feed line without feed number: passed over.
    ligne(70, {{"DRA_NOALI", ""}, {"DRA_KGMS", "4"}});
    // A custom feed whose first component names an adjuvant without a minimum.
    ligne(80, {{"DRA_TYPE1LIGNE", "4"}, {"DRA_KGMS", "3"}, {"DRA_OPTIQTEMIN", "2"}, {"DRA_OPTIQTEMAX", "4"}});
    concentre(80, 1.0, 100, 90, {{"DRA_TYPE1LIGNE", "3"}, {"DRA_TYPE2LIGNE", "1"}, {"DRA_SELECTED", "True"},
                                 {"DRA_OPTIADJUV", "QUARLO"}, {"DRA_PCTMEL", "40"}});

    optim->Ctx.CodeEncombrement = "UEL";
    optim->Ctx.CodeEnergie = "UFL";
    optim->PreparerLignesOptim();
    const ContexteOptimisation& c = optim->Ctx;
    EXPECT_EQ(c.GroupesChoix, std::vector<std::string>{"40"});
    EXPECT_EQ(c.NbAlternatives, std::vector<int>{3});
    std::vector<std::string> colonnes;
    for (const ColonneLigne& e : c.ColonnesLignes)
        colonnes.push_back(e.Colonne);
    EXPECT_EQ(colonnes, (std::vector<std::string>{"ALI_10_1_1_0", "ALI_20_1_1_0", "ALI_30_1_1_0", "ALI_40_1_2_0",
                                                  "ALI_40_1_2_1", "ALI_40_1_2_2", "ALI_80_1_3_1", "ALI_80_1_4_0"}));
    EXPECT_TRUE(c.AlimentCarteTrouve);
    EXPECT_EQ(c.OrdreAlimentCarte, 80);
    EXPECT_EQ(c.QteMinAlimentCarte, 2);
    EXPECT_EQ(c.QteMaxAlimentCarte, 4);
    EXPECT_EQ(c.ComposantAdjuvant, "ALI_80_1_3_1");
    EXPECT_EQ(c.ProduitAdjuvant, "QUARLO");
    EXPECT_DOUBLE_EQ(c.DoseMiniAdjuvant, 0.000001) << "the adjuvant's column never leaves the model";
    ASSERT_EQ(c.ColonnesComposants.size(), 1u);
    EXPECT_EQ(c.ColonnesComposants[0].QteMin, std::optional<double>(0.000001));
    optim->LibererListesOptim();

    const std::string dose = vx::floatToStr(0.000001);
    struct Cas {
        const char* quoi;
        int ordre, sorte, sousLigne;
        const char* champ;
        const char* attendu;
    };
    const Cas cas[] = {
        {"min = max: fixed by the user", 10, 1, 0, "DRA_OPTISTATE", "5"},
        {"computed line emptied", 10, 1, 0, "DRA_KGMS", "0"},
        {"min 0, no max: not fixed", 20, 1, 0, "DRA_OPTISTATE", ""},
        {"line not computed keeps its quantity", 20, 1, 0, "DRA_KGMS", "3"},
        {"old state cleared", 30, 1, 0, "DRA_OPTISTATE", ""},
        {"old interest price cleared", 30, 1, 0, "DRA_OPTICOUTINT", ""},
        {"alternative computed with its group", 40, 2, 2, "DRA_OPTICALC", "True"},
        {"alternative takes the group's minimum", 40, 2, 1, "DRA_OPTIQTEMIN", "1"},
        {"alternative takes the group's maximum", 40, 2, 2, "DRA_OPTIQTEMAX", "4"},
        {"mix part untouched", 50, 6, 0, "DRA_KGMS", "1.5"},
        {"mix part keeps its state", 50, 6, 0, "DRA_OPTISTATE", "2"},
        {"hidden line untouched", 60, 7, 0, "DRA_KGMS", "2.5"},
        {"line without feed untouched", 70, 1, 0, "DRA_KGMS", "4"},
        {"custom-feed head emptied", 80, 4, 0, "DRA_KGMS", "0"},
        {"component's share reset", 80, 3, 1, "DRA_PCTMEL", "0"},
        {"adjuvant's minimum raised in the line", 80, 3, 1, "DRA_OPTIQTEMIN", dose.c_str()},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        EXPECT_EQ(champ(k.ordre, k.champ, k.sorte, k.sousLigne), k.attendu);
    }
    // Released: the data module's flags and the line filter are back.
    EXPECT_FALSE(dm->EstOccupe());
    EXPECT_FALSE(dm->AfficherToutesLignes);
    EXPECT_FALSE(app->CalculEnCours);
    EXPECT_FALSE(dm->RatFichierDetailRation->controlsDisabled());
}

// A second custom-feed head, a second adjuvant, or FORMOL without a typed dose:
// nothing of the ration changes, nothing is solved.
TEST_F(OptimiserRationTest, RefusalsChangeNothing)
{
    struct Cas {
        const char* quoi;
        std::vector<std::pair<int, ChampsLigne>> lignes;
        int texte; // the error box's text
    };
    const ChampsLigne tete = {{"DRA_TYPE1LIGNE", "4"}, {"DRA_KGMS", "3"}, {"DRA_OPTIQTEMIN", "2"},
                              {"DRA_OPTIQTEMAX", "4"}};
    auto composant = [](const char* adjuvant) {
        return ChampsLigne{{"DRA_TYPE1LIGNE", "3"}, {"DRA_TYPE2LIGNE", "1"}, {"DRA_SELECTED", "True"},
                           {"DRA_OPTIADJUV", adjuvant}, {"DRA_OPTIQTEMIN", ""}, {"DRA_PMS", "88"}};
    };
    auto composant2 = [&](const char* adjuvant) {
        ChampsLigne c = composant(adjuvant);
        c["DRA_TYPE2LIGNE"] = "2";
        return c;
    };
    auto alternative = [](int k) {
        return ChampsLigne{{"DRA_TYPE1LIGNE", "2"}, {"DRA_TYPE2LIGNE", std::to_string(k)}, {"DRA_PMS", "88"},
                           {"DRA_UFL", "1"}, {"DRA_COUT1", "150"}};
    };
    auto avecMin = [](ChampsLigne c, const char* v) {
        c["DRA_OPTIQTEMIN"] = v;
        return c;
    };
    const Cas cas[] = {
        {"two custom-feed heads", {{40, tete}, {50, tete}}, 100165},
        {"two adjuvant components", {{40, tete}, {40, composant("QUARLO")}, {40, composant2("BELMIRA")}}, 100166},
        // FORMOL divides its effect by the dose: without one typed, nothing is optimised,
        // even where the ration could be (a choice group beside the custom feed).
        {"FORMOL without a minimum",
         {{40, tete}, {40, composant("FORMOL")}, {60, alternative(0)}, {60, alternative(1)}},
         TexteDoseAdjuvantManquante},
        {"FORMOL at a minimum of 0",
         {{40, tete}, {40, avecMin(composant("FORMOL"), "0")}, {60, alternative(0)}, {60, alternative(1)}},
         TexteDoseAdjuvantManquante},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        ui.clear();
        rationSimple();
        fourrage(10, 0.9, 1.0, 50, {{"DRA_TYPE1LIGNE", "1"}, {"DRA_KGMS", "7"}});
        for (const auto& [ordre, champs] : c.lignes)
            ligne(ordre, champs);
        const auto avant = instantane();
        optimiser();
        EXPECT_EQ(instantane(), avant);
        EXPECT_FALSE(optim->Ctx.SolutionTrouvee);
        EXPECT_EQ(optim->NbPassages, 0);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, Texte(c.texte));
        EXPECT_EQ(ui.messages()[0].title, Texte(100006));
        EXPECT_FALSE(dm->EstOccupe());
        EXPECT_FALSE(dm->AfficherToutesLignes);
    }
}

// A number the solver cannot use is refused before any pass, in a box naming the line
// (or the bound row) and the value; the ration stays as it was. Large but usable
// prices are optimised.
TEST_F(OptimiserRationTest, UnusableNumbersAreRefusedNamingTheLineAndTheValue)
{
    struct Cas {
        const char* quoi;
        std::function<void()> ration;
        std::string message; // empty: solved
    };
    const std::string max = "1E+15";
    const auto remplir = [](std::string t, const std::vector<std::string>& v) {
        for (const std::string& x : v)
            t.replace(t.find("%s"), 2, x);
        return t;
    };
    const Cas cas[] = {
        {"a price of 1e308",
         [&] { concentre(40, 1.0, 100, 1e308); },
         remplir(Texte(TexteValeurLigneInutilisable), {"Aliment 40", Texte(100186), "1E+308", max, max})},
        {"a negative price", [&] { concentre(40, 1.0, 100, -12.5); },
         remplir(Texte(TextePrixNegatif), {"Aliment 40", "-12.5"})},
        {"a feed value of 1e20", [&] { concentre(40, 1e20, 100, 150); },
         remplir(Texte(TexteValeurLigneInutilisable), {"Aliment 40", "UFL", "1E+20", max, max})},
        {"a maximum of -1e16 kg",
         [&] { concentre(40, 1.0, 100, 150, {{"DRA_OPTIQTEMAX", "-1e16"}}); },
         remplir(Texte(TexteValeurLigneInutilisable), {"Aliment 40", "Max", "-1E+16", max, max})},
        {"a minimum row of 1e300 UFL",
         [&] { minimum("UFL", "1e300"); },
         remplir(Texte(TexteValeurContrainteInutilisable), {"Min", "UFL", "1E+300", max, max})},
        {"a price of 4,200,000", [&] { concentre(40, 1.0, 100, 4200000); }, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        ui.clear();
        rationSimple();
        c.ration();
        const auto avant = instantane();
        optimiser();
        EXPECT_FALSE(dm->EstOccupe());
        if (c.message.empty()) {
            EXPECT_TRUE(optim->Ctx.SolutionTrouvee);
            EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
            continue;
        }
        EXPECT_EQ(instantane(), avant);
        EXPECT_FALSE(optim->Ctx.SolutionTrouvee);
        EXPECT_EQ(optim->NbPassages, 0);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, c.message);
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);
    }
}

// Passes of one run: one without fill bounds, at least three with a fill bound,
// and a fill loop that keeps moving stops after its eleventh fill pass.
TEST_F(OptimiserRationTest, PassesOfARun)
{
    struct Cas {
        const char* quoi;
        std::function<void()> ration;
        int passagesMin, passagesMax;
        bool solution;
    };
    const Cas cas[] = {
        {"no fill bounds", [&] { rationSimple(); }, 1, 1, true},
        {"fill minimum", [&] { rationSimple(); minimum("UEL", "10"); }, 3, 13, true},
        {"fill maximum", [&] { rationSimple(); maximum("UEL", "30"); }, 3, 13, true},
        {"infeasible, no fill bounds: the final pass still runs",
         [&] { rationSimple(); minimum("UFL", "100"); }, 1, 1, false},
        {"infeasible with a fill bound: the run ends at the failing pass",
         [&] { rationSimple(); minimum("UFL", "100"); minimum("UEL", "10"); }, 2, 2, false},
        {"a fill loop that keeps moving",
         [&] {
             // The substitution rate jumps with the forages' energy per fill unit, and
             // the cheap forage is chosen only while the concentrate's fill is low.
             substitution("(50*(0.75-%DEF%)+1.5-ABS(50*(0.75-%DEF%)-1.5))/2");
             fourrage(10, 0.9, 1.0, 60);
             fourrage(20, 0.6, 1.0, 20);
             concentre(30, 1.0, 100, 200, {{"DRA_OPTIQTEMIN", "2"}});
             minimum("UFL", "18");
             maximum("KGMS", "30");
             maximum("UEL", "22");
         },
         13, 13, true},
        {"a study of two combinations with a fill minimum: at least three passes each, then the run",
         [&] {
             rationSimple();
             minimum("UEL", "10");
             groupe(40, 2, [](int k) { return 120.0 + k; });
         },
         9, 39, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        ui.clear();
        c.ration();
        optimiser();
        EXPECT_GE(optim->NbPassages, c.passagesMin);
        EXPECT_LE(optim->NbPassages, c.passagesMax);
        EXPECT_EQ(optim->Ctx.SolutionTrouvee, c.solution);
        EXPECT_TRUE(std::isfinite(optim->Ctx.CoutOptimal));
        EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
    }
}

// The least-cost ration of the simple case: 20 kg DM of the first forage (0.05
// per kg DM) cover the 18 UFL: 1.00 a day.
TEST_F(OptimiserRationTest, SolvedRunGivesItsCost)
{
    rationSimple();
    optimiser();
    ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
    EXPECT_NEAR(optim->Ctx.CoutOptimal, 1.0, 1e-9);
    EXPECT_NEAR(quantite(10), 20, 1e-9);
    EXPECT_NEAR(quantite(20), 0, 1e-9);
    EXPECT_NEAR(quantite(30), 0, 1e-9);
    // Released after the run.
    EXPECT_FALSE(dm->EstOccupe());
    EXPECT_FALSE(app->CalculEnCours);
    EXPECT_FALSE(dm->RatRes->controlsDisabled());
}

// The model and the solution listing of the final pass: on request (tool), or
// with Shift and Control held; never with Shift alone.
TEST_F(OptimiserRationTest, DiagnosticFilesOfTheFinalPass)
{
    struct Cas {
        const char* quoi;
        bool toujours;
        vx::ui::KeyboardState touches;
        bool fichiers;
    };
    const Cas cas[] = {
        {"nothing held", false, {}, false},
        {"shift alone", false, {true, true, false}, false},
        {"shift and control", false, {false, true, true}, true},
        {"always (tool)", true, {}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TempDir diag(TempDir::Empty);
        TearDown();
        SetUp();
        ui.clear();
        rationSimple();
        minimum("UEL", "10");
        optim->DossierDiagnostic = diag.path();
        optim->DiagnosticToujours = c.toujours;
        ui.setKeyboardState(c.touches);
        const std::string courant = std::filesystem::current_path().string();
        optimiser();
        EXPECT_EQ(std::filesystem::current_path().string(), courant);
        EXPECT_EQ(std::filesystem::exists(diag.path() + "ZEPHRA.MAT"), c.fichiers);
        EXPECT_EQ(std::filesystem::exists(diag.path() + "ZEPHRA.LOS"), c.fichiers);
        if (c.fichiers) {
            // The final pass's model: its fill rows are in it.
            std::ifstream f(diag.path() + "ZEPHRA.MAT");
            const std::string mps((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            EXPECT_NE(mps.find("MINUEL"), std::string::npos);
        }
        ui.setKeyboardState({});
    }
}

// Without solution the ration is left as it was and the violated bound is
// named: the energy minimum cannot be met within 24 kg DM.
TEST_F(OptimiserRationTest, InfeasibleRationIsLeftAsItWasAndNamesTheBound)
{
    rationSimple();
    fourrage(40, 0.8, 1.0, 30, {{"DRA_OPTICALC", "False"}, {"DRA_KGMS", "2"}});
    minimum("UFL", "100");
    const auto avant = instantane();
    optimiser();
    EXPECT_FALSE(optim->Ctx.SolutionTrouvee);
    EXPECT_EQ(optim->NbPassages, 1);
    EXPECT_EQ(instantane(), avant);
    EXPECT_EQ(quantite(40), 2) << "a line not computed keeps its quantity";
    EXPECT_EQ(etat("UFL"), "");
    EXPECT_EQ(optim->Ctx.MotifEchec.rfind(Texte(TexteBornesEnEchec) + "\n", 0), 0u) << optim->Ctx.MotifEchec;
}

// The study of a group of three concentrates priced 150, 100 and 100: the two
// cheapest cost the same, the lower combination is kept and becomes the head.
TEST_F(OptimiserRationTest, StudyTiesKeepTheLowerCombination)
{
    rationSimple();
    minimum("UFL", "22"); // the forages alone cannot: 2 kg of concentrate are needed
    const double prix[] = {150, 100, 100};
    for (int k = 0; k < 3; ++k)
        concentre(40, 1.0, 100, prix[k],
                  {{"DRA_TYPE1LIGNE", "2"}, {"DRA_TYPE2LIGNE", std::to_string(k)}, {"DRA_NOM", "C" + std::to_string(k)},
                   {"DRA_OPTICALC", k == 0 ? "True" : "False"}});
    avecTemoin();
    optimiser();
    ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
    EXPECT_TRUE(optim->Ctx.ModeChoix);
    EXPECT_EQ(optim->NbPassages, 4) << "three combinations, then the final run";
    EXPECT_EQ(temoin.maximum, 3);
    EXPECT_EQ(temoin.pas, 3);
    EXPECT_EQ(temoin.bouton, Texte(100126));
    EXPECT_EQ(temoin.meilleures, 2) << "the first, then the cheaper second; the tie is no better";
    EXPECT_EQ(optim->Ctx.AlternativesCourantes, std::vector<std::string>{"1"});
    // One entry per combination: its label, "@@@", its cost in the study's mask.
    const std::string& t = optim->Ctx.TexteSolutions;
    EXPECT_EQ(std::count(t.begin(), t.end(), '#'), 9);
    EXPECT_EQ(t.rfind("C0@@@", 0), 0u) << t;
    EXPECT_NE(t.find("###C1@@@"), std::string::npos) << t;
    EXPECT_NE(t.find(" EUR###C2@@@"), std::string::npos) << t;
    // The chosen alternative is the group's head line now.
    EXPECT_EQ(champ(40, "DRA_NOM", 2, 0), "C1");
    EXPECT_EQ(champ(40, "DRA_NOM", 2, 1), "C0");
    EXPECT_GT(quantite(40, 2, 0), 0);
}

// A combination without solution is listed with the no-solution text; the
// study keeps the one that has one.
TEST_F(OptimiserRationTest, StudyListsCombinationsWithoutSolution)
{
    fourrage(10, 0.9, 1.0, 50);
    minimum("UFL", "22");
    // The first alternative has no energy: the ration cannot reach 22 UFL with it.
    concentre(40, 0, 0, 10, {{"DRA_TYPE1LIGNE", "2"}, {"DRA_NOM", "Sans"}, {"DRA_UFL", ""}});
    concentre(40, 1.0, 100, 150, {{"DRA_TYPE1LIGNE", "2"}, {"DRA_TYPE2LIGNE", "1"}, {"DRA_NOM", "Avec"}});
    maximum("KGMS", "20");
    optimiser();
    EXPECT_TRUE(optim->Ctx.SolutionTrouvee);
    EXPECT_EQ(optim->Ctx.TexteSolutions.rfind("Sans@@@" + Texte(100085) + "###Avec@@@", 0), 0u)
        << optim->Ctx.TexteSolutions;
    EXPECT_EQ(optim->Ctx.AlternativesCourantes, std::vector<std::string>{"1"});
}

// More than 100 combinations ask first; No studies none and optimises with the
// first alternative of each group. Cancelling in the progress window stops the
// study and falls back to the first combination. The count is held in 64 bits.
TEST_F(OptimiserRationTest, LargeStudiesAskAndCanBeCancelled)
{
    struct Cas {
        const char* quoi;
        int groupes, alternatives;
        int reponse;         // to the question, 0 when none is expected
        int annulerApres;    // progress steps before cancel, -1 never
        const char* nombre;  // in the question
        int passages;
        const char* choix;   // alternative of the last group after the command
    };
    const Cas cas[] = {
        {"101 combinations, No", 1, 101, vx::ui::ResultNo, -1, "101", 1, "0"},
        {"101 combinations, Yes", 1, 101, vx::ui::ResultYes, -1, "101", 102, "100"},
        {"100 combinations: no question", 1, 100, 0, -1, "", 101, "99"},
        {"cancelled after three", 1, 10, 0, 3, "", 4, "0"},
        {"64 groups of two: beyond 64 bits", 64, 2, vx::ui::ResultNo, -1, "9223372036854775807", 1, "0"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        ui.clear();
        rationSimple();
        minimum("UFL", "22");
        // The later alternatives are the cheaper ones.
        for (int g = 0; g < c.groupes; ++g)
            groupe(100 + 10 * g, c.alternatives, [&](int k) { return 150.0 - k; });
        if (c.reponse)
            ui.queueAnswer(c.reponse);
        avecTemoin(c.annulerApres);
        optimiser();
        if (c.reponse) {
            ASSERT_EQ(ui.messages().size(), 1u);
            std::string attendu = Texte(100136);
            attendu.replace(attendu.find("%d"), 2, c.nombre);
            EXPECT_EQ(ui.messages()[0].text, attendu);
            EXPECT_EQ(ui.messages()[0].title, Texte(100007));
            EXPECT_EQ(ui.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo);
        } else {
            EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
        }
        EXPECT_EQ(optim->NbPassages, c.passages);
        EXPECT_TRUE(optim->Ctx.SolutionTrouvee);
        EXPECT_EQ(optim->Ctx.AlternativesCourantes.back(), c.choix);
        if (c.reponse == vx::ui::ResultNo)
            EXPECT_TRUE(optim->Ctx.TexteSolutions.empty());
    }
}

// A custom compound feed beside a choice group: the study runs with the custom
// feed at quantity 0, so its components stay out of the ration.
TEST_F(OptimiserRationTest, CustomFeedWithChoiceGroupIsStudiedAtZero)
{
    rationSimple();
    ligne(50, {{"DRA_TYPE1LIGNE", "4"}, {"DRA_KGMS", "3"}, {"DRA_KGMB", "3.4"}, {"DRA_OPTIQTEMIN", "2"},
               {"DRA_OPTIQTEMAX", "4"}});
    concentre(50, 1.2, 120, 90, {{"DRA_TYPE1LIGNE", "3"}, {"DRA_TYPE2LIGNE", "1"}, {"DRA_SELECTED", "True"},
                                 {"DRA_OPTIPXVENTE", "90"}});
    groupe(40, 2, [](int k) { return 120.0 + k; });
    optimiser();
    EXPECT_TRUE(optim->Ctx.ModeChoix);
    EXPECT_TRUE(optim->Ctx.AlimentCarteTrouve);
    EXPECT_TRUE(optim->Ctx.SolutionTrouvee);
    EXPECT_EQ(optim->NbPassages, 3);
    // The user is told why the custom feed stays at 0.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, Texte(TexteAlimentCarteHorsEtude));
    EXPECT_EQ(quantite(50, 4), 0) << "the head line is emptied by the preparation";
    EXPECT_NEAR(quantite(50, 3, 1), 0, 1e-9);
}

// The quantity scan of a custom compound feed without choice group: 11 quantities
// from the head's minimum to its maximum while the cost falls, then the cheapest
// run once more and written into the head line, or the head emptied when no
// quantity had a solution. The feed is one component at 100 %, so its quantity
// is the feed's.
TEST_F(OptimiserRationTest, CustomFeedQuantityScan)
{
    struct Cas {
        const char* quoi;
        const char* qmin;
        const char* qmax;
        double prix;   // of the custom feed, per 1000 kg as fed
        double ufl, pdie; // its values per kg as fed
        int annulerApres; // steps before cancel, -1 never
        int passages;  // one pass a run: the scan's runs + the final run
        bool fenetre;
        double q;      // quantity of the final run, NAN without solution
    };
    const Cas cas[] = {
        {"equal bounds: one run, no window", "2", "2", 90, 1.2, 120, -1, 1 + 1, false, 2},
        {"dearer than forage: the second step costs more, the first is kept", "1", "6", 90, 1.2, 120, -1, 2 + 1,
         true, 1},
        {"cheaper than forage: every step costs less", "1", "6", 10, 1.2, 120, -1, 11 + 1, true, 6},
        // A free feed worth nothing: the cost stays as it is.
        {"the second step as cheap as the first: the first is kept", "1", "2", 0, 0, 0, -1, 2 + 1, true, 1},
        {"cancelled after two steps: the better of the two", "1", "6", 10, 1.2, 120, 2, 2 + 1, true, 1.5},
        {"no quantity with a solution", "30", "40", 10, 1.2, 120, -1, 11, true, NAN},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        ui.clear();
        avecTemoin(c.annulerApres);
        rationSimple();
        ligne(50, {{"DRA_TYPE1LIGNE", "4"}, {"DRA_OPTIQTEMIN", c.qmin}, {"DRA_OPTIQTEMAX", c.qmax},
                   {"DRA_KGMB", "5"}, {"DRA_PMS", "80"}, {"DRA_COUT1", "70"}, {"DRA_UFL", "0.5"}});
        concentre(50, c.ufl, c.pdie, c.prix,
                  {{"DRA_TYPE1LIGNE", "3"}, {"DRA_TYPE2LIGNE", "1"}, {"DRA_SELECTED", "True"},
                   {"DRA_OPTIPXVENTE", vx::floatToStr(c.prix)}});
        const auto avant = instantane();
        optimiser();
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_TRUE(optim->Ctx.AlimentCarteTrouve);
        EXPECT_EQ(optim->NbPassages, c.passages);
        EXPECT_EQ(temoin.maximum, c.fenetre ? 11 : -1);
        if (c.fenetre)
            EXPECT_EQ(temoin.bouton, Texte(100137));
        if (std::isnan(c.q)) {
            EXPECT_FALSE(optim->Ctx.SolutionTrouvee);
            // No quantity had a solution: the head and its components are left as they were.
            EXPECT_EQ(instantane(), avant);
            EXPECT_EQ(champ(50, "DRA_KGMB", 4), "5");
        } else {
            EXPECT_TRUE(optim->Ctx.SolutionTrouvee);
            EXPECT_NEAR(quantite(50, 3, 1), c.q * 0.88, 1e-6);
            EXPECT_NEAR(std::stod(champ(50, "DRA_PCTMEL", 3, 1)), 100, 1e-6);
            // The head holds the quantity kept and its only component's values.
            EXPECT_NEAR(std::stod(champ(50, "DRA_KGMB", 4)), c.q, 1e-9);
            EXPECT_NEAR(quantite(50, 4), c.q * 0.88, 1e-9);
            EXPECT_NEAR(std::stod(champ(50, "DRA_PMS", 4)), 88, 1e-9);
            EXPECT_NEAR(std::stod(champ(50, "DRA_UFL", 4)), c.ufl, 1e-9);
            EXPECT_NEAR(std::stod(champ(50, "DRA_COUT1", 4)), c.prix, 1e-9);
            EXPECT_EQ(champ(50, "DRA_OPTIVERSION", 4), "1");
            dm->RatRes->first();
            EXPECT_NEAR(dm->RatRes->fieldByName("CRA_COUT1").asFloat(), optim->Ctx.CoutOptimal, 1e-9)
                << "the ration's cost is the objective";
        }
    }
}

// Bad input: a feed without dry matter, feeds without prices, no parameter set.
// Nothing breaks and no number written is infinite or not a number.
TEST_F(OptimiserRationTest, BadInputGivesNoFaultAndNoNonFiniteNumber)
{
    struct Cas {
        const char* quoi;
        std::function<void()> ration;
        bool solution;
        bool inchange; // the ration is left as it was
    };
    const Cas cas[] = {
        {"a concentrate without dry matter",
         [&] {
             rationSimple();
             concentre(40, 1.0, 100, 100, {{"DRA_PMS", "0"}, {"DRA_OPTIQTEMIN", "1"}});
             ligne(50, {{"DRA_PMS", "0"}, {"DRA_OPTIUNITE", "%"}, {"DRA_OPTIQTEMAX", "10"}, {"DRA_UFL", "1"}});
             minimum("UEL", "5");
         },
         true, false},
        {"no prices",
         [&] {
             rationSimple();
             for (int o : {10, 20, 30}) {
                 auto& l = *dm->RatFichierDetailRation;
                 auto g = dm->Occuper();
                 for (l.first(); !l.eof(); l.next())
                     if (l.fieldByName("DRA_ORDRE").asInteger() == o) {
                         l.edit();
                         l.fieldByName("DRA_COUT1").clear();
                         l.post();
                     }
             }
         },
         true, false},
        {"no parameter set",
         [&] {
             rationSimple();
             app->ParametresCourants = nullptr;
         },
         false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        ui.clear();
        c.ration();
        const auto avant = instantane();
        optimiser();
        EXPECT_EQ(optim->Ctx.SolutionTrouvee, c.solution);
        EXPECT_TRUE(std::isfinite(optim->Ctx.CoutOptimal));
        if (c.inchange)
            EXPECT_EQ(instantane(), avant);
        EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
        auto finis = [](vx::Dataset& t) {
            for (t.first(); !t.eof(); t.next())
                for (int i = 0; i < t.fieldCount(); ++i)
                    if (t.field(i).type() == vx::FieldType::Float && !t.field(i).isNull() &&
                        !std::isfinite(t.field(i).asFloat()))
                        return t.field(i).name();
            return std::string();
        };
        dm->AfficherLignes(true);
        EXPECT_EQ(finis(*dm->RatFichierDetailRation), "");
        dm->AfficherLignes(false);
        for (vx::Dataset* t : {dm->RatRes.get(), dm->RatState.get(), dm->RatCout.get()})
            EXPECT_EQ(finis(*t), "");
        EXPECT_FALSE(dm->EstOccupe());
    }
}

TEST_F(OptimiserRationTest, NoWorkbookOpenDoesNothing)
{
    dm->FermerTables();
    EXPECT_NO_THROW(optimiser());
    EXPECT_FALSE(optim->Ctx.SolutionTrouvee);
    EXPECT_EQ(optim->NbPassages, 0);
    EXPECT_FALSE(dm->EstOccupe());
}

// The fill loop worked by hand. Substitution rate 0.5: with the concentrate's
// dry matter at 88 %, its fill is 0.5 x 0.88 x 1.0 (the forage's fill) = 0.44 per
// kg as fed, 0.5 per kg DM. With 16 fill units at most and 18 UFL at least, the
// forage a and the concentrate k (kg DM) meet a + 0.5 k = 16 and
// 0.9 a + 1.13636 k = 18: k = 5.24503, a = 13.37748, 1.86093 a day. The
// coefficient does not move after the first fill pass, the concentrate does:
// one pass without fill rows, two with, then the final pass.
TEST_F(OptimiserRationTest, FillLoopWorkedByHand)
{
    substitution("0.5");
    fourrage(10, 0.9, 1.0, 50);
    concentre(30, 1.0, 100, 200, {{"DRA_OPTIQTEMIN", "2"}});
    minimum("UFL", "18");
    maximum("UEL", "16");
    optimiser();
    ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
    EXPECT_EQ(optim->NbPassages, 4);
    EXPECT_NEAR(optim->Ctx.CoefEncombrementConcentre, 0.44, 1e-12);
    EXPECT_NEAR(quantite(10), 13.37748, 1e-5);
    EXPECT_NEAR(quantite(30), 5.24503, 1e-5);
    EXPECT_NEAR(optim->Ctx.CoutOptimal, 1.86093, 1e-5);
    EXPECT_EQ(etat("UEL"), "1") << "the fill maximum binds";
}
