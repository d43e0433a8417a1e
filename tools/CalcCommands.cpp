// velantix-tool calc: every ration of a workbook calculated as the calculate
// command does it, through the ration data module, the parameter files of the
// data folder beside the tool and the engine; per ration the verdict, the
// permitted production and the ten tables as workbook-dump prints them.
#include "ClasseurOutil.h"
#include "ToolCommand.h"

#include "calc/CalculRation.h"
#include "calc/ServicesCalculMoteur.h"
#include "core/RatApplication.h"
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
    vx::ui::ScopedUi scoped(console);
    vxtool::loadTexts();
    vx::FormatSettings::setDecimalSeparator('.');

    TRatApplication app(toolFolder());
    RatApp = &app;
    app.RemplirChampsSaisieRation();
    TParametresCache cache(app.RepertoireData);
    ParametresCache = &cache;
    TCalculRation moteur;
    CalculRation = &moteur;
    int status = 0;
    try {
        TDmRation dm(&ServicesCalculMoteur(), nullptr, &cache);
        moteur.SetTables(dm.RatFichierRation.get(), dm.RatFichierCumulRation.get(), dm.RatFichierDetailRation.get(),
                         dm.RatFichierResultatRation.get(), dm.RatFichierParamRation.get());
        dm.FichierRation().NomFichier = workbook;
        if (!dm.OuvrirClasseur()) {
            std::fprintf(stderr, "%s: cannot be read\n", workbook.c_str());
            status = 1;
        } else {
            auto& rations = *dm.RatFichierRation;
            std::vector<int> numeros;
            for (rations.first(); !rations.eof(); rations.next())
                numeros.push_back(rations.fieldByName("RAT_NORAT").asInteger());
            for (int no : numeros) {
                console.texts.clear();
                // Each ration starts from nothing of the one before.
                moteur.LaitPermis = moteur.LaitPermisUF = moteur.GMQPermis = 0;
                bool ok = false;
                try {
                    const std::array<vx::Variant, 1> cle{vx::Variant(std::int32_t(no))};
                    if (rations.locate("RAT_NORAT", cle)) {
                        moteur.NoRation = no;
                        ok = moteur.VerifierRation(false) && moteur.CalculerRation(true);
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
            }
            if (!out.empty()) {
                dm.FichierRation().NomFichier = out;
                if (!dm.SauverClasseur()) {
                    std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
                    status = 1;
                }
            }
        }
        moteur.SetTables(nullptr, nullptr, nullptr, nullptr, nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    CalculRation = nullptr;
    ParametresCache = nullptr;
    RatApp = nullptr;
    return status;
}

const vxtool::CommandRegistration calcCommand("calc", "WORKBOOK [--out FILE]", calc);

} // namespace
