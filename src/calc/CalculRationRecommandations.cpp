// Requirement rows "3" (per day) and "2" (per kg of dry matter), the apparent
// absorption coefficients of the minerals, the weighting factors of the digestible
// supplies and the fillers of a criterion's bounds.
#include "calc/CalculRation.h"

#include "calc/CalculRationOutils.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Element { Ca, P, Mg, Na, K, Cl };

TRatParametres* parametresCourants()
{
    return RatApp ? RatApp->ParametresCourants : nullptr;
}

// Digestible and total supply of an element in a totals record or a group.
template <class T>
std::pair<double, double> apport(const T& x, int e)
{
    switch (e) {
    case Ca: return {x.CaDig, x.CaTot};
    case P: return {x.PDig, x.PTot};
    case Mg: return {x.MgDig, x.MgTot};
    case Na: return {x.NaDig, x.NaTot};
    case K: return {x.KDig, x.KTot};
    default: return {x.ClDig, x.ClTot};
    }
}

// The recommendation table of row "2", column by column.
struct Recommandation {
    const char* Champ;
    const char* Critere;
    bool HorsCroissance; // only for types other than 3, 4 and 15
};
const Recommandation kRecommandations[] = {
    {"CRA_PDIA", "PDIA", false},
    {"CRA_LC", "PctLc", false},
    {"CRA_CELLBRUTE", "PctCellBrute", false},
    {"CRA_NDF", "PctNDF", false},
    {"CRA_LIGNINE", "PctLignine", false},
    {"CRA_AMIDRUMEN", "PctAmidRumen", false},
    {"CRA_AMIDINTES", "PctAmidIntes", false},
    {"CRA_AMIDSOLUBLE", "PctAmidSoluble", false},
    {"CRA_AMIDTOT", "PctAmidTot", false},
    {"CRA_SUCRE", "PctSucre", false},
    {"CRA_IFIB", "IFIB", false},
    {"CRA_MATGRA", "MATGRA", false},
    {"CRA_AGMONO", "AGMono", false},
    {"CRA_AGSATURE", "AGSature", false},
    {"CRA_AGPOLY", "AGPoly", false},
    {"CRA_C183", "Omega3", false},
    {"CRA_MAT", "PctMat", false},
    {"CRA_LYSDI", "LYSDI", false},
    {"CRA_METDI", "METDI", false},
    {"CRA_PHEDI", "PHEDI", false},
    {"CRA_HISDI", "HISDI", false},
    {"CRA_LEUDI", "LEUDI", false},
    {"CRA_THRDI", "THRDI", false},
    {"CRA_ARGDI", "ARGDI", false},
    {"CRA_PR", "ProtRum", false},
    {"CRA_KTOT", "K", true},
    {"CRA_NATOT", "Na", true},
    {"CRA_CLTOT", "Cl", true},
    {"CRA_S", "S", false},
    {"CRA_BIOPH", "Biophase", false},
    {"CRA_ZN", "Zn", false},
    {"CRA_CU", "Cu", false},
    {"CRA_SE", "Se", false},
    {"CRA_I", "I", false},
    {"CRA_CO", "Co", false},
    {"CRA_MN", "Mn", false},
    {"CRA_FE", "Fe", false},
    {"CRA_MO", "Mo", false},
    {"CRA_VITA", "VitA", false},
    {"CRA_VITD", "VitD", false},
    {"CRA_VITE", "VitE", false},
};

} // namespace

// ---- Absorption and weighting ----

double TCalculRation::CoefAbsorption(int e, double ParDefaut) const
{
    double d = 0, t = 0;
    for (const TotalLignes* x : {&TotalFourrages, &TotalConcentres, &TotalAutres}) {
        const auto [dig, tot] = apport(*x, e);
        d += dig;
        t += tot;
    }
    for (int i = 0; i <= 9; ++i) {
        // Magnesium sources count for magnesium only, sodium sources for sodium, potassium and chlorine.
        if ((i == 8 && e != Mg) || (i == 9 && (e == Ca || e == P || e == Mg)))
            continue;
        const auto [dig, tot] = apport(Groupes[i], e);
        d += dig * Groupes[i].QteMB;
        t += tot * Groupes[i].QteMB;
    }
    return t != 0 ? d / t : ParDefaut;
}

double TCalculRation::CoefAbsorptionCa() { return CoefAbsorption(Ca, 0.35); }
double TCalculRation::CoefAbsorptionP() { return CoefAbsorption(P, 0.55); }
double TCalculRation::CoefAbsorptionMg() { return CoefAbsorption(Mg, 0.2); }
double TCalculRation::CoefAbsorptionNa() { return CoefAbsorption(Na, 0.9); }
double TCalculRation::CoefAbsorptionK() { return CoefAbsorption(K, 0.8); }
double TCalculRation::CoefAbsorptionCl() { return CoefAbsorption(Cl, 0.9); }

double TCalculRation::Ponderation(const char* Id)
{
    if (!EstTypeCroissance())
        return 1;
    Critere->SetParametres(parametresCourants());
    double v = 0;
    Critere->EvaluerFormule(Id, v);
    return v >= 1 ? v : 1;
}

double TCalculRation::PonderationCaDig() { return Ponderation("EqPondCaDig"); }
double TCalculRation::PonderationPDig() { return Ponderation("EqPondPDig"); }
double TCalculRation::PonderationMgDig() { return Ponderation("EqPondMgDig"); }

// ---- Requirement rows ----

bool TCalculRation::CalculerBesoins()
{
    if (!EntreesCroissanceValides())
        return false;
    const int type = calcul::TypeCalcul();
    const bool croissance = typecalcul::Croissance(type);
    double capacite;
    if (EstTypeVacheLaitiere()) {
        double uf = TotalFourrages.UF + TotalConcentres.UF + TotalAutres.UF + Groupes[0].UF * Groupes[0].QteMS;
        double pdie = TotalFourrages.PDIE + TotalConcentres.PDIE + TotalAutres.PDIE
                      + Groupes[0].PDIE * Groupes[0].QteMS;
        for (int i = 1; i <= 4; ++i) {
            uf += Groupes[i].UF * Groupes[i].QteMB;
            pdie += Groupes[i].PDIE * Groupes[i].QteMB;
        }
        capacite = CapaciteIngestion(DivisionSure(pdie, uf));
    } else {
        capacite = BesoinUE();
    }
    const double uf = BesoinUF(true, true, false);
    const double pdin = BesoinPDIN(true);
    const double pdie = BesoinPDIE(true);
    const double ca = BesoinCaDig(true);
    const double p = BesoinPDigCalcPRumen(true);
    const double mg = ParametreEq("EqMgDig");
    const double kCa = CoefAbsorptionCa(), kP = CoefAbsorptionP(), kMg = CoefAbsorptionMg();
    const double kNa = CoefAbsorptionNa(), kK = CoefAbsorptionK(), kCl = CoefAbsorptionCl();
    double na = 0, k = 0, cl = 0;
    if (croissance) {
        na = ParametreEq("EqNaDig");
        k = ParametreEq("EqKDig");
        cl = ParametreEq("EqClDig");
    }

    vx::Dataset& c = *RatFichierCumulRation;
    calcul::GardeTable garde(c, true);
    double r = TotalRation.MS;
    if (typecalcul::Caprin(type) && RatApp
        && RatApp->Reglages().Interrupteur(CleRecoIngestionTheoriqueCaprins)) {
        double u = 0;
        if (TrouverCumul("1"))
            u = calcul::Valeur(c.fieldByName("C" + ChampUE));
        r = DivisionSure(capacite, u) * TotalRation.MS;
        if (r == 0)
            r = TotalRation.MS;
    }

    // Daily values; a total mineral whose absorption is 0 counts 0.
    std::vector<std::pair<std::string, double>> valeurs = {
        {"C" + ChampUE, capacite},
        {"C" + ChampUF, uf},
        {"CRA_PDIN", pdin},
        {"CRA_PDIE", pdie},
        {"CRA_CADIG", ca},
        {"CRA_PDIG", p},
        {"CRA_MGDIG", mg},
        {"CRA_CATOT", DivisionSure(ca, kCa)},
        {"CRA_PTOT", DivisionSure(p, kP)},
        {"CRA_MGTOT", DivisionSure(mg, kMg)},
    };
    if (croissance) {
        valeurs.insert(valeurs.end(), {{"CRA_NADIG", na},
                                       {"CRA_KDIG", k},
                                       {"CRA_CLDIG", cl},
                                       {"CRA_NATOT", DivisionSure(na, kNa)},
                                       {"CRA_KTOT", DivisionSure(k, kK)},
                                       {"CRA_CLTOT", DivisionSure(cl, kCl)}});
    }
    bool ageConnu = false;
    double age = 0;
    if (TrouverCumul("3")) {
        c.edit();
        for (const auto& [nom, v] : valeurs)
            c.fieldByName(nom).setAsFloat(v);
        RemplirRecommandation(c.fieldByName("CRA_AGE"), "AGE");
        RemplirRecommandation(c.fieldByName("CRA_BIOPH"), "Biophase");
        // Without an age recommendation the per-kg value stays empty too.
        const vx::Field& champAge = c.fieldByName("CRA_AGE");
        ageConnu = !champAge.isNull();
        age = calcul::Valeur(champAge);
        if (c.isEditing())
            c.post();
    }
    if (r != 0 && TrouverCumul("2")) {
        c.edit();
        for (const auto& [nom, v] : valeurs)
            c.fieldByName(nom).setAsFloat(v / r);
        vx::Field& champAge = c.fieldByName("CRA_AGE");
        if (ageConnu)
            champAge.setAsFloat(age / r);
        else
            champAge.clear();
        c.post();
    }
    return true;
}

void TCalculRation::CalculerRecommandations()
{
    vx::Dataset& c = *RatFichierCumulRation;
    calcul::GardeTable garde(c, true);
    if (!TrouverCumul("2"))
        return;
    const bool croissance = EstTypeCroissance();
    c.edit();
    for (const Recommandation& x : kRecommandations)
        if (!(x.HorsCroissance && croissance))
            RemplirRecommandation(c.fieldByName(x.Champ), x.Critere);
    if (c.isEditing())
        c.post();
}

// ---- Bound fillers ----

void TCalculRation::RemplirBorne(vx::Field& Champ, const std::string& Nom, const char* Colonne)
{
    vx::Dataset& table = Champ.dataset();
    // Reading the formula may have moved (and posted) the table.
    auto ecrireFormule = [&](const std::string& f) {
        const std::string t = FormuleEnTexte(f);
        if (!table.isEditing())
            table.edit();
        if (!t.empty())
            Champ.setAsFloat(vx::strToFloat(t));
    };
    try {
        Champ.clear();
        const std::string t = GetParamField(parametresCourants(), Nom, Colonne);
        if (t.empty() || t == "0")
            return;
        if (t.find('%') != std::string::npos) {
            ecrireFormule(t);
            return;
        }
        double v = 0;
        if (vx::tryStrToFloat(t, v))
            Champ.setAsFloat(v);
        else
            ecrireFormule(t);
    } catch (const std::exception&) {
        // A bound that cannot be read is no bound.
        try {
            if (!table.isEditing())
                table.edit();
            Champ.clear();
        } catch (const std::exception&) {
        }
    }
}

void TCalculRation::RemplirRecommandation(vx::Field& Champ, const std::string& Critere)
{
    RemplirBorne(Champ, Critere, "PAR_RECOM");
}

void TCalculRation::RemplirMinimum(vx::Field& Champ, const std::string& Critere)
{
    RemplirBorne(Champ, Critere, "PAR_MIN");
}

void TCalculRation::RemplirMaximum(vx::Field& Champ, const std::string& Critere)
{
    RemplirBorne(Champ, Critere, "PAR_MAX");
}

void TCalculRation::RemplirToxicite(vx::Field& Champ, const std::string& Critere)
{
    RemplirBorne(Champ, Critere, "PAR_TOX");
}
