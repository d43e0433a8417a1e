// The workbook reader on arbitrary bytes, bare or zipped (an input starting
// with "PK" takes the archive path), through the full load and the header-only
// load. Nothing may crash, and nothing may be written anywhere.
// seeds: tests/data/workbooks tests/data/workbooks/old
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("vx-fuzz-workbooks-" + std::to_string(::getpid()));
        fs::create_directories(r);
        return r;
    }();
    const std::string input = (root / "input.rat").string();
    if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;
    for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &lignes, &cumuls, &res, &min, &max, &state,
                                                               &cout, &resultats, &parametres})
        t->open();
    TESFichierRation fichier;
    fichier.NomFichier = input;
    fichier.ChargerClasseur({&rations, &lignes, &cumuls, &res, &min, &max, &state, &cout, &resultats, &parametres},
                            false);
    TRatFichierRation entetes;
    entetes.open();
    fichier.ChargerRations(entetes);
    return 0;
}
