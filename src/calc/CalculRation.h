#pragma once
// The calculation engine: one instance, created by the main window, holding the
// formula front-end, the five workbook tables of the current workbook, the
// per-calculation state and the answers to the variables formulas name.
#include "calc/CalculRationTypes.h"
#include "calc/EquationsBesoins.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TParseCritere;
class TRatFichierRation;
class TRatFichierCumulRation;
class TRatFichierDetailRation;
class TRatFichierResultatRation;
class TRatFichierParamRation;

// Where the checks put the input focus on a refused input (the quantities screen
// implements it; without one nothing is focused).
class IFocusSaisieRation {
public:
    virtual ~IFocusSaisieRation() = default;
    virtual void FocaliserChamp(const std::string& NomChamp) = 0;
};

// The engine answers the requirement equations itself; tests may put a stand-in
// in Equations.
class TCalculRation : public IEquationsBesoins {
public:
    TCalculRation();
    ~TCalculRation() override;
    TCalculRation(const TCalculRation&) = delete;
    TCalculRation& operator=(const TCalculRation&) = delete;

    vx::Bookmark SignetLigne;
    // Field-name suffixes: "C" + name is the total-row field, "D" + name the line field.
    std::vector<std::string> ChampsQuantites;
    std::vector<std::string> ChampsPMS;
    std::vector<std::string> ChampsValeurs;
    std::vector<std::string> ChampsComposition;
    std::vector<std::string> ChampsAcidesAmines;
    std::vector<std::string> ChampsMatGraLibre;
    std::unique_ptr<TParseCritere> Critere;
    int NoRation = -1;

    // The ration data module's tables, not owned; set once after creation. A
    // variable is answered only when all are set. Freeing the per-ration
    // parameter table (the ration module going first) unsets all five.
    void SetTables(TRatFichierRation* Rations, TRatFichierCumulRation* Cumuls, TRatFichierDetailRation* Lignes,
                   TRatFichierResultatRation* Resultats, TRatFichierParamRation* ParamRation);
    TRatFichierRation* RatFichierRation = nullptr;
    TRatFichierCumulRation* RatFichierCumulRation = nullptr;
    TRatFichierDetailRation* RatFichierDetailRation = nullptr;
    TRatFichierResultatRation* RatFichierResultatRation = nullptr;
    TRatFichierParamRation* RatFichierParamRation = nullptr;

    // Intake step: the quantities of the calculated groups (forage, concentrates,
    // minerals, magnesium and sodium sources).
    // False when the forage and concentrates or the minerals found no quantities;
    // every group and total then keeps what it had before the step.
    bool CalculerIngestion();
    // Row k of a programme: the coefficients of the n columns, then the nutrient's
    // lower bound (index n) and upper bound (index n + 1).
    using MatriceIngestion = std::array<std::array<double, 10>, 10>;
    // Solves the feasibility programme of n columns (at most 8) and m nutrient rows
    // (at most 10); true with the column quantities in Solution.
    bool ModeleLPIngestion(const MatriceIngestion& Matrice, std::array<double, 8>& Solution, int n, int m);
    void CalculerFourrageCapacite(double Ratio);
    void CalculerFourrageSeul();
    void RechercherConcentres();
    void ResoudreConcentres(int Niveau, int Mode);
    void RechercherMineraux();
    void ResoudreMineraux(int Niveau, int CaMin, int CaMax, int PMin, int PMax);
    void CalculerMagnesium();
    void CalculerSodium();
    // The state of one intake step: failure flags, the percentage windows and the
    // requirements computed once per search.
    struct EtatIngestion {
        bool EchecFourrageConcentres = false;
        bool EchecMineraux = false;
        bool LaitAEquilibrer = false;
        int UFMin = 0, UFMax = 0, PDIMin = 0, PDIMax = 0;
        double BesoinUF = 0, BesoinPDIN = 0, BesoinPDIE = 0;
        double BesoinProdPDIN = 0, BesoinProdPDIE = 0;
        double UFparLitre = 0, PDINparLitre = 0, PDIEparLitre = 0;
        int CaMin = 0, CaMax = 0, PMin = 0, PMax = 0;
        double BesoinCa = 0, BesoinProdCa = 0;
        // Why the calculation failed, told with the failure: the forage that never
        // settled, no quantities of the concentrates (or of the minerals) within the
        // margins of the requirements, a search that never settled, or a ration
        // without the total rows a calculation fills.
        enum class Motif { Aucun, Fourrage, Concentres, ConcentresInstables, Mineraux, MinerauxInstables, SansTotaux };
        Motif MotifEchec = Motif::Aucun;
    };
    EtatIngestion Ingestion;
    // Folder of the solver's diagnostic files; empty: the program's folder.
    std::string DossierDiagnosticsLP;
    // Linear programmes solved by the intake step since the engine was created.
    long long ProgrammesIngestionResolus = 0;

    std::string ChampUE; // "RA_" + the production's fill unit, e.g. "RA_UEL"
    std::string ChampUF; // "RA_" + the production's energy unit, e.g. "RA_UFL"
    double LaitPermis = 0;
    double LaitPermisUF = 0;
    double GMQPermis = 0;
    bool LaitSaisi = false;
    TotalLignes TotalFourrages;
    TotalLignes TotalConcentres;
    TotalLignes TotalAutres;
    TotalLignes TotalRation;
    GroupeCalcul Groupes[10];
    bool CoefficientsNeutres = false;
    // True from the line preparation to the end of the calculation: the totals and
    // the groups are then those of the ration being calculated, and the variables of
    // the ration's intake are read from them rather than from the result rows the
    // last calculation left.
    bool TotauxDuCalcul = false;
    IFocusSaisieRation* Focus = nullptr;

    // The requirement equations the permitted production, the results and the
    // services read: the engine itself unless a test puts a stand-in here; not owned.
    IEquationsBesoins* Equations = this;

    // Balance rows: "kg" forms row "4" (row "0" minus row "2"), any other kind row "5".
    void CalculerEcarts(const std::string& Genre);
    void CalculerEcartsKg() { CalculerEcarts("kg"); }
    void CalculerEcartsJour() { CalculerEcarts("Jour"); }
    // Sets one balance field: empty unless both values are set, else s - r to two decimals.
    static void EcartChamp(vx::Field& Champ, double Apport, double Besoin);

    // Permitted milk (row "6", LaitPermis, LaitPermisUF) and permitted gain (row "7", GMQPermis).
    void CalculerLaitPermis();
    double LaitPermisCa();
    double LaitPermisP();
    void CalculerGMQPermis();
    // Permitted milk from the current totals, before the requirement rows exist.
    void LaitPermisProvisoire();
    // Permitted gain per nutrient of calculation type 13 into row "7".
    void CalculerGMQPermisType13();
    // Every total row, the results, the penalty indicators and the distribution
    // quantities of the current ration, from the fixed totals and the groups.
    void SequenceCalcul();

    // Result rows and the six penalty scores.
    void CalculerResultats();
    void CalculerIndicateurs();
    void EcrireResultat(const std::string& Code, double Valeur);
    int PenaliteCritere(const std::string& Nom);
    // Display mask of each result code (index 0 unused).
    static const char* const ResultFormats[27];

    // Distribution quantities of the lines of the current ration.
    void CalculerQuantitesDistribuees();
    // Quantities of the current line, from dry matter or as fed; the line is posted.
    void FixerQuantiteMS(double Quantite);
    void FixerQuantiteMB(double Quantite);
    // Animal values from the production's equations.
    double LaitSelonProlificite();
    double ProductionLaitPotentielle();
    double NiveauEtable();
    double EtatCorporelObjectif();
    double EcartEtatObjectif();
    int SemaineEtatMini();

    // Formula services of the analyses and the constraint presets.
    double BesoinEau(int Temperature);
    std::string FormuleEnTexte(const std::string& Formule);
    bool ValeurFormule(const std::string& Formule, double& Valeur);
    double ObjectifProteinesRuminales();
    double PhosphoreRumenMini();
    // The nitrogen and phosphorus balance texts; texts a type does not compute are kept.
    void CalculerDeperditions(std::array<std::string, 12>& Textes);

    // Families of the current calculation type (RatApp's TypeCalcul).
    static bool EstTypeVacheLaitiere();
    static bool EstTypeRation1();
    static bool EstTypeCroissance();
    static bool EstTypeRation5ou6();
    static bool EstTypeCaprin();
    static bool EstTypeRation9a14();

    // Kind of the current line of the line table from its values: 1 forage,
    // 2 concentrate, 16 mineral, 32 other.
    int GenreLigne() const;

    // The front-end's variable handler. False (value 0) for a name it cannot answer.
    // Throws vx::DatasetError for an unknown field and vx::ConversionError for a
    // per-ration parameter that is not a number; the total-row table is put back first.
    bool ResoudreVariable(const std::string& Nom, double& Valeur);
    // Clears, on every total row of the current ration, the fields of the six lists.
    void ViderCumuls();
    // Mean fill value per kg of forage dry matter, at most 1.15.
    double UEMoyenFourrage() const;

    // Checks of the animal inputs; sets ChampUE, ChampUF and the front-end's table.
    bool VerifierSaisieRation();
    // The input checks, then the feed lines and the mix totals.
    bool VerifierRation(bool VueOptimisation);
    // A condition change needs its duration, and the reserves a loss of condition
    // mobilises may not exceed the energy requirement they offset.
    bool VerifierEtatCorporel();

    // Sorts the current ration's lines: fixed lines summed into the totals by kind,
    // calculated lines (alone or as whole mixes) placed into the ten groups. False
    // after the refusal message of an impossible layout (only with groups wanted).
    bool PreparerLignes(bool AvecGroupes);
    // Empties the line entries of every group.
    void LibererGroupes();

    // The calculation of the current ration: line preparation, intake step (with
    // groups), the quantities written into the calculated lines, the main sequence.
    // False when the preparation refused the layout or the intake step found no
    // quantities; the ration is then left as it was and text 100085 is shown once
    // (the caller shows it no more). The line position, the display updates, the
    // cursor and RatApp's CalculEnCours are put back on every path, faults included.
    bool CalculerRation(bool AvecGroupes);
    // The group quantities into the group's lines (as fed, times the line's share).
    void ReporterQuantitesGroupes();
    // Puts back the line quantities the last calculation of the current ration
    // found, and empties its total rows and result values.
    void AnnulerCalcul();
    // The calculation bracket of the optimisation presets: pending edits posted,
    // display updates suspended, hourglass, CalculEnCours. FinCalcul ends an open
    // bracket and does nothing otherwise.
    void DebutCalcul();
    void FinCalcul();
    // DebutCalcul for a scope; FinCalcul on leaving it, also through a fault.
    class Parenthese {
    public:
        explicit Parenthese(TCalculRation& Moteur) : m_moteur(Moteur) { m_moteur.DebutCalcul(); }
        ~Parenthese() { m_moteur.FinCalcul(); }
        Parenthese(const Parenthese&) = delete;
        Parenthese& operator=(const Parenthese&) = delete;

    private:
        TCalculRation& m_moteur;
    };

    // Substitution rates: kg of forage dry matter one kg of concentrate dry matter replaces.
    double TauxSubstitution() override;
    double TauxSubstitutionLaitDef(double Lait, double Def);
    double TauxSubstitutionUEFourrage(double U);
    double TauxSubstitutionFormule();
    double TauxSubstitutionCalcule(double U, double C);

    // Adds the current line's supplies to the total row in edit mode.
    void CumulerLigne();
    // Row "1": the supplies per day, cumulated from the lines.
    void CumulerApports();
    // Row "0": the supplies per kg of dry matter, from row "1".
    void ApportsParKgMS();

    // Requirement equations of the current ration; they write nothing. A growth
    // term whose logarithm has no value (weight or gain of 0 or below) counts 0.
    double BesoinUE();
    double CapaciteIngestion(double X) override;
    double BesoinUF(bool AvecProduction, bool LaitPermisSansSaisie, bool PartAmidonFixe) override;
    double BesoinUFEntretien() override;
    double BesoinUFCroissance(double Gmq) override;
    double BesoinUFEtatCorporel();
    double BesoinPDIE(bool AvecProduction) override;
    double BesoinPDIN(bool AvecProduction) override;
    double BesoinPDIEntretien() override;
    double BesoinPDICroissance();
    double BesoinPDIEtatCorporel();
    double BesoinCaDig(bool AvecProduction = true) override;
    double BesoinPDig(bool AvecProduction, bool AvecMiniRumen);
    double BesoinPDigCalcPRumen(bool AvecProduction) override;
    double BesoinPDigHorsProduction() override;
    double BesoinMgDig();
    double UFparLitre() override;
    double PDINparLitre() override;
    double PDIEparLitre() override;
    double CaDigParLitre() override;
    double PDigParLitre();

    // Requirement rows "3" and "2". False, with nothing written, when the growth
    // equations cannot be evaluated for the animal's weight or gain (the user is told).
    bool CalculerBesoins();
    // Recommendations of row "2".
    void CalculerRecommandations();
    // Apparent absorption of each element over the fixed lines and the groups.
    double CoefAbsorptionCa() override;
    double CoefAbsorptionP() override;
    double CoefAbsorptionMg() override;
    double CoefAbsorptionNa();
    double CoefAbsorptionK();
    double CoefAbsorptionCl();
    // Multipliers (at least 1) of the digestible calcium, phosphorus and magnesium supplies.
    double PonderationCaDig();
    double PonderationPDig();
    double PonderationMgDig();
    // The criterion's bound of the current production into a field whose row is in
    // edit mode; the field stays empty when there is none or it cannot be read.
    void RemplirRecommandation(vx::Field& Champ, const std::string& Critere);
    void RemplirMinimum(vx::Field& Champ, const std::string& Critere);
    void RemplirMaximum(vx::Field& Champ, const std::string& Critere);
    void RemplirToxicite(vx::Field& Champ, const std::string& Critere);

private:
    // State of an open DebutCalcul bracket.
    bool m_parentheseOuverte = false;
    bool m_calculEnCoursAvant = false;
    class ValeursParamRation;
    // The current ration's value of a per-ration parameter; empty when absent.
    std::string ValeurParamRation(const std::string& Id, int CodeType);
    std::unique_ptr<ValeursParamRation> m_valeursParamRation;
    bool LireCumul(const char* Code, const std::string& Champ, double& Valeur);
    bool LireResultat(const char* Code, bool ParNumero, double& Valeur);
    IEquationsBesoins& Eq() const;
    // Moves the total-row table to row Code of the current ration; false when it has none.
    bool AllerCumul(const char* Code);
    // The evaluation of the formula of a parameter row with placeholders replaced.
    double ValeurFormuleRemplacee(const std::string& Id, const std::vector<std::pair<std::string, std::string>>& Remplacements, bool* Valide = nullptr);
    double EnergieGMQ(double Gmq0, double Apport);
    double ProteinesGMQ(double Apport, double Facteur, bool AvecTolerance);
    double EtatSelonSemaine(const char* Pre, const char* Post);

    // Helpers of the preparation, the requirements and the total rows.
    void AjouterLigneGroupe(GroupeCalcul& Groupe, double PondCa, double PondP, double PondMg);
    void TransfererMelange(const GroupeCalcul& Melange, GroupeCalcul& Groupe);
    double ParametreEq(const char* Id);
    double FormuleEq(const char* Id);
    double NombreEq(const char* Id);
    double EntreeRation(const char* Champ) const;
    double CoefficientCouverture(const char* Id);
    double CoefficientEnvironnement(const char* Id);
    double Ponderation(const char* Id);
    double CoefAbsorption(int Element, double ParDefaut) const;
    void RemplirBorne(vx::Field& Champ, const std::string& Critere, const char* Colonne);
    bool EntreesCroissanceValides();
    double PhosphoreDig(bool ProductionDansResultat, bool AvecMiniRumen);
    double TermeAmidon(bool PartAmidonFixe);
    // The label the screens give an animal input (RAT_ field).
    std::string LibelleSaisie(const char* Champ) const;
    // Dry matter of the ration being calculated: the fixed lines and the ten groups.
    double MatiereSecheEnCours() const;
    bool TrouverCumul(const char* Code);
    // The current ration has its supplies row: its totals can be written.
    bool AvecTotaux();
};

// The engine of the main window; nothing outside it.
extern TCalculRation* CalculRation;
