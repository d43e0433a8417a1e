// The performance indices command of the main window.
#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmIndicateursPerf.h"
#include "core/forms/Fenetres.h"

void TFmPrincipale::acIndicateursPerformanceExecute()
{
    // An open window is brought forward; the main window's refresh keeps it current.
    if (TFmIndicateursPerf* ouverte = TrouverFenetre<TFmIndicateursPerf>()) {
        ouverte->raise();
        ouverte->activateWindow();
        return;
    }
    auto* fiche = new TFmIndicateursPerf(nullptr);
    fiche->Actualiser();
    fiche->show();
}
