#pragma once
// The settings files of the data folder, "Velantix.ini" and "Langue.ini": every
// section and key, the form of its value and what a missing or empty value reads
// as, with typed readers and writers. Nothing is cached: each read opens the file,
// so a change is seen by the next read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class FichierReglages { Velantix, Langue };

// How a value is stored. Switches are compared exactly, case included.
enum class FormeReglage {
    Texte,  // one line of text (a name, a path)
    Lignes, // text whose line breaks are stored as three 0xA4 bytes
    OuiNon, // "OUI" / "NON"
    UnZero, // "1" / "0"
    Entier, // decimal digits
    Taux,   // a real with "," as decimal separator, whatever the machine's
};

struct CleReglage {
    FichierReglages Fichier;
    const char* Section;
    const char* Nom;
    FormeReglage Forme;
    // What a missing or empty value reads as, in the key's form. A switch whose
    // default is on is off only when it holds exactly its off text.
    const char* Defaut;
    int Min = 0; // bounds of an integer; none when both are 0
    int Max = 0;
    bool Manuelle = false; // added to the file by hand only: the program never writes it
};

// ALIMENT: the default feed files and folders.
inline constexpr CleReglage CleFichierAlimentDefaut{FichierReglages::Velantix, "ALIMENT", "FICHIER ALIMENT DEFAUT",
                                                    FormeReglage::Texte, ""};
inline constexpr CleReglage CleFichierAlimentSecondaire{FichierReglages::Velantix, "ALIMENT",
                                                        "FICHIER ALIMENT SECONDAIRE DEFAUT", FormeReglage::Texte, ""};
inline constexpr CleReglage CleRepertoireModeles{FichierReglages::Velantix, "ALIMENT", "REPERTOIRE MODELE DEFAUT",
                                                 FormeReglage::Texte, ""};
inline constexpr CleReglage CleRepertoireRations{FichierReglages::Velantix, "ALIMENT", "REPERTOIRE RATIONS DEFAUT",
                                                 FormeReglage::Texte, ""};

// PARAMETRES: display switches, the lines of a new ration, remembered paths.
inline constexpr CleReglage CleNbLignesParRation{FichierReglages::Velantix, "PARAMETRES", "NBLIGNESPARRATION",
                                                 FormeReglage::Entier, "15", 5, 50};
inline constexpr CleReglage CleAfficherCoutContrainte{FichierReglages::Velantix, "PARAMETRES",
                                                      "DISPLAYCOUTCONTRAINTE", FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage CleAfficherPxi{FichierReglages::Velantix, "PARAMETRES", "DISPLAYPXI",
                                           FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage CleActivationAutoOptim{FichierReglages::Velantix, "PARAMETRES", "AUTOACTIVATEOPTIM",
                                                   FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage CleDesactiverMajAliments{FichierReglages::Velantix, "PARAMETRES",
                                                     "DISABLESHOWALIUPDATES", FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage CleAfficherLabelQualite{FichierReglages::Velantix, "PARAMETRES", "DISPLAY_FIDELIOR",
                                                    FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage ClePlanLaitObjectif{FichierReglages::Velantix, "PARAMETRES", "PLANLACT_LAITOBJ",
                                                FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage ClePlanFourragesEnMB{FichierReglages::Velantix, "PARAMETRES", "PLANLACT_FOURENMB",
                                                 FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage CleEditionExpertSeuil5{FichierReglages::Velantix, "PARAMETRES", "EDITION_EXPERT_LIMA5",
                                                   FormeReglage::OuiNon, "NON"};
inline constexpr CleReglage CleCommentairesListe{FichierReglages::Velantix, "PARAMETRES", "COMMENTAIRESLISTE",
                                                 FormeReglage::OuiNon, "OUI"};
inline constexpr CleReglage CleDernierImport{FichierReglages::Velantix, "PARAMETRES", "LASTIMPORTFILE",
                                             FormeReglage::Texte, ""};
inline constexpr CleReglage CleDestinationDernierImport{FichierReglages::Velantix, "PARAMETRES",
                                                        "LASTDESTIMPORTFILE", FormeReglage::Texte, ""};
inline constexpr CleReglage CleSourceDernierExport{FichierReglages::Velantix, "PARAMETRES", "LASTORIGEXPORTFILE",
                                                   FormeReglage::Texte, ""};
inline constexpr CleReglage CleDernierExport{FichierReglages::Velantix, "PARAMETRES", "LASTEXPORTFILE",
                                             FormeReglage::Texte, ""};

// PARAMETRES_CALCUL: the engine's switches.
inline constexpr CleReglage CleProdPermiseHorsCoef{FichierReglages::Velantix, "PARAMETRES_CALCUL",
                                                   "PRODPERMISEHORSCOEF", FormeReglage::UnZero, "0"};
inline constexpr CleReglage CleRecoIngestionTheoriqueCaprins{FichierReglages::Velantix, "PARAMETRES_CALCUL",
                                                             "RECOINGTHEORIQUECAPRINS", FormeReglage::UnZero, "0"};

// UTILISATEUR: the user's identity.
inline constexpr CleReglage CleNomUtilisateur{FichierReglages::Velantix, "UTILISATEUR", "NOM", FormeReglage::Texte,
                                              ""};
inline constexpr CleReglage CleSociete{FichierReglages::Velantix, "UTILISATEUR", "SOCIETE", FormeReglage::Texte, ""};
inline constexpr CleReglage CleAdresse{FichierReglages::Velantix, "UTILISATEUR", "ADRESSE", FormeReglage::Lignes,
                                       ""};
inline constexpr CleReglage CleTelephone{FichierReglages::Velantix, "UTILISATEUR", "TEL", FormeReglage::Texte, ""};
inline constexpr CleReglage CleFax{FichierReglages::Velantix, "UTILISATEUR", "FAX", FormeReglage::Texte, ""};
inline constexpr CleReglage CleEmail{FichierReglages::Velantix, "UTILISATEUR", "EMAIL", FormeReglage::Texte, ""};

// MAIL: the mail command's defaults.
inline constexpr CleReglage CleMailDestinataires{FichierReglages::Velantix, "MAIL", "DEST", FormeReglage::Texte, ""};
inline constexpr CleReglage CleMailTexte{FichierReglages::Velantix, "MAIL", "TEXTE", FormeReglage::Lignes, ""};

// EDITIONS: the print-outs' header texts and logo.
inline constexpr CleReglage CleIdSociete{FichierReglages::Velantix, "EDITIONS", "IDSOCIETE", FormeReglage::Texte, ""};
inline constexpr CleReglage CleLigne1Commentaire{FichierReglages::Velantix, "EDITIONS", "LIGNE1COMMENTAIRE",
                                                 FormeReglage::Texte, ""};
inline constexpr CleReglage CleLigne2Commentaire{FichierReglages::Velantix, "EDITIONS", "LIGNE2COMMENTAIRE",
                                                 FormeReglage::Texte, ""};
// A bare file name inside the data folder.
inline constexpr CleReglage CleFichierLogo{FichierReglages::Velantix, "EDITIONS", "LOGOFILENAME",
                                           FormeReglage::Texte, ""};
inline constexpr CleReglage CleLigneCommentaireExpert{FichierReglages::Velantix, "EDITIONS", "LIGNECOMMEXPERT",
                                                      FormeReglage::Texte, ""};

// MONNAIES: the conversion rate and the second-currency display.
inline constexpr CleReglage CleTauxM1VersM2{FichierReglages::Velantix, "MONNAIES", "COEFFM1VERSM2",
                                            FormeReglage::Taux, "0"};
inline constexpr CleReglage CleAfficherM2{FichierReglages::Velantix, "MONNAIES", "DISPLAYM2", FormeReglage::UnZero,
                                          "0"};

// SPECIFIQUE: written by hand only.
inline constexpr CleReglage CleRapportRationPerso{FichierReglages::Velantix, "SPECIFIQUE", "RAPPORT RATION PERSO",
                                                  FormeReglage::Texte, "", 0, 0, true};
inline constexpr CleReglage CleCalculPRumen{FichierReglages::Velantix, "SPECIFIQUE", "CALCPRUMEN",
                                            FormeReglage::OuiNon, "OUI", 0, 0, true};

// Langue.ini: 0 French, 1 English, 2 Spanish, 3 Italian, 100 the text ids.
inline constexpr CleReglage CleLangue{FichierReglages::Langue, "PARAMETRES", "LANGUE", FormeReglage::Entier, "0"};

// MONNAIE1 to MONNAIE3: one currency each. An empty label or symbol leaves the
// currency's own as it was.
enum class ChampMonnaie { Libelle, NbDecimales, Symbole, NbKgPourPrix };
inline constexpr int NbMonnaies = 3;
const CleReglage& CleMonnaie(int n, ChampMonnaie champ);

// VALEURS: label ("n" when empty) and unit ("?") of user-defined feed value n.
inline constexpr int NbValeursLibres = 15;
const CleReglage& CleLibelleValeur(int n);
const CleReglage& CleUniteValeur(int n);

// OLDFILES: FICHIER1 (the most recent workbook) to FICHIER8.
inline constexpr int NbFichiersRecents = 8;
const CleReglage& CleFichierRecent(int n);

// Every key of both files, section by section.
const std::vector<CleReglage>& ToutesLesCles();

// A number a reader could not take: the default was used instead.
struct ValeurRejetee {
    CleReglage Cle;
    std::string Texte; // as read
};
// The user's message naming the file, the key, the text read and the default used.
std::string TexteValeurRejetee(const ValeurRejetee& Rejet);

// The rate's text: the general form (up to 15 significant digits) with "," as
// decimal separator, whatever the machine's.
std::string TexteTaux(double Taux);
// A rate written with "," (or "." as typed into older files); false when the text
// is not a number.
bool LireTexteTaux(std::string_view Texte, double& Taux);

// Several values written together: each file is read once, takes every value and
// is saved once, on Enregistrer. A writer of one form used on a key of another, or
// on a key added by hand, is a programming error (std::logic_error).
class TEcritureReglages {
public:
    // RepertoireData: the data folder, with its trailing separator.
    explicit TEcritureReglages(std::string RepertoireData);
    ~TEcritureReglages();
    TEcritureReglages(const TEcritureReglages&) = delete;
    TEcritureReglages& operator=(const TEcritureReglages&) = delete;

    void Texte(const CleReglage& Cle, const std::string& Valeur); // Texte or Lignes
    void Interrupteur(const CleReglage& Cle, bool Valeur);        // OuiNon or UnZero
    void Entier(const CleReglage& Cle, int Valeur);
    void Taux(const CleReglage& Cle, double Valeur);

    // Saves every file written to; false when one could not be read or saved (that
    // file is then left as it was, the others are saved all the same).
    bool Enregistrer();

private:
    struct Fichiers;
    void Ecrire(const CleReglage& Cle, const std::string& Texte);
    std::string m_repertoireData;
    std::unique_ptr<Fichiers> m_fichiers;
};

// The settings files of one data folder, one value per call. A reader or writer of
// one form used on a key of another, or a writer used on a key added by hand, is a
// programming error (std::logic_error).
class TReglagesIni {
public:
    // RepertoireData: the data folder, with its trailing separator.
    explicit TReglagesIni(std::string RepertoireData);

    // The data folder followed by "Velantix.ini" or "Langue.ini".
    std::string Chemin(const CleReglage& Cle) const;

    // The stored text as it stands, line breaks restored; empty when missing.
    std::string Brut(const CleReglage& Cle) const;
    // Texte or Lignes (line breaks as CR LF): the value, the default when empty.
    std::string Texte(const CleReglage& Cle) const;
    // OuiNon or UnZero.
    bool Interrupteur(const CleReglage& Cle) const;
    // The default when empty; a text that is not an integer gives the default too
    // and is added to Rejets. Kept within the key's bounds.
    int Entier(const CleReglage& Cle, std::vector<ValeurRejetee>* Rejets = nullptr) const;
    // The default when empty; a text that is not a number gives the default too
    // and is added to Rejets.
    double Taux(const CleReglage& Cle, std::vector<ValeurRejetee>* Rejets = nullptr) const;

    // False when the file cannot be written.
    bool EcrireTexte(const CleReglage& Cle, const std::string& Valeur) const;
    bool EcrireInterrupteur(const CleReglage& Cle, bool Valeur) const;
    bool EcrireEntier(const CleReglage& Cle, int Valeur) const;
    bool EcrireTaux(const CleReglage& Cle, double Valeur) const;

private:
    std::string m_repertoireData;
};
