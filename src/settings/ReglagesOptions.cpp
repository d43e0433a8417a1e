#include "settings/ReglagesOptions.h"

#include <algorithm>
#include <cstddef>

TReglagesOptions LireReglagesOptions(const TRatApplication& App)
{
    const TReglagesIni ini = App.Reglages();
    TReglagesOptions r;
    r.FichierAlimentPrinc = ini.Texte(CleFichierAlimentDefaut);
    r.FichierAlimentSec = ini.Texte(CleFichierAlimentSecondaire);
    r.RepertoireModeles = ini.Texte(CleRepertoireModeles);
    r.RepertoireRations = ini.Texte(CleRepertoireRations);

    r.NbLignesParRation = ini.Entier(CleNbLignesParRation);
    r.AfficherLabelQualite = ini.Interrupteur(CleAfficherLabelQualite);
    r.PlanLaitObjectif = ini.Interrupteur(ClePlanLaitObjectif);
    r.PlanFourragesEnMB = ini.Interrupteur(ClePlanFourragesEnMB);
    r.EditionExpertSeuil5 = ini.Interrupteur(CleEditionExpertSeuil5);
    r.AfficherCoutContrainte = App.AfficherCoutContrainte;
    r.AfficherPxi = App.AfficherPxi;
    r.DesactiverMajAliments = App.DesactiverMajAliments;
    r.ActivationAutoOptim = App.ActivationAutoOptim;

    r.ProdPermiseHorsCoef = ini.Interrupteur(CleProdPermiseHorsCoef);
    r.RecoIngestionTheoriqueCaprins = ini.Interrupteur(CleRecoIngestionTheoriqueCaprins);

    r.Nom = ini.Texte(CleNomUtilisateur);
    r.Societe = ini.Texte(CleSociete);
    r.Adresse = ini.Texte(CleAdresse);
    r.Telephone = ini.Texte(CleTelephone);
    r.Fax = ini.Texte(CleFax);
    r.Email = ini.Texte(CleEmail);
    r.MailDestinataires = ini.Texte(CleMailDestinataires);
    r.MailTexte = ini.Texte(CleMailTexte);
    r.IdSociete = ini.Texte(CleIdSociete);
    r.Ligne1Commentaire = ini.Texte(CleLigne1Commentaire);
    r.Ligne2Commentaire = ini.Texte(CleLigne2Commentaire);
    r.FichierLogo = ini.Texte(CleFichierLogo);
    r.LigneCommentaireExpert = ini.Texte(CleLigneCommentaireExpert);

    r.Monnaies = {App.Monnaie1, App.Monnaie2, App.Monnaie3};
    r.CoeffM1VersM2 = App.CoeffM1VersM2;
    r.AfficherM2 = App.AfficherM2;
    // Always the full count, whatever the application object holds.
    for (int n = 1; n <= NbValeursLibres; ++n) {
        const std::size_t i = std::size_t(n - 1);
        r.LibellesValeurs.push_back(i < App.LibellesValeurs.size() ? App.LibellesValeurs[i]
                                                                    : CleLibelleValeur(n).Defaut);
        r.UnitesValeurs.push_back(i < App.UnitesValeurs.size() ? App.UnitesValeurs[i] : CleUniteValeur(n).Defaut);
    }
    r.Langue = App.Langue;
    return r;
}

bool EcrireReglagesOptions(const TReglagesOptions& r, TRatApplication& App)
{
    TEcritureReglages e(App.RepertoireData);
    e.Texte(CleFichierAlimentDefaut, r.FichierAlimentPrinc);
    e.Texte(CleFichierAlimentSecondaire, r.FichierAlimentSec);
    e.Texte(CleRepertoireModeles, r.RepertoireModeles);
    e.Texte(CleRepertoireRations, r.RepertoireRations);
    e.Entier(CleNbLignesParRation, r.NbLignesParRation);

    for (int n = 1; n <= NbMonnaies; ++n)
        TRatApplication::EcrireMonnaie(r.Monnaies[std::size_t(n - 1)], e, n);
    e.Taux(CleTauxM1VersM2, r.CoeffM1VersM2);
    e.Interrupteur(CleAfficherM2, r.AfficherM2);

    e.Interrupteur(CleProdPermiseHorsCoef, r.ProdPermiseHorsCoef);
    e.Interrupteur(CleRecoIngestionTheoriqueCaprins, r.RecoIngestionTheoriqueCaprins);
    e.Interrupteur(CleAfficherLabelQualite, r.AfficherLabelQualite);
    e.Interrupteur(ClePlanLaitObjectif, r.PlanLaitObjectif);
    e.Interrupteur(ClePlanFourragesEnMB, r.PlanFourragesEnMB);
    e.Interrupteur(CleAfficherCoutContrainte, r.AfficherCoutContrainte);
    e.Interrupteur(CleAfficherPxi, r.AfficherPxi);
    e.Interrupteur(CleDesactiverMajAliments, r.DesactiverMajAliments);
    e.Interrupteur(CleActivationAutoOptim, r.ActivationAutoOptim);
    e.Interrupteur(CleEditionExpertSeuil5, r.EditionExpertSeuil5);

    e.Texte(CleNomUtilisateur, r.Nom);
    e.Texte(CleSociete, r.Societe);
    e.Texte(CleAdresse, r.Adresse);
    e.Texte(CleTelephone, r.Telephone);
    e.Texte(CleFax, r.Fax);
    e.Texte(CleEmail, r.Email);
    e.Texte(CleMailDestinataires, r.MailDestinataires);
    e.Texte(CleMailTexte, r.MailTexte);
    e.Texte(CleIdSociete, r.IdSociete);
    e.Texte(CleLigne1Commentaire, r.Ligne1Commentaire);
    e.Texte(CleLigne2Commentaire, r.Ligne2Commentaire);
    e.Texte(CleFichierLogo, r.FichierLogo);
    e.Texte(CleLigneCommentaireExpert, r.LigneCommentaireExpert);

    e.Entier(CleLangue, r.Langue);

    App.Monnaie1 = r.Monnaies[0];
    App.Monnaie2 = r.Monnaies[1];
    App.Monnaie3 = r.Monnaies[2];
    App.CoeffM1VersM2 = r.CoeffM1VersM2;
    App.AfficherM2 = r.AfficherM2;
    App.AfficherCoutContrainte = r.AfficherCoutContrainte;
    App.AfficherPxi = r.AfficherPxi;
    App.DesactiverMajAliments = r.DesactiverMajAliments;
    App.ActivationAutoOptim = r.ActivationAutoOptim;
    App.NomUtilisateur = r.Nom;
    App.Langue = r.Langue;

    // An emptied label or unit shows as start-up would read it back ("n", "?").
    App.LibellesValeurs.clear();
    App.UnitesValeurs.clear();
    for (int n = 1; n <= NbValeursLibres; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const std::string libelle = i < r.LibellesValeurs.size() ? r.LibellesValeurs[i] : std::string();
        e.Texte(CleLibelleValeur(n), libelle);
        App.LibellesValeurs.push_back(libelle.empty() ? CleLibelleValeur(n).Defaut : libelle);
    }
    for (int n = 1; n <= NbValeursLibres; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const std::string unite = i < r.UnitesValeurs.size() ? r.UnitesValeurs[i] : std::string();
        e.Texte(CleUniteValeur(n), unite);
        App.UnitesValeurs.push_back(unite.empty() ? CleUniteValeur(n).Defaut : unite);
    }
    return e.Enregistrer();
}

int PasKgPrix(int Valeur, bool Monter)
{
    constexpr int max = 10000;
    if (Monter) {
        if (Valeur == 1)
            return 50;
        return Valeur < max ? std::min(Valeur + 50, max) : Valeur;
    }
    if (Valeur == 50)
        return 1;
    return Valeur > 1 ? std::max(Valeur - 50, 1) : Valeur;
}
