// Report templates: the reader refuses every malformed template with a reason,
// the shipped templates read, and the layout breaks pages, repeats the page
// header and footer, numbers the pages and formats the values.
#include "platform/dataset/Dataset.h"
#include "platform/report/Json.h"
#include "platform/report/Report.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace vx::report;

namespace {

// A page of 100 x 100 mm, margins 10: 80 mm of room; header 10 and footer 10 leave 60.
std::string smallReport(const std::string& detailExtra = {}, double detailHeight = 10)
{
    // Detail rows of Lignes are followed by a sub-report on Autres, a summary and a footer with a
    // page-N-of-M variable. detailExtra is spliced into dbVal's object. detailHeight goes through
    // std::to_string, which writes e.g. "10.000000", still a valid number.
    return R"({"format": "velantix-report", "name": "essai",
  "page": {"size": "custom", "width": 100, "height": 100, "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": [
    {"kind": "pageHeader", "height": 10, "components": [
      {"name": "lbTitre", "kind": "label", "left": 0, "top": 0, "width": 80, "height": 5, "caption": "Titre"}]},
    {"kind": "title", "name": "bdTitre", "height": 10, "components": [
      {"name": "lbIntro", "kind": "label", "left": 0, "top": 0, "width": 80, "height": 5, "caption": "Intro"}]},
    {"kind": "detail", "name": "bdDetail", "table": "Lignes", "height": )" +
           std::to_string(detailHeight) + R"(, "components": [
      {"name": "dbNom", "kind": "dbText", "field": "NOM", "left": 0, "top": 0, "width": 40, "height": 5},
      {"name": "dbVal", "kind": "dbText", "field": "VAL", "left": 40, "top": 0, "width": 40, "height": 5, "format": "0.00")" +
           detailExtra + R"(}]},
    {"kind": "subReport", "name": "srAutres", "table": "Autres", "bands": [
      {"kind": "detail", "height": 5, "components": [
        {"name": "dbAutre", "kind": "dbText", "field": "NOM", "left": 0, "top": 0, "width": 40, "height": 5}]}]},
    {"kind": "summary", "height": 5, "components": [
      {"name": "lbFin", "kind": "label", "left": 0, "top": 0, "width": 40, "height": 5, "caption": "Fin"}]},
    {"kind": "pageFooter", "height": 10, "components": [
      {"name": "varPage", "kind": "systemVariable", "variable": "pageNofM", "left": 60, "top": 0, "width": 20, "height": 5}]}
  ]})";
}

// NOM reads "<name> <i>" and VAL is i × 1.125. Row 1 therefore holds 1.125, exactly halfway
// between 1.12 and 1.13 and exact as a double, which makes it a clean rounding test.
class Table : public vx::Dataset {
public:
    Table(const char* name, int rows)
    {
        // Static, so every Table shares one field list.
        static const vx::FieldDef defs[] = {{"NOM", vx::FieldType::String, 30}, {"VAL", vx::FieldType::Float}};
        setName(name);
        setFieldDefs(defs);
        open();
        for (int i = 1; i <= rows; ++i) {
            append();
            fieldByName("NOM").setAsString(std::string(name) + " " + std::to_string(i));
            fieldByName("VAL").setAsFloat(i * 1.125);
            post();
        }
    }
};

// Texts of every placement of the component on one page, in placement order. An empty vector means
// it was not printed on that page.
std::vector<std::string> texts(const LaidOutPage& page, const char* component)
{
    std::vector<std::string> out;
    for (const PlacedItem& item : page.items)
        if (item.component->name == component)
            out.push_back(item.text);
    return out;
}

} // namespace

TEST(ReportTemplate, MalformedTemplatesAreRefusedWithAReason)
{
    // A minimal valid page member reused so each case breaks a single thing.
    const std::string page = R"("page": {"size": "A4"})";
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "unexpected end"},
        {"{", "member name"},
        {"[1, 2]", "must be an object"},
        {R"({"format": "autre", )" + page + R"(, "bands": []})", "\"format\""},
        {R"({"format": "velantix-report", "bands": []})", "\"page\" missing"},
        {R"({"format": "velantix-report", )" + page + "}", "\"bands\" missing"},
        {R"({"format": "velantix-report", "page": {"size": "A9"}, "bands": []})", "\"size\""},
        {R"({"format": "velantix-report", "page": {"size": "custom", "width": 1e308, "height": 10}, "bands": []})",
         "out of range"},
        {R"({"format": "velantix-report", "page": {"margins": {"left": 150, "right": 150}}, "bands": []})",
         "no room"},
        {R"({"format": "velantix-report", )" + page + R"(, "bands": [{"kind": "detail", "height": 5}] , "x": 1e999})",
         "bad number"},
        {R"({"format": "velantix-report", )" + page + R"(, "bands": [{"kind": "middle", "height": 5}]})",
         "\"kind\" must be one of"},
        {R"({"format": "velantix-report", )" + page + R"(, "bands": [{"height": 5}]})", "\"kind\" missing"},
        {R"({"format": "velantix-report", )" + page + R"(, "bands": [{"kind": "title", "height": 400}]})",
         "out of range"},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "pageHeader", "height": 200}, {"kind": "pageFooter", "height": 100}]})",
         "no room"},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "title", "height": 5, "components": [{"kind": "label", "width": 300}]}]})",
         "\"width\" out of range"},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "title", "height": 5, "components": [{"kind": "label", "top": 2, "height": 4}]}]})",
         "\"height\" out of range"},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "title", "height": 5, "components": [{"kind": "dbText", "field": "A"}]}]})",
         "needs a \"table\""},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "title", "height": 5, "components": [{"kind": "label", "name": "a"}, {"kind": "line", "name": "a"}]}]})",
         "used twice"},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "title", "height": 5, "components": [{"kind": "label", "color": "red"}]}]})",
         "#rrggbb"},
        {R"({"format": "velantix-report", )" + page + R"(, "bands": [{"kind": "detail", "height": 5}]})",
         "needs a \"table\""},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "title", "height": 5, "components": [{"kind": "checkBox", "field": "A"}]}]})",
         "needs a \"table\""},
        {R"({"format": "velantix-report", )" + page + R"(, "bands": [{"kind": "subReport", "bands": []}]})",
         "needs a \"table\""},
        {R"({"format": "velantix-report", )" + page +
             R"(, "bands": [{"kind": "subReport", "table": "T", "bands": [{"kind": "pageFooter"}]}]})",
         "\"kind\" must be one of"},
        {R"({"format": "velantix-report", "name": "\ud800", )" + page + R"(, "bands": []})", "surrogate"},
        {std::string(200, '[') + std::string(200, ']'), "too deep"},
    };
    // Each case must fail and give an error naming its reason. The target's name set beforehand
    // must survive, so a refused parse does not overwrite it.
    for (const auto& c : cases) {
        ReportTemplate t;
        t.name = "kept";
        std::string error;
        EXPECT_FALSE(parseTemplate(c.text, t, error)) << c.text;
        // Reasons are matched as substrings, so the wording around them may change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(t.name, "kept");
    }
}

TEST(ReportTemplate, JsonSyntaxErrorsNameTheirLineAndColumn)
{
    vx::json::Value v;
    std::string error;
    // The third line is `  "b" 2`. Columns count from 1, so after two spaces, the quoted b and a
    // space, the 2 is at column 7.
    EXPECT_FALSE(vx::json::parse("{\n  \"a\": 1,\n  \"b\" 2\n}", v, error));
    EXPECT_EQ(error, "line 3, column 7: ':' expected");
    // A leading UTF-8 byte order mark is skipped and a repeated member name is accepted. find
    // returns the later "a", the array, while members() keeps the first, the string.
    ASSERT_TRUE(vx::json::parse("\xEF\xBB\xBF{\"a\": \"\\u00e9\\n\", \"a\": [true, null, -1.5e2]}", v, error));
    ASSERT_NE(v.find("a"), nullptr);
    // -1.5e2 reads as exactly -150.
    EXPECT_EQ(v.find("a")->array().at(2).number(), -150);
    EXPECT_EQ(v.members().front().second.string(), "\xC3\xA9\n");
}

// Each kind of fault in the text, with where the reader found it.
TEST(ReportTemplate, JsonFaultsSayWhereAndWhat)
{
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"\n\n[", "line 3, column 2: unexpected end of the document"},
        {"[1 2]", "line 1, column 4: ',' or ']' expected"},
        {"[true false]", "line 1, column 7: ',' or ']' expected"},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 9: ',' or '}' expected"},
        {"{1: 2}", "line 1, column 2: a member name in double quotes expected"},
        {"[1,\n tru]", "line 2, column 5: unexpected character"},
        {"{} x", "line 1, column 4: text after the end of the document"},
        {std::string("{}\0{}", 5), "line 1, column 3: text after the end of the document"},
        {std::string("[\0]", 3), "line 1, column 2: unexpected character"},
        {"{\"a\": 1e999}", "line 1, column 7: bad number"},
        {"[-x]", "line 1, column 3: bad number"},
        {"[\"a\\q\"]", "line 1, column 5: unknown escape in a text"},
        {"[\"a\\u12x4\"]", "line 1, column 8: bad \\u escape"},
        {"[\"a\tb\"]", "line 1, column 4: control character in a text"},
        {"[\"ab", "line 1, column 5: unterminated text"},
        {"[\"\xE9t\xE9\"]", "line 1, column 4: text not in UTF-8"},
        {std::string(66, '['), "line 1, column 66: nesting too deep"},
    };
    // Errors are compared whole, so both the position and the wording are fixed.
    for (const auto& c : cases) {
        vx::json::Value v;
        std::string error;
        EXPECT_FALSE(vx::json::parse(c.text, v, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    vx::json::Value v;
    std::string error;
    // 64 + 1 = 65 opening brackets parse, whereas 66 fail at the 66th above. The depth limit
    // therefore lies between them.
    ASSERT_TRUE(vx::json::parse(std::string(64, '[') + "[]" + std::string(64, ']'), v, error)) << error;
    // Integers past the 64-bit range, or past a double's exact range, are read as rounded doubles
    // rather than refused. 18446744073709551616 is 2^64, which a double holds exactly.
    ASSERT_TRUE(vx::json::parse("[18446744073709551616, -9007199254740993, 0.5e-3]", v, error)) << error;
    EXPECT_EQ(v.array().at(0).number(), 18446744073709551616.0);
    EXPECT_EQ(v.array().at(2).number(), 0.0005);
}

TEST(ReportTemplate, TheShippedFeedTemplatesReadAndNameTheirComponents)
{
    // Each listed feed template must load and contain every one of the shared names below.
    for (int tag : {0, 1, 2, 3, 5}) {
        const std::string path = std::string(VELANTIX_DATA_DIR) + "/Data/VxAli" + std::to_string(tag) + ".rtm";
        ReportTemplate t;
        std::string error;
        ASSERT_TRUE(loadTemplateFile(path, t, error)) << path << ": " << error;
        for (const char* name : {"ppLbTitre", "ppLbDateImpression", "ppLbPage", "ppLabelVersion", "ppImageLogo",
                                 "ppNomSociete", "ppCommentaireLigne1", "ppCommentaireLigne2", "ppLbMentionLegale"})
            EXPECT_NE(t.findComponent(name), nullptr) << path << " " << name;
        // Only tags 0 and 5 are checked for ppDBCOUT1.
        if (tag == 0 || tag == 5) { // the kinds that print a cost
            EXPECT_NE(t.findComponent("ppDBCOUT1"), nullptr) << path;
        }
        // folder is the directory of the loaded file, ending in a slash.
        EXPECT_EQ(t.folder, std::string(VELANTIX_DATA_DIR) + "/Data/");
    }
    ReportTemplate t;
    std::string error;
    // A missing file fails and gives a reason.
    EXPECT_FALSE(loadTemplateFile(std::string(VELANTIX_DATA_DIR) + "/Data/absent.rtm", t, error));
    EXPECT_FALSE(error.empty());
}

// findComponent and findBand reach into the sub-report's own bands. An empty name or an unknown
// one finds nothing.
TEST(ReportTemplate, FindsComponentsAndBandsByNameInSubReportsToo)
{
    ReportTemplate t;
    std::string error;
    ASSERT_TRUE(parseTemplate(smallReport(), t, error)) << error;
    ASSERT_NE(t.findComponent("dbAutre"), nullptr);
    EXPECT_EQ(t.findComponent("dbAutre")->field, "NOM");
    EXPECT_EQ(t.findComponent("nothing"), nullptr);
    EXPECT_EQ(t.findComponent(""), nullptr);
    ASSERT_NE(t.findBand("srAutres"), nullptr);
    EXPECT_EQ(t.findBand("srAutres")->table, "Autres");
    // Seven components: lbTitre, lbIntro, dbNom, dbVal, dbAutre, lbFin and varPage, counting the
    // sub-report's own.
    EXPECT_EQ(t.components().size(), 7u);
}

TEST(ReportLayout, BreaksPagesRepeatsHeaderAndFooterAndNumbersPages)
{
    // Comma decimals and a space for thousands, applied when dbVal's "0.00" mask formats its
    // value.
    vx::FormatSettings::setDecimalSeparator(',');
    vx::FormatSettings::setThousandSeparator(' ');
    Table lignes("Lignes", 12);
    Table autres("Autres", 3);
    // The cursor is moved to the third row before the layout and checked again at the end.
    lignes.first();
    lignes.next();
    lignes.next(); // the layout must leave the table where it was
    Report r;
    r.bindTable("Lignes", &lignes);
    r.bindTable("Autres", &autres);
    std::string error;
    ASSERT_TRUE(r.loadTemplateText(smallReport(), error)) << error;
    std::vector<LaidOutPage> pages;
    ASSERT_TRUE(r.layOut({"12/12/2026", "12/12/2026 10:00"}, pages, error)) << error;

    // 60 mm of room a page: title + 5 lines, then 6, then 1 line + 3 others + summary.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(texts(pages[0], "dbNom").size(), 5u);
    EXPECT_EQ(texts(pages[1], "dbNom").size(), 6u);
    EXPECT_EQ(texts(pages[2], "dbNom"), std::vector<std::string>{"Lignes 12"});
    EXPECT_EQ(texts(pages[2], "dbAutre"), (std::vector<std::string>{"Autres 1", "Autres 2", "Autres 3"}));
    EXPECT_EQ(texts(pages[2], "lbFin").size(), 1u);
    EXPECT_EQ(texts(pages[0], "lbIntro").size(), 1u);
    // The title band prints only on the first page; the page header prints on each page.
    EXPECT_TRUE(texts(pages[1], "lbIntro").empty());
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(texts(pages[i], "lbTitre").size(), 1u);
        // pageNofM prints "i/3", so the total page count is already known when each footer is
        // filled.
        EXPECT_EQ(texts(pages[i], "varPage"), std::vector<std::string>{std::to_string(i + 1) + "/3"});
    }
    // Mask of the component; half-even rounding: 1.125 -> "1,12".
    EXPECT_EQ(texts(pages[0], "dbVal").front(), "1,12");
    // Nothing reaches into the footer: every body item ends above 80 mm.
    for (const LaidOutPage& p : pages)
        for (const PlacedItem& item : p.items)
            if (item.component->name != "varPage") {
                // The footer begins at 80 mm, so anything outside it must end there, allowing for
                // rounding.
                EXPECT_LE(item.top + item.height, 80.0 + 1e-9) << item.component->name;
            }
    // The layout leaves the table on the row it found, "Lignes 3".
    EXPECT_EQ(lignes.fieldByName("NOM").asString(), "Lignes 3");
}

TEST(ReportLayout, HiddenComponentsAndBandsTextHooksAndEmptyTables)
{
    Table lignes("Lignes", 2);
    Table autres("Autres", 0);
    Report r;
    r.bindTable("Lignes", &lignes);
    r.bindTable("Autres", &autres);
    std::string error;
    ASSERT_TRUE(r.loadTemplateText(smallReport(), error)) << error;
    // Changes made after loading act on the loaded template through component() and
    // design.findBand(). A hidden component or band is skipped.
    r.component("dbVal")->visible = false;
    r.design.findBand("bdTitre")->visible = false;
    // onGetText receives the text about to be placed and may rewrite it, here wrapping it in
    // brackets.
    r.component("dbNom")->onGetText = [](const ReportComponent&, std::string& s) { s = "[" + s + "]"; };
    std::vector<LaidOutPage> pages;
    ASSERT_TRUE(r.layOut({}, pages, error));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts(pages[0], "dbNom"), (std::vector<std::string>{"[Lignes 1]", "[Lignes 2]"}));
    EXPECT_TRUE(texts(pages[0], "dbVal").empty());
    EXPECT_TRUE(texts(pages[0], "lbIntro").empty());
    // With Autres empty, the sub-report places nothing.
    EXPECT_TRUE(texts(pages[0], "dbAutre").empty());
}

TEST(ReportLayout, BindingsAreCheckedAgainstTheTables)
{
    Table lignes("Lignes", 1);
    Report r;
    r.bindTable("Lignes", &lignes);
    std::string error;
    // The sub-report's table is not bound.
    EXPECT_FALSE(r.loadTemplateText(smallReport(), error));
    EXPECT_NE(error.find("Autres"), std::string::npos) << error;
    Table autres("Autres", 1);
    r.bindTable("Autres", &autres);
    ASSERT_TRUE(r.loadTemplateText(smallReport(), error)) << error;
    // A field the program rebinds to one the table lacks is caught before printing.
    r.component("dbVal")->field = "ABSENT";
    std::vector<LaidOutPage> pages;
    EXPECT_FALSE(r.layOut({}, pages, error));
    EXPECT_NE(error.find("ABSENT"), std::string::npos) << error;
    // A failed load keeps the template that was there.
    EXPECT_FALSE(r.loadTemplateText("{", error));
    // The earlier template stays loaded after the failed one.
    EXPECT_NE(r.component("dbNom"), nullptr);
}

TEST(ReportLayout, ABandTallerThanAnyPageIsRefusedNotLoopedOver)
{
    ReportTemplate t;
    std::string error;
    // 61 mm of detail in 60 mm of room.
    EXPECT_FALSE(parseTemplate(smallReport({}, 61), t, error));
    EXPECT_NE(error.find("taller"), std::string::npos) << error;
    // Grown by the program after loading: it prints alone on each page, and the layout ends.
    Table lignes("Lignes", 3);
    Table autres("Autres", 0);
    Report r;
    r.bindTable("Lignes", &lignes);
    r.bindTable("Autres", &autres);
    ASSERT_TRUE(r.loadTemplateText(smallReport(), error)) << error;
    // layOut does not refuse a band that grew after loading. Each such band takes a page of its
    // own, so the layout still ends.
    r.design.findBand("bdDetail")->height = 500;
    std::vector<LaidOutPage> pages;
    ASSERT_TRUE(r.layOut({}, pages, error));
    EXPECT_EQ(pages.size(), 5u); // title, three lines, summary
}

TEST(ReportTemplate, LogoBoxKeepsItsRightEdge)
{
    const struct {
        double w, h;      // picture, mm
        double left, width; // box afterwards
    } cases[] = {
        {20, 10, 80, 20},     // narrower: its own width
        {50, 40, 62.5, 37.5}, // wider, less than twice as wide as high: 30 / 40 x 50
        {100, 40, 60, 40},    // wider and flat: the box as designed
        {0, 10, 60, 40},      // no picture size: unchanged
    };
    // The box starts at 60, 40 wide and 30 high, with its right edge at 100. Each fit keeps that
    // edge and moves only the left.
    for (const auto& c : cases) {
        ReportComponent box;
        box.left = 60;
        box.width = 40;
        box.height = 30;
        fitLogoBox(box, c.w, c.h);
        EXPECT_DOUBLE_EQ(box.left, c.left) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(box.width, c.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(box.left + box.width, 100) << c.w << "x" << c.h;
    }
    // A box that would reach past the band's left edge stops there.
    ReportComponent box;
    box.left = 5;
    box.width = 10;
    box.height = 30;
    // Scaled to 30 mm high, the 50 × 40 picture would be 37.5 wide and start at 15 − 37.5 = −22.5.
    // The left is held at 0, leaving a width of 15.
    fitLogoBox(box, 50, 40);
    EXPECT_DOUBLE_EQ(box.left, 0);
    EXPECT_DOUBLE_EQ(box.width, 15);
}

TEST(ReportTemplate, ProgramLanguageSetsThePreviewLanguage)
{
    const struct {
        int langue;
        const char* language;
    } cases[] = {{0, "fr"}, {1, "en"}, {2, "es"}, {3, "it"}, {100, "de"}, {-1, "de"}};
    // Program languages 0 to 3 give fr, en, es and it. Any other value, such as 100 or −1, leaves
    // the template's language as it was, here "de".
    for (const auto& c : cases) {
        ReportTemplate t;
        t.language = "de";
        setLanguageFromProgram(t, c.langue);
        EXPECT_EQ(t.language, c.language) << c.langue;
    }
}
