#pragma once
// The ration data module: the open workbook's tables, the current ration and
// the handlers that keep rations, lines and their derived values consistent.
// One instance lives as long as the main window.
#include "platform/dataset/FlagScope.h"
#include "platform/dataset/Variant.h"
#include "ration/TablesClasseur.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx { class Dataset; class Field; class DatasetObserver; }
// The table classes are declared with TablesClasseur.
class TRatParametres;
class TParametresCache;
class IServicesCalcul;
class IServicesFenetrePrincipale;

class TDmRation {
public:
    // Every service may be missing: the steps that need it are skipped.
    TDmRation(IServicesCalcul* Calcul = nullptr, IServicesFenetrePrincipale* Fenetre = nullptr,
              TParametresCache* Cache = nullptr);
    ~TDmRation();
    TDmRation(const TDmRation&) = delete;
    TDmRation& operator=(const TDmRation&) = delete;

    // The ten workbook tables.
    std::unique_ptr<TRatFichierRation> RatFichierRation;
    std::unique_ptr<TRatFichierDetailRation> RatFichierDetailRation;
    std::unique_ptr<TRatFichierCumulRation> RatFichierCumulRation;
    std::unique_ptr<TRatFichierResultatRation> RatFichierResultatRation;
    std::unique_ptr<TRatFichierParamRation> RatFichierParamRation;
    std::unique_ptr<TRatFichierCumulRation> RatRes, RatState, RatMin, RatMax, RatCout;
    // Line clipboard, comparison lines and the feed picker's candidate lines.
    std::unique_ptr<TRatFichierDetailRation> ClipBoardRation, CompareRation, RatLignesRation;

    // The feed table of the feed data module; lines are filled from it.
    vx::Dataset* RatFichierAliment = nullptr;

    // Busy: the module's handlers leave the tables alone while a command walks or
    // rewrites them. Occuper holds it for a scope and puts the previous state back
    // however the scope ends; DefinirOccupe serves a command whose start and end
    // are two calls.
    bool EstOccupe() const { return Occupe; }
    [[nodiscard]] vx::FlagScope Occuper() { return vx::FlagScope(Occupe); }
    void DefinirOccupe(bool Valeur) { Occupe = Valeur; }
    // A recalculation asked for once the current edit is validated; a command
    // that recalculates by itself drops it.
    bool RecalculDemande() const { return RecalculEnAttente; }
    void DemanderRecalcul() { RecalculEnAttente = true; }
    void AbandonnerRecalcul() { RecalculEnAttente = false; }
    // Whether the distribution is being brought up to date after an edit.
    bool EnMiseAJourDistribution() const { return MiseAJourDistribution; }

    // Other state flags (see the handlers).
    bool AfficherToutesLignes = false;
    bool SauverAncienFormat = false;
    bool ValidationEnCours = false;
    bool PropagationMelange = false;
    bool MelangeAPropager = false;
    bool DecocherCalcul = false;

    // Sets a flag for a scope and puts its previous value back however the
    // scope ends, so no exception leaves the module silenced.
    using Garde = vx::FlagScope;

    // Current-ration and numbering (tables and events).
    void AppliquerFormatsMonnaie();
    void MarquerRationModifiee();
    static std::string NouveauGuid();
    bool LignesIdentiques(int Ration1, int Ordre1, int Ration2, int Ordre2);
    // The feed data LignesIdentiques compares (feed number, names, values), read on
    // the line's head for a mix part or a choice alternative; empty when the line
    // is not there. The Courante form reads the current line of the line table,
    // without moving when that line is a plain one.
    std::vector<vx::Variant> DonneesLigne(int Ration, int Ordre);
    std::vector<vx::Variant> DonneesLigneCourante();
    void CreerCumulsRation();
    // The current ration's total rows when it has none (it was made while its
    // production had no parameters): a calculation then has its rows to fill.
    void CompleterCumulsRation();
    void CreerLignesOptimisation();
    void CreerResultatsRation();
    // The ration-change steps for the current header record.
    void ChangerRationCourante();
    // The data sources' update-data events: a control writes
    // into a header (dsRations) or a line (dsDetailRation); each post sends one.
    void dsRationsUpdateData();
    void dsDetailRationUpdateData();

    // Validation.
    void RecalculerDistribution();

    // Feed and line transfer.
    void RemplirLigneDepuisAliment(vx::Dataset& Aliments, vx::Dataset& Lignes);
    void CopierLigneVersAliment(vx::Dataset& Aliments, vx::Dataset& Lignes);
    bool LigneEgaleAliment();
    // The same comparison for any line record against any feed table.
    static bool LigneEgaleAliment(vx::Dataset& Lignes, vx::Dataset& Aliments);

    // Line clearing used by the feed-number validator.
    void EffacerLigne();
    void ReinitialiserLigne();

    // Per-ration parameter copies.
    void ChargerParametresEspece();
    void MettreAJourParametresRation(bool Forcer);
    void CopierParametresCode(int Code, TRatParametres* Parametres);
    void CalculerCoefficientsEnvironnement();
    void SynchroniserResultats();
    // False after the family parameter set failed to load: it is then neither
    // pruned nor saved, and the per-ration copies do not follow it.
    bool ParametresDefautCharges() const { return !m_echecFamille; }

private:
    bool Occupe = false;
    bool RecalculEnAttente = false;
    bool MiseAJourDistribution = false;

    class Observateur;
    void CreerTables();
    void BrancherEvenements();
    void BrancherValidations();
    void ChoisirParametresTypeRation(int TypeRation);
    void MettreNoRation(int NoRation);
    int NoRationCourant() const;

    // Table events.
    void RatFichierRationMemBeforeScroll();
    void RatFichierRationMemAfterScroll();
    void RatFichierRationMemBeforeInsert();
    void RatFichierRationMemOnNewRecord();
    void RatFichierDetailRationMemOnFilterRecord(bool& Accept);
    void RatFichierDetailRationMemOnNewRecord();
    void RatFichierDetailRationMemBeforeCancel();
    void RatFichierDetailRationMemAfterCancel();
    void RatFichierDetailRationMemAfterDelete();
    void RatFichierDetailRationMemBeforePost();
    void RatFichierDetailRationMemAfterPost();
    void RatFichierDetailRationMemAfterScroll();
    void RatFichierDetailRationMemOnCalcFields();
    void RatFichierCumulRationMemBeforePost();
    void RenumeroterLignesVisibles();
    void PropagerMelange();
    void EffacerSousLignes(int Ordre, int Type);

    // Field validators and change handlers.
    void FieldPoidsVifDureeValidate(vx::Field& f);
    void FieldGMQValidate(vx::Field& f);
    void FieldProlificiteValidate(vx::Field& f);
    void FieldLaitierValidate(vx::Field& f);
    void FieldLigneNoAliValidate(vx::Field& f);
    void FieldKgMSValidate(vx::Field& f);
    void FieldKgMBValidate(vx::Field& f);
    void FieldPMSValidate(vx::Field& f);
    void FieldLigneCoutM1Validate(vx::Field& f);
    void FieldLigneCoutM2Validate(vx::Field& f);
    void FieldPertesValidate(vx::Field& f);
    void FieldDensiteMSValidate(vx::Field& f);
    void FieldDensiteMBValidate(vx::Field& f);
    void FieldLigneMineralTotalValidate(vx::Field& f);
    void FieldLigneMineralDigValidate(vx::Field& f);
    void FieldLigneMineralCarValidate(vx::Field& f);
    void FieldLigneAGValidate(vx::Field& f);
    void CalculerIT3AGE();
    void FieldLigneAmidTotValidate(vx::Field& f);
    void FieldValeurAutoValidate(vx::Field& f);
    void FieldNoMelChange(vx::Field& f);
    void FieldCalcChange(vx::Field& f);
    void FieldOptiUniteChange(vx::Field& f);
    void FieldOptiQteChange(vx::Field& f);
    void FieldLignesOptiQteValidate(vx::Field& f);

    IServicesCalcul* m_calcul;
    IServicesFenetrePrincipale* m_fenetre;
    bool m_finDemandee = false; // the program was asked to end (no production usable)
    TParametresCache* m_cache;
    std::unique_ptr<Observateur> m_obsRations;
    std::unique_ptr<Observateur> m_obsLignes;
    bool m_recalculApresPost = false;
    bool m_attenteChangement = false; // the before-scroll step showed its status text and hourglass
    // Sub-lines of a head emptied by its feed number, removed once that very
    // record is posted; a cancel forgets them.
    int m_sousLignesOrdre = 0;
    int m_sousLignesType = 0;
    std::uint64_t m_sousLignesLigne = 0;
    // A feed number that no feed file holds: the line was emptied, and the number
    // typed does not stay on it once stored.
    bool m_numeroInconnu = false;
    bool m_echecFamille = false;
    bool m_marqueChangement = false; // a copy of the parameters changed the ration

public:
    // Workbook operations
    bool OuvrirClasseur();
    // Reads the file into tables of its own: true when OuvrirClasseur would read
    // it. Nothing open changes.
    bool ClasseurLisible(const std::string& Chemin);
    void NouveauClasseur();
    void AjouterRation();
    void ImporterRationsModele(bool ToutesLesRations);
    bool ChoisirNomClasseur();
    bool SauverClasseur();
    bool ChoisirNomModele();
    bool SauverCommeModele();
    void FermerTables();
    // RatApp's workbook file object, created on first use.
    class TESFichierRation& FichierRation();
    // The untitled workbook's bare name: text 100213 followed by ".rat".
    static std::string NomClasseurSansTitre();
    // The ten workbook tables of this module.
    TablesClasseur TablesDuClasseur();

private:
    std::string m_nomDialogueClasseur; // the workbook save dialog keeps its last name

public:
    // Ration-level edits and copies
    // The quantities screen's line grid as the clipboard reads it.
    class IGrilleLignes {
    public:
        virtual ~IGrilleLignes() = default;
        virtual int NombreSelectionnees() = 0;
        // Puts the line table's cursor on selected row Index (in selection
        // order); false when that row is gone.
        virtual bool AllerSelectionnee(int Index) = 0;
        virtual void ViderSelection() = 0;
    };

    // Clearing the current ration, part by part.
    void EffacerEnTeteRation();
    void EffacerLignesRation();
    void EffacerCumulsRation();
    void EffacerOptimisationRation();
    void EffacerResultatsRation();
    // Empties the current row from the third column on (inserts one on an empty view).
    void ViderEnregistrement(vx::Dataset& Table);

    // Whole rations. A number that names no ration changes nothing and gives false.
    bool SupprimerRation(int No, int NoApres);
    void SupprimerGroupe();
    bool RenumeroterRation(int De, int Vers);
    bool PermuterRations(int A, int B);
    bool CopierRation(int NoSource, int NoDestination, bool CopierObjectifs, bool CopierAliments,
                      bool CopierQuantites, bool CopierCalcul, bool CopierParamCalcul,
                      bool CopierParamEnvironnement, bool CopierParamEconomiques, bool CopierContraintes);

    // Lines with their sub-lines and the line clipboard; a null grid means the current line.
    void CopierLignes(IGrilleLignes* Grille);
    void CouperLignes(IGrilleLignes* Grille);
    void CollerLignes(IGrilleLignes* Grille);
    void SupprimerLigne();

    // Second-currency costs of every line and total row, after a change of rate.
    void RecalculerCouts2();

    // Shows every line kind (alternatives, components, mix parts) or the normal ones.
    void AfficherLignes(bool Toutes);

private:
    class TravailRations;
    bool RationExiste(int No);
    std::vector<int> OrdresChoisis(IGrilleLignes* Grille);
    void CopierVersPressePapiers();
    void CouperLigne(int Ordre);
    bool AllerLigneApres(int Ordre);
};

// The one module, created by the main window.
extern TDmRation* DmRation;
