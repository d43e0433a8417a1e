#pragma once
// The feed data module: owns the feed tables and holds the rules every writer of
// a feed goes through (user rights, file passwords, numbers, modified marks,
// derived values), whatever screen asks. Loads, saves and closes the feed files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx { class Dataset; class Field; struct Bookmark; }
class TRatFichierAliment;
class TDmAlimentsHote;

class TDmAliments {
public:
    // File parts.
    enum { PartiePrinc = 0, PartieSec = 1, PartieLesDeux = 2, PartieUsine = 3 };

    explicit TDmAliments(TDmAlimentsHote* hote = nullptr);
    ~TDmAliments();
    TDmAliments(const TDmAliments&) = delete;
    TDmAliments& operator=(const TDmAliments&) = delete;

    void SetHote(TDmAlimentsHote* hote) { m_hote = hote; }

    // Principal (ALI_NO below 1000) and secondary feeds in one table.
    std::unique_ptr<TRatFichierAliment> RatFichierAliment;
    // Feeds of the manufacturer file; only the calculated fields are bound.
    std::unique_ptr<TRatFichierAliment> RatFichierAlimentsUsine;
    // Feeds to print; no events.
    std::unique_ptr<TRatFichierAliment> RatPrintFichierAliment;

    bool InValidation = false;
    bool InSelection = false;
    bool InLoading = false;
    bool SavedPrincModified = false;
    bool SavedSecModified = false;
    std::string SavedPrimaryKey;
    bool PasswordPrincOk = false;
    bool PasswordSecOk = false;
    bool DeleteAllowed = false;
    bool PrincModified = false;
    bool SecModified = false;
    bool SaveOldFormat = false;

    // Mode 0 principal, 1 secondary, 2 both; the table is emptied first when Reopen.
    // A failure clears both file names and shows text 100054.
    bool LoadFichierAliment(int Mode, bool Reopen);
    bool LoadFichierAlimentsUsine(const std::string& NomFichier);
    void CloseFichierAliment();
    // Asks a file name for the principal (true) or secondary file.
    bool ChooseFichierAlimentName(bool Principal);
    // Mode 0 principal, 1 secondary, 2 both, 3 every feed to the manufacturer file.
    // Returns the writer's result; the modified marks of the parts written are
    // cleared only after a successful save.
    bool SaveFichierAliment(int Mode);
    // The number for a new feed, over every feed whatever the filter shows; -1 when
    // no number is left below 1000 and the feed cannot go to the secondary file.
    int NextFreeAliNo();
    // A selection of feeds (the picker): the marks ALI_SELECTED may be set freely
    // meanwhile; every selection begun must be ended.
    void BeginSelectionAliments();
    // Clears every mark; with Transfert, each marked feed in number order fills a
    // line of Cible (appended when its tag is 1, else the current line and the
    // following ones) through Remplir; Occupe is told around the transfer. The
    // filter stays off and the table is sorted on ALI_NO afterwards.
    void EndSelectionAliments(vx::Dataset* Cible, bool Transfert,
                              const std::function<void(vx::Dataset& Aliments, vx::Dataset& Ligne)>& Remplir = {},
                              const std::function<void(bool)>& Occupe = {});
    // ALI_COUT2 of every feed from ALI_COUT1 after a change of currencies.
    void RecalcCoutM2();
    // Print text of a stored feed category or type code.
    std::string ppDBTypeGetText(const std::string& Code) const;

private:
    // Table events.
    void MemBeforeInsert(vx::Dataset& t);
    void MemBeforeEdit(vx::Dataset& t);
    void MemBeforePost(vx::Dataset& t);
    void MemAfterPost(vx::Dataset& t);
    void MemBeforeDelete(vx::Dataset& t);
    void MemAfterOpen(vx::Dataset& t);
    void MemOnNewRecord(vx::Dataset& t);
    void MemOnKeyViolation(vx::Dataset& t);
    void MemOnFilterRecord(vx::Dataset& t, bool& accept);
    void BindEvents();

    // Rights of the feed's file, then its password; throws the silent abort.
    void RegleEdition(int NoAliment);
    bool DroitFichier(int NoAliment) const;
    bool MotDePasseAccepte(bool Principal);
    // Every feed's bookmark and number, whatever the filter; the position is kept.
    std::vector<std::pair<std::uint64_t, int>> NumerosTousAliments();
    void RefuserNumero(int IdTexte);

    // Field validation and derived values.
    void BindValidators();
    void FieldNoAliValidate(vx::Field& f);
    void FieldCoutM1Validate(vx::Field& f);
    void FieldCoutM2Validate(vx::Field& f);
    void Field_UEL_UEB_UEM_UFL_UFV_Validate(vx::Field& f);
    void FieldMineralTotalValidate(vx::Field& f);
    void FieldMineralDigValidate(vx::Field& f);
    void FieldMineralCarValidate(vx::Field& f);
    void FieldAGValidate(vx::Field& f);
    void FieldIT3_AGEValidate(vx::Field& f);
    void FieldAmidTotValidate(vx::Field& f);
    void FieldPouvAcidoValidate(vx::Field& f);
    void FieldTypeAliValidate(vx::Field& f);
    void CalculerPouvoirAcidogene();

public:
    // Calculated columns of a feed table (the main one and the manufacturer one).
    static void RatFichierAlimentMemOnCalcFields(vx::Dataset& t);

private:
    TDmAlimentsHote* m_hote = nullptr;
    bool m_toutVoir = false;   // the filter lets every feed through during a walk
    std::vector<std::pair<std::uint64_t, int>> m_numeros; // as of the edit or insert
    std::uint64_t m_enEdition = 0;                        // bookmark of the edited feed
};

// The one feed data module, created and freed by the main window.
extern TDmAliments* DmAliments;
