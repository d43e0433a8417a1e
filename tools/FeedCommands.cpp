// velantix-tool feeds-dump and feeds-convert: feed files inspected and rewritten
// without the windows.
#include "ToolCommand.h"

#include "feeds/ESFichierAliment.h"
#include "feeds/FeedFields.h"
#include "feeds/FeedPasswordPrompt.h"
#include "feeds/FeedTableRows.h"
#include "feeds/RatFichierAliment.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/UiPort.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

class GivenPassword : public FeedPasswordPrompt {
public:
    explicit GivenPassword(std::optional<std::string> p) : m_p(std::move(p)) {}
    std::optional<std::string> askPassword(int, const std::string&) override { return m_p; }

private:
    std::optional<std::string> m_p;
};

// The whole file, whatever its part: both halves of the numbering, expert feeds
// accepted, no build check.
bool load(TESFichierAliment& file, TRatFichierAliment& table, const std::string& path)
{
    file.NomFichierPrinc = path;
    file.NomFichierSec = path;
    if (!file.ChargerFichiersAliment(table, TESFichierAliment::PartieLesDeux, true, false, false, true)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(),
                     file.DerniereErreur().empty() ? "cannot be read" : file.DerniereErreur().c_str());
        return false;
    }
    return true;
}

int dump(const std::vector<std::string>& args)
{
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: velantix-tool feeds-dump FILE [PASSWORD]\n");
        return 2;
    }
    vx::ui::ConsoleUi console;
    vx::ui::ScopedUi scoped(console);
    vxtool::loadTexts();
    TESFichierAliment file;
    TRatFichierAliment table;
    if (!load(file, table, args[0]))
        return 1;
    const EnteteAliment& h = file.EntetePrinc;
    GivenPassword given(args.size() > 1 ? std::optional<std::string>(args[1]) : std::nullopt);
    if (!VerifierMotDePasseFichierAliment(h.password(), 0, args[0], given)) {
        std::fprintf(stderr, "%s: protected by a password\n", args[0].c_str());
        return 1;
    }
    std::printf("version=%s\n", h.version().c_str());
    std::printf("productVersion=%s\n", h.productVersion().c_str());
    std::printf("description=%s\n", h.description().c_str());
    std::printf("date=%s\n", h.date().c_str());
    std::printf("freeText=%s\n", h.freeText().c_str());
    std::printf("password=%s\n", h.password().c_str());
    std::printf("count=%d\n", table.recordCount());
    table.first();
    while (!table.eof()) {
        std::string line;
        for (int i = 0; i < table.fieldCount(); ++i) {
            if (i)
                line += '\t';
            line += table.field(i).name() + "=" + vxtool::valueText(table.field(i));
        }
        std::printf("%s\n", line.c_str());
        table.next();
    }
    return 0;
}

int convert(const std::vector<std::string>& args)
{
    if (args.size() != 3 || (args[2] != "3.0" && args[2] != "1.6")) {
        std::fprintf(stderr, "usage: velantix-tool feeds-convert IN OUT 3.0|1.6\n");
        return 2;
    }
    vx::ui::ConsoleUi console;
    vx::ui::ScopedUi scoped(console);
    vxtool::loadTexts();
    TESFichierAliment in;
    TRatFichierAliment table;
    if (!load(in, table, args[0]))
        return 1;
    bool low = false, high = false;
    table.first();
    while (!table.eof()) {
        (table.fieldByName("ALI_NO").asInteger() < 1000 ? low : high) = true;
        table.next();
    }
    // One file out: the principal or secondary part that holds the feeds, or a
    // manufacturer file when they span both.
    TESFichierAliment out;
    out.EntetePrinc = out.EnteteSec = out.EnteteUsine = in.EntetePrinc;
    out.BlocPrinc = out.BlocSec = out.BlocUsine = in.BlocPrinc;
    out.MotDePassePrinc = out.MotDePasseSec = out.MotDePasseUsine = in.MotDePassePrinc;
    int part = TESFichierAliment::PartiePrinc;
    if (low && high) {
        if (args[2] == "1.6") {
            std::fprintf(stderr, "%s: feeds below and above 1000 cannot go to one \"1.6\" file\n", args[0].c_str());
            return 1;
        }
        part = TESFichierAliment::PartieUsine;
        out.NomFichierUsine = args[1];
    } else if (high) {
        part = TESFichierAliment::PartieSec;
        out.NomFichierSec = args[1];
    } else {
        out.NomFichierPrinc = args[1];
    }
    const bool ok = args[2] == "3.0" ? out.EnregistrerFichiersAliment(table, part, false)
                                     : out.EnregistrerFichiersAliment16(table, part, false);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", args[1].c_str(), out.DerniereErreur().c_str());
        return 1;
    }
    return 0;
}

const vxtool::CommandRegistration dumpCommand("feeds-dump", "FILE [PASSWORD]", dump);
const vxtool::CommandRegistration convertCommand("feeds-convert", "IN OUT 3.0|1.6", convert);

} // namespace
