// The loaders' fast path: values stored in one run, calculated once.
#include "platform/dataset/Dataset.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vx;

namespace {

const FieldDef kFields[] = {
    {"ID", FieldType::Integer},
    {"NAME", FieldType::String, 3},
    {"QTY", FieldType::Float},
    {"FLAG", FieldType::Boolean},
    {"TWICE", FieldType::Float, 0, "", FieldKind::Calculated},
};

class StoreValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.setFieldDefs(kFields);
        t.onCalcFields = [this](Dataset& ds) {
            ++calculations;
            if (!ds.fieldByName("QTY").isNull())
                ds.fieldByName("TWICE").setAsFloat(ds.fieldByName("QTY").asFloat() * 2);
        };
        ASSERT_TRUE(t.open());
    }
    Dataset t;
    int calculations = 0;
};

TEST_F(StoreValues, StoresARunAndCalculatesOnce)
{
    ASSERT_TRUE(t.append());
    calculations = 0;
    const std::vector<std::pair<int, Variant>> run = {
        {0, Variant(std::int32_t(7))}, {1, Variant("été")}, {2, Variant(1.5)}, {3, Variant(true)}};
    t.storeFieldValues(run);
    EXPECT_EQ(calculations, 1);
    EXPECT_DOUBLE_EQ(t.fieldByName("TWICE").asFloat(), 3.0);
    t.storeFieldValues(std::vector<std::pair<int, Variant>>{{2, Variant()}});
    EXPECT_TRUE(t.fieldByName("QTY").isNull());
    EXPECT_TRUE(t.fieldByName("TWICE").isNull());
    ASSERT_TRUE(t.post());
    t.first();
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 7);
    EXPECT_EQ(t.fieldByName("NAME").asString(), "été"); // three characters, five bytes
    EXPECT_TRUE(t.fieldByName("FLAG").asBoolean());
}

// Misuse is a programming error: the values before it stay stored.
TEST_F(StoreValues, RefusesWhatOnlyTheSettersMayWrite)
{
    EXPECT_THROW(t.storeFieldValues(std::vector<std::pair<int, Variant>>{{0, Variant(std::int32_t(1))}}),
                 DatasetError); // browse state
    ASSERT_TRUE(t.append());
    const struct {
        int field;
        Variant value;
    } refused[] = {
        {0, Variant(1.0)},        // a float into an integer
        {1, Variant("abcd")},     // longer than the field
        {3, Variant(std::int32_t(1))},
        {4, Variant(2.0)},        // a calculated field
        {9, Variant(std::int32_t(1))}, // no such field
    };
    for (const auto& r : refused) {
        const std::vector<std::pair<int, Variant>> run = {{0, Variant(std::int32_t(5))}, {r.field, r.value}};
        EXPECT_THROW(t.storeFieldValues(run), DatasetError) << r.field;
        EXPECT_EQ(t.fieldByName("ID").asInteger(), 5);
    }
    t.fieldByName("QTY").setOnValidate([](Field&) {});
    EXPECT_THROW(t.storeFieldValues(std::vector<std::pair<int, Variant>>{{2, Variant(1.0)}}), DatasetError);
}

} // namespace
