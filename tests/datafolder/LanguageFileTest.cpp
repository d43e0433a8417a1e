// The translation table of the data folder: its shape, and a row for every text
// id the program's code asks for.
#include "DataFolderPaths.h"
#include "TempDir.h"

#include "core/RatApplication.h"

#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace {

struct Row {
    int line = 0;
    std::vector<std::string> fields;
};

std::map<int, Row> readLanguage(std::vector<std::string>* problems)
{
    const auto bytes = vx::fs::readFile(datafolder::dataDir() + "Language.csv");
    EXPECT_TRUE(bytes.has_value());
    std::map<int, Row> rows;
    if (!bytes)
        return rows;
    const auto lines = vx::fs::readTextLines(*bytes);
    EXPECT_EQ(lines.at(0), "ID;Controle;French;English;Spanish;Italian");
    int previous = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        Row r;
        r.line = int(i) + 1;
        std::string f;
        for (char c : vx::cp1252ToUtf8(lines[i])) {
            if (c == ';') {
                r.fields.push_back(f);
                f.clear();
            } else {
                f += c;
            }
        }
        r.fields.push_back(f);
        const std::string where = "line " + std::to_string(r.line);
        // A ";" inside a text would shift every column after it.
        if (r.fields.size() != 6) {
            problems->push_back(where + ": " + std::to_string(r.fields.size()) + " fields");
            continue;
        }
        int id = 0;
        try {
            id = std::stoi(r.fields[0]);
        } catch (...) {
            problems->push_back(where + ": id \"" + r.fields[0] + "\"");
            continue;
        }
        if (id <= previous)
            problems->push_back(where + ": id " + r.fields[0] + " not in increasing order");
        previous = id;
        for (int c = 2; c < 6; ++c)
            if (r.fields[c].empty() || vx::cp1252Length(r.fields[c]) > 250)
                problems->push_back(where + ": text " + std::to_string(c) + " empty or over 250 characters");
        // The five bytes the code page leaves undefined decode to C1 controls: a text
        // holding one was saved in another encoding.
        for (unsigned char c : lines[i])
            if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
                problems->push_back(where + ": byte undefined in Windows-1252");
        rows[id] = std::move(r);
    }
    return rows;
}

// The ids the code names: the numeric argument of the translation helpers and the
// named id constants. A base plus an offset ("200000 + TypeRation") is a block of
// computed ids, not an id.
std::set<int> idsAskedByCode()
{
    const std::regex call(R"(\b(?:\w*[Tt]raduire\w*|texte|Texte|signaler|RefuserNumero)\s*\(\s*(\d{4,6})\b(?!\s*\+))");
    const std::regex constant(R"(\bkId\w+\s*=\s*(\d{4,6})\b)");
    std::set<int> ids;
    for (const auto& e : std::filesystem::recursive_directory_iterator(datafolder::repoDir() + "src")) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        const std::string text = vx::fs::readFile(e.path().string()).value_or("");
        for (const auto* re : {&call, &constant})
            for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator(); ++it)
                ids.insert(std::stoi((*it)[1].str()));
    }
    return ids;
}

TEST(LanguageFile, RowsHaveSixFieldsAndIncreasingIds)
{
    std::vector<std::string> problems;
    const auto rows = readLanguage(&problems);
    EXPECT_GT(rows.size(), 100u);
    for (const auto& p : problems)
        ADD_FAILURE() << p;
}

TEST(LanguageFile, EveryIdTheCodeAsksForHasARow)
{
    std::vector<std::string> problems;
    const auto rows = readLanguage(&problems);
    const auto ids = idsAskedByCode();
    EXPECT_GT(ids.size(), 20u);
    for (int id : ids)
        EXPECT_TRUE(rows.count(id)) << "no text for id " << id;
}

TEST(LanguageFile, ComputedIdsOfTheRationScreensHaveRows)
{
    std::vector<std::string> problems;
    const auto rows = readLanguage(&problems);
    std::vector<int> ids;
    for (int code = 0; code <= 7; ++code)
        ids.push_back(310000 + code); // total rows
    for (int code = 1; code <= 26; ++code)
        ids.push_back(311000 + code); // results
    for (int i = 0; i < 15; ++i)
        ids.push_back(301000 + i); // animal inputs
    for (int id = 33000; id <= 33002; ++id)
        ids.push_back(id);
    for (int id = 34000; id <= 34021; ++id)
        ids.push_back(id);
    for (int id : {100025, 100026, 100027, 100028})
        ids.push_back(id); // species labels
    for (int id : ids)
        EXPECT_TRUE(rows.count(id)) << "no text for id " << id;
}

// Blocks a screen fills id by id (captions, hints, list items, messages): a hole shows
// "Undefined ID" on that screen.
TEST(LanguageFile, ScreenBlocksHaveNoHole)
{
    std::vector<std::string> problems;
    const auto rows = readLanguage(&problems);
    const std::vector<std::pair<int, int>> blocks = {
        {1000, 1057},     {1059, 1062},     {1064, 1069},     {1071, 1091},     {1095, 1106},
        {1200, 1227},     {1241, 1242},     {1231, 1232},     {2003, 2004},     {3000, 3008},
        {4018, 4022},     {5000, 5042},     {6000, 6010},     {7000, 7009},     {8000, 8089},
        {8091, 8099},     {9000, 9003},     {10000, 10012},   {11000, 11005},   {12000, 12015},
        {13000, 13007},   {14000, 14015},   {15000, 15003},   {16000, 16010},   {16012, 16026},
        {17000, 17016},   {17023, 17052},   {18000, 18076},   {19000, 19004},   {20000, 20036},
        {22000, 22003},   {23000, 23007},   {24002, 24014},   {24055, 24081},   {26000, 26016},
        {28000, 28003},   {29000, 29003},   {30000, 30006},   {31000, 31026},   {32000, 32017},
        {33000, 33002},   {34000, 34021},   {35000, 35015},   {35021, 35029},   {36000, 36016},
        {100006, 100007}, {100009, 100014}, {100016, 100022}, {100024, 100028}, {100039, 100042},
        {100047, 100074}, {100076, 100093}, {100096, 100127}, {100129, 100149}, {100150, 100154},
        {100162, 100167}, {100170, 100198}, {100199, 100222}, {302000, 302010}, {303000, 303010},
        {308000, 308005}, {309000, 309005}, {315009, 315010},
    };
    for (const auto& [first, last] : blocks)
        for (int id = first; id <= last; ++id)
            EXPECT_TRUE(rows.count(id)) << "no text for id " << id;
}

// Grid titles and hints are the block base plus a field's index in the program's lists
// of input and feed value names: every index must have its four rows.
TEST(LanguageFile, EveryFieldOfTheValueListsHasItsTitlesAndHints)
{
    std::vector<std::string> problems;
    const auto rows = readLanguage(&problems);
    TempDir dir;
    const TRatApplication app(dir.path());
    ASSERT_FALSE(app.ChampsAliment.empty());
    for (std::size_t k = 0; k < app.ChampsAliment.size(); ++k)
        for (int base : {304000, 305000, 306000, 307000})
            EXPECT_TRUE(rows.count(base + int(k))) << app.ChampsAliment[k] << ": no text for id " << base + k;
    for (std::size_t i = 0; i < app.ChampsSaisieRation.size(); ++i)
        EXPECT_TRUE(rows.count(301000 + int(i))) << app.ChampsSaisieRation[i];
}

// Old files store the French labels of the feed codes: they must not change.
TEST(LanguageFile, FrenchFeedCodeLabelsAreTheStoredOnes)
{
    std::vector<std::string> problems;
    const auto rows = readLanguage(&problems);
    const std::vector<std::pair<int, std::string>> cases = {
        {33000, "Fourrage"}, {33001, "Concentré"}, {33002, "Autre"},
        {34002, "Ensilage de maïs"}, {34005, "Foin"}, {34021, "Minéraux et vitamines"},
    };
    for (const auto& [id, french] : cases) {
        ASSERT_TRUE(rows.count(id)) << id;
        EXPECT_EQ(rows.at(id).fields[2], french) << id;
    }
}

} // namespace
