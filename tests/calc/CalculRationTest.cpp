#include "calc/CalculRation.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace {

void put(vx::Dataset& t, const std::function<void()>& fill)
{
    t.append();
    fill();
    t.post();
}

// A small workbook of two rations (10 current, 20 beside it), with total rows,
// result rows, per-ration parameters and a production's parameter table.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        app = std::make_unique<TRatApplication>(folder.path());
        RatApp = app.get();
        RatApp->NoRation = 10;
        RatApp->TypeCalcul = 1;
        Traductor = nullptr;
        traductor = std::make_unique<TTraductor>(std::string(VELANTIX_DATA_DIR) + "/Data/");
        // The program's texts, and one environment value whose text is a number.
        std::ifstream csv(std::string(VELANTIX_DATA_DIR) + "/Data/Language.csv", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
        traductor->ChargerDepuisTexte(bytes + "990001;Env;12.5;12.5;12.5;12.5\r\n", 0);
        Traductor = traductor.get();
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &cumuls, &lignes, &resultats, &paramRation, &params})
            t->open();

        for (int no : {10, 20})
            put(rations, [&] {
                rations.fieldByName("RAT_NORAT").setAsInteger(no);
                rations.fieldByName("RAT_PRODLAIT").setAsFloat(no == 10 ? 25 : 40);
                rations.fieldByName("RAT_PDSVIF").setAsFloat(no == 10 ? 600 : 500);
            });
        rations.first();

        // Total rows "0" to "3" of ration 10 (UFL = 10 x code + 1) and a row "1" of ration 20.
        auto cumul = [&](int no, const char* code, double ufl, double pdin, double pdie) {
            put(cumuls, [&] {
                cumuls.fieldByName("CRA_ORDRE").setAsInteger(1);
                cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
                cumuls.fieldByName("CRA_NOMCUMUL").setAsString(code);
                cumuls.fieldByName("CRA_UFL").setAsFloat(ufl);
                cumuls.fieldByName("CRA_PDIN").setAsFloat(pdin);
                cumuls.fieldByName("CRA_PDIE").setAsFloat(pdie);
            });
        };
        cumul(10, "0", 1, 100, 95);
        cumul(10, "1", 11, 2100, 1900);
        cumul(10, "2", 21, 98, 97);
        cumul(10, "3", 31, 1950, 1980);
        cumul(20, "1", 99, 1, 2);
        cumuls.NoRation = 10;
        cumuls.SetRationFilter(true);

        auto resultat = [&](int no, const char* code, double v) {
            put(resultats, [&] {
                resultats.fieldByName("RES_NORAT").setAsInteger(no);
                resultats.fieldByName("RES_LIBELLE").setAsString(code);
                resultats.fieldByName("RES_VALEUR").setAsFloat(v);
            });
        };
        resultat(20, "7", 99);
        resultat(20, "3", 99);
        resultat(10, "7", 27.5);
        resultat(10, "3", 800);
        resultat(10, "10", 12);
        resultat(10, "11", 6);
        resultat(10, "1", 20);
        resultats.MemOnFilterRecord = [](vx::Dataset& t, bool& accept) {
            accept = t.fieldByName("RES_NORAT").asInteger() == RatApp->NoRation;
        };
        resultats.setFiltered(true);

        paramRation.NoRation = 10;
        paramRation.SetParamValue("COUVBESPROD_UF_", "90", 110);
        paramRation.SetParamValue("COUVTEXTE_", "abc", 110);
        paramRation.SetParamValue("ENV_PROD_UF", "95", 400);
        paramRation.SetParamValue("ENV_TEXTE", "x", 400);
        paramRation.SetParamValue("TEMPERATURE", "990001", 140);

        auto param = [&](const char* id, const char* formule, int code, int larg = 60, const char* min = "",
                         const char* max = "") {
            put(params, [&] {
                params.fieldByName("PAR_ID").setAsString(id);
                params.fieldByName("PAR_FORMULE").setAsString(formule);
                params.fieldByName("PAR_CODETYPE").setAsInteger(code);
                params.fieldByName("PAR_FILE").setAsInteger(1);
                params.fieldByName("PAR_LARG").setAsInteger(larg);
                params.fieldByName("PAR_MIN").setAsString(min);
                params.fieldByName("PAR_MAX").setAsString(max);
                params.fieldByName("PAR_POS").setAsInteger(int(params.recordCount()));
            });
        };
        param("TypeUE", "UEL", 30);
        param("TypeUF", "UFL", 40);
        param("EqUFparL", "0.44", 90);
        param("PAR_PDSVIF", "", 120, 60, "100", "900");
        param("PAR_PRODLAIT", "Obligatoire", 120, 60, "0", "60");
        param("PAR_GMQ", "", 120, -1, "0", "0");
        RatApp->ParametresCourants = &params;

        engine.SetTables(&rations, &cumuls, &lignes, &resultats, &paramRation);
        engine.Critere->SetParametres(&params);
        engine.NoRation = 10;
    }

    void TearDown() override
    {
        RatApp = nullptr;
        Traductor = nullptr;
        vx::FormatSettings::setDecimalSeparator('.');
    }

    void setHeader(const char* field, const char* text)
    {
        rations.edit();
        rations.fieldByName(field).setAsString(text);
        rations.post();
    }

    TempDir folder;
    std::unique_ptr<TRatApplication> app;
    std::unique_ptr<TTraductor> traductor;
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    TRatFichierRation rations;
    TRatFichierCumulRation cumuls;
    TRatFichierDetailRation lignes;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation paramRation;
    TRatParametres params;
    TCalculRation engine;
};

TEST_F(EngineFixture, EveryVariableIsAnswered)
{
    engine.TotalFourrages.MS = 10;
    engine.TotalFourrages.UE = 11;
    engine.TotalFourrages.UF = 8;
    engine.TotalConcentres.MS = 4;
    engine.TotalConcentres.UF = 4;
    engine.TotalConcentres.PDIN = 400;
    engine.TotalAutres.MS = 0.2;
    engine.Groupes[0] = {};
    engine.Groupes[0].QteMS = 5;
    engine.Groupes[0].UE = 1;
    engine.Groupes[0].UF = 0.9;
    engine.Groupes[0].PDIN = 80;
    engine.Groupes[1].QteMS = 2;
    engine.Groupes[1].QteMB = 2.2;
    engine.Groupes[1].UF = 1.1;
    engine.Groupes[1].PDIN = 100;
    engine.Groupes[5].QteMS = 0.1;
    engine.Groupes[5].QteMB = 0.1;
    engine.Groupes[8].QteMS = 50; // magnesium and sodium sources count in no share
    engine.LaitPermis = 31;
    engine.LaitPermisUF = 33;

    struct Row {
        const char* name;
        bool enCalcul;
        bool neutre;
        bool ok;
        double value;
    };
    const Row rows[] = {
        {"OBJECTIF_PDSVIF", false, false, true, 600},
        {"OBJECTIF_GMQ", false, false, false, 0},
        {"CUMUL_KGMS_UFL", false, false, true, 1},
        {"CUMUL_JOUR_UFL", false, false, true, 11},
        {"RECOM_KGMS_UFL", false, false, true, 21},
        {"RECOM_JOUR_UFL", false, false, true, 31},
        {"LAIT", false, false, true, 27.5}, // the permitted milk of the last calculation
        {"lait", false, false, true, 27.5},
        {"LAIT", true, false, true, 25},
        {"PM", false, false, true, std::pow(600.0, 0.75)},
        {"COUVBESPROD_UF", false, false, true, 0.9},
        {"COUVBESPROD_UF", false, true, true, 1},
        {"ENV_PROD_UF", false, false, true, 0.95},
        {"ENV_ABSENT", false, false, true, 1},
        {"ENV_PROD_UF", false, true, true, 1},
        {"TO_NUM_TEMPERATURE", false, false, true, 12.5},
        {"TO_NUM_ABSENT", false, false, true, 0},
        {"TAUXCC", false, false, true, 6 / 21.3},
        {"UEMOYENFOURRAGE", false, false, true, 16.0 / 15},
        {"COEF_MS_TO_UE", false, false, true, 16.0 / 15},
        {"APPORTS_UF", false, false, true, 12 + 4.5 + 2.42},
        {"APPORTS_PDIN", false, false, true, 400 + 400 + 220},
        {"DEF", false, false, true, 12.5 / 16},
        {"RECO_UF", false, false, true, 31},
        {"BESOINS_PDI_JOUR", false, false, true, 1980},
        {"APPORTS_PDI_LIM_JOUR", false, false, true, 1900},
        {"LAIT_PERMIS_PDI", false, false, true, 27.5},
        {"LAIT_PERMIS_UF", false, false, false, 0},
        {"LAIT_PERMIS_UF", true, false, true, 33},
        {"GMQ_PERMIS", false, false, true, 800},
        {"APPORTS_MS_FOUR", false, false, true, 12},
        {"APPORTS_MB_CONC", false, false, true, 6},
        {"APPORTS_MS", false, false, true, 20},
        {"APPORTS_MS_SS_MINERAUX", false, false, true, 21.2},
        {"XYZ", false, false, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        RatApp->CalculEnCours = r.enCalcul;
        engine.CoefficientsNeutres = r.neutre;
        double value = -1;
        EXPECT_EQ(engine.ResoudreVariable(r.name, value), r.ok);
        EXPECT_NEAR(value, r.value, 1e-9);
    }
}

TEST_F(EngineFixture, MilkDuringACalculationFallsBackOnThePermittedMilk)
{
    RatApp->CalculEnCours = true;
    engine.LaitPermis = 31;
    for (const char* typed : {"", "0"}) {
        setHeader("RAT_PRODLAIT", typed);
        double value = 0;
        EXPECT_TRUE(engine.ResoudreVariable("LAIT", value));
        EXPECT_EQ(value, 31);
    }
}

// From the line preparation to the end of the calculation the intake variables
// follow the totals being calculated; the result rows (of the last calculation)
// would hold another intake or none.
TEST_F(EngineFixture, IntakeDuringACalculationIsTheIntakeBeingCalculated)
{
    engine.TotalFourrages.MS = 10;
    engine.TotalConcentres.MS = 4;
    engine.TotalConcentres.MB = 4.5;
    engine.TotalAutres.MS = 0.2;
    engine.Groupes[0].QteMS = 5;
    engine.Groupes[1].QteMS = 2;
    engine.Groupes[1].QteMB = 2.2;
    engine.Groupes[5].QteMS = 0.1;
    engine.Groupes[5].QteMB = 0.1;
    engine.Groupes[9].QteMS = 0.05;
    struct Row {
        const char* name;
        double calcul; // during a calculation
        double resultat; // otherwise: the result row
    };
    const Row rows[] = {
        {"APPORTS_MS", 10 + 4 + 0.2 + 5 + 2 + 0.1 + 0.05, 20}, // every line and group
        {"APPORTS_MS_FOUR", 10 + 5, 12},                      // forages: fixed and group 0
        {"APPORTS_MB_CONC", 4.5 + 2.2, 6},                    // concentrates as fed: fixed and groups 1 to 4
    };
    for (const bool enCours : {true, false}) {
        engine.TotauxDuCalcul = enCours;
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (enCours ? " during" : " after"));
            double value = -1;
            EXPECT_TRUE(engine.ResoudreVariable(r.name, value));
            EXPECT_NEAR(value, enCours ? r.calcul : r.resultat, 1e-12);
        }
    }
}

TEST_F(EngineFixture, RationsWithoutForageOrLines)
{
    double value = -1;
    EXPECT_TRUE(engine.ResoudreVariable("COEF_MS_TO_UE", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(engine.ResoudreVariable("TAUXCC", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(engine.ResoudreVariable("DEF", value));
    EXPECT_EQ(value, 0);
    engine.TotalFourrages.MS = 1;
    engine.TotalFourrages.UE = 2;
    EXPECT_TRUE(engine.ResoudreVariable("UEMOYENFOURRAGE", value));
    EXPECT_EQ(value, 1.15);
}

TEST_F(EngineFixture, TotalRowTableIsPutBackAfterEveryAnswer)
{
    cumuls.last();
    const std::string before = cumuls.fieldByName("CRA_NOMCUMUL").asString();
    double value = 0;
    // A total row missing for the current ration.
    RatApp->NoRation = 30;
    EXPECT_FALSE(engine.ResoudreVariable("CUMUL_JOUR_UFL", value));
    RatApp->NoRation = 10;
    EXPECT_THROW(engine.ResoudreVariable("CUMUL_JOUR_NOFIELD", value), vx::DatasetError);
    EXPECT_THROW(engine.ResoudreVariable("OBJECTIF_NOFIELD", value), vx::DatasetError);
    EXPECT_THROW(engine.ResoudreVariable("COUVTEXTE", value), vx::ConversionError);
    // A ration saved before it carried a coefficient is calculated at 100 %.
    EXPECT_TRUE(engine.ResoudreVariable("COUVABSENT", value));
    EXPECT_EQ(value, 1);
    EXPECT_THROW(engine.ResoudreVariable("ENV_TEXTE", value), vx::ConversionError);
    EXPECT_TRUE(cumuls.filtered());
    EXPECT_FALSE(cumuls.controlsDisabled());
    EXPECT_EQ(cumuls.fieldByName("CRA_NOMCUMUL").asString(), before);
    EXPECT_EQ(cumuls.recordCount(), 4);
}

TEST_F(EngineFixture, PerRationParametersFollowTheirTable)
{
    auto ask = [&](const char* name) {
        double value = -1;
        EXPECT_TRUE(engine.ResoudreVariable(name, value));
        return value;
    };
    EXPECT_EQ(ask("COUVBESPROD_UF"), 0.9);
    EXPECT_EQ(ask("ENV_PROD_UF"), 0.95);
    paramRation.SetParamValue("COUVBESPROD_UF_", "80", 110);
    EXPECT_EQ(ask("COUVBESPROD_UF"), 0.8);
    // Changed while the table holds its reports back.
    paramRation.disableControls();
    paramRation.SetParamValue("COUVBESPROD_UF_", "70", 110);
    EXPECT_EQ(ask("COUVBESPROD_UF"), 0.7);
    paramRation.SetParamValue("ENV_PROD_UF", "", 400);
    EXPECT_EQ(ask("ENV_PROD_UF"), 1);
    paramRation.enableControls();
    EXPECT_EQ(ask("COUVBESPROD_UF"), 0.7);
    // Another ration's rows.
    paramRation.NoRation = 20;
    paramRation.SetParamValue("COUVBESPROD_UF_", "110", 110);
    EXPECT_EQ(ask("COUVBESPROD_UF"), 1.1);
    paramRation.NoRation = 10;
    EXPECT_EQ(ask("COUVBESPROD_UF"), 0.7);
    // A row removed.
    ASSERT_TRUE(paramRation.locate("PAR_ID", vx::Variant(std::string("TEMPERATURE"))));
    EXPECT_EQ(ask("TO_NUM_TEMPERATURE"), 12.5);
    ASSERT_TRUE(paramRation.locate("PAR_ID", vx::Variant(std::string("TEMPERATURE"))));
    paramRation.remove();
    EXPECT_EQ(ask("TO_NUM_TEMPERATURE"), 0);
}

TEST_F(EngineFixture, VariablesNeedEveryTable)
{
    double value = -1;
    engine.SetTables(&rations, nullptr, &lignes, &resultats, &paramRation);
    EXPECT_FALSE(engine.ResoudreVariable("PM", value));
    EXPECT_EQ(value, 0);
    engine.SetTables(&rations, &cumuls, &lignes, &resultats, &paramRation);
    engine.Critere->SetParametres(nullptr);
    EXPECT_FALSE(engine.ResoudreVariable("PM", value));
}

TEST_F(EngineFixture, FormulasReachTheVariablesThroughTheFrontEnd)
{
    RatApp->CalculEnCours = true;
    double value = 0;
    EXPECT_TRUE(engine.Critere->EvaluerFormule("EqUFparL*%LAIT%*COUVBESPROD_UF", value));
    EXPECT_NEAR(value, 0.44 * 25 * 0.9, 1e-12);
    EXPECT_FALSE(engine.Critere->EvaluerFormule("OBJECTIF_GMQ+1", value));
    EXPECT_EQ(value, 1);
}

TEST_F(EngineFixture, CalculationTypes)
{
    struct Row {
        int type;
        bool laitiere, type1, croissance, t56, caprin, t914;
    };
    const Row rows[] = {
        {1, true, true, false, false, false, false},   {2, true, false, false, false, false, false},
        {3, false, false, true, false, false, false},  {15, false, false, true, false, false, false},
        {5, false, false, false, true, false, false},  {8, false, false, false, false, true, false},
        {9, false, false, false, false, false, true},  {14, false, false, false, false, false, true},
        {0, false, false, false, false, false, false},
    };
    for (const auto& r : rows) {
        RatApp->TypeCalcul = r.type;
        SCOPED_TRACE(r.type);
        EXPECT_EQ(TCalculRation::EstTypeVacheLaitiere(), r.laitiere);
        EXPECT_EQ(TCalculRation::EstTypeRation1(), r.type1);
        EXPECT_EQ(TCalculRation::EstTypeCroissance(), r.croissance);
        EXPECT_EQ(TCalculRation::EstTypeRation5ou6(), r.t56);
        EXPECT_EQ(TCalculRation::EstTypeCaprin(), r.caprin);
        EXPECT_EQ(TCalculRation::EstTypeRation9a14(), r.t914);
    }
}

TEST_F(EngineFixture, ClearingTotalsEmptiesTheListedFieldsOnly)
{
    engine.ViderCumuls();
    for (cumuls.first(); !cumuls.eof(); cumuls.next()) {
        EXPECT_TRUE(cumuls.fieldByName("CRA_UFL").isNull());
        EXPECT_FALSE(cumuls.fieldByName("CRA_NOMCUMUL").isNull());
    }
}

} // namespace
