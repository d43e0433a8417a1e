#include "ration/ServicesCalcul.h"

#include "core/RatApplication.h"

double BilanCationAnion(double Na, double K, double Cl, double S)
{
    return Na * 1000 / 23 + K * 1000 / 39 - Cl * 1000 / 35.5 - S * 62.5;
}

double CoutMonnaie1VersMonnaie2(double Prix)
{
    if (!RatApp || RatApp->CoeffM1VersM2 == 0)
        return 0;
    const double parKg = RatApp->Monnaie1.NbKgPourPrix == 0 ? 0 : Prix / RatApp->Monnaie1.NbKgPourPrix;
    return parKg * RatApp->CoeffM1VersM2 * RatApp->Monnaie2.NbKgPourPrix;
}

double CoutMonnaie2VersMonnaie1(double Prix)
{
    if (!RatApp)
        return 0;
    const double diviseur = RatApp->Monnaie2.NbKgPourPrix * RatApp->CoeffM1VersM2;
    if (diviseur == 0)
        return 0;
    return Prix / diviseur * RatApp->Monnaie1.NbKgPourPrix;
}
