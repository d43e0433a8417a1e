#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmPlanDeDistribution.h"
#include "analyses/forms/FmPlanDistriDebLactation.h"
#include "ration/DmRation.h"
#include "platform/ui/UiPort.h"
#include "ration/RatFichierRation.h"

#include <memory>

namespace {

// Created, shown modally and freed here, whatever the dialog did.
template <class T>
void OuvrirPlan(QWidget* parent, TDmRation* dm)
{
    if (!dm || !dm->RatFichierRation->active())
        return;
    std::unique_ptr<T> fiche;
    {
        vx::ui::BusyCursor sablier;
        fiche = std::make_unique<T>(parent, *dm);
    }
    fiche->setAttribute(Qt::WA_DeleteOnClose, false);
    fiche->exec();
}

} // namespace

void TFmPrincipale::acPlanDeDistributionExecute() { OuvrirPlan<TFmPlanDeDistribution>(this, m_dmRation.get()); }

void TFmPrincipale::acPlanDeDistriDebLactExecute()
{
    OuvrirPlan<TFmPlanDistriDebLactation>(this, m_dmRation.get());
}
