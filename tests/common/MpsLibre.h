#pragma once
// The optimisation's diagnostic model file (ZEPHRA.MAT) as free MPS. The solver
// writes it in the fixed layout with blank RHS, RANGES and BOUNDS set names, but
// its column and row names are longer than the fixed layout's eight characters:
// other solvers read it as free MPS once the blank set names are filled in.
#include <sstream>
#include <string>
#include <vector>

namespace mpsglpk {

inline std::vector<std::string> mots(const std::string& ligne)
{
    std::vector<std::string> v;
    std::istringstream in(ligne);
    for (std::string m; in >> m;)
        v.push_back(m);
    return v;
}

// The file as free MPS: "RHS", "RNG" and "BND" where the set names are blank.
inline std::string enMpsLibre(const std::string& texte)
{
    std::istringstream in(texte);
    std::string sortie, section;
    for (std::string ligne; std::getline(in, ligne);) {
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        std::vector<std::string> m = mots(ligne);
        if (!ligne.empty() && ligne[0] != ' ') {
            section = m.empty() ? std::string() : m[0];
        } else if (section == "RHS" || section == "RANGES") {
            if (m.size() % 2 == 0)
                m.insert(m.begin(), section == "RHS" ? "RHS" : "RNG");
        } else if (section == "BOUNDS" && !m.empty()) {
            const bool sansValeur = m[0] == "FR" || m[0] == "MI" || m[0] == "PL" || m[0] == "BV";
            if (m.size() == (sansValeur ? 2u : 3u))
                m.insert(m.begin() + 1, "BND");
        }
        if (!ligne.empty() && ligne[0] != ' ') {
            sortie += ligne + "\n";
            continue;
        }
        std::string l;
        for (const std::string& x : m)
            l += " " + x;
        sortie += l + "\n";
    }
    return sortie;
}

} // namespace mpsglpk
