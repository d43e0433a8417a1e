#pragma once
// Reader of the formula case files in tests/data/formulas (see the README there).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace formulacases {

struct Case {
    int line = 0;
    std::string formula;
    std::string expected; // the text after " => "
};

struct Declaration {
    std::string kind; // "param", "var" or "decimal"
    std::string name;
    std::string value;
};

struct CaseFile {
    std::vector<Declaration> declarations;
    std::vector<Case> cases;
};

inline std::string unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'r' || s[i + 1] == 't')) {
            out += s[i + 1] == 'r' ? '\r' : '\t';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

inline CaseFile load(const std::string& path)
{
    CaseFile file;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        for (const char* kind : {"param ", "var ", "decimal "}) {
            if (line.rfind(kind, 0) == 0) {
                Declaration d;
                d.kind = std::string(kind, std::string(kind).size() - 1);
                std::string rest = line.substr(d.kind.size() + 1);
                const auto eq = rest.find(" =");
                if (eq == std::string::npos) {
                    d.value = rest;
                } else {
                    d.name = rest.substr(0, eq);
                    d.value = rest.substr(std::min(rest.size(), eq + 3));
                }
                file.declarations.push_back(d);
                goto next;
            }
        }
        {
            const auto arrow = line.rfind(" => ");
            if (arrow == std::string::npos)
                continue;
            file.cases.push_back({number, unescape(line.substr(0, arrow)), line.substr(arrow + 4)});
        }
    next:;
    }
    return file;
}

// Equal to 12 significant digits (exactly for 0).
inline bool sameValue(double actual, double expected)
{
    if (expected == 0)
        return actual == 0;
    return std::fabs(actual - expected) <= 1e-12 * std::fabs(expected);
}

} // namespace formulacases
