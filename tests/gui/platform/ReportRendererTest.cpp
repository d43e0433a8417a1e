// The report renderer: a template with every kind of component drawn to PDF,
// pictures the program sets, the print preview (maximised, with saving to a
// file when the report allows it), and a file that cannot be written.
#include "GuiTestMain.h"

#include "platform/dataset/Dataset.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "PdfText.h"
#include "TempDir.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QToolBar>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// In-memory table of three fields filled at construction: row i gets NAME "<name> line i", VALUE
// 1234.5 × i and FLAG true on even i, so four rows carry 1234.5, 2469, 3703.5 and 4938.
class Lines : public vx::Dataset {
public:
    Lines(const char* name, int rows)
    {
        static const vx::FieldDef defs[] = {
            {"NAME", vx::FieldType::String, 40}, {"VALUE", vx::FieldType::Float}, {"FLAG", vx::FieldType::Boolean}};
        setName(name);
        setFieldDefs(defs);
        open();
        for (int i = 1; i <= rows; ++i) {
            append();
            fieldByName("NAME").setAsString(std::string(name) + " line " + std::to_string(i));
            fieldByName("VALUE").setAsFloat(1234.5 * i);
            fieldByName("FLAG").setAsBoolean(i % 2 == 0);
            post();
        }
    }
};

// Each test gets a fresh empty temporary folder with a copy of the template and a generated 60×30
// blue logo.png, both tables bound under their names and the template loaded; a fatal failure here
// keeps the test body from running.
class ReportRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With these separators row 1's value prints as "1 234,50" and row 4's 4938 as "4 938,00",
        // the strings the PDF test looks for.
        vx::FormatSettings::setDecimalSeparator(',');
        vx::FormatSettings::setThousandSeparator(' ');
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/reports/ok/every-kind.rtm", dir + "every-kind.rtm");
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        ASSERT_TRUE(logo.save(QString::fromStdString(dir + "logo.png")));
        report.bindTable("Lines", &lines);
        report.bindTable("Totals", &totals);
        std::string error;
        ASSERT_TRUE(report.loadTemplate(dir + "every-kind.rtm", error)) << error;
    }
    // Members are built in declaration order, so tmp exists before dir reads its path and ui
    // exists before installed takes it; installed is destroyed first, before ui.
    TempDir tmp{TempDir::Empty};
    const std::string dir = tmp.path();
    Lines lines{"Lines", 4};
    Lines totals{"Totals", 2};
    vx::report::Report report;
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi installed{ui};
};

} // namespace

TEST_F(ReportRenderer, EveryKindOfComponentReachesThePdf)
{
    // A chart the program drew, given as picture bytes.
    QImage chart(80, 40, QImage::Format_RGB32);
    chart.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(chart.save(&buffer, "PNG"));
    // The chart is an 80×40 grey PNG encoded in memory, and its bytes become the picture data of
    // the component named chPie.
    report.component("chPie")->pictureData.assign(bytes.constData(), std::size_t(bytes.size()));

    const std::string pdf = dir + "every-kind.pdf";
    std::string error;
    ASSERT_TRUE(vx::qt::report::writePdf(report, QString::fromStdString(pdf), error)) << error;
    const std::string text = pdfText(pdf);
    for (const char* part : {"Every kind", "Checked", "Not checked", "Lines line 1", "Lines line 4", "1 234,50",
                             "4 938,00", "Totals", "Totals line 2", "End of totals", "A memo that wraps"})
        EXPECT_TRUE(contains(text, part)) << part << "\n" << text;
    // Pictures are drawn: the page carries images.
    FILE* p = ::popen(("pdfimages -list '" + pdf + "' 2>/dev/null | tail -n +3 | wc -l").c_str(), "r");
    // The pipeline skips the two header lines that pdfimages -list prints and counts the rest, one
    // line per image; the count is read back as one integer.
    ASSERT_NE(p, nullptr);
    int images = 0;
    EXPECT_EQ(std::fscanf(p, "%d", &images), 1);
    ::pclose(p);
    EXPECT_GE(images, 2); // the logo file and the chart
}

TEST_F(ReportRenderer, AFileThatCannotBeWrittenIsAFailureAndLeavesNothing)
{
    std::string error;
    // This folder is never created inside the empty temporary folder, so the output file cannot be
    // opened.
    const std::string pdf = dir + "absent/folder/out.pdf";
    EXPECT_FALSE(vx::qt::report::writePdf(report, QString::fromStdString(pdf), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ReportRenderer, PreviewOpensMaximisedAndSavesToAFileWhenAllowed)
{
    report.allowPrintToFile = true;
    vx::report::setLanguageFromProgram(report.design, 1);
    const std::string pdf = dir + "from-preview.pdf";
    // The scripted UI answers the next save-file prompt with this path; fileCalls later shows
    // exactly one such call, marked as a save.
    ui.queueSaveFile(pdf);
    bool seen = false;
    // An ASSERT inside the callback only leaves the lambda, so seen is what proves the dialog was
    // reached.
    vxtest::whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print preview"));
        QAction* save = nullptr;
        // The last toolbar action whose text contains "PDF" is taken as the save button.
        for (QAction* a : dialog->findChild<QToolBar*>()->actions())
            if (a->text().contains(QStringLiteral("PDF")))
                save = a;
        ASSERT_NE(save, nullptr);
        // The save goes through the scripted UI rather than a real file dialog; rejecting
        // afterwards closes the preview so showPreview can return.
        save->trigger();
        dialog->reject();
    });
    std::string error;
    ASSERT_TRUE(vx::qt::report::showPreview(report, nullptr, error)) << error;
    EXPECT_TRUE(seen);
    ASSERT_EQ(ui.fileCalls().size(), 1u);
    EXPECT_TRUE(ui.fileCalls()[0].save);
    EXPECT_TRUE(contains(pdfText(pdf), "Lines line 3"));
}

TEST_F(ReportRenderer, PreviewWithoutPrintingToAFileOffersNoSaving)
{
    report.allowPrintToFile = false;
    // offered starts true, so if the callback never runs the final check fails instead of passing
    // by default.
    bool offered = true;
    vxtest::whenModal([&](QWidget* w) {
        offered = false;
        for (QAction* a : w->findChild<QToolBar*>()->actions())
            if (a->text().contains(QStringLiteral("PDF")))
                offered = true;
        w->close();
    });
    std::string error;
    ASSERT_TRUE(vx::qt::report::showPreview(report, nullptr, error)) << error;
    EXPECT_FALSE(offered);
}
