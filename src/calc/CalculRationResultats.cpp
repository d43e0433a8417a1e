// Result rows of a calculated ration and the six penalty scores.
#include "calc/CalculRation.h"

#include "calc/CalculRationAcces.h"
#include "calc/EquationsBesoins.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <initializer_list>

using calcul::lireZero;

const char* const TCalculRation::ResultFormats[27] = {
    "0.0", "0.0", "0", ",0", "0.0", "0.0", "0.0", "0.0", ",0", "0.00", "0.0", "0.0", "0.0", "0.0",
    "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.00", "0.00", "0.00", "0.0", "0.0", "0.0"};

namespace {

bool parmi(int t, std::initializer_list<int> types)
{
    for (int x : types)
        if (x == t)
            return true;
    return false;
}

} // namespace

void TCalculRation::EcrireResultat(const std::string& Code, double Valeur)
{
    // The data module keeps the result table on the current ration's rows.
    vx::Dataset& r = *RatFichierResultatRation;
    if (!r.locate("RES_LIBELLE", vx::Variant(Code)))
        return;
    r.edit();
    r.fieldByName("RES_VALEUR").setAsFloat(Valeur);
    r.post();
}

void TCalculRation::CalculerResultats()
{
    vx::Dataset& c = *RatFichierCumulRation;
    double besoinUE = 0, besoinUF = 0, apportUE = 0, apportUF = 0, pdin = 0, pdie = 0;
    if (AllerCumul("3")) {
        besoinUE = lireZero(c, "C" + ChampUE);
        besoinUF = lireZero(c, "C" + ChampUF);
    }
    if (AllerCumul("1")) {
        apportUE = lireZero(c, "C" + ChampUE);
        apportUF = lireZero(c, "C" + ChampUF);
        pdin = lireZero(c, "CRA_PDIN");
        pdie = lireZero(c, "CRA_PDIE");
    }
    const int t = RatApp ? RatApp->TypeCalcul : 0;
    const bool ufl = ChampUF == "RA_UFL";
    auto valeur = [this](const char* formule) {
        double v = 0;
        Critere->EvaluerFormule(formule, v);
        return v;
    };

    if (parmi(t, {1, 3, 4, 5, 6, 13, 15})) {
        EcrireResultat(ufl ? "19" : "5", DivisionSure(pdin, apportUF));
        EcrireResultat(ufl ? "20" : "6", DivisionSure(pdie, apportUF));
    }
    if (t >= 9 && t <= 14) {
        EcrireResultat(ufl ? "20" : "6", DivisionSure(pdie, apportUF));
        EcrireResultat(ufl ? "24" : "26", DivisionSure(pdin - pdie, apportUF));
    }
    if (parmi(t, {1, 5, 7, 12, 14}))
        EcrireResultat("7", LaitPermis);
    if (EstTypeCroissance()) {
        EcrireResultat("4", DivisionSure(TotalRation.MS, GMQPermis / 1000));
        EcrireResultat("3", GMQPermis);
    }
    if (t == 6)
        EcrireResultat("8", vx::roundHalfEven(valeur("EqConstitReserves") / 10, 0) * 10);
    EcrireResultat("10", TotalFourrages.MS + Groupes[0].QteMS);
    EcrireResultat("1", TotalRation.MS);
    EcrireResultat("2", DivisionSure(apportUE, besoinUE) * 100);
    if (parmi(t, {1, 2, 5, 7, 9, 10, 11, 12, 14})) {
        double terme = 0;
        if (apportUF != 0)
            terme = valeur(apportUF >= besoinUF ? "EqEECPos" : "EqEECNeg");
        EcrireResultat("9", terme);
    }
    double concentres = TotalConcentres.MB;
    for (int i = 1; i <= 4; ++i)
        concentres += Groupes[i].QteMB;
    EcrireResultat("11", concentres);
    EcrireResultat("12", TotalRation.MB);
    if (t == 11 || t == 12)
        EcrireResultat("25", valeur("EqTxUreeLait"));
    IEquationsBesoins& eq = Eq();
    EcrireResultat("21", eq.CoefAbsorptionCa());
    EcrireResultat("22", eq.CoefAbsorptionP());
    EcrireResultat("23", eq.CoefAbsorptionMg());
}

int TCalculRation::PenaliteCritere(const std::string& Nom)
{
    TRatParametres* p = Critere->Parametres();
    if (!p || !p->locate("PAR_ID", vx::Variant(Nom)))
        return 0;
    // The row's texts are read before any evaluation moves the table.
    auto texte = [p](const char* champ) { return p->fieldByName(champ).asString(); };
    const std::string formule = texte("PAR_FORMULE");
    const std::string carence = texte("PAR_CAR"), toxicite = texte("PAR_TOX");
    const std::string minimum = texte("PAR_MIN"), maximum = texte("PAR_MAX");
    const int poidsCT = p->fieldByName("PAR_POIDS_CT").asInteger();
    const int poidsMM = p->fieldByName("PAR_POIDS_MM").asInteger();

    double v = 0;
    if (!Critere->EvaluerFormule(formule, v))
        return 0;
    auto seuil = [this](const std::string& f) {
        double s = 0;
        Critere->EvaluerFormule(f, s);
        return s;
    };
    if (!carence.empty() && 0.999 * seuil(carence) > v)
        return poidsCT;
    if (!toxicite.empty() && v > 1.001 * seuil(toxicite))
        return poidsCT;
    if (!minimum.empty() && 0.999 * seuil(minimum) > v)
        return poidsMM;
    if (!maximum.empty() && v > 1.001 * seuil(maximum))
        return poidsMM;
    return 0;
}

void TCalculRation::CalculerIndicateurs()
{
    auto somme = [this](std::initializer_list<const char*> criteres) {
        int total = 0;
        for (const char* nom : criteres)
            total += PenaliteCritere(nom);
        return total;
    };
    EcrireResultat("13", somme({"AmidSucre", "PctLc", "PDIdivUF", "ProtRum", "P_AR", "S_AR", "IFIB", "PredictPH",
                                "PctAmidRumen", "PctNDF", "PctLignine", "PctCellBrute"}));
    EcrireResultat("14", somme({"PDIA", "AG", "CumulAG", "PctAmidIntes"}));
    if (EstTypeCroissance())
        EcrireResultat("15", somme({"AG", "AGInsature", "Omega3"}));
    else
        EcrireResultat("15", somme({"LYSDI", "METDI", "LEUDI", "THRDI", "PHEDI", "HISDI"}));
    EcrireResultat("16", somme({"Ca", "P_MM", "Mg", "Na", "S_MM", "K", "Cl", "Biophase"}));
    EcrireResultat("17", somme({"Zn", "Cu", "Se", "VitA", "VitD", "VitE"}));
    EcrireResultat("18", somme({"Fe", "Mn", "I", "Co", "Mo", "PredDispoCu"}));
}
