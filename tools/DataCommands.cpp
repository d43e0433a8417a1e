// feeds-from-table: builds a feed file of the default data folder from its
// reviewable source, a tab-separated table (UTF-8) whose first line names the
// ALI_ columns; lines beginning with "#" are comments, numbers use ".", flags
// "1" or "0". A manufacturer file takes any feed number and its header
// description from a line "DESCRIPTION<tab>text" before the columns.
#include "ToolCommand.h"

#include "core/FichierExpert.h"
#include "core/Traductor.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "platform/dataset/Field.h"
#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/UiPort.h"

#include <cstdio>
#include <optional>
#include <sstream>

namespace {

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// A number of the source ("." decimals) into a float or integer field.
bool setValue(vx::Field& f, const std::string& text)
{
    if (text.empty())
        return f.clear();
    if (f.type() == vx::FieldType::String)
        return f.setAsString(text);
    if (f.type() == vx::FieldType::Boolean) {
        if (text != "0" && text != "1")
            throw std::runtime_error("not a flag: \"" + text + "\" in " + f.name());
        return f.setAsBoolean(text == "1");
    }
    double v = 0;
    if (!vx::tryStrToFloatAnySeparator(text, v))
        throw std::runtime_error("not a number: \"" + text + "\" in " + f.name());
    return f.type() == vx::FieldType::Integer ? f.setAsInteger(int(v)) : f.setAsFloat(v);
}

int feedsFromTable(const std::vector<std::string>& args)
{
    if (args.size() != 3 || (args[2] != "principal" && args[2] != "secondary" && args[2] != "manufacturer")) {
        std::fprintf(stderr, "usage: velantix-tool feeds-from-table TABLE OUT principal|secondary|manufacturer\n");
        return 2;
    }
    const auto source = vx::fs::readFile(args[0]);
    if (!source) {
        std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
        return 1;
    }
    vx::ui::ConsoleUi console;
    vx::ui::ScopedUi scoped(console);
    // The file description is a translated text: take the table of the source tree.
    if (!Traductor && vx::fs::fileExists("data/Data/Language.csv"))
        CreerTraductor("data/Data/", 0);
    TRatFichierAliment table;
    table.open();
    std::istringstream in(*source);
    std::string line;
    std::vector<std::string> columns;
    int lineNo = 0;
    const bool principal = args[2] == "principal";
    const bool usine = args[2] == "manufacturer";
    std::string description;
    try {
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty() || line == "\r" || line[0] == '#')
                continue;
            auto values = splitTabs(line);
            if (columns.empty() && values[0] == "DESCRIPTION") {
                if (!usine || values.size() != 2)
                    throw std::runtime_error("a description is given by one text, for a manufacturer file");
                description = values[1];
                continue;
            }
            if (columns.empty()) {
                columns = std::move(values);
                for (const auto& c : columns)
                    table.fieldByName(c); // throws on an unknown column
                continue;
            }
            if (values.size() != columns.size())
                throw std::runtime_error("expected " + std::to_string(columns.size()) + " values");
            table.append();
            for (std::size_t i = 0; i < columns.size(); ++i)
                setValue(table.fieldByName(columns[i]), values[i]);
            const int no = table.fieldByName("ALI_NO").asInteger();
            if (no < 1 || (!usine && (principal ? no >= 1000 : no < 1000)))
                throw std::runtime_error("feed number " + std::to_string(no) + " outside the file's range");
            if (!table.post())
                throw std::runtime_error("record refused");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s:%d: %s\n", args[0].c_str(), lineNo, e.what());
        return 1;
    }
    TESFichierAliment out;
    int part = TESFichierAliment::PartiePrinc;
    if (usine) {
        if (description.empty()) {
            std::fprintf(stderr, "%s: a manufacturer file needs its DESCRIPTION line\n", args[0].c_str());
            return 1;
        }
        out.NomFichierUsine = args[1];
        out.EnteteUsine.setDescription(description);
        part = TESFichierAliment::PartieUsine;
    } else if (principal) {
        out.NomFichierPrinc = args[1];
    } else {
        out.NomFichierSec = args[1];
        part = TESFichierAliment::PartieSec;
    }
    if (!out.EnregistrerFichiersAliment(table, part, false)) {
        std::fprintf(stderr, "%s: %s\n", args[1].c_str(), out.DerniereErreur().c_str());
        return 1;
    }
    vx::fs::removeFile(args[1] + ".bak");
    return 0;
}

// expert-from-text: builds Expert.ini from its reviewable source: lines
// "TYPE<tab>name<tab>feed file" each followed by its "TARIF<tab>name<tab>amount"
// lines; "#" begins a comment line. A relative feed file is read from the
// program folder.
int expertFromText(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velantix-tool expert-from-text SOURCE OUT\n");
        return 2;
    }
    const auto source = vx::fs::readFile(args[0]);
    if (!source) {
        std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::vector<TypeExpert> types;
    std::istringstream in(*source);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line == "\r" || line[0] == '#')
            continue;
        const auto values = splitTabs(line);
        std::string why;
        if (values.size() != 3)
            why = "expected a kind and two texts";
        else if (values[0] == "TYPE")
            types.push_back({values[1], values[2], {}});
        else if (values[0] != "TARIF")
            why = "unknown kind " + values[0];
        else if (types.empty())
            why = "a tariff before any type";
        else if (!MontantTarifExpert(values[2]))
            why = "not an amount: \"" + values[2] + "\"";
        else
            types.back().Tarifs.push_back({values[1], values[2]});
        if (why.empty() && values.size() == 3 && (!TexteExpertValide(values[1]) || !TexteExpertValide(values[2])))
            why = "\"@\" and \"|\" cannot be read back";
        if (!why.empty()) {
            std::fprintf(stderr, "%s:%d: %s\n", args[0].c_str(), lineNo, why.c_str());
            return 1;
        }
    }
    if (!EcrireFichierExpert(args[1], types)) {
        std::fprintf(stderr, "cannot write %s\n", args[1].c_str());
        return 1;
    }
    vx::fs::removeFile(args[1] + ".bak");
    return 0;
}

const vxtool::CommandRegistration fromText("expert-from-text", "SOURCE OUT", expertFromText);

const vxtool::CommandRegistration fromTable("feeds-from-table", "TABLE OUT principal|secondary|manufacturer",
                                                   feedsFromTable);

} // namespace
