#pragma once
// The feeding plan by milk level: a collective ration, a full-lactation ration
// and optionally a low-yield collective ration placed in columns at their milk
// levels, evenly spaced levels between them, every feed interpolated in milk,
// and the synthesis rows per column. Nothing is written to the workbook.
#include "analyses/LignesAnalyse.h"
#include "platform/dataset/Dataset.h"

#include <array>
#include <string>
#include <vector>

class TDmRation;

// A ration offered in a choice: its number, the choice's text and the milk
// level, fat and protein as texts ("0.0" for the milk).
struct TCandidatPlan {
    int NoRation = 0;
    std::string Texte;
    std::string Lait;
    std::string TB;
    std::string TP;
};

// Title of a value column of the plan grid (grid columns 2 to 16).
struct TTitrePlan {
    bool Visible = false;
    std::string Titre;
    std::string Indice;       // the title's hint
    std::string Entete;       // the shared upper title; equal texts side by side make one header
    std::string IndiceEntete;
    int Couleur = 0;          // 0 window text, 1 navy, 2 maroon, 3 green
    bool Gras = false;
};

class TPlanDistribution {
public:
    explicit TPlanDistribution(TDmRation& Dm);
    ~TPlanDistribution();
    TPlanDistribution(const TPlanDistribution&) = delete;
    TPlanDistribution& operator=(const TPlanDistribution&) = delete;

    vx::Dataset taPlanDistri;
    vx::Dataset taCumuls;

    // Settings read when the candidates are listed.
    bool LaitObjectif = false;
    int TypeAffichage = 0; // 0 forages in kg of dry matter, 1 every feed as fed

    std::vector<TCandidatPlan> Collectives;
    std::vector<TCandidatPlan> Lactations;
    // Reads the settings and lists the calculated rations of codes 10010 and
    // 10020 with a permitted milk; true when both lists have one, else
    // Message names the production that has none.
    bool ChargerCandidats();

    // Choices: Collective and Lactation index the lists; CollectiveBasse is 0
    // for none, i for Collectives[i - 1].
    int Collective = 0;
    int Lactation = 0;
    int CollectiveBasse = 0;
    // Step lists, item 0 the empty one, and the item chosen.
    std::vector<std::string> Pas, PasBas;
    int ChoixPas = 0, ChoixPasBas = 0;
    void RemplirListePas();
    void RemplirListePasBas();

    // Builds the plan from the choices; false when the milk levels do not
    // make one (Message then says why).
    bool CalculerPlanDistribution();
    bool Valide = false;
    std::string Message;

    // The columns: ColLow (-1 without a low ration), ColColl, ColLact; per
    // column its milk, fat and protein.
    int ColLow = -1, ColColl = 2, ColLact = 3;
    std::array<double, 21> Milk{}, TB{}, TP{};
    std::array<TTitrePlan, 17> Titres;
    // The last columns' milk is 0: how many value columns the plan shows.
    int DerniereColonne() const { return ColLact; }

    // Shows only the synthesis rows of that tab (0 quantities, 1 costs).
    void FiltrerCumuls(int Onglet);
    int OngletCumuls() const { return m_onglet; }

private:
    void AjouterRationAuPlan(int NoRation, int Colonne);
    void AjouterLigneCumul(const std::string& Libelle, const std::array<double, 21>& Valeurs,
                           const std::string& Format, int NoAli, int TypeAli, int Type);
    const TCandidatPlan* Basse() const;

    TDmRation& m_dm;
    TClesTri m_cles;
    int m_onglet = 0;
};
