#pragma once
// Reads a delimited feed text into a feed table, numbering the feeds by one of
// four modes. The rows stay posted in the table; saving them is the caller's.
#include <string>
#include <unordered_set>
#include <vector>

class TRatFichierAliment;
namespace vx { class Field; }

class TImportFichierAli {
public:
    // Numbering modes.
    enum {
        ModeRemplacer = 0,        // a feed with the number is replaced
        ModeNouveauSiExiste = 1,  // a new number when the number is taken
        ModeToujoursNouveau = 2,  // always a new number
        ModeMettreAJour = 3       // the feed with the number is updated, the others added
    };
    // The numbers the destination file takes: any, or only those of the open
    // principal file (below 1000) or of the open secondary file (from 1000), so
    // that every imported feed shows once the library reloads that file.
    enum { PlageLibre = 0, PlagePrinc = 1, PlageSec = 2 };

    std::string FichierSource;
    TRatFichierAliment* TableDestination = nullptr;
    int ModeNumerotation = ModeMettreAJour;
    int Plage = PlageLibre;
    std::vector<std::string> Lignes; // the lines after the first one, UTF-8
    std::string LigneCourante;
    int NumeroMax = 0;
    bool PasDuProduit = false;
    // Feeds added, and existing feeds replaced or updated, by the last run.
    int NbCrees = 0;
    int NbRemplaces = 0;

    // True when every line was imported. A failure shows its message (error box)
    // except for a line without separator; the rows posted before stay.
    bool Importer();

private:
    void OuvrirFichierTexte(std::string& contenu);
    void LireLignes();
    void CalculerNumeroMax();
    bool LireEnteteColonnes();
    bool ImporterLigne(std::size_t numeroLigne);
    int NumeroAliment(int n);
    void AffecterValeur(vx::Field& Champ, const std::string& Texte, bool estCite);
    bool NumeroPris(int n) const;
    int NouveauNumero();
    int NumeroDansPlage(int n) const;

    struct Colonne {
        std::string nom;
        int index; // -1 for a last name that is no field
    };
    char m_separateur = ';';
    std::vector<Colonne> m_colonnes;
    std::unordered_set<int> m_numeros; // every number of the table
    bool m_remplace = false;           // the line being read replaces an existing feed
};
