// The least-cost optimisation command through the ration data module: (a) one
// optimisation of the twenty-line dairy ration of the calculation benchmark
// with fifteen constraints, (b) the study of 101 combinations (one group of 101
// candidate concentrates, fill bounds, the confirmation answered Yes). Before
// timing, the final-pass models of these two rations and of the optimisation
// fixture's rations are written as MPS files for the solver benchmarks:
// NAME.MAT as the program writes it and NAME.mps in free MPS, into the folder
// given by --mps-dir=DIR (default: optim-mps in the build folder).
// Counters: whether a solution was found and the solver passes per command.
#include "ClasseurOptimisation.h"
#include "RationLaitiere.h"
#include "RationsOptimisation.h"

#include "optim/OptimisationRation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace optimfix;

// The calculation benchmark's twenty lines: its calculated lines are computed,
// the others fixed; prices per tonne (of DM for the forages).
Ration RationLaitiere()
{
    const double prix[] = {110, 130, 140, 80, 190, 175, 420, 310, 650, 500, 120,
                           200, 180, 260, 150, 240, 280, 60, 300, 400};
    Ration r;
    r.libelle = "Vingt lignes";
    r.entete = Vache;
    int i = 0;
    for (const bench::Ligne& b : bench::Lignes) {
        Ligne l;
        double pms = 100, kgms = -1, kgmb = 0;
        for (const auto& [champ, v] : b.valeurs) {
            const std::string c = champ;
            if (c == "DRA_KGMS")
                kgms = v;
            else if (c == "DRA_KGMB")
                kgmb = v;
            else
                l.valeurs.emplace_back(champ, v);
            if (c == "DRA_PMS")
                pms = v;
        }
        l.kgmb = kgms >= 0 ? kgms / (pms / 100) : kgmb;
        l.calcule = b.calculee;
        l.prix = prix[i++ % std::size(prix)];
        r.lignes.push_back(l);
    }
    // Fifteen bounds: the requirements, the digestible minerals, the intake, the
    // forage and the concentrates, and the fill capacity.
    r.min = {{"UFL", 19.5}, {"PDIN", 1900}, {"PDIE", 1850}, {"CATOT", 90}, {"CADIG", 40},
             {"PDIG", 40},  {"MGDIG", 8},   {"KGMS", 19},   {"KGMB", 11}};
    r.max = {{"UFL", 23}, {"PDIN", 2800}, {"KGMS", 24}, {"KGCC", 10}, {"PTOT", 160}, {"UEL", 18}};
    return r;
}

// One group of 101 candidate concentrates at order 30 (the head and 100
// alternatives), with a forage and a protein meal computed and a mineral fixed.
Ration EtudeCentUne()
{
    Ration r;
    r.libelle = "Cent une combinaisons";
    r.entete = Vache;
    r.lignes.push_back({3, 40, true, 110});
    r.lignes.push_back({20, 2, true, 420});
    for (int k = 0; k <= 100; ++k) {
        Ligne l;
        l.aliment = 0;
        l.calcule = true;
        l.prix = 150 + (k * 37) % 61;
        l.type1 = 2;
        l.type2 = k;
        l.ordre = 30;
        l.valeurs = {{"DRA_PMS", 87},
                     {"DRA_UFL", 0.9 + 0.002 * k},
                     {"DRA_UFV", 0.88 + 0.002 * k},
                     {"DRA_PDIN", 65 + 0.5 * (k % 17)},
                     {"DRA_PDIE", 80 + 0.3 * (k % 11)},
                     {"DRA_CATOT", 0.6},
                     {"DRA_CADIG", 0.3},
                     {"DRA_PTOT", 3.3},
                     {"DRA_PDIG", 1.8},
                     {"DRA_MGTOT", 1.1},
                     {"DRA_MGDIG", 0.3}};
        r.lignes.push_back(l);
    }
    r.lignes.push_back({36, 0.2, false, 650});
    r.min = {{"UFL", 19}, {"PDIN", 1800}, {"PDIE", 1800}, {"UEL", 14}};
    r.max = {{"UEL", 17.5}};
    return r;
}

// One command on the current ration as the calculate action runs it.
bool Optimiser(Environnement& env, TOptimisationRation& optim)
{
    if (!env.moteur.VerifierRation(true))
        return false;
    optim.OptimiserRation(env.moteur.PonderationCaDig(), env.moteur.PonderationPDig(),
                          env.moteur.PonderationMgDig());
    return optim.Ctx.SolutionTrouvee;
}

void optimiser(benchmark::State& state, Ration (*faire)(), bool confirmer)
{
    Environnement env;
    env.remplir({faire()});
    if (!env.choisir(env.numeros().front()))
        std::abort();
    bool trouve = true;
    long long passes = 0, commandes = 0;
    for (auto _ : state) {
        if (confirmer)
            env.ui.queueAnswer(vx::ui::ResultYes);
        TOptimisationRation optim(*env.dm, env.moteur);
        trouve = Optimiser(env, optim) && trouve;
        passes += optim.NbPassages;
        ++commandes;
    }
    state.counters["solution"] = trouve ? 1 : 0;
    state.counters["passes"] = commandes ? double(passes) / double(commandes) : 0;
}

void BM_OptimisationVingtLignes(benchmark::State& state) { optimiser(state, RationLaitiere, false); }
BENCHMARK(BM_OptimisationVingtLignes)->Unit(benchmark::kMillisecond);

void BM_EtudeCentUneCombinaisons(benchmark::State& state) { optimiser(state, EtudeCentUne, true); }
BENCHMARK(BM_EtudeCentUneCombinaisons)->Unit(benchmark::kMillisecond);

// The final pass's model of each ration of the environment's workbook, as NAME.MAT
// and NAME.mps; returns the number written.
int EcrireModeles(Environnement& env, const std::string& dossier, const std::string& prefixe, bool confirmer)
{
    int n = 0;
    for (int no : env.numeros()) {
        if (!env.ligneACalculer(no) || !env.choisir(no))
            continue;
        const std::string tmp = dossier + "/tmp/";
        std::filesystem::remove_all(tmp);
        std::filesystem::create_directories(tmp);
        if (confirmer)
            env.ui.queueAnswer(vx::ui::ResultYes);
        TOptimisationRation optim(*env.dm, env.moteur);
        optim.DiagnosticToujours = true;
        optim.DossierDiagnostic = tmp;
        Optimiser(env, optim);
        const std::string source = tmp + "ZEPHRA.MAT";
        if (std::filesystem::exists(source)) {
            const std::string nom = dossier + "/" + prefixe + "-" + std::to_string(no);
            std::filesystem::copy_file(source, nom + ".MAT", std::filesystem::copy_options::overwrite_existing);
            std::ifstream in(source, std::ios::binary);
            std::stringstream texte;
            texte << in.rdbuf();
            std::ofstream(nom + ".mps", std::ios::binary) << texte.str();
            ++n;
        }
        std::filesystem::remove_all(tmp);
    }
    return n;
}

void EcrireTousLesModeles(const std::string& dossier)
{
    std::filesystem::create_directories(dossier);
    int n = 0;
    {
        Environnement env(false);
        if (env.ouvrir(ClasseurOptimisation))
            n += EcrireModeles(env, dossier, "fixture", false);
    }
    {
        Environnement env;
        env.remplir({RationLaitiere()});
        n += EcrireModeles(env, dossier, "vingt-lignes", false);
    }
    {
        Environnement env;
        env.remplir({EtudeCentUne()});
        n += EcrireModeles(env, dossier, "etude-101", true);
    }
    std::fprintf(stderr, "%d optimisation models written to %s\n", n, dossier.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::string dossier = std::string(VELANTIX_BUILD_DIR) + "/optim-mps";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mps-dir=", 10) == 0)
            dossier = argv[i] + 10;
        else
            args.push_back(argv[i]);
    }
    EcrireTousLesModeles(dossier);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
