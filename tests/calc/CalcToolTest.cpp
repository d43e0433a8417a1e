// velantix-tool calc, run as a developer would on workbooks of the default
// data: a dairy cow and a young bull with calculated lines, then rations the
// checks or the calculation refuse, each reported and passed over; and a typical
// animal of every production offered, fed library feeds, against its requirements
// worked by hand from the published equations.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ExecuterOutil.h"
#include "ProgrammeSurCopie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string Classeur = std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat";
const std::string ClasseurProductions = std::string(VELANTIX_TEST_DATA) + "/workbooks/Typiques.rat";

// --- The fixture workbook, written when VELANTIX_WRITE_FIXTURES is set. ---

struct LigneAliment {
    int aliment;
    double kgmb;
    bool calcule;
};

struct RationModele {
    int production;
    std::vector<std::pair<const char*, double>> entete;
    std::vector<LigneAliment> lignes;
    bool sansValeur = false; // the first line's feed values are emptied
};

using Entete = std::vector<std::pair<const char*, double>>;

void ecrireClasseur(const std::string& fichier, const std::vector<RationModele>& rations)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped(ui);
    ProgrammeSurCopie programme;
    programme.chargerAliments();
    TRatApplication& app = programme.App();
    app.NomUtilisateur = "VELANTIX";
    TDmRation& dm = programme.Dm();
    dm.FichierRation().NomFichier = TDmRation::NomClasseurSansTitre();
    app.FichierModele.clear();
    app.TypeRation = 10020;
    dm.NouveauClasseur();
    bool premiere = true;
    for (const RationModele& r : rations) {
        app.TypeRation = r.production;
        if (!premiere)
            dm.AjouterRation();
        premiere = false;
        auto& rat = *dm.RatFichierRation;
        rat.last();
        rat.edit();
        rat.fieldByName("RAT_TYPERAT").setAsInteger(r.production);
        rat.fieldByName("RAT_ESPECE").setAsInteger(r.production / 1000);
        rat.fieldByName("RAT_LIBELLE").setAsString("Ration " + std::to_string(r.production));
        for (const auto& [champ, v] : r.entete)
            rat.fieldByName(champ).setAsFloat(v);
        rat.post();
        auto& l = *dm.RatFichierDetailRation;
        l.first();
        for (const LigneAliment& a : r.lignes) {
            ASSERT_FALSE(l.eof());
            l.edit();
            l.fieldByName("DRA_NOALI").setAsInteger(a.aliment);
            l.fieldByName("DRA_KGMB").setAsFloat(a.kgmb);
            l.fieldByName("DRA_CALC").setAsBoolean(a.calcule);
            if (r.sansValeur && &a == &r.lignes.front())
                for (const char* c : {"DRA_UEL", "DRA_UEB", "DRA_UEM", "DRA_UFL", "DRA_UFV", "DRA_PDIN", "DRA_PDIE"})
                    l.fieldByName(c).clear();
            l.post();
            l.next();
        }
    }
    const std::string copie = programme.dossier.file("Calcul.rat");
    dm.FichierRation().NomFichier = copie;
    ASSERT_TRUE(dm.SauverClasseur());
    std::filesystem::copy_file(copie, fichier, std::filesystem::copy_options::overwrite_existing);
}

const Entete Vache = {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40},
                      {"RAT_TP", 31},     {"RAT_ETATCORP", 3},  {"RAT_STADE_LACT", 12}};

TEST(CalcToolFixture, WriteTheWorkbookFixture)
{
    if (!std::getenv("VELANTIX_WRITE_FIXTURES"))
        GTEST_SKIP() << "set VELANTIX_WRITE_FIXTURES to write " << Classeur;
    const Entete taurillon = {{"RAT_PDSVIF", 350}, {"RAT_GMQ", 1300}};
    ecrireClasseur(Classeur, {
        // Maize silage, wheat and soya bean meal calculated; a mineral fixed.
        {10020, Vache, {{3, 40, true}, {16, 4, true}, {20, 2, true}, {36, 0.2, false}}},
        // Maize silage and a fattening feed calculated, straw fixed.
        {20470, taurillon, {{3, 15, true}, {35, 4, true}, {14, 1, false}}},
        {10020, Vache, {}},                                      // no feed line
        {10020, Vache, {{3, 40, false}, {33, 6, false}}},        // fixed lines only
        {10020, Vache, {{3, 40, true}, {33, 6, true}}, true},    // a calculated line without values
        {10020, {{"RAT_PDSVIF", 0}, {"RAT_PRODLAIT", 30}}, {{3, 40, true}, {33, 6, true}}}, // weight 0
        // Early lactation at week 12: one calculated concentrate cannot bring energy and
        // protein within their margins. (The stored fixture was written while 10030 had no
        // parameter file: it holds no total rows, which the ration gets once current.)
        {10030, Vache, {{3, 40, true}, {33, 6, true}}},
    });
}

// A typical animal of each production of Species.dat, in its order, on fixed lines of
// library feeds (numbers of tools/data/Aliments.txt), so that its intake is known.
const RationModele TypiquesParProduction[] = {
    // Dairy cow, tied: maize silage 32 % DM, meadow hay, wheat, soybean meal 48 (INRA-AFZ
    // 2002), mineral 7-21-5; the same cow under the collective ration, the dairy cow and
    // the early-lactation productions, which share the dairy cow's equations.
    {10010,
     {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
      {"RAT_STADE_LACT", 12}},
     {{3, 40, false}, {8, 3.5, false}, {16, 4, false}, {69, 2.5, false}, {36, 0.2, false}}},
    {10020,
     {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
      {"RAT_STADE_LACT", 12}},
     {{3, 40, false}, {8, 3.5, false}, {16, 4, false}, {69, 2.5, false}, {36, 0.2, false}}},
    {10030,
     {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
      {"RAT_STADE_LACT", 12}},
     {{3, 40, false}, {8, 3.5, false}, {16, 4, false}, {69, 2.5, false}, {36, 0.2, false}}},
    // Dry dairy cow in the 8th month, tied: meadow hay, wheat straw, rapeseed meal (INRA-AFZ
    // 2002), mineral 18-6.
    {10040,
     {{"RAT_PDSVIF", 700}, {"RAT_GESTATION", 8}, {"RAT_PDSVEAU", 45}, {"RAT_ETATCORP", 3.5}},
     {{8, 10, false}, {14, 2, false}, {68, 1, false}, {37, 0.15, false}}},
    // Suckler cow in a building, 8 kg of milk: meadow hay, mineral 7-21-5.
    {20010,
     {{"RAT_PDSVIF", 700}, {"RAT_PRODLAIT", 8}, {"RAT_ETATCORP", 2.5}},
     {{8, 14, false}, {36, 0.1, false}}},
    // Dry suckler cow in the 8th month, in a building: meadow hay, wheat straw, mineral 18-6.
    {20020,
     {{"RAT_PDSVIF", 700}, {"RAT_GESTATION", 8}, {"RAT_PDSVEAU", 45}, {"RAT_ETATCORP", 3}},
     {{8, 10, false}, {14, 2, false}, {37, 0.1, false}}},
    // Young bull 350 kg gaining 1300 g/day: maize silage 32 % DM, the fattening feed, wheat
    // straw, mineral 7-21-5.
    {20470,
     {{"RAT_PDSVIF", 350}, {"RAT_GMQ", 1300}},
     {{3, 15, false}, {35, 3, false}, {14, 1, false}, {36, 0.1, false}}},
    // Goat giving 3.5 kg of milk: lucerne hay, meadow hay, barley, mineral 7-21-5.
    {30010,
     {{"RAT_PDSVIF", 70}, {"RAT_PRODLAIT", 3.5}, {"RAT_TB", 35}, {"RAT_TP", 30}},
     {{10, 1.5, false}, {8, 1, false}, {17, 0.8, false}, {36, 0.02, false}}},
    // Dry goat in the 4.5th month: meadow hay, barley, mineral 7-21-5.
    {30020,
     {{"RAT_PDSVIF", 70}, {"RAT_GESTATION", 4.5}},
     {{8, 1.8, false}, {17, 0.4, false}, {36, 0.015, false}}},
};

TEST(CalcToolFixture, WriteTheProductionsFixture)
{
    if (!std::getenv("VELANTIX_WRITE_FIXTURES"))
        GTEST_SKIP() << "set VELANTIX_WRITE_FIXTURES to write " << ClasseurProductions;
    ecrireClasseur(ClasseurProductions, std::vector<RationModele>(std::begin(TypiquesParProduction),
                                                                  std::end(TypiquesParProduction)));
}

// --- The tool, run through the shell. ---


// One ration of the calc output.
struct RationCalculee : BlocSortie {
    std::string verdict;
    double laitPermis = 0, gmqPermis = 0;
};

std::vector<RationCalculee> lire(const std::vector<std::string>& lignes)
{
    std::vector<RationCalculee> r;
    for (BlocSortie& b : lireSortie(lignes)) {
        if (b.numero == 0) // nothing comes before the first ration
            continue;
        RationCalculee c;
        static_cast<BlocSortie&>(c) = std::move(b);
        c.verdict = c.valeurs["verdict"];
        if (const auto it = c.valeurs.find("LaitPermis"); it != c.valeurs.end())
            c.laitPermis = vx::strToFloat(it->second);
        if (const auto it = c.valeurs.find("GMQPermis"); it != c.valeurs.end())
            c.gmqPermis = vx::strToFloat(it->second);
        r.push_back(std::move(c));
    }
    return r;
}

const std::map<std::string, std::string>* cumul(const RationCalculee& r, const std::string& code)
{
    const auto it = r.tables.find("RatFichierCumulRation");
    if (it == r.tables.end())
        return nullptr;
    for (const auto& c : it->second)
        if (c.at("CRA_NOMCUMUL") == code)
            return &c;
    return nullptr;
}

class CalcTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(VELANTIX_TOOL).empty())
            GTEST_SKIP() << "velantix-tool is not built";
        ASSERT_TRUE(std::filesystem::exists(Classeur));
        vx::FormatSettings::setDecimalSeparator('.');
        traductor = std::make_unique<TTraductor>(std::string(VELANTIX_DATA_DIR) + "/Data/");
        traductor->ChargerLangue(0);
    }
    std::string texte(int id) { return traductor->Traduire(id); }
    std::unique_ptr<TTraductor> traductor;
};

TEST_F(CalcTool, CalculatesTheCowAndTheBullAndPassesOverWhatIsRefused)
{
    int status = 0;
    const std::vector<std::string> sortie = executer("calc " + Classeur, status);
    ASSERT_EQ(status, 0);
    for (const std::string& l : sortie)
        for (const char* mauvais : {"=nan", "=inf", "=-nan", "=-inf"})
            EXPECT_EQ(l.find(mauvais), std::string::npos) << l.substr(0, 200);
    const std::vector<RationCalculee> rations = lire(sortie);
    ASSERT_EQ(rations.size(), 7u);

    // The cow, the bull and the cow on fixed lines only.
    for (int i : {0, 1, 3}) {
        const RationCalculee& r = rations[std::size_t(i)];
        SCOPED_TRACE(r.numero);
        EXPECT_EQ(r.verdict, "OK");
        ASSERT_EQ(r.tables.size(), 10u);
        // The permitted-production row: milk for the cows, gain for the bull.
        for (const char* code : {"0", "1", "2", "3", "4", "5", i == 1 ? "7" : "6"})
            EXPECT_NE(cumul(r, code), nullptr) << code;
        ASSERT_NE(cumul(r, i == 1 ? "7" : "6"), nullptr);
        EXPECT_FALSE(cumul(r, i == 1 ? "7" : "6")->at("CRA_UFL").empty() &&
                     cumul(r, i == 1 ? "7" : "6")->at("CRA_UFV").empty());
        // Every calculated line got a quantity; the result rows hold values.
        int calculees = 0;
        for (const auto& l : r.tables.at("RatFichierDetailRation")) {
            if (l.at("DRA_CALC") != "True")
                continue;
            ++calculees;
            EXPECT_FALSE(l.at("DRA_KGMB").empty());
            EXPECT_FALSE(l.at("DRA_KGMBDIST").empty());
            EXPECT_FALSE(l.at("DRA_PCTMB").empty());
        }
        EXPECT_EQ(calculees, i == 0 ? 3 : i == 1 ? 2 : 0);
        int valeurs = 0;
        for (const auto& res : r.tables.at("RatFichierResultatRation"))
            valeurs += !res.at("RES_VALEUR").empty();
        EXPECT_GT(valeurs, 3);
        ASSERT_NE(cumul(r, "1"), nullptr);
        EXPECT_GT(vx::strToFloat(cumul(r, "1")->at("CRA_KGMS")), 5);
    }
    EXPECT_GT(rations[0].laitPermis, 0);
    EXPECT_EQ(rations[0].gmqPermis, 0);
    EXPECT_GT(rations[1].gmqPermis, 0);
    EXPECT_EQ(rations[1].laitPermis, 0);

    // The refused rations: each with the message the program shows.
    struct Refus {
        const char* nom;
        int texte; // a text the verdict holds; 0: any
    };
    const Refus refus[] = {
        {"no feed line", 100090},
        {"a calculated line without values", 0},
        {"weight 0", 100088},
        {"one calculated concentrate for energy and protein", 109824},
    };
    const std::size_t rangs[] = {2, 4, 5, 6};
    for (std::size_t i = 0; i < std::size(refus); ++i) {
        const RationCalculee& r = rations[rangs[i]];
        SCOPED_TRACE(refus[i].nom);
        EXPECT_NE(r.verdict, "OK");
        EXPECT_FALSE(r.verdict.empty());
        if (refus[i].texte)
            EXPECT_NE(r.verdict.find(texte(refus[i].texte)), std::string::npos) << r.verdict;
        EXPECT_EQ(r.tables.size(), 10u);
    }
}

// Row "3" of a typical animal of every production offered, fed library feeds, against
// the published equations worked by hand (W live weight, PM = W^0.75, DM intake = the
// fixed lines' kg as fed x the library's DM %), within 0.5 %.
TEST_F(CalcTool, EveryOfferedProductionMeetsItsPublishedRequirements)
{
    ASSERT_TRUE(std::filesystem::exists(ClasseurProductions));
    // The workbook holds one animal of each production Species.dat offers, in its order.
    std::vector<int> offertes;
    {
        std::ifstream especes(std::string(VELANTIX_DATA_DIR) + "/Data/Species.dat");
        for (std::string ligne; std::getline(especes, ligne);)
            if (!ligne.empty() && ligne[0] != '0') {
                const std::string code = ligne.substr(2, ligne.find(';', 2) - 2);
                if (code.size() >= 3)
                    offertes.push_back(std::stoi(code));
            }
    }
    std::vector<int> typiques;
    for (const RationModele& r : TypiquesParProduction)
        typiques.push_back(r.production);
    EXPECT_EQ(typiques, offertes);

    // One calculation: the requirements that depend on intake take the dry matter
    // being calculated.
    int status = 0;
    const std::vector<RationCalculee> rations = lire(executer("calc " + ClasseurProductions, status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(rations.size(), std::size(TypiquesParProduction));

    const auto pm = [](double w) { return std::pow(w, 0.75); };
    const double semaines = 8 * 4.345; // 8th month of gestation in weeks
    struct Attendu {
        const char* ue;
        double capacite, uf, pdi, ca, p;
        const char* champUF = "CRA_UFL";
    };
    // Dairy cow 650 kg, 30 kg at TB 40 / TP 32, score 2.5, week 12. DM 40 x 0.32 + 3.5 x 0.85
    // + 4 x 0.87 + 2.5 x 0.878 + 0.2 x 0.97 = 21.644 kg.
    const Attendu vacheLaitiere = {
        "CRA_UEL",
        (13.9 + 0.015 * 50 + 0.15 * 30 + 1.5 * 0.5) * (0.7 + 0.3 * (1 - std::exp(-0.16 * 12))),
        0.041 * pm(650) + 30 * (0.44 + 0.0033 * 1),
        3.25 * pm(650) + 30 * 32 / 0.64,
        0.663 * 21.644 + 0.008 * 650 + 1.25 * 30,
        0.83 * 21.644 + 0.002 * 650 + 0.9 * 30};
    const Attendu attendus[] = {
        // The same dairy cow under the collective ration, the dairy cow and the
        // early-lactation productions.
        vacheLaitiere, vacheLaitiere, vacheLaitiere,
        // Dry dairy cow 700 kg, 8th month, calf 45 kg, score 3.5. DM 10 x 0.85 + 2 x 0.88
        // + 0.887 + 0.15 x 0.97 = 11.2925 kg; 10 g Ca and 5 g P of late gestation.
        {"CRA_UEL",
         (13.9 + 0.015 * 100 + 1.5 * (3 - 3.5)) * (0.8 + 0.2 * (1 - std::exp(-0.25 * (40 - semaines)))),
         0.041 * pm(700) + 0.00072 * 45 * std::exp(0.116 * semaines),
         3.25 * pm(700) + 0.07 * 45 * std::exp(0.111 * semaines),
         0.663 * 11.2925 + 0.008 * 700 + 10,
         0.83 * 11.2925 + 0.002 * 700 + 5},
        // Suckler cow 700 kg, 8 kg of milk, score 2.5. DM 14 x 0.85 + 0.1 x 0.97 = 11.997 kg.
        {"CRA_UEB",
         0.1 * pm(700) + 0.1 * 8,
         (0.041 + 0.014 * 0) * pm(700) + 8 * (0.44 + 0.0033 * 1),
         3.25 * pm(700) + 8 * 32 / 0.64,
         0.663 * 11.997 + 0.008 * 700 + 1.25 * 8,
         0.83 * 11.997 + 0.002 * 700 + 0.9 * 8},
        // Dry suckler cow 700 kg, 8th month, calf 45 kg, score 3. DM 10 x 0.85 + 2 x 0.88
        // + 0.1 x 0.97 = 10.357 kg.
        {"CRA_UEB",
         0.1 * pm(700),
         (0.037 + 0.014 * 0.5) * pm(700) + 0.00072 * 45 * std::exp(0.116 * semaines),
         3.25 * pm(700) + 0.07 * 45 * std::exp(0.111 * semaines),
         0.663 * 10.357 + 0.008 * 700 + 10,
         0.83 * 10.357 + 0.002 * 700 + 5},
        // Young bull 350 kg, 1300 g/day (working values, see its parameter file). DM 15 x 0.32
        // + 3 x 0.88 + 0.88 + 0.1 x 0.97 = 8.417 kg; growth energy exp(-13.4 + 0.75 ln W + 1.4 ln g).
        {"CRA_UEB",
         0.1 * pm(350),
         0.041 * pm(350) + std::exp(-13.4 + 0.75 * std::log(350.0) + 1.4 * std::log(1300.0)),
         3.25 * pm(350) + 0.3 * 1300,
         0.663 * 8.417 + 0.008 * 350 + 0.014 * 1300,
         0.83 * 8.417 + 0.002 * 350 + 0.008 * 1300,
         "CRA_UFV"},
        // Goat 70 kg, 3.5 kg at TB 35 / TP 30. DM 1.5 x 0.85 + 0.85 + 0.8 x 0.87 + 0.02 x 0.97
        // = 2.8404 kg.
        {"CRA_UEL",
         0.06 * pm(70) + 0.25 * 3.5,
         0.19 + 0.01 * 70 + 3.5 * 0.40,
         12.6 + 0.62 * 70 + 3.5 * 30 / 0.64,
         0.67 * 2.8404 + 0.010 * 70 + 1.25 * 3.5,
         0.905 * 2.8404 + 0.3 + 0.002 * 70 + 0.95 * 3.5},
        // Dry goat 70 kg in the 4.5th month: 1.5 months beyond the 3rd. DM 1.8 x 0.85
        // + 0.4 x 0.87 + 0.015 x 0.97 = 1.89255 kg.
        {"CRA_UEL",
         0.06 * pm(70),
         0.19 + 0.01 * 70 + 0.135 * 1.5,
         12.6 + 0.62 * 70 + 34 * 1.5,
         0.67 * 1.89255 + 0.010 * 70,
         0.905 * 1.89255 + 0.3 + 0.002 * 70},
    };
    for (std::size_t i = 0; i < std::size(attendus); ++i) {
        SCOPED_TRACE(TypiquesParProduction[i].production);
        ASSERT_EQ(rations[i].verdict, "OK");
        const auto* besoins = cumul(rations[i], "3");
        ASSERT_NE(besoins, nullptr);
        const Attendu& a = attendus[i];
        const std::pair<const char*, double> valeurs[] = {{a.ue, a.capacite}, {a.champUF, a.uf},
                                                          {"CRA_PDIE", a.pdi}, {"CRA_PDIN", a.pdi},
                                                          {"CRA_CADIG", a.ca}, {"CRA_PDIG", a.p}};
        for (const auto& [champ, attendu] : valeurs)
            EXPECT_NEAR(vx::strToFloat(besoins->at(champ)), attendu, 0.005 * attendu) << champ;
    }
}

// The calculated workbook saved with --out reads back with the values printed.
TEST_F(CalcTool, SavedWorkbookReadsBackWithTheCalculatedValues)
{
    const std::string sortie = (std::filesystem::temp_directory_path() /
                                ("vxcalc-" + std::to_string(::getpid()) + ".rat")).string();
    int status = 0;
    const std::vector<RationCalculee> rations = lire(executer("calc " + Classeur + " --out " + sortie, status));
    ASSERT_EQ(status, 0);
    ASSERT_GE(rations.size(), 2u);
    const std::vector<std::string> dump = executer("workbook-dump " + sortie, status);
    std::filesystem::remove(sortie);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0], "version=3.2");
    // The dump's rows by table.
    std::vector<BlocSortie> lu = lireSortie(dump);
    ASSERT_EQ(lu.size(), 1u);
    // Fields the data module computes for display are not stored.
    const auto stocke = [](std::map<std::string, std::string> rang) {
        for (const char* calcule : {"DRA_BIOPH", "CRA_BIOPH", "CRA_AMIDTOT"})
            rang.erase(calcule);
        return rang;
    };
    const auto contient = [&](const char* t, const Rangee& rang) {
        for (const Rangee& l : lu[0].tables[t])
            if (stocke(l) == stocke(rang))
                return true;
        return false;
    };
    for (int i : {0, 1}) {
        const RationCalculee& r = rations[std::size_t(i)];
        SCOPED_TRACE(r.numero);
        for (const char* t : {"RatFichierDetailRation", "RatFichierCumulRation", "RatFichierResultatRation"})
            for (const auto& rang : r.tables.at(t))
                EXPECT_TRUE(contient(t, rang)) << t;
    }
}

// Without a command the tool lists each command with its arguments, the command's
// name written once.
TEST_F(CalcTool, UsageNamesEachCommandOnce)
{
    const SortieOutil r = lancerOutil("", true);
    EXPECT_EQ(r.status, 2);
    const std::string& sortie = r.texte;
    std::vector<std::string> commandes;
    for (const std::string& l : r.lignes) {
        if (!commencePar(l, "  "))
            continue;
        const std::string nom = l.substr(2, l.find(' ', 2) - 2);
        commandes.push_back(nom);
        EXPECT_FALSE(commencePar(l.substr(2 + nom.size()), " " + nom + " ")) << l;
    }
    EXPECT_NE(sortie.find("\n  calc WORKBOOK [--out FILE]\n"), std::string::npos) << sortie;
    for (const char* c : {"calc", "eval", "workbook-dump"})
        EXPECT_NE(std::find(commandes.begin(), commandes.end(), c), commandes.end()) << c;
}

} // namespace
