// Opening and closing the workbook from the main window: the hand-over, the
// reopen list, the open dialog and the shutdown come through here.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/DialoguesFichiers.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"

namespace {

std::string texte(int id)
{
    return Traductor ? Traductor->Traduire(id) : "Undefined ID : " + std::to_string(id);
}

} // namespace

void TFmPrincipale::MettreTitre()
{
    const std::string nom = RatApp && RatApp->FichierRation ? RatApp->FichierRation->NomFichier : std::string();
    setWindowTitle(nom.empty() ? QStringLiteral("Velantix")
                               : QStringLiteral("Velantix - ") + QString::fromStdString(vx::fs::fileName(nom)));
}

void TFmPrincipale::OpenClasseur(const std::string& chemin)
{
    if (!m_dmRation)
        return;
    if (chemin.empty()) {
        acClasseurFermerExecute();
        MettreTitre();
        return;
    }
    if (!vx::fs::fileExists(chemin)) {
        vx::ui::ui().message(texte(100039) + chemin, vx::ui::Information, vx::ui::ButtonOk);
        return;
    }
    TESFichierRation& fichier = m_dmRation->FichierRation();
    if (chemin != fichier.NomFichier) {
        if (!acClasseurFermerExecute())
            return;
    } else {
        if (vx::ui::ui().message(texte(100052), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
            != vx::ui::ResultYes)
            return;
        CloseRationWindows();
        m_dmRation->FermerTables();
    }

    vx::ui::ui().setStatusText(2, texte(100016));
    bool lu = false;
    {
        vx::ui::BusyCursor occupe;
        vx::ui::ui().processEvents();
        fichier.NomFichier = chemin;
        MettreTitre();
        lu = m_dmRation->OuvrirClasseur();
    }
    vx::ui::ui().setStatusText(2, "");
    if (!lu) {
        // The program goes on without a workbook; nothing else was open.
        m_dmRation->FermerTables();
        fichier.NomFichier.clear();
        MettreTitre();
        vx::ui::ui().message(texte(FichierModifiable(chemin) ? 100040 : 100076) + chemin, vx::ui::Error,
                             vx::ui::ButtonOk);
        UpdateActions();
        return;
    }
    UpdateActions();
    OuvrirQuantite();
}

bool TFmPrincipale::acClasseurFermerExecute()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active())
        return true;
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(m_dmRation->RatMin.get()),
                           static_cast<vx::Dataset*>(m_dmRation->RatMax.get())})
        if (t->isEditing() && !t->post())
            t->cancel();
    TESFichierRation& fichier = m_dmRation->FichierRation();
    if (m_dmRation->RatFichierRation->ModifiedSinceLastSave()) {
        const int reponse = vx::ui::ui().message(texte(100033), vx::ui::Confirmation,
                                                 vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
        if (reponse == vx::ui::ResultCancel)
            return false;
        if (reponse == vx::ui::ResultYes) {
            if (vx::upperCase(vx::fs::fileName(fichier.NomFichier)) == vx::upperCase(TDmRation::NomClasseurSansTitre())) {
                if (!m_dmRation->ChoisirNomClasseur())
                    return false;
                AddToReopenList();
            }
            // A workbook that could not be written stays open: closing would lose it.
            if (!m_dmRation->SauverClasseur())
                return false;
        }
    }
    CloseRationWindows();
    m_dmRation->FermerTables();
    AddToReopenList();
    fichier.NomFichier.clear();
    MettreTitre();
    UpdateActions();
    return true;
}

void TFmPrincipale::acClasseurOuvrirExecute()
{
    vx::ui::FileDialogRequest demande = DemandeDialogueFichier(DialogueFichier::OuvrirClasseur);
    if (RatApp)
        demande.initialDirectory = LireIni(RatApp->FichierIni(), "ALIMENT", "REPERTOIRE RATIONS DEFAUT");
    if (const auto chemin = vx::ui::ui().askOpenFile(demande))
        OpenClasseur(*chemin);
}

void TFmPrincipale::acQuitterExecute()
{
    // The shutdown asks about the workbook; a Cancel there keeps the program running.
    close();
}
