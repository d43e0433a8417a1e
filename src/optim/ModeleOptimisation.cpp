#include "optim/ModeleOptimisation.h"

#include "calc/solver/LpModel.h"
#include "core/FieldAccess.h"
#include "core/ConstantTables.h"
#include "core/Routines.h"
#include "optim/EffetAdjuvant.h"
#include "platform/dataset/Dataset.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>

namespace {

double LireTexte(const std::string& texte)
{
    double v = 0;
    return !texte.empty() && vx::tryStrToFloat(texte, v) ? v : 0.0;
}

// Codes whose coefficients on the adjuvant component the adjuvant effect writes
// (AjouterEffetsAdjuvant, every pass).
std::vector<std::string> CodesAdjuvant(const ContexteOptimisation& ctx)
{
    return {ctx.CodeEnergie, "PDIN", "PDIE", "PDIA", "PR", "LYSDI", "METDI", "LEUDI",
            "PHEDI", "HISDI", "THRDI", "AMIDSOLUBLE", "AMIDRUMEN", "AMIDINTES"};
}

bool CodeAdjuvant(const ContexteOptimisation& ctx, const std::string& c)
{
    const std::vector<std::string> codes = CodesAdjuvant(ctx);
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}

// The stable part of the model goes to the script, replayed into every pass.
class CibleScript final : public CibleProgramme {
public:
    explicit CibleScript(ContexteOptimisation& ctx) : m_ctx(ctx) {}
    void Ligne(const std::string& nom, char type) override { ScriptAjouterLigne(m_ctx, nom, type); }
    void Coefficient(const std::string& ligne, const std::string& colonne, double v) override
    {
        ScriptCoefficient(m_ctx, ligne, colonne, v);
    }
    void SecondMembre(const std::string& ligne, double v) override { ScriptSecondMembre(m_ctx, ligne, v); }
    void Borne(const std::string& colonne, const std::string& type, double v) override
    {
        ScriptBorne(m_ctx, colonne, type, v);
    }

private:
    ContexteOptimisation& m_ctx;
};

// A price basis below one kilogram is read as one: prices are never divided by 0.
double BaseKg(int n)
{
    return n < 1 ? 1.0 : double(n);
}

// Value factor: kg as fed per kg DM of a non-forage line.
double FacteurValeur(bool fourrage, double pms)
{
    return fourrage ? 1.0 : DivisionSure(100, pms);
}

// Bound factor: kg DM per kg as fed of a non-forage line.
double FacteurBorne(bool fourrage, double pms)
{
    return fourrage ? 1.0 : pms / 100;
}

void LignePourcentage(ContexteOptimisation& ctx, ConstructeurProgramme& prog, const std::string& ligne, char type,
                      const std::string& j, double p)
{
    prog.Ligne(ligne, type, RoleLigne::PartLigne, j);
    for (std::size_t k = 0; k < ctx.ColonnesPassage.size(); ++k) {
        const double pms = ctx.PMSPassage[k];
        const double part = ctx.ColonnesPassage[k] == j ? 100 - p : -p;
        prog.Coefficient(ligne, ctx.ColonnesPassage[k], pms == 0 ? 0.0 : part * 100 / pms);
    }
    prog.SecondMembre(ligne, 0);
}

} // namespace

std::string NomColonneOptim(const vx::Dataset& l)
{
    return "ALI_" + l.fieldByName("DRA_ORDRE").asString() + "_" + l.fieldByName("DRA_NOALI").asString() + "_" +
           l.fieldByName("DRA_TYPE1LIGNE").asString() + "_" + l.fieldByName("DRA_TYPE2LIGNE").asString();
}

bool EstFourrageOptim(const ContexteOptimisation& ctx, const vx::Dataset& l)
{
    return AValeur(l, "DRA_" + ctx.CodeEncombrement);
}

bool LigneOptimisable(const ContexteOptimisation& ctx, const vx::Dataset& l)
{
    const int sorte = l.fieldByName("DRA_TYPE1LIGNE").asInteger();
    if (sorte == 6 || sorte == 7)
        return false;
    if (!AValeur(l, "DRA_NOALI") && sorte != 5)
        return false;
    switch (sorte) {
    case 1:
    case 5:
        return true;
    case 3:
        return NombreOuZero(l, "DRA_OPTIQTEMIN") >= 0 && NombreOuZero(l, "DRA_OPTIQTEMAX") <= 100 &&
               l.fieldByName("DRA_SELECTED").asBoolean();
    case 2: {
        const std::string ordre = l.fieldByName("DRA_ORDRE").asString();
        for (std::size_t g = 0; g < ctx.GroupesChoix.size(); ++g)
            if (ctx.GroupesChoix[g] == ordre)
                return g < ctx.AlternativesCourantes.size() &&
                       l.fieldByName("DRA_TYPE2LIGNE").asString() == ctx.AlternativesCourantes[g];
        return false;
    }
    default:
        return false;
    }
}

void AjouterLigneListes(ContexteOptimisation& ctx, const vx::Dataset& l)
{
    ColonneLigne e;
    e.Colonne = NomColonneOptim(l);
    const std::optional<double> encombrement = ValeurModeleChamp(l, "DRA_" + ctx.CodeEncombrement);
    e.Fourrage = encombrement.has_value();
    e.Encombrement = encombrement.value_or(0.0);
    const double ufl = NombreOuZero(l, "DRA_UFL"), ufv = NombreOuZero(l, "DRA_UFV");
    e.UFL = ufl > 0 ? ValeurModele(ufl) : 0.0;
    e.UFV = ufv > 0 ? ValeurModele(ufv) : 0.0;
    const std::optional<double> ms = ValeurModeleChamp(l, "DRA_PMS");
    e.AvecPMS = ms.has_value();
    e.PMS = ms.value_or(0.0);
    const double pms = NombreOuZero(l, "DRA_PMS");
    // The starches treat a line as a forage only when its fill value is above 0.
    const double parMS = NombreOuZero(l, "DRA_" + ctx.CodeEncombrement) > 0 ? 1.0 : pms / 100;
    e.AmidonSoluble = DivisionSure(NombreOuZero(l, "DRA_AMIDSOLUBLE"), parMS);
    e.AmidonRumen = DivisionSure(NombreOuZero(l, "DRA_AMIDRUMEN"), parMS);
    ctx.ColonnesLignes.push_back(e);

    if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() != 3 || !LigneOptimisable(ctx, l))
        return;
    ColonneComposant c;
    c.Colonne = e.Colonne;
    c.Unite = l.fieldByName("DRA_OPTIUNITE").asString();
    c.QteMin = ValeurModeleChamp(l, "DRA_OPTIQTEMIN");
    c.QteMax = ValeurModeleChamp(l, "DRA_OPTIQTEMAX");
    const bool fourrage = EstFourrageOptim(ctx, l);
    if (fourrage)
        c.ProteineTannable = NombreOuZero(l, "DRA_MAT");
    else if (l.fieldByName("DRA_OPTIPROTTAN").asBoolean())
        c.ProteineTannable = DivisionSure(NombreOuZero(l, "DRA_MAT"), pms / 100);
    c.AmidonSoluble = fourrage ? NombreOuZero(l, "DRA_AMIDSOLUBLE") : DivisionSure(NombreOuZero(l, "DRA_AMIDSOLUBLE"), pms / 100);
    ctx.ColonnesComposants.push_back(c);
}

std::string TexteValeurScript(double v)
{
    return vx::floatToStr(v);
}

double ValeurModele(double v)
{
    return LireTexte(TexteValeurScript(v));
}

std::optional<double> ValeurModeleChamp(const vx::Dataset& l, const std::string& champ)
{
    const vx::Field& f = l.fieldByName(champ);
    return f.isNull() ? std::nullopt : std::optional<double>(ValeurModele(f.asFloat()));
}

void ScriptAjouterLigne(ContexteOptimisation& ctx, const std::string& ligne, char type)
{
    ctx.ScriptModele.push_back("0" + ligne + "!" + type);
}

void ScriptCoefficient(ContexteOptimisation& ctx, const std::string& ligne, const std::string& colonne, double v)
{
    ctx.ScriptModele.push_back("1" + ligne + "!" + colonne + "!" + TexteValeurScript(v));
}

void ScriptSecondMembre(ContexteOptimisation& ctx, const std::string& ligne, double v)
{
    ctx.ScriptModele.push_back("2" + ligne + "!" + TexteValeurScript(v));
}

void ScriptBorne(ContexteOptimisation& ctx, const std::string& colonne, const std::string& type, double v)
{
    ctx.ScriptModele.push_back("3" + colonne + "!" + type + "!" + TexteValeurScript(v));
}

std::optional<ValeurRefusee> ValeurRefuseeOptim(const TablesOptimisation& t)
{
    static const std::vector<std::string> champs = [] {
        std::vector<std::string> v{"DRA_PMS", "DRA_KGMS", "DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX",
                                   "DRA_PDIN", "DRA_PDIE", "DRA_PTOT", "DRA_CATOT"};
        for (const Critere& c : CriteresProgramme())
            v.push_back("DRA_" + c.Code);
        return v;
    }();
    static const std::vector<std::string> prix{"DRA_COUT1", "DRA_OPTIPXVENTE"};
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (const Critere& c : CriteresProgramme())
            v.push_back("CRA_" + c.Code);
        for (const char* c : {"PKG", "CAKG", "PDINE", "KGMS", "KGMB", "KGCC"})
            v.push_back(std::string("CRA_") + c);
        return v;
    }();
    vx::Dataset& l = t.Lignes;
    // Every line that can become a column, whichever alternatives a choice study takes.
    for (l.first(); !l.eof(); l.next()) {
        const int sorte = l.fieldByName("DRA_TYPE1LIGNE").asInteger();
        if (sorte == 6 || sorte == 7 || (!AValeur(l, "DRA_NOALI") && sorte != 5))
            continue;
        if (auto r = ValeurRefuseeLigne(l, champs, prix))
            return r;
    }
    if (auto r = ValeurRefuseeContrainte(t.Min, "Min", codes))
        return r;
    return ValeurRefuseeContrainte(t.Max, "Max", codes);
}

void ConstruireModeleLP(ContexteOptimisation& ctx, const TablesOptimisation& t)
{
    vx::Dataset& l = t.Lignes;
    ctx.ScriptModele.clear();
    ctx.LignesProgramme.Vider();
    ctx.ColonnesPassage.clear();
    ctx.PMSPassage.clear();
    CibleScript script(ctx);
    ConstructeurProgramme prog(script, ctx.LignesProgramme);
    const BornesProgramme bornes{t.Min, t.Max, "CRA_"};
    RegleCriteres regle;
    regle.PoidsCaDig = ctx.PoidsCaDig;
    regle.PoidsPDig = ctx.PoidsPDig;
    regle.PoidsMgDig = ctx.PoidsMgDig;
    regle.KgPrix1 = BaseKg(ctx.NbKgPourPrix1);
    regle.KgPrix2 = BaseKg(ctx.NbKgPourPrix2);
    LignesCriteres criteres(prog, bornes, regle);
    const auto aMax = [&](const std::string& code) { return bornes.AMax(code); };
    const auto aMin = [&](const std::string& code) { return bornes.AMin(code); };
    const auto vMin = [&](const std::string& code) { return bornes.ValeurMin(code); };
    const auto vMax = [&](const std::string& code) { return bornes.ValeurMax(code); };

    // Rows.
    prog.Ligne("COUT", 'N', RoleLigne::Objectif);
    criteres.Declarer();
    struct Total {
        const char* Min;
        const char* Max;
        const char* Code;
        RoleLigne Role;
    };
    static const Total totaux[] = {{"MINPKG", "MAXPKG", "PKG", RoleLigne::Critere},
                                   {"MINCAKG", "MAXCAKG", "CAKG", RoleLigne::Critere},
                                   {"MINPDINE", "MAXPDINE", "PDINE", RoleLigne::Critere},
                                   {"_MINTOTMS", "_MAXTOTMS", "KGMS", RoleLigne::Poids},
                                   {"_MINFOURMS", "_MAXFOURMS", "KGMB", RoleLigne::Poids},
                                   {"_MINKGCC", "_MAXKGCC", "KGCC", RoleLigne::Poids}};
    for (const Total& r : totaux) {
        prog.Ligne(r.Min, 'G', r.Role, r.Code);
        if (aMax(r.Code))
            prog.Ligne(r.Max, 'L', r.Role, r.Code);
    }

    // Objective and constraint coefficients, line by line.
    const double kg1 = regle.KgPrix1;
    const std::vector<std::string> aucun, codesAdjuvant = CodesAdjuvant(ctx);
    for (l.first(); !l.eof(); l.next()) {
        if (!LigneOptimisable(ctx, l))
            continue;
        const std::string j = NomColonneOptim(l);
        ctx.ColonnesPassage.push_back(j);
        ctx.PMSPassage.push_back(ValeurModeleChamp(l, "DRA_PMS").value_or(0.0));
        const bool fourrage = EstFourrageOptim(ctx, l);
        const double x = FacteurValeur(fourrage, NombreOuZero(l, "DRA_PMS"));
        const bool adjuvant = AvecComposantAdjuvant(ctx) && j == ctx.ComposantAdjuvant;

        const double prix = NombreOuZero(l, ctx.EstComposant(j) ? "DRA_OPTIPXVENTE" : "DRA_COUT1");
        prog.Coefficient("COUT", j, prix * x / kg1);
        criteres.Coefficients(l, j, x, adjuvant ? codesAdjuvant : aucun);

        if (!adjuvant) {
            const double pdine = NombreOuZero(l, "DRA_PDIN") * x - NombreOuZero(l, "DRA_PDIE") * x;
            if (aMin("PDINE"))
                prog.Coefficient("MINPDINE", j, pdine - vMin("PDINE"));
            if (aMax("PDINE"))
                prog.Coefficient("MAXPDINE", j, pdine - vMax("PDINE"));
        }
        // Phosphorus and calcium per kg: an empty value counts as 0 here.
        const double p = NombreOuZero(l, "DRA_PTOT") * x, ca = NombreOuZero(l, "DRA_CATOT") * x;
        prog.Coefficient("MINPKG", j, p - vMin("PKG"));
        if (aMax("PKG"))
            prog.Coefficient("MAXPKG", j, p - vMax("PKG"));
        prog.Coefficient("MINCAKG", j, ca - vMin("CAKG"));
        if (aMax("CAKG"))
            prog.Coefficient("MAXCAKG", j, ca - vMax("CAKG"));

        prog.Coefficient("_MINTOTMS", j, 1);
        if (aMax("KGMS"))
            prog.Coefficient("_MAXTOTMS", j, 1);
        prog.Coefficient("_MINFOURMS", j, fourrage ? 1 : 0);
        if (aMax("KGMB"))
            prog.Coefficient("_MAXFOURMS", j, fourrage ? 1 : 0);
        prog.Coefficient("_MINKGCC", j, fourrage ? 0 : x);
        if (aMax("KGCC"))
            prog.Coefficient("_MAXKGCC", j, fourrage ? 0 : x);

        if (ctx.ModeChoix && l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 2) {
            const std::string nom = l.fieldByName("DRA_NOM").asString();
            ctx.LibelleCombinaison = ctx.LibelleCombinaison.empty() ? nom : ctx.LibelleCombinaison + "@@@" + nom;
        }
    }

    ctx.CriteresSansValeur.clear();
    // A missing price counts as 0 in the cost: the cost is always known. The
    // adjuvant's effects give its codes values at every pass.
    const std::vector<Critere>& liste = CriteresProgramme();
    for (std::size_t k = 0; k < liste.size(); ++k)
        if (!criteres.AvecValeur(k) && liste[k].Code != "COUT1" && liste[k].Code != "COUT2"
            && !(AvecComposantAdjuvant(ctx) && CodeAdjuvant(ctx, liste[k].Code)))
            ctx.CriteresSansValeur.push_back(liste[k].Code);

    // Right-hand sides.
    criteres.SecondsMembres();
    if (aMin("PDINE"))
        prog.SecondMembre("MINPDINE", 0);
    if (aMax("PDINE"))
        prog.SecondMembre("MAXPDINE", 0);
    for (const Total& r : totaux) {
        if (r.Role != RoleLigne::Poids)
            continue;
        prog.SecondMembre(r.Min, vMin(r.Code));
        if (aMax(r.Code))
            prog.SecondMembre(r.Max, vMax(r.Code));
    }

    // Bounds; components get theirs from the custom-feed rows of each pass.
    for (l.first(); !l.eof(); l.next()) {
        if (!LigneOptimisable(ctx, l) || l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 3)
            continue;
        const std::string j = NomColonneOptim(l);
        if (!l.fieldByName("DRA_OPTICALC").asBoolean()) {
            prog.Borne(j, "FX", NombreOuZero(l, "DRA_KGMS"));
            continue;
        }
        const double y = FacteurBorne(EstFourrageOptim(ctx, l), NombreOuZero(l, "DRA_PMS"));
        const bool pourcent = l.fieldByName("DRA_OPTIUNITE").asString() == "%";
        if (AValeur(l, "DRA_OPTIQTEMIN")) {
            const double q = NombreOuZero(l, "DRA_OPTIQTEMIN");
            if (pourcent)
                LignePourcentage(ctx, prog, "_MIN" + j, 'G', j, q);
            else
                prog.Borne(j, "LO", q * y);
        }
        if (AValeur(l, "DRA_OPTIQTEMAX")) {
            const double q = NombreOuZero(l, "DRA_OPTIQTEMAX");
            if (pourcent)
                LignePourcentage(ctx, prog, "_MAX" + j, 'L', j, q);
            else
                prog.Borne(j, "UP", q * y);
        }
    }
}

void RejouerScriptModele(const ContexteOptimisation& ctx, TLpModel& modele)
{
    for (const std::string& e : ctx.ScriptModele) {
        if (e.empty() || e[0] < '0' || e[0] > '3')
            continue;
        const std::string corps = e.substr(1);
        const std::size_t a = corps.find('!');
        if (a == std::string::npos)
            continue;
        const std::string nom = corps.substr(0, a);
        const std::string reste = corps.substr(a + 1);
        switch (e[0]) {
        case '0':
            if (!reste.empty())
                LpAddRow(modele, nom, reste[0]);
            break;
        case '2':
            LpSetRhs(modele, nom, LireTexte(reste));
            break;
        default: {
            const std::size_t b = reste.find('!');
            if (b == std::string::npos)
                break;
            const std::string second = reste.substr(0, b);
            const double v = LireTexte(reste.substr(b + 1));
            if (e[0] == '1')
                LpSetCoef(modele, nom, second, v);
            else
                LpSetBound(modele, nom, second, v);
        }
        }
    }
}

void AjouterLignesEncombrement(ContexteOptimisation& ctx, const TablesOptimisation& t, TLpModel& modele)
{
    CibleModeleLP cible(modele);
    ConstructeurProgramme prog(cible, ctx.LignesProgramme);
    const std::string code = ctx.CodeEncombrement, champ = "CRA_" + code;
    const std::string lmin = "MIN" + code, lmax = "MAX" + code;
    const bool avecMax = AValeur(t.Max, champ);
    prog.Ligne(lmin, 'G', RoleLigne::Critere, code);
    if (avecMax)
        prog.Ligne(lmax, 'L', RoleLigne::Critere, code);
    for (const std::string& j : ctx.ColonnesPassage) {
        const ColonneLigne* e = ctx.ColonneLigneDe(j);
        // Lines without energy (minerals, additives) carry no fill.
        if (!e || !e->AvecPMS || e->UFL == 0)
            continue;
        const double coef = e->Fourrage ? e->Encombrement : DivisionSure(100, e->PMS) * ctx.CoefEncombrementConcentre;
        prog.Coefficient(lmin, j, coef);
        if (avecMax)
            prog.Coefficient(lmax, j, coef);
    }
    prog.SecondMembre(lmin, NombreOuZero(t.Min, champ));
    if (avecMax)
        prog.SecondMembre(lmax, NombreOuZero(t.Max, champ));
}

bool AvecComposantAdjuvant(const ContexteOptimisation& ctx)
{
    // Another name leaves the component its own values.
    return !ctx.ComposantAdjuvant.empty() && EstProduitAdjuvant(ctx.ProduitAdjuvant);
}

void AjouterLignesAlimCarte(ContexteOptimisation& ctx, const TablesOptimisation& t, TLpModel& modele, double q)
{
    if (ctx.ColonnesComposants.empty())
        return;
    CibleModeleLP cible(modele);
    ConstructeurProgramme prog(cible, ctx.LignesProgramme);
    prog.Ligne("_MINQTEALIMCARTE", 'G', RoleLigne::Quantite);
    prog.Ligne("_MAXQTEALIMCARTE", 'L', RoleLigne::Quantite);
    prog.SecondMembre("_MINQTEALIMCARTE", q);
    prog.SecondMembre("_MAXQTEALIMCARTE", q);
    for (const ColonneComposant& c : ctx.ColonnesComposants) {
        const ColonneLigne* e = ctx.ColonneLigneDe(c.Colonne);
        const double pms = e ? e->PMS : 0;
        const bool fourrage = e && e->Fourrage;
        // A component without dry matter adds nothing to the feed's as-fed mass.
        const double parKg = DivisionSure(100, pms);
        prog.Coefficient("_MINQTEALIMCARTE", c.Colonne, parKg);
        prog.Coefficient("_MAXQTEALIMCARTE", c.Colonne, parKg);
        const double y = FacteurBorne(fourrage, pms);
        const double part = c.Unite == "%" ? q / 100 : 1.0;
        if (c.QteMin)
            prog.Borne(c.Colonne, "LO", *c.QteMin * y * part);
        if (c.QteMax)
            prog.Borne(c.Colonne, "UP", *c.QteMax * y * part);
    }
    if (AvecComposantAdjuvant(ctx) && ctx.EstComposant(ctx.ComposantAdjuvant))
        AjouterEffetsAdjuvant(ctx, t, modele);
}

void AjouterLigneSpeMatu(ContexteOptimisation& ctx, TLpModel& modele, double q)
{
    if (ctx.PlancherProteines == 0)
        return;
    CibleModeleLP cible(modele);
    ConstructeurProgramme prog(cible, ctx.LignesProgramme);
    prog.Ligne("_MIN_SPEMAT", 'G', RoleLigne::Proteines);
    for (const ColonneComposant& c : ctx.ColonnesComposants)
        prog.Coefficient("_MIN_SPEMAT", c.Colonne, c.ProteineTannable);
    prog.SecondMembre("_MIN_SPEMAT", q * ctx.PlancherProteines);
}
