/*
 * Computes the performance indicators of a ration on three pages: milk yield, protein content and
 * butterfat. LireEntreesIndicateursPerf reads the ration's totals rows into one input record.
 * CalculerIndicateursPerf fills the rows each page builder sets up with recommendation, deviation,
 * effect and step-effect texts, and AfficherBarreEffet turns an effect into a bar scaled by the
 * page's s. Each criterion's effect comes from a fixed response formula of the inputs, and the
 * step effect is what one step more of the criterion adds. The Description tables list the rows in
 * the order CalculerIndicateursPerf indexes them.
 */
#include "analyses/IndicateursPerf.h"

#include "core/FieldAccess.h"
#include "core/Routines.h"
#include "core/ValeursVides.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// A field of the row in view; empty counts as 0.
double champ(vx::Dataset& t, const char* nom)
{
    const double v = LireChampReel(t.fieldByName(nom));
    return v == ValeurVide ? 0 : v;
}

// Natural logarithm of a ratio that has one; nothing for 0 or below (no energy
// requirement, no protein supplied).
std::optional<double> lnRatio(double dividende, double diviseur)
{
    const double r = DivisionSure(dividende, diviseur);
    // Written as !(r > 0) so that a NaN ratio is refused too, not only 0 and negatives.
    if (!(r > 0))
        return std::nullopt;
    return std::log(r);
}

// The PDIE responses of the milk (f) and protein (g) pages.
double f(double l) { return 372.89 * l - 890.03 - 39 * l * l; }
double g(double l) { return 130.11 * l - 311 - 13.59 * l * l; }
// h, m, t and b are the responses used by the lysine, methionine, butterfat age and biophase rows.
double h(double x) { return 5.4 * x - 21.12 - 0.343 * x * x; }
double m(double x) { return 14.98 * x - 18.5 - 3.02 * x * x; }
double t(double a) { return -0.00003 * a * a - 0.0004 * a - 0.0083; }
double b(double x) { return -0.000005 * x * x - 0.0005 * x + 1.8; }

struct Effets {
    std::optional<double> Effet, Pas;
};

// Response r(PDIEa/UFLb) - r(PDIEb/UFLb) and its +100 g step; each is nothing
// when one of its ratios has no logarithm.
template <class R>
Effets effetsPDIE(const EntreesIndicateursPerf& e, R r)
{
    Effets x;
    // All three ratios share UFLb as divisor; the step's ratio adds 100 to PDIEa.
    const auto la = lnRatio(e.PDIEa, e.UFLb), lb = lnRatio(e.PDIEb, e.UFLb), l100 = lnRatio(e.PDIEa + 100, e.UFLb);
    if (la && lb)
        x.Effet = r(*la) - r(*lb);
    if (la && l100)
        x.Pas = r(*l100) - r(*la);
    return x;
}

Effets laitUFL(double UFLe)
{
    if (UFLe > -5) {
        // Example: UFLe 0 gives 3.15 ln 5 − 5.07, about 0.00, and a step of 3.15 ln 6 − 5.07 minus
        // that, about 0.57 L.
        const double effet = 3.15 * std::log(UFLe + 5) - 5.07;
        return {effet, 3.15 * std::log(UFLe + 6) - 5.07 - effet};
    }
    // At −5 or below the logarithm's argument is not positive, so the effect turns linear with a
    // fixed step of 0.44.
    return {UFLe / 0.44, 0.44};
}

Effets laitAGE(const EntreesIndicateursPerf& e)
{
    // Example: AGEa 350, AGEb 200 and LAIT 30 give 150 × 4 / 150 / 100 × 30 = 1.2; at 400 it is
    // 1.6, a step of 0.4. The intake is capped at 500 before AGEb is taken off.
    auto effet = [&](double age) { return (std::min(age, 500.0) - e.AGEb) * 4 / 150 / 100 * e.LAIT; };
    const double E = effet(e.AGEa);
    // The step is what 50 g more bring, as for every other criterion.
    return {E, effet(e.AGEa + 50) - E};
}

Effets butyreuxADF(const EntreesIndicateursPerf& e)
{
    // The ADF step shrinks as LCa approaches 22, so at 21.5 it is 0.85; from 22 up, both effect
    // and step are 0.
    if (e.LCa < 21)
        return {1.7 * e.LCe, 1.7};
    if (e.LCa < 22)
        return {1.7 * e.LCe, (22 - e.LCa) * 1.7};
    return {0.0, 0.0};
}

Effets butyreuxAGE(const EntreesIndicateursPerf& e)
{
    // The age fed to t is capped at 600, so past 550 the step shrinks and from 600 on it is 0.
    const double E = t(std::min(e.AGEa, 600.0));
    return {E, t(std::min(e.AGEa + 50, 600.0)) - E};
}

std::string texte(const char* masque, const std::optional<double>& v)
{
    // A missing value shows as an empty text.
    return v ? vx::formatFloat(masque, *v) : std::string();
}

// A row's names and fixed texts; the figures come after.
struct Description {
    const char* Critere;
    const char* Suffixe;    // rPL + Suffixe, ePL + Suffixe, Histo + PL + Suffixe
    const char* Effet;      // "rUFLPL"
    const char* EffetPas;   // "rUFL1PL" or empty
    const char* Pas;
    const char* MasqueReco;
    const char* MasqueEcart;
    const char* EffetPasFixe; // the step's fixed effect when EffetPas is empty
    const char* NomReco = nullptr; // when not "r" + page + Suffixe
    const char* NomEcart = nullptr;
};

const Description kLait[] = {
    {"lbUFL", "UFL", "rUFLPL", "rUFL1PL", "+1", "0.00", "+0.00;-0.00", ""},
    {"lbPDIE", "PDIE", "rPDIEPL", "rPDIE100PL", "+100", "0.0", "+0.0;-0.0", ""},
    {"lbPR", "PR", "rPRPL", "rPR5PL", "+5", "0.0", "+0.0;-0.0", ""},
    {"lbPDIA", "PDIA", "rPDIAPL", "rPDIA5PL", "+5", "0.0", "+0.0;-0.0", ""},
    {"lbAGE", "AGE", "rAGEPL", "rAGE50PL", "+50", "0.0", "+0.0;-0.0", ""},
};
const Description kProteique[] = {
    {"lbUFL2", "UFL", "rUFLTP", "rUFL1TP", "+1", "0.00", "+0.00;-0.00", ""},
    {"lbPDIE2", "PDIE", "rPDIETP", "rPDIE100TP", "+100", "0.0", "+0.0;-0.0", ""},
    {"lbPDIA2", "PDIA", "rPDIATP", "rPDIA5TP", "+5", "0.0", "+0.0;-0.0", ""},
    {"lbLysdi", "LYSDI", "rLYSDITP", "rLYSDI01TP", "+0.1", "0.00", "+0.00;-0.00", ""},
    {"lbMetdi", "METDI", "rMETDITP", "rMETDI01TP", "+0.1", "0.00", "+0.00;-0.00", ""},
};
const Description kButyreux[] = {
    {"lbUFL3", "UFL", "rUFLTB", "", "+1", "0.0", "+0.0;-0.0", "+0.30"},
    {"lbPDIE3", "PDIE", "rPDIETB", "", "-100", "0", "+0;-0", "+0.33"},
    {"lbIF", "IF", "rIFTB", "", "+5", "0.0", "+0.0;-0.0", "+1.50"},
    {"lbADF", "ADF", "rADFTB", "rADF1TB", "+1", "0.0", "+0.0;-0.0", ""},
    {"lbAGE2", "AGE", "rAGETB", "rAGE50TB", "+50", "0.0", "+0.0;-0.0", ""},
    {"lbBiophase", "BIOPH", "rBIOPHTB", "rBIOPH20TB", "+20", "0.0", "+0.0;-0.0", "", "rTBBioph", "eTBBioph"},
};

template <std::size_t N>
PageIndicateursPerf page(const char* code, int titre, double s, bool strict, std::vector<std::string> echelle,
                         const Description (&lignes)[N])
{
    // Names follow the page code and Suffixe: page "PL" with "UFL" gives "rPLUFL", "ePLUFL" and
    // "HistoPLUFL"; the biophase row overrides the first two.
    PageIndicateursPerf p{code, titre, s, strict, std::move(echelle), {}};
    for (const Description& d : lignes) {
        LigneIndicateur l;
        l.Critere = d.Critere;
        l.NomReco = d.NomReco ? d.NomReco : std::string("r") + code + d.Suffixe;
        l.NomEcart = d.NomEcart ? d.NomEcart : std::string("e") + code + d.Suffixe;
        l.NomEffet = d.Effet;
        l.NomEffetPas = d.EffetPas;
        l.NomBarre = std::string("Histo") + code + d.Suffixe;
        l.Pas = d.Pas;
        // The fixed step text is set here; remplir overwrites it only for rows that have a step
        // effect name.
        l.TexteEffetPas = d.EffetPasFixe;
        p.Lignes.push_back(std::move(l));
    }
    return p;
}

// Recommendation, deviation, effect and step effect of one row.
void remplir(LigneIndicateur& l, const Description& d, const char* masqueEffet, double reco, double ecart,
             const Effets& x)
{
    l.TexteReco = vx::formatFloat(d.MasqueReco, reco);
    l.TexteEcart = vx::formatFloat(d.MasqueEcart, ecart);
    l.Effet = x.Effet;
    l.TexteEffet = texte(masqueEffet, x.Effet);
    // Rows with an empty EffetPas get no step value and keep the fixed text set by page().
    if (*d.EffetPas) {
        l.EffetPas = x.Pas;
        l.TexteEffetPas = texte(masqueEffet, x.Pas);
    }
}

} // namespace

EntreesIndicateursPerf LireEntreesIndicateursPerf(vx::Dataset& cumuls, int noRation)
{
    EntreesIndicateursPerf e;
    if (!cumuls.active())
        return e;
    // The filter is lifted while this function runs, so the totals rows of any ration can be
    // located.
    vx::FilterLifted toutes(cumuls, {.keepPosition = true, .refreshViews = false});

    struct Lu {
        const char* code;
        std::vector<std::pair<const char*, double EntreesIndicateursPerf::*>> champs;
    };
    using E = EntreesIndicateursPerf;
    // Each totals code is read into its own members, and a code without a row for the ration
    // leaves them at their defaults. CRA_LC, for example, lands in LCr, LCa or LCe depending on
    // the row.
    const Lu lus[] = {
        {"3", {{"CRA_UFL", &E::UFLb}, {"CRA_PDIE", &E::PDIEb}, {"CRA_AGE", &E::AGEb}}},
        {"2", {{"CRA_PR", &E::PRr}, {"CRA_PDIA", &E::PDIAr}, {"CRA_IFIB", &E::IFr}, {"CRA_LC", &E::LCr},
               {"CRA_LYSDI", &E::LYSr}, {"CRA_METDI", &E::METr}}},
        {"1", {{"CRA_PDIE", &E::PDIEa}, {"CRA_AGE", &E::AGEa}, {"CRA_LC", &E::LCa}}},
        {"0", {{"CRA_LYSDI", &E::LYSs}, {"CRA_METDI", &E::METs}, {"CRA_BIOPH", &E::BIOs}}},
        {"5", {{"CRA_UFL", &E::UFLe}, {"CRA_PDIE", &E::PDIEe}, {"CRA_AGE", &E::AGEe}}},
        {"4", {{"CRA_PR", &E::PRe}, {"CRA_PDIA", &E::PDIAe}, {"CRA_IFIB", &E::IFe}, {"CRA_LC", &E::LCe},
               {"CRA_LYSDI", &E::LYSe}, {"CRA_METDI", &E::METe}}},
    };
    for (const Lu& lu : lus) {
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(noRation)), vx::Variant(std::string(lu.code))};
        if (!cumuls.locate("CRA_NORAT;CRA_NOMCUMUL", cle))
            continue;
        for (const auto& [nom, membre] : lu.champs)
            e.*membre = champ(cumuls, nom);
    }
    return e;
}

BarreEffet AfficherBarreEffet(int x, double e, double s, bool strict)
{
    BarreEffet r;
    if (e > 0) {
        // A positive effect grows right from x: an effect of half s gives half the maximum width,
        // and s or more gives the full width.
        r.Largeur = e >= s ? LargeurBarreMax : int(vx::roundToIntegerHalfEven(e * LargeurBarreMax / s));
        r.OmbreLargeur = r.Largeur + 2;
        r.Gauche = r.OmbreGauche = x;
        r.Couleur = CouleurEffetVert;
        return r;
    }
    // A negative effect, or one of 0, grows left so that the bar ends at x; its shadow, two pixels
    // wider, reaches two pixels further left.
    r.Largeur = e <= -s ? LargeurBarreMax : int(vx::roundToIntegerHalfEven(-e * LargeurBarreMax / s));
    r.OmbreLargeur = r.Largeur + 2;
    r.Gauche = x - r.Largeur + 1;
    r.OmbreGauche = x - r.OmbreLargeur + 1;
    // On strict pages the bar turns red only at full width, on the others past half width; smaller
    // ones are yellow.
    const bool rouge = strict ? r.Largeur >= LargeurBarreMax : r.Largeur > LargeurBarreMax / 2;
    r.Couleur = rouge ? CouleurEffetRouge : CouleurEffetJaune;
    return r;
}

std::array<PageIndicateursPerf, 3> PagesIndicateursPerf()
{
    // Butterfat is the only strict page; s is the effect that fills a bar, matching the scale's
    // end labels.
    return {page("PL", 14000, 2, false, {"-2 L", "-1 L", "0 L", "+1 L", "+2 L"}, kLait),
            page("TP", 14001, 1.5, false, {"-1.5g", "-0.75g", "0g", "+0.75g", "+1.5g"}, kProteique),
            page("TB", 14002, 3, true, {"-3.0g", "-1.5g", "0g", "+1.5g", "+3.0g"}, kButyreux)};
}

std::array<PageIndicateursPerf, 3> CalculerIndicateursPerf(const EntreesIndicateursPerf& e)
{
    std::array<PageIndicateursPerf, 3> pages = PagesIndicateursPerf();
    // Milk effects show one decimal in litres, and content effects two decimals in grams.
    const char* const litres = "+0.0;-0.0";
    const char* const grammes = "+0.00;-0.00";

    auto& lait = pages[0].Lignes;
    remplir(lait[0], kLait[0], litres, e.UFLb, e.UFLe, laitUFL(e.UFLe));
    remplir(lait[1], kLait[1], litres, e.PDIEb, e.PDIEe, effetsPDIE(e, f));
    // Each 7 of PR deviation is worth one litre, so the +5 step adds 5/7, about 0.71.
    remplir(lait[2], kLait[2], litres, e.PRr, e.PRe, {e.PRe / 7, (e.PRe + 5) / 7 - e.PRe / 7});
    const double pdiaL = e.PDIAe / 2.4 * 0.4;
    // The PDIA deviation is divided by 2.4 and multiplied by 0.4, so the +5 step adds about 0.83
    // L.
    remplir(lait[3], kLait[3], litres, e.PDIAr, e.PDIAe, {pdiaL, (e.PDIAe + 5) / 2.4 * 0.4 - pdiaL});
    remplir(lait[4], kLait[4], litres, e.AGEb, e.AGEe, laitAGE(e));

    auto& tp = pages[1].Lignes;
    // Each UFL is worth 0.6 g, so the +1 step is 0.6.
    remplir(tp[0], kProteique[0], grammes, e.UFLb, e.UFLe, {0.6 * e.UFLe, 0.6 * (e.UFLe + 1) - 0.6 * e.UFLe});
    remplir(tp[1], kProteique[1], grammes, e.PDIEb, e.PDIEe, effetsPDIE(e, g));
    const double pdiaP = e.PDIAe / 2.4 * 0.25;
    remplir(tp[2], kProteique[2], grammes, e.PDIAr, e.PDIAe, {pdiaP, (e.PDIAe + 5) / 2.4 * 0.25 - pdiaP});
    // Lysine and methionine effects compare the response at the supplied level (LYSs, METs) with
    // that at the recommendation, not the deviation.
    remplir(tp[3], kProteique[3], grammes, e.LYSr, e.LYSe, {h(e.LYSs) - h(e.LYSr), h(e.LYSs + 0.1) - h(e.LYSs)});
    remplir(tp[4], kProteique[4], grammes, e.METr, e.METe, {m(e.METs) - m(e.METr), m(e.METs + 0.1) - m(e.METs)});

    auto& tb = pages[2].Lignes;
    // The first three butterfat rows give no step; their empty EffetPas leaves the fixed text from
    // the table.
    remplir(tb[0], kButyreux[0], grammes, e.UFLb, e.UFLe, {0.3 * e.UFLe, {}});
    // A PDIE excess lowers butterfat: +100 gives −0.33 g.
    remplir(tb[1], kButyreux[1], grammes, e.PDIEb, e.PDIEe, {-(e.PDIEe / 100) * 0.33, {}});
    remplir(tb[2], kButyreux[2], grammes, e.IFr, e.IFe, {e.IFe / 5 * 1.5, {}});
    remplir(tb[3], kButyreux[3], grammes, e.LCr, e.LCe, butyreuxADF(e));
    remplir(tb[4], kButyreux[4], grammes, e.AGEb, e.AGEe, butyreuxAGE(e));
    // Biophase is measured against the constant RecommandationBiophase instead of a totals field.
    remplir(tb[5], kButyreux[5], grammes, RecommandationBiophase, e.BIOs - RecommandationBiophase,
            {b(e.BIOs), b(e.BIOs + 20) - b(e.BIOs)});
    return pages;
}
