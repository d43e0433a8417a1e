#include "settings/ExempleConversion.h"

#include "core/Traductor.h"

namespace {

constexpr int kIdExempleConversion = 100024;

} // namespace

std::string TexteExempleConversion(const std::string& Symbole1, const std::string& Symbole2,
                                   const std::string& TexteTaux)
{
    // Each "%s" takes the next value; a value holding "%s" stays as typed.
    std::string texte = Texte(kIdExempleConversion);
    std::size_t pos = 0;
    for (const std::string* v : {&Symbole1, &TexteTaux, &Symbole2}) {
        pos = texte.find("%s", pos);
        if (pos == std::string::npos)
            break;
        texte.replace(pos, 2, *v);
        pos += v->size();
    }
    return texte;
}
