#pragma once
// Up to ten rations of the workbook side by side as the successive periods of
// one batch: per ration its objectives, the quantity or cost of every feed and
// the synthesis values, with their cumul over the series. Start dates,
// durations and head counts edited here go straight to the workbook; the rest
// of the workbook is only read.
#include "analyses/LignesAnalyse.h"
#include "platform/dataset/Dataset.h"

#include <array>
#include <functional>
#include <utility>
#include <string>
#include <vector>

class TDmRation;

// A column title broken at the blank that best balances its two lines, so that
// a ration's label fits a narrow column whole; a title without blank stays whole.
std::string TitreSurDeuxLignes(const std::string& Titre);

class TRationsSuccessives {
public:
    static constexpr int MaxRations = 10;

    explicit TRationsSuccessives(TDmRation& Dm);
    ~TRationsSuccessives();
    TRationsSuccessives(const TRationsSuccessives&) = delete;
    TRationsSuccessives& operator=(const TRationsSuccessives&) = delete;

    // The three tables in their field order, which the export follows.
    vx::Dataset taObjectifs; // 13 fields
    vx::Dataset taAliments;  // 28 fields
    vx::Dataset taResultats; // 17 fields

    // RAT_NORAT of each ration of the series, as text, in series order.
    std::vector<std::string> RationsSelectionnees;

    // 0 forages in kg of dry matter and the other feeds as fed, 1 every feed as
    // fed, 2 feed costs.
    int TypeAffichage = 0;
    // Basis: 0 per animal and day, 1 x head count, 2 x duration, 3 x both; -1 none (as 0).
    int Onglet = 0;
    // The objective tab (0 main rows, 1 all) and the results tab (0 quantities,
    // 1 energy and protein, 2 costs) that the filters show.
    int OngletObjectifs = 0;
    int OngletResultats = 0;
    // Dates chained to the durations on every edit.
    bool AssocierDates = false;

    // The view the settings start with ("PLANLACT_FOURENMB").
    static int TypeAffichageInitial();
    // Decimals of quantities (Q) and costs (C) on the basis tab, and the feed
    // cells' display format.
    int DecimalesQuantites() const;
    int DecimalesCouts() const;
    std::string FormatAliments() const;
    // The basis' period text (16000 .. 16003) and the currency symbol shown.
    std::string Periode() const;
    static std::string SymboleMonnaie();
    // The caption of basis tab i for the view.
    std::string TitreOnglet(int i) const;
    // The note under the grids (100114 .. 100116).
    std::string NoteQuantites() const;

    // Titles and hints of grid columns 2 .. 12 (index 0 .. 10; 10 the cumul).
    std::array<std::string, 11> Titres;
    std::array<std::string, 11> Indices;
    // The latest modification date (RAT_DATEMODIF) of the series' rations, as a
    // day count; 0 when none has one. The print's "modified on" line.
    double DateModification = 0;
    std::string TexteModification() const;

    // Rebuilds the three tables from the workbook.
    void CalculerRationsSuccessives();
    bool Occupe() const { return m_occupe; }
    // The calculation type the series was built for.
    int TypeCalcul() const { return m_typeCalcul; }

    // Batch economics: shown in the other edition for the growth types, in
    // French; the rations then form one batch or not.
    bool AnalyseEcoVisible() const { return m_ecoVisible; }
    bool LotCoherent() const { return m_lotCoherent; }

    // The objective tab and results tab filters.
    void FiltrerObjectifs(int Onglet);
    void FiltrerResultats(int Onglet);
    int LignesObjectifsVisibles();
    int LignesResultatsVisibles();

    // Which objective row the current record of taObjectifs is: 0 date,
    // 1 duration, 2 head count, -1 a row that is not edited.
    int LigneEditable();
    // Number of ration columns (2 .. NbRations() + 1).
    int NbRations() const { return int(RationsSelectionnees.size()); }

    // Chains the dates from ration i of the series (0-based) when the box is ticked.
    void AjusterDatesRations(int Indice);

    // The three tables as ";"-separated text in Windows-1252 with CR LF; a
    // field holding ";", a quote or a line break is quoted (quotes doubled).
    std::string TexteCsv();
    // Writes it to the file; a failure is told to the user (false then).
    bool ExporterTableCsv(const std::string& Fichier);

    // After an objective edit reached the workbook and the tables were rebuilt:
    // the label of the edited row, for the grid to return to it.
    std::function<void(const std::string& NomLigne)> ApresModification;

private:
    void CreerTables();
    void AjouterLigneResultat(const std::string& Libelle, int TypeAli, int Type, int Decimales, int TypeCalc);
    void AjouterLigneObjectif(int Texte, int Type);
    void RemplirColonne(int NoRation, int Colonne, double M, double R, double TB, double TP);
    void EcrireResultat(int Ligne, int Colonne, double Valeur, int Decimales);
    void CalculerCumuls();
    void VerifierLot();
    void AvantPostObjectif();
    void ApresPostObjectif();
    bool EcrireRation(int Indice, int Ligne, const std::string& Texte);

    TDmRation& m_dm;
    TClesTri m_cles;
    // The lines' feed data, read once per computation.
    TDonneesLignes m_donneesLignes;
    bool m_occupe = false;
    bool m_chainage = false;
    bool m_ecoVisible = false;
    bool m_lotCoherent = true;
    int m_typeCalcul = 0;
    std::string m_U, m_V;
    // Each objective row's label and ration cells as built, to find the edited cells.
    struct ObjectifConstruit {
        std::string nom;
        std::array<std::string, MaxRations> textes;
    };
    std::vector<ObjectifConstruit> m_objectifsConstruits;
    // The cells of the current objective row that differ from what was built: (ration index, text).
    std::vector<std::pair<int, std::string>> CellulesModifiees();
};
