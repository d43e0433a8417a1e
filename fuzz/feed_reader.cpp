// The feed-file reader on arbitrary bytes, bare or zipped (an input starting with
// "PK" takes the archive path). Nothing may crash, and nothing may be written
// outside the temporary folder.
// seeds: tests/data/feeds/ok tests/data/feeds/broken
#include "feeds/ESFichierAliment.h"
#include "feeds/FeedFileServices.h"
#include "feeds/RatFichierAliment.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("vx-fuzz-feeds-" + std::to_string(::getpid()));
        fs::create_directories(r / "Tmp");
        feedFileServices().dossierTemporaire = [r] { return (r / "Tmp").string(); };
        return r;
    }();
    const std::string input = (root / "input.ali").string();
    if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }

    TRatFichierAliment table;
    TESFichierAliment file;
    file.NomFichierPrinc = input;
    file.NomFichierSec = input;
    file.ChargerFichiersAliment(table, 2, true, false, true, false);
    file.ChargerFichierAlimentUsine(table, input);

    // Only the input and an emptied temporary folder may remain.
    for (const auto& e : fs::directory_iterator(root / "Tmp"))
        (void)e, std::abort();
    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "input.ali" && e.path().filename() != "Tmp")
            std::abort();
    return 0;
}
