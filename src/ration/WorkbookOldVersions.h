#pragma once
// The readers of the workbook versions other than the current "3.2": one set
// per version text, looked up by the load drivers of TESFichierRation. A
// reader takes its record count from the file object's BlocCompteurs (the
// total-row reader is given its count), reads its records with
// TESFichierRation::LireEnregistrement, appends and posts one row per record
// and returns false on a short file or a bad record.
#include <cstddef>
#include <string_view>

class TESFichierRation;
class TRatFichierRation;
class TRatFichierDetailRation;
class TRatFichierCumulRation;

struct TablesClasseur;

// Bytes of one ration-header, ration-line and total-row record of a version.
struct WbTaillesEnregistrements {
    std::size_t Ration, Ligne, Cumul;
};

struct WbLecteursVersion {
    // Ration headers. Optimisation: the five tables RatRes, RatMin, RatMax,
    // RatState, RatCout for the versions that store no optimisation rows (they
    // get one empty row per ration), or nullptr when only headers are read.
    bool (*LireRations)(TESFichierRation& Fichier, TRatFichierRation& Rations,
                        TRatFichierCumulRation* const* Optimisation);
    bool (*LireLignesRation)(TESFichierRation& Fichier, TRatFichierDetailRation& Lignes);
    // N total-row records into one total or optimisation table.
    bool (*LireCumuls)(TESFichierRation& Fichier, TRatFichierCumulRation& Cumuls, int N);
    // "1.3" and later: five runs of optimisation rows follow the total rows.
    bool OptimisationStockee;
    // The record sizes, so that the counts can be checked against the file
    // before any row is added.
    WbTaillesEnregistrements (*Tailles)();
};

// The readers of an older version text ("1.0" to "3.1", compared exactly);
// nullptr for a version text that no reader knows.
const WbLecteursVersion* LecteursVersionAncienne(std::string_view Version);

// Writes the ten tables to Fichier.NomFichier in the old format "1.6"; true
// when the file was written (the modified flags are then cleared).
bool EnregistrerClasseurV16(TESFichierRation& Fichier, const TablesClasseur& Tables, bool AfficherProgression);
