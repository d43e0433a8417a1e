#include "feeds/DmAlimentsMotDePassePerdu.h"

#include "core/Scrambler.h"

#include <cctype>

namespace {

std::string paires(const DefiMotDePasse& n)
{
    std::string s;
    for (int v : n)
        s += NumberToTwoChars(v);
    return s;
}

std::optional<DefiMotDePasse> lireHex(const std::string& code)
{
    std::string hex;
    for (char c : code) {
        if (c == '-' || c == ' ')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        hex += char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (hex.size() != 16)
        return std::nullopt;
    std::string clair = UnscrambleText(hex);
    if (clair.size() != 8)
        return std::nullopt;
    DefiMotDePasse n{};
    for (std::size_t i = 0; i < 4; ++i) {
        int v = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            char c = clair[2 * i + k];
            if (c == '*')
                c = '0';
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + (c - '0');
        }
        n[i] = v;
    }
    return n;
}

} // namespace

std::string CodeATransmettre(const DefiMotDePasse& defi)
{
    const std::string hex = ScrambleText(paires(defi));
    return hex.substr(0, 5) + "-" + hex.substr(5, 5) + "-" + hex.substr(10, 5) + "-" + hex.substr(15);
}

std::optional<DefiMotDePasse> LireCodeATransmettre(const std::string& code) { return lireHex(code); }

DefiMotDePasse NombresDeblocage(const DefiMotDePasse& d)
{
    DefiMotDePasse n{};
    for (int i = 0; i < 4; ++i)
        n[std::size_t(i)] = (37 * d[std::size_t(i)] + 11 * d[std::size_t((i + 1) % 4)] + 7 * (i + 1)) % 100;
    return n;
}

std::string CodeDeblocage(const DefiMotDePasse& defi) { return ScrambleText(paires(NombresDeblocage(defi))); }

std::optional<DefiMotDePasse> LireCodeDeblocage(const std::string& code) { return lireHex(code); }

bool CodeDeblocageValide(const DefiMotDePasse& defi, const std::string& code)
{
    const auto n = LireCodeDeblocage(code);
    return n && *n == NombresDeblocage(defi);
}
