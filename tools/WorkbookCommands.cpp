// velantix-tool workbook-dump: a workbook read through the workbook reader
// alone into the ten plain tables and printed, header first.
#include "ToolCommand.h"

#include "platform/dataset/Field.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/UiPort.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>

namespace {

int dump(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: velantix-tool workbook-dump FILE\n");
        return 2;
    }
    vx::ui::ConsoleUi console;
    vx::ui::ScopedUi scoped(console);
    vxtool::loadTexts();
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;
    const std::pair<const char*, vx::Dataset*> tables[] = {
        {"RatFichierRation", &rations}, {"RatFichierDetailRation", &lignes}, {"RatFichierCumulRation", &cumuls},
        {"RatFichierResultatRation", &resultats}, {"RatFichierParamRation", &parametres}, {"RatRes", &res},
        {"RatState", &state}, {"RatMin", &min}, {"RatMax", &max}, {"RatCout", &cout}};
    // Named as the ration data module names them: the older formats' readers tell the
    // optimisation tables by their names.
    for (const auto& [name, t] : tables) {
        t->setName(name);
        t->open();
    }
    TESFichierRation file;
    file.NomFichier = args[0];
    if (!file.ChargerClasseur({&rations, &lignes, &cumuls, &res, &min, &max, &state, &cout, &resultats, &parametres},
                              false)) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(),
                     file.DerniereErreur().empty() ? "cannot be read" : file.DerniereErreur().c_str());
        return 1;
    }
    const TEnteteClasseur& h = file.EnteteClasseur;
    std::printf("version=%s\n", h.Version().c_str());
    std::printf("productVersion=%s\n", h.VersionProduit().c_str());
    std::printf("description=%s\n", h.Description().c_str());
    std::printf("date=%s\n", h.Date().c_str());
    const TBlocCompteurs& c = file.BlocCompteurs;
    std::printf("counts=%d %d %d %d %d\n", c.NbRations, c.NbLignes, c.NbCumuls, c.NbResultats, c.NbParametres);
    for (const auto& [name, t] : tables)
        vxtool::printTable(name, *t);
    return 0;
}

const vxtool::CommandRegistration dumpCommand("workbook-dump", "FILE", dump);

} // namespace
