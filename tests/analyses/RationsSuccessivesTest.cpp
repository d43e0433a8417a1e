// The successive rations: feed rows shared or kept apart, the basis
// multipliers, cumuls and means, the refused durations and head counts, the
// chained dates, the batch check and the ";"-separated export.
#include "PlansFixture.h"

#include "analyses/RationsSuccessives.h"
#include "core/Edition.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "platform/report/Report.h"
#include "platform/text/Dates.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using plans::Ble;
using plans::Mais;
using plans::Mineral;
using plans::Soja;

class RationsSuccessivesTest : public PlansTest {
protected:
    void SetUp() override
    {
        PlansTest::SetUp();
        RatApp->TypeCalcul = 1;
    }
    // Ration no's header field set (or cleared for an empty text) before the save.
    void entete(int no, const char* champ, const std::string& valeur)
    {
        ASSERT_TRUE(c.rations.locate("RAT_NORAT", vx::Variant(std::int32_t(no))));
        c.rations.edit();
        if (valeur.empty())
            c.rations.fieldByName(champ).clear();
        else
            c.rations.fieldByName(champ).setAsString(valeur);
        c.rations.post();
    }
    // Collective 10 and full lactation 20 sharing the maize line; soy, and a
    // mineral in the first only.
    void deuxRations()
    {
        c.ration({.no = 10, .type = 10010, .libelle = "Collective", .permis = 20});
        c.ration({.no = 20, .type = 10020, .libelle = "Pleine", .permis = 30});
        c.ligne(10, 10, Mais, 12);
        c.ligneBrut(10, 20, Soja, 2);
        c.ligneBrut(10, 30, Mineral, 0.2);
        c.ligne(20, 10, Mais, 15);
        c.ligneBrut(20, 20, Soja, 4);
    }
    TRationsSuccessives& serie(std::vector<std::string> numeros = {"10", "20"}, int onglet = 0, int vue = 0)
    {
        s = std::make_unique<TRationsSuccessives>(*dm);
        s->RationsSelectionnees = std::move(numeros);
        s->Onglet = onglet;
        s->TypeAffichage = vue;
        s->CalculerRationsSuccessives();
        return *s;
    }
    // Feed rows as "name#sort key" -> the displayed ration cells and the cumul.
    std::map<std::string, std::vector<std::string>> aliments()
    {
        std::map<std::string, std::vector<std::string>> r;
        auto& t = s->taAliments;
        for (t.first(); !t.eof(); t.next()) {
            std::vector<std::string> v;
            for (int i = 1; i <= s->NbRations(); ++i)
                v.push_back(t.fieldByName("PLAN_PL" + std::to_string(i)).displayText());
            v.push_back(t.fieldByName("PLAN_CUMUL").displayText());
            r[t.fieldByName("PLAN_NOM").asString() + "#" + std::to_string(t.fieldByName("PLAN_TRI").asInteger())] = v;
        }
        return r;
    }
    // A result row (by label text id) on every tab: ration cells and cumul.
    std::vector<std::string> resultat(const std::string& debutLibelle)
    {
        auto& t = s->taResultats;
        t.setFiltered(false);
        std::vector<std::string> v;
        for (t.first(); !t.eof(); t.next()) {
            if (t.fieldByName("PLAN_NOM").asString().rfind(debutLibelle, 0) != 0)
                continue;
            for (int i = 1; i <= s->NbRations(); ++i)
                v.push_back(t.fieldByName("PLAN_PL" + std::to_string(i)).asString());
            v.push_back(t.fieldByName("PLAN_CUMUL").asString());
            break;
        }
        t.setFiltered(true);
        return v;
    }
    std::vector<std::string> objectif(int id)
    {
        auto& t = s->taObjectifs;
        t.setFiltered(false);
        std::vector<std::string> v;
        if (t.locate("OBJ_NOM", vx::Variant(Texte(id))))
            for (int i = 1; i <= s->NbRations(); ++i)
                v.push_back(t.fieldByName("OBJ_PL" + std::to_string(i)).asString());
        t.setFiltered(true);
        return v;
    }
    // Types a text into the objective row's ration cell i (0-based) and posts it.
    bool saisir(int id, int i, const std::string& texte)
    {
        auto& t = s->taObjectifs;
        t.setFiltered(false);
        t.setFiltered(true);
        s->FiltrerObjectifs(1);
        if (!t.locate("OBJ_NOM", vx::Variant(Texte(id))) || !t.edit())
            return false;
        t.fieldByName("OBJ_PL" + std::to_string(i + 1)).setAsString(texte);
        const bool ok = t.post();
        if (!ok)
            t.cancel();
        return ok;
    }
    vx::Field& champ(int no, const char* nom)
    {
        auto& rat = *dm->RatFichierRation;
        EXPECT_TRUE(rat.locate("RAT_NORAT", vx::Variant(std::int32_t(no))));
        return rat.fieldByName(nom);
    }
    bool modifie()
    {
        for (auto* t : dm->TablesDuClasseur().Toutes())
            if (t->ModifiedFlag)
                return true;
        return false;
    }
    std::unique_ptr<TRationsSuccessives> s;
};

TEST_F(RationsSuccessivesTest, SharedAndSeparateFeedRowsWithTheirSynthesis)
{
    deuxRations();
    // The same soy line twice in the second ration: two rows there. A wheat
    // whose price differs between the rations: a row for each line.
    c.ligneBrut(20, 30, Soja, 1);
    auto bleCher = Ble;
    bleCher.cout = 220;
    c.ligneBrut(10, 40, Ble, 3);
    c.ligneBrut(20, 40, bleCher, 3);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    serie();
    const std::map<std::string, std::vector<std::string>> attendu{
        {"Ensilage de mais#0", {"12.00", "15.00", ""}},
        {"Tourteau de soja#1000", {"2.00", "4.00", ""}},
        {"Tourteau de soja#1002", {"", "1.00", ""}},
        {"Ble#1001", {"3.00", "", ""}},
        {"Ble#1003", {"", "3.00", ""}},
        {"Mineral#2000", {"0.20", "", ""}},
    };
    EXPECT_EQ(aliments(), attendu);
    // Forages first, then concentrates, then the other feeds.
    std::vector<int> tri;
    for (s->taAliments.first(); !s->taAliments.eof(); s->taAliments.next())
        tri.push_back(s->taAliments.fieldByName("PLAN_TRI").asInteger());
    EXPECT_EQ(tri, (std::vector<int>{0, 1000, 1001, 1002, 1003, 2000}));
    EXPECT_EQ(s->Titres[0], "Collective");
    EXPECT_EQ(s->Titres[1], "Pleine");
    EXPECT_EQ(s->Indices[2], Texte(16009));
    EXPECT_EQ(s->Titres[10], Texte(17024));

    // Ration 10: 12 kg DM of maize; 5.2 kg as fed of concentrates and mineral;
    // DM 12 + 2 x 0.88 + 3 x 0.87 + 0.2 x 0.95; mean over the two on tab 0.
    EXPECT_EQ(resultat(Texte(17001)), (std::vector<std::string>{"12.00", "15.00", "13.50"}));
    EXPECT_EQ(resultat(Texte(17002)), (std::vector<std::string>{"5.20", "8.00", "6.60"}));
    EXPECT_EQ(resultat(Texte(17003))[0], "16.56");
    EXPECT_EQ(resultat(Texte(17003))[1], "22.01");
    // Energy per kg DM: (12 x 0.9 + 2 x 1.2 + 3 x 1.15) / 16.56.
    EXPECT_EQ(resultat("UFL")[0], "1.01");
    // Cost: 12 x 0.10 + 2 x 0.35 + 3 x 0.18 + 0.2 x 0.50 = 2.54; 1.5 + 1.75 + 0.66.
    EXPECT_EQ(resultat(Texte(17004))[0], "2.54");
    EXPECT_EQ(resultat(Texte(17004))[1], "3.91");
    // Objectives: number, permitted milk, TB.
    EXPECT_EQ(objectif(16006), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(objectif(17028), (std::vector<std::string>{"20.0", "30.0"}));
    EXPECT_EQ(objectif(17032), (std::vector<std::string>{"40", "40"}));
    EXPECT_FALSE(modifie()) << "displaying writes nothing";
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger(), 10);
}

TEST_F(RationsSuccessivesTest, BasisMultipliersCumulsAndViews)
{
    deuxRations();
    // Ration 10: 50 head for 30 days; ration 20: head count 0 and no duration count as 1.
    c.ration({.no = 30, .type = 10020, .libelle = "Vide"});
    ASSERT_NO_FATAL_FAILURE(entete(10, "RAT_NBREANX", "50"));
    ASSERT_NO_FATAL_FAILURE(entete(20, "RAT_NBREANX", "0"));
    ASSERT_NO_FATAL_FAILURE(entete(20, "RAT_DUREE", ""));
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    struct Cas {
        int onglet, vue;
        std::vector<std::string> mais, mineral, fourrages, energie, cout;
        std::string titreCumul;
    } cas[] = {
        {0, 0, {"12.00", "15.00", "", ""}, {"0.20", "", "", ""}, {"12.00", "15.00", "0.00", "9.00"},
         {"0.95", "0.99", "0.00", "0.65"}, {"2.00", "2.90", "0.00", "1.63"}, Texte(17024)},
        {1, 0, {"600.0", "15.0", "", "615.0"}, {"10.0", "", "", "10.0"}, {"600.0", "15.0", "0.0", "615.0"},
         {"0.95", "0.99", "0.00", "0.65"}, {"100.0", "2.9", "0.0", "102.9"}, Texte(17025)},
        {2, 0, {"360.0", "15.0", "", "375.0"}, {"6.0", "", "", "6.0"}, {"360.0", "15.0", "0.0", "375.0"},
         {"0.95", "0.99", "0.00", "0.65"}, {"60.0", "2.9", "0.0", "62.9"}, Texte(17025)},
        {3, 0, {"18000", "15", "", "18015"}, {"300", "", "", "300"}, {"18000", "15", "0", "18015"},
         {"0.95", "0.99", "0.00", "0.65"}, {"3000", "3", "0", "3003"}, Texte(17025)},
        // Every feed as fed: the silage in kg as fed, its dry matter still summed.
        {0, 1, {"36.36", "45.45", "", ""}, {"0.20", "", "", ""}, {"12.00", "15.00", "0.00", "9.00"},
         {"0.95", "0.99", "0.00", "0.65"}, {"2.00", "2.90", "0.00", "1.63"}, Texte(17024)},
        // Costs: the feed cells one decimal more than the cost row.
        {0, 2, {"1.200", "1.500", "", ""}, {"0.100", "", "", ""}, {"12.00", "15.00", "0.00", "9.00"},
         {"0.95", "0.99", "0.00", "0.65"}, {"2.00", "2.90", "0.00", "1.63"}, Texte(17024)},
        {3, 2, {"1800.0", "1.5", "", "1801.5"}, {"150.0", "", "", "150.0"}, {"18000", "15", "0", "18015"},
         {"0.95", "0.99", "0.00", "0.65"}, {"3000", "3", "0", "3003"}, Texte(17025)},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE("tab " + std::to_string(k.onglet) + ", view " + std::to_string(k.vue));
        serie({"10", "20", "30"}, k.onglet, k.vue);
        const auto a = aliments();
        EXPECT_EQ(a.at("Ensilage de mais#0"), k.mais);
        EXPECT_EQ(a.at("Mineral#2000"), k.mineral);
        EXPECT_EQ(resultat(Texte(17001)), k.fourrages);
        EXPECT_EQ(resultat("UFL"), k.energie) << "energy is always a mean, over the three columns";
        EXPECT_EQ(resultat(Texte(17004)), k.cout);
        EXPECT_EQ(s->Titres[10], k.titreCumul);
    }
    // The cells keep what the rations hold: empty, or 0.
    EXPECT_EQ(objectif(16007), (std::vector<std::string>{"30", "", "30"}));
    EXPECT_EQ(objectif(16008), (std::vector<std::string>{"50", "0", ""}));
    EXPECT_FALSE(modifie());
}

TEST_F(RationsSuccessivesTest, DecimalsAndCaptionsFollowTheTabAndView)
{
    struct Cas {
        int onglet, vue, q, c;
        std::string format, titre;
    } cas[] = {
        {0, 0, 2, 2, "0.00", "kg" + Texte(16000)}, {1, 1, 1, 1, "0.0", "kg" + Texte(16001)},
        {2, 0, 1, 1, "0.0", "kg" + Texte(16002)},  {3, 0, 0, 0, "0", "kg" + Texte(16003)},
        {-1, 0, 2, 2, "0.00", "kg" + Texte(16000)}, {0, 2, 2, 2, "0.000", "\xE2\x82\xAC" + Texte(16000)},
        {3, 2, 0, 0, "0.0", "\xE2\x82\xAC" + Texte(16003)},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.format);
        TDmRation d;
        TRationsSuccessives t(d);
        t.Onglet = k.onglet;
        t.TypeAffichage = k.vue;
        EXPECT_EQ(t.DecimalesQuantites(), k.q);
        EXPECT_EQ(t.DecimalesCouts(), k.c);
        EXPECT_EQ(t.FormatAliments(), k.format);
        EXPECT_EQ(t.TitreOnglet(std::max(k.onglet, 0)), k.titre);
    }
    // A currency without decimals: the cost view goes below zero, the quantity views stop at 0.
    RatApp->Monnaie1.NbDecimales = 0;
    TDmRation d;
    TRationsSuccessives t(d);
    t.Onglet = 3;
    t.TypeAffichage = 2;
    EXPECT_EQ(t.DecimalesCouts(), -2);
    EXPECT_EQ(t.FormatAliments(), "0");
    t.TypeAffichage = 0;
    EXPECT_EQ(t.DecimalesCouts(), 0);
}

TEST_F(RationsSuccessivesTest, DurationAndHeadCountMustBeWholeNumbers)
{
    deuxRations();
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    serie();
    struct Cas {
        int id;
        std::string texte;
    } refus[] = {{16007, "12.5"}, {16007, "abc"}, {16007, ""}, {16007, "0"}, {16008, "3,5"}, {16008, "-4"},
                 {16008, "0"}, {16008, "1e308"}};
    for (const Cas& k : refus) {
        SCOPED_TRACE(k.texte);
        ui.clear();
        EXPECT_FALSE(saisir(k.id, 1, k.texte));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, MessageHorsPlage(k.id == 16007 ? PlageDureeJours() : PlageNombreAnimaux()));
        EXPECT_EQ(ui.messages()[0].title, Texte(100006));
        EXPECT_EQ(objectif(16007), (std::vector<std::string>{"30", "30"}));
        EXPECT_EQ(objectif(16008), (std::vector<std::string>{"", ""}));
        EXPECT_EQ(champ(20, "RAT_DUREE").asFloat(), 30);
        EXPECT_TRUE(champ(20, "RAT_NBREANX").isNull());
        EXPECT_FALSE(modifie());
    }
    // Whole numbers reach the ration and the series follows.
    ui.clear();
    EXPECT_TRUE(saisir(16007, 1, "45"));
    EXPECT_TRUE(saisir(16008, 0, "60"));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(champ(20, "RAT_DUREE").asFloat(), 45);
    EXPECT_EQ(champ(10, "RAT_NBREANX").asInteger(), 60);
    EXPECT_EQ(objectif(16007), (std::vector<std::string>{"30", "45"}));
    EXPECT_EQ(objectif(16008), (std::vector<std::string>{"60", ""}));
    EXPECT_TRUE(dm->RatFichierRation->ModifiedFlag);
    // No row is added by hand.
    EXPECT_FALSE(s->taObjectifs.append());
}

TEST_F(RationsSuccessivesTest, DatesChainForwardAndBackwardFromTheEditedRation)
{
    const double X = vx::encodeDate(2026, 3, 1);
    struct Cas {
        std::string nom;
        std::vector<std::string> durees; // of rations 10 .. 50; "" none
        bool associer;
        std::vector<double> dates;       // offsets from X after ration 30 takes 40 days; -1 untouched (X - 999)
    } cas[] = {
        {"chained", {"30", "30", "20", "20", "10"}, true, {-60, -30, 0, 40, 60}},
        {"a ration without duration stops each way",
         {"30", "", "20", "", "10"}, true, {-999, -999, 0, 40, -999}},
        {"box unticked", {"30", "30", "20", "20", "10"}, false, {-999, -999, 0, -999, -999}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        c.vider();
        s.reset();
        dm.reset();
        for (int i = 0; i < 5; ++i) {
            const int no = 10 * (i + 1);
            c.ration({.no = no, .type = 10020, .libelle = "R" + std::to_string(no)});
            ASSERT_NO_FATAL_FAILURE(entete(no, "RAT_DUREE", k.durees[std::size_t(i)]));
            ASSERT_NO_FATAL_FAILURE(
                entete(no, "RAT_DATERATION", vx::floatToStr(no == 30 ? X : X - 999)));
        }
        ASSERT_NO_FATAL_FAILURE(ouvrir());
        serie({"10", "20", "30", "40", "50"});
        s->AssocierDates = k.associer;
        ASSERT_TRUE(saisir(16007, 2, "40"));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(champ(10 * (i + 1), "RAT_DATERATION").asFloat(), X + k.dates[std::size_t(i)]) << i;
        EXPECT_EQ(objectif(17030)[2], "01/03/26");
    }
    // A date typed for ration 1 moves the others forward.
    s->AssocierDates = true;
    ASSERT_TRUE(saisir(17030, 0, "15/02/2026"));
    EXPECT_EQ(champ(20, "RAT_DATERATION").asFloat(), vx::encodeDate(2026, 3, 17));
    EXPECT_EQ(objectif(17030)[0], "15/02/26");
}

TEST_F(RationsSuccessivesTest, BatchCheckInTheOtherEditionForGrowth)
{
    EditionAlternativeForcee edition;
    RatApp->TypeCalcul = 3;
    struct Lot {
        int type;
        double debut, fin;
        int nb;
    };
    struct Cas {
        std::string nom;
        std::vector<Lot> lots;
        bool coherent;
    } cas[] = {
        {"one batch", {{30010, 300, 400.4, 20}, {30010, 400, 500, 20}, {30010, 500, 600, 20}}, true},
        {"a weight gap", {{30010, 300, 400, 20}, {30010, 410, 500, 20}}, false},
        {"another production", {{30010, 300, 400, 20}, {30020, 400, 500, 20}}, false},
        {"another head count", {{30010, 300, 400, 20}, {30010, 400, 500, 20}, {30010, 500, 600, 18}}, false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        c.vider();
        s.reset();
        dm.reset();
        std::vector<std::string> numeros;
        for (std::size_t i = 0; i < k.lots.size(); ++i) {
            const int no = 10 * int(i + 1);
            c.ration({.no = no, .type = k.lots[i].type, .libelle = "B" + std::to_string(no)});
            ASSERT_NO_FATAL_FAILURE(entete(no, "RAT_PDSDEB", vx::floatToStr(k.lots[i].debut)));
            ASSERT_NO_FATAL_FAILURE(entete(no, "RAT_PDSFIN", vx::floatToStr(k.lots[i].fin)));
            ASSERT_NO_FATAL_FAILURE(entete(no, "RAT_NBREANX", std::to_string(k.lots[i].nb)));
            c.resultat(no, "3", 1234);
            numeros.push_back(std::to_string(no));
        }
        ASSERT_NO_FATAL_FAILURE(ouvrir());
        serie(numeros);
        EXPECT_TRUE(s->AnalyseEcoVisible());
        EXPECT_EQ(s->LotCoherent(), k.coherent);
        // Growth objectives: the permitted gain; the margin block per kg of gain.
        EXPECT_EQ(objectif(17029)[0], "1234");
        EXPECT_FALSE(resultat(Texte(17027)).empty());
        EXPECT_FALSE(resultat(Texte(17006) + " (\xE2\x82\xAC/").empty()) << "per kg of gain";
    }
    // Not in the other languages, nor for the dairy types.
    RatApp->Langue = 1;
    serie({"10", "20"});
    EXPECT_FALSE(s->AnalyseEcoVisible());
    RatApp->Langue = 0;
    RatApp->TypeCalcul = 1;
    serie({"10", "20"});
    EXPECT_FALSE(s->AnalyseEcoVisible());
}

// The export read back by Python's csv module, field by field.
class ExportCsvTest : public RationsSuccessivesTest, public ::testing::WithParamInterface<char> {};

TEST_P(ExportCsvTest, ReadsBackFieldByFieldInASpreadsheetReader)
{
    if (std::system("python3 -c 'import csv' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    vx::FormatSettings::setDecimalSeparator(GetParam());
    deuxRations();
    auto soja = Soja;
    soja.nom = "Soja; \"48\" tanné";
    c.ligneBrut(20, 30, soja, 0.5);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    serie();
    const std::string fichier = dossier.path() + "serie.csv";
    ASSERT_TRUE(s->ExporterTableCsv(fichier));

    std::ifstream f(fichier, std::ios::binary);
    std::stringstream brut;
    brut << f.rdbuf();
    const std::string octets = brut.str();
    EXPECT_NE(octets.find("tann\xE9"), std::string::npos) << "Windows-1252";
    EXPECT_EQ(octets.substr(0, 13), "taObjectifs\r\n");
    EXPECT_EQ(octets.find("\n", 0) - 1, octets.find("\r\n", 0));

    // One line per record: the field count, then the fields joined by a tab.
    const std::string script = dossier.path() + "lire.py";
    std::ofstream(script) << "import csv, sys\n"
                             "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
                             "    for r in csv.reader(f, delimiter=';'):\n"
                             "        sys.stdout.write(str(len(r)) + '\\t' + '\\t'.join(r) + '\\n')\n";
    FILE* p = popen(("python3 '" + script + "' '" + fichier + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string sortie;
    char tampon[4096];
    for (std::size_t n; (n = fread(tampon, 1, sizeof tampon, p)) > 0;)
        sortie.append(tampon, n);
    ASSERT_EQ(pclose(p), 0) << sortie;
    std::vector<std::vector<std::string>> lignes;
    std::istringstream in(sortie);
    for (std::string l; std::getline(in, l);) {
        std::vector<std::string> champs;
        std::size_t debut = 0;
        for (std::size_t tab; (tab = l.find('\t', debut)) != std::string::npos; debut = tab + 1)
            champs.push_back(l.substr(debut, tab - debut));
        champs.push_back(l.substr(debut));
        champs.erase(champs.begin()); // the count
        lignes.push_back(champs);
    }
    // Name lines alone; each record's fields then the empty one after the last ";".
    std::map<std::string, std::size_t> largeurs{{"taObjectifs", 13}, {"taAliments", 28}, {"taResultats", 17}};
    std::string table;
    std::vector<std::string> noms;
    std::map<std::string, int> lignesParTable;
    const std::string d(1, GetParam());
    bool sojaVu = false, mineralVu = false;
    for (const auto& l : lignes) {
        if (l.size() == 1) {
            table = l[0];
            noms.push_back(table);
            continue;
        }
        ASSERT_EQ(l.size(), largeurs[table] + 1) << table;
        EXPECT_EQ(l.back(), "") << "every line ends with the separator";
        ++lignesParTable[table];
        if (table == "taObjectifs") {
            EXPECT_EQ(l[4] + l[11], "") << "ration columns 3 to 10 empty";
        }
        if (table == "taAliments" && l[1] == "Soja; \"48\" tanné") {
            sojaVu = true;
            EXPECT_EQ(l[0], "3");
            EXPECT_EQ(l[3], "0" + d + "5");
            EXPECT_EQ(l[16], "20");
        }
        if (table == "taAliments" && l[1] == "Mineral")
            mineralVu = l[2] == "0" + d + "2" && l[3] == "" && l[12] == "2";
    }
    EXPECT_EQ(noms, (std::vector<std::string>{"taObjectifs", "taAliments", "taResultats"}));
    EXPECT_EQ(lignesParTable["taObjectifs"], 8);
    EXPECT_EQ(lignesParTable["taAliments"], 4);
    EXPECT_EQ(lignesParTable["taResultats"], 8);
    EXPECT_TRUE(sojaVu) << "the name with its separator and quotes is one field";
    EXPECT_TRUE(mineralVu) << "a quantity with the machine's decimal separator";
    // The tabs' filters are back.
    EXPECT_TRUE(s->taObjectifs.filtered());
    EXPECT_EQ(s->taResultats.recordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Separateurs, ExportCsvTest, ::testing::Values('.', ','));

// A ration's label as a column title on two lines: broken at the blank that
// leaves the shorter longer line, counted in characters.
TEST(TitreSurDeuxLignes, BreaksAtTheBlankThatBestBalancesTheLines)
{
    struct Cas {
        const char* titre;
        const char* attendu;
    };
    const Cas cas[] = {
        {"Ration 10020", "Ration\n10020"},
        {"Collective 22 L", "Collective\n22 L"},
        {"D\xC3\xA9" "but lactation", "D\xC3\xA9" "but\nlactation"},
        // 5 and 4 characters rather than 3 and 6: in bytes the first blank would win.
        {"\xC3\xA9\xC3\xA9\xC3\xA9 a bbbb", "\xC3\xA9\xC3\xA9\xC3\xA9 a\nbbbb"},
        {"Vaches en pleine lactation", "Vaches en\npleine lactation"},
        {"Fin", "Fin"},
        {"Tarissement", "Tarissement"},
        {" Debut", " Debut"}, // no line of its own for a leading blank
        {"", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TitreSurDeuxLignes(c.titre), c.attendu) << c.titre;
}

TEST_F(RationsSuccessivesTest, ExportToAnUnwritablePlaceTellsTheUser)
{
    deuxRations();
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    serie();
    EXPECT_FALSE(s->ExporterTableCsv(dossier.path() + "absent/serie.csv"));
    EXPECT_EQ(ui.errorBoxes().size(), 1u);
}

TEST_F(RationsSuccessivesTest, TemplateHoldsEveryElementTheWindowFills)
{
    TDmRation d;
    TRationsSuccessives t(d);
    vx::report::Report r;
    r.bindTable("DonneesObjectifs", &t.taObjectifs);
    r.bindTable("DonneesAliments", &t.taAliments);
    r.bindTable("DonneesResultats", &t.taResultats);
    // This edition's template and the other edition's.
    for (const char* modele : {"VxRatSucc.rtm", "RatSucc.rtm"}) {
        SCOPED_TRACE(modele);
        std::string erreur;
        ASSERT_TRUE(r.loadTemplate(std::string(VELANTIX_DATA_DIR) + "/Data/" + modele, erreur)) << erreur;
        for (const char* e :
             {"ppLbTitre", "ppLbClasseur", "ppLbObjectifs", "ppLbAliments", "ppLbResultats", "ppLbModified",
              "ppLbDateImpression", "ppLbPage", "ppLbNum", "ppLbLib", "ppTitle1", "ppTitle10", "ppLbCumul",
              "ppLabelInfoQtes", "ppLabelAliments", "ppLabelResultats", "ppLabelClasseur", "ppLabelVersion",
              "ppImageLogo", "ppNomSociete", "ppCommentaireLigne1", "ppCommentaireLigne2", "ppLbMentionLegale"})
            EXPECT_NE(r.component(e), nullptr) << e;
    }
}

} // namespace
