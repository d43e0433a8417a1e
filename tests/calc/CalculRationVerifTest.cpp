// The checks before a calculation, run on the workbook of CalculRationTest's
// fixture: one table of input cases, one of line and mix cases.
#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Focus : IFocusSaisieRation {
    std::vector<std::string> champs;
    void FocaliserChamp(const std::string& n) override { champs.push_back(n); }
};

class Checks : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<TRatApplication>(dir);
        RatApp = app.get();
        RatApp->TypeCalcul = 1;
        traductor = std::make_unique<TTraductor>(std::string(VELANTIX_DATA_DIR) + "/Data/");
        traductor->ChargerLangue(0);
        Traductor = traductor.get();
        rations.open();
        lignes.open();
        params.open();
        rations.append();
        rations.fieldByName("RAT_NORAT").setAsInteger(10);
        rations.post();
        auto param = [&](const char* id, const char* formule, int code, int larg, const char* min, const char* max) {
            params.append();
            params.fieldByName("PAR_ID").setAsString(id);
            params.fieldByName("PAR_FORMULE").setAsString(formule);
            params.fieldByName("PAR_CODETYPE").setAsInteger(code);
            params.fieldByName("PAR_FILE").setAsInteger(1);
            params.fieldByName("PAR_LARG").setAsInteger(larg);
            params.fieldByName("PAR_MIN").setAsString(min);
            params.fieldByName("PAR_MAX").setAsString(max);
            params.fieldByName("PAR_POS").setAsInteger(int(params.recordCount()));
            params.post();
        };
        param("TypeUE", "UEL", 30, 0, "", "");
        param("TypeUF", "UFL", 40, 0, "", "");
        param("PAR_PDSVIF", "", 120, 60, "100", "900");
        param("PAR_PRODLAIT", "Obligatoire", 120, 60, "0", "60");
        param("PAR_TB", "", 120, 60, "", "");       // empty bounds: 0 to 0
        param("PAR_GMQ", "Obligatoire", 120, -1, "0", "0"); // hidden: never checked
        RatApp->ParametresCourants = &params;
        engine.SetTables(&rations, nullptr, &lignes, nullptr, nullptr);
        engine.Focus = &focus;
    }
    void TearDown() override
    {
        RatApp = nullptr;
        Traductor = nullptr;
    }

    void header(const std::map<std::string, std::string>& values)
    {
        rations.edit();
        for (const auto& [k, v] : values)
            rations.fieldByName(k).setAsString(v);
        rations.post();
    }

    // A line; values: field -> text (empty clears).
    void line(int ordre, const std::map<std::string, std::string>& values)
    {
        lignes.append();
        lignes.fieldByName("DRA_NORAT").setAsInteger(10);
        lignes.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        for (const char* f : {"DRA_PMS", "DRA_PDIN", "DRA_PDIE", "DRA_CATOT", "DRA_CADIG", "DRA_PTOT", "DRA_PDIG",
                              "DRA_MGTOT", "DRA_MGDIG", "DRA_UFL"})
            lignes.fieldByName(f).setAsFloat(1);
        for (const auto& [k, v] : values)
            lignes.fieldByName(k).setAsString(v);
        lignes.post();
    }

    std::string t(int id) { return Traductor->Traduire(id); }

    TempDir tmp;
    const std::string dir = tmp.path();
    std::unique_ptr<TRatApplication> app;
    std::unique_ptr<TTraductor> traductor;
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatParametres params;
    TCalculRation engine;
    Focus focus;
};

std::vector<std::string> texts(const vx::ui::ScriptedUi& ui)
{
    std::vector<std::string> out;
    for (const auto& m : ui.messages()) {
        EXPECT_EQ(m.type, 1); // error box
        EXPECT_EQ(m.buttons, 4); // OK
        out.push_back(m.text);
    }
    return out;
}

TEST_F(Checks, AnimalInputs)
{
    const std::string poids = t(301000), lait = t(301005), tb = t(301009);
    const std::string horsLimites = t(100088) + "\r\n";
    struct Row {
        std::map<std::string, std::string> header;
        bool ok;
        std::string message;
        std::string focus;
    };
    const std::vector<Row> rows = {
        {{{"RAT_PDSVIF", "600"}, {"RAT_PRODLAIT", "30"}}, true, "", ""},
        {{{"RAT_PDSVIF", "100"}, {"RAT_PRODLAIT", "60"}}, true, "", ""}, // both bounds included
        {{{"RAT_PDSVIF", "900"}, {"RAT_PRODLAIT", "0"}}, true, "", ""},
        {{{"RAT_PDSVIF", "901"}, {"RAT_PRODLAIT", "30"}}, false,
         horsLimites + poids + "\r\n" + t(100089) + " 100 - 900", "RAT_PDSVIF"},
        {{{"RAT_PDSVIF", "99.5"}, {"RAT_PRODLAIT", "30"}}, false,
         horsLimites + poids + "\r\n" + t(100089) + " 100 - 900", "RAT_PDSVIF"},
        // A missing mandatory input stops the check before a later out-of-range one.
        {{{"RAT_PDSVIF", "600"}, {"RAT_PRODLAIT", ""}, {"RAT_TB", "40"}}, false, t(100087) + "\r\n" + lait,
         "RAT_PRODLAIT"},
        // Empty bounds count as 0: a positive input is refused.
        {{{"RAT_PDSVIF", "600"}, {"RAT_PRODLAIT", "30"}, {"RAT_TB", "40"}}, false,
         horsLimites + tb + "\r\n" + t(100089) + "  - ", "RAT_TB"},
        {{{"RAT_PDSVIF", ""}, {"RAT_PRODLAIT", "30"}, {"RAT_TB", ""}, {"RAT_GMQ", "5000"}}, true, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        ui.clear();
        focus.champs.clear();
        header(r.header);
        EXPECT_EQ(engine.VerifierSaisieRation(), r.ok);
        EXPECT_EQ(ui.lastMessage(), r.message);
        EXPECT_EQ(ui.messages().size(), r.ok ? 0u : 1u);
        EXPECT_EQ(focus.champs, r.focus.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.focus});
        EXPECT_FALSE(params.filtered());
    }
    EXPECT_EQ(engine.ChampUE, "RA_UEL");
    EXPECT_EQ(engine.ChampUF, "RA_UFL");
}

TEST_F(Checks, FeedLinesAndMixes)
{
    header({{"RAT_PDSVIF", "600"}, {"RAT_PRODLAIT", "30"}});
    const std::string manque = t(100087) + "\r\n";
    auto mix = [&](int n, const char* total) {
        return t(100092) + " " + std::to_string(n) + " " + t(100093) + " " + total + "%";
    };
    using Lines = std::vector<std::map<std::string, std::string>>;
    struct Row {
        const char* name;
        Lines lines;
        bool optimView;
        bool ok;
        std::vector<std::string> messages;
    };
    const std::vector<Row> rows = {
        {"complete lines", {{{"DRA_NOALI", "1"}, {"DRA_UEL", "1"}}, {{"DRA_NOALI", "2"}}}, false, true, {}},
        {"line without feed is passed over", {{{"DRA_UFL", ""}}}, false, true, {}},
        {"forage without fill value stops the walk",
         {{{"DRA_NOALI", "1"}, {"DRA_UEB", "1"}, {"DRA_NOM", "Foin\r\nsec"}},
          {{"DRA_NOALI", "2"}, {"DRA_PMS", ""}}},
         false, false, {manque + "Foin \nsec - UEL (/kg)"}}, // only carriage returns become blanks
        {"missing energy stops the walk, named by its column title",
         {{{"DRA_NOALI", "1"}, {"DRA_UFL", ""}, {"DRA_NOM", "Orge"}}, {{"DRA_NOALI", "2"}, {"DRA_PMS", ""}}},
         false, false, {manque + "Orge - UFL (/kg)"}},
        {"first missing value only, walk goes on",
         {{{"DRA_NOALI", "1"}, {"DRA_PDIN", ""}, {"DRA_CATOT", ""}, {"DRA_NOM", "A"}},
          {{"DRA_NOALI", "2"}, {"DRA_MGDIG", ""}, {"DRA_NOM", "B"}}},
         false, false, {manque + "A - PDIN (g/kg)", manque + "B - Mg abs. (g/kg)"}},
        {"mix totals at the bounds pass",
         {{{"DRA_NOALI", "1"}, {"DRA_NOMEL", "1"}, {"DRA_PCTMEL", "49.75"}},
          {{"DRA_NOALI", "2"}, {"DRA_NOMEL", "1"}, {"DRA_PCTMEL", "49.75"}},
          {{"DRA_NOALI", "3"}, {"DRA_NOMEL", "2"}, {"DRA_PCTMEL", "100.5"}},
          {{"DRA_NOALI", "4"}, {"DRA_NOMEL", "3"}, {"DRA_PCTMEL", "33.1"}},
          {{"DRA_NOALI", "5"}, {"DRA_NOMEL", "3"}, {"DRA_PCTMEL", "33.2"}},
          {{"DRA_NOALI", "6"}, {"DRA_NOMEL", "3"}, {"DRA_PCTMEL", "33.2"}}},
         false, true, {}},
        {"two bad mixes, two messages; other numbers ignored",
         {{{"DRA_NOALI", "1"}, {"DRA_NOMEL", "2"}, {"DRA_PCTMEL", "99.49"}},
          {{"DRA_NOALI", "2"}, {"DRA_NOMEL", "5"}, {"DRA_PCTMEL", "100.51"}},
          {{"DRA_NOALI", "3"}, {"DRA_NOMEL", "6"}, {"DRA_PCTMEL", "10"}},
          {{"DRA_NOALI", "4"}, {"DRA_NOMEL", "0"}, {"DRA_PCTMEL", "10"}}},
         false, false, {mix(2, "99.49"), mix(5, "100.51")}},
        {"mixes walked before a stop are still checked",
         {{{"DRA_NOALI", "1"}, {"DRA_NOMEL", "1"}, {"DRA_PCTMEL", "50"}},
          {{"DRA_NOALI", "2"}, {"DRA_UFL", ""}, {"DRA_NOM", "X"}},
          {{"DRA_NOALI", "3"}, {"DRA_NOMEL", "1"}, {"DRA_PCTMEL", "50"}}},
         false, false, {manque + "X - UFL (/kg)", mix(1, "50.00")}},
        {"custom feed head checked in the classic view",
         {{{"DRA_TYPE1LIGNE", "4"}, {"DRA_PMS", ""}, {"DRA_NOM", "Carte"}}}, false, false,
         {manque + "Carte - MS (%)"}},
        {"custom feed head passed over in the optimisation view",
         {{{"DRA_TYPE1LIGNE", "4"}, {"DRA_PMS", ""}}}, true, true, {}},
        {"mix head without feed is checked", {{{"DRA_TYPE1LIGNE", "5"}, {"DRA_PDIE", ""}, {"DRA_NOM", "M"}}},
         true, false, {manque + "M - PDIE (g/kg)"}},
        // Every line is named: by its feed number without a name, by its rank without either.
        {"a nameless line named by its feed number", {{{"DRA_NOALI", "700"}, {"DRA_UFL", ""}}}, false, false,
         {manque + t(302000) + " 700 - UFL (/kg)"}},
        {"a nameless mix head named by its rank",
         {{{"DRA_NOALI", "1"}}, {{"DRA_TYPE1LIGNE", "5"}, {"DRA_PDIE", ""}}}, true, false,
         {manque + "Ligne 2 - PDIE (g/kg)"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ui.clear();
        lignes.emptyTable();
        int ordre = 10;
        for (const auto& l : r.lines)
            line(ordre += 10, l);
        lignes.first();
        lignes.next();
        const vx::Bookmark current = lignes.bookmark();
        EXPECT_EQ(engine.VerifierRation(r.optimView), r.ok);
        EXPECT_EQ(texts(ui), r.messages);
        EXPECT_EQ(lignes.bookmark(), current); // back on the line it was on
        EXPECT_FALSE(lignes.controlsDisabled());
    }
}

TEST_F(Checks, GrowthTypesCheckFifteenValues)
{
    header({{"RAT_PDSVIF", "600"}, {"RAT_PRODLAIT", "30"}});
    line(10, {{"DRA_NOALI", "1"}, {"DRA_NOM", "C"}}); // DRA_NATOT and beyond are empty
    EXPECT_TRUE(engine.VerifierRation(false));
    RatApp->TypeCalcul = 3;
    EXPECT_FALSE(engine.VerifierRation(false));
    EXPECT_EQ(ui.lastMessage(), t(100087) + "\r\nC - Na tot. (g/kg)");
}

} // namespace
