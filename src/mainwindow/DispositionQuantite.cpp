#include "mainwindow/DispositionQuantite.h"

#include "ration/RatFichierCumulRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <span>

namespace {

constexpr int CodeObjectifs = 120;
constexpr int CodeColonnes = 70;
constexpr int CodeCumuls = 80;

// The parameter filter for a scope; an edit left open is posted (or dropped) first.
struct Filtre : TFiltreParametres {
    Filtre(TRatParametres& p, bool systeme, bool utilisateur, int code, const char* tri)
        : TFiltreParametres(sansEdition(p), systeme, utilisateur, code, tri)
    {
    }
    static TRatParametres& sansEdition(TRatParametres& p)
    {
        if (p.isEditing() && !p.post())
            p.cancel();
        return p;
    }
};

int entier(vx::Dataset& t, const char* champ) { return t.fieldByName(champ).asInteger(); }

// The total table unfiltered for a scope; filtered on the ration's shown rows
// and sorted on CRA_ORDRE after.
class CumulsComplets {
public:
    explicit CumulsComplets(TRatFichierCumulRation& c) : m_c(c)
    {
        m_c.disableControls();
        if (m_c.isEditing() && !m_c.post())
            m_c.cancel();
        m_c.setFiltered(false);
    }
    ~CumulsComplets()
    {
        m_c.setFiltered(true);
        m_c.sortOn("CRA_NORAT;CRA_ORDRE"); // the shown rows of the ration in CRA_ORDRE order
        m_c.first();
        m_c.enableControls();
    }
    CumulsComplets(const CumulsComplets&) = delete;
    CumulsComplets& operator=(const CumulsComplets&) = delete;

private:
    TRatFichierCumulRation& m_c;
};

bool allerCumul(TRatFichierCumulRation& c, int NoRation, const std::string& Code)
{
    const vx::Variant v[] = {vx::Variant(std::int32_t(NoRation)), vx::Variant(Code)};
    return c.locate("CRA_NORAT;CRA_NOMCUMUL", std::span<const vx::Variant>(v));
}

void ecrireEntier(vx::Dataset& t, const char* champ, int valeur)
{
    if (!t.edit())
        return;
    t.fieldByName(champ).setAsInteger(valeur);
    if (!t.post())
        t.cancel();
}

} // namespace

std::vector<ColonneObjectif> ColonnesObjectifs(TRatParametres& P)
{
    std::vector<ColonneObjectif> v;
    Filtre f(P, true, false, CodeObjectifs, "PAR_POS");
    for (P.first(); !P.eof(); P.next()) {
        const std::string id = P.fieldByName("PAR_ID").asString();
        v.push_back({"RAT" + (id.size() > 3 ? id.substr(3) : std::string()), entier(P, "PAR_LARG")});
    }
    return v;
}

std::vector<ColonneValeur> ColonnesValeurs(TRatParametres& P)
{
    std::vector<ColonneValeur> v;
    Filtre f(P, false, true, CodeColonnes, "PAR_POS");
    for (P.first(); !P.eof(); P.next()) {
        const std::string id = P.fieldByName("PAR_ID").asString();
        v.push_back({id.size() > 4 ? id.substr(4) : std::string(), entier(P, "PAR_LARG")});
    }
    return v;
}

std::vector<ColonneValeur> ColonnesValeursCompletes(const std::vector<ColonneValeur>& Lignes,
                                                    const std::vector<std::string>& Criteres)
{
    std::vector<ColonneValeur> v;
    const auto place = [&v](const std::string& code) {
        return std::find_if(v.begin(), v.end(), [&code](const ColonneValeur& c) { return c.Code == code; });
    };
    for (const ColonneValeur& l : Lignes) {
        const auto deja = place(l.Code);
        if (deja == v.end())
            v.push_back(l);
        else if (deja->Largeur <= 0 && l.Largeur > 0)
            deja->Largeur = l.Largeur;
    }
    for (const std::string& c : Criteres)
        if (place(c) == v.end())
            v.push_back({c, 0});
    return v;
}

void EnregistrerColonnesValeurs(TRatParametres& P, const std::vector<EtatColonneValeur>& Colonnes)
{
    Filtre f(P, false, true, CodeColonnes, "PAR_POS");
    for (int a = 0; a < int(Colonnes.size()); ++a) {
        const EtatColonneValeur& c = Colonnes[std::size_t(a)];
        const bool ok = P.locate("PAR_POS", vx::Variant(std::int32_t(a))) ? P.edit() : P.append();
        if (!ok)
            continue;
        if (P.state() == vx::DatasetState::Insert)
            P.fieldByName("PAR_FILE").setAsInteger(TRatParametres::OrigineUtilisateur);
        P.fieldByName("PAR_POS").setAsInteger(a);
        P.fieldByName("PAR_NUM").setAsInteger(70000 + 10 * a);
        P.fieldByName("PAR_LARG").setAsInteger(c.Visible ? c.Largeur : (c.Marquee ? -1 : 0));
        P.fieldByName("PAR_ID").setAsString("COL" + (c.Champ.size() > 3 ? c.Champ.substr(3) : std::string()));
        P.fieldByName("PAR_CODETYPE").setAsInteger(CodeColonnes);
        if (!P.post())
            P.cancel();
    }
}

std::vector<LigneCumulMenu> ChargerLignesCumul(TRatParametres& P, TRatFichierCumulRation& Cumuls, int NoRation)
{
    std::vector<LigneCumulMenu> v;
    CumulsComplets c(Cumuls);
    Filtre f(P, false, true, CodeCumuls, "PAR_FORMULE");
    for (P.first(); !P.eof(); P.next()) {
        const std::string code = P.fieldByName("PAR_FORMULE").asString();
        const int pos = entier(P, "PAR_POS");
        v.push_back({std::atoi(code.c_str()), pos > 0});
        if (allerCumul(Cumuls, NoRation, code))
            ecrireEntier(Cumuls, "CRA_ORDRE", pos);
    }
    return v;
}

int BasculerLigneCumul(TRatParametres& P, TRatFichierCumulRation& Cumuls, int NoRation, int Code, bool Afficher)
{
    const std::string code = std::to_string(Code);
    int o = 0;
    {
        CumulsComplets c(Cumuls);
        if (!allerCumul(Cumuls, NoRation, code))
            return 0;
        o = std::abs(entier(Cumuls, "CRA_ORDRE"));
        if (o == 0 && Afficher) {
            // A row that never had a place goes after the others; 0 would keep it hidden.
            const vx::Bookmark ici = Cumuls.bookmark();
            for (Cumuls.first(); !Cumuls.eof(); Cumuls.next())
                if (entier(Cumuls, "CRA_NORAT") == NoRation)
                    o = std::max(o, std::abs(entier(Cumuls, "CRA_ORDRE")));
            ++o;
            Cumuls.gotoBookmark(ici);
        }
        if (!Afficher)
            o = -o;
        ecrireEntier(Cumuls, "CRA_ORDRE", o);
    }
    Filtre f(P, false, true, CodeCumuls, "PAR_FORMULE");
    if (P.locate("PAR_FORMULE", vx::Variant(code)))
        ecrireEntier(P, "PAR_POS", o);
    return o;
}

bool DeplacerLigneCumul(TRatParametres& P, TRatFichierCumulRation& Cumuls, int NoRation, bool VersLeHaut)
{
    if (Cumuls.isEmpty())
        return false;
    const std::string code = Cumuls.fieldByName("CRA_NOMCUMUL").asString();
    const int a = entier(Cumuls, "CRA_ORDRE");
    const vx::Bookmark ici = Cumuls.bookmark();
    int b = 0;
    {
        Cumuls.disableControls();
        const bool bouge = VersLeHaut ? (Cumuls.prior(), !Cumuls.bof()) : (Cumuls.next(), !Cumuls.eof());
        if (bouge)
            b = entier(Cumuls, "CRA_ORDRE");
        Cumuls.gotoBookmark(ici);
        Cumuls.enableControls();
        if (!bouge)
            return false;
    }
    {
        Filtre f(P, false, true, CodeCumuls, "");
        auto echanger = [&](int de, int vers) {
            if (P.locate("PAR_POS", vx::Variant(std::int32_t(de))))
                ecrireEntier(P, "PAR_POS", vers);
        };
        echanger(a, 9999);
        echanger(b, a);
        echanger(9999, b);
    }
    ChargerLignesCumul(P, Cumuls, NoRation);
    allerCumul(Cumuls, NoRation, code);
    return true;
}
