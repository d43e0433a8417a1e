#pragma once
// Reads and writes feed files: the principal file (feeds below 1000), the
// secondary file (from 1000) and manufacturer files. Every save writes a zip
// archive holding the binary file under its bare name; reading takes an
// archive's first entry or a bare binary file, of any version "1.0" to "3.0".
#include "feeds/EnteteAliment.h"

#include <string>
#include <string_view>
#include <vector>

class TRatFichierAliment;
struct FeedRow;

class TESFichierAliment {
public:
    // File parts.
    enum Partie { PartiePrinc = 0, PartieSec = 1, PartieLesDeux = 2, PartieUsine = 3 };

    EnteteAliment EntetePrinc, EnteteSec, EnteteUsine;
    BlocAliment BlocPrinc, BlocSec, BlocUsine;
    std::string NomFichierPrinc, NomFichierSec, NomFichierUsine;
    std::string NomFichierTemp; // the copy in the temporary folder, being read or written
    std::string MotDePassePrinc, MotDePasseSec, MotDePasseUsine;

    // Writes format "3.0" (parts 0, 1, 2 or 3) or "1.6" (parts 0 to 2). True when
    // every file written succeeded. The table's modified flag is cleared only then,
    // and only when the files written hold every feed of the table.
    bool EnregistrerFichiersAliment(TRatFichierAliment& table, int part, bool showProgress);
    bool EnregistrerFichiersAliment16(TRatFichierAliment& table, int part, bool showProgress);

    // Loads part 0, 1 or 2 into the table. A missing secondary file is skipped.
    // Each file is read whole before its feeds are appended, so a failing file adds
    // nothing (with part 2, the principal feeds stay when the secondary file fails).
    bool ChargerFichiersAliment(TRatFichierAliment& table, int part, bool reopen, bool showProgress,
                                bool checkBuild, bool allowExpert);
    // Loads a manufacturer file (versions "1.5" to "3.0") into the emptied table.
    bool ChargerFichierAlimentUsine(TRatFichierAliment& table, const std::string& name);

    // Why the last load or save failed, for logs and the developer tool; empty after success.
    const std::string& DerniereErreur() const { return m_erreur; }

private:
    bool enregistrer(TRatFichierAliment& table, int part, bool showProgress, bool format16);
    bool ecrireFichier(const std::string& name, EnteteAliment& header, BlocAliment& block,
                       const std::string& password, const std::vector<const FeedRow*>& rows,
                       bool format16);
    bool chargerFichier(TRatFichierAliment& table, const std::string& name, EnteteAliment& header,
                        BlocAliment& block, std::string& password, int part, bool checkBuild,
                        bool allowExpert, bool manufacturer);
    bool ouvrirFichierAliment(const std::string& name, std::string& content);

    std::string m_erreur;
};
