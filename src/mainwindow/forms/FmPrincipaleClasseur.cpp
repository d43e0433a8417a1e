// Opening and closing the workbook from the main window: the hand-over, the
// reopen list, the open dialog and the shutdown come through here.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/DialoguesFichiers.h"
#include "core/forms/TexteQt.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmNouvelleRation.h"

#include <QAction>

#include <algorithm>

void TFmPrincipale::MettreTitre()
{
    const std::string nom = RatApp && RatApp->FichierRation ? RatApp->FichierRation->NomFichier : std::string();
    setWindowTitle(nom.empty() ? QStringLiteral("Velantix")
                               : QStringLiteral("Velantix - ") + QString::fromStdString(vx::fs::fileName(nom)));
}

void TFmPrincipale::OpenClasseur(const std::string& chemin)
{
    if (!m_dmRation || m_calculEnCours)
        return;
    if (chemin.empty()) {
        acClasseurFermerExecute();
        MettreTitre();
        return;
    }
    if (!vx::fs::fileExists(chemin)) {
        vx::ui::ui().message(Texte(100039) + chemin, vx::ui::Information, vx::ui::ButtonOk);
        return;
    }
    TESFichierRation& fichier = m_dmRation->FichierRation();
    const bool meme = chemin == fichier.NomFichier;
    if (meme
        && vx::ui::ui().message(Texte(100052), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
            != vx::ui::ResultYes)
        return;
    // A file that cannot be read is found out before anything open is given up.
    bool lisible = false;
    {
        vx::ui::BusyCursor occupe;
        lisible = m_dmRation->ClasseurLisible(chemin);
    }
    if (!lisible) {
        // Without a workbook, the tables stay closed as after a close.
        if (fichier.NomFichier.empty())
            m_dmRation->FermerTables();
        vx::ui::ui().message(Texte(FichierModifiable(chemin) ? 100040 : 100076) + chemin, vx::ui::Error,
                             vx::ui::ButtonOk);
        UpdateActions();
        return;
    }
    if (!meme) {
        if (!acClasseurFermerExecute())
            return;
    } else {
        CloseRationWindows();
        m_dmRation->FermerTables();
    }

    vx::ui::ui().setStatusText(2, Texte(100016));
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
        vx::ui::ui().message(Texte(FichierModifiable(chemin) ? 100040 : 100076) + chemin, vx::ui::Error,
                             vx::ui::ButtonOk);
        UpdateActions();
        return;
    }
    UpdateActions();
    OuvrirQuantite();
}

bool TFmPrincipale::acClasseurFermerExecute()
{
    if (m_calculEnCours)
        return false; // the calculation works on the workbook's tables
    if (!m_dmRation || !m_dmRation->RatFichierRation->active())
        return true;
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(m_dmRation->RatMin.get()),
                           static_cast<vx::Dataset*>(m_dmRation->RatMax.get())})
        if (t->isEditing() && !t->post())
            t->cancel();
    TESFichierRation& fichier = m_dmRation->FichierRation();
    if (m_dmRation->RatFichierRation->ModifiedSinceLastSave()) {
        const int reponse = vx::ui::ui().message(Texte(100033), vx::ui::Confirmation,
                                                 vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
        if (reponse == vx::ui::ResultCancel)
            return false;
        if (reponse == vx::ui::ResultYes) {
            const std::string ancien = fichier.NomFichier;
            if (ClasseurSansTitre() && !m_dmRation->ChoisirNomClasseur())
                return false;
            // A workbook that could not be written stays open under its name: closing would lose it.
            const std::string chemin = fichier.NomFichier;
            const bool ecrit = EcrireClasseur(chemin);
            if (!ecrit) {
                fichier.NomFichier = ancien;
                MettreTitre();
                return false;
            }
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
        demande.initialDirectory = RatApp->Reglages().Brut(CleRepertoireRations);
    if (const auto chemin = vx::ui::ui().askOpenFile(demande))
        OpenClasseur(*chemin);
}

void TFmPrincipale::acQuitterExecute()
{
    // The shutdown asks about the workbook; a Cancel there keeps the program running.
    close();
}

bool TFmPrincipale::ClasseurSansTitre() const
{
    const std::string nom = RatApp && RatApp->FichierRation ? RatApp->FichierRation->NomFichier : std::string();
    return vx::upperCase(vx::fs::fileName(nom)) == vx::upperCase(TDmRation::NomClasseurSansTitre());
}

void TFmPrincipale::SignalerEchecEcriture(const std::string& chemin)
{
    // The cause in the user's language; the system's own words stay in the
    // file object's last error, for the developer tool.
    const vx::fs::WriteFailure cause = RatApp && RatApp->FichierRation ? RatApp->FichierRation->DerniereCauseEcriture()
                                                                       : vx::fs::WriteFailure::Other;
    vx::ui::ui().message(Texte(109120) + " " + chemin + "\n" + TexteEchecEcriture(cause), vx::ui::Error,
                         vx::ui::ButtonOk);
}

void TFmPrincipale::acClasseurNouveauExecute()
{
    if (CreationGuard || !m_dmRation || !RatApp)
        return;
    if (!acClasseurFermerExecute())
        return;
    vx::FlagScope garde(CreationGuard);
    TESFichierRation& fichier = m_dmRation->FichierRation();
    fichier.NomFichier = TDmRation::NomClasseurSansTitre();
    RatApp->TypeRation = 0;

    bool cree = false;
    try {
        const bool choisi = ChoisirNouvelleRation ? ChoisirNouvelleRation()
                                                  : ::ChoisirNouvelleRation([this] { FreeParamTables(); });
        std::optional<std::string> libelle;
        if (choisi)
            libelle = DemanderLibelleRation(RatApp->LibelleProduction);
        if (libelle) {
            const std::string court = vx::truncateToChars(*libelle, 30);
            MettreTitre();
            vx::ui::ui().setStatusText(2, Texte(100017));
            vx::ui::ui().processEvents();
            m_dmRation->NouveauClasseur();
            auto& rat = *m_dmRation->RatFichierRation;
            cree = rat.active() && !rat.eof();
            if (cree) {
                if (auto occupe = m_dmRation->Occuper(); rat.edit()) {
                    rat.fieldByName("RAT_LIBELLE").setAsString(court);
                    if (!rat.post())
                        rat.cancel();
                }
                m_dmRation->MettreAJourParametresRation(false);
                rat.first();
            }
            vx::ui::ui().setStatusText(2, "");
        }
    } catch (...) {
        // Nothing half made stays open under the untitled name.
        CloseRationWindows();
        m_dmRation->FermerTables();
        fichier.NomFichier.clear();
        MettreTitre();
        vx::ui::ui().setStatusText(2, "");
        UpdateActions();
        throw;
    }
    if (!cree) {
        m_dmRation->FermerTables();
        fichier.NomFichier.clear();
        MettreTitre();
    }
    UpdateActions();
    CreationGuard = false;
    if (cree && !RatApp->FichierModele.empty() && RatApp->NoRationModele == -1)
        m_dmRation->SynchroniserResultats();
    if (cree)
        OuvrirQuantite();
}

bool TFmPrincipale::SaveClasseur()
{
    if (m_calculEnCours)
        return false;
    QAction* action = Action("acClasseurEnregistrer");
    struct Reactiver {
        QAction* a;
        ~Reactiver()
        {
            if (a)
                a->setEnabled(true);
        }
    } reactiver{action};
    if (action)
        action->setEnabled(false);
    if (!m_dmRation || !m_dmRation->RatFichierRation->active()
        || !m_dmRation->RatFichierRation->ModifiedSinceLastSave())
        return true;
    TESFichierRation& fichier = m_dmRation->FichierRation();
    const std::string ancien = fichier.NomFichier;
    const bool sansTitre = ClasseurSansTitre();
    if (sansTitre && !m_dmRation->ChoisirNomClasseur())
        return false;
    const std::string chemin = fichier.NomFichier;
    const bool ecrit = EcrireClasseur(chemin);
    if (!ecrit)
        fichier.NomFichier = ancien; // asked again next time
    else if (sansTitre)
        AddToReopenList();
    MettreTitre();
    UpdateActions();
    return ecrit;
}

bool TFmPrincipale::EcrireClasseur(const std::string& chemin)
{
    // Mid-calculation the lines hold no finished quantities: nothing is written.
    if (m_calculEnCours)
        return false;
    if (vx::fs::fileExists(chemin) && !FichierModifiable(chemin)) {
        vx::ui::ui().message(Texte(100076) + chemin, vx::ui::Error, vx::ui::ButtonOk);
        return false;
    }
    if (m_dmRation->SauverClasseur())
        return true;
    SignalerEchecEcriture(chemin);
    return false;
}

void TFmPrincipale::acClasseurEnregistrerExecute()
{
    SaveClasseur();
}

bool TFmPrincipale::acClasseurEnregistrerSousExecute()
{
    if (!m_dmRation || m_calculEnCours || !m_dmRation->RatFichierRation->active())
        return false;
    TESFichierRation& fichier = m_dmRation->FichierRation();
    const std::string ancien = fichier.NomFichier;
    if (!m_dmRation->ChoisirNomClasseur())
        return false;
    const std::string chemin = fichier.NomFichier;
    const bool ecrit = EcrireClasseur(chemin);
    // A refused name is not the workbook's name, nor a file to reopen.
    if (!ecrit)
        fichier.NomFichier = ancien;
    else
        AddToReopenList();
    MettreTitre();
    UpdateActions();
    return ecrit;
}

void TFmPrincipale::acClasseurEnregistrerSousOldExecute()
{
    if (!m_dmRation)
        return;
    struct Drapeau {
        bool& b;
        ~Drapeau() { b = false; }
    } drapeau{m_dmRation->SauverAncienFormat};
    m_dmRation->SauverAncienFormat = true;
    acClasseurEnregistrerSousExecute();
}

void TFmPrincipale::acClasseurEnregistrerCommeModeleExecute()
{
    if (!m_dmRation || m_calculEnCours || !m_dmRation->RatFichierRation->active() || !RatApp)
        return;
    if (!m_dmRation->ChoisirNomModele())
        return;
    const std::string chemin = RatApp->FichierModele;
    if (vx::fs::fileExists(chemin) && !FichierModifiable(chemin)) {
        vx::ui::ui().message(Texte(100076) + chemin, vx::ui::Error, vx::ui::ButtonOk);
        return;
    }
    if (!m_dmRation->SauverCommeModele())
        SignalerEchecEcriture(chemin);
    UpdateActions();
}
