// Parameter files: loading a production with its linked common files, saving the
// user records, export and import, look-ups and filters, and bad files.
#include "ration/RatParametres.h"

#include "core/Scrambler.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/ParamFileText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(VELANTIX_TEST_DATA) + "/params/";

// A scratch copy of the fixture folder, one per test.
class ParamFolder {
public:
    ParamFolder()
    {
        for (const auto& e : fs::directory_iterator(kFixtures))
            if (e.path().extension() == ".par" || e.path().extension() == ".syr")
                fs::copy_file(e.path(), m_dir / e.path().filename());
    }
    std::string path() const { return m_tmp.path(); }
    std::string file(const std::string& name) const { return (m_dir / name).string(); }
    // Writes a parameter file from its plain text.
    void write(const std::string& name, const std::string& plain) const
    {
        ASSERT_TRUE(vx::fs::writeFileAtomically(file(name), ScrambleText(plain) + "\r\n", false));
    }

private:
    TempDir m_tmp{TempDir::Empty};
    const fs::path m_dir = m_tmp.path();
};

std::string header()
{
    std::vector<std::string> names;
    for (int i = 0; i < TRatParametres::ColonnesFichier; ++i)
        names.push_back(TRatParametres::Fields()[std::size_t(i)].Name);
    return paramtext::joinRecord(names);
}

// The records of a table as "PAR_ID=PAR_FILE", in table order.
std::vector<std::string> idsAndOrigins(TRatParametres& t)
{
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.fieldByName("PAR_ID").asString() + "=" + t.fieldByName("PAR_FILE").asString());
    return out;
}

class RatParametresTest : public ::testing::Test {
protected:
    void SetUp() override { vx::FormatSettings::setDecimalSeparator('.'); }
    void TearDown() override { vx::FormatSettings::setDecimalSeparator('.'); }

    std::unique_ptr<TRatParametres> load(int typeRation, bool expectOk = true)
    {
        auto t = std::make_unique<TRatParametres>();
        t->RepertoireSource = folder.path();
        t->TypeRation = typeRation;
        t->open();
        EXPECT_EQ(t->LoadParametres(), expectOk);
        return t;
    }

    ParamFolder folder;
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
};

TEST_F(RatParametresTest, ProductionLoadsWithLinkedFilesAndUserValuesFirst)
{
    auto t = load(10020);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(idsAndOrigins(*t), (std::vector<std::string>{
        "PctNDF=0", "CUMUL0=0", "COUVBESENTR_UF_=0", "EqUF=0", "Taux=0", "Court=0",
        "Objectifs=1", "SysLinkedTo1=1", "SysLinkedTo2=1", "PctNDF=1", "EqUF=1", "TypeUE=1",
        "EqBesEau=2", "Espece=2", "Lien2=3", "Espece=3"}));
    // The user's value hides the system's; the first linked file the second's.
    EXPECT_EQ(GetParamField(t.get(), "PctNDF", "PAR_RECOM"), "35");
    EXPECT_EQ(GetParamField(t.get(), "EqUF", "PAR_FORMULE"), "0.041*PM+1.5");
    EXPECT_EQ(GetParamField(t.get(), "Espece", "PAR_FORMULE"), "10");
    EXPECT_EQ(GetParamField(t.get(), "Lien2", "PAR_FORMULE"), "2");
    // A short record leaves the rest of its columns empty.
    EXPECT_EQ(GetParamField(t.get(), "Court", "PAR_NUM"), "50");
    EXPECT_EQ(GetParamField(t.get(), "Court", "PAR_CODETYPE"), "");
    // Linked records came after the load was marked: the table counts as modified.
    EXPECT_TRUE(t->ModifiedSinceLastSave());
}

TEST_F(RatParametresTest, GeneralParametersNeedNoSystemFile)
{
    auto t = load(99999);
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_FALSE(t->ModifiedSinceLastSave());
}

TEST_F(RatParametresTest, LookupsAreExactCaseSensitiveAndFollowTheFilter)
{
    auto t = load(10020);
    struct Case {
        const char* id;
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {"Objectifs", "PAR_FORMULE", "1"},
        {"objectifs", "PAR_FORMULE", ""},
        {"Objectifs ", "PAR_FORMULE", ""},
        {"Objectif", "PAR_FORMULE", ""},
        {"Objectifs", "PAR_INCONNU", ""},
        {"TypeUE", "PAR_CODETYPE", "30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetParamField(t.get(), c.id, c.field), c.expected) << c.id << " " << c.field;
    EXPECT_EQ(GetParamField(nullptr, "Objectifs", "PAR_FORMULE"), "");

    t->SetParamFilter(true, false, -1, "");
    EXPECT_EQ(GetParamField(t.get(), "PctNDF", "PAR_RECOM"), "30");
    EXPECT_EQ(GetParamField(t.get(), "Court", "PAR_NUM"), "");
    EXPECT_EQ(t->recordCount(), 10);
    t->SetParamFilter(false, true, -1, "");
    EXPECT_EQ(t->recordCount(), 6);
    EXPECT_EQ(GetParamField(t.get(), "Objectifs", "PAR_FORMULE"), "");
    t->SetParamFilter(false, false, 90, "");
    EXPECT_EQ(idsAndOrigins(*t), (std::vector<std::string>{"EqUF=0", "EqUF=1", "EqBesEau=2"}));
    t->SetParamFilter(true, false, 90, "");
    EXPECT_EQ(idsAndOrigins(*t), (std::vector<std::string>{"EqUF=1", "EqBesEau=2"}));
    t->ResetParamFilter();
    EXPECT_FALSE(t->filtered());
    EXPECT_EQ(t->CodeTypeFiltre, -1);
    EXPECT_EQ(t->recordCount(), 16);
}

TEST_F(RatParametresTest, AFilterScopeResetsOrGivesBackTheCallersFilterHoweverItEnds)
{
    auto t = load(10020);
    const int toutes = t->recordCount();
    struct Cas {
        const char* nom;
        bool rendre;
        bool parUneException;
        int lignesApres;
    } cas[] = {{"reset, return", false, false, toutes},
               {"reset, throw", false, true, toutes},
               {"given back, return", true, false, 6},
               {"given back, throw", true, true, 6}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        t->SetParamFilter(false, true, -1, ""); // the caller's own filter: user rows
        try {
            TFiltreParametres filtre(*t, false, false, 90, "", c.rendre ? TFiltreParametres::Rendre
                                                                         : TFiltreParametres::Remettre);
            EXPECT_EQ(idsAndOrigins(*t), (std::vector<std::string>{"EqUF=0", "EqUF=1", "EqBesEau=2"}));
            if (c.parUneException)
                throw std::runtime_error("sortie");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(t->recordCount(), c.lignesApres);
        t->ResetParamFilter();
    }
}

TEST_F(RatParametresTest, FormulaValueIsZeroWhenAbsentOrNotANumber)
{
    auto t = load(10020);
    EXPECT_DOUBLE_EQ(GetParamFormuleValue(t.get(), "Taux"), 0.5);
    EXPECT_DOUBLE_EQ(GetParamFormuleValue(t.get(), "COUVBESENTR_UF_"), 100);
    EXPECT_DOUBLE_EQ(GetParamFormuleValue(t.get(), "EqUF"), 0);
    EXPECT_DOUBLE_EQ(GetParamFormuleValue(t.get(), "Absent"), 0);
}

TEST_F(RatParametresTest, OnlyNumbersFollowTheMachineDecimalSeparator)
{
    vx::FormatSettings::setDecimalSeparator(',');
    auto t = load(10020);
    EXPECT_EQ(GetParamField(t.get(), "Taux", "PAR_FORMULE"), "0,5");
    EXPECT_EQ(GetParamField(t.get(), "Taux", "PAR_MIN"), "1,25");
    EXPECT_EQ(GetParamField(t.get(), "Taux", "PAR_NOMLONG"), "Ca, P et Mg");
    EXPECT_EQ(GetParamField(t.get(), "EqUF", "PAR_FORMULE"), "0.041*PM+1.5");
    EXPECT_EQ(GetParamField(t.get(), "EqBesEau", "PAR_FORMULE"), "3.5*%TEMP%+10");
    EXPECT_DOUBLE_EQ(GetParamFormuleValue(t.get(), "Taux"), 0.5);
    // An edit, so that the file is written.
    ASSERT_TRUE(t->locate("PAR_ID", vx::Variant("Court")));
    t->edit();
    t->fieldByName("PAR_LARG").setAsInteger(40);
    t->post();
    ASSERT_TRUE(t->SaveParametres());
    ASSERT_TRUE(fs::exists(folder.file("RA10020.par.bak")));

    // Saved with "," and read back on a "." machine.
    vx::FormatSettings::setDecimalSeparator('.');
    auto again = load(10020);
    EXPECT_EQ(GetParamField(again.get(), "Taux", "PAR_FORMULE"), "0.5");
    EXPECT_EQ(GetParamField(again.get(), "Taux", "PAR_NOMLONG"), "Ca, P et Mg");
    EXPECT_EQ(GetParamField(again.get(), "EqUF", "PAR_FORMULE"), "0.041*PM+1.5");
}

TEST_F(RatParametresTest, SaveWritesUserRecordsSortedAndKeepsBackup)
{
    const auto original = vx::fs::readFile(folder.file("RA10020.par"));
    auto t = load(10020);
    ASSERT_TRUE(t->locate("PAR_ID", vx::Variant("Court")));
    t->edit();
    t->fieldByName("PAR_LARG").setAsInteger(40);
    t->post();
    // A filter left on must not drop user records from the file.
    t->SetParamFilter(true, false, 90, "");
    ASSERT_TRUE(t->SaveParametres());
    EXPECT_FALSE(t->ModifiedSinceLastSave());
    EXPECT_EQ(vx::fs::readFile(folder.file("RA10020.par.bak")), original);

    const auto saved = vx::fs::readFile(folder.file("RA10020.par"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->substr(saved->size() - 2), "\r\n");
    const auto records = paramtext::splitRecords(UnscrambleParamFile(*saved));
    std::vector<std::string> ids;
    for (const auto& r : records) {
        EXPECT_EQ(r.size(), 21u); // PAR_FILE is never written
        ids.push_back(r[0] + "/" + r[1]);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"EqUF/5", "CUMUL0/10", "COUVBESENTR_UF_/20", "PctNDF/30",
                                             "Taux/40", "Court/50"}));
    EXPECT_EQ(UnscrambleParamFile(*saved).substr(0, header().size()), header());

    // Nothing modified: nothing written.
    fs::remove(folder.file("RA10020.par"));
    EXPECT_TRUE(t->SaveParametres());
    EXPECT_FALSE(fs::exists(folder.file("RA10020.par")));
}

// A set marked modified whose user records are those of its file (linked files
// read after loading, an edit put back, rows deleted and written again as the
// default values editor does) leaves the file alone: same bytes, same date, no
// ".bak". The file need not be in the writer's own form (order, short records).
TEST_F(RatParametresTest, SaveLeavesAFileHoldingTheSameRecordsUntouched)
{
    const auto modifier = [](TRatParametres& t, const char* id, const char* champ, const std::string& valeur) {
        ASSERT_TRUE(t.locate("PAR_ID", vx::Variant(id)));
        t.edit();
        t.fieldByName(champ).setAsString(valeur);
        t.post();
    };
    struct Cas {
        const char* nom;
        char separateur;
        std::function<void(TRatParametres&)> faire;
    };
    const Cas cas[] = {
        {"linked files only", '.', [](TRatParametres&) {}},
        {"linked files only, machine separator ','", ',', [](TRatParametres&) {}},
        {"value edited then put back", '.',
         [&](TRatParametres& t) {
             modifier(t, "Taux", "PAR_FORMULE", "0.7");
             modifier(t, "Taux", "PAR_FORMULE", "0.5");
         }},
        {"user rows deleted and written again", '.',
         [](TRatParametres& t) {
             ASSERT_TRUE(t.locate("PAR_ID", vx::Variant("COUVBESENTR_UF_")));
             std::vector<std::string> valeurs;
             for (int i = 0; i < TRatParametres::ColonnesFichier; ++i)
                 valeurs.push_back(t.field(i).asString());
             t.remove();
             t.append();
             for (int i = 0; i < TRatParametres::ColonnesFichier; ++i)
                 if (!valeurs[std::size_t(i)].empty())
                     t.field(i).setAsString(valeurs[std::size_t(i)]);
             t.post();
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ParamFolder dossier;
        const std::string par = dossier.file("RA10020.par");
        const auto avant = vx::fs::readFile(par);
        ASSERT_TRUE(avant);
        const auto date = fs::last_write_time(par) - std::chrono::hours(1);
        fs::last_write_time(par, date);
        vx::FormatSettings::setDecimalSeparator(c.separateur);
        TRatParametres t;
        t.RepertoireSource = dossier.path();
        t.TypeRation = 10020;
        t.open();
        ASSERT_TRUE(t.LoadParametres());
        c.faire(t);
        ASSERT_TRUE(t.ModifiedSinceLastSave());
        EXPECT_TRUE(t.SaveParametres());
        EXPECT_FALSE(t.ModifiedSinceLastSave());
        EXPECT_EQ(vx::fs::readFile(par), avant);
        EXPECT_EQ(fs::last_write_time(par), date);
        EXPECT_FALSE(fs::exists(par + ".bak"));
        vx::FormatSettings::setDecimalSeparator('.');
    }
}

TEST_F(RatParametresTest, SaveKeepsEditsAndDropsRecordsWithoutId)
{
    auto t = load(99999);
    t->append();
    t->fieldByName("PAR_NUM").setAsInteger(0);
    t->post(); // no PAR_ID: never saved
    t->locate("PAR_ID", vx::Variant("2"));
    t->edit();
    t->fieldByName("PAR_LARG").setAsInteger(75);
    t->post();
    ASSERT_TRUE(t->SaveParametres());
    auto again = load(99999);
    EXPECT_EQ(again->recordCount(), 2);
    EXPECT_EQ(GetParamField(again.get(), "2", "PAR_LARG"), "75");
}

TEST_F(RatParametresTest, FailedSaveIsReportedAndKeepsTheModifiedFlag)
{
    auto t = load(99999);
    t->locate("PAR_ID", vx::Variant("1"));
    t->edit();
    t->fieldByName("PAR_LARG").setAsInteger(10);
    t->post();
    t->RepertoireSource = folder.path() + "absent/";
    EXPECT_FALSE(t->SaveParametres());
    EXPECT_TRUE(t->ModifiedSinceLastSave());
}

TEST_F(RatParametresTest, ExportThenImportGivesTheSameFile)
{
    for (const char* name : {"RA10020.par", "RA10020.syr", "COMMUN10.syr"}) {
        const std::string text = folder.file(std::string(name) + ".txt");
        const std::string copy = folder.file(std::string("copy-") + name);
        ASSERT_TRUE(ExportParamFile(folder.file(name), text)) << name;
        const auto exported = vx::fs::readFile(text);
        ASSERT_TRUE(exported) << name;
        EXPECT_EQ(vx::cp1252ToUtf8(*exported), vx::fs::readFile(kFixtures + name + ".txt")) << name;
        ASSERT_TRUE(ImportParamFile(text, copy)) << name;
        EXPECT_EQ(vx::fs::readFile(copy), vx::fs::readFile(folder.file(name))) << name;
    }
    EXPECT_FALSE(ExportParamFile(folder.file("absent.par"), folder.file("x.txt")));
    EXPECT_FALSE(ImportParamFile(folder.file("absent.txt"), folder.file("x.par")));
}

TEST_F(RatParametresTest, ImportKeepsThePreviousFileAsBackup)
{
    const auto previous = vx::fs::readFile(folder.file("RA99999.par"));
    ASSERT_TRUE(ImportParamFile(kFixtures + "RA10020.par.txt", folder.file("RA99999.par")));
    EXPECT_EQ(vx::fs::readFile(folder.file("RA99999.par.bak")), previous);
}

TEST_F(RatParametresTest, MissingFilesAreNamedAndFailTheLoad)
{
    struct Case {
        const char* name;
        int typeRation;
        std::vector<std::string> remove;
        bool ok;
        std::string missing; // file the message names, empty for none
    };
    const Case cases[] = {
        {"general without file", 99999, {"RA99999.par"}, true, "RA99999.par"},
        {"production without user file", 10020, {"RA10020.par"}, false, "RA10020.par"},
        {"production without system file", 10020, {"RA10020.syr"}, false, "RA10020.syr"},
        {"missing linked file", 10020, {"COMMUN2.syr"}, false, "COMMUN2.syr"},
        {"unknown production", 12345, {}, false, "RA12345.par"},
    };
    for (const auto& c : cases) {
        ParamFolder scratch;
        for (const auto& f : c.remove)
            fs::remove(scratch.file(f));
        ui.clear();
        TRatParametres t;
        t.RepertoireSource = scratch.path();
        t.TypeRation = c.typeRation;
        t.open();
        EXPECT_EQ(t.LoadParametres(), c.ok) << c.name;
        ASSERT_EQ(ui.messages().size(), 1u) << c.name;
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Error) << c.name;
        EXPECT_NE(ui.messages()[0].text.find(scratch.file(c.missing)), std::string::npos) << c.name;
    }
}

TEST_F(RatParametresTest, BadFilesGiveAMessageAndNoCrash)
{
    const std::string h = header();
    const std::string ok21 = "A\t1" + std::string(19, '\t') + "\xA4";
    struct Case {
        const char* name;
        std::string content; // raw file content, not scrambled
        bool scramble;
        int ok;      // -1: either, as long as nothing breaks
        int records; // -1: any number
    };
    const Case cases[] = {
        {"too many values", h + ok21 + "B" + std::string(22, '\t') + "x\xA4", true, false, 1},
        {"22 values still fit", h + "B" + std::string(21, '\t') + "7\xA4", true, true, 1},
        {"non-number before a TAB is cleared", h + "C\tabc\tNom\xA4", true, true, 1},
        {"non-number as a record's last value", h + "D\t1\xA4" "E\tabc\xA4", true, false, 1},
        {"non-number as the text's last value", h + "D\tx1", true, false, 0},
        {"number out of range", h + "F\t99999999999\xA4", true, false, 0},
        {"random bytes", std::string("\x01\xFF garbage ZZ\x00\x7F\r\nsecond line", 28), false, -1, -1},
        {"odd hex digits", "4142434", false, -1, -1},
        {"empty file", "", false, true, 0},
        {"header only", h, true, true, 0},
    };
    for (const auto& c : cases) {
        ParamFolder scratch;
        const std::string path = scratch.file("RA99999.par");
        if (c.scramble)
            scratch.write("RA99999.par", c.content);
        else
            ASSERT_TRUE(vx::fs::writeFileAtomically(path, c.content, false));
        ui.clear();
        TRatParametres t;
        t.RepertoireSource = scratch.path();
        t.TypeRation = 99999;
        t.open();
        const bool ok = t.LoadParametres();
        if (c.ok >= 0) {
            EXPECT_EQ(ok, c.ok == 1) << c.name;
        }
        if (c.records >= 0) {
            EXPECT_EQ(t.recordCount(), c.records) << c.name;
        }
        if (!ok) {
            ASSERT_EQ(ui.messages().size(), 1u) << c.name;
            EXPECT_NE(ui.messages()[0].text.find(path), std::string::npos) << c.name;
        }
    }
}

TEST_F(RatParametresTest, ReaderGivesTheReasonOfAMalformedText)
{
    TRatParametres t;
    t.open();
    std::string why;
    EXPECT_FALSE(t.ReadParamText(header() + "X" + std::string(22, '\t') + "\xA4", 0, &why));
    EXPECT_NE(why.find("23 values"), std::string::npos) << why;
    EXPECT_FALSE(t.ReadParamText(header() + "X\tdix\xA4", 0, &why));
    EXPECT_NE(why.find("PAR_NUM"), std::string::npos) << why;
}

TEST_F(RatParametresTest, LinkedFileNameCannotLeaveTheFolder)
{
    const std::string h = header();
    folder.write("RA10021.par", h);
    folder.write("RA10021.syr", h + "SysLinkedTo1\t1\t\t\t../RA10020\xA4");
    auto t = load(10021, false);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(RatParametresTest, SecondLinkNeedsTheFirst)
{
    const std::string h = header();
    folder.write("RA10022.par", h);
    folder.write("RA10022.syr", h + "SysLinkedTo2\t1\t\t\tCOMMUN2\xA4");
    auto t = load(10022);
    EXPECT_EQ(t->recordCount(), 1);
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
