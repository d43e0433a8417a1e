// The mix calculator's calculation: one mix of thirty feeds (eight forages with
// their values per kg of dry matter) with twenty bounds, ten minima and ten
// maxima around the equal mix, at least cost in the as-fed basis.
// Counters: whether a solution was found and the solver's share of the time.
#include "optim/CalculMelange.h"
#include "platform/dataset/Dataset.h"
#include "ration/RatFichierDetailRation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace {

constexpr int NbAliments = 30;
constexpr int NbFourrages = 8;

// Criteria every feed carries, with a typical value per kg.
struct Valeur {
    const char* Code;
    double Typique;
};
constexpr std::array<Valeur, 26> Valeurs = {{
    {"UFL", 1.0},   {"UFV", 0.95},   {"PDIN", 110},  {"PDIE", 100}, {"PDIA", 50},  {"MAT", 170},
    {"CATOT", 6},   {"PTOT", 4},     {"MGTOT", 2},   {"CADIG", 3},  {"PDIG", 2.5}, {"MGDIG", 0.5},
    {"NATOT", 1},   {"CLTOT", 2},    {"KTOT", 12},   {"CELLBRUTE", 150}, {"NDF", 350}, {"AMIDTOT", 200},
    {"SUCRE", 40},  {"AG", 30},      {"ZN", 40},     {"CU", 8},     {"VITA", 5},   {"COUT1", 200},
    {"LYSDI", 6.5}, {"METDI", 1.9},
}};
// The bounded criteria: the first ten of the list.
constexpr int NbBornes = 10;

// A fixed sequence, so that every run solves the same mix.
double Aleatoire(uint32_t& etat)
{
    etat = etat * 1664525u + 1013904223u;
    return double(etat >> 8) / double(1u << 24);
}

struct Melange {
    TRatFichierDetailRation Lignes, Res, State, Min, Max;

    Melange()
    {
        for (TRatFichierDetailRation* t : {&Lignes, &Res, &State, &Min, &Max})
            t->open();
        for (TRatFichierDetailRation* t : {&Res, &State, &Min, &Max}) {
            t->append();
            t->post();
        }
        uint32_t graine = 12345;
        std::array<double, NbBornes> moyenne{};
        for (int k = 0; k < NbAliments; ++k) {
            const bool fourrage = k < NbFourrages;
            const double pms = fourrage ? 20 + 20 * Aleatoire(graine) : 85 + 5 * Aleatoire(graine);
            Lignes.append();
            Lignes.fieldByName("DRA_NOALI").setAsInteger(k + 1);
            Lignes.fieldByName("DRA_NOM").setAsString("Feed " + std::to_string(k + 1));
            Lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
            Lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
            Lignes.fieldByName("DRA_PMS").setAsFloat(pms);
            if (fourrage)
                Lignes.fieldByName("DRA_UEL").setAsFloat(0.9 + 0.3 * Aleatoire(graine));
            for (int i = 0; i < int(Valeurs.size()); ++i) {
                const double v = Valeurs[i].Typique * (0.5 + Aleatoire(graine));
                Lignes.fieldByName(std::string("DRA_") + Valeurs[i].Code).setAsFloat(v);
                if (i < NbBornes)
                    moyenne[i] += v * (fourrage ? pms / 100 : 1) / NbAliments;
            }
            Lignes.post();
        }
        // The equal mix lies within every bound.
        Min.edit();
        Max.edit();
        for (int i = 0; i < NbBornes; ++i) {
            const std::string champ = std::string("DRA_") + Valeurs[i].Code;
            Min.fieldByName(champ).setAsFloat(0.9 * moyenne[i]);
            Max.fieldByName(champ).setAsFloat(1.1 * moyenne[i]);
        }
        Min.post();
        Max.post();
    }
    TablesMelange Tables() { return {&Lignes, &Res, &State, &Min, &Max}; }
};

void BM_CalculMelangeTrenteAliments(benchmark::State& state)
{
    Melange m;
    ReglagesMelange r;
    r.OptimiserCout = true;
    r.NbKgPourPrix = 1000;
    bool trouve = true;
    double solveur = 0, total = 0;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        const ResultatMelange res = CalculerMelange(m.Tables(), r);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        solveur += res.DureeSolveur;
        trouve = trouve && res.Solution;
    }
    state.counters["solution"] = trouve ? 1 : 0;
    state.counters["solver_share"] = total > 0 ? solveur / total : 0;
}
BENCHMARK(BM_CalculMelangeTrenteAliments)->Unit(benchmark::kMillisecond);

} // namespace
