#pragma once
// The program started without windows, as the developer tool, the tests and the
// benchmarks run it: the texts, the application object, the parameter-set
// cache, the engine and the ration data module over one program folder,
// installed as the program's globals while the session lives; a workbook
// opened by its path.
#include <memory>
#include <string>
#include <vector>

class TCalculRation;
class TDmRation;
class TParametresCache;
class TRatApplication;
class TRatFichierAliment;

class TProgrammeSansFenetre {
public:
    TProgrammeSansFenetre();
    // Takes everything down in the reverse order and puts the globals it set back to null.
    ~TProgrammeSansFenetre();
    TProgrammeSansFenetre(const TProgrammeSansFenetre&) = delete;
    TProgrammeSansFenetre& operator=(const TProgrammeSansFenetre&) = delete;

    // Starts over DossierProgramme (its "Data" folder holds the translation table
    // and the parameter files), numbers read and written with ".". The texts
    // already installed stay; otherwise the data folder's are loaded in Langue.
    // False, with Erreur() and nothing left installed, when the data folder or
    // its texts cannot be read.
    bool Demarrer(const std::string& DossierProgramme, int Langue = 0);
    // Reads a feed library file (both parts) and hands it to the data module.
    bool ChargerAliments(const std::string& Fichier);
    // Opens the workbook file as the program's open command does.
    bool Ouvrir(const std::string& Classeur);

    // The rations of the workbook, in table order.
    std::vector<int> Numeros();
    // Makes ration No the current one of the tables and of the engine.
    bool Choisir(int No);

    // What went wrong last, in one line that names the folder or file.
    const std::string& Erreur() const { return m_erreur; }

    // Valid between a successful Demarrer and the end of the session.
    TRatApplication& App();
    TParametresCache& Cache();
    TCalculRation& Moteur();
    TDmRation& Dm();
    TRatFichierAliment& Aliments();

private:
    struct Pieces;
    void Arreter();
    // Throws a logic error outside a started session.
    void Verifier() const;

    std::unique_ptr<Pieces> m;
    std::string m_erreur;
};
