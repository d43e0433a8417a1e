#include "ration/ArbreEspeces.h"

#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"

namespace {

std::string sansEspaces(std::string_view s)
{
    const auto debut = s.find_first_not_of(" \t");
    if (debut == std::string_view::npos)
        return {};
    const auto fin = s.find_last_not_of(" \t");
    return std::string(s.substr(debut, fin - debut + 1));
}

// The first three ";"-separated fields; false when the line has fewer.
bool champs(std::string_view ligne, std::string& niveau, std::string& code, std::string& cle)
{
    const auto p1 = ligne.find(';');
    if (p1 == std::string_view::npos)
        return false;
    const auto p2 = ligne.find(';', p1 + 1);
    if (p2 == std::string_view::npos)
        return false;
    const auto p3 = ligne.find(';', p2 + 1);
    niveau = sansEspaces(ligne.substr(0, p1));
    code = sansEspaces(ligne.substr(p1 + 1, p2 - p1 - 1));
    cle = sansEspaces(p3 == std::string_view::npos ? ligne.substr(p2 + 1) : ligne.substr(p2 + 1, p3 - p2 - 1));
    return !niveau.empty() && !code.empty();
}

bool entier(const std::string& texte, int& valeur)
{
    if (texte.empty() || texte.size() > 9)
        return false;
    for (char c : texte)
        if (c < '0' || c > '9')
            return false;
    return vx::tryStrToInt(texte, valeur);
}

} // namespace

std::string LibelleEspece(const std::string& Traduit)
{
    const auto p = Traduit.find("--");
    if (p == std::string::npos)
        return Traduit;
    const std::size_t debut = p + 3;
    return debut >= Traduit.size() ? std::string() : Traduit.substr(debut);
}

std::vector<GroupeEspece> LireArbreEspeces(std::string_view Texte,
                                           const std::function<std::string(const std::string&)>& Traduire,
                                           const std::function<bool(const std::string&)>& ProductionDisponible)
{
    std::vector<GroupeEspece> groupes;
    bool dernierNiveau1Garde = false; // children of a removed level-1 node are dropped
    bool groupeIgnore = false;        // beyond the ninth group
    for (const std::string& ligne : vx::fs::readTextLines(Texte)) {
        std::string niveau, code, cle;
        int valeur = 0;
        if (!champs(ligne, niveau, code, cle) || !entier(code, valeur))
            continue;
        const std::string libelle = LibelleEspece(Traduire(cle));
        switch (niveau[0]) {
        case '0':
            groupeIgnore = groupes.size() >= 9;
            dernierNiveau1Garde = false;
            if (!groupeIgnore)
                groupes.push_back({int(groupes.size()) + 1, valeur, libelle, {}});
            break;
        case '1':
        case '2': {
            if (groupes.empty() || groupeIgnore)
                break;
            auto& racines = groupes.back().Noeuds;
            if (niveau[0] == '2' && (!dernierNiveau1Garde || racines.empty()))
                break;
            NoeudEspece n;
            n.Code = code;
            n.Libelle = libelle;
            n.Production = code.size() >= 3;
            const bool garde = !n.Production || ProductionDisponible(code);
            if (niveau[0] == '1') {
                dernierNiveau1Garde = garde;
                if (garde)
                    racines.push_back(std::move(n));
            } else if (garde) {
                racines.back().Enfants.push_back(std::move(n));
            }
            break;
        }
        default:
            break;
        }
    }
    return groupes;
}

int GroupeADeplier(const std::vector<GroupeEspece>& Groupes, int TypeRation)
{
    if (Groupes.empty())
        return 0;
    int k = 1;
    if (TypeRation > 0) {
        const std::string t = std::to_string(TypeRation);
        k = t[0] - '0';
    }
    return k >= 1 && k <= int(Groupes.size()) ? k : 1;
}

bool FichiersProductionPresents(const std::string& RepertoireData, const std::string& Code)
{
    return vx::fs::fileExists(vx::fs::joinPath(RepertoireData, "RA" + Code + ".syr"))
        && vx::fs::fileExists(vx::fs::joinPath(RepertoireData, "RA" + Code + ".par"));
}
