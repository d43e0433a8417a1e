/*
 * Turns a ration's daily fatty acids into the sectors of a half-disc and formats the daily amounts
 * shown beside it. LireAcidesGras reads total row "1" of a ration. PartsInsaturees checks that the
 * figures hold together and derives the unsaturated shares. RemplirSecteursAG resets a SecteursAG
 * and adds the saturated remainder, then the mono and poly shares. AjouterSecteurAG keeps the
 * running total that refuses sums above 101. FormaterApportAG evaluates one formula of
 * FormulesApportsAG as text.
 */
#include "analyses/SecteursAG.h"

#include "analyses/JaugesAnalyse.h"
#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"

// The fatty-acid amounts are cumuls times 10; the digestible amino acids are their cumul times
// PDIE over 100.
const std::array<FormuleApport, 9> FormulesApportsAG = {{
    {"pnAG", "%CUMUL_KGMS_AG%*10"},
    {"pnAGMIPI", "(%CUMUL_KGMS_AGPOLY%+%CUMUL_KGMS_AGMONO%)*10"},
    {"pnAGPI", "%CUMUL_KGMS_AGPOLY%*10"},
    {"pnLysdi", "%CUMUL_KGMS_LYSDI%*%CUMUL_KGMS_PDIE%/100"},
    {"pnLeudi", "%CUMUL_KGMS_LEUDI%*%CUMUL_KGMS_PDIE%/100"},
    {"pnPhedi", "%CUMUL_KGMS_PHEDI%*%CUMUL_KGMS_PDIE%/100"},
    {"pnMetdi", "%CUMUL_KGMS_METDI%*%CUMUL_KGMS_PDIE%/100"},
    {"pnThrdi", "%CUMUL_KGMS_THRDI%*%CUMUL_KGMS_PDIE%/100"},
    {"pnHisdi", "%CUMUL_KGMS_HISDI%*%CUMUL_KGMS_PDIE%/100"},
}};

void SecteursAG::Reinitialiser()
{
    m_secteurs = {};
    m_total = 0;
}

bool SecteursAG::AjouterSecteurAG(const std::string& Libelle, const std::string& Legende, double Pourcentage)
{
    std::size_t i = 0;
    // Stops at the first slot still at -1, but never past the last index, so with all three filled
    // the third is overwritten.
    while (i + 1 < m_secteurs.size() && m_secteurs[i].Pourcentage != -1)
        ++i;
    const double somme = m_total + Pourcentage;
    // The check runs before anything changes, so a refused sector leaves both the slots and the
    // total as they were.
    if (somme > 101) {
        vx::ui::ui().message(Texte(8093) + " " + vx::formatFloat("0.0", somme) + "%", vx::ui::Error,
                             vx::ui::ButtonOk, Texte(100006));
        return false;
    }
    m_total = somme;
    m_secteurs[i] = {Libelle, Legende, Pourcentage};
    return true;
}

std::optional<std::array<double, 2>> PartsInsaturees(const AcidesGras& a)
{
    const double somme = a.SAT + a.MONO + a.POLY;
    // With non-negative figures, MONO + POLY < AG forces AG above 0, so the divisions below never
    // divide by zero. Example: AG 40, SAT 20, MONO 12, POLY 6 gives a sum of 38, and 32.3 < 40 <
    // 43.7 passes.
    if (!(a.MONO + a.POLY < a.AG && 0.85 * somme < a.AG && a.AG < 1.15 * somme))
        return std::nullopt;
    // Per mille, rounded, then tenths give percent to one decimal: 12 * 1000 / 40 = 300 gives
    // 30.0, and POLY 6 gives 15.0.
    const double g = double(vx::roundToIntegerHalfEven(a.MONO * 1000 / a.AG)) / 10;
    const double l = double(vx::roundToIntegerHalfEven(a.POLY * 1000 / a.AG)) / 10;
    return std::array<double, 2>{g, l};
}

void RemplirSecteursAG(SecteursAG& Secteurs, const std::optional<AcidesGras>& Ag)
{
    Secteurs.Reinitialiser();
    if (!Ag)
        return;
    const auto parts = PartsInsaturees(*Ag);
    if (!parts)
        return;
    const auto [g, l] = *parts;
    // The saturated share is the remainder, so the three sectors sum to exactly 100; for the
    // example, 100 - 30 - 15 = 55.
    Secteurs.AjouterSecteurAG(Texte(8095), Texte(8094), 100 - g - l);
    Secteurs.AjouterSecteurAG(Texte(8097), Texte(8096), g);
    Secteurs.AjouterSecteurAG(Texte(8099), Texte(8098), l);
}

std::optional<AcidesGras> LireAcidesGras(vx::Dataset& Cumuls, int NoRation)
{
    if (!Cumuls.active())
        return std::nullopt;
    // The filter is lifted so row "1" is found even when the filter hides it; the previous filter
    // is put back below.
    vx::ControlsDisabled garde(Cumuls, true);
    const bool filtre = Cumuls.filtered();
    Cumuls.setFiltered(false);
    std::optional<AcidesGras> a;
    // Key order follows the field list: ration number, then the cumul name "1".
    const vx::Variant cle[] = {vx::Variant(NoRation), vx::Variant("1")};
    if (Cumuls.locate("CRA_NORAT;CRA_NOMCUMUL", std::span<const vx::Variant>(cle))) {
        const vx::Field& ag = Cumuls.fieldByName("CRA_AG");
        const vx::Field& sat = Cumuls.fieldByName("CRA_AGSATURE");
        const vx::Field& mono = Cumuls.fieldByName("CRA_AGMONO");
        const vx::Field& poly = Cumuls.fieldByName("CRA_AGPOLY");
        if (!ag.isNull() && !sat.isNull() && !mono.isNull() && !poly.isNull())
            a = AcidesGras{ag.asFloat(), sat.asFloat(), mono.asFloat(), poly.asFloat()};
    }
    Cumuls.setFiltered(filtre);
    return a;
}

std::string FormaterApportAG(const std::string& Formule)
{
    std::string v;
    try {
        v = FormuleEnTexte(Formule);
    } catch (const std::exception&) {
        return {}; // the panels' own formulas: a failure leaves the panel empty
    }
    double x = 0;
    // A formula that evaluates to nothing or to a non-number also leaves the panel empty.
    if (v.empty() || !vx::tryStrToFloat(v, x))
        return {};
    return "(" + vx::formatFloat("0.0", x) + " g/" + Texte(100141) + ")";
}
