#pragma once
// The heifer growth plan from 6 months to calving: the derived values the
// dialog shows (each "???" when an input is not a number), the chart's two
// series and the rations of the plan, one per stage.
#include <string>
#include <vector>

// A month counts 30.4 days.
inline constexpr double JoursParMois = 30.4;
// What a derived field shows when it cannot be computed.
inline constexpr const char* TexteIncalculable = "???";

// Derived values as the dialog shows them (format "0", age as a whole number).
std::string CalculerGmq0a6(const std::string& PoidsNaiss, const std::string& Poids6Mois);
std::string CalculerAgeIA(const std::string& AgeAuVelage);
std::string CalculerPoidsIA(const std::string& PoidsAuVelage, const std::string& GmqIAVelage);
std::string CalculerGmq6aIA(const std::string& PoidsIA, const std::string& Poids6Mois, const std::string& AgeIA);

// The retained values, read as whole numbers.
struct TValeursGenisse {
    int NbIA = 2, NbVel = 2;
    int PoidsNaiss = 45, Poids6Mois = 250, PoidsIA = 0, PoidsVelage = 650;
    int AgeIA = 0, AgeVelage = 30;
    int Gmq6aIA = 0, GmqIAVelage = 700;
};

struct TPointGenisse {
    double Age = 0;   // months
    double Poids = 0; // kg
};
struct TSeriesGenisse {
    std::vector<TPointGenisse> Rations; // Series1: one point per ration
    std::vector<TPointGenisse> Mois;    // Series2: month by month
    double AgeMax = 0, PoidsMax = 0;    // the axes' maxima
};
// Empty when the ages leave a phase without months (insemination at 6 months
// or before, calving not after insemination).
TSeriesGenisse SeriesGenisse(const TValeursGenisse& v);

struct TRationGenisse {
    std::string Libelle;
    int Poids = 0;
    int Gmq = 0;
    int Duree = 0;
};
// The 3 + NbIA + NbVel rations in their order; the first is the reference.
std::vector<TRationGenisse> RationsGenisse(const TValeursGenisse& v);

// Text id of the reason the plan cannot be made from these values; 0 when it can.
int RefusPlanGenisse(const TValeursGenisse& v);
inline constexpr int TexteRefusIncalculable = 100372; // a value shows "???" or is no whole number
inline constexpr int TexteRefusAges = 100373;         // insemination not after 6 months or calving not after it
inline constexpr int TexteRefusTypeLot = 100374;      // no batch option to give the rations

// Productions whose heifers start from 220 kg at 6 months, 24 months at
// calving and 750 g/day from insemination.
bool GenisseCroissanceRapide(int TypeRation);
