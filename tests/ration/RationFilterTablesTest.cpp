// The per-ration parameter copies and the total rows filter themselves on the
// current ration number they carry.
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierParamRation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ParamRationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.open();
        add(10, "ENV_ENTR_UF", "100", 400);
        add(10, "ECOPRIXLAIT", "320", 500);
        add(20, "COUVBESENTR_UF_", "95", 110);
        table.NoRation = 10;
    }
    void add(int noRat, const char* id, const char* valeur, int codeType)
    {
        table.append();
        table.fieldByName("PAR_NORAT").setAsInteger(noRat);
        table.fieldByName("PAR_ID").setAsString(id);
        table.fieldByName("PAR_VALEUR").setAsString(valeur);
        table.fieldByName("PAR_CODETYPE").setAsInteger(codeType);
        table.post();
    }
    int rows(int noRat, const char* id)
    {
        int n = 0;
        for (table.first(); !table.eof(); table.next())
            n += table.fieldByName("PAR_NORAT").asInteger() == noRat && table.fieldByName("PAR_ID").asString() == id;
        return n;
    }
    TRatFichierParamRation table;
};

TEST_F(ParamRationTest, GetParamValueSeesOnlyTheCurrentRationAndCodeType)
{
    struct Case {
        const char* id;
        int codeType;
        const char* expected;
    };
    const Case cases[] = {
        {"ENV_ENTR_UF", 400, "100"},
        {"ENV_ENTR_UF", 0, "100"},       // 0: any code type
        {"ENV_ENTR_UF", 500, ""},        // present under another code type only
        {"COUVBESENTR_UF_", 110, ""},    // present for another ration only
        {"env_entr_uf", 400, ""},        // exact and case-sensitive
        {"ABSENT", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.GetParamValue(c.id, c.codeType), c.expected) << c.id << " " << c.codeType;
        EXPECT_FALSE(table.filtered());
        EXPECT_EQ(table.CodeTypeFiltre, c.codeType);
    }
}

TEST_F(ParamRationTest, SetParamValueUpdatesOrInserts)
{
    table.SetParamValue("ENV_ENTR_UF", "90", 400);
    EXPECT_EQ(rows(10, "ENV_ENTR_UF"), 1);
    EXPECT_EQ(table.GetParamValue("ENV_ENTR_UF", 400), "90");

    // Present for another ration: a row is added for the current one.
    table.SetParamValue("COUVBESENTR_UF_", "100", 110);
    EXPECT_EQ(rows(10, "COUVBESENTR_UF_"), 1);
    EXPECT_EQ(rows(20, "COUVBESENTR_UF_"), 1);
    table.NoRation = 20;
    EXPECT_EQ(table.GetParamValue("COUVBESENTR_UF_", 110), "95");
    table.NoRation = 10;

    // Present under another code type: a second row.
    table.SetParamValue("ECOPRIXLAIT", "1", 140);
    EXPECT_EQ(rows(10, "ECOPRIXLAIT"), 2);
    EXPECT_EQ(table.GetParamValue("ECOPRIXLAIT", 500), "320");
    EXPECT_EQ(table.GetParamValue("ECOPRIXLAIT", 140), "1");
    EXPECT_FALSE(table.filtered());
}

TEST_F(ParamRationTest, NewRowTakesTheTableRationNumber)
{
    table.NoRation = 30;
    table.SetParamValue("PDIUFTOL", "7", 110);
    EXPECT_EQ(rows(30, "PDIUFTOL"), 1);
    table.locate("PAR_ID", vx::Variant("PDIUFTOL"));
    EXPECT_EQ(table.fieldByName("PAR_CODETYPE").asInteger(), 110);
}

TEST_F(ParamRationTest, ACodeTypeScopePutsTheCallersFilterAndPositionBackAfterAReturnOrAThrow)
{
    for (bool parUneException : {false, true}) {
        SCOPED_TRACE(parUneException ? "throw" : "return");
        table.CodeTypeFiltre = 500;
        table.setFiltered(true);
        table.first();
        ASSERT_EQ(table.fieldByName("PAR_ID").asString(), "ECOPRIXLAIT");
        std::vector<std::string> vus;
        try {
            TFiltreCodeType filtre(table, 400);
            for (table.first(); !table.eof(); table.next())
                vus.push_back(table.fieldByName("PAR_ID").asString());
            if (parUneException)
                throw std::runtime_error("sortie");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(vus, std::vector<std::string>{"ENV_ENTR_UF"});
        EXPECT_EQ(table.CodeTypeFiltre, 500);
        EXPECT_TRUE(table.filtered());
        EXPECT_EQ(table.fieldByName("PAR_ID").asString(), "ECOPRIXLAIT");
        table.setFiltered(false);
    }
}

TEST(CumulRation, RationFilterWithAndWithoutOrder)
{
    TRatFichierCumulRation cumul;
    cumul.open();
    const int rows[][2] = {{10, 1}, {10, 0}, {10, -1}, {10, 2}, {20, 1}};
    for (const auto& r : rows) {
        cumul.append();
        cumul.fieldByName("CRA_NORAT").setAsInteger(r[0]);
        cumul.fieldByName("CRA_ORDRE").setAsInteger(r[1]);
        cumul.post();
    }
    bool forwarded = false;
    cumul.MemOnFilterRecord = [&](vx::Dataset&, bool&) { forwarded = true; };

    cumul.NoRation = 10;
    cumul.SetRationFilter(false);
    EXPECT_TRUE(cumul.filtered());
    EXPECT_EQ(cumul.recordCount(), 4);
    cumul.SetRationFilter(true);
    EXPECT_EQ(cumul.recordCount(), 2);
    cumul.NoRation = 20;
    cumul.setFiltered(false);
    cumul.setFiltered(true);
    EXPECT_EQ(cumul.recordCount(), 1);
    EXPECT_FALSE(forwarded); // the table's own filter replaced the forwarding
}

} // namespace
