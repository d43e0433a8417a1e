// Values the analyses and the constraint presets take from the production's
// formulas: drinking water, any formula, the rumen objectives and the nitrogen
// and phosphorus balance texts.
#include "calc/CalculRation.h"

#include "calc/CalculRationAcces.h"
#include "calc/EquationsBesoins.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/TypesCalcul.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <array>
#include <optional>

double TCalculRation::BesoinEau(int Temperature)
{
    Critere->SetParametres(RatApp->ParametresCourants);
    return ValeurFormuleRemplacee("EqBesEau", {{"%TEMP%", std::to_string(Temperature)}});
}

std::string TCalculRation::FormuleEnTexte(const std::string& Formule)
{
    Critere->SetParametres(RatApp->ParametresCourants);
    double v = 0;
    if (!Critere->EvaluerFormule(Formule, v))
        return {};
    return vx::floatToStr(v);
}

bool TCalculRation::ValeurFormule(const std::string& Formule, double& Valeur)
{
    Critere->SetParametres(RatApp->ParametresCourants);
    return Critere->EvaluerFormule(Formule, Valeur);
}

double TCalculRation::ObjectifProteinesRuminales()
{
    // The presets have pointed the front-end at the production's parameters.
    const std::string formule = Critere->LireFormule("EqOptimPR");
    double facteur = 0;
    if (formule.empty() || !Critere->EvaluerFormule(formule, facteur))
        return 0;
    return facteur * Eq().BesoinPDIE(true);
}

double TCalculRation::PhosphoreRumenMini()
{
    Critere->SetParametres(RatApp->ParametresCourants);
    if (!RatApp->Reglages().Interrupteur(CleCalculPRumen))
        return 0;
    double v = 0;
    return Critere->EvaluerFormule("EqPRumenMini", v) ? v : 0;
}

namespace {

// A value as the losses window shows it: one decimal, never below 0.
std::string texteDeperdition(double v)
{
    std::string texte = vx::formatFloat("0.0", v);
    if (texte.find('-') != std::string::npos)
        texte = vx::formatFloat("0.0", 0);
    return texte;
}

std::optional<double> valeurTexte(const std::string& texte)
{
    double v = 0;
    if (texte.empty() || !vx::tryStrToFloat(texte, v))
        return std::nullopt;
    return v;
}

// Text a of text b in percent; empty when either is empty or b is 0.
std::string efficacite(const std::string& a, const std::string& b)
{
    const auto va = valeurTexte(a), vb = valeurTexte(b);
    if (!va || !vb || *vb == 0)
        return {};
    return texteDeperdition(*va / *vb * 100);
}

// One nutrient's balance in g/day as the equations gave it; a figure that was
// not evaluated is empty.
struct Bilan {
    std::optional<double> Ingere, Exporte, Fecal, Urinaire;
};

// Nothing leaves the animal that it has not eaten. Each output is floored at 0;
// what the faeces and the urine would take beyond the intake less the export is
// cut back, the urine first, then the faeces: the faecal loss is the better known
// of the two (nitrogen: nearly constant per kg of dry matter; phosphorus: its
// main road), so a balance derived by difference from it keeps it. The export
// itself is the animal's objective and stays as typed.
void fermerBilan(Bilan& b)
{
    for (std::optional<double>* v : {&b.Exporte, &b.Fecal, &b.Urinaire})
        if (*v && **v < 0)
            **v = 0;
    if (!b.Ingere)
        return;
    const double disponible = std::max(*b.Ingere - b.Exporte.value_or(0), 0.0);
    if (b.Urinaire)
        b.Urinaire = std::min(*b.Urinaire, std::max(disponible - b.Fecal.value_or(0), 0.0));
    if (b.Fecal)
        b.Fecal = std::min(*b.Fecal, std::max(disponible - b.Urinaire.value_or(0), 0.0));
}

std::string texteValeur(const std::optional<double>& v) { return v ? texteDeperdition(*v) : std::string(); }

} // namespace

void TCalculRation::CalculerDeperditions(std::array<std::string, 12>& Textes)
{
    Critere->SetParametres(RatApp->ParametresCourants);
    const int t = RatApp->TypeCalcul;
    const bool lait = typecalcul::VacheEnLactation(t);
    const bool croissance = typecalcul::Croissance(t);

    // Crude protein and phosphorus intake from the daily supplies of the current ration.
    Bilan azote, phosphore;
    if (RatFichierCumulRation) {
        vx::Dataset& c = *RatFichierCumulRation;
        vx::FilterLifted toutes(c, {.keepPosition = true, .refreshViews = false});
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(RatApp->NoRation)), vx::Variant("1")};
        if (c.locate("CRA_NORAT;CRA_NOMCUMUL", cle)) {
            const double ms = LireChampReel(c.fieldByName("CRA_KGMS"));
            const double mat = LireChampReel(c.fieldByName("CRA_MAT"));
            const double ptot = LireChampReel(c.fieldByName("CRA_PTOT"));
            if (ms != ValeurVide && mat != ValeurVide)
                azote.Ingere = ms / 100 * mat * 1000;
            if (ptot != ValeurVide)
                phosphore.Ingere = ptot;
        }
    }

    auto parametre = [this](const std::string& formule) -> std::optional<double> {
        double v = 0;
        if (!Critere->EvaluerFormule(formule, v))
            return std::nullopt;
        return v;
    };
    if (lait)
        azote.Exporte = parametre("EqMATLait");
    else if (croissance)
        azote.Exporte = parametre("EqMATdansGMQ");
    azote.Fecal = parametre("EqMATFecale");
    // The urinary protein of a dairy animal needs the milk urea as its text shows it:
    // that comes first.
    const std::string texteUree = lait ? texteValeur(parametre("EqTauxUree")) : std::string();
    if (lait) {
        if (const auto uree = valeurTexte(texteUree)) {
            bool valide = false;
            const double v = ValeurFormuleRemplacee("EqMATUrinaire", {{"%UREE_LAIT%", vx::floatToStr(*uree)}}, &valide);
            if (valide)
                azote.Urinaire = v;
        }
    } else if (croissance) {
        azote.Urinaire = parametre("EqMATUrinaire");
    }
    if (lait)
        phosphore.Exporte = parametre("EqPdansLait");
    else if (croissance)
        phosphore.Exporte = parametre("EqPdansGMQ");
    phosphore.Fecal = parametre("EqPFecal");
    phosphore.Urinaire = parametre("EqPUrinaire");
    fermerBilan(azote);
    fermerBilan(phosphore);

    // Texts 2, 4, 6 and 9 of a type without milk or growth are left as they were.
    Textes[0] = texteValeur(azote.Ingere);
    if (lait || croissance)
        Textes[1] = texteValeur(azote.Exporte);
    Textes[2] = texteValeur(azote.Fecal);
    if (lait || croissance)
        Textes[3] = texteValeur(azote.Urinaire);
    Textes[4] = efficacite(Textes[1], Textes[0]);
    if (lait)
        Textes[5] = texteUree;
    // The rumen balance is a difference: a deficit shows as the negative it is.
    {
        double v = 0;
        Textes[6].clear();
        if (Critere->EvaluerFormule("EqPDIdivUF", v))
            Textes[6] = vx::formatFloat("0.0", v);
        if (Textes[6] == "-0.0")
            Textes[6] = "0.0";
    }
    Textes[7] = texteValeur(phosphore.Ingere);
    if (lait || croissance)
        Textes[8] = texteValeur(phosphore.Exporte);
    Textes[9] = texteValeur(phosphore.Fecal);
    Textes[10] = texteValeur(phosphore.Urinaire);
    Textes[11] = efficacite(Textes[8], Textes[7]);
}
