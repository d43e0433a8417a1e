// The economic analysis command of the main window.
#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmAnalyseEconomique.h"
#include "analyses/forms/OuvrirAnalyse.h"

void TFmPrincipale::acAnalyseEconomiqueExecute()
{
    OuvrirFenetreAnalyse<TFmAnalyseEconomique>();
}
