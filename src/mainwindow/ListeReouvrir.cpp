#include "mainwindow/ListeReouvrir.h"

#include "platform/ini/IniFile.h"
#include "platform/text/Cp1252.h"

#include <algorithm>

namespace {

constexpr const char* kSection = "OLDFILES";

std::string cle(int n)
{
    return "FICHIER" + std::to_string(n);
}

bool contient(const std::vector<std::string>& majuscules, const std::string& chemin)
{
    return std::find(majuscules.begin(), majuscules.end(), vx::upperCase(chemin)) != majuscules.end();
}

} // namespace

std::vector<std::string> LireListeReouvrir(const std::string& FichierIni)
{
    vx::IniFile ini;
    ini.load(FichierIni);
    std::vector<std::string> r;
    for (int n = 1; n <= TailleListeReouvrir; ++n)
        r.push_back(ini.readString(kSection, cle(n), ""));
    return r;
}

std::vector<std::string> EntreesProposees(const std::vector<std::string>& Entrees,
                                          const std::function<bool(const std::string&)>& Existe)
{
    std::vector<std::string> r;
    std::vector<std::string> vus;
    for (const std::string& chemin : Entrees) {
        if (chemin.empty() || contient(vus, chemin) || !Existe(chemin))
            continue;
        vus.push_back(vx::upperCase(chemin));
        r.push_back(chemin);
    }
    return r;
}

int FindInReopenList(const std::string& FichierIni, const std::string& Chemin)
{
    const std::vector<std::string> entrees = LireListeReouvrir(FichierIni);
    const std::string cherche = vx::upperCase(Chemin);
    for (int n = 0; n < static_cast<int>(entrees.size()); ++n)
        if (!entrees[n].empty() && vx::upperCase(entrees[n]) == cherche)
            return n + 1;
    return -1;
}

std::vector<std::string> ListeApresAjout(const std::vector<std::string>& Entrees, const std::string& Chemin)
{
    std::vector<std::string> r{Chemin};
    std::vector<std::string> vus{vx::upperCase(Chemin)};
    for (const std::string& chemin : Entrees) {
        if (static_cast<int>(r.size()) == TailleListeReouvrir)
            break;
        if (chemin.empty() || contient(vus, chemin))
            continue;
        vus.push_back(vx::upperCase(chemin));
        r.push_back(chemin);
    }
    return r;
}

bool AjouterListeReouvrir(const std::string& FichierIni, const std::string& Chemin)
{
    vx::IniFile ini;
    // An unreadable file is not rewritten: the other settings would be lost.
    if (!ini.load(FichierIni))
        return false;
    std::vector<std::string> entrees;
    for (int n = 1; n <= TailleListeReouvrir; ++n)
        entrees.push_back(ini.readString(kSection, cle(n), ""));
    const std::vector<std::string> liste = ListeApresAjout(entrees, Chemin);
    for (int n = 1; n <= TailleListeReouvrir; ++n) {
        if (n <= static_cast<int>(liste.size()))
            ini.writeString(kSection, cle(n), liste[n - 1]);
        else
            ini.eraseKey(kSection, cle(n));
    }
    return ini.save(FichierIni);
}

std::string LibelleMenuChemin(const std::string& Chemin)
{
    std::string r;
    for (char c : Chemin) {
        r += c;
        if (c == '&')
            r += '&';
    }
    return r;
}
