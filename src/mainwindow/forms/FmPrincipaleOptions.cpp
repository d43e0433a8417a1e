// The options command: the options dialog, and what its close pushes into the
// feed library, the ration module and the open screens.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/FmInitiale.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/forms/FmListeAliments.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/fs/Files.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "settings/ServicesOptions.h"
#include "settings/forms/FmConfigurationOptions.h"

#include <exception>

namespace {

// The economic analysis window, when open; found by its form name, its class
// being above this one.
IFenetreAnalyse* analyseEconomique()
{
    return dynamic_cast<IFenetreAnalyse*>(TrouverFenetreNommee(QStringLiteral("FmAnalyseEconomique")));
}

class PoussesOptions : public IServicesOptions {
public:
    explicit PoussesOptions(TFmPrincipale& Fenetre) : m_fenetre(Fenetre) {}

    void RechargerFichiersAliment(const std::string& Principal, const std::string& Secondaire) override
    {
        TESFichierAliment* fichiers = RatApp ? RatApp->FichierAliment.get() : nullptr;
        if (!DmAliments || !fichiers)
            return;
        // A save the user asked for that did not happen keeps the library open as
        // it was; the new defaults are read at the next start.
        if (!m_fenetre.acAlimentFermerExecute())
            return;
        fichiers->NomFichierPrinc = Principal;
        fichiers->NomFichierSec = Secondaire;
        if (!vx::fs::fileExists(Principal) || !DmAliments->LoadFichierAliment(TDmAliments::PartieLesDeux, true)) {
            fichiers->NomFichierPrinc.clear();
            DmAliments->CloseFichierAliment();
        }
        m_fenetre.ShowFeedFileNames();
        m_fenetre.UpdateActions();
    }

    void AppliquerMonnaies(bool TauxChange, bool) override
    {
        if (DmRation)
            DmRation->AppliquerFormatsMonnaie();
        if (TauxChange) {
            if (DmRation)
                DmRation->RecalculerCouts2();
            if (DmAliments)
                DmAliments->RecalcCoutM2();
        }
        if (FmQuantite)
            AdapterLibellesMonnaie(FmQuantite);
        if (auto* liste = TrouverFenetre<TFmListeAliments>())
            AdapterLibellesMonnaie(liste);
        if (IFenetreAnalyse* eco = analyseEconomique())
            eco->Actualiser();
        if (DmRation)
            DmRation->AppliquerFormatsMonnaie();
    }

    void AppliquerAffichageM2() override
    {
        if (DmRation)
            DmRation->AppliquerFormatsMonnaie();
        if (IFenetreAnalyse* eco = analyseEconomique())
            eco->Actualiser();
        if (FmQuantite)
            AdapterLibellesMonnaie(FmQuantite);
    }

    void AppliquerColonnesOptimisation() override
    {
        if (FmQuantite)
            FmQuantite->ApplyOptimColumnOptions();
    }

    void AppliquerLibellesValeurs() override
    {
        if (FmQuantite)
            FmQuantite->SetValColumnCaptions();
        if (auto* liste = TrouverFenetre<TFmListeAliments>())
            liste->UpdateColonnesValeurs();
    }

    void AppliquerLangue() override
    {
        // The new table replaces the old one only once it is read: a missing or
        // damaged translation file leaves the texts as they were.
        try {
            CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
        } catch (const std::exception& e) {
            vx::ui::ui().errorBox(e.what());
            return;
        }
        m_fenetre.TranslateCaptions();
    }

private:
    TFmPrincipale& m_fenetre;
};

} // namespace

void TFmPrincipale::acOptionsExecute()
{
    PoussesOptions pousses(*this);
    ServicesOptionsInstalles installes(&pousses);
    TFmConfigurationOptions* fiche = nullptr;
    AfficherDialogueModal(fiche);
}
