#pragma once
// The requirement equations of the current ration as the permitted production,
// the result rows and the formula services read them. The engine answers them;
// tests give fixed values.

class IEquationsBesoins {
public:
    virtual ~IEquationsBesoins() = default;

    // UF need; the switches: production term, permitted milk when no yield is
    // typed, fixed starch share.
    virtual double BesoinUF(bool AvecProduction, bool LaitPermisSiAucun, bool PartAmidonFixe) = 0;
    virtual double BesoinUFEntretien() = 0;
    virtual double BesoinUFCroissance(double Gmq) = 0;
    virtual double BesoinPDIN(bool AvecProduction) = 0;
    virtual double BesoinPDIE(bool AvecProduction) = 0;
    virtual double BesoinPDIEntretien() = 0;
    virtual double BesoinCaDig(bool AvecProduction) = 0;
    virtual double BesoinPDigHorsProduction() = 0;
    // Needs per kg of milk.
    virtual double UFparLitre() = 0;
    virtual double PDINparLitre() = 0;
    virtual double PDIEparLitre() = 0;
    virtual double CaDigParLitre() = 0;
    // Apparent absorption coefficients of the ration.
    virtual double CoefAbsorptionCa() = 0;
    virtual double CoefAbsorptionP() = 0;
    virtual double CoefAbsorptionMg() = 0;
    // Intake capacity; x the ration's PDIE per UF in grams, 100 when unknown.
    virtual double CapaciteIngestion(double x) = 0;
    // Forage substitution rate of the current ration.
    virtual double TauxSubstitution() = 0;
    // Digestible P need, with the rumen minimum unless the setting turns it off.
    virtual double BesoinPDigCalcPRumen(bool AvecProduction) = 0;
};
