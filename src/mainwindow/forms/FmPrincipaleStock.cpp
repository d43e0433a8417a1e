// The two stock commands of the Distribution menu.
#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmConsommation.h"
#include "analyses/forms/FmRationsStock.h"
#include "analyses/forms/OuvrirAnalyse.h"
#include "mainwindow/forms/FmSelectRations.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

// The selection dialog lives on the stack. A destination callback is installed only if the
// constructor left none; it opens the stock window modally on the chosen ration numbers.
void TFmPrincipale::acRationsStockExecute()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    TFmSelectRations selection(true, this);
    if (!selection.OuvrirDestinataire)
        selection.OuvrirDestinataire = [this](bool, const std::vector<std::string>& Numeros) {
            TFmRationsStock fiche(this, *m_dmRation);
            fiche.RationsSelectionnees() = Numeros;
            fiche.exec();
        };
    selection.exec();
}

void TFmPrincipale::acDistributionConsommationExecute()
{
    // The same guard as the stock command: nothing opens without an active, non-empty ration
    // table.
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    OuvrirFenetreAnalyse<TFmConsommation>();
}
