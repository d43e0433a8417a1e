// Sub-reports printed beside other content, and memos that stretch their band:
// where the layout puts them, how they cross pages, and what the reader refuses.
#include "platform/dataset/Dataset.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vx::report;

namespace {

// Dataset with one string field, NOM, 200 wide. It is opened and filled as it is built, so a
// report can read it straight after binding.
class Table : public vx::Dataset {
public:
    // Rows are numbered from 1. With empty text each row reads "<name> <i>", e.g. "Lignes 2".
    // Otherwise every row carries the same text, which the memo test compares with what the
    // renderer was asked to measure.
    Table(const char* name, int rows, const std::string& text = {})
    {
        // Static, so every Table built here shares one field list.
        static const vx::FieldDef defs[] = {{"NOM", vx::FieldType::String, 200}};
        setName(name);
        setFieldDefs(defs);
        open();
        for (int i = 1; i <= rows; ++i) {
            append();
            fieldByName("NOM").setAsString(text.empty() ? std::string(name) + " " + std::to_string(i) : text);
            post();
        }
    }
};

// A page of 100 x 100 mm, margins 10: header 10 and footer 10 leave 60 mm.
// Lines (left, 50 wide) then results beside them (from 55, 25 wide), then a summary.
std::string beside(const std::string& region = R"("beside": true, "left": 55, "width": 25, "top": 2)",
                   const std::string& resultWidth = "25")
{
    // The body runs from 20 mm (top margin 10 plus header 10) to 80 mm (100 less bottom margin 10
    // less footer 10). The region and the result width are spliced in as raw text, so a caller can
    // hand the reader malformed or out-of-range members.
    return R"({"format": "velantix-report",
  "page": {"size": "custom", "width": 100, "height": 100, "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": [
    {"kind": "pageHeader", "height": 10, "components": []},
    {"kind": "title", "height": 5, "components": [{"name": "lbIntro", "kind": "label", "left": 0, "top": 0, "width": 80, "height": 5}]},
    {"kind": "subReport", "name": "srLignes", "table": "Lignes", "bands": [
      {"kind": "title", "height": 5, "components": [{"name": "lbLignes", "kind": "label", "left": 0, "top": 0, "width": 50, "height": 5}]},
      {"kind": "detail", "height": 5, "components": [{"name": "dbLigne", "kind": "dbText", "field": "NOM", "left": 0, "top": 0, "width": 50, "height": 5}]}]},
    {"kind": "subReport", "name": "srResultats", "table": "Resultats", )" + region + R"(, "bands": [
      {"kind": "detail", "height": 5, "components": [{"name": "dbResultat", "kind": "dbText", "field": "NOM", "left": 0, "top": 0, "width": )" +
           resultWidth + R"(, "height": 5}]}]},
    {"kind": "summary", "height": 5, "components": [{"name": "lbFin", "kind": "label", "left": 0, "top": 0, "width": 40, "height": 5}]},
    {"kind": "pageFooter", "height": 10, "components": [{"name": "varPage", "kind": "systemVariable", "left": 60, "top": 0, "width": 20, "height": 5}]}
  ]})";
}

// Collects every placement of the named component on one page, in placement order. The pointers
// are only good while that page lives.
std::vector<const PlacedItem*> items(const LaidOutPage& page, const char* component)
{
    std::vector<const PlacedItem*> out;
    for (const PlacedItem& item : page.items)
        if (item.component->name == component)
            out.push_back(&item);
    return out;
}

// The report stays alive with its pages: placed items point into its template.
struct Layout {
    // Members are built in declaration order, so both tables exist before the report takes
    // pointers to them through bindTable. They are also destroyed after it. A failed load or
    // layout only records a failure here and leaves pages empty; each test's page-count assertion
    // then stops it.
    Layout(int lignes, int resultats) : l("Lignes", lignes), r("Resultats", resultats)
    {
        report.bindTable("Lignes", &l);
        report.bindTable("Resultats", &r);
        EXPECT_TRUE(report.loadTemplateText(beside(), error)) << error;
        EXPECT_TRUE(report.layOut({}, pages, error)) << error;
    }
    Table l, r;
    Report report;
    // Declared after the report, so pages are destroyed first. Their items point into the report's
    // template.
    std::vector<LaidOutPage> pages;
    std::string error;
};

} // namespace

TEST(ReportRegion, ASubReportBesideStartsWhereTheContentBeforeItBegan)
{
    // Three lines and two results: everything fits on one page.
    const Layout l(3, 2);
    ASSERT_EQ(l.pages.size(), 1u);
    const auto lignes = items(l.pages[0], "lbLignes");
    const auto resultats = items(l.pages[0], "dbResultat");
    ASSERT_EQ(lignes.size(), 1u);
    ASSERT_EQ(resultats.size(), 2u);
    // The lines begin below the 5 mm title at 25 mm; the results 2 mm lower, from 10 + 55 mm.
    EXPECT_DOUBLE_EQ(lignes[0]->top, 25);
    // 27 is the 25 mm where srLignes began plus the region's top of 2. The left of 65 is margin 10
    // plus the region's left of 55.
    EXPECT_DOUBLE_EQ(resultats[0]->top, 27);
    EXPECT_DOUBLE_EQ(resultats[0]->left, 65);
    // Each result row sits its detail height of 5 below the one before.
    EXPECT_DOUBLE_EQ(resultats[1]->top, 32);
    // The summary follows the longer of the two: lines end at 25 + 5 + 15 = 45.
    ASSERT_EQ(items(l.pages[0], "lbFin").size(), 1u);
    // The results end at 27 + 2 × 5 = 37, shorter than the lines, so the lines decide where the
    // summary goes.
    EXPECT_DOUBLE_EQ(items(l.pages[0], "lbFin")[0]->top, 45);
}

TEST(ReportRegion, ALongerRegionPushesWhatFollows)
{
    // One line ends at 25 + 5 + 5 = 35, while five results end at 27 + 5 × 5 = 52. The region is
    // the longer one and sets the summary's top.
    const Layout l(1, 5);
    ASSERT_EQ(l.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(items(l.pages[0], "lbFin")[0]->top, 27 + 25);
}

TEST(ReportRegion, ARegionPastThePageGoesOnToAPageItAdds)
{
    // Eighteen results from 27 mm: ten fit above the footer at 80 mm, the rest
    // go to a second page, footer included.
    const Layout l(1, 18);
    // Ten rows reach 27 + 10 × 5 = 77; an eleventh would end at 82, past the footer at 80.
    ASSERT_EQ(l.pages.size(), 2u);
    EXPECT_EQ(items(l.pages[0], "dbResultat").size(), 10u);
    ASSERT_EQ(items(l.pages[1], "dbResultat").size(), 8u);
    // The continued region restarts just below the repeated page header, at 20 mm; its top offset
    // of 2 is not applied again.
    EXPECT_DOUBLE_EQ(items(l.pages[1], "dbResultat")[0]->top, 20);
    EXPECT_EQ(items(l.pages[1], "varPage").size(), 1u);
    ASSERT_EQ(items(l.pages[1], "lbFin").size(), 1u);
    // Eight rows from 20 end at 20 + 8 × 5 = 60. The single line finished on page one, so the
    // region alone fixes the summary's place.
    EXPECT_DOUBLE_EQ(items(l.pages[1], "lbFin")[0]->top, 60);
}

TEST(ReportRegion, ContentOverTwoPagesBesideAShortRegion)
{
    // The region stays on the first page, the summary follows the lines on the second.
    const Layout l(14, 2);
    ASSERT_EQ(l.pages.size(), 2u);
    EXPECT_EQ(items(l.pages[0], "dbResultat").size(), 2u);
    EXPECT_TRUE(items(l.pages[1], "dbResultat").empty());
    EXPECT_EQ(items(l.pages[1], "lbFin").size(), 1u);
    // Only the footer's page variable may lie at or below 80 mm, where the footer band begins.
    for (const LaidOutPage& p : l.pages)
        for (const PlacedItem& item : p.items)
            if (item.component->name != "varPage") {
                EXPECT_LE(item.top + item.height, 80.0 + 1e-9) << item.component->name;
            }
}

TEST(ReportRegion, ReaderRefusesRegionsThatDoNotFit)
{
    // Both tables are bound, so only the region decides whether a case is accepted.
    Table l("Lignes", 1), r("Resultats", 1);
    struct Cas {
        std::string region, width;
        bool ok;
    };
    // The content is 80 mm wide (100 less two margins of 10). A region must end by 80 and be at
    // least as wide as its components. Only the first case meets every rule.
    const Cas cas[] = {
        {R"("beside": true, "left": 55, "width": 25, "top": 2)", "25", true},
        {R"("beside": true, "left": 55, "width": 26)", "25", false},  // past the page's right margin
        {R"("beside": true, "left": 55, "width": 25)", "26", false},  // a component wider than the region
        {R"("beside": true, "left": -1)", "25", false},
        {R"("beside": "yes")", "25", false},
        {R"("left": 55)", "25", false},                             // a place without "beside"
        {R"("beside": true, "top": 500)", "25", false},
    };
    // A fresh report for each case, so an earlier load or refusal cannot carry over.
    for (const Cas& c : cas) {
        Report report;
        report.bindTable("Lignes", &l);
        report.bindTable("Resultats", &r);
        std::string error;
        EXPECT_EQ(report.loadTemplateText(beside(c.region, c.width), error), c.ok) << c.region << " " << error;
        // Acceptance and an empty error must agree: a refusal always gives a reason, and a success
        // leaves none.
        EXPECT_EQ(error.empty(), c.ok) << c.region;
    }
}

namespace {

// The title band is 10 high and there is no page header or footer, so the body runs from 10 to 90
// mm with 80 mm of room. lbCote starts at 50, right of the memo's 0 to 40, so it sits beside the
// memo. lbApres starts at 6, the memo's bottom, so it lies below it.
std::string memo(const std::string& extra = R"(, "stretch": true)")
{
    return R"({"format": "velantix-report",
  "page": {"size": "custom", "width": 100, "height": 100, "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": [
    {"kind": "title", "height": 10, "components": [
      {"name": "lbAvant", "kind": "label", "left": 0, "top": 0, "width": 80, "height": 2},
      {"name": "dbMemo", "kind": "dbMemo", "table": "Textes", "field": "NOM", "left": 0, "top": 2, "width": 40, "height": 4)" +
           extra + R"(},
      {"name": "lbCote", "kind": "label", "left": 50, "top": 3, "width": 30, "height": 4},
      {"name": "lbApres", "kind": "label", "left": 0, "top": 6, "width": 80, "height": 4}]},
    {"kind": "summary", "height": 5, "components": [{"name": "lbFin", "kind": "label", "left": 0, "top": 0, "width": 40, "height": 5}]}
  ]})";
}

} // namespace

TEST(ReportRegion, AStretchingMemoGrowsItsBandAndPushesWhatLiesBelow)
{
    Table t("Textes", 1, "a long comment");
    struct Cas {
        const char* extra;
        double mesure; // what the renderer measures
        double hauteurMemo, hautApres, hautFin;
    };
    // Growth 6 gives a band of 16, lbApres at 6 + 6 = 12 and the summary at 16 past the body top.
    // At 500 the band is capped at 80, so the memo grows by 70 to 74 and lbApres moves to 76. The
    // summary would then start at 90, past the body.
    const Cas cas[] = {
        {R"(, "stretch": true)", 10, 10, 12, 26},  // 6 mm more
        {R"(, "stretch": true)", 3, 4, 6, 20},     // shorter text: the box keeps its size
        {"", 10, 4, 6, 20},                        // not stretching
        {R"(, "stretch": true)", 500, 74, 76, 90}, // never beyond an empty page's room (then the summary moves on)
    };
    for (const Cas& c : cas) {
        Report report;
        report.bindTable("Textes", &t);
        std::string error;
        ASSERT_TRUE(report.loadTemplateText(memo(c.extra), error)) << error;
        std::string measured;
        // Each case fixes what the measure returns. The hook also records the text it was given,
        // to show that the memo's field value is what gets measured.
        report.measureText = [&](const ReportComponent&, const std::string& text) {
            measured = text;
            return c.mesure;
        };
        std::vector<LaidOutPage> pages;
        ASSERT_TRUE(report.layOut({}, pages, error)) << error;
        // at(0) throws instead of reading past the end if the memo was not placed.
        const PlacedItem* m = items(pages[0], "dbMemo").at(0);
        EXPECT_DOUBLE_EQ(m->height, c.hauteurMemo) << c.mesure;
        EXPECT_DOUBLE_EQ(items(pages[0], "lbApres").at(0)->top, 10 + c.hautApres) << c.mesure;
        // Beside the memo, not below it: stays.
        EXPECT_DOUBLE_EQ(items(pages[0], "lbCote").at(0)->top, 13) << c.mesure;
        const LaidOutPage& fin = pages.back();
        // A summary that no longer fits goes to the next page. That page has no header, so the
        // summary starts at the top margin of 10.
        EXPECT_DOUBLE_EQ(items(fin, "lbFin").at(0)->top, c.hautFin > 80 ? 10 : c.hautFin) << c.mesure;
        // Without stretch the hook must never be called, so measured stays empty.
        if (std::string(c.extra).empty())
            EXPECT_TRUE(measured.empty());
        else
            EXPECT_EQ(measured, "a long comment");
    }
    Report report;
    std::string error;
    // Only a stretchable kind may carry "stretch". On a label it is refused, and the reason names
    // the member.
    EXPECT_FALSE(report.loadTemplateText(
        R"({"format": "velantix-report", "page": {"size": "A4"}, "bands": [{"kind": "title", "height": 10, "components": [
          {"kind": "label", "left": 0, "top": 0, "width": 10, "height": 5, "stretch": true}]}]})",
        error));
    EXPECT_NE(error.find("stretch"), std::string::npos) << error;
}

TEST(ReportRegion, TheRationAndCustomFeedTemplatesReadAndNameTheirComponents)
{
    struct Cas {
        const char* fichier;
        std::vector<std::string> noms;
    };
    // Names that must exist in the ration template. The loop adds the ten pairs lbObj1/dbObj1 to
    // lbObj10/dbObj10.
    std::vector<std::string> ration = {
        "ppLabelClasseur", "ppNomSociete", "ppImageLogo", "ppLabelTypeRation", "ppLbRation", "ppLbClasseur",
        "ppLbMS", "ppLbMB", "ppLbPourMS", "ppLbUE", "ppLbUF", "ppLbPDIN", "ppLbPDIE", "ppLbCa", "ppLbP", "ppLibMel1",
        "ppLibMel2", "ppLbAliments", "ppLbObjectifs", "ppLbResultats", "ppLbNum", "ppLbLib", "ppLbLib2",
        "ppLineDroiteObj", "ppLineHautObj", "ppLineBasObj", "ppLineGaucheObj", "ppLineMel6", "ppDBUE", "ppDBUF",
        "ppLbCumuls", "ppLbCumMS", "ppLbCumMB", "ppLbCumPourMS", "ppLbCumUE", "ppLbCumUF", "ppLbCumPDIN",
        "ppLbCumPDIE", "ppLbCumCaTot", "ppLbCumPTot", "ppDBCumUF", "ppDBCumUE", "ppDBCumResUF",
        "ppLbDateImpression", "ppCommentaireLigne1", "ppCommentaireLigne2", "ppLbMentionLegale",
        "ppLbMentionLegaleRation", "ppLbPage", "ppLabelVersion", "ppLbModified"};
    for (int i = 1; i <= 10; ++i) {
        ration.push_back("lbObj" + std::to_string(i));
        ration.push_back("dbObj" + std::to_string(i));
    }
    const Cas cas[] = {
        {"VxRation.rtm", ration},
        {"Expert.rtm",
         {"ppLbTitre", "ppLbClasseur", "ppLbRation", "ppLbModified", "ppLbModified2", "ppLbDateImpression",
          "ppLbComposition", "ppLbValeurs", "ppLbTarif", "pplbPrixAli", "ppLbUnitPrix", "ppLbUFL", "ppLbUFV",
          "ppLbPDIN", "ppLbPDIE", "ppLbPDIA", "ppLbMAT", "ppLbAG", "ppLbAMIDTOT", "ppLbSUCRES", "ppLbCB", "ppLbADF",
          "ppLbNDF", "ppLbMM", "ppLbCA", "ppLbP", "ppLbMG", "ppLbCU", "ppLbZN", "ppLbSe", "ppLbVitA", "ppLbVITD",
          "ppLbVITE", "pplbMillierUI1", "pplbMillierUI2", "ppImageFidelior", "ppDBTextCompo", "ppImageGraphe",
          "ppLabelTypeRation", "ppLabelVersion", "ppLabelClasseur", "ppLabelReference", "ppImageLogo",
          "ppNomSociete", "ppCommentaireLigne1", "ppCommentaireLigne2", "ppCommentaireEdiExpert",
          "ppLbMentionLegale", "ppLbMentionLegaleRation"}},
    };
    for (const Cas& c : cas) {
        // Templates are read from the Data folder under the VELANTIX_DATA_DIR macro.
        const std::string path = std::string(VELANTIX_DATA_DIR) + "/Data/" + c.fichier;
        ReportTemplate t;
        std::string error;
        ASSERT_TRUE(loadTemplateFile(path, t, error)) << path << ": " << error;
        for (const std::string& nom : c.noms)
            EXPECT_NE(t.findComponent(nom), nullptr) << c.fichier << " " << nom;
    }
}

// No content comes before the region, so it begins where the body begins.
TEST(ReportRegion, ARegionFirstInTheListStartsBelowThePageHeader)
{
    Table r("Resultats", 2);
    Report report;
    report.bindTable("Resultats", &r);
    std::string error;
    ASSERT_TRUE(report.loadTemplateText(R"({"format": "velantix-report",
      "page": {"size": "custom", "width": 100, "height": 100, "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
      "bands": [{"kind": "pageHeader", "height": 10, "components": []},
        {"kind": "subReport", "table": "Resultats", "beside": true, "left": 50, "width": 30, "bands": [
          {"kind": "detail", "height": 5, "components": [{"name": "dbResultat", "kind": "dbText", "field": "NOM", "left": 0, "top": 0, "width": 30, "height": 5}]}]},
        {"kind": "summary", "height": 5, "components": [{"name": "lbFin", "kind": "label", "left": 0, "top": 0, "width": 40, "height": 5}]}]})",
                                       error))
        << error;
    std::vector<LaidOutPage> pages;
    ASSERT_TRUE(report.layOut({}, pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    // 20 is top margin 10 plus header 10. The second result ends at 30, and the summary follows
    // there.
    EXPECT_DOUBLE_EQ(items(pages[0], "dbResultat").at(0)->top, 20);
    EXPECT_DOUBLE_EQ(items(pages[0], "lbFin").at(0)->top, 30);
}
