#include "core/RatApplication.h"

#include "core/ResVersion.h"
#include "core/Routines.h"
#include "core/Scrambler.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"

TRatApplication* RatApp = nullptr;

namespace {

const std::string SectionMonnaies = "MONNAIES";
const std::string SectionParametres = "PARAMETRES";
const std::string SectionUtilisateur = "UTILISATEUR";
const std::string SectionValeurs = "VALEURS";

std::string avecSeparateurFinal(std::string dossier)
{
    if (dossier.empty() || dossier.back() != '/')
        dossier += '/';
    return dossier;
}

// A decimal integer of the settings; the key is named when it does not convert.
int entierParametre(const std::string& valeur, const std::string& section, const std::string& cle)
{
    int resultat = 0;
    if (!vx::tryStrToInt(valeur, resultat))
        throw vx::ConversionError("'" + valeur + "' is not a valid integer value ([" + section + "] " + cle + ")");
    return resultat;
}

std::string ouiNon(bool valeur) { return valeur ? "OUI" : "NON"; }

// The rate is written with "," as decimal separator.
std::string texteTaux(double taux)
{
    std::string texte = vx::floatToStr(taux);
    for (char& c : texte)
        if (c == '.')
            c = ',';
    return texte;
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

    const std::string langue = LireIni(RepertoireData + "Langue.ini", SectionParametres, "LANGUE");
    Langue = langue.empty() ? 0 : entierParametre(langue, SectionParametres, "LANGUE");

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

void TRatApplication::LireParametres()
{
    const std::string ini = FichierIni();

    LireMonnaie(Monnaie1, ini, "MONNAIE1");
    LireMonnaie(Monnaie2, ini, "MONNAIE2");
    LireMonnaie(Monnaie3, ini, "MONNAIE3");
    if (Monnaie1.Libelle.empty()) {
        Monnaie1.Libelle = "Euros";
        Monnaie1.NbDecimales = 2;
        Monnaie1.Symbole = vx::cp1252ToUtf8("\x80");
        Monnaie1.NbKgPourPrix = 1000;
    }

    // Written with "," by the options dialog, as typed (possibly ".") by the first-run wizard.
    CoeffM1VersM2 = 0;
    const std::string taux = LireIni(ini, SectionMonnaies, "COEFFM1VERSM2");
    if (!taux.empty() && !vx::tryStrToFloatAnySeparator(taux, CoeffM1VersM2))
        throw vx::ConversionError("'" + taux + "' is not a valid floating point value ([MONNAIES] COEFFM1VERSM2)");

    AfficherM2 = LireIni(ini, SectionMonnaies, "DISPLAYM2") == "1";
    AfficherCoutContrainte = LireIni(ini, SectionParametres, "DISPLAYCOUTCONTRAINTE") == "OUI";
    AfficherPxi = LireIni(ini, SectionParametres, "DISPLAYPXI") == "OUI";
    ActivationAutoOptim = LireIni(ini, SectionParametres, "AUTOACTIVATEOPTIM") == "OUI";
    DesactiverMajAliments = LireIni(ini, SectionParametres, "DISABLESHOWALIUPDATES") == "OUI";

    NomUtilisateur = LireIni(ini, SectionUtilisateur, "NOM");

    LibellesValeurs.clear();
    UnitesValeurs.clear();
    for (int n = 1; n <= 15; ++n) {
        const std::string libelle = LireIni(ini, SectionValeurs, "VAL" + std::to_string(n));
        LibellesValeurs.push_back(libelle.empty() ? std::to_string(n) : libelle);
        const std::string unite = LireIni(ini, SectionValeurs, "UNITE_VAL" + std::to_string(n));
        UnitesValeurs.push_back(unite.empty() ? "?" : unite);
    }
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

void TRatApplication::LireMonnaie(TRatMonnaie& Monnaie, const std::string& FichierIni, const std::string& Section)
{
    const std::string libelle = LireIni(FichierIni, Section, "LIBELLE");
    if (!libelle.empty())
        Monnaie.Libelle = libelle;
    std::string decimales = LireIni(FichierIni, Section, "NBRE_DECIMALES");
    if (decimales.empty())
        decimales = "2";
    Monnaie.NbDecimales = entierParametre(decimales, Section, "NBRE_DECIMALES");
    const std::string symbole = LireIni(FichierIni, Section, "SYMBOLE");
    if (!symbole.empty())
        Monnaie.Symbole = symbole;
    std::string base = LireIni(FichierIni, Section, "NBKGPOURPRIXMP");
    if (base.empty())
        base = "1";
    Monnaie.NbKgPourPrix = entierParametre(base, Section, "NBKGPOURPRIXMP");
}

bool TRatApplication::EcrireMonnaie(const TRatMonnaie& Monnaie, const std::string& FichierIni,
                                    const std::string& Section)
{
    bool ok = EcrireIni(FichierIni, Section, "LIBELLE", Monnaie.Libelle);
    ok = EcrireIni(FichierIni, Section, "NBRE_DECIMALES", std::to_string(Monnaie.NbDecimales)) && ok;
    ok = EcrireIni(FichierIni, Section, "SYMBOLE", Monnaie.Symbole) && ok;
    ok = EcrireIni(FichierIni, Section, "NBKGPOURPRIXMP", std::to_string(Monnaie.NbKgPourPrix)) && ok;
    return ok;
}

bool TRatApplication::EcrireParametres() const
{
    const std::string ini = FichierIni();
    bool ok = EcrireMonnaie(Monnaie1, ini, "MONNAIE1");
    ok = EcrireMonnaie(Monnaie2, ini, "MONNAIE2") && ok;
    ok = EcrireMonnaie(Monnaie3, ini, "MONNAIE3") && ok;
    ok = EcrireIni(ini, SectionMonnaies, "COEFFM1VERSM2", texteTaux(CoeffM1VersM2)) && ok;
    ok = EcrireIni(ini, SectionMonnaies, "DISPLAYM2", AfficherM2 ? "1" : "0") && ok;
    ok = EcrireIni(ini, SectionParametres, "DISPLAYCOUTCONTRAINTE", ouiNon(AfficherCoutContrainte)) && ok;
    ok = EcrireIni(ini, SectionParametres, "DISPLAYPXI", ouiNon(AfficherPxi)) && ok;
    ok = EcrireIni(ini, SectionParametres, "AUTOACTIVATEOPTIM", ouiNon(ActivationAutoOptim)) && ok;
    ok = EcrireIni(ini, SectionParametres, "DISABLESHOWALIUPDATES", ouiNon(DesactiverMajAliments)) && ok;
    ok = EcrireIni(ini, SectionUtilisateur, "NOM", NomUtilisateur) && ok;
    return ok;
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
