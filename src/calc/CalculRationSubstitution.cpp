// Substitution rates: how much forage dry matter one kg of concentrate dry matter
// replaces, from the production's formula EqSubst or from the built-in formula.
#include "calc/CalculRation.h"

#include "calc/CalculRationOutils.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>

namespace {

void remplacer(std::string& texte, const std::string& marque, const std::string& valeur)
{
    for (auto pos = texte.find(marque); pos != std::string::npos; pos = texte.find(marque, pos + valeur.size()))
        texte.replace(pos, marque.size(), valeur);
}

TRatParametres* parametresCourants()
{
    return RatApp ? RatApp->ParametresCourants : nullptr;
}

} // namespace

double TCalculRation::TauxSubstitution()
{
    Critere->SetParametres(parametresCourants());
    const int t = calcul::TypeCalcul();
    double taux = 0;
    if (typecalcul::VacheLaitiere(t) || typecalcul::Caprin(t) || typecalcul::Famille9a14(t)) {
        Critere->EvaluerFormule("EqSubst", taux);
    } else if ((t >= 3 && t <= 6) || t == 15) {
        double conc = TotalConcentres.MS, total = TotalFourrages.MS + TotalConcentres.MS;
        for (int i = 0; i <= 4; ++i) {
            total += Groupes[i].QteMS;
            if (i >= 1)
                conc += Groupes[i].QteMS;
        }
        taux = TauxSubstitutionCalcule(UEMoyenFourrage(), DivisionSure(conc, total));
    }
    return std::max(taux, 0.0);
}

double TCalculRation::TauxSubstitutionLaitDef(double Lait, double Def)
{
    Critere->SetParametres(parametresCourants());
    std::string formule = Critere->LireFormule("EqSubst");
    // In the user's number form: the front-end turns its decimal separator back into ".".
    remplacer(formule, "%LAIT%", vx::floatToStr(Lait));
    remplacer(formule, "%DEF%", vx::floatToStr(Def));
    double taux = 0;
    Critere->EvaluerFormule(formule, taux);
    return std::max(taux, 0.0);
}

double TCalculRation::TauxSubstitutionUEFourrage(double U)
{
    Critere->SetParametres(parametresCourants());
    std::string formule = Critere->LireFormule("EqSubst");
    remplacer(formule, "%UEMOYENFOURRAGE%", vx::floatToStr(U));
    double taux = 0;
    Critere->EvaluerFormule(formule, taux);
    return taux;
}

double TCalculRation::TauxSubstitutionFormule()
{
    Critere->SetParametres(parametresCourants());
    double taux = 0;
    Critere->EvaluerFormule(Critere->LireFormule("EqSubst"), taux);
    return taux;
}

double TCalculRation::TauxSubstitutionCalcule(double U, double C)
{
    Critere->SetParametres(parametresCourants());
    if (C <= 0)
        return 0.6;
    double s1 = 0, s2 = 0;
    Critere->EvaluerParametre("EqSubstS1", s1);
    Critere->EvaluerParametre("EqSubstS2", s2);
    const double e = s2 / 100;
    double r = 0.42 - 1.46 * (U - 1) + C * (0.87 * (U - 1.2) + 1.25);
    const double l = U * e / 2.8;
    if (C > l)
        r -= 0.5 * (C - l);
    const double u1 = U - 1;
    r = std::min(r, (2 - U + u1 * u1 * u1) * e);
    r = std::min(r, e);
    return r * s1 / 100;
}
