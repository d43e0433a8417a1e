#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmPlanDeDistribution.h"
#include "analyses/PlanDebLactation.h"
#include "analyses/forms/FmPlanDistriDebLactation.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "platform/ui/UiPort.h"
#include "ration/RatFichierRation.h"

#include <memory>

namespace {

// Created, shown modally and freed here, whatever the dialog did.
template <class T, class... Args>
std::unique_ptr<T> OuvrirPlan(QWidget* parent, TDmRation* dm, const Args&... args)
{
    if (!dm || !dm->RatFichierRation->active())
        return nullptr;
    std::unique_ptr<T> fiche;
    {
        vx::ui::BusyCursor sablier;
        fiche = std::make_unique<T>(parent, *dm, args...);
    }
    fiche->setAttribute(Qt::WA_DeleteOnClose, false);
    fiche->exec();
    return fiche;
}

} // namespace

void TFmPrincipale::acPlanDeDistributionExecute() { OuvrirPlan<TFmPlanDeDistribution>(this, m_dmRation.get()); }

void TFmPrincipale::acPlanDeDistriDebLactExecute()
{
    // The rations chosen last time come back at the next opening on the same
    // workbook; nothing of them is written.
    TDmRation* dm = m_dmRation.get();
    const std::string classeur = dm ? dm->FichierRation().NomFichier : std::string();
    const std::vector<int> precedents = classeur == m_classeurPlanDebLact ? m_rationsPlanDebLact : std::vector<int>{};
    if (auto fiche = OuvrirPlan<TFmPlanDistriDebLactation>(this, dm, precedents)) {
        m_classeurPlanDebLact = classeur;
        m_rationsPlanDebLact = fiche->Plan().RationsChoisies();
    }
}
