// The analysis commands of the main window that this system shows.
#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmAnalyseAbreuvement.h"
#include "analyses/forms/FmAnalyseVelantix.h"
#include "analyses/forms/FmDeperditions.h"
#include "analyses/forms/OuvrirAnalyse.h"
#include "core/forms/Fenetres.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <QAction>

void TFmPrincipale::BrancherActionsAnalyses()
{
    auto brancher = [this](const char* nom, auto&& f) {
        connect(m_actions.at(nom), &QAction::triggered, this, std::forward<decltype(f)>(f));
        m_commandesPretes.insert(nom);
    };
    brancher("acAnalyseGlobale", [this] { acAnalyseGlobaleExecute(); });
    brancher("acAnalyseQualitative", [this] { acAnalyseQualitativeExecute(); });
    brancher("acAnalyseDeperditions", [this] { acAnalyseDeperditionsExecute(); });
    brancher("acDistributionAbreuvement", [this] { acDistributionAbreuvementExecute(); });
    brancher("acAnalyseEconomique", [this] { acAnalyseEconomiqueExecute(); });
    brancher("acIndicateursPerformance", [this] { acIndicateursPerformanceExecute(); });
}

void TFmPrincipale::acAnalyseQualitativeExecute()
{
    OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
}

void TFmPrincipale::acAnalyseDeperditionsExecute()
{
    OuvrirFenetreAnalyse<TFmDeperditions>();
}

void TFmPrincipale::acDistributionAbreuvementExecute()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    TFmAnalyseAbreuvement* fiche = nullptr;
    AfficherDialogueModal(fiche);
}
