#pragma once
// The developer tool run through the shell, as a user runs it, and its printed
// output read back: lines, "name=value" lines, the tables as the dump commands
// print them ("NAME count=N", then one row a line, fields "NAME=value" separated
// by tabs), in blocks that each begin with "ration=".
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

struct SortieOutil {
    int status = -1; // the exit status; -1 when the tool did not end by itself
    std::string texte;
    std::vector<std::string> lignes;
};

// The tool with these arguments (shell words): its standard output, with its
// error stream too when AvecErreurs.
inline SortieOutil lancerOutil(const std::string& arguments, bool AvecErreurs = false)
{
    const std::string cmd = std::string(VELANTIX_TOOL) + " " + arguments + (AvecErreurs ? " 2>&1" : " 2>/dev/null");
    SortieOutil r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[65536];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        r.texte.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::size_t debut = 0;
    for (std::size_t nl; (nl = r.texte.find('\n', debut)) != std::string::npos; debut = nl + 1)
        r.lignes.push_back(r.texte.substr(debut, nl - debut));
    return r;
}

// Its printed lines (standard output only) and its exit status.
inline std::vector<std::string> executer(const std::string& arguments, int& status)
{
    SortieOutil r = lancerOutil(arguments);
    status = r.status;
    return std::move(r.lignes);
}

inline bool commencePar(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

using Rangee = std::map<std::string, std::string>;

// The name=value pairs of one printed row.
inline Rangee champs(const std::string& ligne)
{
    Rangee m;
    std::size_t debut = 0;
    while (debut <= ligne.size()) {
        std::size_t fin = ligne.find('\t', debut);
        if (fin == std::string::npos)
            fin = ligne.size();
        const std::string paire = ligne.substr(debut, fin - debut);
        const std::size_t egal = paire.find('=');
        if (egal != std::string::npos)
            m[paire.substr(0, egal)] = paire.substr(egal + 1);
        debut = fin + 1;
    }
    return m;
}

// One block of the output: a ration (calc, optimise) or a whole dump.
struct BlocSortie {
    int numero = 0;
    std::map<std::string, std::string> valeurs; // its name=value lines
    std::map<std::string, std::vector<Rangee>> tables;
};

// The blocks that begin with "ration="; what comes before the first (a dump)
// makes a block of its own.
inline std::vector<BlocSortie> lireSortie(const std::vector<std::string>& lignes)
{
    std::vector<BlocSortie> r;
    std::string table;
    for (const std::string& l : lignes) {
        if (commencePar(l, "ration=")) {
            r.emplace_back();
            r.back().numero = std::atoi(l.c_str() + 7);
            table.clear();
            continue;
        }
        if (r.empty())
            r.emplace_back();
        if (l.find('\t') != std::string::npos) {
            if (!table.empty())
                r.back().tables[table].push_back(champs(l));
        } else if (l.find(' ') != std::string::npos && l.find(' ') < l.find('=') &&
                   commencePar(l.substr(l.find(' ')), " count=")) {
            table = l.substr(0, l.find(' '));
            r.back().tables[table];
        } else if (l.find('=') != std::string::npos) {
            r.back().valeurs[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);
        }
    }
    return r;
}
