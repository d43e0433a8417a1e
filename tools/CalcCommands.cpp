// velantix-tool calc: every ration of a workbook calculated as the calculate
// command does it, through the ration data module, the parameter files of the
// data folder beside the tool and the engine; per ration the verdict, the
// permitted production and the ten tables as workbook-dump prints them.
#include "ClasseurOutil.h"
#include "ToolCommand.h"

#include "calc/CalculRation.h"
#include "calc/ServicesCalculMoteur.h"
#include "core/RatApplication.h"
#include "optim/ResultatsQuantites.h"
#include "platform/dataset/Field.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vxtool::numberText;
using vxtool::RecordingUi;
using vxtool::toolFolder;
using vxtool::verdict;

// The ration's rows of each of the ten tables, in workbook-dump's order; the
// header table shows its current row only (moving it would change the ration).
void printTables(TDmRation& dm, int no)
{
    auto& rations = *dm.RatFichierRation;
    std::printf("RatFichierRation count=1\n%s\n", vxtool::rowText(rations).c_str());
    const std::pair<const char*, vx::Dataset*> tables[] = {
        {"RatFichierDetailRation", dm.RatFichierDetailRation.get()},
        {"RatFichierCumulRation", dm.RatFichierCumulRation.get()},
        {"RatFichierResultatRation", dm.RatFichierResultatRation.get()},
        {"RatFichierParamRation", dm.RatFichierParamRation.get()},
        {"RatRes", dm.RatRes.get()}, {"RatState", dm.RatState.get()}, {"RatMin", dm.RatMin.get()},
        {"RatMax", dm.RatMax.get()}, {"RatCout", dm.RatCout.get()}};
    for (const auto& [name, t] : tables)
        vxtool::printRationRows(name, *t, no);
}

int calc(const std::vector<std::string>& args)
{
    std::string workbook, out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (workbook.empty() && args[i].rfind("--", 0) != 0)
            workbook = args[i];
        else
            workbook.clear(), i = args.size();
    }
    if (workbook.empty()) {
        std::fprintf(stderr, "usage: velantix-tool calc WORKBOOK [--out FILE]\n");
        return 2;
    }
    RecordingUi console;
    return ParcourirClasseur(workbook, out, console, [&](TDmRation& dm, TCalculRation& moteur, int no) {
        bool ok = false;
        try {
            const std::array<vx::Variant, 1> cle{vx::Variant(std::int32_t(no))};
            if (dm.RatFichierRation->locate("RAT_NORAT", cle)) {
                moteur.NoRation = no;
                ok = moteur.VerifierRation(false) && moteur.CalculerRation(true);
                // As the calculate command: the optimisation results follow the quantities.
                if (ok)
                    ResultatsDesQuantites(dm, {moteur.PonderationCaDig(), moteur.PonderationPDig(),
                                               moteur.PonderationMgDig()});
            }
        } catch (const std::exception& e) {
            // What the program's handler of uncaught faults shows.
            console.texts.push_back(e.what());
            ok = false;
        }
        std::printf("ration=%d\n", no);
        std::printf("verdict=%s\n", ok ? "OK" : verdict(console.texts).c_str());
        std::printf("LaitPermis=%s\n", numberText(moteur.LaitPermis).c_str());
        std::printf("LaitPermisUF=%s\n", numberText(moteur.LaitPermisUF).c_str());
        std::printf("GMQPermis=%s\n", numberText(moteur.GMQPermis).c_str());
        printTables(dm, no);
    });
}

const vxtool::CommandRegistration calcCommand("calc", "WORKBOOK [--out FILE]", calc);

} // namespace
