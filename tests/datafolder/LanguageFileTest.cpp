// The translation table of the data folder: its shape, and a row for every text
// id the program's code asks for.
#include "DataFolderPaths.h"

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
        rows[id] = std::move(r);
    }
    return rows;
}

// The ids the code names: the numeric argument of the translation helpers and the
// named id constants.
std::set<int> idsAskedByCode()
{
    const std::regex call(R"(\b(?:\w*[Tt]raduire\w*|texte|Texte|signaler|RefuserNumero)\s*\(\s*(\d{4,6})\b)");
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
