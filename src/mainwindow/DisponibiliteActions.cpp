#include "mainwindow/DisponibiliteActions.h"
#include "core/TypesCalcul.h"

#include "platform/text/Cp1252.h"

#include <algorithm>

bool CommandeSansEffet(std::string_view Nom)
{
    for (std::string_view n : {"acClasseurMail", "acAlimentPrincMail", "acAlimentSecMail", "acAnalyseEcoBV"})
        if (Nom == n)
            return true;
    return false;
}

namespace {

// Names of the commands the rights rule governs.
constexpr std::string_view kSelonDroits[] = {
    "acUtilisateurs", "acFichierChangerMotDePasse", "acFichierImprimer", "MenuParamCalc",
    "acRationParametresUser", "acRationParametresUserDefaut", "MenuParamEco", "acRationParametresEco",
    "acRationParametresEcoDefaut", "MenuParamEnv", "acRationParametresEnv", "acAlimentPrincNouveau",
    "acAlimentSecNouveau", "MenuNouveauFichierAliments", "acAlimentOuvrirFichierPrinc",
    "acAlimentOuvrirFichierSec", "MenuAlimentOuvrirFichier", "acAlimentExporter", "acAlimentImporter",
    "acAlimentChgMotDePassePrinc", "acAlimentChgMotDePasseSec", "MenuChangerLeMotDePasseDuFichierAli",
    "acAlimentEnregistrerPrinc", "acAlimentEnregistrerSec", "acAlimentEnregistrerPrincSous",
    "acAlimentEnregistrerSecSous", "acAlimentEnregistrerPrincSousOld", "acAlimentEnregistrerSecSousOld",
    "acAlimentPrincMail", "acAlimentSecMail", "MenuEnregistrerFichierAliments", "MenuMailFichierAliments",
    "MenuEnregistrerSousFichierAliments", "MenuEnregistrerSousFichierAlimentsOld",
};

// Names of the commands a running calculation suspends.
constexpr std::string_view kPendantCalcul[] = {
    "acClasseurNouveau", "acClasseurOuvrir", "acClasseurFermer", "acClasseurEnregistrer",
    "acClasseurEnregistrerSous", "acClasseurEnregistrerSousOld", "acClasseurEnregistrerCommeModele",
    "acClasseurMail", "acQuitter", "acRationCalculer", "acRationNouvelle", "acRationListeRations",
    "acRationCloner", "acRationCopierNouvelle", "MenuRationCopier", "acRationCopierVers",
    "acRationCopierDepuis", "acRationSupprimer", "acRationEffacer", "acAlimentPrincNouveau",
    "acAlimentSecNouveau", "MenuNouveauFichierAliments", "acAlimentOuvrirFichierPrinc",
    "acAlimentOuvrirFichierSec", "MenuAlimentOuvrirFichier", "acOptions", "acUtilisateurs",
    "MenuParamCalc", "acRationParametresUser", "acRationParametresUserDefaut", "MenuParamEco",
    "acRationParametresEco", "acRationParametresEcoDefaut", "MenuParamEnv", "acRationParametresEnv",
};

} // namespace

bool CommandeSuspenduePendantCalcul(std::string_view Nom)
{
    return std::find(std::begin(kPendantCalcul), std::end(kPendantCalcul), Nom) != std::end(kPendantCalcul);
}

bool GenerationRationsPermise(int TypeCalcul, int TypeRation)
{
    const bool type = TypeCalcul == 3 || TypeCalcul == 15; // growing cattle with a fattening plan
    const bool exclue = (TypeRation >= 10050 && TypeRation <= 10052) || (TypeRation >= 20305 && TypeRation <= 20307);
    return type && !exclue;
}

bool GenerationRationsVisible(const EtatCommandes& Etat)
{
    return Etat.Classeur && GenerationRationsPermise(Etat.TypeCalcul, Etat.TypeRation);
}

bool DeperditionsVisible(int TypeCalcul)
{
    return typecalcul::VacheEnLactation(TypeCalcul) || typecalcul::Croissance(TypeCalcul);
}

bool PlansDistributionVisibles(int TypeCalcul)
{
    return typecalcul::VacheLaitiere(TypeCalcul);
}

std::vector<EtatCommande> CommandesDisponibles(const EtatCommandes& e)
{
    const bool W = e.Classeur;
    const bool R2 = W && e.DeuxRations();
    const bool P = e.FichierPrinc;
    const bool S = e.FichierSec;
    std::vector<EtatCommande> r;
    auto mettre = [&r](std::string_view nom, bool actif) { r.push_back({nom, actif}); };

    for (std::string_view nom :
         {"acClasseurFermer", "acClasseurEnregistrer", "acClasseurEnregistrerSous", "acClasseurEnregistrerSousOld",
          "acClasseurEnregistrerCommeModele", "acClasseurMail", "acRationCommentaires", "acRationNouvelle",
          "acRationListeRations", "acRationCloner", "acRationCopierNouvelle", "MenuRationCopier",
          "acRationCalculer", "acRationAfficherResultat", "acRationEffacer", "acAnalyseDeperditions",
          "acAnalyseGlobale", "acAnalyseQualitative", "acDistributionAbreuvement", "acDistributionConsommation"})
        mettre(nom, W);
    for (std::string_view nom : {"acClasseurNouveau", "acClasseurOuvrir", "acAlimentRechercher", "acAlimentVoir",
                                 "acAlimentListe"})
        mettre(nom, P);
    mettre("acFichierImprimer", W && e.Droit(DroitImprimerRation));
    for (std::string_view nom : {"acRationCopierVers", "acRationCopierDepuis", "acRationSupprimer"})
        mettre(nom, R2);
    // A calculation enables the undo; without a workbook there is nothing to undo.
    if (!W)
        mettre("acRationDefaireCalcul", false);

    const bool calc = W && e.Droit(DroitParametresCalcul);
    const bool eco = W && e.Droit(DroitParametresEconomiques);
    for (std::string_view nom : {"MenuParamCalc", "acRationParametresUser", "acRationParametresUserDefaut"})
        mettre(nom, calc);
    for (std::string_view nom : {"MenuParamEco", "acRationParametresEco", "acRationParametresEcoDefaut"})
        mettre(nom, eco);
    mettre("MenuParamEnv", W);
    mettre("acRationParametresEnv", W);

    // The analyses this system does not offer.
    for (std::string_view nom : {"acIndicateursPerformance", "acAnalyseActiviteRuminale",
                                 "acAnalyseApportIntestinaux", "acAnalyseMinerauxMajeurs",
                                 "acAnalyseOligoVitamines", "acAnalyseEconomique"})
        mettre(nom, false);

    for (std::string_view nom : {"acPlanDeDistribution", "acPlanDeDistriDebLact", "acRationsSuccessives",
                                 "acRationsStock", "acAnalyseEcoBV"})
        mettre(nom, R2);

    // Feed files: the rights, each file's own.
    const bool nouveauPrinc = e.Droit(DroitNouveauFichierPrinc);
    const bool nouveauSec = e.Droit(DroitNouveauFichierSec);
    mettre("acAlimentPrincNouveau", nouveauPrinc);
    mettre("acAlimentSecNouveau", nouveauSec);
    mettre("MenuNouveauFichierAliments", nouveauPrinc || nouveauSec);
    const bool ouvrirPrinc = e.Droit(DroitOuvrirFichierPrinc);
    const bool ouvrirSec = P && e.Droit(DroitOuvrirFichierSec);
    mettre("acAlimentOuvrirFichierPrinc", ouvrirPrinc);
    mettre("acAlimentOuvrirFichierSec", ouvrirSec);
    mettre("MenuAlimentOuvrirFichier", ouvrirPrinc || ouvrirSec);

    const bool mdpPrinc = P && e.Droit(DroitMotDePasseFichierPrinc);
    const bool mdpSec = mdpPrinc && S && e.Droit(DroitMotDePasseFichierSec);
    mettre("acAlimentChgMotDePassePrinc", mdpPrinc);
    mettre("acAlimentChgMotDePasseSec", mdpSec);
    mettre("MenuChangerLeMotDePasseDuFichierAli", mdpPrinc || mdpSec);

    // Saving a feed file needs a right that can change it. The secondary file is
    // saved only where the principal one can be: one rule, whoever applies it.
    const bool enrPrinc = P && (e.Droit(DroitNouveauFichierPrinc) || e.Droit(DroitMotDePasseFichierPrinc)
                                || e.Droit(DroitModifierAlimentsPrinc) || e.Droit(DroitSupprimerAlimentsPrinc));
    const bool enrSec = enrPrinc && S
        && (e.Droit(DroitNouveauFichierSec) || e.Droit(DroitMotDePasseFichierSec)
            || e.Droit(DroitModifierAlimentsSec) || e.Droit(DroitSupprimerAlimentsSec));
    for (std::string_view nom : {"acAlimentEnregistrerPrinc", "acAlimentEnregistrerPrincSous",
                                 "acAlimentEnregistrerPrincSousOld", "acAlimentPrincMail"})
        mettre(nom, enrPrinc);
    for (std::string_view nom : {"acAlimentEnregistrerSec", "acAlimentEnregistrerSecSous",
                                 "acAlimentEnregistrerSecSousOld", "acAlimentSecMail"})
        mettre(nom, enrSec);
    for (std::string_view nom : {"MenuEnregistrerFichierAliments", "MenuMailFichierAliments",
                                 "MenuEnregistrerSousFichierAliments", "MenuEnregistrerSousFichierAlimentsOld"})
        mettre(nom, enrPrinc || enrSec);
    mettre("acAlimentImporter", true);
    mettre("acAlimentExporter", true);

    mettre("acRationModeOptimisation", W);

    mettre("acUtilisateurs", e.Droit(DroitGestionUtilisateurs));
    mettre("acFichierChangerMotDePasse",
           e.Droit(DroitChangerMotDePasse) && vx::upperCase(e.Utilisateur) != NomAdministrateur);

    for (std::string_view nom : {"acQuitter", "acOptions", "acAideAPropos", "acAideSommaire"})
        mettre(nom, true);
    if (e.CalculEnCours)
        for (EtatCommande& c : r)
            if (CommandeSuspenduePendantCalcul(c.Nom))
                c.Actif = false;
    return r;
}

std::vector<EtatCommande> CommandesSelonDroits(const EtatCommandes& Etat)
{
    std::vector<EtatCommande> r;
    for (const EtatCommande& c : CommandesDisponibles(Etat))
        if (std::find(std::begin(kSelonDroits), std::end(kSelonDroits), c.Nom) != std::end(kSelonDroits))
            r.push_back(c);
    return r;
}

bool CommandeActive(const std::vector<EtatCommande>& Etats, std::string_view Nom)
{
    for (const EtatCommande& c : Etats)
        if (c.Nom == Nom)
            return c.Actif;
    return false;
}
