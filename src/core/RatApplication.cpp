#include "core/RatApplication.h"

#include "core/ReglagesIni.h"
#include "core/ResVersion.h"
#include "core/Routines.h"
#include "core/Scrambler.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"

TRatApplication* RatApp = nullptr;

namespace {

std::string avecSeparateurFinal(std::string dossier)
{
    if (dossier.empty() || dossier.back() != '/')
        dossier += '/';
    return dossier;
}

} // namespace

TRatApplication::TRatApplication(const std::string& repertoireApplication, const TResVersion* version)
{
    RepertoireApplication = avecSeparateurFinal(repertoireApplication);
    RepertoireData = RepertoireApplication + "Data/";
    FichierModele.clear();

    LireParametres();

    CalculEnCours = false;
    RationCopiee = false;
    MotDePasseParametres.clear();
    LireFichierVerrou();

    const TResVersion versionProgramme;
    const TResVersion& v = version ? *version : versionProgramme;
    LibelleVersion = "Velantix v" + v.ProductVersion;
    VersionTest = v.EstVersionTest();

    NouvelAlimentDepuisRation = false;

    Langue = Reglages().Entier(CleLangue, &ValeursRejetees);

    RemplirChampsSaisieRation();
    RemplirChampsAliment();
    RemplirChampsOptionnels();

    GroupeCourant = 0;
    LibellesGroupes = {""};
    NumerosRationsGroupe.clear();
    NumerosGroupes = {"0"};
}

TRatApplication::~TRatApplication()
{
    // Freed in this order; ParametresCourants belongs to the parameter-set cache.
    LibellesValeurs.clear();
    UnitesValeurs.clear();
    ParametresGeneraux.reset();
    ParametresDefaut.reset();
    LibellesGroupes.clear();
    NumerosRationsGroupe.clear();
    NumerosGroupes.clear();
    ChampsSaisieRation.clear();
    ChampsAliment.clear();
    ChampsOptionnels.clear();
    Utilisateur.reset();
    FichierRation.reset();
    FichierAliment.reset();
}

std::string TRatApplication::FichierIni() const { return RepertoireData + "Velantix.ini"; }

TReglagesIni TRatApplication::Reglages() const { return TReglagesIni(RepertoireData); }

void TRatApplication::LireParametres()
{
    const TReglagesIni ini = Reglages();
    LireMonnaies();

    AfficherCoutContrainte = ini.Interrupteur(CleAfficherCoutContrainte);
    AfficherPxi = ini.Interrupteur(CleAfficherPxi);
    ActivationAutoOptim = ini.Interrupteur(CleActivationAutoOptim);
    DesactiverMajAliments = ini.Interrupteur(CleDesactiverMajAliments);

    NomUtilisateur = ini.Texte(CleNomUtilisateur);

    LibellesValeurs.clear();
    UnitesValeurs.clear();
    for (int n = 1; n <= NbValeursLibres; ++n) {
        LibellesValeurs.push_back(ini.Texte(CleLibelleValeur(n)));
        UnitesValeurs.push_back(ini.Texte(CleUniteValeur(n)));
    }
}

TRatMonnaie TRatApplication::Monnaie1ParDefaut()
{
    return {"Euros", 2, vx::cp1252ToUtf8("\x80"), 1000};
}

void TRatApplication::LireMonnaies()
{
    const TReglagesIni ini = Reglages();
    // Whatever else the section holds, no label means the euro.
    if (ini.Texte(CleMonnaie(1, ChampMonnaie::Libelle)).empty())
        Monnaie1 = Monnaie1ParDefaut();
    else
        LireMonnaie(Monnaie1, ini, 1, &ValeursRejetees);
    LireMonnaie(Monnaie2, ini, 2, &ValeursRejetees);
    LireMonnaie(Monnaie3, ini, 3, &ValeursRejetees);

    CoeffM1VersM2 = ini.Taux(CleTauxM1VersM2, &ValeursRejetees);
    AfficherM2 = ini.Interrupteur(CleAfficherM2);
}

void TRatApplication::SignalerValeursRejetees()
{
    if (ValeursRejetees.empty())
        return;
    std::string texte;
    for (const ValeurRejetee& rejet : ValeursRejetees)
        texte += (texte.empty() ? "" : "\n") + TexteValeurRejetee(rejet);
    ValeursRejetees.clear();
    AfficherMessage(texte, vx::ui::Warning, vx::ui::ButtonOk);
}

void TRatApplication::LireFichierVerrou()
{
    const auto contenu = vx::fs::readFile(RepertoireData + "Velantix.lck");
    if (!contenu)
        return;
    // Only the line end goes: a file written without one keeps its last character.
    std::string ligne = *contenu;
    while (!ligne.empty() && (ligne.back() == '\n' || ligne.back() == '\r'))
        ligne.pop_back();
    MotDePasseParametres = vx::cp1252ToUtf8(UnscrambleText(ligne));
}

std::string TRatApplication::LibelleCode(int Code)
{
    int id = 0;
    switch (Code) {
    case 10: id = 100025; break;
    case 20: id = 100027; break;
    case 30: id = 100026; break;
    case 40: id = 100028; break;
    default: return {};
    }
    return Traductor ? Traductor->Traduire(id) : std::string();
}

void TRatApplication::LireMonnaie(TRatMonnaie& Monnaie, const TReglagesIni& Ini, int N,
                                  std::vector<ValeurRejetee>* Rejets)
{
    const std::string libelle = Ini.Texte(CleMonnaie(N, ChampMonnaie::Libelle));
    if (!libelle.empty())
        Monnaie.Libelle = libelle;
    Monnaie.NbDecimales = Ini.Entier(CleMonnaie(N, ChampMonnaie::NbDecimales), Rejets);
    const std::string symbole = Ini.Texte(CleMonnaie(N, ChampMonnaie::Symbole));
    if (!symbole.empty())
        Monnaie.Symbole = symbole;
    Monnaie.NbKgPourPrix = Ini.Entier(CleMonnaie(N, ChampMonnaie::NbKgPourPrix), Rejets);
}

void TRatApplication::EcrireMonnaie(const TRatMonnaie& Monnaie, TEcritureReglages& Ecriture, int N)
{
    Ecriture.Texte(CleMonnaie(N, ChampMonnaie::Libelle), Monnaie.Libelle);
    Ecriture.Entier(CleMonnaie(N, ChampMonnaie::NbDecimales), Monnaie.NbDecimales);
    Ecriture.Texte(CleMonnaie(N, ChampMonnaie::Symbole), Monnaie.Symbole);
    Ecriture.Entier(CleMonnaie(N, ChampMonnaie::NbKgPourPrix), Monnaie.NbKgPourPrix);
}

bool TRatApplication::EcrireParametres() const
{
    TEcritureReglages ecriture(RepertoireData);
    EcrireMonnaie(Monnaie1, ecriture, 1);
    EcrireMonnaie(Monnaie2, ecriture, 2);
    EcrireMonnaie(Monnaie3, ecriture, 3);
    ecriture.Taux(CleTauxM1VersM2, CoeffM1VersM2);
    ecriture.Interrupteur(CleAfficherM2, AfficherM2);
    ecriture.Interrupteur(CleAfficherCoutContrainte, AfficherCoutContrainte);
    ecriture.Interrupteur(CleAfficherPxi, AfficherPxi);
    ecriture.Interrupteur(CleActivationAutoOptim, ActivationAutoOptim);
    ecriture.Interrupteur(CleDesactiverMajAliments, DesactiverMajAliments);
    ecriture.Texte(CleNomUtilisateur, NomUtilisateur);
    return ecriture.Enregistrer();
}

void TRatApplication::RemplirChampsSaisieRation()
{
    ChampsSaisieRation = {"RAT_PDSVIF", "RAT_GMQ",       "RAT_GESTATION",   "RAT_VELAGE", "RAT_ETATCORP",
                          "RAT_PRODLAIT", "RAT_PDSVEAU", "RAT_ECARTETAT",   "RAT_PROLIFICITE", "RAT_TB",
                          "RAT_TP",     "RAT_POURPRIM",  "RAT_DUREE",       "RAT_NIV_ETABLE", "RAT_STADE_LACT"};
}

void TRatApplication::RemplirChampsAliment()
{
    ChampsAliment = {
        "PMS",       "NOMEL",      "PCTMEL",     "UEL",       "UEB",         "UEM",        "UFL",    "UFV",
        "PDIN",      "PDIE",       "PDIA",       "MAT",       "COUT1",       "COUT2",      "COUT3",  "IFIB",
        "LC",        "CELLBRUTE",  "NDF",        "LIGNINE",   "PECTINES",    "AG",         "AGMONO", "AGSATURE",
        "AGPOLY",    "AGLIBRE",    "AGMIL",      "AGPIL",     "MATGRA",      "MATGRALIBRE", "AGE",   "IT3",
        "C160",      "C181",       "C182",       "C183",      "SUCRE",       "AMIDTOT",    "AMIDSOLUBLE",
        "AMIDRUMEN", "AMIDINTES",  "LYSDI",      "METDI",     "PHEDI",       "HISDI",      "LEUDI",  "THRDI",
        "ARGDI",     "PR",         "I",          "CO",        "MN",          "FE",         "MO",     "ZN",
        "CU",        "SE",         "CATOT",      "CADIG",     "PTOT",        "PDIG",       "MGTOT",  "MGDIG",
        "NATOT",     "NADIG",      "S",          "KTOT",      "KDIG",        "CLTOT",      "CLDIG",  "MM",
        "VITA",      "VITB1",      "VITD",       "VITE",      "AGV",         "PA",         "PT",     "PTM",
        "TYPSPE",    "AGINSATURES", "AMIDSUCRE", "KGMS",      "KGMB",        "CAT",        "TYPE",   "CALCAUTOPA",
        "CALCAUTOAGE", "CALCAUTOIT3", "COMMENT", "CACAR",     "PCAR",        "MGCAR",      "NACAR",  "KCAR",
        "CLCAR",     "CAKG",       "PKG",        "BIOPH"};
}

void TRatApplication::RemplirChampsOptionnels()
{
    ChampsOptionnels = {"AMIDRUMEN", "AMIDINTES", "AMIDSOLUBLE", "AMIDSUCRE", "PECTINES",    "AGMONO", "AGSATURE",
                        "AGPOLY",    "AGLIBRE",   "AGMIL",       "AGPIL",     "MATGRA",      "MATGRALIBRE", "IT3",
                        "CALCAUTOIT3", "AGE",     "CALCAUTOAGE", "C160",      "C181",        "C182",   "C183",
                        "PHEDI",     "HISDI",     "LEUDI",       "THRDI",     "ARGDI",       "PR",     "PA",
                        "PT",        "CALCAUTOPA", "PTM",        "AGV"};
}

TRatApplication* CreerRatApp(const std::string& repertoireApplication)
{
    auto nouveau = std::make_unique<TRatApplication>(repertoireApplication);
    delete RatApp;
    RatApp = nouveau.release();
    return RatApp;
}

void LibererRatApp()
{
    delete RatApp;
    RatApp = nullptr;
}
