#include "feeds/RatFichierAliment.h"

#include "platform/dataset/DatasetErrors.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

class FeedTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_decimal = vx::FormatSettings::decimalSeparator();
        m_thousand = vx::FormatSettings::thousandSeparator();
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(',');
        t.open();
    }
    void TearDown() override
    {
        vx::FormatSettings::setDecimalSeparator(m_decimal);
        vx::FormatSettings::setThousandSeparator(m_thousand);
    }

    TRatFichierAliment t;
    char m_decimal = '.', m_thousand = ',';
};

TEST_F(FeedTable, FieldsInTheirOrderWithTypesAndSizes)
{
    ASSERT_EQ(t.fieldCount(), 123);
    struct Case { int index; const char* name; vx::FieldType type; int size; int tag; };
    const Case cases[] = {
        {0, "ALI_NO", vx::FieldType::Integer, 0, 1},      {1, "ALI_NOM", vx::FieldType::String, 50, 1},
        {2, "ALI_CAT", vx::FieldType::String, 20, 0},     {5, "ALI_COMMENT", vx::FieldType::String, 128, 0},
        {6, "ALI_IDFICHIER", vx::FieldType::String, 255, 0}, {7, "ALI_COUT1", vx::FieldType::Float, 0, 0},
        {39, "ALI_CALCAUTOIT3", vx::FieldType::Boolean, 0, 0}, {74, "ALI_BIOPH", vx::FieldType::Float, 0, 0},
        {109, "ALI_LINKEDFILE", vx::FieldType::String, 255, 0}, {116, "ALI_OPTITYPEMARGE", vx::FieldType::String, 10, 0},
        {122, "ALI_SELECTED", vx::FieldType::Boolean, 0, 0},
    };
    for (const Case& c : cases) {
        const vx::Field& f = t.field(c.index);
        EXPECT_EQ(f.name(), c.name) << c.index;
        EXPECT_EQ(f.type(), c.type) << c.name;
        if (c.type == vx::FieldType::String)
            EXPECT_EQ(f.size(), c.size) << c.name;
        EXPECT_EQ(f.tag(), c.tag) << c.name;
    }
    EXPECT_NE(t.findField("ALI_VAL15"), nullptr);
    EXPECT_EQ(t.findField("ALI_VAL16"), nullptr);
    EXPECT_THROW(t.fieldByName("ALI_PRIX"), vx::DatasetError);
}

TEST_F(FeedTable, DisplayFormatsByDecimals)
{
    ASSERT_TRUE(t.append());
    struct Case { const char* field; double value; const char* shown; };
    const Case cases[] = {
        {"ALI_COUT1", 1234.5, "1,234.50"},   // 2 decimals, thousands grouped
        {"ALI_COUT1", -1234.5, "- 1,234.50"}, // the negative section: a minus, a blank
        {"ALI_COUT1", 0, "0.00"},
        {"ALI_PMS", 87.34, "87.3"},           // 1 decimal
        {"ALI_PDIN", 1234.5, "1,234"},        // 0 decimals
    };
    for (const Case& c : cases) {
        t.fieldByName(c.field).setAsFloat(c.value);
        EXPECT_EQ(t.fieldByName(c.field).displayText(), c.shown) << c.field << " " << c.value;
    }
}

TEST_F(FeedTable, CalculatedFieldsKeepNoValueOfTheirOwn)
{
    t.MemOnCalcFields = [](vx::Dataset& d) { d.fieldByName("ALI_BIOPH").setAsFloat(7); };
    ASSERT_TRUE(t.append());
    t.fieldByName("ALI_NO").setAsInteger(1);
    t.fieldByName("ALI_BIOPH").setAsFloat(99);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.fieldByName("ALI_BIOPH").asFloat(), 7);
    ASSERT_TRUE(t.edit());
    t.fieldByName("ALI_BIOPH").setAsFloat(99);
    t.fieldByName("ALI_NOM").setAsString("Orge");
    ASSERT_TRUE(t.post());
    t.first();
    EXPECT_EQ(t.fieldByName("ALI_BIOPH").asFloat(), 7);
}

} // namespace
