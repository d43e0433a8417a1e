#include "FeedFixtures.h"

#include "feeds/ESFichierAliment.h"
#include "feeds/FeedFileCodec.h"
#include "feeds/FeedFileServices.h"
#include "feeds/FeedLayouts.h"
#include "feeds/FeedTableRows.h"
#include "feeds/RatFichierAliment.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/zip/ZipArchive.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, std::string> kFrench = {
    {"33000", "Fourrage"}, {"33001", "Concentré"}, {"33002", "Autre"}, {"34000", "Non défini"},
    {"34002", "Ensilage de maïs"}};

std::string codeOf(std::string_view text, char first, const char* fallback)
{
    for (const auto& [code, label] : kFrench)
        if (code[1] == first && (text == code || text == label))
            return code;
    return fallback;
}

class FeedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "Tmp");
        FeedFileServices& s = feedFileServices();
        s.traduire = [](int id) { return "T" + std::to_string(id); };
        s.traduireEnFrancais = [](int id) {
            auto it = kFrench.find(std::to_string(id));
            return it == kFrench.end() ? std::string() : it->second;
        };
        s.codeCategorieAliment = [](std::string_view t) { return codeOf(t, '3', "33001"); };
        s.codeTypeAliment = [](std::string_view t) { return codeOf(t, '4', "34000"); };
        s.coutMonnaie1VersMonnaie2 = [](double p) { return p * 2; };
        s.dossierTemporaire = [this] { return (root / "Tmp").string(); };
        s.dateDuJour = [] { return std::string("5/3/2011"); };
        table.open();
    }
    void TearDown() override
    {
        resetFeedFileServices();
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    static std::string data(const std::string& name) { return fixtures::dataDir() + "/" + name; }

    void fill(TRatFichierAliment& t, const std::vector<FeedRow>& rows)
    {
        for (const FeedRow& r : rows)
            ASSERT_TRUE(appendFeedRow(t, r));
    }
    std::vector<int> numbers(TRatFichierAliment& t)
    {
        std::vector<int> n;
        t.first();
        while (!t.eof()) {
            n.push_back(t.fieldByName("ALI_NO").asInteger());
            t.next();
        }
        return n;
    }
    std::vector<FeedRow> rowsOf(TRatFichierAliment& t)
    {
        std::vector<FeedRow> rows;
        t.first();
        while (!t.eof()) {
            rows.push_back(feedRowFromTable(t));
            t.next();
        }
        return rows;
    }
    // Files in the folder, Tmp excepted.
    std::vector<std::string> filesOutsideTmp() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().parent_path() != root / "Tmp")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir tmp{TempDir::Empty};
    const fs::path root = tmp.path();
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    TRatFichierAliment table;
    TESFichierAliment file;
};

// What a feed reads back as: COUT2 from COUT1, codes for labels, no mark.
FeedRow expectedAfterRead(FeedRow r, const FeedLayout& layout)
{
    for (const FeedLayoutCell& c : layout.cells) {
        FeedValue& v = r.values[std::size_t(c.field)];
        if (c.kind == FeedCellKind::Absent)
            v = {};
        // The file has no empty Boolean, and the table keeps no empty text.
        else if (std::holds_alternative<std::monostate>(v) && feedField(std::size_t(c.field)).type == FeedFieldType::Boolean)
            v = false;
        else if (auto s = std::get_if<std::string>(&v); s && s->empty())
            v = {};
    }
    r.set(feedfield::COUT2, r.isNull(feedfield::COUT1) ? FeedValue{} : FeedValue{r.number(feedfield::COUT1) * 2});
    r.set(feedfield::SELECTED, false);
    for (int f = 0; f < int(kFeedFieldCount); ++f)
        if (feedField(std::size_t(f)).calculated)
            r.values[std::size_t(f)] = {};
    return r;
}

void expectSameFeeds(const std::vector<FeedRow>& got, const std::vector<FeedRow>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        for (std::size_t f = 0; f < kFeedFieldCount; ++f)
            EXPECT_EQ(got[i].values[f], expected[i].values[f])
                << "feed " << i << " field " << feedField(f).name;
}

TEST_F(FeedFile, CurrentFormatRoundTripsEveryField)
{
    std::vector<FeedRow> feeds = fixtures::standardFeeds();
    feeds.push_back(fixtures::emptyFeed(9));
    feeds.push_back(fixtures::sampleFeed(1001, "Orge"));
    fill(table, feeds);
    file.NomFichierPrinc = path("princ.ali");
    file.NomFichierSec = path("sec.ali");
    ASSERT_TRUE(file.EnregistrerFichiersAliment(table, TESFichierAliment::PartieLesDeux, true));
    EXPECT_FALSE(table.ModifiedSinceLastSave());
    EXPECT_EQ(numbers(table), (std::vector<int>{5, 7, 9, 1001, 1500})); // sorted by the save

    TRatFichierAliment back;
    TESFichierAliment reader;
    reader.NomFichierPrinc = file.NomFichierPrinc;
    reader.NomFichierSec = file.NomFichierSec;
    ASSERT_TRUE(reader.ChargerFichiersAliment(back, 2, true, true, true, false)) << reader.DerniereErreur();
    std::vector<FeedRow> expected;
    for (int i : {0, 1, 3, 4, 2})
        expected.push_back(expectedAfterRead(feeds[std::size_t(i)], currentFeedLayout()));
    expectSameFeeds(rowsOf(back), expected);
    EXPECT_EQ(reader.EntetePrinc.version(), "3.0");
    EXPECT_EQ(reader.BlocPrinc.recordCount(), 3);
    EXPECT_EQ(reader.BlocSec.recordCount(), 2);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(fs::is_empty(root / "Tmp"));
}

TEST_F(FeedFile, OldFormatRoundTripsTheFieldsItHolds)
{
    std::vector<FeedRow> feeds = fixtures::standardFeeds();
    fill(table, feeds);
    file.NomFichierPrinc = path("princ.ali");
    file.NomFichierSec = path("sec.ali");
    file.EntetePrinc.setDescription("Mine");
    ASSERT_TRUE(file.EnregistrerFichiersAliment16(table, 2, false));
    EXPECT_EQ(file.EntetePrinc.version(), "1.6");
    EXPECT_EQ(file.EntetePrinc.description(), "T100214 Velantix"); // replaced even when set

    // The record holds the French label of the code.
    std::string inner;
    ASSERT_TRUE(vx::zip::readFirstEntry(fixtures::readFile(file.NomFichierPrinc), inner));
    EXPECT_EQ(inner.substr(0, 4), "\x03" "1.6");
    EXPECT_EQ(inner.substr(1308 + 106, 9), "\x08" "Fourrage");

    TRatFichierAliment back;
    TESFichierAliment reader;
    reader.NomFichierPrinc = file.NomFichierPrinc;
    reader.NomFichierSec = file.NomFichierSec;
    ASSERT_TRUE(reader.ChargerFichiersAliment(back, 2, true, false, true, false)) << reader.DerniereErreur();
    const FeedLayout& l16 = oldFeedLayout();
    std::vector<FeedRow> expected;
    for (const FeedRow& f : feeds) {
        FeedRow e = expectedAfterRead(f, l16);
        e.set(feedfield::AMIDTOT, f.number(feedfield::AMIDRUMEN) + f.number(feedfield::AMIDINTES)
                                      + f.number(feedfield::AMIDSOLUBLE));
        for (const FeedLayoutCell& c : l16.cells)
            if (c.kind == FeedCellKind::SetFalse)
                e.set(c.field, false);
            else if (c.kind == FeedCellKind::SetTrue)
                e.set(c.field, true);
            else if (c.kind == FeedCellKind::Clear)
                e.set(c.field, {});
        expected.push_back(e);
    }
    expectSameFeeds(rowsOf(back), expected);
}

TEST_F(FeedFile, SavesKeepThePreviousFileAndTheHeader)
{
    fill(table, fixtures::standardFeeds());
    file.NomFichierPrinc = path("princ.ali");
    ASSERT_TRUE(file.EnregistrerFichiersAliment(table, 0, false));
    EXPECT_FALSE(fs::exists(path("princ.ali.bak")));
    EXPECT_EQ(file.EntetePrinc.description(), "T100214 Velantix");
    EXPECT_EQ(file.EntetePrinc.date(), "5/3/2011");
    const std::string first = fixtures::readFile(path("princ.ali"));
    ASSERT_TRUE(file.EnregistrerFichiersAliment(table, 0, false));
    EXPECT_EQ(fixtures::readFile(path("princ.ali.bak")), first);

    // The free text and the block's second word survive from read to save.
    EnteteAliment h = fixtures::header("3.0", "Mes aliments Velantix", "secret");
    BlocAliment b;
    b.bytes[2] = 0x34;
    b.bytes[3] = 0x12;
    const std::vector<FeedRow> feeds = fixtures::standardFeeds();
    std::vector<const FeedRow*> refs{&feeds[0]};
    fixtures::writeFile(path("kept.ali"), buildFeedFile(h, b, currentFeedLayout(), refs));
    TESFichierAliment other;
    other.NomFichierPrinc = path("kept.ali");
    ASSERT_TRUE(other.ChargerFichiersAliment(table, 0, true, false, true, false));
    EXPECT_EQ(other.MotDePassePrinc, "secret");
    ASSERT_TRUE(other.EnregistrerFichiersAliment(table, 0, false));
    std::string inner;
    ASSERT_TRUE(vx::zip::readFirstEntry(fixtures::readFile(path("kept.ali")), inner));
    EnteteAliment saved;
    std::memcpy(saved.bytes.data(), inner.data(), saved.bytes.size());
    EXPECT_EQ(saved.description(), "Mes aliments Velantix");
    EXPECT_EQ(saved.freeText(), "free text");
    EXPECT_EQ(saved.password(), "secret");
    EXPECT_EQ(inner.substr(276, 4), std::string("\x06\x04\x34\x12", 4));
    EXPECT_EQ(filesOutsideTmp(), (std::vector<std::string>{"kept.ali", "kept.ali.bak", "princ.ali", "princ.ali.bak"}));
}

// A file that cannot be replaced (read-only, or a folder of that name) stays as
// it was, with neither a ".bak" nor a half-written file beside it.
TEST_F(FeedFile, AFailedSaveLeavesThePreviousFileAlone)
{
    fill(table, fixtures::standardFeeds());
    fixtures::writeFile(path("seule.ali"), "previous");
    fs::permissions(path("seule.ali"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(path("dossier.ali"));
    for (const char* nom : {"seule.ali", "dossier.ali"}) {
        SCOPED_TRACE(nom);
        TESFichierAliment f;
        f.NomFichierPrinc = path(nom);
        EXPECT_FALSE(f.EnregistrerFichiersAliment(table, 0, false));
        EXPECT_NE(f.DerniereErreur().find(nom), std::string::npos) << f.DerniereErreur();
    }
    EXPECT_EQ(fixtures::readFile(path("seule.ali")), "previous");
    EXPECT_EQ(filesOutsideTmp(), (std::vector<std::string>{"seule.ali"}));
}

// The modified state goes only with a successful save of every feed the table holds.
TEST_F(FeedFile, ModifiedStateFollowsWhatWasWritten)
{
    struct Case {
        const char* what;
        int part;
        bool princName, secName;
        bool result, cleared;
    } cases[] = {
        {"both parts", 2, true, true, true, true},
        {"principal only", 0, true, true, true, false},
        {"secondary only", 1, true, true, true, false},
        {"both, no secondary name", 2, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRatFichierAliment t;
        t.open();
        fill(t, fixtures::standardFeeds());
        ASSERT_TRUE(t.ModifiedSinceLastSave());
        TESFichierAliment f;
        f.NomFichierPrinc = c.princName ? path("p.ali") : "";
        f.NomFichierSec = c.secName ? path("s.ali") : "";
        EXPECT_EQ(f.EnregistrerFichiersAliment(t, c.part, false), c.result);
        EXPECT_EQ(t.ModifiedSinceLastSave(), !c.cleared);
    }
    // Part 2 with only principal feeds writes an empty secondary file and clears the state.
    TRatFichierAliment t;
    t.open();
    fill(t, {fixtures::sampleFeed(3, "a")});
    TESFichierAliment f;
    f.NomFichierPrinc = path("p2.ali");
    f.NomFichierSec = path("s2.ali");
    ASSERT_TRUE(f.EnregistrerFichiersAliment(t, 2, false));
    EXPECT_FALSE(t.ModifiedSinceLastSave());
    std::string inner;
    ASSERT_TRUE(vx::zip::readFirstEntry(fixtures::readFile(path("s2.ali")), inner));
    EXPECT_EQ(inner.size(), 276u + 1032u);
    EXPECT_EQ(inner.substr(280, 4), std::string("\0\0\0\0", 4));
}

TEST_F(FeedFile, FailedSaveKeepsTheFileAndTheModifiedState)
{
    fill(table, fixtures::standardFeeds());
    file.NomFichierPrinc = path("princ.ali");
    ASSERT_TRUE(file.EnregistrerFichiersAliment(table, 0, false));
    const std::string before = fixtures::readFile(path("princ.ali"));
    fill(table, {fixtures::sampleFeed(8, "new")});
    // The archive cannot be built beside a target in a missing folder.
    file.NomFichierPrinc = path("missing/princ.ali");
    EXPECT_FALSE(file.EnregistrerFichiersAliment(table, 0, false));
    EXPECT_FALSE(file.DerniereErreur().empty());
    EXPECT_TRUE(table.ModifiedSinceLastSave());
    EXPECT_EQ(fixtures::readFile(path("princ.ali")), before);
    // A temporary folder that cannot be written fails before anything is touched.
    file.NomFichierPrinc = path("princ.ali");
    feedFileServices().dossierTemporaire = [this] { return path("nowhere/Tmp"); };
    EXPECT_FALSE(file.EnregistrerFichiersAliment(table, 0, false));
    EXPECT_TRUE(table.ModifiedSinceLastSave());
    EXPECT_EQ(fixtures::readFile(path("princ.ali")), before);
    EXPECT_FALSE(fs::exists(path("princ.ali.tmp")));
}


// Every older version reads to the same feeds, converted on the way in.
TEST_F(FeedFile, EveryVersionLoadsWithItsConversions)
{
    for (const FeedLayout& l : feedLayouts()) {
        SCOPED_TRACE(l.version);
        TESFichierAliment f;
        f.NomFichierPrinc = data(std::string("ok/v") + l.version + ".ali");
        f.NomFichierSec = f.NomFichierPrinc;
        TRatFichierAliment t;
        ASSERT_TRUE(f.ChargerFichiersAliment(t, 2, true, false, true, false)) << f.DerniereErreur();
        EXPECT_EQ(numbers(t), (std::vector<int>{5, 7, 1500}));
        t.first();
        EXPECT_EQ(t.fieldByName("ALI_TYPE").asString(), "33000");
        EXPECT_EQ(t.fieldByName("ALI_TYPSPE").asString(), "34002");
        EXPECT_EQ(t.fieldByName("ALI_COUT2").asFloat(), t.fieldByName("ALI_COUT1").asFloat() * 2);
        EXPECT_FALSE(t.fieldByName("ALI_SELECTED").asBoolean());
        t.next(); // feed 7: no price, no dry matter
        EXPECT_TRUE(t.fieldByName("ALI_COUT2").isNull());
        EXPECT_TRUE(t.fieldByName("ALI_PMS").isNull());
        EXPECT_EQ(t.fieldByName("ALI_TYPE").asString(), std::string(l.version) <= "1.6" ? "33001" : "33000");
        EXPECT_FALSE(t.ModifiedSinceLastSave());
        EXPECT_EQ(f.EntetePrinc.version(), l.version);
        EXPECT_TRUE(ui.messages().empty());
    }
    EXPECT_TRUE(fs::is_empty(root / "Tmp"));
}

TEST_F(FeedFile, ArchiveAndBareFileLoadTheSameFeeds)
{
    file.NomFichierPrinc = data("ok/v3.0-zip.ali");
    ASSERT_TRUE(file.ChargerFichiersAliment(table, 0, true, false, true, false)) << file.DerniereErreur();
    TRatFichierAliment bare;
    TESFichierAliment f;
    f.NomFichierPrinc = data("ok/v3.0.ali");
    ASSERT_TRUE(f.ChargerFichiersAliment(bare, 0, true, false, true, false));
    expectSameFeeds(rowsOf(table), rowsOf(bare));
    EXPECT_TRUE(fs::is_empty(root / "Tmp")); // the extracted copy is gone
}

// Descriptors the process holds open; -1 where the system does not list them.
int openDescriptors()
{
    std::error_code ec;
    if (!fs::exists("/proc/self/fd", ec))
        return -1;
    return int(std::distance(fs::directory_iterator("/proc/self/fd", ec), fs::directory_iterator()));
}

struct Broken {
    const char* file;
    const char* message; // "" when the reader shows none
};

// Bad input: the named message (or none), nothing added, nothing left open or behind.
TEST_F(FeedFile, BrokenFilesLeaveTheTableAsItWas)
{
    const Broken cases[] = {
        {"broken/short-header.ali", ""},
        {"broken/short-block.ali", ""},
        {"broken/not-product.ali", "T100112"},
        {"broken/unknown-version.ali", "T100054 (v3.00)"},
        {"broken/count-too-large.ali", ""},
        {"broken/count-negative.ali", ""},
        {"broken/build7.ali", "T100079\n1.0.0 (Build 7)"},
        {"broken/random.ali", "T100112"},
        {"broken/zip-truncated.ali", ""},
        {"broken/zip-empty.ali", ""},
        {"ok/usine-v1.5.ali", "T100054 T100030"},
        {"missing.ali", ""},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.file);
        ui.clear();
        TRatFichierAliment t;
        t.open();
        fill(t, {fixtures::sampleFeed(1, "kept")});
        t.MarkLoaded();
        TESFichierAliment f;
        f.NomFichierPrinc = data(c.file);
        const int before = openDescriptors();
        EXPECT_FALSE(f.ChargerFichiersAliment(t, 0, false, true, true, false));
        EXPECT_EQ(openDescriptors(), before); // closed on every path
        EXPECT_FALSE(f.DerniereErreur().empty());
        EXPECT_EQ(numbers(t), std::vector<int>{1});
        EXPECT_EQ(ui.lastMessage(), c.message);
        EXPECT_TRUE(f.MotDePassePrinc.empty());
        EXPECT_FALSE(ui.progressCalls().empty());
        EXPECT_EQ(ui.progressCalls().back().kind, vx::ui::ScriptedUi::ProgressKind::Hide);
        EXPECT_FALSE(t.controlsDisabled());
    }
    EXPECT_TRUE(fs::is_empty(root / "Tmp"));
    EXPECT_TRUE(filesOutsideTmp().empty());
}

TEST_F(FeedFile, ArchiveEntriesNamedOutsideLandInTmpOnly)
{
    for (const char* name : {"broken/zip-dotdot.ali", "broken/zip-absolute.ali"}) {
        TESFichierAliment f;
        f.NomFichierPrinc = data(name);
        TRatFichierAliment t;
        EXPECT_TRUE(f.ChargerFichiersAliment(t, 0, true, false, true, false)) << name;
        EXPECT_EQ(numbers(t), (std::vector<int>{5, 7})) << name;
    }
    EXPECT_FALSE(fs::exists(root / "x"));
    EXPECT_TRUE(fs::is_empty(root / "Tmp"));
}

TEST_F(FeedFile, LengthByteAboveItsCapacityIsCut)
{
    file.NomFichierPrinc = data("broken/length-byte.ali");
    ASSERT_TRUE(file.ChargerFichiersAliment(table, 0, true, false, true, false));
    table.first();
    const std::string name = table.fieldByName("ALI_NOM").asString();
    EXPECT_EQ(name.rfind("Maïs ensilage", 0), 0u);
    EXPECT_EQ(vx::cp1252Length(name), 50u);
}

TEST_F(FeedFile, PrincipalFailsButKeepsWhatLoadedWhenSecondaryFails)
{
    file.NomFichierPrinc = data("ok/v3.0.ali");
    file.NomFichierSec = data("broken/count-too-large.ali");
    EXPECT_FALSE(file.ChargerFichiersAliment(table, 2, true, false, true, false));
    EXPECT_EQ(numbers(table), (std::vector<int>{5, 7}));
    EXPECT_TRUE(file.MotDePasseSec.empty());
}

TEST_F(FeedFile, BuildCheckOnlyForThePrincipalFile)
{
    file.NomFichierPrinc = data("broken/build7.ali");
    EXPECT_TRUE(file.ChargerFichiersAliment(table, 0, true, false, false, false));
    file.NomFichierSec = data("broken/build7.ali");
    EXPECT_TRUE(file.ChargerFichiersAliment(table, 1, true, false, true, false));
    EXPECT_EQ(numbers(table), std::vector<int>{1500});
    EXPECT_TRUE(file.ChargerFichierAlimentUsine(table, data("broken/build7.ali")));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(FeedFile, MissingSecondaryFileIsSkipped)
{
    file.NomFichierSec = path("none.ali");
    EXPECT_TRUE(file.ChargerFichiersAliment(table, 1, true, false, true, false));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(FeedFile, ManufacturerFilesOfVersionsWithOptimisationOnly)
{
    ASSERT_TRUE(file.ChargerFichierAlimentUsine(table, data("ok/usine-v1.5.ali"))) << file.DerniereErreur();
    EXPECT_EQ(numbers(table), (std::vector<int>{3, 2000}));
    table.first();
    EXPECT_EQ(table.fieldByName("ALI_OPTIUNITE").asString(), "kg");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(file.ChargerFichierAlimentUsine(table, data("ok/v1.4.ali")));
    EXPECT_EQ(ui.lastMessage(), "T100054 (v1.4)");
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(FeedFile, ManufacturerSaveWritesEveryFeed)
{
    fill(table, fixtures::standardFeeds());
    file.NomFichierUsine = path("usine.ali");
    ASSERT_TRUE(file.EnregistrerFichiersAliment(table, 3, false));
    EXPECT_FALSE(table.ModifiedSinceLastSave());
    TRatFichierAliment back;
    TESFichierAliment f;
    ASSERT_TRUE(f.ChargerFichierAlimentUsine(back, path("usine.ali")));
    EXPECT_EQ(numbers(back), (std::vector<int>{5, 7, 1500}));
    EXPECT_TRUE(file.EnregistrerFichiersAliment16(table, 3, false)); // writes nothing
}

} // namespace

namespace {

// A field with a validator is written through the typed writers, after the
// fields before it; the others go in runs. Both give the same record.
TEST(FeedTableRows, FieldsWithHandlersSeeTheFieldsBeforeThem)
{
    TRatFichierAliment t;
    t.open();
    std::vector<std::string> seen;
    t.field(feedfield::PMS).setOnValidate([&](vx::Field& f) {
        seen.push_back(f.dataset().field(feedfield::NOM).asString() + "|" + (f.isNull() ? "null" : std::to_string(f.asFloat())));
    });
    FeedRow row = fixtures::sampleFeed(12, "Orge");
    row.set(feedfield::PMS, 87.5);
    ASSERT_TRUE(appendFeedRow(t, row));
    // The typed writer clears, then sets: the validator runs twice, the name already stored.
    EXPECT_EQ(seen, (std::vector<std::string>{"Orge|null", "Orge|87.500000"}));
    t.field(feedfield::PMS).setOnValidate({});

    t.first();
    const FeedRow back = feedRowFromTable(t);
    EXPECT_EQ(back.integer(feedfield::NO), 12);
    EXPECT_EQ(back.text(feedfield::NOM), "Orge");
    EXPECT_DOUBLE_EQ(back.number(feedfield::PMS), 87.5);
}

} // namespace
