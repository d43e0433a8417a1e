// Picture fields: a record keeps a picture's bytes whole, and a report's data
// picture takes each record's own.
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vx::report;

namespace {

class Images : public vx::Dataset {
public:
    Images()
    {
        static const vx::FieldDef defs[] = {{"LIBELLE", vx::FieldType::String, 50}, {"IMAGE", vx::FieldType::Picture}};
        setName("Images");
        setFieldDefs(defs);
        open();
    }
    void ajouter(const std::string& libelle, const std::string& octets)
    {
        append();
        fieldByName("LIBELLE").setAsString(libelle);
        fieldByName("IMAGE").setAsString(octets);
        post();
    }
};

// Bytes a text field would spoil: NULs, bytes above 127, more than 50 of them.
const std::string Png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(300, '\xff');

TEST(PictureField, KeepsItsBytesWholeAndIsNoNumber)
{
    Images t;
    t.ajouter("a", Png);
    t.ajouter("b", "");
    ASSERT_TRUE(t.first());
    vx::Field& f = t.fieldByName("IMAGE");
    EXPECT_EQ(f.type(), vx::FieldType::Picture);
    EXPECT_EQ(f.asString(), Png);
    EXPECT_EQ(f.value().string(), Png);
    EXPECT_EQ(f.displayText(), "");
    EXPECT_THROW(f.asFloat(), vx::DatasetError);
    EXPECT_THROW(f.asInteger(), vx::DatasetError);
    ASSERT_TRUE(t.edit());
    EXPECT_THROW(f.setAsFloat(1.5), vx::DatasetError);
    t.cancel();
    EXPECT_EQ(f.asString(), Png);
    ASSERT_TRUE(t.next());
    EXPECT_TRUE(f.isNull()); // no bytes: no picture
    // Stored values by position take bytes too.
    ASSERT_TRUE(t.edit());
    const std::vector<std::pair<int, vx::Variant>> octets = {{1, vx::Variant(Png)}};
    t.storeFieldValues(octets);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(f.asString(), Png);
    ASSERT_TRUE(t.edit());
    const std::vector<std::pair<int, vx::Variant>> nombre = {{1, vx::Variant(2.0)}};
    EXPECT_THROW(t.storeFieldValues(nombre), vx::DatasetError);
    t.cancel();
}

TEST(PictureField, DataPictureLaysOutEachRecordsBytes)
{
    Images t;
    t.ajouter("un", Png);
    t.ajouter("deux", "");
    Report r;
    r.bindTable("DonneesPrint", &t);
    std::string error;
    ASSERT_TRUE(r.loadTemplateText(R"({"format": "velantix-report", "page": {"size": "A4"}, "bands": [
      {"kind": "detail", "table": "DonneesPrint", "height": 20, "components": [
        {"name": "dbLib", "kind": "dbText", "field": "LIBELLE", "left": 0, "top": 0, "width": 40, "height": 5},
        {"name": "dbImg", "kind": "dbImage", "field": "IMAGE", "left": 50, "top": 0, "width": 70, "height": 10}]}]})",
                                   error))
        << error;
    std::vector<LaidOutPage> pages;
    ASSERT_TRUE(r.layOut({}, pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> images;
    for (const PlacedItem& i : pages[0].items)
        if (i.component->name == "dbImg") {
            images.push_back(i.picture);
            EXPECT_EQ(i.text, "");
        }
    EXPECT_EQ(images, (std::vector<std::string>{Png, ""}));

    // A data picture needs its field, and a field the table holds.
    EXPECT_FALSE(r.loadTemplateText(R"({"format": "velantix-report", "page": {"size": "A4"}, "bands": [
      {"kind": "detail", "table": "DonneesPrint", "height": 20, "components": [
        {"kind": "dbImage", "left": 0, "top": 0, "width": 70, "height": 10}]}]})",
                                    error));
    EXPECT_NE(error.find("field"), std::string::npos) << error;
    EXPECT_FALSE(r.loadTemplateText(R"({"format": "velantix-report", "page": {"size": "A4"}, "bands": [
      {"kind": "detail", "table": "DonneesPrint", "height": 20, "components": [
        {"kind": "dbImage", "field": "ABSENT", "left": 0, "top": 0, "width": 70, "height": 10}]}]})",
                                    error));
    EXPECT_NE(error.find("ABSENT"), std::string::npos) << error;
}

} // namespace
