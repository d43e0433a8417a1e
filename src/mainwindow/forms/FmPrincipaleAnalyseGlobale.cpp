// The global ration window from the Analysis menu: one window above the frame,
// refreshed when asked for again.
#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmAnalyseGlobale.h"
#include "core/forms/Fenetres.h"

void TFmPrincipale::acAnalyseGlobaleExecute()
{
    // A new window refreshes itself as it is created; an open one is refreshed here.
    const bool ouverte = TrouverFenetre<TFmAnalyseGlobale>() != nullptr;
    TFmAnalyseGlobale* fiche = nullptr;
    OuvrirFenetre(fiche);
    if (!fiche)
        return;
    if (ouverte)
        fiche->Actualiser();
    fiche->show();
    fiche->raise();
    fiche->activateWindow();
}
