// velantix-tool optimise on the optimisation workbook fixture: what it prints
// per ration, the rations it passes over, and the saved workbook read back with
// the quantities and optimisation tables it printed.
#include "RationsOptimisation.h"
#include "ExecuterOutil.h"
#include "TempDir.h"

#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace optimfix;

TEST(OptimisationWorkbook, WriteTheWorkbookFixture)
{
    if (!std::getenv("VELANTIX_WRITE_FIXTURES"))
        GTEST_SKIP() << "set VELANTIX_WRITE_FIXTURES to write " << ClasseurOptimisation;
    Environnement env;
    env.remplir(RationsOptimisation());
    const std::string fichier = env.dossier() + "Optimisation.rat";
    env.dm->FichierRation().NomFichier = fichier;
    ASSERT_TRUE(env.dm->SauverClasseur());
    std::filesystem::copy_file(fichier, ClasseurOptimisation, std::filesystem::copy_options::overwrite_existing);
}


class OptimiseTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(VELANTIX_TOOL).empty())
            GTEST_SKIP() << "velantix-tool is not built";
        ASSERT_TRUE(std::filesystem::exists(ClasseurOptimisation));
        vx::FormatSettings::setDecimalSeparator('.');
    }
};

TEST_F(OptimiseTool, PrintsEachRationsOutcomeAndSavesWhatItPrinted)
{
    const TempDir tmp{TempDir::Empty};
    const std::string sauve = tmp.file("Optimise.rat"), diag = tmp.file("diag");
    int status = 0;
    const std::vector<std::string> brut =
        executer("optimise " + ClasseurOptimisation + " --out " + sauve + " --diag " + diag, status);
    ASSERT_EQ(status, 0);
    for (const std::string& l : brut)
        for (const char* mauvais : {"=nan", "=inf", "=-nan", "=-inf"})
            EXPECT_EQ(l.find(mauvais), std::string::npos) << l.substr(0, 200);
    const std::vector<BlocSortie> rations = lireSortie(brut);
    ASSERT_EQ(rations.size(), 7u);

    struct Attendu {
        RationFixture no;
        const char* solution; // "True", "False"; nullptr: passed over
        bool choix;
    };
    const Attendu attendus[] = {
        {Bornes, "True", false},     {Pourcentage, "True", false}, {Encombrement, "True", false},
        {Infaisable, "False", false}, {Etude, "True", true},       {SansCalcul, nullptr, false},
        {AlimentCarte, "True", false},
    };
    for (const Attendu& a : attendus) {
        const BlocSortie& r = rations[std::size_t(a.no) / 10 - 1];
        SCOPED_TRACE(a.no);
        EXPECT_EQ(r.numero, int(a.no));
        if (!a.solution) {
            EXPECT_EQ(r.valeurs.at("skipped"), "no line to compute");
            EXPECT_TRUE(r.tables.empty());
            EXPECT_FALSE(std::filesystem::exists(diag + "/ration-" + std::to_string(a.no)));
            continue;
        }
        EXPECT_EQ(r.valeurs.at("SolutionTrouvee"), a.solution);
        EXPECT_EQ(r.valeurs.at("ModeChoix"), a.choix ? "True" : "False");
        EXPECT_EQ(r.valeurs.count("TexteSolutions"), a.choix ? 1u : 0u);
        const std::string cout = r.valeurs.at("CoutOptimal");
        const bool resolue = std::string(a.solution) == "True";
        if (resolue) {
            EXPECT_EQ(r.valeurs.at("verdict"), "OK");
            EXPECT_GT(vx::strToFloat(cout), 0);
            EXPECT_EQ(cout.find(','), std::string::npos);
        } else {
            EXPECT_TRUE(cout.empty());
            EXPECT_NE(r.valeurs.at("verdict"), "OK");
            EXPECT_FALSE(r.valeurs.at("verdict").empty());
        }
        for (const char* t : {"RatFichierDetailRation", "RatMin", "RatMax", "RatRes", "RatState", "RatCout"})
            EXPECT_EQ(r.tables.count(t), 1u) << t;
        // The final pass's model and listing, written only when there is a final pass.
        EXPECT_EQ(std::filesystem::exists(diag + "/ration-" + std::to_string(a.no) + "/ZEPHRA.MAT"), resolue || a.no == Infaisable);
        // Computed lines got their quantity; the total dry matter is their sum.
        double kgms = 0;
        int calculees = 0;
        for (const Rangee& l : r.tables.at("RatFichierDetailRation")) {
            if (l.at("DRA_NOALI").empty())
                continue;
            const bool alternative = l.at("DRA_TYPE1LIGNE") == "2" && l.at("DRA_TYPE2LIGNE") != "0";
            if (!alternative)
                kgms += vx::strToFloat(l.at("DRA_KGMS").empty() ? "0" : l.at("DRA_KGMS"));
            calculees += l.at("DRA_OPTICALC") == "True";
        }
        EXPECT_GT(calculees, 0);
        if (resolue) {
            EXPECT_GT(kgms, 15);
            ASSERT_EQ(r.tables.at("RatRes").size(), 1u);
        }
    }
    // Without a solution the ration is left as it was: no violated state is kept.
    ASSERT_EQ(rations[Infaisable / 10 - 1].tables.at("RatState").size(), 1u);
    EXPECT_NE(rations[Infaisable / 10 - 1].tables.at("RatState")[0].at("CRA_UFL"), "4");
    // The study's text: one entry per cereal, with its cost.
    const std::string& etude = rations[Etude / 10 - 1].valeurs.at("TexteSolutions");
    std::size_t entrees = 0;
    for (std::size_t p = 0; (p = etude.find("###", p)) != std::string::npos; p += 3)
        ++entrees;
    EXPECT_EQ(entrees, 4u) << etude;

    // The saved workbook holds what was printed: lines and the five tables.
    ASSERT_TRUE(std::filesystem::exists(sauve));
    const std::vector<BlocSortie> relu = lireSortie(executer("workbook-dump " + sauve, status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(relu.size(), 1u);
    // Worked out from the line's values when shown, not stored; the second-currency
    // costs are read back at the user's rate of the moment, which the dump does not load.
    const std::set<std::string> ignores = {"DRA_BIOPH", "DRA_AMIDSUCRE", "DRA_AGINSATURES", "DRA_AGLIBRE",
                                           "DRA_AGPIL", "DRA_AGMIL",     "DRA_COUT2",       "CRA_COUT2"};
    for (const BlocSortie& r : rations) {
        SCOPED_TRACE(r.numero);
        for (const auto& [nom, rangees] : r.tables) {
            SCOPED_TRACE(nom);
            std::vector<Rangee> lus;
            for (const Rangee& x : relu[0].tables.at(nom)) {
                const auto it = x.find(nom == "RatFichierDetailRation" ? "DRA_NORAT" : "CRA_NORAT");
                if (it != x.end() && it->second == std::to_string(r.numero))
                    lus.push_back(x);
            }
            ASSERT_EQ(lus.size(), rangees.size());
            for (std::size_t i = 0; i < lus.size(); ++i)
                for (const auto& [champ, valeur] : rangees[i]) {
                    const auto it = lus[i].find(champ);
                    if (it == lus[i].end() || ignores.count(champ))
                        continue; // a calculated field, not stored
                    // The reader empties a total starch whose intestinal starch is unknown.
                    if (champ == "CRA_AMIDTOT" && rangees[i].count("CRA_AMIDINTES")
                        && rangees[i].at("CRA_AMIDINTES").empty())
                        continue;
                    EXPECT_EQ(it->second, valeur) << champ << " of row " << i;
                }
        }
    }
}

// The custom compound feed: its quantity is one of the 11 the scan tries, its dry
// matter and price the means of its components' shares, its version one more at
// every optimisation, and the ration's cost the objective.
TEST_F(OptimiseTool, CustomCompoundFeedGetsItsHeadLine)
{
    const TempDir tmp{TempDir::Empty};
    const std::string une = tmp.file("Une.rat"), deux = tmp.file("Deux.rat");
    int status = 0;
    auto ration = [&](const std::vector<std::string>& sortie) {
        for (const BlocSortie& r : lireSortie(sortie))
            if (r.numero == AlimentCarte)
                return r;
        ADD_FAILURE() << "no custom-feed ration";
        return BlocSortie{};
    };
    auto nombre = [](const Rangee& r, const char* champ) {
        const std::string t = r.count(champ) ? r.at(champ) : std::string();
        return t.empty() ? 0.0 : vx::strToFloat(t);
    };
    auto tete = [](const BlocSortie& r) {
        for (const Rangee& l : r.tables.at("RatFichierDetailRation"))
            if (l.at("DRA_TYPE1LIGNE") == "4")
                return l;
        ADD_FAILURE() << "no head line";
        return Rangee{};
    };
    // The fixture's version of the head, as stored.
    const BlocSortie avant = [&] {
        for (const BlocSortie& r : lireSortie(executer("workbook-dump " + ClasseurOptimisation, status))) {
            const auto t = r.tables.find("RatFichierDetailRation");
            if (t == r.tables.end())
                continue;
            BlocSortie s;
            s.tables["RatFichierDetailRation"];
            for (const Rangee& l : t->second)
                if (l.at("DRA_NORAT") == std::to_string(AlimentCarte))
                    s.tables["RatFichierDetailRation"].push_back(l);
            return s;
        }
        return BlocSortie{};
    }();
    const double version = nombre(tete(avant), "DRA_OPTIVERSION");

    const BlocSortie r = ration(executer("optimise " + ClasseurOptimisation + " --out " + une, status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(r.valeurs.at("SolutionTrouvee"), "True");
    EXPECT_EQ(r.valeurs.at("verdict"), "OK");
    const Rangee t = tete(r);
    const double q = nombre(t, "DRA_KGMB");
    bool balayee = false;
    for (int k = 0; k <= 10; ++k)
        balayee = balayee || std::fabs(q - (QteMinAlimentCarte + k * (QteMaxAlimentCarte - QteMinAlimentCarte) / 10)) < 1e-9;
    EXPECT_TRUE(balayee) << q;

    double parts = 0, ms = 0, prix = 0, adjuvant = -1;
    for (const Rangee& l : r.tables.at("RatFichierDetailRation")) {
        if (l.at("DRA_TYPE1LIGNE") != "3")
            continue;
        const double p = nombre(l, "DRA_PCTMEL");
        parts += p;
        ms += p * nombre(l, "DRA_PMS");
        prix += p * nombre(l, "DRA_OPTIPXVENTE");
        if (l.at("DRA_OPTIADJUV") == "QUARLO")
            adjuvant = nombre(l, "DRA_KGMB");
    }
    EXPECT_NEAR(parts, 100, 1e-6);
    EXPECT_NEAR(adjuvant, 0.02, 1e-9) << "the adjuvant at its dose";
    EXPECT_NEAR(nombre(t, "DRA_PMS"), ms / parts, 1e-9);
    EXPECT_NEAR(nombre(t, "DRA_KGMS"), q * ms / parts / 100, 1e-9);
    EXPECT_NEAR(nombre(t, "DRA_COUT1"), prix / parts, 1e-9) << "the sale price's mean";
    EXPECT_TRUE(t.at("DRA_UEL").empty()) << "concentrates only: no fill";
    EXPECT_EQ(nombre(t, "DRA_OPTIVERSION"), version + 1);
    ASSERT_EQ(r.tables.at("RatRes").size(), 1u);
    EXPECT_NEAR(nombre(r.tables.at("RatRes")[0], "CRA_COUT1"), vx::strToFloat(r.valeurs.at("CoutOptimal")), 1e-9);

    // Optimised again: one more version, the same quantity.
    const BlocSortie r2 = ration(executer("optimise " + une + " --out " + deux, status));
    ASSERT_EQ(status, 0);
    EXPECT_EQ(nombre(tete(r2), "DRA_OPTIVERSION"), version + 2);
    EXPECT_NEAR(nombre(tete(r2), "DRA_KGMB"), q, 1e-9);
}

TEST_F(OptimiseTool, RefusesWhatItCannotRead)
{
    const TempDir tmp{TempDir::Empty};
    int status = 0;
    executer("optimise", status);
    EXPECT_EQ(status, 2);
    executer("optimise " + ClasseurOptimisation + " --bad", status);
    EXPECT_EQ(status, 2);
    executer("optimise " + tmp.file("absent.rat"), status);
    EXPECT_EQ(status, 1);
}

} // namespace
