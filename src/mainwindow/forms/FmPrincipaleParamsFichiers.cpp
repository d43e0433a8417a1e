// The parameter-file manager seen from the main window: the cached sets saved
// and freed before it opens, the current ration's set made current again after.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/forms/Fenetres.h"
#include "ration/DmRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierRation.h"
#include "settings/forms/FmSetParams.h"

void TFmPrincipale::acSetParamsExecute()
{
    FreeParamTables();
    TFmSetParams* fiche = nullptr;
    AfficherDialogueModal(fiche);
    if (!m_dmRation)
        return;
    auto& rations = *m_dmRation->RatFichierRation;
    if (!rations.active() || rations.isEmpty())
        return;
    ChoisirParametresTypeRation(rations.fieldByName("RAT_TYPERAT").asInteger());
    m_dmRation->MettreAJourParametresRation(true);
    UpdateActions();
}
