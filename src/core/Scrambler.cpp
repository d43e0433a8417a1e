#include "core/Scrambler.h"

namespace {

// Key byte of the 1-based position p; 0 where the byte stays unchanged.
unsigned char cleDePosition(std::size_t p)
{
    const std::size_t k = p % 31;
    if (k <= 1)
        return 0;
    return static_cast<unsigned char>(CleBrouillage[k - 2]); // character k - 1, 1-based
}

int valeurChiffre(unsigned char c)
{
    return c < 'A' ? c - 48 : c - 55;
}

} // namespace

std::string ScrambleText(std::string_view texte)
{
    static constexpr char chiffres[] = "0123456789ABCDEF";
    std::string resultat;
    resultat.reserve(texte.size() * 2);
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const auto octet = static_cast<unsigned char>(static_cast<unsigned char>(texte[i]) ^ cleDePosition(i + 1));
        resultat += chiffres[octet >> 4];
        resultat += chiffres[octet & 0x0F];
    }
    return resultat;
}

std::string UnscrambleText(std::string_view texte)
{
    std::string resultat;
    const std::size_t paires = texte.size() / 2;
    resultat.reserve(paires);
    for (std::size_t p = 1; p <= paires; ++p) {
        const unsigned char octet = HexToByte(texte.substr(2 * p - 2, 2));
        resultat += static_cast<char>(octet ^ cleDePosition(p));
    }
    return resultat;
}

unsigned char HexToByte(std::string_view paire)
{
    if (paire.size() < 2)
        return 0;
    const int valeur = 16 * valeurChiffre(static_cast<unsigned char>(paire[0]))
                       + valeurChiffre(static_cast<unsigned char>(paire[1]));
    return static_cast<unsigned char>(((valeur % 256) + 256) % 256);
}

std::string NumberToTwoChars(int n)
{
    return n < 10 ? "*" + std::to_string(n) : std::to_string(n);
}
