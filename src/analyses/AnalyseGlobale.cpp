#include "analyses/AnalyseGlobale.h"

#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "core/ValeursVides.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatParametres.h"

#include <cmath>
#include <map>
#include <utility>

namespace {

const TBornesHisto kBornes[] = {
    {"HistoUF", 80, 100, 120, 150},  {"HistoPDIN", 80, 100, 120, 150}, {"HistoPDIE", 80, 100, 120, 150},
    {"HistoCA", 70, 100, 140, 200},  {"HistoP", 50, 60, 130, 200},
};

const BarreGlobale kBarres[] = {
    {"histoUF", "OmbreHistoUF", "lbHistoUF", ""},
    {"HistoPDIN", "OmbreHistoPDIN", "lbHistoPDIN", "CRA_PDIN"},
    {"HistoPDIE", "OmbreHistoPDIE", "lbHistoPDIE", "CRA_PDIE"},
    {"HistoCA", "OmbreHistoCa", "lbHistoCA", "CRA_CATOT"},
    {"HistoP", "OmbreHistoP", "lbHistoP", "CRA_PTOT"},
};

const GroupeGlobal kGroupes[] = {
    {"Label13", "Activité ruminale", 0},  {"Label17", "Apports intestinaux", 2}, {"Label18", "Minéraux majeurs", 3},
    {"Label19", "Oligo éléments", 4},     {"Label20", "Vitamines", 5},
};

const CarreGlobal kCarres[] = {
    {"sPDI", "PDIdivUF", "Équilibre PDI / UF", 0},
    {"sIFIB", "IFIB", "Indice de fibrosité", 0},
    {"sAmidon", "AmidTotSucre", "Amidon total + sucres", 0},
    {"sNDF", "PctNDF", "NDF (parois)", 0},
    {"sP", "P_AR", "Phosphore", 0},
    {"sLC", "PctLc", "Ligno-cellulose (ADF)", 0},
    {"sS", "S_AR", "Soufre", 0},
    {"sCB", "PctCellBrute", "Cellulose brute", 0},
    {"sPDIA", "PDIA", "PDIA", 1},
    {"sAG", "AG", "Acides gras", 1},
    {"sLYSDI", "LYSDI", "Lysine digestible", 1},
    {"sMETDI", "METDI", "Méthionine digestible", 1},
    {"sCA", "CA", "Calcium", 2},
    {"sPMM", "P_AR", "Phosphore", 2},
    {"sMg", "Mg", "Magnésium", 2},
    {"sNa", "Na", "Sodium", 2},
    {"sSMM", "S_MM", "Soufre", 2},
    {"sK", "K", "Potassium", 2},
    {"sCl", "Cl", "Chlore", 2},
    {"sBaca", "Biophase", "BACA", 2},
    {"sZn", "Zn", "Zinc", 3},
    {"sI", "I", "Iode", 3},
    {"sCu", "CU", "Cuivre", 3},
    {"sCo", "Co", "Cobalt", 3},
    {"sMn", "Mn", "Manganèse", 3},
    {"sSe", "Se", "Sélénium", 3},
    {"sFe", "Fe", "Fer", 3},
    {"sMo", "Mo", "Molybdène", 3},
    {"sVitA", "VitA", "Vitamine A", 4},
    {"sVitE", "VitE", "Vitamine E", 4},
    {"sVitD", "VitD", "Vitamine D3", 4},
    {"sVitB1", "VitB1", "Vitamine B1", 4},
};
static_assert(std::size(kCarres) == 32);

std::optional<double> nombre(const vx::Variant& v)
{
    if (!v.isNumber())
        return std::nullopt;
    const double x = v.number();
    // An overflowed calculation's totals are no figures.
    if (x == double(ValeurVide) || !std::isfinite(x))
        return std::nullopt;
    return x;
}

// The rows of one ration in a table, found once with the table's filter lifted
// and read by their place in the view, the cursor left where it is. The filter,
// the current row and the display come back however the reading ends.
class LignesDeRation {
public:
    LignesDeRation(vx::Dataset& t, const char* champRation, const char* champCode, int noRation)
        : m_t(t), m_leve(t, {.keepPosition = true, .refreshViews = false})
    {
        if (!t.active())
            return;
        const int colRation = t.fieldIndex(champRation);
        const int colCode = t.fieldIndex(champCode);
        if (colRation < 0 || colCode < 0)
            return;
        const int n = t.viewRowCount();
        auto ration = [&](int i) {
            const vx::Variant v = t.viewValue(i, colRation);
            return v.isNumber() ? std::optional<double>(v.number()) : std::nullopt;
        };
        auto garder = [&](int i) {
            const vx::Variant c = t.viewValue(i, colCode);
            const std::string code = c.isString() ? c.string() : std::string();
            m_lignes.emplace(code, i); // the first row of a code wins, as a locate would
        };
        // Sorted on the ration number: a binary search, then the ration's rows only.
        const std::string& tri = t.sortFields();
        const bool trie = (tri == champRation || tri.rfind(std::string(champRation) + ";", 0) == 0)
                          && tri.find("DESC") == std::string::npos;
        if (trie) {
            int bas = 0, haut = n;
            while (bas < haut) {
                const int milieu = bas + (haut - bas) / 2;
                const auto r = ration(milieu);
                if (!r || *r < noRation)
                    bas = milieu + 1;
                else
                    haut = milieu;
            }
            for (int i = bas; i < n; ++i) {
                const auto r = ration(i);
                if (!r || *r != noRation)
                    break;
                garder(i);
            }
        } else {
            for (int i = 0; i < n; ++i)
                if (const auto r = ration(i); r && *r == noRation)
                    garder(i);
        }
    }

    bool existe(const std::string& code) const { return m_lignes.count(code) != 0; }

    std::optional<double> reel(const std::string& code, const std::string& champ)
    {
        const auto it = m_lignes.find(code);
        const int col = m_t.fieldIndex(champ);
        if (it == m_lignes.end() || col < 0)
            return std::nullopt;
        return nombre(m_t.viewValue(it->second, col));
    }

private:
    vx::Dataset& m_t;
    vx::FilterLifted m_leve;
    std::map<std::string, int, std::less<>> m_lignes;
};

std::string formate(const char* masque, std::optional<double> v)
{
    return v ? vx::formatFloat(masque, *v) : std::string();
}

std::optional<double> evaluer(const std::string& texte, std::string* erreur, const EvaluateurFormule& e)
{
    const std::string s = EvaluerDonneeJauge(texte, erreur, e);
    double v = 0;
    if (s.empty() || !vx::tryStrToFloat(s, v) || !std::isfinite(v))
        return std::nullopt;
    return v;
}

struct LigneFixe {
    const char* Nom;
    const char* Champ;
    const char* Masque;
};

const LigneFixe kAutres[] = {
    {"Indice de fibrosité (mn/Kg MS)", "CRA_IFIB", "0"},
    {"Ligno-cellulose (%)", "CRA_LC", "0.0"},
    {"Matière grasse (%)", "CRA_AG", "0.0"},
};

} // namespace

std::span<const TBornesHisto> BornesHisto() { return kBornes; }

const TBornesHisto& BornesHistoDe(std::string_view Nom)
{
    for (const TBornesHisto& b : kBornes)
        if (Nom == b.Name)
            return b;
    return kBornes[0];
}

std::uint32_t CouleurStatutGlobal(TStatutGlobal Statut)
{
    switch (Statut) {
    case TStatutGlobal::Vert: return CouleurVertGlobal;
    case TStatutGlobal::Jaune: return CouleurJauneGlobal;
    case TStatutGlobal::Rouge: return CouleurRougeGlobal;
    case TStatutGlobal::Inconnu: break;
    }
    return CouleurGrisGlobal;
}

std::span<const BarreGlobale> BarresGlobales() { return kBarres; }
std::span<const CarreGlobal> CarresGlobaux() { return kCarres; }
std::span<const GroupeGlobal> GroupesGlobaux() { return kGroupes; }

CouvertureHisto CalculerCouverture(std::string_view NomBarre, std::optional<double> Apport,
                                   std::optional<double> Reco, bool CalciumType78)
{
    CouvertureHisto c;
    if (!Apport || !Reco || *Reco == 0 || !std::isfinite(*Apport / *Reco))
        return c;
    const double q = *Apport / *Reco * 100;
    // Beyond any screen: the bar is capped anyway, the label must stay a number.
    if (std::abs(q) > 1e9)
        return c;
    long long p = vx::roundToIntegerHalfEven(q);
    if (CalciumType78 && p > 140)
        p = vx::roundToIntegerHalfEven(double(p) * 0.85);
    const TBornesHisto& b = BornesHistoDe(NomBarre);
    c.Trace = true;
    c.P = int(p);
    c.Libelle = std::to_string(p) + " %";
    if (p < b.B1 || p > b.B4)
        c.Statut = TStatutGlobal::Rouge;
    else if (p < b.B2 || p > b.B3)
        c.Statut = TStatutGlobal::Jaune;
    else
        c.Statut = TStatutGlobal::Vert;
    c.Hauteur = int(std::clamp<long long>(p, 0, HauteurMaxHisto));
    return c;
}

PlacementHisto PlacerHisto(int Hauteur, int Base, int HauteurLibelle)
{
    PlacementHisto p;
    p.BarreHaut = Base - Hauteur;
    p.OmbreHaut = p.BarreHaut - 2;
    p.OmbreHauteur = Hauteur + 2;
    p.LibelleAuDessus = Hauteur < 15;
    p.LibelleHaut = p.LibelleAuDessus ? p.OmbreHaut - HauteurLibelle
                                      : int(vx::roundToIntegerHalfEven((Hauteur - HauteurLibelle) / 2.0)) + p.BarreHaut;
    return p;
}

CritereCarre LireCritereCarre(vx::Dataset* Parametres, const std::string& Id)
{
    CritereCarre c;
    if (!Parametres || !Parametres->active() || !Parametres->locate("PAR_ID", vx::Variant(Id)))
        return c;
    c.Trouve = true;
    auto texte = [&](const char* champ) {
        const vx::Field* f = Parametres->findField(champ);
        return f && !f->isNull() ? f->asString() : std::string();
    };
    c.Formule = texte("PAR_FORMULE");
    c.Car = texte("PAR_CAR");
    c.Tox = texte("PAR_TOX");
    c.Min = texte("PAR_MIN");
    c.Max = texte("PAR_MAX");
    return c;
}

TStatutGlobal CouleurCritere(const CritereCarre& Critere, std::string* Erreur, const EvaluateurFormule& Evaluer)
{
    if (!Critere.Trouve)
        return TStatutGlobal::Inconnu;
    const std::optional<double> v = evaluer(Critere.Formule, Erreur, Evaluer);
    if (!v)
        return TStatutGlobal::Inconnu;
    // A bound that is empty or cannot be evaluated is no bound.
    auto borne = [&](const std::string& texte) { return texte.empty() ? std::nullopt : evaluer(texte, Erreur, Evaluer); };
    if (const auto car = borne(Critere.Car); car && *car * 0.999 > *v)
        return TStatutGlobal::Rouge;
    if (const auto tox = borne(Critere.Tox); tox && *tox * 1.001 < *v)
        return TStatutGlobal::Rouge;
    if (const auto min = borne(Critere.Min); min && *min * 0.999 > *v)
        return TStatutGlobal::Jaune;
    if (const auto max = borne(Critere.Max); max && *max * 1.001 < *v)
        return TStatutGlobal::Jaune;
    return TStatutGlobal::Vert;
}

std::string RecoMatiereGrasse(const std::string& Min, const std::string& Max)
{
    double a = 0, b = 0;
    if (!vx::tryStrToFloatAnySeparator(Min, a) || !vx::tryStrToFloatAnySeparator(Max, b))
        return {};
    return "(" + vx::formatFloat("0.0", a) + "-" + vx::formatFloat("0.0", b) + ")";
}

AnalyseGlobale CalculerAnalyseGlobale(const SourcesGlobales& Sources, const EvaluateurFormule& Evaluer)
{
    AnalyseGlobale g;
    // The results first: an uncalculated ration shows nothing else.
    std::array<std::optional<double>, 4> resultats;
    static const char* const kCodes[] = {"2", "10", "11", "1"};
    {
        LignesDeRation res(Sources.Resultats, "RES_NORAT", "RES_LIBELLE", Sources.NoRation);
        for (std::size_t i = 0; i < resultats.size(); ++i)
            resultats[i] = res.reel(kCodes[i], "RES_VALEUR");
    }
    g.Calculee = resultats[3].has_value();
    if (!g.Calculee)
        return g;

    const std::string u = GetParamField(Sources.Parametres, "TypeUF", "PAR_FORMULE");
    const std::string champUF = "CRA_" + u;
    {
        LignesDeRation cumuls(Sources.Cumuls, "CRA_NORAT", "CRA_NOMCUMUL", Sources.NoRation);
        const LigneFixe production[] = {
            {nullptr, champUF.c_str(), "0.00"},
            {"PDIN (g/Kg MS)", "CRA_PDIN", "0"},
            {"PDIE (g/Kg MS)", "CRA_PDIE", "0"},
            {"Calcium brut (g/Kg MS)", "CRA_CATOT", "0.0"},
            {"Phosphore brut (g/Kg MS)", "CRA_PTOT", "0.0"},
        };
        for (const LigneFixe& l : production)
            g.Production.push_back({l.Nom ? l.Nom : u + " (/Kg MS)", formate(l.Masque, cumuls.reel("0", l.Champ)),
                                    formate(l.Masque, cumuls.reel("2", l.Champ))});
        for (const LigneFixe& l : kAutres)
            g.Autres.push_back({l.Nom, formate(l.Masque, cumuls.reel("0", l.Champ)),
                                formate(l.Masque, cumuls.reel("2", l.Champ))});
        g.Autres.back().Reco = RecoMatiereGrasse(GetParamField(Sources.Parametres, "MATGRA", "PAR_MIN"),
                                                 GetParamField(Sources.Parametres, "MATGRA", "PAR_MAX"));

        const bool type78 = typecalcul::Caprin(Sources.TypeCalcul);
        for (std::size_t i = 0; i < std::size(kBarres); ++i) {
            const BarreGlobale& b = kBarres[i];
            const std::string champ = *b.Champ ? std::string(b.Champ) : champUF;
            g.Barres[i] = CalculerCouverture(b.Barre, cumuls.reel("0", champ), cumuls.reel("2", champ),
                                             type78 && champ == "CRA_CATOT");
        }
    }

    for (std::size_t i = 0; i < std::size(kCarres); ++i)
        g.Carres[i] = CouleurCritere(LireCritereCarre(Sources.Parametres, kCarres[i].Id), &g.Erreur, Evaluer);

    for (std::size_t i = 0; i < resultats.size(); ++i)
        g.Resultats.push_back({Texte(311000 + std::stoi(kCodes[i])), formate(i == 0 ? "0" : "0.0", resultats[i]), {}});
    return g;
}
