#pragma once
// Small feed calculations shared by the feed library, the ration lines and the
// engine: the feed category from fill and energy values, the cation-anion
// balance, the price conversion between currencies 1 and 2, and the automatic
// acidogenic values of a feed record.
#include <string>

namespace vx { class Dataset; }
struct TRatMonnaie;

// The two sums the category is decided from. They are distinct types because
// callers name them in either order; a bare double does not convert.
struct SommeUE {
    explicit SommeUE(double v) : Valeur(v) {}
    double Valeur;
};
struct SommeUF {
    explicit SommeUF(double v) : Valeur(v) {}
    double Valeur;
};

// "33000" (forage) when the fill sum is not 0, else "33001" (concentrate) when
// the energy sum is not 0, else "33002" (other).
std::string CategorieAlimentSelonValeurs(SommeUE UE, SommeUF UF);
std::string CategorieAlimentSelonValeurs(SommeUF UF, SommeUE UE);

// Cation-anion balance in mEq/kg: Na*1000/23 + K*1000/39 - Cl*1000/35.5 - S*1000/16.
// Callers pass 0 for an empty content.
double BilanCationAnion(double Na, double K, double Cl, double S);

// A price per kg basis of currency 1 in currency 2 and back, with the currencies
// and rate of RatApp (0 when there is no application object or no rate).
double CoutMonnaie1VersMonnaie2(double Prix);
double CoutMonnaie2VersMonnaie1(double Prix);
// The same with explicit currencies and rate (one unit of currency 1 in currency 2).
double CoutMonnaie1VersMonnaie2(double Prix, const TRatMonnaie& M1, const TRatMonnaie& M2, double Coeff);
double CoutMonnaie2VersMonnaie1(double Prix, const TRatMonnaie& M1, const TRatMonnaie& M2, double Coeff);

// When the current record's CALCAUTOPA column is set, recomputes its PA and PT
// columns from its composition and feed type; the column prefix ("ALI_", "DRA_")
// is taken from the table's first column. A browsing table is put in edit; the
// record is not posted. A record with an empty composition value keeps PA and PT.
void CalculAutoPA(vx::Dataset& Table);
