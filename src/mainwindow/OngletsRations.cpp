#include "mainwindow/OngletsRations.h"

#include "core/RatApplication.h"
#include "mainwindow/ReglesQuantite.h"
#include "ration/RatFichierRation.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <utility>

namespace {

// The scroll handlers detached for a walk, the position and sort put back after.
class Parcours {
public:
    explicit Parcours(TRatFichierRation& t)
        : m_t(t), m_avant(std::move(t.MemBeforeScroll)), m_apres(std::move(t.MemAfterScroll)),
          m_no(t.isEmpty() ? 0 : t.fieldByName("RAT_NORAT").asInteger())
    {
        m_t.MemBeforeScroll = nullptr;
        m_t.MemAfterScroll = nullptr;
    }
    ~Parcours()
    {
        m_t.sortOn("RAT_NORAT");
        if (m_no != 0)
            m_t.locate("RAT_NORAT", vx::Variant(std::int32_t(m_no)));
        m_t.MemBeforeScroll = std::move(m_avant);
        m_t.MemAfterScroll = std::move(m_apres);
    }
    Parcours(const Parcours&) = delete;
    Parcours& operator=(const Parcours&) = delete;
    int No() const { return m_no; }

private:
    TRatFichierRation& m_t;
    vx::DatasetEvent m_avant, m_apres;
    int m_no;
};

int groupe(TRatFichierRation& t) { return t.fieldByName("RAT_GROUPNUMBER").asInteger(); }

void ecrireGroupe(TRatFichierRation& t, int g)
{
    if (!t.edit())
        return;
    t.fieldByName("RAT_GROUPNUMBER").setAsInteger(g);
    if (!t.post())
        t.cancel();
}

// The group numbers in group order become 0, 1, 2 ...
void ResserrerGroupes(TRatFichierRation& t)
{
    std::map<int, int> rang;
    for (t.first(); !t.eof(); t.next())
        rang.emplace(groupe(t), 0);
    int i = 0;
    bool change = false;
    for (auto& [ancien, nouveau] : rang) {
        nouveau = i++;
        change = change || ancien != nouveau;
    }
    if (!change)
        return;
    std::vector<std::pair<vx::Bookmark, int>> a;
    for (t.first(); !t.eof(); t.next())
        if (const int g = groupe(t); rang[g] != g)
            a.emplace_back(t.bookmark(), rang[g]);
    for (const auto& [b, g] : a)
        if (t.gotoBookmark(b))
            ecrireGroupe(t, g);
}

// The group tab of a group number after a rebuild, -1 when none.
int ongletDuGroupe(TRatFichierRation& t, int Groupe)
{
    std::vector<int> numeros;
    for (t.first(); !t.eof(); t.next())
        numeros.push_back(groupe(t));
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    const auto it = std::find(numeros.begin(), numeros.end(), Groupe);
    return it == numeros.end() ? -1 : int(it - numeros.begin());
}

bool Envoyer(TRatFichierRation& t, int Numero)
{
    if (!RatApp || t.isEmpty())
        return false;
    Parcours p(t);
    ecrireGroupe(t, Numero);
    ResserrerGroupes(t);
    t.locate("RAT_NORAT", vx::Variant(std::int32_t(p.No())));
    const int g = groupe(t);
    RatApp->GroupeCourant = std::max(0, ongletDuGroupe(t, g));
    return true;
}

} // namespace

OngletsQuantite ConstruireOnglets(TRatFichierRation& t, int Supprime)
{
    OngletsQuantite o;
    if (!RatApp)
        return o;
    RatApp->NumerosRationsGroupe.clear();
    RatApp->NumerosGroupes.clear();
    RatApp->LibellesGroupes.clear();
    Parcours p(t);
    t.sortOn("RAT_GROUPNUMBER;RAT_NORAT");
    t.first();
    if (Supprime != -1) {
        std::vector<vx::Bookmark> a;
        for (t.first(); !t.eof(); t.next())
            if (groupe(t) > Supprime)
                a.push_back(t.bookmark());
        for (const auto& b : a)
            if (t.gotoBookmark(b))
                ecrireGroupe(t, groupe(t) - 1);
        t.first();
    }
    for (t.first(); !t.eof(); t.next()) {
        const std::string g = std::to_string(groupe(t));
        if (std::find(RatApp->NumerosGroupes.begin(), RatApp->NumerosGroupes.end(), g) == RatApp->NumerosGroupes.end()) {
            RatApp->NumerosGroupes.push_back(g);
            RatApp->LibellesGroupes.push_back(t.fieldByName("RAT_GROUPLIBELLE").asString());
        }
    }
    o.Groupes = RatApp->LibellesGroupes;
    const int nGroupes = int(RatApp->NumerosGroupes.size());
    if (RatApp->GroupeCourant >= nGroupes)
        RatApp->GroupeCourant = std::max(0, nGroupes - 1);
    if (RatApp->GroupeCourant < 0)
        RatApp->GroupeCourant = 0;
    if (nGroupes == 0)
        return o;
    const std::string courant = RatApp->NumerosGroupes[std::size_t(RatApp->GroupeCourant)];
    for (t.first(); !t.eof(); t.next()) {
        if (std::to_string(groupe(t)) != courant)
            continue;
        const int no = t.fieldByName("RAT_NORAT").asInteger();
        if (no == p.No())
            o.RationCourante = int(o.Rations.size());
        o.Rations.push_back(t.fieldByName("RAT_LIBELLE").asString());
        RatApp->NumerosRationsGroupe.push_back(std::to_string(no));
    }
    return o;
}

std::vector<std::string> OngletsRationsGroupe(TRatFichierRation& t, int Groupe)
{
    std::vector<std::string> onglets;
    if (!RatApp || Groupe < 0 || Groupe >= int(RatApp->NumerosGroupes.size()))
        return onglets;
    RatApp->GroupeCourant = Groupe;
    RatApp->NumerosRationsGroupe.clear();
    Parcours p(t);
    t.sortOn("RAT_NORAT");
    const std::string numero = RatApp->NumerosGroupes[std::size_t(Groupe)];
    for (t.first(); !t.eof(); t.next()) {
        if (std::to_string(groupe(t)) != numero)
            continue;
        onglets.push_back(t.fieldByName("RAT_LIBELLE").asString());
        RatApp->NumerosRationsGroupe.push_back(t.fieldByName("RAT_NORAT").asString());
    }
    return onglets;
}

bool EnvoyerVersGroupe(TRatFichierRation& t, int Groupe)
{
    if (!RatApp || Groupe < 0 || Groupe >= int(RatApp->NumerosGroupes.size()))
        return false;
    return Envoyer(t, std::atoi(RatApp->NumerosGroupes[std::size_t(Groupe)].c_str()));
}

bool EnvoyerVersNouveauGroupe(TRatFichierRation& t)
{
    if (t.isEmpty())
        return false;
    int maxi = 0;
    {
        Parcours p(t);
        for (t.first(); !t.eof(); t.next())
            maxi = std::max(maxi, groupe(t));
    }
    return Envoyer(t, maxi + 1);
}

void RenommerGroupe(TRatFichierRation& t, const std::string& Nom)
{
    if (t.isEmpty())
        return;
    const std::string nom = NomGroupeOuRation(Nom);
    Parcours p(t);
    const int g = groupe(t);
    for (const auto& b : [&] {
             std::vector<vx::Bookmark> a;
             for (t.first(); !t.eof(); t.next())
                 if (groupe(t) == g)
                     a.push_back(t.bookmark());
             return a;
         }()) {
        if (!t.gotoBookmark(b) || !t.edit())
            continue;
        t.fieldByName("RAT_GROUPLIBELLE").setAsString(nom);
        if (!t.post())
            t.cancel();
    }
}

void RenommerRation(TRatFichierRation& t, const std::string& Nom)
{
    if (t.isEmpty() || !t.edit())
        return;
    t.fieldByName("RAT_LIBELLE").setAsString(NomGroupeOuRation(Nom));
    if (!t.post())
        t.cancel();
}
