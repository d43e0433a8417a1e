// The tanning adjuvant's effect: the six families' regressions worked out here
// from their published coefficients, the clamps of P, the divisors, the names
// that make an adjuvant, the dose a family divides by; then the adjuvant
// column's coefficients in a model built as the optimisation builds it.
#include "ModeleOptimisationFixture.h"

#include "calc/solver/LpModel.h"
#include "core/Traductor.h"
#include "optim/EffetAdjuvant.h"

#include <algorithm>
#include <cmath>

namespace {

using Quinze = std::array<double, Effet::Nombre>;

// The component's own values: UFL, UFV, PDIN, PDIE, PDIA, PR, six amino acids
// (% of PDIE), three starches.
const Quinze Base = {1.0, 0.9, 100, 120, 60, 150, 6.5, 2.0, 8.5, 4.5, 2.3, 4.4, 30, 200, 50};

// Clamps p into [a, b] by taking the larger of p and a, then the smaller of that and b. For
// example, Borner(3, 5, 40) gives 5, which is why "A below its range" expects FamilleA(5, ...).
double Borner(double p, double a, double b) { return std::min(std::max(p, a), b); }

// Families with increments (A, B, E, F): the energy increments, the three protein
// increments, the six amino-acid increments f_x, the divisor and the starch terms.
Quinze Increments(double dUFL, double dUFV, double dN, double dE, double dA, const std::array<double, 6>& f,
                  double c, double m = 0, double n = 0)
{
    // Reference builder for families A, B, E and F. The energy and protein increments are added to
    // Base as given, so callers must already have divided them by c.
    const Quinze& b = Base;
    Quinze e{};
    e[0] = b[0] + dUFL;
    e[1] = b[1] + dUFV;
    e[2] = b[2] + dN;
    e[3] = b[3] + dE;
    e[4] = b[4] + dA;
    // The PR increment is divided by c a second time, since dN and dA arrive already divided. A
    // divisor of 5 therefore scales PR by 1/25, as DivisorsAndConstantsAsPublished checks.
    e[5] = b[5] + ((dN - dA) / 0.8) / c;
    // Each amino acid is a % of PDIE. The component's own grams (Base[6+k] % of Base[3]; for
    // lysine 6.5 % of 120 = 7.8) are added to the increment f[k]. The sum is then re-expressed as
    // a % of the raised PDIE, dE + Base[3].
    for (int k = 0; k < 6; ++k)
        e[6 + k] = (f[k] + b[6 + k] / 100 * b[3]) / (dE + b[3]) * 100;
    // Starch is moved rather than created. m goes to soluble and n to rumen, and both are taken
    // from intestinal, so the three still sum to 30 + 200 + 50 = 280.
    e[12] = b[12] + m;
    e[13] = b[13] + n;
    e[14] = b[14] - m - n;
    return e;
}

// Family A clamps P to 5..40 before any regression. Every increment, including the energy terms in
// Q and the starch shifts, is divided by the product's divisor c.
Quinze FamilleA(double P, double S, double R, double Q, double c)
{
    P = Borner(P, 5, 40);
    // At S 15, R 6 and c 1: m = -(18.75 + 1.5) x 4 / 22 x 50 = -184.09 and n = 1.54 x 4 / 22 x 50
    // = 14.
    const double m = -(1.25 * S + 1.5) * 4 / 22 * 50 / c, n = (0.27 * R - 0.08) * 4 / 22 * 50 / c;
    return Increments((0.6395 * Q + 3.7528) / c, (0.6448 * Q + 4.6095) / c, (300.15 * P - 2061.4) / c,
                      (436.93 * P - 1927) / c, (493.15 * P - 3298.4) / c,
                      {30.467 * P - 168.27, 7.4298 * P - 22.689, 36.397 * P - 171.1, 20.986 * P - 96.131,
                       11.032 * P - 55.14, 21.422 * P - 95.119},
                      c, m, n);
}

// Family B clamps P to 5..45. It passes no energy or starch increments, so those stay at Base.
Quinze FamilleB(double P, double c)
{
    P = Borner(P, 5, 45);
    return Increments(0, 0, (156.09 * P - 1121.9) / c, (237.25 * P - 680.95) / c, (259.07 * P - 619.91) / c,
                      {16.286 * P - 68.046, 2.6638 * P + 32.691, 20.17 * P - 74.016, 12.929 * P - 84.999,
                       5.7128 * P - 7.5215, 10.283 * P + 1.5406},
                      c);
}

// Family C has no divisor and sets absolute values rather than increments. Only P matters, clamped
// to 13..40.
Quinze FamilleC(double P)
{
    P = Borner(P, 13, 40);
    const double p2 = std::pow(P, -2), pm = std::pow(P, -0.5), p15 = std::pow(P, 1.5);
    Quinze e = Base;
    e[0] = 7.91253334 + 1503.77721 * p2 + 0.00438292 * p15;
    e[1] = -8.59035402 + 90.28245 * pm + 0.01681938 * p15;
    e[2] = 22700.183 - 76770.5785 * pm - 15.7141029 * p15;
    e[3] = 33395.3221 - 107913.03 * pm - 24.4023486 * p15;
    e[4] = 36908.228 - 123507.133 * pm - 26.569373 * p15;
    // PR is derived from the new PDIN and PDIA themselves, not from increments added to Base.
    e[5] = (e[2] - e[4]) / 0.8;
    const double f[6] = {5026.26802 + 248974.018 * p2 - 21705.3408 * pm - 3.93143552 * p15,
                         1196.78924 + 58615.9977 * p2 - 5079.55666 * pm - 0.91993699 * p15,
                         6111.58084 + 302518.154 * p2 - 26307.1478 * pm - 4.76556534 * p15,
                         3521.64931 + 174216.391 * p2 - 15113.3824 * pm - 2.73323402 * p15,
                         3606.68663 + 178757.868 * p2 - 15544.4697 * pm - 2.81348956 * p15,
                         1838.8014 + 91267.2054 * p2 - 7929.81858 * pm - 1.43475703 * p15};
    for (int k = 0; k < 6; ++k)
        e[6 + k] = (f[k] + Base[6 + k] / 100 * Base[3]) / (e[3] + Base[3]) * 100;
    return e;
}

// Family D gives values per kg of dose: each regression is divided by Dm, and P is clamped to
// 10..45. The starches and the other Base entries stay unchanged.
Quinze FamilleD(double P, double Q, double Dm)
{
    P = Borner(P, 10, 45);
    Quinze e = Base;
    // UFL and UFV take the same value, 0.4 x Q / Dm.
    e[0] = e[1] = 0.4 * Q / Dm;
    e[2] = (135.51 * P - 1016.5) / Dm;
    e[3] = (364.01 * P - 2505.3) / Dm;
    e[4] = (403.43 * P - 2774.8) / Dm;
    e[5] = (e[2] - e[4]) / 0.8;
    const double f[6] = {24.553 * P - 208.62, 5.3214 * P - 27.27, 30.597 * P - 221.93,
                         17.828 * P - 129.58, 9.4899 * P - 64.863, 16.73 * P - 117.07};
    for (int k = 0; k < 6; ++k)
        e[6 + k] = (f[k] / Dm) / e[3] * 100;
    return e;
}

// A quadratic in P: a P² + b P + d.
double Q2(double a, double b, double d, double P) { return a * P * P + b * P + d; }

// TorvaneSE clamps P to 16..45. Its energy increments are the constants 1.25 and 1.5 whatever P,
// and its divisor is 1.
Quinze TorvaneSE(double P)
{
    P = Borner(P, 16, 45);
    return Increments(1.25, 1.5, Q2(-4.459, 417.7, -4363, P), Q2(-6.476, 611.4, -5243, P),
                      Q2(-6.997, 660.9, -5505, P),
                      {Q2(-0.512, 46.26, -474.1, P), Q2(-0.125, 11.13, -107.8, P), Q2(-0.66, 59.04, -580.7, P),
                       Q2(-0.413, 36.72, -367.2, P), Q2(-0.201, 17.96, -177.9, P), Q2(-0.365, 32.73, -325.2, P)},
                      1);
}

// "KROMEL SE" and "QUARLO SE" differ by their energy and the constant of PDIN.
Quinze FamilleF(double P, bool quarlo)
{
    // Both family F products share the clamp 16..45 and the divisor 1. Only the energy quadratics
    // and the PDIN constant depend on quarlo.
    P = Borner(P, 16, 45);
    const double dUFL = quarlo ? Q2(0.01, -0.826, 28.4, P) : Q2(0.007, -0.593, 23.73, P);
    const double dUFV = quarlo ? Q2(0.009, -0.759, 29.11, P) : Q2(0.006, -0.526, 24.44, P);
    // The PDIN constant is -5176 for "QUARLO SE" and -5716 otherwise. At any P this makes QUARLO
    // SE's PDIN 540 higher, with PDIE and PDIA identical.
    return Increments(dUFL, dUFV, Q2(-8.072, 641.4, quarlo ? -5176 : -5716, P), Q2(-11.36, 875.2, -5641, P),
                      Q2(-13.02, 1011, -7888, P),
                      {Q2(-0.891, 69.27, -546.8, P), Q2(-0.207, 16.08, -102.7, P), Q2(-1.077, 83.72, -636, P),
                       Q2(-0.618, 48.04, -351.6, P), Q2(-0.323, 25.12, -193, P), Q2(-0.634, 49.3, -377.7, P)},
                      1);
}

// Packs one product, the five regression inputs and Base into an EntreesAdjuvant and returns what
// EffetAdjuvant makes of it.
EffetsAdjuvant Calculer(const std::string& produit, double P, double S, double R, double Q, double Dm)
{
    EntreesAdjuvant in;
    in.Produit = produit;
    in.P = P;
    in.S = S;
    in.R = R;
    in.Q = Q;
    in.Dm = Dm;
    in.Base = Base;
    return EffetAdjuvant(in);
}

// Compares the fifteen effects with a tolerance of 1e-9 relative to the expected value, or
// absolute below 1. Each failure is labelled with its effect code.
void Comparer(const EffetsAdjuvant& obtenu, const Quinze& attendu)
{
    for (int i = 0; i < Effet::Nombre; ++i)
        EXPECT_NEAR(obtenu[i], attendu[std::size_t(i)], 1e-9 * std::max(1.0, std::fabs(attendu[std::size_t(i)])))
            << CodesEffetsAdjuvant[std::size_t(i)];
}

} // namespace

TEST(EffetAdjuvant, FifteenEffectsOfEachFamily)
{
    struct Cas {
        const char* quoi;
        const char* produit;
        double P, S, R, Q, Dm;
        Quinze attendu;
    };
    // Each reference is built with P already clamped to the family's range. A family-A case with
    // Dm 0.2 still expects divisor 5 from "QUARLO GR", so Dm enters only family D's expectations.
    const Cas cas[] = {
        {"A", "QUARLO", 22, 15, 6, 10, 1, FamilleA(22, 15, 6, 10, 1)},
        {"A below its range", "QUARLO", 3, 15, 6, 10, 1, FamilleA(5, 15, 6, 10, 1)},
        {"A divided by 5", "QUARLO GR", 22, 12, 8, 4, 0.2, FamilleA(22, 12, 8, 4, 5)},
        {"A above its range", "BELMIRA", 60, 15, 6, 10, 1, FamilleA(40, 15, 6, 10, 1)},
        {"B", "TORVANE", 30, 15, 6, 10, 1, FamilleB(30, 1)},
        {"B above its range, divided by 2.5", "SILPADE", 60, 15, 6, 10, 1, FamilleB(45, 2.5)},
        {"B below its range", "TORVANE", 2, 15, 6, 10, 1, FamilleB(5, 1)},
        {"C", "KROMEL", 22, 15, 6, 10, 1, FamilleC(22)},
        {"C below its range", "KROMEL", 10, 15, 6, 10, 1, FamilleC(13)},
        {"C above its range", "KROMEL", 50, 15, 6, 10, 1, FamilleC(40)},
        {"D per kg of dose", "FORMOL", 22, 15, 6, 10, 0.5, FamilleD(22, 10, 0.5)},
        {"D below its range", "FORMOL", 5, 15, 6, 10, 2, FamilleD(10, 10, 2)},
        {"D above its range", "FORMOL", 50, 15, 6, 10, 2, FamilleD(45, 10, 2)},
        {"E", "TORVANE SE", 30, 15, 6, 10, 1, TorvaneSE(30)},
        {"E below its range", "TORVANE SE", 10, 15, 6, 10, 1, TorvaneSE(16)},
        {"F", "KROMEL SE", 30, 15, 6, 10, 1, FamilleF(30, false)},
        {"F above its range", "QUARLO SE", 50, 15, 6, 10, 1, FamilleF(45, true)},
        {"F below its range", "QUARLO SE", 12, 15, 6, 10, 1, FamilleF(16, true)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.quoi) + ": " + c.produit);
        const EffetsAdjuvant e = Calculer(c.produit, c.P, c.S, c.R, c.Q, c.Dm);
        // Every listed name with a positive dose must report no error.
        EXPECT_EQ(e.Erreur, 0);
        Comparer(e, c.attendu);
    }
}

TEST(EffetAdjuvant, DivisorsAndConstantsAsPublished)
{
    // "QUARLO GR" divides each increment by 5 and the PR increment by 25.
    const EffetsAdjuvant un = Calculer("QUARLO", 22, 15, 6, 10, 1), gr = Calculer("QUARLO GR", 22, 15, 6, 10, 1);
    // For "QUARLO GR" each of these five effects sits 1/5 as far from Base as for "QUARLO".
    for (int i : {int(Effet::PDIN), int(Effet::PDIE), int(Effet::PDIA), int(Effet::UFL), int(Effet::UFV)})
        EXPECT_NEAR(gr[i] - Base[std::size_t(i)], (un[i] - Base[std::size_t(i)]) / 5, 1e-9) << i;
    // PR sits 1/25 as far from Base, because of the double division in Increments.
    EXPECT_NEAR(gr[Effet::PR] - Base[Effet::PR], (un[Effet::PR] - Base[Effet::PR]) / 25, 1e-9);
    // At P = 22: increments of PDIN 4541.9 and PDIA 7550.9, so PR + (4541.9 - 7550.9) / 0.8.
    EXPECT_NEAR(un[Effet::PR], 150 + (4541.9 - 7550.9) / 0.8, 1e-9);
    // Starches: m = -(1.25 x 15 + 1.5) x 4 / 22 x 50 = -184.0909..., n = (0.27 x 6 - 0.08) x 4 / 22 x 50 = 14.
    EXPECT_NEAR(un[Effet::AMIDSOLUBLE], 30 - 184.09090909090909, 1e-9);
    // Rumen starch is 200 + n = 200 + 14.
    EXPECT_NEAR(un[Effet::AMIDRUMEN], 214, 1e-9);
    EXPECT_NEAR(un[Effet::AMIDINTES], 50 + 184.09090909090909 - 14, 1e-9);
    // "TORVANE SE" adds 1.25 UFL and 1.5 UFV whatever P.
    for (double P : {0.0, 16.0, 30.0, 45.0, 90.0}) {
        // P values of 0 and 90 fall outside 16..45, showing that neither the clamp nor P touches
        // the energy.
        const EffetsAdjuvant e = Calculer("TORVANE SE", P, 15, 6, 10, 1);
        EXPECT_NEAR(e[Effet::UFL], 1.0 + 1.25, 1e-12) << P;
        EXPECT_NEAR(e[Effet::UFV], 0.9 + 1.5, 1e-12) << P;
    }
    // The two products of family F differ in PDIN by 540 (-5176 against -5716) only.
    const EffetsAdjuvant k = Calculer("KROMEL SE", 30, 15, 6, 10, 1), q = Calculer("QUARLO SE", 30, 15, 6, 10, 1);
    EXPECT_NEAR(q[Effet::PDIN] - k[Effet::PDIN], 540, 1e-9);
    EXPECT_NEAR(q[Effet::PDIE], k[Effet::PDIE], 1e-12);
    EXPECT_NEAR(q[Effet::PDIA], k[Effet::PDIA], 1e-12);
    // Families B to F leave the starches as the component has them.
    for (const char* p : {"TORVANE", "KROMEL", "FORMOL", "TORVANE SE", "KROMEL SE"}) {
        const EffetsAdjuvant e = Calculer(p, 30, 15, 6, 10, 1);
        // Exact equality: families B to F must copy these three starch values unchanged, not
        // recompute them.
        for (int i : {int(Effet::AMIDSOLUBLE), int(Effet::AMIDRUMEN), int(Effet::AMIDINTES)})
            EXPECT_EQ(e[i], Base[std::size_t(i)]) << p << " " << i;
    }
}

TEST(EffetAdjuvant, OnlyTheTenNamesAndAPositiveDoseGiveEffects)
{
    const char* dix[] = {"QUARLO",  "QUARLO GR", "BELMIRA",    "TORVANE",   "SILPADE",
                         "KROMEL", "FORMOL",    "TORVANE SE", "KROMEL SE", "QUARLO SE"};
    // All ten products must be recognised by their exact upper-case names.
    for (const char* p : dix)
        EXPECT_TRUE(EstProduitAdjuvant(p)) << p;
    struct Cas {
        const char* produit;
        double Dm;
        int erreur;
    } cas[] = {
        {"quarlo", 1, 0},                  // lower case is no product
        {"QUARLO ", 1, 0},                 // nor a trailing space
        {"", 1, 0},
        {"UREE", 1, 0},
        {"QUARLO", 0, 0},                  // no dose, no effect
        {"QUARLO", -1, 0},
        {"FORMOL", 0, 0},
        // The preparation's stand-in for an empty minimum: FORMOL would divide by it.
        {"FORMOL", DoseMiniPreparation, TexteDoseAdjuvantManquante},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string("\"") + c.produit + "\" dose " + std::to_string(c.Dm));
        // Only the rows with dose 1 test the name, since the other rows use valid names to probe
        // the dose.
        if (c.Dm == 1) {
            EXPECT_FALSE(EstProduitAdjuvant(c.produit));
        }
        // Whether the name is unknown, the dose is not positive or FORMOL's dose is missing, all
        // fifteen effects come back 0. Only Erreur tells these outcomes apart.
        const EffetsAdjuvant e = Calculer(c.produit, 22, 15, 6, 10, c.Dm);
        EXPECT_EQ(e.Erreur, c.erreur);
        for (int i = 0; i < Effet::Nombre; ++i)
            EXPECT_EQ(e[i], 0) << CodesEffetsAdjuvant[std::size_t(i)];
    }
    // A dose typed by the user, however small, is used.
    EXPECT_EQ(Calculer("FORMOL", 22, 15, 6, 10, 0.001).Erreur, 0);
    // 135.51 x 22 - 1016.5 = 1964.72, divided by 0.001 gives 1964720. A tiny dose is divided by,
    // not refused.
    EXPECT_NEAR(Calculer("FORMOL", 22, 15, 6, 10, 0.001)[Effet::PDIN], (135.51 * 22 - 1016.5) / 0.001, 1e-6);

    // What the line pass asks before it raises an empty minimum.
    struct Saisie {
        const char* produit;
        double dose;
        int attendu;
    } saisies[] = {{"FORMOL", 0, TexteDoseAdjuvantManquante},
                   {"FORMOL", -2, TexteDoseAdjuvantManquante},
                   {"FORMOL", 0.05, 0},
                   {"QUARLO", 0, 0},
                   {"formol", 0, 0}};
    // Only FORMOL with a dose of zero or below yields the missing-dose text. QUARLO with 0 and a
    // lower-case name yield 0.
    for (const Saisie& s : saisies)
        EXPECT_EQ(ErreurDoseAdjuvant(s.produit, s.dose), s.attendu) << s.produit << " " << s.dose;
}

// --- The adjuvant column in the model ---

namespace {

// Owns one LP model for the length of a test: initialised on construction and freed on
// destruction, so each pass starts from an empty model.
struct Passe {
    Passe()
    {
        // Tracing is switched off both before and after LpInit, so the setting holds whatever
        // LpInit assigns to it.
        m.LpTraceEnabled = false;
        LpInit(m);
        m.LpTraceEnabled = false;
        m.ProblemName = "ZEPHRA";
    }
    ~Passe() { LpFree(m); }
    double coef(const std::string& ligne, const std::string& col)
    {
        // The row and column are only looked up, never added. A zero index from either lookup
        // yields NAN, so a missing row or column fails EXPECT_NEAR instead of reading a
        // coefficient.
        const int i = LpFindRow(m, ligne), j = LpFindOrAddColumn(m, col, LpLookupOnly);
        return i && j ? LpGetCoef(m, i, j) : NAN;
    }
    TLpModel m;
};

const char* const Adjuvant = "ALI_20_2_3_0";

} // namespace

class EffetAdjuvantModele : public ModeleOptimisationTest {
protected:
    // A custom feed of a cereal and the adjuvant component (90 % DM, per kg as fed),
    // set up as the line pass leaves the context.
    void composants(const std::string& produit)
    {
        // The cereal, 88 % dry matter: its PDIN coefficient must stay 80 x 100 / 88.
        ligne(10, {{"DRA_TYPE1LIGNE", "3"}, {"DRA_SELECTED", "True"}, {"DRA_PMS", "88"}, {"DRA_UFL", "1.05"},
                   {"DRA_PDIN", "80"}, {"DRA_PDIE", "95"}});
        // The adjuvant line carries the product's name in DRA_OPTIADJUV and a minimum quantity of
        // 0.5.
        ligne(20, {{"DRA_TYPE1LIGNE", "3"}, {"DRA_SELECTED", "True"}, {"DRA_PMS", "90"}, {"DRA_UFL", "1.0"},
                   {"DRA_UFV", "0.9"}, {"DRA_PDIN", "100"}, {"DRA_PDIE", "120"}, {"DRA_PDIA", "60"},
                   {"DRA_PR", "150"}, {"DRA_LYSDI", "6.5"}, {"DRA_CATOT", "4"}, {"DRA_OPTIQTEMIN", "0.5"},
                   {"DRA_OPTIADJUV", produit}});
        ctx.ComposantAdjuvant = Adjuvant;
        ctx.ProduitAdjuvant = produit;
        ctx.DoseMiniAdjuvant = 0.5;
        ctx.MSAdjuvant = 0.9;
        ctx.AdjuvantUFL = 1.0;
        ctx.AdjuvantUFV = 0.9;
        ctx.AdjuvantPDIN = 100;
        ctx.AdjuvantPDIE = 120;
        ctx.AdjuvantPDIA = 60;
        ctx.AdjuvantPR = 150;
        ctx.AdjuvantLYSDI = 6.5;
        // Qb is the Q of family A's energy regressions: eUFL = 1.0 + 0.6395 x 8 + 3.7528.
        ctx.Qb = 8;
        // These bounds reappear subtracted in the row coefficients, for example MINPR = ePR / 0.9
        // - 100 and MAXPDINE = (ePDIN - ePDIE) / 0.9 - 20.
        borne(mn, "UFL", "10");
        borne(mn, "PR", "100");
        borne(mx, "PR", "180");
        borne(mn, "LYSDI", "6.5");
        borne(mx, "LYSDI", "7.5");
        borne(mn, "PDINE", "0");
        borne(mx, "PDINE", "20");
        // construire writes the script from the lines, context and bounds just set.
        construire();
    }
};

TEST_F(EffetAdjuvantModele, TheColumnTakesTheEffectsPerKgOfDryMatter)
{
    composants("QUARLO");
    // The script leaves the effect's codes to the pass, keeps the others.
    for (const char* code : {"UFL", "PDIN", "PDIE", "PDIA", "PR", "LYSDI"})
        EXPECT_TRUE(entrees(std::string("1MIN") + code + "!" + Adjuvant).empty()) << code;
    // UFV stays in the script for this column, yet its row still ends with the effect:
    // AjouterLignesAlimCarte overwrites it.
    EXPECT_FALSE(entrees(std::string("1MINUFV!") + Adjuvant).empty()) << "the other energy code stays in the script";
    EXPECT_FALSE(entrees(std::string("1MINCATOT!") + Adjuvant).empty());

    Passe p;
    // The script is replayed first, and then the custom-feed pass writes the effects over the
    // adjuvant column's coefficients.
    RejouerScriptModele(ctx, p.m);
    AjouterLignesAlimCarte(ctx, tables(), p.m, 5);
    ASSERT_EQ(p.m.ModelError, "");

    // The effects at P 22, S 15, R 6, Q 8, c 1.
    const double P = 22, f = 0.9;
    // dN = 4541.9 and dA = 7550.9, so ePR = 150 - 3761.25 = -3611.25 and the MINPR coefficient is
    // -3611.25 / 0.9 - 100 = -4112.5.
    const double dN = 300.15 * P - 2061.4, dE = 436.93 * P - 1927, dA = 493.15 * P - 3298.4;
    const double eUFL = 1.0 + 0.6395 * 8 + 3.7528, eUFV = 0.9 + 0.6448 * 8 + 4.6095;
    const double ePDIN = 100 + dN, ePDIE = 120 + dE, ePDIA = 60 + dA, ePR = 150 + (dN - dA) / 0.8;
    // Lysine as a % of the raised PDIE: (30.467 x 22 - 168.27 + 7.8) / (dE + 120) x 100.
    const double eLYS = (30.467 * P - 168.27 + 6.5 / 100 * 120) / (dE + 120) * 100;
    const double m = -(1.25 * 15 + 1.5) * 4 / 22 * 50, n = (0.27 * 6 - 0.08) * 4 / 22 * 50;
    // The context keeps the computed effects after the pass.
    EXPECT_NEAR(ctx.Effets[Effet::PDIE], ePDIE, 1e-9) << "the effects stay for the read-back";

    struct Cas {
        const char* ligne;
        double attendu;
    } cas[] = {
        {"MINUFL", eUFL / f},
        {"MINUFV", eUFV / f}, // replaces the script's own UFV
        {"MINPDIN", ePDIN / f},
        {"MINPDIE", ePDIE / f},
        {"MINPDIA", ePDIA / f},
        {"MINPR", ePR / f - 100},
        {"MAXPR", ePR / f - 180},
        {"MINLYSDI", (eLYS - 6.5) * ePDIE / f},
        {"MAXLYSDI", (eLYS - 7.5) * ePDIE / f},
        {"MINAMIDSOLUBLE", 0 + m / f}, // the component's own starches are 0 here
        {"MINAMIDRUMEN", n / f},
        {"MINAMIDINTES", (-m - n) / f},
        {"MINPDINE", ePDIN / f - ePDIE / f - 0},
        {"MAXPDINE", ePDIN / f - ePDIE / f - 20},
        {"MINCATOT", 4 / f}, // not an effect: as the script wrote it
    };
    // The tolerance is relative for large coefficients such as the PDIN and PR rows.
    for (const Cas& c : cas)
        EXPECT_NEAR(p.coef(c.ligne, Adjuvant), c.attendu, 1e-9 * std::max(1.0, std::fabs(c.attendu))) << c.ligne;
    // PDIE has only a minimum bound here, so no MAXPDIE row exists.
    EXPECT_EQ(LpFindRow(p.m, "MAXPDIE"), 0) << "no maximum, no row";
    // The other component keeps its own values.
    EXPECT_NEAR(p.coef("MINPDIN", "ALI_10_1_3_0"), 80 * 100 / 88.0, 1e-9);

    // A second pass with a new P gives the column the new effects.
    ctx.P = 30;
    Passe p2;
    // The same context is replayed into a fresh model without rebuilding the lines. The pass must
    // recompute the effects from ctx.P rather than reuse those left by the first pass.
    RejouerScriptModele(ctx, p2.m);
    AjouterLignesAlimCarte(ctx, tables(), p2.m, 5);
    // (120 + 13107.9 - 1927) / 0.9 = 11300.9 / 0.9.
    EXPECT_NEAR(p2.coef("MINPDIE", Adjuvant), (120 + 436.93 * 30 - 1927) / f, 1e-9);
}

TEST_F(EffetAdjuvantModele, AnotherNameLeavesAnOrdinaryComponent)
{
    for (const char* nom : {"quarlo", "UREE"}) {
        SCOPED_TRACE(nom);
        // The context is reset and its codes set again so that each name starts with no effects
        // left from the previous name.
        ctx = ContexteOptimisation{};
        ctx.CodeEncombrement = "UEL";
        ctx.CodeEnergie = "UFL";
        lignes.emptyTable();
        composants(nom);
        // The component brings its own energy and protein; no effect is written.
        EXPECT_EQ(entrees(std::string("1MINPDIN!") + Adjuvant),
                  std::vector<std::string>{std::string("1MINPDIN!") + Adjuvant + "!" + TexteValeurScript(100 / 0.9)});
        Passe p;
        RejouerScriptModele(ctx, p.m);
        AjouterLignesAlimCarte(ctx, tables(), p.m, 5);
        // Without a recognised product the column keeps the component's own values per kg of dry
        // matter: 100 / 0.9.
        EXPECT_NEAR(p.coef("MINPDIN", Adjuvant), 100 / 0.9, 1e-9);
        EXPECT_NEAR(p.coef("MINUFL", Adjuvant), 1.0 / 0.9, 1e-9);
        EXPECT_NEAR(p.coef("MINPR", Adjuvant), 150 / 0.9 - 100, 1e-9);
        // No effect is stored for an unrecognised name.
        for (double v : ctx.Effets.Valeurs)
            EXPECT_EQ(v, 0);
    }
}

TEST(EffetAdjuvant, TheMissingDoseHasATextOfItsOwn)
{
    // The texts are read from the data directory configured for the build.
    TTraductor textes(std::string(VELANTIX_DATA_DIR) + "/Data/");
    for (int langue : {0, 1}) {
        textes.ChargerLangue(langue);
        const std::string t = textes.TraduireTexte(std::to_string(TexteDoseAdjuvantManquante));
        // In both languages the missing-dose text must name FORMOL, the only product whose dose
        // the code checks.
        EXPECT_NE(t.find("FORMOL"), std::string::npos) << langue << ": " << t;
    }
}
