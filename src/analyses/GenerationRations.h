#pragma once
// The fattening plan: the production's growth curve scaled to the target mean
// daily gain, the preview the dialog draws at every input change, and the
// rations of the plan (weights, gain, duration, date) computed before any of
// them is written, so that a plan the curve cannot give is refused whole.
#include <string>
#include <vector>

class TRatParametres;
class TRatFichierParamRation;

// Growth parameter "Nom" (code type 90): PAR_FORMULE as a number, 0 when the
// row is missing or not a number.
double LireParamCroissance(TRatParametres* Parametres, const std::string& Nom);

// Text inserted after "EqGR" in the growth parameter names: "CC" for
// calculation type 3 unless the ration's "ENVTYPERAT" is "313083", else empty.
std::string VarianteCourbe(int TypeCalcul, TRatFichierParamRation& ParamRation, int NoRation);

class TCourbeCroissance {
public:
    TCourbeCroissance() = default;
    // Reads "EqGR" + Variante + "_..." of the table; missing rows read as 0.
    TCourbeCroissance(TRatParametres* Parametres, int TypeCalcul, const std::string& Variante);

    int TypeCalcul = 0;
    double BorneInfPds = 0, BorneSupPds = 0;
    double GMQ[4] = {}, pGMQ[4] = {}, GMQd = 0; // calculation type 3
    double a1 = 0, a2 = 0, PV0 = 0;             // other types

    // Daily gain (g/day) at live weight w (kg), w clamped to the curve's range.
    double GmqSelonPoids(double w) const;
    // Its antiderivative in w, w clamped the same way.
    double PrimitiveGmq(double w) const;
    // Mean gain of the curve between a and b.
    double GmqMoyen(double a, double b) const;
};

// The dialog's inputs.
struct TEntreesPlan {
    int PoidsDebut = 0;  // kg
    int PoidsFin = 0;    // kg
    int Gmq = 0;         // g/day, target mean
    int NbRations = 1;
    bool ParJours = false; // equal day steps, else equal weight steps
    bool PreEngraissement = false;
    int GmqPreEng = 750; // g/day
    int DureePreEng = 15; // days
    int NbAnimaux = 1;
    double Date = 0;     // start, day count (the time of day is dropped)
};

struct TPointCourbe {
    double x = 0, y = 0;
};

// What the dialog shows of a plan before it is made.
struct TApercuPlan {
    int Duree = 0;         // total days, shown "***" below 1
    double Pas = 0;        // kg or days per ration, shown "***" unless above 0
    bool Trace = false;    // the end weight is not below the start: the rest is set
    std::vector<TPointCourbe> Points; // one per ration: middle weight, daily gain
    std::vector<TPointCourbe> Courbe; // 51 points of the scaled curve
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    bool Valider = false;  // the plan's first and last middle weights differ
};
TApercuPlan CalculerApercu(const TCourbeCroissance& Courbe, const TEntreesPlan& Entrees);

// One ration of the plan as it is written.
struct TRationPlan {
    double PoidsDebut = 0, PoidsMilieu = 0, PoidsFin = 0;
    int Gmq = 0;   // g/day, whole tens
    int Duree = 0; // days
    double Date = 0;
};

struct TPlanEngraissement {
    bool PreEngraissement = false;
    TRationPlan Pre; // the pre-fattening ration, when asked
    std::vector<TRationPlan> Rations;
    // Text id of the reason the plan cannot be made; 0 when it can.
    int Refus = 0;
};
// The plan the run writes; refused (Refus) when the pre-fattening reaches the
// end weight or the curve gives no gain to divide by.
TPlanEngraissement CalculerPlan(const TCourbeCroissance& Courbe, const TEntreesPlan& Entrees);

// Text ids of the refusals.
inline constexpr int TexteRefusCourbe = 100370;    // the curve gives no gain over the plan
inline constexpr int TexteRefusPreEng = 100371;    // the pre-fattening ends at or above the end weight

// The iterations of the days stepping for one ration are bounded; past the
// bound the last estimate is kept.
inline constexpr int IterationsMaxPas = 100;

// The spin guards: a new start weight, end weight or number of rations is
// accepted when the plan's first and last middle weights stay inside the
// curve's weight range [BorneInf, BorneSup] and the start is not above the end.
bool AccepterPoidsDebut(int v, int PoidsFin, int NbRations, int BorneInf);
bool AccepterPoidsFin(int v, int PoidsDebut, int NbRations, int BorneSup);
bool AccepterNbRations(int n, int PoidsDebut, int PoidsFin, int BorneInf, int BorneSup);

// A whole number typed in a field once every thousands separator is removed;
// false when the text is not one.
bool LireEntierSaisi(const std::string& Texte, int& Valeur);
