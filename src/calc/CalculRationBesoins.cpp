// Requirement equations: the animal's daily needs of fill, energy, protein and
// digestible minerals, as sums of the production's equations switched on or off
// by the calculation type.
#include "calc/CalculRation.h"

#include "calc/CalculRationOutils.h"
#include "calc/ExpressionParser.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include <cmath>

namespace {

TRatParametres* parametresCourants()
{
    return RatApp ? RatApp->ParametresCourants : nullptr;
}

bool dans(int t, std::initializer_list<int> types)
{
    for (int x : types)
        if (x == t)
            return true;
    return false;
}

} // namespace

// ---- Reading the equations and the ration's coefficients ----

double TCalculRation::ParametreEq(const char* Id)
{
    Critere->SetParametres(parametresCourants());
    double v = 0;
    Critere->EvaluerParametre(Id, v);
    return v;
}

double TCalculRation::FormuleEq(const char* Id)
{
    Critere->SetParametres(parametresCourants());
    double v = 0;
    Critere->EvaluerFormule(Id, v);
    return v;
}

double TCalculRation::NombreEq(const char* Id)
{
    return GetParamFormuleValue(parametresCourants(), Id);
}

double TCalculRation::EntreeRation(const char* Champ) const
{
    return calcul::Valeur(RatFichierRation->fieldByName(Champ));
}

double TCalculRation::CoefficientCouverture(const char* Id)
{
    // A missing or non-integer row throws vx::ConversionError.
    return vx::strToInt(ValeurParamRation(Id, 110));
}

double TCalculRation::CoefficientEnvironnement(const char* Id)
{
    return vx::strToFloat(ValeurParamRation(Id, 400));
}

bool TCalculRation::EntreesCroissanceValides()
{
    const int t = calcul::TypeCalcul();
    if (!typecalcul::Croissance(t))
        return true;
    const char* champ = nullptr;
    if (EntreeRation("RAT_PDSVIF") <= 0)
        champ = "RAT_PDSVIF";
    else if (t != 4 && EntreeRation("RAT_GMQ") <= 0)
        champ = "RAT_GMQ";
    if (!champ)
        return true;
    calcul::Erreur(Texte(100088) + "\r\n" + LibelleSaisie(champ));
    return false;
}

// ---- Fill ----

double TCalculRation::BesoinUE()
{
    return CapaciteIngestion(100);
}

// The capacity is the production's equation alone: the ration's PDIE per UF plays no part
// (no published correction of the dairy cow's capacity by it was found).
double TCalculRation::CapaciteIngestion(double)
{
    return ParametreEq("EqIngestion");
}

// ---- Energy ----

double TCalculRation::BesoinUF(bool AvecProduction, bool LaitPermisSansSaisie, bool PartAmidonFixe)
{
    const int t = calcul::TypeCalcul();
    double uf = 0;
    const bool croissance = typecalcul::Croissance(t);
    if (typecalcul::Reproductrice(t))
        uf += ParametreEq("EqUF");
    else if (croissance)
        uf += BesoinUFEntretien();
    if (AvecProduction) {
        if (typecalcul::Lait(t)) {
            double lait = EntreeRation("RAT_PRODLAIT");
            if (lait == 0 && LaitPermisSansSaisie)
                lait = LaitPermis;
            uf += ParametreEq("EqUFparL") * lait;
        } else if (croissance) {
            uf += BesoinUFCroissance(EntreeRation("RAT_GMQ"));
        }
    }
    if (typecalcul::Gestation(t))
        uf += ParametreEq("EqGestationUF");
    if (typecalcul::Velage(t))
        uf += ParametreEq("EqUFDateVelage");
    if (typecalcul::EtatCorporel(t))
        uf += BesoinUFEtatCorporel();
    return uf + TermeAmidon(PartAmidonFixe);
}

// Dairy cows: the energy a ration rich in soluble starch and sugars costs.
double TCalculRation::TermeAmidon(bool PartAmidonFixe)
{
    const int t = calcul::TypeCalcul();
    if (t != 1 && t != 2)
        return 0;
    double s = 20;
    if (!PartAmidonFixe) {
        double amidon =
            TotalFourrages.AmidonSolubleSucre + TotalConcentres.AmidonSolubleSucre + TotalAutres.AmidonSolubleSucre;
        double ms = TotalFourrages.MS + TotalConcentres.MS + TotalAutres.MS;
        for (int i = 0; i <= 4; ++i) {
            const GroupeCalcul& g = Groupes[i];
            amidon += g.AmidonSolubleSucre * (i == 0 ? g.QteMS : g.QteMB);
            ms += g.QteMS;
        }
        s = DivisionSure(amidon, ms);
    }
    return std::max((s * 0.505 - 9.36) * 0.25, 0.0);
}

double TCalculRation::BesoinUFEntretien()
{
    double uf = ParametreEq("EqUFEntr");
    if (!CoefficientsNeutres)
        uf *= CoefficientCouverture("COUVBESENTR_UF_") / 100 * CoefficientEnvironnement("ENV_ENTR_UF") / 100;
    return uf;
}

double TCalculRation::BesoinUFCroissance(double Gmq)
{
    const double w = EntreeRation("RAT_PDSVIF");
    const bool type4 = calcul::TypeCalcul() == 4;
    // The logarithms have no value there: no growth term (CalculerBesoins tells the user).
    if (w <= 0 || (!type4 && Gmq <= 0))
        return 0;
    double uf;
    if (type4) {
        const double lnW = std::log(w);
        uf = std::exp(NombreEq("EqUFGMQA0") + NombreEq("EqUFGMQA1") * Gmq + NombreEq("EqUFGMQA2") * Gmq * Gmq)
             * (NombreEq("EqUFC0") + NombreEq("EqUFC1") * lnW + NombreEq("EqUFC2") * lnW * lnW)
             * NombreEq("EqUFGMQCoef") / 100;
    } else {
        uf = std::exp(NombreEq("EqUFGMQA0") + NombreEq("EqUFGMQA1") * w + NombreEq("EqUFGMQA2") * std::pow(w, 0.75)
                      + NombreEq("EqUFGMQA3") * std::log(w) + NombreEq("EqUFGMQA4") * Gmq
                      + NombreEq("EqUFGMQA5") * std::log(Gmq))
             * NombreEq("EqUFGMQCoef") / 100;
    }
    if (!std::isfinite(uf))
        return 0;
    if (!CoefficientsNeutres)
        uf *= CoefficientCouverture("COUVBESPROD_UF_") / 100 * CoefficientEnvironnement("ENV_PROD_UF") / 100;
    return uf;
}

double TCalculRation::BesoinUFEtatCorporel()
{
    const double ecart = EntreeRation("RAT_ECARTETAT");
    if (ecart > 0)
        return ParametreEq("EqUFparPtpos");
    if (ecart < 0)
        return ParametreEq("EqUFparPtneg");
    return 0;
}

// ---- Protein ----

double TCalculRation::BesoinPDIE(bool AvecProduction)
{
    const int t = calcul::TypeCalcul();
    if (typecalcul::Croissance(t))
        return CoefficientEnvironnement("ENV_PROD_PDIE") * BesoinPDICroissance() / 100 + BesoinPDIEntretien();
    if (!typecalcul::Reproductrice(t))
        return 0;
    double pdi = ParametreEq("EqPDIE");
    if (AvecProduction && typecalcul::Lait(t)) {
        const double lait = EntreeRation("RAT_PRODLAIT");
        pdi += ParametreEq("EqPDIEparL") * (lait != 0 ? lait : LaitPermis);
    }
    if (typecalcul::Gestation(t))
        pdi += ParametreEq("EqGestationPDIE");
    if ((t >= 7 && t <= 12) || t == 14)
        pdi += BesoinPDIEtatCorporel();
    if (typecalcul::Velage(t))
        pdi += ParametreEq("EqPDIDateVelage");
    if (t == 2)
        pdi += ParametreEq("EqPDIGestation");
    return pdi;
}

double TCalculRation::BesoinPDIN(bool AvecProduction)
{
    const int t = calcul::TypeCalcul();
    if (typecalcul::Croissance(t))
        return CoefficientEnvironnement("ENV_PROD_PDIN") * BesoinPDICroissance() / 100 + BesoinPDIEntretien()
               - BesoinUF(true, false, false) * CoefficientCouverture("PDIUFTOL");
    if (!typecalcul::Reproductrice(t))
        return 0;
    double pdi = ParametreEq("EqPDIN");
    if (AvecProduction && typecalcul::Lait(t)) {
        const double lait = EntreeRation("RAT_PRODLAIT");
        pdi += ParametreEq("EqPDINparL") * (lait != 0 ? lait : LaitPermis);
    }
    if (typecalcul::Gestation(t))
        pdi += ParametreEq("EqGestationPDIN");
    if (typecalcul::EtatCorporel(t) && !typecalcul::Velage(t))
        pdi += BesoinPDIEtatCorporel();
    if (typecalcul::Velage(t))
        pdi += ParametreEq("EqPDIDateVelage");
    if (t == 2)
        pdi += ParametreEq("EqPDIGestation");
    return pdi;
}

double TCalculRation::BesoinPDIEtatCorporel()
{
    const double ecart = EntreeRation("RAT_ECARTETAT");
    if (ecart <= 0)
        return 0;
    double duree = EntreeRation("RAT_DUREE");
    if (duree == 0)
        duree = 1;
    const double r = ecart / duree;
    return r * ParametreEq(r >= 0 ? "EqPDIparPtpos" : "EqPDIparPtNeg");
}

double TCalculRation::BesoinPDIEntretien()
{
    const double w = EntreeRation("RAT_PDSVIF");
    return NombreEq("EqPDIA0") / 100 * NombreEq("EqPDIA1") * FloatPower(w, 0.75)
           * CoefficientCouverture("COUVBESENTR_PDI_") / 100;
}

double TCalculRation::BesoinPDICroissance()
{
    const double w = EntreeRation("RAT_PDSVIF"), g = EntreeRation("RAT_GMQ");
    if (w <= 0) // ln W has no value: no growth term (CalculerBesoins tells the user)
        return 0;
    const double w1000 = w / 1000;
    const double p = NombreEq("EqPDIGMQCoef") / 100
                     * (NombreEq("EqPDIGMQA0") + NombreEq("EqPDIGMQA1") * g
                        + NombreEq("EqPDIGMQA2") * std::exp(FloatIntPower(10, w1000))
                        + NombreEq("EqPDIGMQA3") * std::log(w) + NombreEq("EqPDIGMQA4") * w * g / 1000
                        + NombreEq("EqPDIGMQA5") * std::pow(w, 0.75))
                     * CoefficientCouverture("COUVBESPROD_PDI_") / 100;
    return std::isfinite(p) ? p : 0;
}

// ---- Minerals ----

double TCalculRation::BesoinCaDig(bool AvecProduction)
{
    const int t = calcul::TypeCalcul();
    double ca = FormuleEq("EqCaDig");
    if (AvecProduction && typecalcul::Lait(t))
        ca += CaDigParLitre();
    if (typecalcul::Croissance(t))
        ca += ParametreEq("EqGMQCaDig") * EntreeRation("RAT_GMQ");
    if (typecalcul::Caprin(t))
        ca += ParametreEq("EqCaCroissance");
    if (typecalcul::Gestation(t))
        ca += ParametreEq("EqCaGestation");
    return ca;
}

double TCalculRation::PhosphoreDig(bool ProductionDansResultat, bool AvecMiniRumen)
{
    const int t = calcul::TypeCalcul();
    const double b = FormuleEq("EqPDig");
    double p = 0;
    if (typecalcul::Lait(t))
        p = PDigParLitre();
    else if (typecalcul::Croissance(t))
        p = ParametreEq("EqGMQPDig") * EntreeRation("RAT_GMQ");
    const double c = typecalcul::Caprin(t) ? ParametreEq("EqPCroissance") : 0;
    const double g = dans(t, {2, 6, 8, 11}) ? ParametreEq("EqPGestation") : 0;
    double r = 0;
    if (AvecMiniRumen && typecalcul::VacheLaitiere(t)) {
        double ms = TotalFourrages.MS + TotalConcentres.MS + TotalAutres.MS;
        for (int i = 0; i <= 7; ++i)
            ms += Groupes[i].QteMS;
        const double m = FormuleEq("EqPRumenMini") * CoefAbsorptionP() * ms;
        if (b + p + g + c < m)
            r = m - (b + p + g + c);
    }
    return ProductionDansResultat ? b + g + p + c + r : b + g + c + r;
}

double TCalculRation::BesoinPDig(bool AvecProduction, bool AvecMiniRumen)
{
    // The growth term of growing cattle counts with or without production.
    return PhosphoreDig(AvecProduction || !typecalcul::Lait(calcul::TypeCalcul()), AvecMiniRumen);
}

namespace {

bool calculerPRumen()
{
    return !RatApp || RatApp->Reglages().Interrupteur(CleCalculPRumen);
}

} // namespace

double TCalculRation::BesoinPDigCalcPRumen(bool AvecProduction)
{
    return BesoinPDig(AvecProduction, calculerPRumen());
}

double TCalculRation::BesoinPDigHorsProduction()
{
    // The production term counts in the shortfall, not in the result.
    return PhosphoreDig(false, calculerPRumen());
}

double TCalculRation::BesoinMgDig()
{
    return FormuleEq("EqMgDig");
}

double TCalculRation::UFparLitre()
{
    return ParametreEq("EqUFparL");
}

double TCalculRation::PDINparLitre()
{
    return ParametreEq("EqPDINparL");
}

double TCalculRation::PDIEparLitre()
{
    return ParametreEq("EqPDIEparL");
}

double TCalculRation::CaDigParLitre()
{
    return ParametreEq("EqCaDigpourPL");
}

double TCalculRation::PDigParLitre()
{
    return ParametreEq("EqPDigpourPL");
}
