// Line preparation: fixed lines summed into the totals by kind, calculated lines
// placed alone or as whole mixes into the ten calculation groups whose quantities
// the intake step finds.
#include "calc/CalculRation.h"

#include "calc/CalculRationOutils.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <memory>
#include <vector>

namespace calcul {

// Without an application object the type is 0.
int TypeCalcul()
{
    return RatApp ? RatApp->TypeCalcul : 0;
}

void Erreur(const std::string& Texte)
{
    constexpr int MessageErreur = 1, BoutonOk = 4;
    AfficherMessage(Texte, MessageErreur, BoutonOk);
}

double Valeur(const vx::Field& Champ)
{
    // A missing value adds 0 to every sum that uses it.
    return Champ.isNull() ? 0 : Champ.asFloat();
}

} // namespace calcul

using calcul::Valeur;

namespace {

// The line's mix number; 0 when it has none.
int noMelange(const vx::Dataset& l)
{
    return l.fieldByName("DRA_NOMEL").asInteger();
}

// A line holding a feed, a custom compound feed head or a mix head.
bool ligneUtile(const vx::Dataset& l)
{
    const int genre = l.fieldByName("DRA_TYPE1LIGNE").asInteger();
    // Any line with a feed number qualifies, and kinds 4 and 5 qualify without one.
    return l.fieldByName("DRA_NOALI").asInteger() != 0 || genre == 4 || genre == 5;
}

// The caller passes q as dry matter for forages and as fresh matter for the other lines. Only
// digestible calcium, phosphorus and magnesium get the weighting factors. Sodium, potassium and
// chlorine are taken as they are.
void ajouterFixe(TotalLignes& t, const vx::Dataset& l, const std::string& ue, const std::string& uf, double q,
                 double pondCa, double pondP, double pondMg)
{
    auto v = [&](const char* champ) { return Valeur(l.fieldByName(champ)); };
    t.Nombre += 1;
    t.UE += Valeur(l.fieldByName(ue)) * q;
    t.UF += Valeur(l.fieldByName(uf)) * q;
    t.PDIN += v("DRA_PDIN") * q;
    t.PDIE += v("DRA_PDIE") * q;
    t.CaTot += v("DRA_CATOT") * q;
    t.CaDig += v("DRA_CADIG") * q * pondCa;
    t.PTot += v("DRA_PTOT") * q;
    t.PDig += v("DRA_PDIG") * q * pondP;
    t.MgTot += v("DRA_MGTOT") * q;
    t.MgDig += v("DRA_MGDIG") * q * pondMg;
    t.NaTot += v("DRA_NATOT") * q;
    t.NaDig += v("DRA_NADIG") * q;
    t.KTot += v("DRA_KTOT") * q;
    t.KDig += v("DRA_KDIG") * q;
    t.ClTot += v("DRA_CLTOT") * q;
    t.ClDig += v("DRA_CLDIG") * q;
    t.AmidonSolubleSucre += (v("DRA_AMIDSOLUBLE") + v("DRA_SUCRE")) * q;
}

} // namespace

void TCalculRation::LibererGroupes()
{
    // Only the line lists are emptied. The groups' sums are reset by PreparerLignes.
    for (GroupeCalcul& g : Groupes)
        g.Lignes.clear();
}

void TCalculRation::AjouterLigneGroupe(GroupeCalcul& g, double PondCa, double PondP, double PondMg)
{
    const vx::Dataset& l = *RatFichierDetailRation;
    auto v = [&](const char* champ) { return Valeur(l.fieldByName(champ)); };
    LigneGroupe e;
    // Reads the detail table's current row; the bookmark lets the intake step return to this line.
    e.Signet = l.bookmark();
    const vx::Field& pct = l.fieldByName("DRA_PCTMEL");
    // DRA_PCTMEL is a percentage within the mix, so 40 gives 0.4. A line without one counts whole.
    e.Part = pct.isNull() ? 1 : pct.asFloat() / 100;
    e.KgMS = v("DRA_KGMS");
    e.KgMB = v("DRA_KGMB");
    e.UE = Valeur(l.fieldByName("D" + ChampUE));
    e.UF = Valeur(l.fieldByName("D" + ChampUF));
    e.PDIN = v("DRA_PDIN");
    e.PDIE = v("DRA_PDIE");
    e.CaDig = v("DRA_CADIG") * PondCa;
    e.CaTot = v("DRA_CATOT");
    e.PDig = v("DRA_PDIG") * PondP;
    e.PTot = v("DRA_PTOT");
    e.MgDig = v("DRA_MGDIG") * PondMg;
    e.MgTot = v("DRA_MGTOT");
    e.NaDig = v("DRA_NADIG");
    e.NaTot = v("DRA_NATOT");
    e.KDig = v("DRA_KDIG");
    e.KTot = v("DRA_KTOT");
    e.ClDig = v("DRA_CLDIG");
    e.ClTot = v("DRA_CLTOT");
    e.AmidonSolubleSucre = v("DRA_AMIDSOLUBLE") + v("DRA_SUCRE");
    e.PMS = v("DRA_PMS") / 100;

    const double s = e.Part;
    // For a whole forage line at DRA_PMS 25 with total calcium 8, the group gains 1 × 0.25 × 8 =
    // 2.
    const double b = e.UE > 0 ? e.PMS : 1; // forage minerals per kg of dry matter
    g.Actif = true;
    // The group keeps its dry matter in percent, while the line keeps it as a fraction.
    g.PMS += s * v("DRA_PMS");
    g.UE += s * e.UE;
    g.UF += s * e.UF;
    g.PDIN += s * e.PDIN;
    g.PDIE += s * e.PDIE;
    g.CaDig += s * b * e.CaDig;
    g.CaTot += s * b * e.CaTot;
    g.PDig += s * b * e.PDig;
    g.PTot += s * b * e.PTot;
    g.MgDig += s * b * e.MgDig;
    g.MgTot += s * b * e.MgTot;
    g.NaDig += s * b * e.NaDig;
    g.NaTot += s * b * e.NaTot;
    g.KDig += s * b * e.KDig;
    g.KTot += s * b * e.KTot;
    g.ClDig += s * b * e.ClDig;
    g.ClTot += s * b * e.ClTot;
    g.AmidonSolubleSucre += s * e.AmidonSolubleSucre;
    g.Lignes.push_back(e);
}

// Merges a collected mix into one group. Each line is sorted by its values: fill units mark a
// forage, feed units without fill mark a concentrate, and anything else is other.
void TCalculRation::TransfererMelange(const GroupeCalcul& m, GroupeCalcul& g)
{
    double ueSomme = 0, ueMS = 0, ufMS = 0;
    double partFourrage = 0, msFourrage = 0, partConc = 0, msConc = 0, partAutre = 0, msAutre = 0;
    GroupeCalcul r; // UF, PDI, minerals and starch per kg as fed of the mix
    for (const LigneGroupe& e : m.Lignes) {
        const double s = e.Part, d = e.PMS;
        double b = 1;
        if (e.UE > 0) {
            ueSomme += e.UE * s;
            ueMS += s * d * e.UE;
            ufMS += s * d * e.UF;
            partFourrage += s;
            msFourrage += s * d;
            b = d;
        } else if (e.UF > 0) {
            partConc += s;
            msConc += s * d;
        } else {
            partAutre += s;
            msAutre += s * d;
        }
        const double f = s * b;
        r.UF += f * e.UF;
        r.PDIN += f * e.PDIN;
        r.PDIE += f * e.PDIE;
        r.CaDig += f * e.CaDig;
        r.CaTot += f * e.CaTot;
        r.PDig += f * e.PDig;
        r.PTot += f * e.PTot;
        r.MgDig += f * e.MgDig;
        r.MgTot += f * e.MgTot;
        r.NaDig += f * e.NaDig;
        r.NaTot += f * e.NaTot;
        r.KDig += f * e.KDig;
        r.KTot += f * e.KTot;
        r.ClDig += f * e.ClDig;
        r.ClTot += f * e.ClTot;
        r.AmidonSolubleSucre += f * e.AmidonSolubleSucre;
    }
    // Parts without dry matter or shares of 0 leave quotients without a value: 0.
    const double D = DivisionSure(msFourrage + msConc + msAutre, partFourrage + partConc + partAutre);
    double ue = 0;
    if (ueSomme != 0) {
        // With concentrate in a mix that has fill, its fill reflects substitution. Dairy cows use
        // the ration's milk production, or 30 when none is entered.
        if (msConc > 0) {
            const double F = DivisionSure(ueMS, msFourrage);
            const int t = calcul::TypeCalcul();
            if (typecalcul::VacheLaitiere(t)) {
                const double prodLait = EntreeRation("RAT_PRODLAIT");
                const double S = TauxSubstitutionLaitDef(prodLait != 0 ? prodLait : 30, DivisionSure(ufMS, ueMS));
                ue = DivisionSure(msConc * S * F + ueMS, D);
            } else if ((t >= 3 && t <= 6) || t == 15) {
                const double S = TauxSubstitutionCalcule(F, DivisionSure(msConc, msFourrage + msConc));
                ue = DivisionSure(msConc * S * F + ueMS, D);
            } else {
                // Other types keep the plain share-weighted fill.
                ue = ueSomme;
            }
        } else {
            // A mix without concentrate takes the forage fill back to a per-kg-of-dry-matter basis
            // through D.
            ue = DivisionSure(ueMS, D);
        }
    }
    // When the mix has fill, its feed units, PDI and starch are divided by D. Its minerals are
    // not.
    const double k = ue > 0 ? DivisionSure(1, D) : 1;
    g.Actif = true;
    g.PMS = D * 100;
    g.UE = ue;
    g.UF = r.UF * k;
    g.PDIN = r.PDIN * k;
    g.PDIE = r.PDIE * k;
    g.CaDig = r.CaDig;
    g.CaTot = r.CaTot;
    g.PDig = r.PDig;
    g.PTot = r.PTot;
    g.MgDig = r.MgDig;
    g.MgTot = r.MgTot;
    g.NaDig = r.NaDig;
    g.NaTot = r.NaTot;
    g.KDig = r.KDig;
    g.KTot = r.KTot;
    g.ClDig = r.ClDig;
    g.ClTot = r.ClTot;
    g.AmidonSolubleSucre = r.AmidonSolubleSucre * k;
    g.NoMelange = m.NoMelange;
    // The lines are appended so that the intake step can reach every line of the mix through its
    // bookmark.
    g.Lignes.insert(g.Lignes.end(), m.Lignes.begin(), m.Lignes.end());
}

// Rebuilds the totals and groups from scratch on every call. Without AvecGroupes, calculated lines
// are added to the fixed totals like any other line and no refusal is checked.
bool TCalculRation::PreparerLignes(bool AvecGroupes)
{
    bool resultat = true;
    LibererGroupes();
    TotalFourrages = {};
    TotalConcentres = {};
    TotalAutres = {};
    TotalRation = {};
    for (GroupeCalcul& g : Groupes)
        g = {};
    TotauxDuCalcul = true;
    const double pondCa = PonderationCaDig(), pondP = PonderationPDig(), pondMg = PonderationMgDig();
    const std::string ue = "D" + ChampUE, uf = "D" + ChampUF;

    vx::Dataset& l = *RatFichierDetailRation;
    calcul::GardeTable garde(l, false);
    GroupeCalcul* g = Groupes;

    // Mixes: the calculated lines of each mix number, in the order met.
    std::vector<GroupeCalcul> melanges;
    if (AvecGroupes) {
        for (l.first(); !l.eof(); l.next()) {
            const int no = noMelange(l);
            // Only useful, calculated lines with a mix number are collected. Their mixes are then
            // placed before any single line, so they take the first slots of their class.
            if (no == 0 || !ligneUtile(l) || !l.fieldByName("DRA_CALC").asBoolean())
                continue;
            GroupeCalcul* m = nullptr;
            for (GroupeCalcul& x : melanges)
                if (x.NoMelange == no)
                    m = &x;
            if (!m) {
                melanges.emplace_back();
                m = &melanges.back();
                m->NoMelange = no;
            }
            AjouterLigneGroupe(*m, pondCa, pondP, pondMg);
        }
    }
    for (const GroupeCalcul& m : melanges) {
        if (m.UE > 0) {
            // Only the first forage item is placed. A second one is still counted, which leads to
            // refusal 100082.
            if (++g[0].Nombre == 1)
                TransfererMelange(m, g[0]);
        } else if (m.PDIN + m.PDIE > 0) {
            // Groups 1 to 4 share one count, and the nth concentrate goes to group n. For example,
            // the third one lands in group 3, and a fifth one is counted but not placed.
            for (int i = 1; i <= 4; ++i)
                ++g[i].Nombre;
            const int n = g[1].Nombre;
            if (n >= 1 && n <= 4)
                TransfererMelange(m, g[n]);
        } else if (m.CaTot + m.PTot > 0) {
            for (int i = 5; i <= 7; ++i)
                ++g[i].Nombre;
            // Mineral items fill groups 5 to 7: the first goes to group 5.
            const int n = g[5].Nombre;
            if (n >= 1 && n <= 3)
                TransfererMelange(m, g[4 + n]);
        } else {
            // A mix is placed by its total magnesium and total sodium, as a single line is.
            if (g[8].Nombre == 0 && m.MgTot > 0 && (g[9].Nombre > 0 || m.MgTot > m.NaTot)) {
                ++g[8].Nombre;
                TransfererMelange(m, g[8]);
            }
            if (g[9].Nombre == 0 && m.NaTot > 0) {
                ++g[9].Nombre;
                TransfererMelange(m, g[9]);
            }
        }
    }

    // Single lines.
    for (l.first(); !l.eof(); l.next()) {
        if (!ligneUtile(l))
            continue;
        const int genre = GenreLigne();
        if (AvecGroupes && l.fieldByName("DRA_CALC").asBoolean()) {
            // Lines of a mix have already been placed with their mix.
            if (noMelange(l) != 0)
                continue;
            if (genre == 1) {
                if (++g[0].Nombre == 1)
                    AjouterLigneGroupe(g[0], pondCa, pondP, pondMg);
            } else if (genre == 2) {
                for (int i = 1; i <= 4; ++i)
                    ++g[i].Nombre;
                const int n = g[1].Nombre;
                if (n >= 1 && n <= 4)
                    AjouterLigneGroupe(g[n], pondCa, pondP, pondMg);
            } else if (genre == 16) {
                for (int i = 5; i <= 7; ++i)
                    ++g[i].Nombre;
                const int n = g[5].Nombre;
                if (n >= 1 && n <= 3)
                    AjouterLigneGroupe(g[4 + n], pondCa, pondP, pondMg);
            } else if (genre == 32) {
                const double mg = Valeur(l.fieldByName("DRA_MGTOT")), na = Valeur(l.fieldByName("DRA_NATOT"));
                if (g[8].Nombre == 0 && mg > 0 && (g[9].Nombre > 0 || na < mg)) {
                    ++g[8].Nombre;
                    AjouterLigneGroupe(g[8], pondCa, pondP, pondMg);
                }
                if (g[9].Nombre == 0 && na > 0) {
                    ++g[9].Nombre;
                    AjouterLigneGroupe(g[9], pondCa, pondP, pondMg);
                }
            }
            // A calculated line of any other kind is neither placed nor added to the totals.
            continue;
        }
        // Forages are summed and weighted by their dry matter. Other lines are weighted by fresh
        // matter, and their dry matter comes from DRA_PMS: 2 kg fresh at 88 gives 1.76 kg.
        const double kgMS = Valeur(l.fieldByName("DRA_KGMS")), kgMB = Valeur(l.fieldByName("DRA_KGMB"));
        if (genre == 1) {
            TotalFourrages.MS += kgMS;
            TotalFourrages.MB += kgMB;
            ajouterFixe(TotalFourrages, l, ue, uf, kgMS, pondCa, pondP, pondMg);
        } else {
            TotalLignes& t = genre == 2 ? TotalConcentres : TotalAutres;
            t.MB += kgMB;
            t.MS += Valeur(l.fieldByName("DRA_PMS")) * kgMB / 100;
            ajouterFixe(t, l, ue, uf, kgMB, pondCa, pondP, pondMg);
        }
    }

    LaitSaisi = EntreeRation("RAT_PRODLAIT") != 0;

    if (AvecGroupes) {
        int refus = 0;
        // Only the first failing condition is reported. Having no forage at all, whether fixed or
        // calculated, comes first.
        if (TotalFourrages.Nombre == 0 && g[0].Nombre == 0)
            refus = 100090;
        else if (g[0].Nombre >= 2)
            refus = 100082;
        else if (g[1].Nombre > 4)
            refus = 100083;
        else if (g[5].Nombre > 3)
            refus = 100084;
        // The groups stay filled even when the calculation is refused; only the result tells the
        // caller to stop.
        if (refus) {
            calcul::Erreur(Texte(refus));
            resultat = false;
        }
    }
    return resultat;
}
