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

} // namespace

void TCalculRation::CalculerDeperditions(std::array<std::string, 12>& Textes)
{
    Critere->SetParametres(RatApp->ParametresCourants);
    const int t = RatApp->TypeCalcul;
    const bool lait = typecalcul::VacheEnLactation(t);
    const bool croissance = typecalcul::Croissance(t);

    // Crude protein and phosphorus intake from the daily supplies of the current ration.
    Textes[0].clear();
    Textes[7].clear();
    if (RatFichierCumulRation) {
        vx::Dataset& c = *RatFichierCumulRation;
        vx::FilterLifted toutes(c, {.keepPosition = true, .refreshViews = false});
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(RatApp->NoRation)), vx::Variant("1")};
        if (c.locate("CRA_NORAT;CRA_NOMCUMUL", cle)) {
            const double ms = LireChampReel(c.fieldByName("CRA_KGMS"));
            const double mat = LireChampReel(c.fieldByName("CRA_MAT"));
            const double ptot = LireChampReel(c.fieldByName("CRA_PTOT"));
            if (ms != ValeurVide && mat != ValeurVide)
                Textes[0] = texteDeperdition(ms / 100 * mat * 1000);
            if (ptot != ValeurVide)
                Textes[7] = texteDeperdition(ptot);
        }
    }

    auto parametre = [this](const std::string& formule) -> std::string {
        double v = 0;
        if (!Critere->EvaluerFormule(formule, v))
            return {};
        return texteDeperdition(v);
    };
    if (lait)
        Textes[1] = parametre("EqMATLait");
    else if (croissance)
        Textes[1] = parametre("EqMATdansGMQ");
    Textes[2] = parametre("EqMATFecale");
    // The urinary protein of a dairy animal needs the milk urea: that comes first.
    if (lait)
        Textes[5] = parametre("EqTauxUree");
    if (lait) {
        Textes[3].clear();
        if (const auto uree = valeurTexte(Textes[5])) {
            bool valide = false;
            const double v = ValeurFormuleRemplacee("EqMATUrinaire", {{"%UREE_LAIT%", vx::floatToStr(*uree)}}, &valide);
            if (valide)
                Textes[3] = texteDeperdition(v);
        }
    } else if (croissance) {
        Textes[3] = parametre("EqMATUrinaire");
    }
    Textes[4] = efficacite(Textes[1], Textes[0]);
    // The rumen balance is a difference: a deficit shows as the negative it is.
    {
        double v = 0;
        Textes[6].clear();
        if (Critere->EvaluerFormule("EqPDIdivUF", v))
            Textes[6] = vx::formatFloat("0.0", v);
        if (Textes[6] == "-0.0")
            Textes[6] = "0.0";
    }
    if (lait)
        Textes[8] = parametre("EqPdansLait");
    else if (croissance)
        Textes[8] = parametre("EqPdansGMQ");
    Textes[9] = parametre("EqPFecal");
    Textes[10] = parametre("EqPUrinaire");
    Textes[11] = efficacite(Textes[8], Textes[7]);
}
