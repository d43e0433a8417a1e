#pragma once
// The parameter table of a production (or of the application, number 99999, or
// of a species family), loaded from its scrambled parameter files: the user file
// "RA<n>.par", the system file "RA<n>.syr" and up to two linked common system
// files. PAR_FILE remembers each record's origin; only user records are saved.
#include "feeds/MvrRatMemTable.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

class TRatParametres : public TMvrRatMemTable {
public:
    // Number of the application-wide parameters: user file only, may be missing.
    static constexpr int TypeRationGeneral = 99999;
    // PAR_FILE: 0 user file, 1 the production's system file, 2 and 3 linked files.
    enum Origine { OrigineUtilisateur = 0, OrigineSysteme = 1, OrigineLien1 = 2, OrigineLien2 = 3 };

    TRatParametres();

    int TypeRation = 0;
    // Folder of the files, ending with a path delimiter.
    std::string RepertoireSource;

    // Where the loader says that a file is missing (text 100039) or unreadable
    // (100040): the user's error box when empty. Its owner may say it once, or add
    // whose parameters these are.
    std::function<void(int TexteId, const std::string& Fichier)> Signaleur;

    // Filter state (the table's own filter, see SetParamFilter).
    bool SystemeSeul = false;
    bool UtilisateurSeul = false;
    int CodeTypeFiltre = -1; // -1: any code type

    // Loads the user file, and for a production its system file and linked files.
    // False when a file is missing, unreadable or malformed (the user is told);
    // the records read so far stay. A missing user file of 99999 gives an empty
    // table and true.
    bool LoadParametres();
    // Appends the records of one scrambled file with PAR_FILE := Origine; tells
    // the user and returns false when the file is missing, unreadable or malformed.
    bool ReadParamFile(const std::string& FileName, int Origine);
    // The reader behind ReadParamFile, on the unscrambled Windows-1252 text.
    // False with a reason in *Erreur when a record has more values than the table
    // has columns or a record's last value does not fit its integer column.
    bool ReadParamText(std::string_view Plain, int Origine, std::string* Erreur = nullptr);
    // The user records as the plain text of a ".par" file, sorted on PAR_NUM,
    // whatever the current filter.
    std::string UserRecordsText();
    // Writes the user records back to the ".par" file (keeping ".bak") when the
    // table is modified and they are not those the file already holds. False,
    // with the modified flag kept, when writing failed.
    bool SaveParametres();

    // Stores the criteria, switches filtering on, sorts on SortField when not
    // empty (the sort stays) and goes to the first record.
    void SetParamFilter(bool SystemeSeul, bool UtilisateurSeul, int CodeType, std::string_view SortField);
    // Filtering off, first record, criteria back to false, false, -1.
    void ResetParamFilter();

    // Name of the user or system file of this table.
    std::string NomFichier(std::string_view Extension) const;

    static std::span<const TFieldStruct> Fields();
    // Number of columns written to files (all but PAR_FILE).
    static constexpr int ColonnesFichier = 21;

private:
    void SignalerFichier(int TexteId, const std::string& Fichier) const;
    // The ".par" file holds exactly these user records (Texte as UserRecordsText gives it).
    bool FichierUtilisateurIdentique(const std::string& Texte) const;
};

// A scope's filter on a parameter set. Filtering as SetParamFilter does, it
// resets the filter on leaving (Remettre) or puts the caller's filter and
// position back (Rendre); holding only, it puts them back. However the scope ends.
class TFiltreParametres {
public:
    enum Apres { Remettre, Rendre };
    TFiltreParametres(TRatParametres& p, bool SystemeSeul, bool UtilisateurSeul, int CodeType,
                      std::string_view SortField, Apres Fin = Remettre);
    explicit TFiltreParametres(TRatParametres& p);
    ~TFiltreParametres();
    TFiltreParametres(const TFiltreParametres&) = delete;
    TFiltreParametres& operator=(const TFiltreParametres&) = delete;

private:
    TRatParametres& m_p;
    Apres m_fin = Rendre;
    bool m_filtre;
    bool m_systeme;
    bool m_utilisateur;
    int m_code;
    vx::Bookmark m_position;
};

// Text of a column of the first record (as filtered) whose PAR_ID equals PAR_ID
// exactly; empty when the table is missing, nothing matches or the field is unknown.
std::string GetParamField(vx::Dataset* Table, std::string_view PAR_ID, std::string_view FieldName);
// PAR_FORMULE of PAR_ID as a number; 0 when absent or not a number.
double GetParamFormuleValue(vx::Dataset* Table, std::string_view PAR_ID);

// The plain text of a scrambled parameter file's content: its first line unscrambled.
std::string UnscrambleParamFile(std::string_view Contenu);
// The content of a scrambled parameter file as tab-separated text (Windows-1252),
// and back; the byte-level halves of the two routines below.
std::string ParamFileToText(std::string_view Contenu);
std::string ParamTextToFile(std::string_view Lignes);

// Scrambled parameter file -> tab-separated text (Windows-1252), one line per record.
bool ExportParamFile(const std::string& Source, const std::string& Destination);
// Tab-separated text -> scrambled parameter file, the previous one kept as ".bak".
bool ImportParamFile(const std::string& Source, const std::string& Destination);
// The system temporary folder, ending with a path delimiter.
std::string GetWindowsTempPath();
