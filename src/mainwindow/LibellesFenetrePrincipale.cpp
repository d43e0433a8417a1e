#include "mainwindow/LibellesFenetrePrincipale.h"

namespace {

constexpr LibelleControle kLibelles[] = {
    // File menu.
    {"MenuFichier", 1000}, {"MenuNouveauClasseur", 1001}, {"MenuOuvrirClasseur", 1002},
    {"MenuReouvrirClasseur", 1003}, {"MenuFermerClasseur", 1004}, {"MenuEnregistrerClasseur", 1005},
    {"MenuEnregistrerClasseursous", 1006}, {"MenuEnregistrerEtEnvoyerParMail", 1007},
    {"MenuEnregistrerRationModele", 1008}, {"MenuEnregistrerVersionAnterieure", 1009},
    {"MenuFichierImprimer", 1010}, {"MenuFichierChangerPwd", 1011}, {"MenuQuitter", 1012},
    // Feeds menu; every principal sub-item 1015, every secondary one 1016.
    {"MenuAliments", 1013}, {"MenuNouveauFichierAliments", 1014}, {"MenuNouveauFichAliPrinc", 1015},
    {"MenuNouveauFichAliSec", 1016}, {"MenuAlimentOuvrirFichier", 1017}, {"MenuAlimentOuvrirFichierPrinc", 1015},
    {"MenuAlimentOuvrirFichierSec", 1016}, {"MenuEnregistrerFichierAliments", 1018}, {"MenuAlimentEnrPrinc", 1015},
    {"MenuAlimentEnrSec", 1016}, {"MenuEnregistrerSousFichierAliments", 1019}, {"MenuAlimentEnrSousPrinc", 1015},
    {"MenuAlimentEnrSousSec", 1016}, {"MenuMailFichierAliments", 1020}, {"MenuMailFichierAlimentsPrinc", 1015},
    {"MenuMailFichierAlimentsSec", 1016}, {"MenuEnregistrerSousFichierAlimentsOld", 1072},
    {"MenuEnregistrerSousFichierAlimentsOldPrinc", 1015}, {"MenuEnregistrerSousFichierAlimentsOldSec", 1016},
    {"MenuListedesAliments", 1021}, {"MenuChangerLeMotDePasseDuFichierAli", 1022}, {"MenuPwdPrincAli", 1015},
    {"MenuPwdSecAli", 1016}, {"MenuAlimentImporter", 1023}, {"MenuAlimentExporter", 1024},
    // Ration menu.
    {"MenuRation", 1025}, {"MenuNouvelleRation", 1026}, {"MenuSupprimerRation", 1027}, {"MenuListeRations", 1028},
    {"MenuCommentairesRation", 1029}, {"MenuCalculer", 1030}, {"MenuDefaireCalcul", 1031},
    {"MenuResultatsSynthetiques", 1032}, {"MenuRationCopier", 1033}, {"MenuClonerRation", 1034},
    {"MenuVersNouvelleRation", 1035}, {"MenuVersRation", 1036}, {"MenuDepuisRation", 1037},
    {"MenuEffacerRation", 1038}, {"MenuGenererDesRations", 1039}, {"MenuCourbeDeCroissanceGenisse", 1104},
    {"MenuParamEnv", 1040}, {"MenuParamCalc", 1041}, {"MenuRationParametresCalc", 1042},
    {"MenuRationParametresCalcDefaut", 1043}, {"MenuParamEco", 1044}, {"MenuRationParamEco", 1042},
    {"MenuParEcoParDefaut", 1043},
    // Analysis menu.
    {"MenuAnalyse", 1045}, {"MenuAnalyseGlobale", 1046}, {"MenuActiviteRuminale", 1047},
    {"MenuApportsIntestinaux", 1048}, {"MenuMinerauxMajeurs", 1049}, {"MenuOligoVitamines", 1050},
    {"MenuAnalyseQualitative", 1051}, {"MenuDeperditions", 1052}, {"MenuAnalyseEconomique", 1053},
    {"MenuIndicateursPerformance", 1101},
    // Distribution menu.
    {"MenuDistribution", 1054}, {"MenuAbreuvement", 1055}, {"MenuStockRation", 1056}, {"MenuStockRations", 1231},
    {"MenuPlanDistribution", 1057}, {"MenuRationsSuccessives", 1059}, {"MenuPlanDistrDebLact", 1103},
    // Configuration and Help menus.
    {"MenuConfiguration", 1060}, {"MenuParametres", 1061}, {"MenuParametresUtilisateursAppli", 1062},
    {"MenuSetParams", 1064}, {"MenuAide", 1065}, {"MenuSommaire", 1066}, {"MenuCheckUpdates", 1102},
    {"MenuApropos", 1067},
    // Button hints.
    {"spNouveauClasseurRation", 1073, true}, {"spOuvrirRation", 1074, true}, {"btnReouvrir", 1075, true},
    {"spFermerRation", 1076, true}, {"spEnregistrerRation", 1077, true}, {"spImprimer", 1078, true},
    {"spCalculer", 1079, true}, {"spAnnulerLeCalcul", 1080, true}, {"spResultatsSynthetiques", 1081, true},
    {"spAnalyseGlobale", 1082, true}, {"spAnalyseQualitative", 1083, true}, {"spRationParamCalcul", 1084, true},
    {"spRationParamEnv", 1099, true}, {"spRationParamEco", 1085, true}, {"spRationAjouter", 1086, true},
    {"spRationSupprimer", 1087, true}, {"spListeRations", 1088, true}, {"spListeAliment", 1089, true},
    {"spGoToOptimize", 1090, true}, {"spOptimParamBase", 1091, true}, {"spOptimParamEqRum", 1095, true},
    {"spOptimParamImmu", 1096, true}, {"spOptimParamTP", 1097, true}, {"spOptimParamSanteRepro", 1098, true},
    {"spOptimEffaceContraintes", 1093, true}, {"spOptimEffAlim", 1105, true}, {"spOptimFiliere", 1106, true},
    // Constraint preset popups.
    {"MenuOptimParamBaseTous", 1200}, {"MenuOptimParamBaseEqRumTous", 1200}, {"MenuOptimParamSanteReproTous", 1200},
    {"MenuOptimParamImmuTous", 1200}, {"MenuOptimParamTPTous", 1200}, {"MenuOptimParamBaseEffacer", 1201},
    {"MenuOptimParamBaseEqRumEffacer", 1201}, {"MenuOptimParamSanteReproEffacer", 1201},
    {"MenuOptimParamImmuEffacer", 1201}, {"MenuOptimParamTPEffacer", 1201}, {"MenuOptimEffAlimEffacer", 1201},
    {"MenuOptimFiliereEffacer", 1201}, {"MenuOptimParamBaseUE", 1202}, {"MenuOptimParamBaseUF", 1203},
    {"MenuOptimParamBasePDIE", 1204}, {"MenuOptimParamBasePDIN", 1205}, {"MenuOptimParamBaseCa", 1206},
    {"MenuOptimParamBaseP", 1207}, {"MenuOptimParamBasePR", 1208}, {"MenuOptimParamBasePDIA", 1209},
    {"MenuOptimParamTPPDIA", 1209}, {"MenuOptimParamBaseEqRumADF", 1210},
    {"MenuOptimParamBaseEqRumAmidonsolubleSucres", 1211}, {"MenuOptimParamBaseEqRumIF", 1212},
    {"MenuOptimParamBaseEqRumSoufre", 1213}, {"MenuOptimParamSanteReproMg", 1214},
    {"MenuOptimParamSanteReproNa", 1215}, {"MenuOptimParamSanteReproCu", 1216},
    {"MenuOptimParamSanteReproZn", 1217}, {"MenuOptimParamSanteReproVitA", 1218},
    {"MenuOptimParamSanteReproVitD", 1219}, {"MenuOptimParamImmuSe", 1220}, {"MenuOptimParamImmuVitE", 1221},
    {"MenuOptimParamTPLysdi", 1222}, {"MenuOptimParamTPMetdi", 1223}, {"MenuOptimParamTPLeudi", 1224},
    {"MenuOptimParamTPHisdi", 1225}, {"MenuOptimParamTPThrdi", 1226}, {"MenuOptimParamTPPhedi", 1227},
    {"MenuOptimEffAlimAGE", 1241}, {"MenuOptimFiliereIT3", 1242},
};

} // namespace

std::span<const LibelleControle> LibellesFenetrePrincipale()
{
    return kLibelles;
}
