/*
 * Adapts the CalculRation engine to the IServicesCalcul interface. Every override forwards to
 * CalculRation while that pointer is non-null, and otherwise does nothing or returns 0.
 * CalculAutoPA is the exception: it always goes to the free function of that name.
 * ServicesCalculMoteur hands out one function-local instance that all callers share.
 */
#include "calc/ServicesCalculMoteur.h"

#include "calc/CalculRation.h"
#include "feeds/FeedValues.h"
#include "ration/ServicesCalcul.h"

namespace {

class ServicesMoteur final : public IServicesCalcul {
public:
    void SetNoRation(int NoRation) override
    {
        if (CalculRation)
            CalculRation->NoRation = NoRation;
    }
    void CalculerQuantitesDistribuees() override
    {
        if (CalculRation)
            CalculRation->CalculerQuantitesDistribuees();
    }
    double LaitSelonProlificite() override { return CalculRation ? CalculRation->LaitSelonProlificite() : 0; }
    double ProductionLaitPotentielle() override
    {
        return CalculRation ? CalculRation->ProductionLaitPotentielle() : 0;
    }
    double NiveauEtable() override { return CalculRation ? CalculRation->NiveauEtable() : 0; }
    double EtatCorporelObjectif() override { return CalculRation ? CalculRation->EtatCorporelObjectif() : 0; }
    double EcartEtatObjectif() override { return CalculRation ? CalculRation->EcartEtatObjectif() : 0; }
    // The leading :: selects the free CalculAutoPA at global scope; without it the name would
    // resolve to this override and call itself.
    void CalculAutoPA(vx::Dataset& Table) override { ::CalculAutoPA(Table); }
};

} // namespace

IServicesCalcul& ServicesCalculMoteur()
{
    // Built on the first call; the class has no data members, and every call reads CalculRation
    // afresh.
    static ServicesMoteur services;
    return services;
}
