// The Feeds menu: new, open, save, save as, close and protect the principal and
// secondary feed files; the status line of the feed files; the feed screens.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/DialoguesFichiers.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmAliments.h"
#include "feeds/forms/FmChgmtMotDePasseAliments.h"
#include "feeds/forms/FmEditionAliments.h"
#include "feeds/forms/FmExportAliment.h"
#include "feeds/forms/FmImportationAliments.h"
#include "feeds/forms/FmListeAliments.h"
#include "feeds/forms/FmRechercherAliment.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "platform/fs/Files.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <filesystem>

namespace {

std::string nomSeul(const std::string& chemin)
{
    return std::filesystem::path(chemin).filename().string();
}

bool sansTitre(const std::string& nom)
{
    return nom.empty() || vx::upperCase(nomSeul(nom)) == vx::upperCase(Texte(100213) + ".ali");
}

// An existing file we may not write: the user is told.
bool lectureSeule(const std::string& chemin)
{
    if (!vx::fs::fileExists(chemin) || vx::fs::isWritableFile(chemin))
        return false;
    vx::ui::ui().message(Texte(100076) + chemin, vx::ui::Error, vx::ui::ButtonOk);
    return true;
}

TESFichierAliment* fichiers()
{
    return RatApp ? RatApp->FichierAliment.get() : nullptr;
}

std::string& nomFichier(bool principal)
{
    TESFichierAliment& f = *fichiers();
    return principal ? f.NomFichierPrinc : f.NomFichierSec;
}

} // namespace

void TFmPrincipale::BrancherActionsAliments()
{
    Brancher("acAlimentPrincNouveau", [this] { acAlimentPrincNouveauFichierExecute(); });
    Brancher("acAlimentSecNouveau", [this] { acAlimentSecNouveauExecute(); });
    Brancher("acAlimentOuvrirFichierPrinc", [this] { acAlimentOuvrirFichierPrincExecute(); });
    Brancher("acAlimentOuvrirFichierSec", [this] { acAlimentOuvrirFichierSecExecute(); });
    Brancher("acAlimentEnregistrerPrinc", [this] { SaveAlimentPrinc(); });
    Brancher("acAlimentEnregistrerSec", [this] { SaveAlimentSec(); });
    Brancher("acAlimentEnregistrerPrincSous", [this] { EnregistrerAlimentSous(true, false); });
    Brancher("acAlimentEnregistrerSecSous", [this] { EnregistrerAlimentSous(false, false); });
    Brancher("acAlimentEnregistrerPrincSousOld", [this] { EnregistrerAlimentSous(true, true); });
    Brancher("acAlimentEnregistrerSecSousOld", [this] { EnregistrerAlimentSous(false, true); });
    Brancher("acAlimentListe", [this] { acAlimentListeExecute(); });
    Brancher("acAlimentVoir", [this] { acAlimentVoirExecute(); });
    Brancher("acAlimentSelection", [this] { acAlimentSelectionExecute(); });
    Brancher("acAlimentRechercher", [this] { acAlimentRechercherExecute(); });
    Brancher("acAlimentImporter", [this] {
        AfficherImportationAliments(this, [this] { return SaveAlimentPrinc(); }, [this] { return SaveAlimentSec(); });
    });
    Brancher("acAlimentExporter", [this] {
        AfficherExportAliment(this, [this] { return SaveAlimentPrinc(); }, [this] { return SaveAlimentSec(); });
    });
    Brancher("acAlimentChgMotDePassePrinc", [this] { ChangerMotDePasseAliment(true); });
    Brancher("acAlimentChgMotDePasseSec", [this] { ChangerMotDePasseAliment(false); });
    // The feed table's and the feed card's print buttons.
    TFmListeAliments::ImprimerAliments = [this] { OuvrirEditionAliments(this); };
}

void TFmPrincipale::ShowFeedFileNames()
{
    const TESFichierAliment* f = fichiers();
    std::string ligne = Texte(100041) + " ";
    if (!f || f->NomFichierPrinc.empty())
        ligne += Texte(100042);
    else if (!f->NomFichierSec.empty())
        ligne += nomSeul(f->NomFichierPrinc) + " - " + nomSeul(f->NomFichierSec);
    else
        ligne += nomSeul(f->NomFichierPrinc);
    SetPanel(0, QString::fromStdString(ligne));
    if (QAction* a = Action("acAlimentOuvrirFichierSec"))
        a->setEnabled(f && !f->NomFichierPrinc.empty() && RatApp->Utilisateur &&
                      RatApp->Utilisateur->Droit(DroitOuvrirFichierSec));
}

bool TFmPrincipale::acAlimentFermerExecute()
{
    if (!m_dmAliments || !m_dmAliments->RatFichierAliment->active())
        return true;
    CloseFeedWindows();
    TESFichierAliment* f = fichiers();
    // Each modified part is offered for saving; there is no Cancel question, but
    // a Yes whose name dialog is cancelled keeps the library open, since closing
    // would drop the changes the user asked to keep.
    const struct {
        bool modifie;
        int question;
        bool principal;
        int partie;
    } parties[] = {{m_dmAliments->PrincModified, 100049, true, TDmAliments::PartiePrinc},
                   {m_dmAliments->SecModified, 100050, false, TDmAliments::PartieSec}};
    for (const auto& p : parties) {
        if (!p.modifie || !f)
            continue;
        if (vx::ui::ui().message(Texte(p.question), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo) !=
            vx::ui::ResultYes)
            continue;
        if (sansTitre(nomFichier(p.principal)) && !m_dmAliments->ChooseFichierAlimentName(p.principal))
            return false;
        if (!m_dmAliments->SaveFichierAliment(p.partie))
            return false;
    }
    m_dmAliments->CloseFichierAliment();
    UpdateActions();
    return true;
}

void TFmPrincipale::NouveauFichierAliment(bool principal)
{
    if (!m_dmAliments || !fichiers())
        return;
    std::string& nom = nomFichier(principal);
    const std::string ancien = nom;
    if (!m_dmAliments->ChooseFichierAlimentName(principal))
        return;
    const std::string choisi = nom;
    // The library closes under the names it had.
    nom = ancien;
    if (!acAlimentFermerExecute())
        return;
    nom = choisi;
    (principal ? fichiers()->MotDePassePrinc : fichiers()->MotDePasseSec).clear();
    ShowFeedFileNames();
    // Only the other file is read; the new part starts empty.
    m_dmAliments->LoadFichierAliment(principal ? TDmAliments::PartieSec : TDmAliments::PartiePrinc, true);
    if (!m_dmAliments->RatFichierAliment->active())
        m_dmAliments->RatFichierAliment->open();
    ShowFeedFileNames();
    acAlimentListeExecute();
    UpdateActions();
}

void TFmPrincipale::acAlimentPrincNouveauFichierExecute() { NouveauFichierAliment(true); }
void TFmPrincipale::acAlimentSecNouveauExecute() { NouveauFichierAliment(false); }

void TFmPrincipale::OuvrirFichierAliment(bool principal)
{
    if (!m_dmAliments || !fichiers())
        return;
    vx::ui::FileDialogRequest demande = DemandeDialogueFichier(DialogueFichier::OuvrirAliment);
    demande.title = Texte(principal ? 100067 : 100068);
    const std::string defaut = RatApp->Reglages().Brut(principal ? CleFichierAlimentDefaut : CleFichierAlimentSecondaire);
    demande.initialDirectory = std::filesystem::path(defaut).parent_path().string();
    if (const auto chemin = vx::ui::ui().askOpenFile(demande)) {
        if (!acAlimentFermerExecute())
            return;
        if (chemin->empty()) {
            m_dmAliments->CloseFichierAliment();
        } else if (lectureSeule(*chemin)) {
            // The refused file does not stay named as if it were open.
            nomFichier(principal).clear();
        } else {
            nomFichier(principal) = *chemin;
            if (m_dmAliments->LoadFichierAliment(TDmAliments::PartieLesDeux, true))
                acAlimentListeExecute();
            else
                m_dmAliments->CloseFichierAliment();
        }
    }
    ShowFeedFileNames();
    UpdateActions();
}

void TFmPrincipale::acAlimentOuvrirFichierPrincExecute() { OuvrirFichierAliment(true); }
void TFmPrincipale::acAlimentOuvrirFichierSecExecute() { OuvrirFichierAliment(false); }

bool TFmPrincipale::SaveAliment(bool principal)
{
    if (!m_dmAliments || !fichiers())
        return false;
    if (sansTitre(nomFichier(principal)) && !m_dmAliments->ChooseFichierAlimentName(principal))
        return false;
    if (lectureSeule(nomFichier(principal)))
        return false;
    return m_dmAliments->SaveFichierAliment(principal ? TDmAliments::PartiePrinc : TDmAliments::PartieSec);
}

bool TFmPrincipale::SaveAlimentPrinc() { return SaveAliment(true); }
bool TFmPrincipale::SaveAlimentSec() { return SaveAliment(false); }

void TFmPrincipale::EnregistrerAlimentSous(bool principal, bool ancienFormat)
{
    if (!m_dmAliments || !fichiers())
        return;
    std::string& nom = nomFichier(principal);
    const std::string ancien = nom;
    if (!m_dmAliments->ChooseFichierAlimentName(principal))
        return;
    if (lectureSeule(nom)) {
        nom = ancien;
        return;
    }
    m_dmAliments->SaveOldFormat = ancienFormat;
    try {
        m_dmAliments->SaveFichierAliment(principal ? TDmAliments::PartiePrinc : TDmAliments::PartieSec);
    } catch (...) {
        m_dmAliments->SaveOldFormat = false;
        throw;
    }
    m_dmAliments->SaveOldFormat = false;
    ShowFeedFileNames();
}

void TFmPrincipale::acAlimentListeExecute()
{
    if (!m_dmAliments || !m_dmAliments->RatFichierAliment->active())
        return;
    TFmListeAliments* liste = nullptr;
    OuvrirFenetreMDI(liste);
}

void TFmPrincipale::acAlimentVoirExecute()
{
    if (!m_dmAliments || !m_dmAliments->RatFichierAliment->active() || m_dmAliments->RatFichierAliment->isEmpty())
        return;
    TFmAliments* fiche = nullptr;
    AfficherDialogueModal(fiche);
}

void TFmPrincipale::acAlimentSelectionExecute()
{
    if (!m_dmAliments || !m_dmRation || !m_dmAliments->RatFichierAliment->active())
        return;
    if (TFmListeAliments* liste = TrouverFenetre<TFmListeAliments>()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(liste->parentWidget()))
            sub->close();
        else
            liste->close();
    }
    vx::ui::ui().processEvents();
    TDmRation* dm = m_dmRation.get();
    AfficherSelectionAliments(
        *dm->RatFichierDetailRation, this,
        [dm](vx::Dataset& aliment, vx::Dataset& ligne) { dm->RemplirLigneDepuisAliment(aliment, ligne); },
        [dm](bool occupe) { dm->DefinirOccupe(occupe); });
    // The quantities screen clears its line grid's multi-selection itself.
    if (QuantiteOuverte())
        ApplyLineReadOnly();
}

void TFmPrincipale::acAlimentRechercherExecute()
{
    if (!m_dmAliments || !m_dmAliments->RatFichierAliment->active())
        return;
    // The search moves the feed table screen: it is opened first when closed.
    TFmListeAliments* liste = TrouverFenetre<TFmListeAliments>();
    if (!liste) {
        acAlimentListeExecute();
        liste = TrouverFenetre<TFmListeAliments>();
    }
    if (!liste)
        return;
    for (vx::qt::DbGrid* g : {liste->dbgTitresAliments, liste->dbgListeAliments})
        g->setRowSelect(true);
    auto remettre = [liste] {
        for (vx::qt::DbGrid* g : {liste->dbgTitresAliments, liste->dbgListeAliments}) {
            g->setRowSelect(false);
            g->setEditing(true);
        }
    };
    try {
        TFmRechercherAliment recherche(*m_dmAliments->RatFichierAliment, this);
        // On the stack: exec must not free it.
        recherche.setAttribute(Qt::WA_DeleteOnClose, false);
        recherche.exec();
    } catch (...) {
        remettre();
        throw;
    }
    remettre();
}

void TFmPrincipale::ChangerMotDePasseAliment(bool principal)
{
    if (!m_dmAliments || !fichiers())
        return;
    std::string& motDePasse = principal ? fichiers()->MotDePassePrinc : fichiers()->MotDePasseSec;
    TFmChgmtMotDePasseAliments dlg(this);
    // On the stack: exec must not free it.
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    dlg.lbTypeFichier->setText(TexteQt(principal ? 100067 : 100068));
    dlg.MotDePasseActuel = motDePasse;
    if (dlg.exec() != QDialog::Accepted)
        return;
    motDePasse = vx::truncateToChars(dlg.edNewMotDePasse1->text().toStdString(), 20);
    (principal ? m_dmAliments->PrincModified : m_dmAliments->SecModified) = true;
    (principal ? m_dmAliments->PasswordPrincOk : m_dmAliments->PasswordSecOk) = true;
    // The new password is written at once.
    SaveAliment(principal);
}
