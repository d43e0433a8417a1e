/*
 * Opens the successive-rations analysis. A ration-selection dialog is shown modally, and its
 * OuvrirDestinataire callback, called with the chosen ration numbers, builds the series window on
 * the same data module under a busy cursor and shows it modally too. Both windows are held by
 * unique_ptr with delete-on-close turned off, so each is freed only by its owner when its scope
 * ends.
 */
#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmRationsSuccessives.h"
#include "mainwindow/forms/FmSelectRations.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <memory>

void TFmPrincipale::acRationsSuccessivesExecute()
{
    TDmRation* dm = m_dmRation.get();
    if (!dm || !dm->RatFichierRation->active())
        return;
    auto choix = std::make_unique<TFmSelectRations>(false, this);
    choix->setAttribute(Qt::WA_DeleteOnClose, false);
    // The chosen rations go to the series window, shown modally and freed here.
    choix->OuvrirDestinataire = [this, dm](bool, const std::vector<std::string>& Numeros) {
            std::unique_ptr<TFmRationsSuccessives> fiche;
            {
                vx::ui::BusyCursor sablier;
                fiche = std::make_unique<TFmRationsSuccessives>(this, *dm);
            }
            fiche->setAttribute(Qt::WA_DeleteOnClose, false);
            fiche->RationsSelectionnees() = Numeros;
            fiche->exec();
        };
    choix->exec();
}
