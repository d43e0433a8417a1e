// The parameter-file manager seen from the main window: the cached sets saved
// and freed before it opens, the default values read again and the current
// ration's set made current again after.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "ration/DmRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"
#include "settings/forms/FmSetParams.h"

void TFmPrincipale::acSetParamsExecute()
{
    FreeParamTables();
    TFmSetParams* fiche = nullptr;
    AfficherDialogueModal(fiche);
    // The manager may have rewritten any parameter file: the application-wide and
    // default values are read again (they were saved before it opened), so that
    // neither stale copy is used nor written back over the new files later.
    if (RatApp) {
        if (auto& generaux = RatApp->ParametresGeneraux; generaux && generaux->active()) {
            generaux->close();
            generaux->open();
            generaux->LoadParametres();
        }
        if (auto& defaut = RatApp->ParametresDefaut; defaut && defaut->active()) {
            defaut->close();
            if (m_dmRation)
                m_dmRation->ChargerParametresEspece();
        }
    }
    if (!m_dmRation)
        return;
    auto& rations = *m_dmRation->RatFichierRation;
    if (!rations.active() || rations.isEmpty())
        return;
    ChoisirParametresTypeRation(rations.fieldByName("RAT_TYPERAT").asInteger());
    m_dmRation->MettreAJourParametresRation(true);
    UpdateActions();
}
