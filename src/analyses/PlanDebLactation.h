#pragma once
// The feeding plan around calving, week by week: the dry period, the three
// weeks before calving and the first ten weeks of lactation, from a dry-cow, an
// early-lactation, a full-lactation and the herd's collective ration; the
// production concentrates' progression; per week the animal figures, the dry
// matter and the losses over ten weeks. Nothing is written to the workbook.
#include "analyses/LignesAnalyse.h"
#include "platform/dataset/Dataset.h"

#include <array>
#include <string>
#include <vector>

class TDmRation;

// A ration offered in a choice; the milk level as FloatToStr text (empty for
// the dry and collective lists).
struct TChoixDebLact {
    int NoRation = 0;
    std::string Texte;
    std::string Lait;
};

class TPlanDebLactation {
public:
    explicit TPlanDebLactation(TDmRation& Dm);
    ~TPlanDebLactation();
    TPlanDebLactation(const TPlanDebLactation&) = delete;
    TPlanDebLactation& operator=(const TPlanDebLactation&) = delete;

    vx::Dataset taPlanTrans;
    vx::Dataset taCollective;
    vx::Dataset taCumuls;

    bool LaitObjectif = false;
    int TypeAffichage = 0; // 0 forages in kg of dry matter, 1 every feed as fed

    std::vector<TChoixDebLact> Taries, DebLacts, PleineLacts, Collectives;
    // Reads the settings and lists the rations of codes 10040, 10030, 10020
    // and 10010; each choice goes to its first ration when it has one.
    void ChargerChoix();
    // 0 for no ration, i for the list's entry i - 1.
    int ChoixTarie = 0, ChoixDebLact = 0, ChoixPleineLact = 0, ChoixCollective = 0;
    // The chosen rations' numbers (dry, early, full lactation, collective; 0
    // for none); each choice set back to its ration where its list still holds it.
    std::vector<int> RationsChoisies() const;
    void ReprendreChoix(const std::vector<int>& Rations);

    // The production concentrate before calving (kg, "0.0") and the rhythm
    // (g per day), as the dialog's fields show them.
    std::string ConcDeb = "0.0";
    std::string Rythme = "0";
    bool RythmeAuto = true;

    // Rebuilds the plan; false when there is none (a choice without ration, or
    // an early ration the plan cannot place: Raison then says why).
    bool CalculerPlanTransition();
    bool PlanCalcule = false;
    std::string Raison;

    // Week of lactation of the early ration, its value column, the intake
    // curve's start and slope.
    int s = 0, W = 0, b0 = 0;
    double Pente = 0;

    // The production concentrates of the early ration that the collective one
    // lacks: from week -1 to week s, at the rate shown, the early ration's week
    // left as it is.
    void ProgressionConcentres();
    void CalculerCumulsTransition();
    // The four buttons: each ends with the progression and the synthesis.
    void PlusConcDeb();
    void MoinsConcDeb();
    void PlusRythme();
    void MoinsRythme();

    // Losses over the ten weeks, as shown ("0.0"; empty when a figure is missing).
    std::string PerteNEC, PertePoids, PerteUFL, PerteLait;

    // Synthesis rows of one tab; while printing every row.
    void FiltrerCumuls(int Onglet);
    void Impression(bool Active);

    // The value column (2 to 15) in a row of taPlanTrans: its field name.
    static const char* Champ(int c);

    // Their early quantities (energy P, nitrogen N), the dry ration's
    // concentrates in week -1 (T) and the least rate that reaches P + N in
    // week s (g per day); Presents is false when there is nothing to spread.
    struct TConcentres {
        double P = 0, N = 0, T = 0;
        long long RythmeMini = 0;
        bool Presents = false;
    };
    TConcentres SommesConcentres();

private:
    bool LireStadeLactation(int NoRation);
    void ChargerConcentresCollective(int NoRation);
    void AjouterRationTransition(int NoRation, int C, int k);
    void AjouterLigneTransition(int k);
    void InterpolerPleineLactation();
    void CompleterZeros();
    bool LireEtatsRations(std::array<double, 16>& NEC, std::array<double, 16>& dNEC, std::array<double, 16>& R9,
                          std::array<double, 16>& U, std::array<double, 16>& TB, std::array<double, 16>& TP,
                          bool& R9Manque, bool& UManque);
    void AjouterLigneCumulTransition(const std::string& Libelle, const std::array<double, 16>& V,
                                     const std::string& Format, int TypeAli, int Type);
    int NoChoisi(const std::vector<TChoixDebLact>& Liste, int Choix) const;

    TDmRation& m_dm;
    TClesTri m_cles;
    int m_onglet = 0;
    bool m_impression = false;
};
