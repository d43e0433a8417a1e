// Reader of the translation table over arbitrary bytes: it may refuse an id,
// never crash or read past the data.
// seeds: tests/data/language/ok tests/data/language/broken
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static constexpr int langues[] = {0, 1, 2, 3, 100, 5};
    for (int langue : langues) {
        TTraductor traductor("");
        try {
            traductor.ChargerDepuisTexte(bytes, langue);
        } catch (const vx::ConversionError&) {
            continue;
        }
        for (int id : {0, 100, 101, 102, 33000, -1})
            (void)traductor.Traduire(id);
        (void)traductor.TraduireTexte(std::string(bytes.substr(0, 12)));
        (void)traductor.TraduireEnFrancais("100");
        (void)traductor.ChercherIdParControleEtFrancais("a", "b");
    }
    return 0;
}
