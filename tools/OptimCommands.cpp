// velantix-tool optimise: the least-cost optimisation of every ration of a
// workbook that has a line to compute, run as the calculate action runs it in
// the optimisation view (check, optimisation with the engine's digestibility
// weights, calculation without the intake step after a solution); per ration
// the outcome, the lines of every kind and the five optimisation tables.
#include "ClasseurOutil.h"
#include "ToolCommand.h"

#include "calc/CalculRation.h"
#include "calc/ServicesCalculMoteur.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "optim/OptimisationRation.h"
#include "platform/dataset/Field.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// One line in the command list; the whole help on a wrong call.
const char* const Usage =
    "WORKBOOK [--out FILE] [--diag DIR]   least-cost optimisation of the rations with a line to compute";
const char* const Aide =
    "WORKBOOK [--out FILE] [--diag DIR]\n"
    "      least-cost optimisation of every ration with a line to compute;\n"
    "      --out FILE saves the optimised workbook (format 3.2);\n"
    "      --diag DIR writes each ration's solver model (ZEPHRA.MAT, MPS) and\n"
    "      listing (ZEPHRA.LOS) of its final pass into DIR/ration-N/";

// The current ration has a line whose quantity the optimisation computes.
bool LigneACalculer(TDmRation& dm, int no)
{
    auto& l = *dm.RatFichierDetailRation;
    const bool filtre = l.filtered();
    if (filtre)
        l.setFiltered(false);
    bool trouve = false;
    for (l.first(); !l.eof() && !trouve; l.next())
        trouve = l.fieldByName("DRA_NORAT").asInteger() == no && l.fieldByName("DRA_OPTICALC").asBoolean();
    if (filtre)
        l.setFiltered(true);
    l.first();
    return trouve;
}

void printTables(TDmRation& dm, int no)
{
    const std::pair<const char*, vx::Dataset*> tables[] = {
        {"RatFichierDetailRation", dm.RatFichierDetailRation.get()}, {"RatMin", dm.RatMin.get()},
        {"RatMax", dm.RatMax.get()}, {"RatRes", dm.RatRes.get()}, {"RatState", dm.RatState.get()},
        {"RatCout", dm.RatCout.get()}};
    for (const auto& [name, t] : tables)
        vxtool::printRationRows(name, *t, no);
}

// Only a text of one line is printed as a value.
std::string surUneLigne(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return s;
}

int optimise(const std::vector<std::string>& args)
{
    std::string workbook, out, diag;
    bool bad = false;
    for (std::size_t i = 0; i < args.size() && !bad; ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--diag" && i + 1 < args.size())
            diag = args[++i];
        else if (workbook.empty() && args[i].rfind("--", 0) != 0)
            workbook = args[i];
        else
            bad = true;
    }
    if (bad || workbook.empty()) {
        std::fprintf(stderr, "usage: velantix-tool optimise %s\n", Aide);
        return 2;
    }
    vxtool::RecordingUi console;
    return vxtool::ParcourirClasseur(workbook, out, console, [&](TDmRation& dm, TCalculRation& moteur, int no) {
        auto& rations = *dm.RatFichierRation;
        const std::array<vx::Variant, 1> cle{vx::Variant(std::int32_t(no))};
        std::printf("ration=%d\n", no);
        if (!rations.locate("RAT_NORAT", cle)) {
            std::printf("skipped=not found\n");
            return;
        }
        moteur.NoRation = no;
        if (!LigneACalculer(dm, no)) {
            std::printf("skipped=no line to compute\n");
            return;
        }
        // Each ration has an optimiser of its own: nothing of the one before.
        TOptimisationRation optim(dm, moteur);
        if (!diag.empty()) {
            const std::string dossier = diag + "/ration-" + std::to_string(no) + "/";
            std::error_code ec;
            std::filesystem::create_directories(dossier, ec);
            optim.DiagnosticToujours = true;
            optim.DossierDiagnostic = dossier;
        }
        bool ok = false;
        try {
            if (!moteur.VerifierRation(true)) {
                console.texts.push_back(Texte(100086));
            } else {
                optim.OptimiserRation(moteur.PonderationCaDig(), moteur.PonderationPDig(),
                                      moteur.PonderationMgDig());
                ok = optim.Ctx.SolutionTrouvee && moteur.CalculerRation(false);
                if (ok)
                    optim.ReporterEncombrementRation();
                // What the calculate action shows when there is no solution.
                if (!ok)
                    console.texts.push_back(Texte(100085) + (optim.Ctx.MotifEchec.empty() ? "" : "\n" + optim.Ctx.MotifEchec));
            }
        } catch (const std::exception& e) {
            // What the program's handler of uncaught faults shows.
            console.texts.push_back(e.what());
            ok = false;
        }
        dm.RatFichierDetailRation->sortOn("DRA_NORAT;DRA_ORDRE");
        const ContexteOptimisation& c = optim.Ctx;
        std::printf("SolutionTrouvee=%s\n", c.SolutionTrouvee ? "True" : "False");
        std::printf("CoutOptimal=%s\n", c.SolutionTrouvee ? vxtool::numberText(c.CoutOptimal).c_str() : "");
        std::printf("ModeChoix=%s\n", c.ModeChoix ? "True" : "False");
        if (!c.TexteSolutions.empty())
            std::printf("TexteSolutions=%s\n", surUneLigne(c.TexteSolutions).c_str());
        std::printf("verdict=%s\n", ok && console.texts.empty() ? "OK" : vxtool::verdict(console.texts).c_str());
        printTables(dm, no);
    });
}

const vxtool::CommandRegistration optimiseCommand("optimise", Usage, optimise);

} // namespace
