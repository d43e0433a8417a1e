// Which commands of the main window can be used, for each state of the program
// and each set of rights.
#include "mainwindow/DisponibiliteActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>

namespace {

using Noms = std::set<std::string>;

Noms actives(const std::vector<EtatCommande>& etats)
{
    Noms r;
    for (const EtatCommande& c : etats)
        if (c.Actif)
            r.insert(std::string(c.Nom));
    return r;
}

Noms unir(std::initializer_list<Noms> groupes)
{
    Noms r;
    for (const Noms& g : groupes)
        r.insert(g.begin(), g.end());
    return r;
}

// Groups of commands, as the menus describe their availability.
const Noms kToujours = {"acQuitter", "acOptions", "acAideAPropos", "acAideSommaire", "acAlimentImporter",
                        "acAlimentExporter"};
const Noms kDroitsSansFichier = {"acUtilisateurs", "acAlimentPrincNouveau", "acAlimentSecNouveau",
                                 "MenuNouveauFichierAliments", "acAlimentOuvrirFichierPrinc",
                                 "MenuAlimentOuvrirFichier"};
const Noms kPrincipal = {"acClasseurNouveau", "acClasseurOuvrir", "acAlimentRechercher", "acAlimentVoir",
                         "acAlimentListe", "acAlimentOuvrirFichierSec", "acAlimentChgMotDePassePrinc",
                         "MenuChangerLeMotDePasseDuFichierAli", "acAlimentEnregistrerPrinc",
                         "acAlimentEnregistrerPrincSous", "acAlimentEnregistrerPrincSousOld", "acAlimentPrincMail",
                         "MenuEnregistrerFichierAliments", "MenuMailFichierAliments",
                         "MenuEnregistrerSousFichierAliments", "MenuEnregistrerSousFichierAlimentsOld"};
const Noms kSecondaire = {"acAlimentChgMotDePasseSec", "acAlimentEnregistrerSec", "acAlimentEnregistrerSecSous",
                          "acAlimentEnregistrerSecSousOld", "acAlimentSecMail"};
const Noms kClasseur = {"acClasseurFermer", "acClasseurEnregistrer", "acClasseurEnregistrerSous",
                        "acClasseurEnregistrerSousOld", "acClasseurEnregistrerCommeModele", "acClasseurMail",
                        "acRationCommentaires", "acRationNouvelle", "acRationListeRations", "acRationCloner",
                        "acRationCopierNouvelle", "MenuRationCopier", "acRationCalculer", "acRationAfficherResultat",
                        "acRationEffacer", "acAnalyseDeperditions", "acAnalyseGlobale", "acAnalyseQualitative",
                        "acDistributionAbreuvement", "acDistributionConsommation", "acFichierImprimer",
                        "MenuParamCalc", "acRationParametresUser", "acRationParametresUserDefaut", "MenuParamEco",
                        "acRationParametresEco", "acRationParametresEcoDefaut", "MenuParamEnv",
                        "acRationParametresEnv", "acRationModeOptimisation"};
const Noms kDeuxRations = {"acRationCopierVers", "acRationCopierDepuis", "acRationSupprimer", "acPlanDeDistribution",
                           "acPlanDeDistriDebLact", "acRationsSuccessives", "acRationsStock", "acAnalyseEcoBV"};

EtatCommandes etat(bool w, int rations, bool p, bool s)
{
    EtatCommandes e;
    e.Classeur = w;
    e.NombreRations = rations;
    e.FichierPrinc = p;
    e.FichierSec = s;
    e.Utilisateur = NomAdministrateur;
    e.Droits.fill(true);
    return e;
}

EtatCommandes sans(EtatCommandes e, std::initializer_list<TDroitUtilisateur> droits)
{
    for (TDroitUtilisateur d : droits)
        e.Droits[d] = false;
    return e;
}

Noms moins(Noms n, std::initializer_list<const char*> retires)
{
    for (const char* r : retires)
        n.erase(r);
    return n;
}

TEST(DisponibiliteActions, EnabledSetForEachStateAndRights)
{
    struct Cas {
        const char* nom;
        EtatCommandes etat;
        Noms attendu;
    };
    const Cas cas[] = {
        {"nothing open", etat(false, 0, false, false), unir({kToujours, kDroitsSansFichier})},
        // No workbook can be created or opened without a principal feed file.
        {"secondary name without principal", etat(false, 0, false, true), unir({kToujours, kDroitsSansFichier})},
        {"principal feed file", etat(false, 0, true, false), unir({kToujours, kDroitsSansFichier, kPrincipal})},
        {"both feed files", etat(false, 0, true, true),
         unir({kToujours, kDroitsSansFichier, kPrincipal, kSecondaire})},
        // The ration commands need a workbook; the file commands do not need feeds.
        {"workbook of one ration", etat(true, 1, true, false),
         unir({kToujours, kDroitsSansFichier, kPrincipal, kClasseur})},
        {"workbook without feeds", etat(true, 1, false, false), unir({kToujours, kDroitsSansFichier, kClasseur})},
        {"workbook of two rations", etat(true, 2, true, true),
         unir({kToujours, kDroitsSansFichier, kPrincipal, kSecondaire, kClasseur, kDeuxRations})},
        // A count without an open workbook enables nothing.
        {"rations counted without workbook", etat(false, 5, true, false),
         unir({kToujours, kDroitsSansFichier, kPrincipal})},
        {"no print, no calculation parameters", sans(etat(true, 2, true, false), {DroitImprimerRation, DroitParametresCalcul}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal, kClasseur, kDeuxRations}),
               {"acFichierImprimer", "MenuParamCalc", "acRationParametresUser", "acRationParametresUserDefaut"})},
        {"no economic parameters", sans(etat(true, 1, true, false), {DroitParametresEconomiques}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal, kClasseur}),
               {"MenuParamEco", "acRationParametresEco", "acRationParametresEcoDefaut"})},
        // Without the principal password right neither password can be changed.
        {"no principal password right", sans(etat(false, 0, true, true), {DroitMotDePasseFichierPrinc}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal, kSecondaire}),
               {"acAlimentChgMotDePassePrinc", "acAlimentChgMotDePasseSec", "MenuChangerLeMotDePasseDuFichierAli"})},
        {"no secondary password right", sans(etat(false, 0, true, true), {DroitMotDePasseFichierSec}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal, kSecondaire}), {"acAlimentChgMotDePasseSec"})},
        // The secondary file is saved only where the principal one can be.
        {"no right on the principal file's feeds",
         sans(etat(false, 0, true, true), {DroitNouveauFichierPrinc, DroitMotDePasseFichierPrinc,
                                           DroitModifierAlimentsPrinc, DroitSupprimerAlimentsPrinc}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal}),
               {"acAlimentPrincNouveau", "acAlimentChgMotDePassePrinc", "MenuChangerLeMotDePasseDuFichierAli",
                "acAlimentEnregistrerPrinc", "acAlimentEnregistrerPrincSous", "acAlimentEnregistrerPrincSousOld",
                "acAlimentPrincMail", "MenuEnregistrerFichierAliments", "MenuMailFichierAliments",
                "MenuEnregistrerSousFichierAliments", "MenuEnregistrerSousFichierAlimentsOld"})},
        {"one principal right is enough to save",
         sans(etat(false, 0, true, false), {DroitNouveauFichierPrinc, DroitMotDePasseFichierPrinc,
                                            DroitModifierAlimentsPrinc}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal}),
               {"acAlimentPrincNouveau", "acAlimentChgMotDePassePrinc", "MenuChangerLeMotDePasseDuFichierAli"})},
        {"no secondary feed right", sans(etat(false, 0, true, true), {DroitNouveauFichierSec, DroitMotDePasseFichierSec,
                                                                      DroitModifierAlimentsSec, DroitSupprimerAlimentsSec}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal}), {"acAlimentSecNouveau"})},
        {"no new or open rights", sans(etat(false, 0, true, false), {DroitNouveauFichierPrinc, DroitNouveauFichierSec,
                                                                     DroitOuvrirFichierPrinc, DroitOuvrirFichierSec}),
         moins(unir({kToujours, kDroitsSansFichier, kPrincipal}),
               {"acAlimentPrincNouveau", "acAlimentSecNouveau", "MenuNouveauFichierAliments",
                "acAlimentOuvrirFichierPrinc", "acAlimentOuvrirFichierSec", "MenuAlimentOuvrirFichier"})},
        {"no user management", sans(etat(false, 0, false, false), {DroitGestionUtilisateurs}),
         moins(unir({kToujours, kDroitsSansFichier}), {"acUtilisateurs"})},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(actives(CommandesDisponibles(c.etat)), c.attendu);
        // The rights part of the rule gives each command it governs the same state.
        const std::vector<EtatCommande> tous = CommandesDisponibles(c.etat);
        for (const EtatCommande& d : CommandesSelonDroits(c.etat))
            EXPECT_EQ(d.Actif, CommandeActive(tous, d.Nom)) << d.Nom;
    }
}

TEST(DisponibiliteActions, RightsRuleGovernsTheSecondarySaveLikeTheWholeRule)
{
    // No principal feed right, every secondary one: the secondary save stays off
    // whichever routine applies the rule.
    const EtatCommandes e = sans(etat(true, 1, true, true), {DroitNouveauFichierPrinc, DroitMotDePasseFichierPrinc,
                                                              DroitModifierAlimentsPrinc, DroitSupprimerAlimentsPrinc});
    const auto droits = CommandesSelonDroits(e);
    ASSERT_NE(std::find_if(droits.begin(), droits.end(),
                           [](const EtatCommande& c) { return c.Nom == "acAlimentEnregistrerSec"; }),
              droits.end());
    EXPECT_FALSE(CommandeActive(droits, "acAlimentEnregistrerSec"));
    EXPECT_FALSE(CommandeActive(CommandesDisponibles(e), "acAlimentEnregistrerSec"));
    // Workbook and ration commands are not the rights rule's.
    for (const EtatCommande& c : droits)
        EXPECT_NE(c.Nom, "acRationCalculer");
}

TEST(DisponibiliteActions, UserPasswordChangeIsNotTheAdministrators)
{
    struct Cas {
        const char* utilisateur;
        bool droit;
        bool actif;
    };
    const Cas cas[] = {{"ADMINISTRATEUR", true, false}, {"administrateur", true, false},
                       {"Dupont", true, true}, {"Dupont", false, false}};
    for (const Cas& c : cas) {
        EtatCommandes e = etat(false, 0, false, false);
        e.Utilisateur = c.utilisateur;
        e.Droits[DroitChangerMotDePasse] = c.droit;
        EXPECT_EQ(CommandeActive(CommandesDisponibles(e), "acFichierChangerMotDePasse"), c.actif) << c.utilisateur;
    }
}

TEST(DisponibiliteActions, UndoIsOnlyEverDisabledAndOnlyWithoutWorkbook)
{
    auto liste = [](const EtatCommandes& e) {
        for (const EtatCommande& c : CommandesDisponibles(e))
            if (c.Nom == "acRationDefaireCalcul")
                return std::optional<bool>(c.Actif);
        return std::optional<bool>();
    };
    EXPECT_EQ(liste(etat(false, 0, true, false)), std::optional<bool>(false));
    EXPECT_EQ(liste(etat(true, 2, true, false)), std::nullopt);
}

TEST(DisponibiliteActions, GenerationMenuFollowsOneRule)
{
    struct Cas {
        bool classeur;
        int typeCalcul;
        int typeRation;
        bool visible;
    };
    const Cas cas[] = {
        {true, 3, 10020, true},    {true, 15, 20470, true},  {true, 1, 10020, false},
        {true, 2, 10020, false},   {false, 3, 10020, false}, {true, 3, 10049, true},
        {true, 3, 10050, false},   {true, 3, 10052, false},  {true, 3, 10053, true},
        {true, 15, 20304, true},   {true, 15, 20305, false}, {true, 15, 20307, false},
        {true, 15, 20308, true},
    };
    for (const Cas& c : cas) {
        EtatCommandes e = etat(c.classeur, 1, true, false);
        e.TypeCalcul = c.typeCalcul;
        e.TypeRation = c.typeRation;
        EXPECT_EQ(GenerationRationsVisible(e), c.visible) << c.typeCalcul << " " << c.typeRation;
        if (c.classeur) {
            EXPECT_EQ(GenerationRationsPermise(c.typeCalcul, c.typeRation), c.visible);
        }
    }
}

} // namespace

// While a calculation runs, what closes, saves, replaces or quits the workbook, or changes
// its rations, feed files or parameters, is unavailable; the analyses and help stay as they were.
TEST(DisponibiliteActions, ACalculationSuspendsWhatWouldWorkUnderIt)
{
    EtatCommandes e;
    e.Classeur = true;
    e.NombreRations = 3;
    e.FichierPrinc = true;
    e.FichierSec = true;
    e.Droits.fill(true);
    const Noms libre = actives(CommandesDisponibles(e));
    e.CalculEnCours = true;
    const Noms pendant = actives(CommandesDisponibles(e));
    for (const char* nom : {"acClasseurEnregistrer", "acClasseurEnregistrerSous", "acClasseurEnregistrerSousOld",
                            "acClasseurFermer", "acClasseurOuvrir", "acClasseurNouveau", "acQuitter",
                            "acRationCalculer", "acRationSupprimer", "acRationNouvelle", "acAlimentOuvrirFichierPrinc",
                            "acOptions", "acRationParametresUser"}) {
        EXPECT_TRUE(libre.count(nom)) << nom;
        EXPECT_FALSE(pendant.count(nom)) << nom;
    }
    for (const std::string& nom : libre)
        if (!CommandeSuspenduePendantCalcul(nom))
            EXPECT_TRUE(pendant.count(nom)) << nom;
    // The rights part agrees with the whole rule.
    for (const EtatCommande& c : CommandesSelonDroits(e))
        EXPECT_EQ(c.Actif, pendant.count(std::string(c.Nom)) > 0) << c.Nom;
}
