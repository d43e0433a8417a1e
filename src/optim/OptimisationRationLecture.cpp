// Reading a solver pass back: the totals the fill loop needs and the objective
// at every pass; in the final pass of a run, the quantities, states and costs of
// the lines and the three result rows of the optimisation tables. Then the
// study's choice written into the choice groups.
#include "optim/OptimisationRation.h"

#include "calc/solver/LpModel.h"
#include "core/FieldAccess.h"
#include "core/ConstantTables.h"
#include "core/Routines.h"
#include "platform/dataset/Dataset.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

double LireTexte(const std::string& texte)
{
    double v = 0;
    return !texte.empty() && vx::tryStrToFloat(texte, v) ? v : 0.0;
}

// The rows a model holds beside its criteria and share bounds report on the total,
// forage and non-forage amounts (their minima only when the pass is solved).
bool LigneEnSoulignement(RoleLigne role)
{
    return role != RoleLigne::Critere && role != RoleLigne::Objectif;
}

// A price basis below one kilogram is read as one, as the model reads it.
double BaseKg(int n)
{
    return n < 1 ? 1.0 : double(n);
}

bool Commence(const std::string& s, const char* debut)
{
    return s.rfind(debut, 0) == 0;
}

// The optimisation rows of the current ration, written only by a final pass.
// A code the tables do not carry is passed over.
struct Resultats {
    vx::Dataset* Res = nullptr;
    vx::Dataset* State = nullptr;
    vx::Dataset* Cout = nullptr;
    vx::Dataset* Min = nullptr;
    vx::Dataset* Max = nullptr;

    static bool Ouverte(vx::Dataset* t) { return t && t->active(); }
    static vx::Field* Champ(vx::Dataset* t, const std::string& code)
    {
        return Ouverte(t) ? t->findField("CRA_" + code) : nullptr;
    }
    static void Ecrire(vx::Dataset* t, const std::string& code, double v)
    {
        if (vx::Field* f = Champ(t, code))
            f->setAsFloat(v);
    }
    double Valeur(vx::Dataset* t, const std::string& code) const
    {
        const vx::Field* f = Champ(t, code);
        return f && !f->isNull() ? f->asFloat() : 0.0;
    }
    // The achieved value becomes the bound, empty when the bound is.
    void CopierBorne(vx::Dataset* borne, const std::string& code)
    {
        vx::Field* cible = Champ(Res, code);
        const vx::Field* source = Champ(borne, code);
        if (!cible)
            return;
        if (source && !source->isNull())
            cible->setAsFloat(source->asFloat());
        else
            cible->clear();
    }
    int Etat(const std::string& code) const { return int(Valeur(State, code)); }
    void Editer()
    {
        for (vx::Dataset* t : {Res, Cout, State})
            if (Ouverte(t) && !t->isEditing())
                t->edit();
    }
    void Poster()
    {
        for (vx::Dataset* t : {Res, Cout, State})
            if (Ouverte(t) && t->isEditing() && !t->post())
                t->cancel();
    }
};

// Cuts a cost per kg DM to two decimals towards zero; the nudge keeps a value
// such as 0.29 that the arithmetic left at 0.28999999 from losing a cent.
double TronquerCentiemes(double v)
{
    const double x = v * 100;
    return std::trunc(x + (x >= 0 ? 1e-9 : -1e-9)) / 100;
}

} // namespace

bool TOptimisationRation::LocaliserLigneColonne(const std::string& Colonne)
{
    vx::Dataset* lignes = m_dm.RatFichierDetailRation.get();
    if (!lignes || !lignes->active() || !Commence(Colonne, "ALI_"))
        return false;
    // "ALI_" + order + "_" + feed + "_" + kind + "_" + sub-line; the feed number is not used.
    std::vector<std::string> parties;
    std::string reste = Colonne.substr(4);
    for (;;) {
        const std::size_t p = reste.find('_');
        parties.push_back(reste.substr(0, p));
        if (p == std::string::npos)
            break;
        reste.erase(0, p + 1);
    }
    if (parties.size() != 4)
        return false;
    const vx::Variant valeurs[] = {parties[0], parties[2], parties[3]};
    return lignes->locate("DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE", std::span<const vx::Variant>(valeurs));
}

void TOptimisationRation::LireSolutionOptim(bool Final, double Q)
{
    TLpModel& m = *m_modele;
    if (!m.SetupDone || m.ColumnCount < m.RowCount)
        return; // the pass never reached the solver: nothing to read
    const bool resolu = Ctx.SolutionTrouvee;
    const double kgPrix = BaseKg(Ctx.NbKgPourPrix1);
    vx::Dataset& lignes = *m_dm.RatFichierDetailRation;
    Resultats r{m_dm.RatRes.get(), m_dm.RatState.get(), m_dm.RatCout.get(), m_dm.RatMin.get(),
                m_dm.RatMax.get()};
    if (Final)
        r.Editer();
    const int32_t o = LpFindRow(m, "COUT");
    const int32_t base = m.RowCount;
    TotauxPassage& T = Ctx.Totaux;

    // 1. Columns of the ration's lines.
    if (resolu) {
        for (int32_t p = 1; p <= m.ColumnCount; ++p) {
            const TLpColumn& c = m.col(p);
            if (!LpIsStructural(c.Kind) || !Commence(c.Name, "ALI_"))
                continue;
            const ColonneLigne* e = Ctx.ColonneLigneDe(c.Name);
            if (!e)
                continue;
            const double a = c.Activity;
            double x2 = 1;
            if (e->Fourrage) {
                T.FourragesMS += a;
                T.FourragesEncombrement += e->Encombrement * a;
                T.FourragesUFL += e->UFL * a;
            } else {
                x2 = e->PMS / 100;
                if (e->UFL != 0) {
                    T.ConcentresMS += a;
                    T.ConcentresBrut += DivisionSure(a, x2);
                } else {
                    T.AutresMS += a;
                }
            }
            if (!Final || !LocaliserLigneColonne(c.Name) || !lignes.edit())
                continue;
            lignes.fieldByName("DRA_OPTICOUTINT").clear();
            lignes.fieldByName("DRA_OPTICOUTCONT").clear();
            lignes.fieldByName("DRA_KGMS").setAsFloat(a);
            lignes.fieldByName("DRA_KGMB").setAsFloat(DivisionSure(a, NombreOuZero(lignes, "DRA_PMS") / 100));
            const int sorte = lignes.fieldByName("DRA_TYPE1LIGNE").asInteger();
            if (sorte == 3 && Q > 0)
                lignes.fieldByName("DRA_PCTMEL").setAsFloat(DivisionSure(NombreOuZero(lignes, "DRA_KGMB"), Q) * 100);
            if (!Ctx.ComposantAdjuvant.empty() && c.Name == Ctx.ComposantAdjuvant)
                Ctx.TexteEffetAdjuvant = TexteEffetAdjuvant(Ctx.ProduitAdjuvant, Ctx.Effets);
            if (p > base) {
                const bool calcule = lignes.fieldByName("DRA_OPTICALC").asBoolean();
                const double d = c.ReducedCost;
                if (c.Lower != c.Upper)
                    lignes.fieldByName("DRA_OPTISTATE").setAsInteger(c.Status == LpAtUpper ? 1 : 2);
                if (a == 0) {
                    lignes.fieldByName("DRA_OPTISTATE").setAsInteger(0);
                    if (c.Upper != 0 && calcule) {
                        const double cout = o ? LpGetCoef(m, o, p) : 0.0;
                        const double interet = TronquerCentiemes(cout - d) * x2 * kgPrix;
                        lignes.fieldByName("DRA_OPTICOUTINT").setAsFloat(interet);
                        const double prix = NombreOuZero(lignes, "DRA_COUT1");
                        if (sorte == 3 && Q > 0 && prix > 0)
                            lignes.fieldByName("DRA_OPTIDELTAPRIX").setAsFloat(interet - prix);
                    }
                } else if (calcule) {
                    lignes.fieldByName("DRA_OPTICOUTCONT").setAsFloat(d * x2);
                }
            }
            if (!lignes.post())
                lignes.cancel();
        }
    }

    // 2. Reduced costs from the final duals; a fixed column counts as at its lower bound.
    for (int32_t p = 1; p <= base; ++p)
        m.col(p).ReducedCost = 0;
    for (int32_t p = base + 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (std::fabs(c.Upper - c.Lower) < 1e-11)
            c.Status = LpAtLower;
        LpReducedCost(m, p);
    }

    // 3. Rows whose logical column is basic: achieved values, violations, the objective.
    const TableLignesProgramme& table = Ctx.LignesProgramme;
    bool objectifLu = false;
    for (int32_t p = 1; p <= base; ++p) {
        const TLpColumn& c = m.col(p);
        if (!LpIsLogical(c.Kind))
            continue;
        const int32_t i = LpFindRow(m, c.Name);
        const LigneProgramme* ligne = table.Trouver(c.Name);
        if (i == 0 || !ligne)
            continue;
        const double a = c.Activity;
        const bool minimum = ligne->Borne == BorneLigne::Min;
        if (Final && ligne->Borne != BorneLigne::Aucune) {
            const std::string& k = ligne->Code;
            if (resolu) {
                const double h = LpGetCoef(m, i, 0);
                if (LigneEnSoulignement(ligne->Role)) {
                    if (ligne->Role == RoleLigne::Poids && minimum)
                        r.Ecrire(r.Res, k, h + a);
                } else if (minimum) {
                    r.Ecrire(r.Res, k, h + a);
                }
            } else if (!LigneEnSoulignement(ligne->Role)) {
                const double g = LpGetRange(m, i);
                if (c.Status != LpBasic || (g != 0 && g + 1e-11 < a))
                    r.Ecrire(r.State, k, minimum ? 4 : 3);
            }
        } else if (ligne->Role == RoleLigne::Objectif && resolu) {
            Ctx.CoutOptimal = -a;
            objectifLu = true;
        }
    }
    // A solved pass always gives its cost, even when the objective's logical
    // column left the basis: the scan and the study compare it.
    if (resolu && !objectifLu && o != 0) {
        double cout = 0;
        for (int32_t p = 1; p <= m.ColumnCount; ++p)
            if (LpIsStructural(m.col(p).Kind))
                cout += LpGetCoef(m, o, p) * m.col(p).Activity;
        Ctx.CoutOptimal = cout;
    }
    if (!Final)
        return;

    // 4. Rows whose logical column left the basis: their bound holds.
    for (int32_t p = base + 1; p <= m.ColumnCount; ++p) {
        const TLpColumn& c = m.col(p);
        if (!LpIsLogical(c.Kind))
            continue;
        const LigneProgramme* ligne = table.Trouver(c.Name);
        if (LpFindRow(m, c.Name) == 0 || !ligne || ligne->Borne == BorneLigne::Aucune)
            continue;
        const bool maximum = ligne->Borne == BorneLigne::Max;
        if (ligne->Role == RoleLigne::PartLigne) {
            // A line's percentage bound.
            if (LocaliserLigneColonne(ligne->Code) && lignes.edit()) {
                lignes.fieldByName("DRA_OPTISTATE").setAsInteger(maximum ? 1 : 2);
                if (!lignes.post())
                    lignes.cancel();
            }
            continue;
        }
        if (ligne->Role != RoleLigne::Critere && ligne->Role != RoleLigne::Poids)
            continue;
        const std::string& code = ligne->Code;
        if (maximum) {
            r.Ecrire(r.State, code, 1);
            r.CopierBorne(r.Max, code);
        } else {
            r.Ecrire(r.State, code, 2);
            r.CopierBorne(r.Min, code);
        }
        if (resolu)
            r.Ecrire(r.Cout, code, kgPrix * c.ReducedCost / 1000);
    }

    // 5. Codes that do not bind: the sums over the ration become contents.
    const double ms = T.FourragesMS + T.ConcentresMS + T.AutresMS;
    auto parKgMS = [&](const std::string& code) {
        if (r.Etat(code) == 0 && Resultats::Champ(r.Res, code))
            r.Ecrire(r.Res, code, DivisionSure(r.Valeur(r.Res, code), ms) + r.Valeur(r.Min, code));
    };
    for (sv code : CriteresOptimRelatifs)
        parKgMS(std::string(code));
    parKgMS("PKG");
    parKgMS("CAKG");
    const double pdie = r.Valeur(r.Res, "PDIE");
    for (sv s : CriteresOptimAcidesAmines) {
        const std::string code(s);
        if (r.Etat(code) == 0 && Resultats::Champ(r.Res, code))
            r.Ecrire(r.Res, code, DivisionSure(r.Valeur(r.Res, code), pdie) + r.Valeur(r.Min, code));
    }
    if (r.Etat("PDINE") == 0)
        r.Ecrire(r.Res, "PDINE", DivisionSure(r.Valeur(r.Res, "PDIN") - pdie, ms));
    // 6. A criterion no line gives a value for is unknown, neither met nor binding.
    for (const std::string& code : Ctx.CriteresSansValeur) {
        for (vx::Dataset* t : {r.Res, r.Cout})
            if (vx::Field* f = Resultats::Champ(t, code))
                f->clear();
        if (Resultats::Champ(r.State, code))
            r.Ecrire(r.State, code, 0);
    }
    r.Poster();
}

void TOptimisationRation::AppliquerChoix()
{
    if (Ctx.Annulation)
        return;
    vx::Dataset* lignes = m_dm.RatFichierDetailRation.get();
    if (!lignes || !lignes->active())
        return;
    auto aller = [&](const std::string& groupe, int sousLigne) {
        const vx::Variant valeurs[] = {groupe, std::int32_t(2), std::int32_t(sousLigne)};
        return lignes->locate("DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE", std::span<const vx::Variant>(valeurs));
    };
    auto numeroter = [&](int n) {
        if (!lignes->edit())
            return false;
        lignes->fieldByName("DRA_TYPE2LIGNE").setAsInteger(n);
        if (lignes->post())
            return true;
        lignes->cancel();
        return false;
    };
    for (std::size_t g = 0; g < Ctx.GroupesChoix.size() && g < Ctx.AlternativesCourantes.size(); ++g) {
        const int k = int(LireTexte(Ctx.AlternativesCourantes[g]));
        const std::string& groupe = Ctx.GroupesChoix[g];
        if (k == 0)
            continue;
        // Both lines must exist: a head renumbered without its successor would
        // leave the group without a head line.
        if (!aller(groupe, k) || !aller(groupe, 0))
            continue;
        if (!numeroter(-1))
            continue;
        if (aller(groupe, k))
            numeroter(0);
        if (aller(groupe, -1))
            numeroter(k);
    }
}

void TOptimisationRation::BilanAlimentCarte(double Q)
{
    Ctx.Pb = Ctx.Qb = Ctx.Sb = Ctx.Rb = 0;
    if (Q == 0 || Ctx.ColonnesComposants.empty())
        return;
    const TLpModel& m = *m_modele;
    double somme = 0, soluble = 0, rumen = 0, tannable = 0, solubleComposants = 0;
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        const TLpColumn& c = m.col(p);
        if (!LpIsStructural(c.Kind) || !Commence(c.Name, "ALI_"))
            continue;
        const double a = c.Activity;
        if (!(a > 0) || !std::isfinite(a))
            continue;
        somme += a;
        if (const ColonneLigne* e = Ctx.ColonneLigneDe(c.Name)) {
            soluble += e->AmidonSoluble * a;
            rumen += e->AmidonRumen * a;
        }
        for (const ColonneComposant& k : Ctx.ColonnesComposants)
            if (k.Colonne == c.Name) {
                tannable += k.ProteineTannable * a;
                solubleComposants += k.AmidonSoluble * a;
                break;
            }
    }
    Ctx.Sb = DivisionSure(soluble, somme);
    Ctx.Rb = DivisionSure(rumen, somme);
    Ctx.Pb = tannable / Q;
    Ctx.Qb = solubleComposants / Q;
}
