// The optimisation model: which lines are columns, the rows and coefficients
// the script holds, the per-pass rows, the replay into the solver, and a small
// ration whose script and optimum are worked by hand.
#include "ModeleOptimisationFixture.h"

#include "calc/solver/LpModel.h"
#include "core/ConstantTables.h"

#include <cmath>

namespace {

// The solver model of a pass, freed at the end of the test.
struct Passe {
    Passe()
    {
        m.LpTraceEnabled = false;
        LpInit(m);
        m.LpTraceEnabled = false;
        m.ProblemName = "ZEPHRA";
    }
    ~Passe() { LpFree(m); }
    int colonne(const std::string& nom) { return LpFindOrAddColumn(m, nom, LpLookupOnly); }
    double coef(const std::string& ligne, const std::string& col)
    {
        const int i = LpFindRow(m, ligne), j = colonne(col);
        return i && j ? LpGetCoef(m, i, j) : NAN;
    }
    double rhs(const std::string& ligne) { return LpGetCoef(m, LpFindRow(m, ligne), 0); }
    bool resoudre()
    {
        m.Ready = true;
        m.ObjectiveRow = "COUT";
        LpPrepare(m);
        LpSolve(m);
        return m.ModelError.empty() && m.InfeasibleCount <= 0 && !m.Unbounded;
    }
    double activite(const std::string& nom)
    {
        for (int p = 1; p <= m.ColumnCount; ++p)
            if (m.col(p).Name == nom)
                return m.col(p).Activity;
        return NAN;
    }
    TLpModel m;
};

} // namespace

TEST_F(ModeleOptimisationTest, WhichLinesAreColumns)
{
    ctx.GroupesChoix = {"40"};
    ctx.AlternativesCourantes = {"1"};
    struct Cas {
        const char* quoi;
        int ordre, sorte, sousLigne;
        bool noAli;
        Champs champs;
        bool attendu;
    };
    const Cas cas[] = {
        {"feed", 10, 1, 0, true, {}, true},
        {"feed without number", 10, 1, 0, false, {}, false},
        {"mix head without number", 10, 5, 0, false, {}, true},
        {"mix part", 10, 6, 0, true, {}, false},
        {"hidden line", 10, 7, 0, true, {}, false},
        {"custom-feed head", 10, 4, 0, true, {}, false},
        {"selected component", 10, 3, 0, true, {{"DRA_SELECTED", "True"}, {"DRA_OPTIQTEMAX", "100"}}, true},
        {"component bounds empty", 10, 3, 0, true, {{"DRA_SELECTED", "True"}}, true},
        {"component maximum 120", 10, 3, 0, true, {{"DRA_SELECTED", "True"}, {"DRA_OPTIQTEMAX", "120"}}, false},
        {"component minimum -1", 10, 3, 0, true, {{"DRA_SELECTED", "True"}, {"DRA_OPTIQTEMIN", "-1"}}, false},
        {"component not selected", 10, 3, 0, true, {{"DRA_OPTIQTEMAX", "50"}}, false},
        {"alternative under study", 40, 2, 1, true, {}, true},
        {"other alternative", 40, 2, 0, true, {}, false},
        {"alternative of no group", 50, 2, 1, true, {}, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ASSERT_TRUE(lignes.append());
        lignes.fieldByName("DRA_ORDRE").setAsInteger(c.ordre);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(c.sorte);
        lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(c.sousLigne);
        if (c.noAli)
            lignes.fieldByName("DRA_NOALI").setAsInteger(7);
        for (const auto& [nom, valeur] : c.champs)
            lignes.fieldByName(nom).setAsString(valeur);
        ASSERT_TRUE(lignes.post());
        EXPECT_EQ(LigneOptimisable(ctx, lignes), c.attendu);
    }
    lignes.first();
    EXPECT_EQ(NomColonneOptim(lignes), "ALI_10_7_1_0");
    lignes.next();
    EXPECT_EQ(NomColonneOptim(lignes), "ALI_10__1_0") << "an empty feed number gives an empty part";
}

TEST_F(ModeleOptimisationTest, ScriptEntriesOfOneLine)
{
    // A concentrate at 80 % dry matter (value factor 1.25) and a forage (factor 1).
    struct Cas {
        const char* quoi;
        Champs ligne;
        std::vector<std::pair<std::string, std::string>> min, max;
        std::vector<std::string> presentes, absentes;
        int kgParPrix1 = 1, kgParPrix2 = 1;
    };
    const std::string c = "ALI_20_2_1_0";
    const Champs concentre = {{"DRA_PMS", "80"}, {"DRA_OPTICALC", "True"}};
    auto avec = [&](Champs base, const Champs& plus) {
        for (const auto& [k, v] : plus)
            base[k] = v;
        return base;
    };
    const Cas cas[] = {
        {"an empty value gives no coefficient", avec(concentre, {{"DRA_UFL", "1"}}), {}, {},
         {"1MINUFL!" + c + "!1.25"}, {"1MINPDIE!" + c}},
        {"absolute minimum is the right-hand side", avec(concentre, {{"DRA_UFL", "1"}}), {{"UFL", "15"}}, {},
         {"2MINUFL!15"}, {"0MAXUFL!L"}},
        {"absolute maximum adds its row", avec(concentre, {{"DRA_UFL", "1"}}), {}, {{"UFL", "20"}},
         {"0MAXUFL!L", "1MAXUFL!" + c + "!1.25", "2MAXUFL!20"}, {}},
        {"per-kg code: value minus bound, right-hand side 0", avec(concentre, {{"DRA_MAT", "120"}}),
         {{"MAT", "140"}}, {{"MAT", "170"}},
         {"1MINMAT!" + c + "!10", "1MAXMAT!" + c + "!-20", "2MINMAT!0", "2MAXMAT!0"}, {}},
        {"amino acid: content minus bound times PDIE per kg DM", avec(concentre, {{"DRA_LYSDI", "6.5"}, {"DRA_PDIE", "80"}}),
         {{"LYSDI", "7"}}, {}, {"1MINLYSDI!" + c + "!-50"}, {}},
        {"empty minimum of a signed code", avec(concentre, {{"DRA_VAL3", "-2"}}), {}, {},
         {"2MINVAL3!-9999999", "2MINIT3!-9999999", "2MINMAT!0", "1MINVAL3!" + c + "!-2.5"}, {}},
        {"digestible calcium weighted", avec(concentre, {{"DRA_CADIG", "4"}}), {}, {}, {"1MINCADIG!" + c + "!10"}, {}},
        {"price per day over currency 1's basis", avec(concentre, {{"DRA_COUT1", "240"}}), {}, {},
         {"1COUT!" + c + "!0.3", "1MINCOUT1!" + c + "!0.3"}, {}, 1000},
        {"currency 2's price over currency 2's basis", avec(concentre, {{"DRA_COUT2", "400"}}), {{"COUT2", "1"}}, {},
         {"1MINCOUT2!" + c + "!0.5", "2MINCOUT2!1"}, {}, 1, 1000},
        {"empty phosphorus and calcium count as 0", concentre, {{"PKG", "4"}, {"CAKG", "6"}}, {{"PKG", "9"}},
         {"1MINPKG!" + c + "!-4", "1MAXPKG!" + c + "!-9", "1MINCAKG!" + c + "!-6"}, {"0MAXCAKG!L"}},
        {"PDIN minus PDIE only with its bound", avec(concentre, {{"DRA_PDIN", "100"}, {"DRA_PDIE", "80"}}),
         {{"PDINE", "10"}}, {}, {"1MINPDINE!" + c + "!15", "2MINPDINE!0"}, {"1MAXPDINE!" + c}},
        {"no concentrate maximum, no row", concentre, {{"KGCC", "1"}}, {},
         {"1_MINKGCC!" + c + "!1.25", "2_MINKGCC!1", "1_MINFOURMS!" + c + "!0"}, {"0_MAXKGCC!L"}},
        {"concentrate maximum as right-hand side", concentre, {}, {{"KGCC", "6"}, {"KGMS", "20"}},
         {"0_MAXKGCC!L", "1_MAXKGCC!" + c + "!1.25", "2_MAXKGCC!6", "2_MAXTOTMS!20", "1_MAXTOTMS!" + c + "!1"},
         {"0_MAXFOURMS!L"}},
        {"forage counts as forage dry matter", {{"DRA_PMS", "30"}, {"DRA_UEL", "1.1"}, {"DRA_UFL", "0.9"}}, {},
         {{"KGMB", "12"}},
         {"1MINUFL!" + c + "!0.9", "1_MINFOURMS!" + c + "!1", "1_MAXFOURMS!" + c + "!1", "1_MINKGCC!" + c + "!0",
          "3" + c + "!FX!0"}, {}},
        {"2 kg of a concentrate at 80 % is 1.6 kg DM", avec(concentre, {{"DRA_OPTIQTEMIN", "2"}, {"DRA_OPTIQTEMAX", "5"}}),
         {}, {}, {"3" + c + "!LO!1.6", "3" + c + "!UP!4"}, {"3" + c + "!FX"}},
        {"not computed: fixed at its quantity", {{"DRA_PMS", "80"}, {"DRA_KGMS", "1.5"}, {"DRA_OPTIQTEMIN", "2"}}, {}, {},
         {"3" + c + "!FX!1.5"}, {"3" + c + "!LO!1.6"}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        ctx = ContexteOptimisation{};
        ctx.CodeEncombrement = "UEL";
        ctx.CodeEnergie = "UFL";
        ctx.PoidsCaDig = 2;
        ctx.NbKgPourPrix1 = k.kgParPrix1;
        ctx.NbKgPourPrix2 = k.kgParPrix2;
        lignes.close();
        mn.close();
        mx.close();
        SetUp();
        ctx.PoidsCaDig = 2;
        ctx.NbKgPourPrix1 = k.kgParPrix1;
        ctx.NbKgPourPrix2 = k.kgParPrix2;
        ligne(20, k.ligne);
        for (const auto& [code, v] : k.min)
            borne(mn, code, v);
        for (const auto& [code, v] : k.max)
            borne(mx, code, v);
        construire();
        for (const std::string& e : k.presentes)
            EXPECT_TRUE(contient(e)) << e;
        for (const std::string& e : k.absentes)
            EXPECT_TRUE(entrees(e).empty()) << e;
    }
}

TEST_F(ModeleOptimisationTest, PercentageBoundsBecomeRowsOverEveryColumn)
{
    ligne(10, {{"DRA_PMS", "50"}, {"DRA_OPTICALC", "True"}, {"DRA_OPTIUNITE", "%"}, {"DRA_OPTIQTEMIN", "20"},
               {"DRA_OPTIQTEMAX", "60"}});
    ligne(20, {{"DRA_PMS", "80"}, {"DRA_OPTICALC", "True"}});
    ligne(30, {{"DRA_OPTICALC", "True"}}); // no dry matter: coefficient 0
    construire();
    const std::vector<std::string> attendu = {
        "0_MINALI_10_1_1_0!G",
        "1_MINALI_10_1_1_0!ALI_10_1_1_0!160",
        "1_MINALI_10_1_1_0!ALI_20_2_1_0!-25",
        "1_MINALI_10_1_1_0!ALI_30_3_1_0!0",
        "2_MINALI_10_1_1_0!0",
        "0_MAXALI_10_1_1_0!L",
        "1_MAXALI_10_1_1_0!ALI_10_1_1_0!80",
        "1_MAXALI_10_1_1_0!ALI_20_2_1_0!-75",
        "1_MAXALI_10_1_1_0!ALI_30_3_1_0!0",
        "2_MAXALI_10_1_1_0!0",
    };
    std::vector<std::string> v = entrees("0_MINALI"), w = entrees("1_MINALI"), x = entrees("2_MINALI");
    std::vector<std::string> obtenu;
    for (auto* p : {&v, &w, &x})
        obtenu.insert(obtenu.end(), p->begin(), p->end());
    for (auto* p : {"0_MAXALI", "1_MAXALI", "2_MAXALI"})
        for (const std::string& e : entrees(p))
            obtenu.push_back(e);
    EXPECT_EQ(obtenu, attendu);
    EXPECT_TRUE(entrees("3ALI_10").empty()) << "a percentage bound sets no column bound";
}

TEST_F(ModeleOptimisationTest, ChoiceLabelJoinsTheAlternativesStudied)
{
    ctx.ModeChoix = true;
    ctx.GroupesChoix = {"10", "20"};
    ctx.AlternativesCourantes = {"1", "0"};
    for (auto [ordre, sous, nom] : {std::tuple{10, 0, "Hay"}, {10, 1, "Silage"}, {20, 0, "Barley"}, {20, 1, "Wheat"}}) {
        ASSERT_TRUE(lignes.append());
        lignes.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(2);
        lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(sous);
        lignes.fieldByName("DRA_NOALI").setAsInteger(ordre + sous);
        lignes.fieldByName("DRA_NOM").setAsString(nom);
        ASSERT_TRUE(lignes.post());
    }
    construire();
    EXPECT_EQ(ctx.LibelleCombinaison, "Silage@@@Barley");
    EXPECT_EQ(ctx.ColonnesPassage, (std::vector<std::string>{"ALI_10_11_2_1", "ALI_20_20_2_0"}));
    EXPECT_EQ(ctx.ColonnesLignes.size(), 4u) << "every alternative is listed";
}

TEST_F(ModeleOptimisationTest, FillRowsCountForagesAndConcentratesWithEnergy)
{
    ligne(10, {{"DRA_PMS", "35"}, {"DRA_UEL", "1.1"}, {"DRA_UFL", "0.9"}, {"DRA_OPTICALC", "True"}});
    ligne(20, {{"DRA_PMS", "80"}, {"DRA_UFL", "1"}, {"DRA_OPTICALC", "True"}});
    ligne(30, {{"DRA_PMS", "95"}, {"DRA_UFL", "0"}, {"DRA_OPTICALC", "True"}}); // mineral
    borne(mn, "UEL", "16");
    borne(mx, "UEL", "17.5");
    construire();
    ctx.CoefEncombrementConcentre = 0.4;
    Passe p;
    RejouerScriptModele(ctx, p.m);
    AjouterLignesEncombrement(ctx, tables(), p.m);
    struct Cas {
        const char* ligne;
        const char* colonne;
        double attendu;
    } cas[] = {
        {"MINUEL", "ALI_10_1_1_0", 1.1}, {"MAXUEL", "ALI_10_1_1_0", 1.1},
        {"MINUEL", "ALI_20_2_1_0", 0.5}, {"MAXUEL", "ALI_20_2_1_0", 0.5},
        {"MINUEL", "ALI_30_3_1_0", 0},   {"MAXUEL", "ALI_30_3_1_0", 0},
    };
    for (const Cas& c : cas)
        EXPECT_NEAR(p.coef(c.ligne, c.colonne), c.attendu, 1e-12) << c.ligne << " " << c.colonne;
    EXPECT_DOUBLE_EQ(p.rhs("MINUEL"), 16);
    EXPECT_DOUBLE_EQ(p.rhs("MAXUEL"), 17.5);
}

TEST_F(ModeleOptimisationTest, CustomFeedRowsAndComponentBounds)
{
    const Champs comp = {{"DRA_SELECTED", "True"}, {"DRA_TYPE1LIGNE", "3"}};
    auto avec = [&](Champs plus) {
        for (const auto& [k, v] : comp)
            plus[k] = v;
        return plus;
    };
    ligne(10, avec({{"DRA_PMS", "80"}, {"DRA_OPTIQTEMIN", "2"}, {"DRA_OPTIQTEMAX", "10"}, {"DRA_OPTIUNITE", "%"},
                    {"DRA_OPTIPXVENTE", "0.2"}, {"DRA_COUT1", "0.9"}}));
    ligne(20, avec({{"DRA_PMS", "50"}, {"DRA_OPTIQTEMIN", "1"}, {"DRA_OPTIUNITE", "Kg"}}));
    ligne(30, avec({{"DRA_PMS", "0"}, {"DRA_OPTIQTEMAX", "3"}})); // no dry matter
    ligne(40, avec({{"DRA_PMS", "90"}, {"DRA_OPTIQTEMAX", "120"}})); // not a column
    construire();
    ASSERT_EQ(ctx.ColonnesComposants.size(), 3u);
    EXPECT_TRUE(contient("1COUT!ALI_10_1_3_0!0.25")) << "a component is priced at its sale price";
    Passe p;
    RejouerScriptModele(ctx, p.m);
    AjouterLignesAlimCarte(ctx, tables(), p.m, 5);
    EXPECT_EQ(p.m.ModelError, "") << "a component without dry matter must leave the model sound";
    struct Cas {
        const char* colonne;
        double coef, bas, haut;
    } cas[] = {
        {"ALI_10_1_3_0", 1.25, 2 * 0.8 * 5 / 100, 10 * 0.8 * 5 / 100},
        {"ALI_20_2_3_0", 2, 0.5, 1e21},
        {"ALI_30_3_3_0", 0, -1e21, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.colonne);
        const double coefMin = p.coef("_MINQTEALIMCARTE", c.colonne);
        EXPECT_TRUE(std::isfinite(coefMin));
        EXPECT_NEAR(coefMin, c.coef, 1e-12);
        EXPECT_NEAR(p.coef("_MAXQTEALIMCARTE", c.colonne), c.coef, 1e-12);
        const int j = p.colonne(c.colonne);
        ASSERT_GT(j, 0);
        EXPECT_NEAR(p.m.col(j).Lower, c.bas, 1e-12);
        EXPECT_NEAR(p.m.col(j).Upper, c.haut, 1e-12);
    }
    EXPECT_EQ(p.colonne("ALI_40_4_3_0"), 0);
    EXPECT_DOUBLE_EQ(p.rhs("_MINQTEALIMCARTE"), 5);
    EXPECT_DOUBLE_EQ(p.rhs("_MAXQTEALIMCARTE"), 5);
    EXPECT_TRUE(entrees("3ALI_").empty()) << "components take no bound from the script";
}

// The read-back and the failure report find what a row stands for in the row table:
// every row of a pass, the script's and the pass's own, is there with its kind.
TEST_F(ModeleOptimisationTest, RowTableNamesEveryRowOfAPass)
{
    const Champs comp = {{"DRA_SELECTED", "True"}, {"DRA_TYPE1LIGNE", "3"}, {"DRA_PMS", "80"}};
    ligne(10, {{"DRA_PMS", "50"}, {"DRA_UFL", "0.9"}, {"DRA_OPTICALC", "True"}, {"DRA_OPTIUNITE", "%"},
               {"DRA_OPTIQTEMIN", "20"}, {"DRA_OPTIQTEMAX", "60"}});
    ligne(20, {{"DRA_PMS", "30"}, {"DRA_UEL", "1.1"}, {"DRA_UFL", "0.8"}, {"DRA_OPTICALC", "True"}});
    ligne(30, comp);
    borne(mx, "UFL", "20");
    borne(mx, "KGMS", "25");
    borne(mx, "UEL", "18");
    construire();
    Passe p;
    RejouerScriptModele(ctx, p.m);
    AjouterLignesEncombrement(ctx, tables(), p.m);
    AjouterLignesAlimCarte(ctx, tables(), p.m, 5);
    ctx.PlancherProteines = 1;
    AjouterLigneSpeMatu(ctx, p.m, 5);
    ASSERT_EQ(p.m.ModelError, "");

    const TableLignesProgramme& table = ctx.LignesProgramme;
    for (int32_t i = 1; i <= p.m.RowCount; ++i) {
        const TLpRow& r = p.m.row(i);
        SCOPED_TRACE(r.Name);
        const LigneProgramme* l = table.Trouver(r.Name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Sorte, r.Kind);
    }
    EXPECT_EQ(table.Taille(), std::size_t(p.m.RowCount)) << "no row recorded that the pass lacks";

    struct Cas {
        const char* ligne;
        RoleLigne role;
        const char* code;
        BorneLigne borne;
    } cas[] = {
        {"COUT", RoleLigne::Objectif, "", BorneLigne::Aucune},
        {"MINUFL", RoleLigne::Critere, "UFL", BorneLigne::Min},
        {"MAXUFL", RoleLigne::Critere, "UFL", BorneLigne::Max},
        {"MINLYSDI", RoleLigne::Critere, "LYSDI", BorneLigne::Min},
        {"MINPKG", RoleLigne::Critere, "PKG", BorneLigne::Min},
        {"MINPDINE", RoleLigne::Critere, "PDINE", BorneLigne::Min},
        {"MINUEL", RoleLigne::Critere, "UEL", BorneLigne::Min},
        {"MAXUEL", RoleLigne::Critere, "UEL", BorneLigne::Max},
        {"_MINTOTMS", RoleLigne::Poids, "KGMS", BorneLigne::Min},
        {"_MAXTOTMS", RoleLigne::Poids, "KGMS", BorneLigne::Max},
        {"_MINFOURMS", RoleLigne::Poids, "KGMB", BorneLigne::Min},
        {"_MINKGCC", RoleLigne::Poids, "KGCC", BorneLigne::Min},
        {"_MINALI_10_1_1_0", RoleLigne::PartLigne, "ALI_10_1_1_0", BorneLigne::Min},
        {"_MAXALI_10_1_1_0", RoleLigne::PartLigne, "ALI_10_1_1_0", BorneLigne::Max},
        {"_MINQTEALIMCARTE", RoleLigne::Quantite, "", BorneLigne::Min},
        {"_MAXQTEALIMCARTE", RoleLigne::Quantite, "", BorneLigne::Max},
        {"_MIN_SPEMAT", RoleLigne::Proteines, "", BorneLigne::Min},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        const LigneProgramme* l = table.Trouver(c.ligne);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Role, c.role);
        EXPECT_EQ(l->Code, c.code);
        EXPECT_EQ(l->Borne, c.borne);
    }
    EXPECT_EQ(table.Trouver("MAXPKG"), nullptr) << "no maximum, no row";

    // A second pass adds its own rows again: the table keeps one entry a row.
    const std::size_t avant = table.Taille();
    Passe q;
    RejouerScriptModele(ctx, q.m);
    AjouterLignesEncombrement(ctx, tables(), q.m);
    EXPECT_EQ(table.Taille(), avant);
}

// The model keeps a name cut to its length; the table finds the row by either form.
TEST(TableLignesProgramme, FindsARowByTheNameTheModelKeeps)
{
    TableLignesProgramme t;
    const std::string longue = "_MINALI_10000_123456789_2_15";
    t.Ajouter({longue, RoleLigne::PartLigne, "ALI_10000_123456789_2_15", BorneLigne::Min, LpRowG});
    ASSERT_GT(longue.size(), LpCutName(longue).size());
    for (const std::string& nom : {longue, LpCutName(longue)}) {
        const LigneProgramme* l = t.Trouver(nom);
        ASSERT_NE(l, nullptr) << nom;
        EXPECT_EQ(l->Code, "ALI_10000_123456789_2_15");
    }
    EXPECT_EQ(t.Trouver("_MINALI_10000"), nullptr);
    t.Vider();
    EXPECT_EQ(t.Trouver(longue), nullptr);
}

TEST_F(ModeleOptimisationTest, NoCustomFeedRowsWithoutComponents)
{
    ligne(10, {{"DRA_PMS", "80"}});
    construire();
    Passe p;
    RejouerScriptModele(ctx, p.m);
    AjouterLignesAlimCarte(ctx, tables(), p.m, 5);
    EXPECT_EQ(LpFindRow(p.m, "_MINQTEALIMCARTE"), 0);
}

TEST_F(ModeleOptimisationTest, ReplayKeepsFifteenDigitsAndSkipsUnknownEntries)
{
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(std::string(1, sep));
        vx::FormatSettings::setDecimalSeparator(sep);
        ContexteOptimisation c;
        ScriptAjouterLigne(c, "COUT", 'N');
        ScriptAjouterLigne(c, "MINX", 'G');
        ScriptCoefficient(c, "COUT", "A", 1.0 / 3);
        ScriptCoefficient(c, "MINX", "A", 2);
        ScriptSecondMembre(c, "MINX", 0.1);
        ScriptBorne(c, "A", "UP", 2.5);
        c.ScriptModele.push_back("9MINX!A!100"); // not an operation
        c.ScriptModele.push_back("");
        EXPECT_EQ(c.ScriptModele[2], std::string("1COUT!A!0") + sep + "333333333333333");
        EXPECT_EQ(c.ScriptModele[5], std::string("3A!UP!2") + sep + "5");
        Passe p;
        RejouerScriptModele(c, p.m);
        EXPECT_EQ(p.coef("COUT", "A"), 0.333333333333333);
        EXPECT_EQ(p.coef("MINX", "A"), 2);
        EXPECT_EQ(p.rhs("MINX"), 0.1);
        EXPECT_EQ(p.m.col(p.colonne("A")).Upper, 2.5);
    }
}

// Hay (forage, 50 % DM), a concentrate (80 % DM, at most 4 kg as fed) and a
// mineral fixed at 0.1 kg; at least 15 UFL and 1500 g PDIE, at most 20.1 kg DM.
// By hand: with f hay and c concentrate (kg DM), PDIE 70f + 120c >= 1500 and
// f + c <= 20 bind: c = 2, f = 18 (UFL 16.8); cost 0.05 x 18 + 0.3 x 2 + 0.5 x 0.1 = 1.55.
TEST_F(ModeleOptimisationTest, GoldenScriptAndItsOptimum)
{
    ligne(10, {{"DRA_PMS", "50"}, {"DRA_UEL", "1"}, {"DRA_UFL", "0.8"}, {"DRA_PDIN", "60"}, {"DRA_PDIE", "70"},
               {"DRA_COUT1", "0.05"}, {"DRA_OPTICALC", "True"}});
    ligne(20, {{"DRA_PMS", "80"}, {"DRA_UFL", "0.96"}, {"DRA_PDIN", "120"}, {"DRA_PDIE", "96"},
               {"DRA_COUT1", "0.24"}, {"DRA_OPTICALC", "True"}, {"DRA_OPTIQTEMAX", "4"}, {"DRA_OPTIUNITE", "Kg"}});
    ligne(30, {{"DRA_PMS", "100"}, {"DRA_CATOT", "200"}, {"DRA_COUT1", "0.5"}, {"DRA_KGMS", "0.1"}});
    borne(mn, "UFL", "15");
    borne(mn, "PDIE", "1500");
    borne(mx, "KGMS", "20.1");
    construire();

    std::vector<std::string> attendu = {"0COUT!N"};
    auto codes = [] {
        std::vector<std::string> v;
        for (sv s : CriteresOptimAbsolus)
            v.emplace_back(s);
        for (sv s : CriteresOptimRelatifs)
            v.emplace_back(s);
        for (sv s : CriteresOptimAcidesAmines)
            v.emplace_back(s);
        return v;
    }();
    ASSERT_EQ(codes.size(), 82u);
    for (const std::string& c : codes)
        attendu.push_back("0MIN" + c + "!G");
    for (const char* e : {"0MINPKG!G", "0MINCAKG!G", "0MINPDINE!G", "0_MINTOTMS!G", "0_MAXTOTMS!L", "0_MINFOURMS!G",
                          "0_MINKGCC!G",
                          // hay
                          "1COUT!ALI_10_1_1_0!0.05", "1MINPDIN!ALI_10_1_1_0!60", "1MINPDIE!ALI_10_1_1_0!70",
                          "1MINUFL!ALI_10_1_1_0!0.8", "1MINCOUT1!ALI_10_1_1_0!0.05", "1MINPKG!ALI_10_1_1_0!0",
                          "1MINCAKG!ALI_10_1_1_0!0", "1_MINTOTMS!ALI_10_1_1_0!1", "1_MAXTOTMS!ALI_10_1_1_0!1",
                          "1_MINFOURMS!ALI_10_1_1_0!1", "1_MINKGCC!ALI_10_1_1_0!0",
                          // concentrate, values per kg as fed x 1.25
                          "1COUT!ALI_20_2_1_0!0.3", "1MINPDIN!ALI_20_2_1_0!150", "1MINPDIE!ALI_20_2_1_0!120",
                          "1MINUFL!ALI_20_2_1_0!1.2", "1MINCOUT1!ALI_20_2_1_0!0.3", "1MINPKG!ALI_20_2_1_0!0",
                          "1MINCAKG!ALI_20_2_1_0!0", "1_MINTOTMS!ALI_20_2_1_0!1", "1_MAXTOTMS!ALI_20_2_1_0!1",
                          "1_MINFOURMS!ALI_20_2_1_0!0", "1_MINKGCC!ALI_20_2_1_0!1.25",
                          // mineral
                          "1COUT!ALI_30_3_1_0!0.5", "1MINCATOT!ALI_30_3_1_0!200", "1MINCOUT1!ALI_30_3_1_0!0.5",
                          "1MINPKG!ALI_30_3_1_0!0", "1MINCAKG!ALI_30_3_1_0!200", "1_MINTOTMS!ALI_30_3_1_0!1",
                          "1_MAXTOTMS!ALI_30_3_1_0!1", "1_MINFOURMS!ALI_30_3_1_0!0", "1_MINKGCC!ALI_30_3_1_0!1"})
        attendu.emplace_back(e);
    for (const std::string& c : codes) {
        std::string rhs = "0";
        if (c == "UFL")
            rhs = "15";
        else if (c == "PDIE")
            rhs = "1500";
        else if (c == "IT3" || c.rfind("VAL", 0) == 0)
            rhs = "-9999999";
        attendu.push_back("2MIN" + c + "!" + rhs);
    }
    for (const char* e : {"2_MINTOTMS!0", "2_MAXTOTMS!20.1", "2_MINFOURMS!0", "2_MINKGCC!0",
                          "3ALI_20_2_1_0!UP!3.2", "3ALI_30_3_1_0!FX!0.1"})
        attendu.emplace_back(e);

    const auto& script = ctx.ScriptModele;
    for (std::size_t i = 0; i < std::min(script.size(), attendu.size()); ++i)
        EXPECT_EQ(script[i], attendu[i]) << "entry " << i;
    EXPECT_EQ(script.size(), attendu.size());
    EXPECT_EQ(ctx.ColonnesPassage, (std::vector<std::string>{"ALI_10_1_1_0", "ALI_20_2_1_0", "ALI_30_3_1_0"}));
    EXPECT_EQ(ctx.PMSPassage, (std::vector<double>{50, 80, 100}));

    Passe p;
    RejouerScriptModele(ctx, p.m);
    AjouterLignesAlimCarte(ctx, tables(), p.m, 0);
    ASSERT_TRUE(p.resoudre());
    EXPECT_NEAR(p.m.ObjectiveValue, 1.55, 1e-9);
    EXPECT_NEAR(p.activite("ALI_10_1_1_0"), 18, 1e-9);
    EXPECT_NEAR(p.activite("ALI_20_2_1_0"), 2, 1e-9);
    EXPECT_NEAR(p.activite("ALI_30_3_1_0"), 0.1, 1e-9);
}

TEST_F(ModeleOptimisationTest, WorkListEntriesPerKgOfDryMatter)
{
    const Champs comp = {{"DRA_TYPE1LIGNE", "3"}, {"DRA_SELECTED", "True"}};
    auto avec = [&](Champs plus) {
        for (const auto& [k, v] : comp)
            plus[k] = v;
        return plus;
    };
    ligne(10, {{"DRA_PMS", "40"}, {"DRA_UEL", "1.2"}, {"DRA_UFL", "0.9"}, {"DRA_UFV", "-1"}, {"DRA_AMIDSOLUBLE", "30"},
               {"DRA_AMIDRUMEN", "20"}});
    ligne(20, {{"DRA_PMS", "80"}, {"DRA_AMIDSOLUBLE", "40"}, {"DRA_AMIDRUMEN", "8"}});
    ligne(30, {{"DRA_PMS", "0"}, {"DRA_AMIDSOLUBLE", "40"}}); // no dry matter: 0, never infinite
    ligne(40, avec({{"DRA_PMS", "50"}, {"DRA_MAT", "100"}, {"DRA_OPTIPROTTAN", "True"}, {"DRA_AMIDSOLUBLE", "10"},
                    {"DRA_OPTIUNITE", "%"}, {"DRA_OPTIQTEMIN", "5"}}));
    ligne(50, avec({{"DRA_PMS", "50"}, {"DRA_MAT", "100"}}));                     // protein not tannable
    ligne(60, avec({{"DRA_PMS", "30"}, {"DRA_UEL", "0.9"}, {"DRA_MAT", "140"}})); // forage component
    construire();
    struct Cas {
        const char* colonne;
        bool fourrage;
        double encombrement, ufl, ufv;
        bool avecPMS;
        double pms, soluble, rumen;
    } lignesAttendues[] = {
        {"ALI_10_1_1_0", true, 1.2, 0.9, 0, true, 40, 30, 20},
        {"ALI_20_2_1_0", false, 0, 0, 0, true, 80, 50, 10},
        {"ALI_30_3_1_0", false, 0, 0, 0, true, 0, 0, 0},
        {"ALI_40_4_3_0", false, 0, 0, 0, true, 50, 20, 0},
        {"ALI_50_5_3_0", false, 0, 0, 0, true, 50, 0, 0},
        {"ALI_60_6_3_0", true, 0.9, 0, 0, true, 30, 0, 0},
    };
    ASSERT_EQ(ctx.ColonnesLignes.size(), std::size(lignesAttendues));
    for (std::size_t i = 0; i < std::size(lignesAttendues); ++i) {
        const auto& a = lignesAttendues[i];
        const ColonneLigne& e = ctx.ColonnesLignes[i];
        SCOPED_TRACE(a.colonne);
        EXPECT_EQ(e.Colonne, a.colonne);
        EXPECT_EQ(e.Fourrage, a.fourrage);
        EXPECT_EQ(e.Encombrement, a.encombrement);
        EXPECT_EQ(e.UFL, a.ufl);
        EXPECT_EQ(e.UFV, a.ufv);
        EXPECT_EQ(e.AvecPMS, a.avecPMS);
        EXPECT_EQ(e.PMS, a.pms);
        EXPECT_DOUBLE_EQ(e.AmidonSoluble, a.soluble);
        EXPECT_DOUBLE_EQ(e.AmidonRumen, a.rumen);
    }
    struct Comp {
        const char* colonne;
        const char* unite;
        std::optional<double> min;
        double proteine, soluble;
    } composants[] = {
        {"ALI_40_4_3_0", "%", 5, 200, 20},
        {"ALI_50_5_3_0", "", std::nullopt, 0, 0},
        {"ALI_60_6_3_0", "", std::nullopt, 140, 0},
    };
    ASSERT_EQ(ctx.ColonnesComposants.size(), std::size(composants));
    for (std::size_t i = 0; i < std::size(composants); ++i) {
        const auto& a = composants[i];
        const ColonneComposant& e = ctx.ColonnesComposants[i];
        SCOPED_TRACE(a.colonne);
        EXPECT_EQ(e.Colonne, a.colonne);
        EXPECT_EQ(e.Unite, a.unite);
        EXPECT_EQ(e.QteMin, a.min);
        EXPECT_EQ(e.QteMax, std::nullopt);
        EXPECT_DOUBLE_EQ(e.ProteineTannable, a.proteine);
        EXPECT_DOUBLE_EQ(e.AmidonSoluble, a.soluble);
    }
}
