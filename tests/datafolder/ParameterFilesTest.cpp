// The parameter files of the data folder: in step with their text sources, loaded
// through the parameter-set cache, holding every id the engine reads with the
// right read mode, and giving the published requirements for a dairy cow and a
// young bull.
#include "DataFolderPaths.h"

#include "analyses/AnalyseGlobale.h"
#include "calc/ParseCritere.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/ParametresCache.h"
#include "ration/RatParametres.h"
#include "settings/SaisieParametres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace {

constexpr int VacheLaitiere = 10020;
constexpr int JeuneBovin = 20470;

class ParameterFiles : public ::testing::Test {
protected:
    void SetUp() override { vx::FormatSettings::setDecimalSeparator('.'); }

    TRatParametres* production(int type, int expectedCalculation)
    {
        TRatParametres* table = nullptr;
        int calculation = -1;
        EXPECT_TRUE(cache.Choisir(type, table, calculation)) << type;
        EXPECT_EQ(calculation, expectedCalculation) << type;
        return table;
    }

    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    TParametresCache cache{datafolder::dataDir()};
};

std::string stripComments(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text[pos] != '#')
            out.append(text, pos, end - pos);
        pos = end;
    }
    return out;
}

TEST_F(ParameterFiles, ScrambledFilesMatchTheirTextSources)
{
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(datafolder::sourceDir() + "params")) {
        const std::string name = e.path().stem().string(); // "RA10020.syr"
        const auto source = vx::fs::readFile(e.path().string());
        const auto file = vx::fs::readFile(datafolder::dataDir() + name);
        ASSERT_TRUE(source && file) << name;
        EXPECT_EQ(ParamTextToFile(vx::utf8ToCp1252(stripComments(*source))), *file)
            << name << " is out of date: run tools/data/build-data.sh";
        ++count;
    }
    EXPECT_EQ(count, 26);
}

TEST_F(ParameterFiles, GeneralParametersHoldTheFeedGridLayout)
{
    TRatParametres general;
    general.RepertoireSource = datafolder::dataDir();
    general.TypeRation = TRatParametres::TypeRationGeneral;
    general.open();
    ASSERT_TRUE(general.LoadParametres());
    EXPECT_TRUE(ui.messages().empty());
    general.SetParamFilter(false, true, 70, "PAR_NUM");
    int n = 0;
    for (general.first(); !general.eof(); general.next(), ++n) {
        EXPECT_EQ(general.fieldByName("PAR_ID").asString(), std::to_string(n + 1));
        EXPECT_EQ(general.fieldByName("PAR_FORMULE").asString().rfind("ALI_", 0), 0u);
        EXPECT_GT(general.fieldByName("PAR_LARG").asInteger(), 0);
    }
    EXPECT_GT(n, 10);
}

TEST_F(ParameterFiles, ProductionsAndTheirFamiliesLoadWithoutMessages)
{
    for (int family : {10, 20, 30}) {
        TRatParametres t;
        t.RepertoireSource = datafolder::dataDir();
        t.TypeRation = family;
        t.open();
        EXPECT_TRUE(t.LoadParametres()) << family;
    }
    TRatParametres* cow = production(VacheLaitiere, 1);
    TRatParametres* bull = production(JeuneBovin, 3);
    ASSERT_TRUE(cow && bull);
    EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
    const std::vector<std::tuple<TRatParametres*, const char*, const char*>> description = {
        {cow, "TypeUE", "UEL"}, {cow, "TypeUF", "UFL"}, {cow, "CumulPROD", "6"}, {cow, "Espece", "10"},
        {bull, "TypeUE", "UEB"}, {bull, "TypeUF", "UFV"}, {bull, "CumulPROD", "7"}, {bull, "Espece", "20"},
    };
    for (const auto& [t, id, value] : description)
        EXPECT_EQ(GetParamField(t, id, "PAR_FORMULE"), value) << id;
}

// Read modes: a row read as a number must hold a plain number; the others must
// be formulas the front-end can evaluate.
enum Mode { Nombre, Formule };

void expectIds(TRatParametres* table, const std::vector<std::pair<std::string, Mode>>& ids)
{
    TParseCritere parser;
    parser.SetParametres(table);
    parser.OnVariable = [](const std::string&, double& v) {
        v = 1; // every variable answered: only the syntax is checked here
        return true;
    };
    for (const auto& [id, mode] : ids) {
        const std::string f = GetParamField(table, id, "PAR_FORMULE");
        EXPECT_FALSE(f.empty()) << id << " missing or empty";
        if (mode == Nombre) {
            double v = 0;
            EXPECT_TRUE(vx::tryStrToFloat(f, v)) << id << " is read as a number: \"" << f << "\"";
        } else {
            double v = 0;
            EXPECT_NO_THROW(parser.EvaluerParametre(id, v)) << id << ": " << f;
        }
    }
}

TEST_F(ParameterFiles, DairyCowHoldsEveryIdOfCalculationType1)
{
    TRatParametres* cow = production(VacheLaitiere, 1);
    ASSERT_TRUE(cow);
    expectIds(cow, {{"EqIngestion", Formule},  {"EqUF", Formule},        {"EqUFparL", Formule},
                    {"EqUFparPtpos", Formule}, {"EqUFparPtneg", Formule}, {"EqPDIE", Formule},
                    {"EqPDIN", Formule},       {"EqPDIEparL", Formule},   {"EqPDINparL", Formule},
                    {"EqPDIparPtpos", Formule}, {"EqCaDig", Formule},     {"EqCaDigpourPL", Formule},
                    {"EqPDig", Formule},       {"EqPDigpourPL", Formule}, {"EqPRumenMini", Formule},
                    {"EqMgDig", Formule},      {"EqSubst", Formule},      {"EqEECPos", Formule},
                    {"EqEECNeg", Formule},     {"EqPLPot", Formule},      {"EqNivEtable", Formule}});
    // The milk equations of the minerals are evaluated per kg with "%LAIT%" replaced.
    for (const char* id : {"EqCaDigpourPL", "EqPDigpourPL"})
        EXPECT_NE(GetParamField(cow, id, "PAR_FORMULE").find("%LAIT%"), std::string::npos) << id;
}

TEST_F(ParameterFiles, YoungBullHoldsEveryIdOfCalculationType3)
{
    TRatParametres* bull = production(JeuneBovin, 3);
    ASSERT_TRUE(bull);
    std::vector<std::pair<std::string, Mode>> ids = {
        {"EqIngestion", Formule}, {"EqUFEntr", Formule},  {"EqCaDig", Formule},     {"EqGMQCaDig", Formule},
        {"EqPDig", Formule},      {"EqGMQPDig", Formule}, {"EqMgDig", Formule},     {"EqNaDig", Formule},
        {"EqKDig", Formule},      {"EqClDig", Formule},   {"EqPondCaDig", Formule}, {"EqPondPDig", Formule},
        {"EqPondMgDig", Formule}, {"EqSubstS1", Formule}, {"EqSubstS2", Formule},
        {"EqUFGMQCoef", Nombre},  {"EqPDIA0", Nombre},    {"EqPDIA1", Nombre},      {"EqPDIGMQCoef", Nombre},
    };
    for (int i = 0; i <= 5; ++i) {
        ids.emplace_back("EqUFGMQA" + std::to_string(i), Nombre);
        ids.emplace_back("EqPDIGMQA" + std::to_string(i), Nombre);
    }
    expectIds(bull, ids);
    // Coverage rows are read as whole numbers.
    for (const char* id : {"COUVBESENTR_UF_", "COUVBESPROD_UF_", "COUVBESENTR_PDI_", "COUVBESPROD_PDI_", "PDIUFTOL"}) {
        int v = 0;
        EXPECT_TRUE(vx::tryStrToInt(GetParamField(bull, id, "PAR_FORMULE"), v)) << id;
        EXPECT_EQ(GetParamField(bull, id, "PAR_CODETYPE"), "110") << id;
    }
    // The environment coefficients the growth requirements read are named by ENVCODE.
    std::set<std::string> names;
    for (const char* column : {"PAR_LONGMAX", "PAR_DECIMALES", "PAR_BORNEINF", "PAR_BORNESUP"})
        names.insert(GetParamField(bull, "ENVCODE", column));
    EXPECT_EQ(names, (std::set<std::string>{"ENV_ENTR_UF", "ENV_PROD_UF", "ENV_PROD_PDIE", "ENV_PROD_PDIN"}));
    EXPECT_FALSE(GetParamField(bull, "ENVLOGEMENT", "PAR_NOMLONG").empty());
    // Divisors of the economic windows.
    for (const char* id : {"ECODUREEENG", "ECONIVETABLE"})
        EXPECT_NE(GetParamFormuleValue(bull, id), 0.0) << id;
}

TEST_F(ParameterFiles, LayoutRowsOfBothProductions)
{
    for (auto [type, calculation, production] : {std::tuple{VacheLaitiere, 1, "6"}, std::tuple{JeuneBovin, 3, "7"}}) {
        TRatParametres* t = this->production(type, calculation);
        ASSERT_TRUE(t);
        std::set<std::string> totals;
        t->SetParamFilter(false, true, 80, "");
        for (t->first(); !t->eof(); t->next())
            totals.insert(t->fieldByName("PAR_FORMULE").asString());
        t->ResetParamFilter();
        EXPECT_EQ(totals, (std::set<std::string>{"0", "1", "2", "3", "4", "5", production})) << type;
        t->SetParamFilter(false, false, 120, "");
        int inputs = 0;
        for (t->first(); !t->eof(); t->next(), ++inputs) {
            EXPECT_FALSE(t->fieldByName("PAR_MIN").asString().empty());
            EXPECT_FALSE(t->fieldByName("PAR_MAX").asString().empty());
        }
        t->ResetParamFilter();
        EXPECT_GE(inputs, 3) << type;
        EXPECT_EQ(GetParamField(t, "PAR_PDSVIF", "PAR_FORMULE"), "Obligatoire") << type;
    }
}

// Every production's value grid offers the mix number and share beside the dry
// matter, so that a user can make a mix without configuring the grid first; the
// rows bind consecutive columns.
TEST_F(ParameterFiles, EveryProductionOffersTheMixColumns)
{
    const std::pair<int, int> productions[] = {{10010, 1}, {10020, 1}, {10030, 1}, {10040, 2}, {20470, 3}, {20010, 5},
                                               {20020, 6}, {30010, 7}, {30020, 8}};
    for (auto [type, calculation] : productions) {
        SCOPED_TRACE(type);
        TRatParametres* t = this->production(type, calculation);
        ASSERT_TRUE(t);
        std::vector<std::string> colonnes;
        std::vector<int> positions;
        t->SetParamFilter(false, true, 70, "PAR_POS");
        for (t->first(); !t->eof(); t->next()) {
            colonnes.push_back(t->fieldByName("PAR_ID").asString());
            positions.push_back(t->fieldByName("PAR_POS").asInteger());
            if (colonnes.back() == "COL_NOMEL" || colonnes.back() == "COL_PCTMEL")
                EXPECT_GT(t->fieldByName("PAR_LARG").asInteger(), 0) << colonnes.back();
        }
        t->ResetParamFilter();
        ASSERT_GE(colonnes.size(), 3u);
        EXPECT_EQ(colonnes[0], "COL_PMS");
        EXPECT_EQ(colonnes[1], "COL_NOMEL");
        EXPECT_EQ(colonnes[2], "COL_PCTMEL");
        for (std::size_t i = 1; i < positions.size(); ++i)
            EXPECT_EQ(positions[i], positions[i - 1] + 1) << colonnes[i];
    }
}

// The criteria the engine, the gauges and the penalty indicators read. Each has a
// value formula; each threshold given is a number or a formula the front-end reads.
const std::vector<std::string> kRecommandations = {
    "PDIA", "PctLc", "PctCellBrute", "PctNDF", "PctLignine", "PctAmidRumen", "PctAmidIntes", "PctAmidSoluble",
    "PctAmidTot", "PctSucre", "IFIB", "MATGRA", "AGMono", "AGSature", "AGPoly", "Omega3", "PctMat", "LYSDI",
    "METDI", "PHEDI", "HISDI", "LEUDI", "THRDI", "ARGDI", "ProtRum", "K", "Na", "Cl", "S", "Biophase", "Zn",
    "Cu", "Se", "I", "Co", "Mn", "Fe", "Mo", "VitA", "VitD", "VitE", "AGE"};
// Penalty families "13" to "18" except "15"; PredictPH and PredDispoCu have no
// formula in these files (an absent criterion adds nothing).
const std::vector<std::string> kPenalites = {
    "AmidSucre", "PctLc", "PDIdivUF", "ProtRum", "P_AR", "S_AR", "IFIB", "PctAmidRumen", "PctNDF", "PctLignine",
    "PctCellBrute", "PDIA", "AG", "CumulAG", "PctAmidIntes", "Ca", "P_MM", "Mg", "Na", "S_MM", "K", "Cl",
    "Biophase", "Zn", "Cu", "Se", "VitA", "VitD", "VitE", "Fe", "Mn", "I", "Co", "Mo"};
// Ids of the gauges and squares of the analysis windows.
const std::vector<std::string> kJauges = {"AmidTotSucre", "PctAmidIntest", "AGInsature", "C182", "IT3", "CA", "CU"};

void expectCriteria(TRatParametres* table, const std::vector<std::string>& ids)
{
    TParseCritere parser;
    parser.SetParametres(table);
    parser.OnVariable = [](const std::string&, double& v) {
        v = 1;
        return true;
    };
    for (const auto& id : ids) {
        EXPECT_EQ(GetParamField(table, id, "PAR_ID"), id) << id << " missing";
        double v = 0;
        EXPECT_TRUE(parser.EvaluerParametre(id, v)) << id << ": " << GetParamField(table, id, "PAR_FORMULE");
        bool seuil = false;
        for (const char* column : {"PAR_MIN", "PAR_MAX", "PAR_RECOM", "PAR_CAR", "PAR_TOX"}) {
            const std::string t = GetParamField(table, id, column);
            if (t.empty())
                continue;
            seuil = seuil || std::string_view(column) != "PAR_RECOM";
            EXPECT_TRUE(vx::tryStrToFloat(t, v) || parser.EvaluerFormule(t, v)) << id << " " << column << ": " << t;
        }
        // A threshold without its weight would never count in the indicators.
        int poids = 0;
        if (seuil)
            EXPECT_TRUE(vx::tryStrToInt(GetParamField(table, id, "PAR_POIDS_MM"), poids)
                        || vx::tryStrToInt(GetParamField(table, id, "PAR_POIDS_CT"), poids))
                << id;
    }
}

std::set<std::string> resultCodes(TRatParametres* t)
{
    std::set<std::string> codes;
    t->SetParamFilter(true, false, 50, "");
    for (t->first(); !t->eof(); t->next())
        codes.insert(t->fieldByName("PAR_FORMULE").asString());
    t->ResetParamFilter();
    return codes;
}

TEST_F(ParameterFiles, CriteriaAndResultRowsOfBothProductions)
{
    TRatParametres* cow = production(VacheLaitiere, 1);
    TRatParametres* bull = production(JeuneBovin, 3);
    ASSERT_TRUE(cow && bull);
    for (TRatParametres* t : {cow, bull}) {
        expectCriteria(t, kRecommandations);
        expectCriteria(t, kPenalites);
        expectCriteria(t, kJauges);
    }
    expectCriteria(cow, {"LYSDI", "METDI", "LEUDI", "THRDI", "PHEDI", "HISDI"});
    expectCriteria(bull, {"AG", "AGInsature", "Omega3"});
    // The production's own row comes before the common one.
    EXPECT_EQ(GetParamField(cow, "PctNDF", "PAR_MIN"), "35");
    EXPECT_EQ(GetParamField(bull, "PctNDF", "PAR_MIN"), "28");
    EXPECT_EQ(resultCodes(cow), (std::set<std::string>{"1", "2", "7", "9", "10", "11", "12", "13", "14", "15", "16",
                                                       "17", "18", "19", "20", "21", "22", "23"}));
    EXPECT_EQ(resultCodes(bull), (std::set<std::string>{"1", "2", "3", "4", "5", "6", "10", "11", "12", "13", "14",
                                                        "15", "16", "17", "18", "21", "22", "23"}));
}

TEST_F(ParameterFiles, AnalysisEquationsOfBothProductions)
{
    TRatParametres* cow = production(VacheLaitiere, 1);
    TRatParametres* bull = production(JeuneBovin, 3);
    ASSERT_TRUE(cow && bull);
    expectIds(cow, {{"EqStadeLactSemaines", Formule}, {"EqStadeNECMini", Formule}, {"EqNECMini", Formule},
                    {"EqEtatCorpObjectifPre", Formule}, {"EqEtatCorpObjectifPost", Formule},
                    {"EqEcartEtatObjectifPre", Formule}, {"EqEcartEtatObjectifPost", Formule},
                    {"EqBesEau", Formule}, {"EqTauxUree", Formule}, {"EqPDIdivUF", Formule},
                    {"EqMATLait", Formule}, {"EqMATFecale", Formule}, {"EqMATUrinaire", Formule},
                    {"EqPdansLait", Formule}, {"EqPFecal", Formule}, {"EqPUrinaire", Formule}});
    expectIds(bull, {{"EqMATdansGMQ", Formule}, {"EqPdansGMQ", Formule}, {"EqMATFecale", Formule},
                     {"EqMATUrinaire", Formule}, {"EqPFecal", Formule}, {"EqPUrinaire", Formule},
                     {"EqPDIdivUF", Formule}, {"EqBesEau", Formule}});
    // Placeholders only their own services replace.
    for (const auto& [t, id, placeholder] : {std::tuple{cow, "EqBesEau", "%TEMP%"}, std::tuple{bull, "EqBesEau", "%TEMP%"},
                                             std::tuple{cow, "EqNECMini", "%STADE_NEC_MINI%"},
                                             std::tuple{cow, "EqEtatCorpObjectifPost", "%NEC_MINI%"}})
        EXPECT_NE(GetParamField(t, id, "PAR_FORMULE").find(placeholder), std::string::npos) << id;
    // The urine takes what the faeces and the milk or gain leave of the intake.
    for (const auto& [t, exporte] : {std::pair{cow, "EqMATLait"}, std::pair{bull, "EqMATdansGMQ"}}) {
        const std::string urine = GetParamField(t, "EqMATUrinaire", "PAR_FORMULE");
        EXPECT_NE(urine.find("EqMATFecale"), std::string::npos) << urine;
        EXPECT_NE(urine.find(exporte), std::string::npos) << urine;
    }
    // The environment coefficient of the cow's maintenance and its housing options.
    EXPECT_EQ(GetParamField(cow, "ENVCODE", "PAR_LONGMAX"), "ENV_ENTR_UF");
    EXPECT_EQ(GetParamField(cow, "ENVLOGEMENT", "PAR_FORMULE"), "313003"); // tied, the default
}

// The parameter screens show the translation of PAR_NOMLONG for the calculation,
// environment and economic rows, and of the environment options' values.
TEST_F(ParameterFiles, ParameterNamesOfTheScreensHaveTheirTexts)
{
    TTraductor traductor(datafolder::dataDir());
    traductor.ChargerLangue(1);
    TRatParametres* cow = production(VacheLaitiere, 1);
    TRatParametres* bull = production(JeuneBovin, 3);
    TRatParametres family;
    family.RepertoireSource = datafolder::dataDir();
    family.TypeRation = 10;
    family.open();
    TRatParametres goats;
    goats.RepertoireSource = datafolder::dataDir();
    goats.TypeRation = 30;
    goats.open();
    ASSERT_TRUE(cow && bull && family.LoadParametres() && goats.LoadParametres());
    std::vector<TRatParametres*> tables = {cow, bull, &family, &goats};
    for (auto [code, calculation] : {std::pair{10040, 2}, std::pair{20010, 5}, std::pair{20020, 6},
                                     std::pair{30010, 7}, std::pair{30020, 8}})
        tables.push_back(production(code, calculation));
    int names = 0;
    for (TRatParametres* t : tables) {
        ASSERT_TRUE(t);
        for (t->first(); !t->eof(); t->next()) {
            const int code = t->fieldByName("PAR_CODETYPE").asInteger();
            if (code != 110 && code != 140 && code != 500)
                continue;
            const std::string id = t->fieldByName("PAR_ID").asString();
            std::vector<std::string> texts{t->fieldByName("PAR_NOMLONG").asString()};
            if (code == 140 && id.rfind("ENV", 0) == 0 && id != "ENVCODE" && id != "ENVLIBELLE")
                texts.push_back(t->fieldByName("PAR_FORMULE").asString());
            for (const auto& text : texts) {
                if (text.empty())
                    continue;
                ++names;
                EXPECT_EQ(traductor.TraduireTexte(text).rfind("Undefined ID", 0), std::string::npos)
                    << id << ": " << text;
            }
        }
    }
    EXPECT_GT(names, 90);
}

// The front-end with the animal's inputs as the engine answers them.
struct Animal {
    std::map<std::string, double> variables;
    // A variable of the map; the calculation parameters (COUV...) at their default 100 %.
    static bool lire(const std::map<std::string, double>& vars, const std::string& name, double& v)
    {
        const auto it = vars.find(name);
        if (it == vars.end() && name.rfind("COUV", 0) == 0) {
            v = 1;
            return true;
        }
        v = it == vars.end() ? 0 : it->second;
        return it != vars.end();
    }
    double evaluate(TRatParametres* table, const std::string& id, double lait = 0) const
    {
        TParseCritere parser;
        parser.SetParametres(table);
        auto vars = variables;
        vars["LAIT"] = lait;
        parser.OnVariable = [vars](const std::string& name, double& v) { return lire(vars, name, v); };
        double v = 0;
        EXPECT_TRUE(parser.EvaluerParametre(id, v)) << id;
        return v;
    }
    // The formula of id with its placeholders replaced as text first, as the
    // services that own them do ("%TEMP%", "%UREE_LAIT%", "%NEC_MINI%" ...).
    double evaluateWith(TRatParametres* table, const std::string& id,
                        const std::vector<std::pair<std::string, std::string>>& placeholders) const
    {
        std::string formule = GetParamField(table, id, "PAR_FORMULE");
        for (const auto& [from, to] : placeholders)
            for (auto pos = formule.find(from); pos != std::string::npos; pos = formule.find(from, pos + to.size()))
                formule.replace(pos, from.size(), to);
        TParseCritere parser;
        parser.SetParametres(table);
        parser.OnVariable = [this](const std::string& name, double& v) { return lire(variables, name, v); };
        double v = 0;
        EXPECT_TRUE(parser.EvaluerFormule(formule, v)) << id << ": " << formule;
        return v;
    }
};

TEST_F(ParameterFiles, DairyCowOf650KgGiving30KgOfMilk)
{
    TRatParametres* cow = production(VacheLaitiere, 1);
    ASSERT_TRUE(cow);
    const double pm = std::pow(650.0, 0.75); // 128.73
    const Animal a{{{"OBJECTIF_PDSVIF", 650}, {"OBJECTIF_PRODLAIT", 30}, {"OBJECTIF_TB", 42}, {"OBJECTIF_TP", 33},
                    {"OBJECTIF_ETATCORP", 3}, {"OBJECTIF_STADE_LACT", 8}, {"PM", pm}, {"APPORTS_MS", 21},
                    {"ENV_ENTR_UF", 1}}};
    // Worked out by hand from the INRA equations.
    const std::vector<std::tuple<const char*, double, double>> cases = {
        {"EqUF", 0.041 * pm, 0},                  // 0.041 x 650^0.75 = 5.278
        {"EqUFparL", 0.4576, 0},                  // 0.44 + 0.0055 x 2 + 0.0033 x 2
        // (13.9 + 0.015 x 50 + 0.15 x 30 + 0) x (0.7 + 0.3 (1 - e^(-0.16 x 8))), week 8
        {"EqIngestion", 19.15 * 0.916589, 0},
        {"EqPDIE", 418.378, 0},                   // 3.25 x 650^0.75
        {"EqPDINparL", 51.5625, 0},               // 33 / 0.64
        {"EqCaDig", 19.123, 0},                   // 0.663 x 21 + 0.008 x 650
        {"EqCaDigpourPL", 37.5, 30},              // 1.25 x 30
        {"EqPDig", 18.73, 0},                     // 0.83 x 21 + 0.002 x 650
        {"EqPDigpourPL", 27.0, 30},               // 0.9 x 30
        {"EqMgDig", 5.55, 0},                     // 0.003 x 650 + 0.12 x 30
    };
    for (const auto& [id, expected, lait] : cases)
        EXPECT_NEAR(a.evaluate(cow, id, lait), expected, 0.001) << id;
    // Daily totals: 5.278 + 30 x 0.4576 = 19.006 UFL; 418.378 + 30 x 51.5625 = 1965.253 g PDIE.
    EXPECT_NEAR(a.evaluate(cow, "EqUF") + 30 * a.evaluate(cow, "EqUFparL"), 19.006, 0.001);
    EXPECT_NEAR(a.evaluate(cow, "EqPDIE") + 30 * a.evaluate(cow, "EqPDIEparL"), 1965.253, 0.001);

    // Loose housing: 10 % more maintenance energy.
    Animal loose = a;
    loose.variables["ENV_ENTR_UF"] = 1.1;
    EXPECT_NEAR(loose.evaluate(cow, "EqUF"), 0.041 * pm * 1.1, 1e-9);

    // Analyses: 21 kg DM at 16 % crude protein, 50 g of sodium, 10 degrees; PDIN 2100
    // and PDIE 2000 g supplied for 1950 g of PDI required; 80 g of phosphorus.
    Animal b = a;
    b.variables.insert({{"CUMUL_JOUR_KGMS", 21}, {"CUMUL_KGMS_MAT", 16}, {"CUMUL_JOUR_MAT", 16},
                        {"CUMUL_JOUR_NATOT", 50}, {"CUMUL_JOUR_PDIN", 2100}, {"CUMUL_JOUR_PDIE", 2000},
                        {"APPORTS_PDI_LIM_JOUR", 2000}, {"BESOINS_PDI_JOUR", 1950}, {"CUMUL_JOUR_PTOT", 80}});
    b.variables["OBJECTIF_STADE_LACT"] = 4;
    const std::vector<std::tuple<const char*, std::vector<std::pair<std::string, std::string>>, double>> analyses = {
        {"EqBesEau", {{"%TEMP%", "10"}}, 90.67},            // 15.99 + 33.18 + 27 + 2.5 + 12
        {"EqMATFecale", {}, 977.76},                        // 21 x (0.71 x 16 + 35.2)
        {"EqMATUrinaire", {}, 1392.24},                     // 21 x 160 - 977.76 - 990
        {"EqMATLait", {}, 990},                             // 30 x 33
        // 10 x (10.9 + 0.028 x (2000 - 1950) + 0.039 x (2100 - 2000) + 0.37 x 30)
        {"EqTauxUree", {}, 273.0},
        {"EqPFecal", {}, 51.7},                             // 80 - 0.9 x 30 - 0.002 x 650
        {"EqEtatCorpObjectifPre", {}, 3.0},                 // week 4: 3.5 - 0.125 x 4
        {"EqNECMini", {{"%STADE_NEC_MINI%", "8"}}, 2.5},
    };
    for (const auto& [id, placeholders, expected] : analyses)
        EXPECT_NEAR(b.evaluateWith(cow, id, placeholders), expected, 0.01) << id;
    // Week 20, lowest score 2.5 at week 8: 2.5 + 0.75 x 12 / 36.
    b.variables["OBJECTIF_STADE_LACT"] = 20;
    EXPECT_NEAR(b.evaluateWith(cow, "EqEtatCorpObjectifPost", {{"%STADE_NEC_MINI%", "8"}, {"%NEC_MINI%", "2.5"}}), 2.75,
                1e-9);
}

TEST_F(ParameterFiles, YoungBullOf350KgGaining1300GPerDay)
{
    TRatParametres* bull = production(JeuneBovin, 3);
    ASSERT_TRUE(bull);
    const double w = 350, g = 1300, pm = std::pow(w, 0.75); // 80.92
    const Animal a{{{"OBJECTIF_PDSVIF", w}, {"OBJECTIF_GMQ", g}, {"PM", pm}, {"APPORTS_MS", 8}}};
    auto n = [&](const std::string& id) { return GetParamFormuleValue(bull, id); };
    // Growth UFV as the engine forms it from the coefficients read as numbers.
    const double ufGrowth = std::exp(n("EqUFGMQA0") + n("EqUFGMQA1") * w + n("EqUFGMQA2") * pm
                                     + n("EqUFGMQA3") * std::log(w) + n("EqUFGMQA4") * g + n("EqUFGMQA5") * std::log(g))
                            * n("EqUFGMQCoef") / 100;
    const double pdiMaintenance = n("EqPDIA0") / 100 * n("EqPDIA1") * pm;
    const double pdiGrowth = n("EqPDIGMQCoef") / 100
                             * (n("EqPDIGMQA0") + n("EqPDIGMQA1") * g + n("EqPDIGMQA2") * std::exp(std::pow(w / 1000, 10))
                                + n("EqPDIGMQA3") * std::log(w) + n("EqPDIGMQA4") * w * g / 1000 + n("EqPDIGMQA5") * pm);
    // By hand: exp(-13.4 + 0.75 ln 350 + 1.4 ln 1300) = exp(1.03162) = 2.8056.
    EXPECT_NEAR(ufGrowth, 2.8056, 0.0005);
    EXPECT_NEAR(a.evaluate(bull, "EqUFEntr"), 3.3177, 0.0005);             // 0.041 x 350^0.75
    EXPECT_NEAR(a.evaluate(bull, "EqUFEntr") + ufGrowth, 6.123, 0.001);     // about 6.1 UFV in all
    EXPECT_NEAR(pdiMaintenance, 262.987, 0.001);                            // 3.25 x 350^0.75
    EXPECT_NEAR(pdiGrowth, 390.0, 1e-9);                                    // 0.30 x 1300
    EXPECT_NEAR(a.evaluate(bull, "EqIngestion"), 8.092, 0.001);             // 0.1 x 350^0.75
    // 0.663 x 8 + 0.008 x 350 + 0.014 x 1300 = 5.304 + 2.8 + 18.2
    EXPECT_NEAR(a.evaluate(bull, "EqCaDig") + a.evaluate(bull, "EqGMQCaDig") * g, 26.304, 1e-9);
    EXPECT_NEAR(a.evaluate(bull, "EqPDig") + a.evaluate(bull, "EqGMQPDig") * g, 17.74, 1e-9);   // 6.64 + 0.7 + 10.4
    EXPECT_NEAR(a.evaluate(bull, "EqMATdansGMQ"), 208, 1e-9);                                  // 0.16 x 1300
    EXPECT_NEAR(a.evaluate(bull, "EqPdansGMQ"), 10.4, 1e-9);                                   // 0.008 x 1300
}

// The productions of the other calculation families: each loads, holds every id
// its calculation type reads, its criteria, inputs with bounds, totals and results.
TEST_F(ParameterFiles, EveryOtherProductionHoldsTheIdsOfItsType)
{
    struct Production {
        int code;
        int calculation;
        const char* ue;
        const char* espece;
        std::vector<std::string> ids;
        std::set<std::string> totals;
        std::vector<std::string> inputs;
    };
    const std::vector<std::string> communs = {"EqIngestion", "EqUF", "EqPDIE", "EqPDIN", "EqCaDig", "EqPDig",
                                              "EqMgDig"};
    const std::vector<std::string> gestation = {"EqGestationUF", "EqGestationPDIE", "EqGestationPDIN",
                                                "EqCaGestation", "EqPGestation"};
    const std::vector<std::string> lait = {"EqUFparL", "EqPDIEparL", "EqPDINparL", "EqCaDigpourPL", "EqPDigpourPL"};
    const std::set<std::string> sansProduction = {"0", "1", "2", "3", "4", "5"};
    const std::set<std::string> avecLait = {"0", "1", "2", "3", "4", "5", "6"};
    auto avec = [&](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all = communs;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<Production> productions = {
        {10040, 2, "UEL", "10",
         avec({gestation, {"EqPDIGestation", "EqUFparPtpos", "EqUFparPtneg", "EqPDIparPtpos", "EqPRumenMini",
                           "EqSubst", "EqEECPos", "EqEECNeg"}}),
         sansProduction, {"PAR_GESTATION", "PAR_PDSVEAU"}},
        {20010, 5, "UEB", "20",
         avec({lait, {"EqUFDateVelage", "EqPDIDateVelage", "EqUFparPtpos", "EqUFparPtneg", "EqSubstS1", "EqSubstS2",
                      "EqEECPos", "EqEECNeg"}}),
         avecLait, {"PAR_PRODLAIT"}},
        {20020, 6, "UEB", "20",
         avec({gestation, {"EqUFDateVelage", "EqPDIDateVelage", "EqUFparPtpos", "EqUFparPtneg", "EqSubstS1",
                           "EqSubstS2", "EqEECPos", "EqEECNeg"}}),
         sansProduction, {"PAR_GESTATION", "PAR_PDSVEAU"}},
        {30010, 7, "UEL", "30",
         avec({lait, {"EqCaCroissance", "EqPCroissance", "EqUFparPtpos", "EqUFparPtneg", "EqPDIparPtpos",
                      "EqPDIparPtNeg", "EqSubst"}}),
         avecLait, {"PAR_PRODLAIT", "PAR_TB", "PAR_TP"}},
        {30020, 8, "UEL", "30",
         avec({gestation, {"EqCaCroissance", "EqPCroissance", "EqUFparPtpos", "EqUFparPtneg", "EqPDIparPtpos",
                           "EqPDIparPtNeg", "EqSubst"}}),
         sansProduction, {"PAR_GESTATION"}},
    };
    for (const Production& p : productions) {
        SCOPED_TRACE(p.code);
        TRatParametres* t = production(p.code, p.calculation);
        ASSERT_TRUE(t);
        EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
        EXPECT_EQ(GetParamField(t, "TypeUE", "PAR_FORMULE"), p.ue);
        EXPECT_EQ(GetParamField(t, "TypeUF", "PAR_FORMULE"), "UFL");
        EXPECT_EQ(GetParamField(t, "Espece", "PAR_FORMULE"), p.espece);
        EXPECT_EQ(GetParamField(t, "SysTypeRation", "PAR_FORMULE"), std::to_string(p.code));
        std::vector<std::pair<std::string, Mode>> ids;
        for (const auto& id : p.ids)
            ids.emplace_back(id, Formule);
        expectIds(t, ids);
        for (const char* id : {"EqCaDigpourPL", "EqPDigpourPL"})
            if (!GetParamField(t, id, "PAR_FORMULE").empty())
                EXPECT_NE(GetParamField(t, id, "PAR_FORMULE").find("%LAIT%"), std::string::npos) << id;
        expectCriteria(t, kRecommandations);
        expectCriteria(t, kPenalites);
        // The maintenance energy reads the housing coefficient the environment rows name.
        EXPECT_EQ(GetParamField(t, "ENVCODE", "PAR_LONGMAX"), "ENV_ENTR_UF");
        std::set<std::string> totals;
        t->SetParamFilter(false, true, 80, "");
        for (t->first(); !t->eof(); t->next())
            totals.insert(t->fieldByName("PAR_FORMULE").asString());
        t->ResetParamFilter();
        EXPECT_EQ(totals, p.totals);
        std::set<std::string> inputs;
        t->SetParamFilter(false, false, 120, "");
        for (t->first(); !t->eof(); t->next()) {
            inputs.insert(t->fieldByName("PAR_ID").asString());
            EXPECT_FALSE(t->fieldByName("PAR_MIN").asString().empty());
            EXPECT_FALSE(t->fieldByName("PAR_MAX").asString().empty());
        }
        t->ResetParamFilter();
        EXPECT_EQ(GetParamField(t, "PAR_PDSVIF", "PAR_FORMULE"), "Obligatoire");
        for (const auto& input : p.inputs)
            EXPECT_EQ(inputs.count(input), 1u) << input;
        // Results: the permitted milk only for the milk types.
        EXPECT_EQ(resultCodes(t).count("7"), p.totals.count("6"));
        EXPECT_EQ(resultCodes(t).count("3"), 0u);
    }
    // The goats' economic rows come from their family file; its divisors are not 0.
    TRatParametres goats;
    goats.RepertoireSource = datafolder::dataDir();
    goats.TypeRation = 30;
    goats.open();
    ASSERT_TRUE(goats.LoadParametres());
    for (const char* id : {"ECODUREEENG", "ECONIVETABLE", "ECOPRIXLAIT", "ECOPRIXTBSUP33", "ECOPRIXTPSUP28"})
        EXPECT_NE(GetParamFormuleValue(&goats, id), 0.0) << id;
}

} // namespace

namespace {

// A gauge draws nothing without an axis: every criterion row (code 100) that a
// window shows with thresholds has numeric bounds, the lower below the upper,
// and its thresholds within them.
TEST_F(ParameterFiles, CriteriaWithThresholdsHaveAnAxis)
{
    for (auto [type, calculation] : {std::pair{VacheLaitiere, 1}, std::pair{JeuneBovin, 3}}) {
        TRatParametres* t = production(type, calculation);
        ASSERT_TRUE(t);
        t->SetParamFilter(false, false, 100, "");
        int lignes = 0;
        for (t->first(); !t->eof(); t->next()) {
            const std::string id = t->fieldByName("PAR_ID").asString();
            std::vector<double> seuils;
            for (const char* champ : {"PAR_CAR", "PAR_MIN", "PAR_RECOM", "PAR_MAX", "PAR_TOX"}) {
                double v = 0;
                if (vx::tryStrToFloat(t->fieldByName(champ).asString(), v))
                    seuils.push_back(v);
            }
            if (seuils.empty())
                continue;
            ++lignes;
            double bas = 0, haut = 0;
            ASSERT_TRUE(vx::tryStrToFloat(t->fieldByName("PAR_BORNEINF").asString(), bas)) << type << " " << id;
            ASSERT_TRUE(vx::tryStrToFloat(t->fieldByName("PAR_BORNESUP").asString(), haut)) << type << " " << id;
            EXPECT_LT(bas, haut) << type << " " << id;
            for (double s : seuils)
                EXPECT_TRUE(s >= bas && s <= haut) << type << " " << id << " " << s;
        }
        t->ResetParamFilter();
        EXPECT_GT(lignes, 20) << type;
    }
}

// The global ration window reads its squares' ids exactly as written, case
// included ("CA", "CU", "AG" beside "Ca", "Cu"), the energy unit, and the texts
// of its tables and print: every production holds them all.
TEST_F(ParameterFiles, GlobalWindowFindsEveryIdItReads)
{
    TTraductor traductor(datafolder::dataDir());
    traductor.ChargerLangue(1);
    for (int code : {10010, 10020, 10030, 10040, 20010, 20020, 20470, 30010, 30020}) {
        SCOPED_TRACE(code);
        TRatParametres* t = nullptr;
        int calculation = 0;
        ASSERT_TRUE(cache.Choisir(code, t, calculation));
        for (const CarreGlobal& c : CarresGlobaux()) {
            const CritereCarre critere = LireCritereCarre(t, c.Id);
            EXPECT_TRUE(critere.Trouve) << c.Nom << " " << c.Id;
            EXPECT_FALSE(critere.Formule.empty()) << c.Nom << " " << c.Id;
        }
        EXPECT_FALSE(GetParamField(t, "TypeUF", "PAR_FORMULE").empty());
        EXPECT_EQ(GetParamField(t, "MATGRA", "PAR_ID"), "MATGRA");
    }
    for (int id : {311001, 311002, 311010, 311011, 4018, 4019, 4020, 4021, 4022, 100097, 100039, 100000, 100127,
                   100131}) {
        const std::string texte = traductor.Traduire(id);
        EXPECT_FALSE(texte.empty() || texte.find(TexteIndefini) == 0) << id;
    }
}

// Every offered production gives the default values editor (and so the ration editor,
// which reads the same rows) its calculation parameters: the coefficients on energy,
// PDI, intake capacity and absorbable minerals, each named in the user's language and
// at 100 % by default.
TEST_F(ParameterFiles, EveryOfferedProductionHasItsCalculationParameters)
{
    TTraductor traductor(datafolder::dataDir());
    traductor.ChargerLangue(1);
    Traductor = &traductor;
    const std::pair<int, int> productions[] = {{10010, 1}, {10020, 1}, {10030, 1}, {10040, 2}, {20010, 5},
                                               {20020, 6}, {20470, 3}, {30010, 7}, {30020, 8}};
    for (auto [code, calculation] : productions) {
        SCOPED_TRACE(code);
        TRatParametres* table = production(code, calculation);
        ASSERT_TRUE(table);
        TRatParametres family;
        family.RepertoireSource = datafolder::dataDir();
        family.TypeRation = code / 1000;
        family.open();
        family.LoadParametres();
        const GrilleSaisie g = ChargerSaisieDefaut(table, &family, 110);
        EXPECT_FALSE(g.Famille);
        for (const char* id : {"COUVBESENTR_UF_", "COUVBESPROD_UF_", "COUVBESENTR_PDI_", "COUVBESPROD_PDI_",
                               "COUVCAPING_", "COUVCADIG_", "COUVPDIG_", "COUVMGDIG_"}) {
            const int i = g.Ligne(id);
            ASSERT_GE(i, 0) << id;
            const LigneSaisie& l = g.Lignes[std::size_t(i)];
            EXPECT_EQ(l[ColValeur], "100") << id;
            EXPECT_EQ(l[ColNom].find("Undefined ID"), std::string::npos) << id;
            EXPECT_NE(l[ColNom].find("(%)"), std::string::npos) << id << ": " << l[ColNom];
        }
    }
    Traductor = nullptr;
}

} // namespace
