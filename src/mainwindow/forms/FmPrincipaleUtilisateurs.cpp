// The users screen and the change of one's own password, from the main window.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "settings/forms/FmChgmtMotDePasseUser.h"
#include "settings/forms/FmGestionDesUtilisateurs.h"

void TFmPrincipale::acUtilisateursExecute()
{
    {
        TFmGestionDesUtilisateurs liste(this);
        // On the stack: exec must not free it.
        liste.setAttribute(Qt::WA_DeleteOnClose, false);
        liste.exec();
    }
    // The current user may have been saved with other rights.
    if (RatApp && RatApp->Utilisateur && !RatApp->Utilisateur->UserName.empty())
        ApplyUserRights();
}

void TFmPrincipale::acFichierChangerMotDePasseExecute()
{
    TFmChgmtMotDePasseUser dlg(this);
    // On the stack: exec must not free it.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.exec();
}
