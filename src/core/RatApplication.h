#pragma once
// The application object: program and data folders, the settings of Velantix.ini
// and Langue.ini, the three currencies, the current user, the current ration and
// calculation state, the parameter tables and the shared field-name lists.
#include <memory>
#include <string>
#include <vector>

class TZephraUser;
class TESFichierAliment;
class TESFichierRation;
class TRatParametres;
class TResVersion;
class TReglagesIni;
class TEcritureReglages;
struct ValeurRejetee; // core/ReglagesIni.h

// One currency.
struct TRatMonnaie {
    std::string Libelle;
    int NbDecimales = 0;
    std::string Symbole;  // put in place of "%M1", "%M2" or "%M3"
    int NbKgPourPrix = 0; // kilograms a feed price refers to
    bool operator==(const TRatMonnaie&) const = default;
};

class TRatApplication {
public:
    // repertoireApplication: the program's folder (the data folder is its "Data"
    // subfolder). version: the program's own when null. A number of the settings
    // that does not convert takes its default and is kept in ValeursRejetees.
    explicit TRatApplication(const std::string& repertoireApplication, const TResVersion* version = nullptr);
    ~TRatApplication();
    TRatApplication(const TRatApplication&) = delete;
    TRatApplication& operator=(const TRatApplication&) = delete;

    int TypeCalcul = 0;
    bool CalculEnCours = false;
    std::shared_ptr<TZephraUser> Utilisateur;         // owned; set by the program body
    std::shared_ptr<TESFichierAliment> FichierAliment; // owned; set by whoever builds it
    std::shared_ptr<TESFichierRation> FichierRation;   // owned; set by whoever builds it
    std::string FichierModele;
    std::string NomUtilisateur;
    std::string MotDePasseParametres; // empty when the parameters are not locked
    double CoeffM1VersM2 = 0;
    bool AfficherM2 = false;
    TRatMonnaie Monnaie1;
    TRatMonnaie Monnaie2;
    TRatMonnaie Monnaie3;
    bool AfficherCoutContrainte = false;
    bool AfficherPxi = false;
    bool DesactiverMajAliments = false;
    bool ActivationAutoOptim = false;
    int Langue = 0;
    std::shared_ptr<TRatParametres> ParametresGeneraux; // owned
    std::string RepertoireApplication; // with a trailing separator
    std::string RepertoireData;        // RepertoireApplication + "Data/"
    int TypeRation = 0;
    std::string LibelleProduction;
    bool NouvelAlimentDepuisRation = false;
    bool RationCopiee = false;
    std::string LibelleVersion;
    std::vector<std::string> LibellesValeurs;
    std::vector<std::string> UnitesValeurs;
    std::vector<std::string> NumerosRationsGroupe;
    std::vector<std::string> NumerosGroupes;
    bool VersionTest = false;
    TRatParametres* ParametresCourants = nullptr;      // belongs to the parameter-set cache
    std::shared_ptr<TRatParametres> ParametresDefaut; // owned
    int NoRationModele = 0;
    int NoRation = 0;
    bool AnnulationInsertionLigne = false;
    std::vector<std::string> LibellesGroupes;
    int GroupeCourant = 0;
    std::vector<std::string> ChampsSaisieRation;
    std::vector<std::string> ChampsAliment;
    std::vector<std::string> ChampsOptionnels;
    // Numbers of the settings read in place of a text that was not one, until told.
    std::vector<ValeurRejetee> ValeursRejetees;

    // RepertoireData + "Velantix.ini".
    std::string FichierIni() const;
    // The settings files of the data folder.
    TReglagesIni Reglages() const;

    // Translated label of a species code (10, 20, 30, 40); empty for any other.
    static std::string LibelleCode(int Code);
    // Reads / writes currency N's section ("MONNAIE1".."MONNAIE3"); an empty label
    // or symbol leaves the currency's own. A number that does not convert takes its
    // default and is added to Rejets.
    static void LireMonnaie(TRatMonnaie& Monnaie, const TReglagesIni& Ini, int N,
                            std::vector<ValeurRejetee>* Rejets = nullptr);
    static void EcrireMonnaie(const TRatMonnaie& Monnaie, TEcritureReglages& Ecriture, int N);
    // Currency 1 while MONNAIE1 has no label: "Euros", 2 decimals, the euro sign, 1000 kg.
    static TRatMonnaie Monnaie1ParDefaut();
    // The three currencies (currency 1 is the euro while MONNAIE1 has no label),
    // the conversion rate and the second-currency display, from the settings file.
    void LireMonnaies();
    // Writes the settings the options dialog changes, with the keys and encodings they are read with.
    bool EcrireParametres() const;
    // Tells the user, one message, which settings were not numbers; then forgets them.
    void SignalerValeursRejetees();

    void RemplirChampsSaisieRation();
    void RemplirChampsAliment();
    void RemplirChampsOptionnels();

private:
    void LireParametres();
    void LireFichierVerrou();
};

// The one application object, created first and freed last by the program body.
extern TRatApplication* RatApp;
// Creates the application object for that program folder and installs it as RatApp
// (freeing any previous one). A failure passes on and leaves RatApp as it was.
TRatApplication* CreerRatApp(const std::string& repertoireApplication);
void LibererRatApp();
