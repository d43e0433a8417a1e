#pragma once
// Every setting the options dialog shows, as one set: read from the settings files
// and the application object, written back key by key with the application
// object's copies brought up to date.
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"

#include <array>
#include <string>
#include <vector>

struct TReglagesOptions {
    // ALIMENT
    std::string FichierAlimentPrinc;
    std::string FichierAlimentSec;
    std::string RepertoireModeles;
    std::string RepertoireRations;
    // PARAMETRES
    int NbLignesParRation = 15; // 5 to 50
    bool AfficherLabelQualite = false;
    bool PlanLaitObjectif = false;
    bool PlanFourragesEnMB = false; // forage quantities in kg of fresh matter
    bool EditionExpertSeuil5 = false;
    bool AfficherCoutContrainte = false;
    bool AfficherPxi = false;
    bool DesactiverMajAliments = false;
    bool ActivationAutoOptim = false;
    // PARAMETRES_CALCUL
    bool ProdPermiseHorsCoef = false;
    bool RecoIngestionTheoriqueCaprins = false;
    // UTILISATEUR; the address with CR LF between its lines
    std::string Nom;
    std::string Societe;
    std::string Adresse;
    std::string Telephone;
    std::string Fax;
    std::string Email;
    // MAIL; the body with CR LF between its lines
    std::string MailDestinataires;
    std::string MailTexte;
    // EDITIONS
    std::string IdSociete;
    std::string Ligne1Commentaire;
    std::string Ligne2Commentaire;
    std::string FichierLogo; // a bare file name inside the data folder
    std::string LigneCommentaireExpert;
    // MONNAIES, MONNAIE1 to MONNAIE3
    std::array<TRatMonnaie, NbMonnaies> Monnaies;
    double CoeffM1VersM2 = 0;
    bool AfficherM2 = false;
    // VALEURS: NbValeursLibres each
    std::vector<std::string> LibellesValeurs;
    std::vector<std::string> UnitesValeurs;
    // Langue.ini
    int Langue = 0;

    bool operator==(const TReglagesOptions&) const = default;
};

// The settings file's keys, and what the application object holds in memory since
// start-up: the currencies, the rate, the display switches, the value labels and
// units, the language. A number of lines that is not an integer reads as 15.
TReglagesOptions LireReglagesOptions(const TRatApplication& App);

// Writes every key of the set (not the remembered paths, the reopen list, the
// comments panel nor the hand-written keys) and the language, then gives the
// application object the values it holds in memory, as start-up would read them
// back. The values go into each file at once; false when a file could not be read
// or saved, which is then left as it was.
bool EcrireReglagesOptions(const TReglagesOptions& Reglages, TRatApplication& App);

// The price basis in kg after one step of the second and third currencies'
// up-downs: 1, 50, 100 ... 10000, nothing past either end.
int PasKgPrix(int Valeur, bool Monter);
