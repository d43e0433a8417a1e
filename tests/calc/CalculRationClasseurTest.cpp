// A typical animal of every production of the default data, in one workbook,
// calculated as the calculate command does it (the checks, then the calculation)
// through the ration data module and the default parameter files: each ration
// calculates twice with the same rows, the requirements that depend on intake
// take the intake of the calculation in progress, and the condition changes that
// would make a requirement wrong are refused.
#include "ProgrammeSurCopie.h"

#include "calc/CalculRation.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string Classeur = std::string(VELANTIX_TEST_DATA) + "/workbooks/Productions.rat";

// --- The fixture workbook, written when VELANTIX_WRITE_FIXTURES is set. ---

struct LigneAliment {
    int aliment;
    const char* quantite; // "DRA_KGMS" (dry matter) or "DRA_KGMB" (as fed)
    double kg;
    bool calcule;
};

struct Animal {
    int production;
    const char* nom;
    std::vector<std::pair<const char*, double>> entete;
    std::vector<LigneAliment> lignes;
    bool stabulationLibre = false;
};

// Library feeds: 3 maize silage 32 % DM, 8 meadow hay, 14 wheat straw, 16 wheat,
// 17 barley, 20 soya bean meal 48, 33 dairy compound feed, 35 fattening feed,
// 36 mineral 7-21-5, 37 mineral 18-6.
const std::vector<Animal> Animaux = {
    // Ration 1: the cow whose phosphorus is worked below, on fixed lines only.
    {10020, "Vache laitière 650 kg, lignes fixes",
     {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
      {"RAT_STADE_LACT", 12}},
     {{3, "DRA_KGMS", 13, false}, {8, "DRA_KGMS", 3, false}, {16, "DRA_KGMB", 4, false},
      {20, "DRA_KGMB", 2.5, false}, {36, "DRA_KGMB", 0.2, false}},
     true},
    {10020, "Vache laitière 650 kg, ration calculée",
     {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
      {"RAT_STADE_LACT", 12}},
     {{3, "DRA_KGMB", 40, true}, {8, "DRA_KGMS", 3, false}, {16, "DRA_KGMB", 4, true}, {20, "DRA_KGMB", 2.5, true},
      {36, "DRA_KGMB", 0.2, true}},
     true},
    // Ration 3: the dry cow whose condition loss is checked below.
    {10040, "Vache tarie 700 kg, 8,75 mois de gestation",
     {{"RAT_PDSVIF", 700}, {"RAT_GESTATION", 8.75}, {"RAT_PDSVEAU", 45}, {"RAT_ETATCORP", 3.5}},
     {{8, "DRA_KGMB", 12, true}, {14, "DRA_KGMB", 2, false}, {37, "DRA_KGMB", 0.1, false}}},
    {20010, "Vache allaitante 700 kg, 8 kg de lait",
     {{"RAT_PDSVIF", 700}, {"RAT_PRODLAIT", 8}, {"RAT_ETATCORP", 2.5}},
     {{8, "DRA_KGMB", 12, true}, {17, "DRA_KGMB", 1, true}}},
    {20020, "Vache allaitante gestante 700 kg",
     {{"RAT_PDSVIF", 700}, {"RAT_GESTATION", 8}, {"RAT_PDSVEAU", 45}, {"RAT_ETATCORP", 3}},
     {{8, "DRA_KGMB", 10, true}, {14, "DRA_KGMB", 2, false}}},
    {20470, "Taurillon 350 kg, 1300 g/j",
     {{"RAT_PDSVIF", 350}, {"RAT_GMQ", 1300}},
     {{3, "DRA_KGMB", 15, true}, {35, "DRA_KGMB", 4, true}, {14, "DRA_KGMB", 1, false}}},
    {30010, "Chèvre 70 kg, 3,5 kg de lait",
     {{"RAT_PDSVIF", 70}, {"RAT_PRODLAIT", 3.5}, {"RAT_TB", 38}, {"RAT_TP", 31}},
     {{8, "DRA_KGMB", 2, true}, {33, "DRA_KGMB", 1, true}}},
    // Ration 8: the dry goat of the phosphorus check below.
    {30020, "Chèvre tarie 70 kg, 4,5 mois de gestation",
     {{"RAT_PDSVIF", 70}, {"RAT_GESTATION", 4.5}},
     {{8, "DRA_KGMB", 2, true}, {17, "DRA_KGMB", 0.3, false}}},
    // The calculated cow again under the collective ration and in early lactation.
    {10010, "Vache laitière 650 kg, ration collective",
     {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
      {"RAT_STADE_LACT", 12}},
     {{3, "DRA_KGMB", 40, true}, {8, "DRA_KGMS", 3, false}, {16, "DRA_KGMB", 4, true}, {20, "DRA_KGMB", 2.5, true},
      {36, "DRA_KGMB", 0.2, true}},
     true},
    {10030, "Vache laitière 650 kg, début de lactation",
     {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
      {"RAT_STADE_LACT", 12}},
     {{3, "DRA_KGMB", 40, true}, {8, "DRA_KGMS", 3, false}, {16, "DRA_KGMB", 4, true}, {20, "DRA_KGMB", 2.5, true},
      {36, "DRA_KGMB", 0.2, true}},
     true},
};

void ecrireClasseur(const std::string& fichier)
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
    app.TypeRation = Animaux.front().production;
    dm.NouveauClasseur();
    bool premiere = true;
    for (const Animal& a : Animaux) {
        app.TypeRation = a.production;
        if (!premiere)
            dm.AjouterRation();
        premiere = false;
        auto& rat = *dm.RatFichierRation;
        rat.last();
        rat.edit();
        rat.fieldByName("RAT_TYPERAT").setAsInteger(a.production);
        rat.fieldByName("RAT_ESPECE").setAsInteger(a.production / 1000);
        rat.fieldByName("RAT_LIBELLE").setAsString(a.nom);
        for (const auto& [champ, v] : a.entete)
            rat.fieldByName(champ).setAsFloat(v);
        rat.post();
        if (a.stabulationLibre) {
            dm.RatFichierParamRation->SetParamValue("ENVLOGEMENT", "313004", 140);
            dm.CalculerCoefficientsEnvironnement();
        }
        auto& l = *dm.RatFichierDetailRation;
        l.first();
        for (const LigneAliment& e : a.lignes) {
            ASSERT_FALSE(l.eof());
            l.edit();
            l.fieldByName("DRA_NOALI").setAsInteger(e.aliment);
            l.fieldByName(e.quantite).setAsFloat(e.kg);
            l.fieldByName("DRA_CALC").setAsBoolean(e.calcule);
            l.post();
            l.next();
        }
    }
    const std::string copie = programme.dossier.file("Productions.rat");
    dm.FichierRation().NomFichier = copie;
    ASSERT_TRUE(dm.SauverClasseur());
    std::filesystem::copy_file(copie, fichier, std::filesystem::copy_options::overwrite_existing);
}

TEST(ProductionsFixture, WriteTheWorkbookFixture)
{
    if (!std::getenv("VELANTIX_WRITE_FIXTURES"))
        GTEST_SKIP() << "set VELANTIX_WRITE_FIXTURES to write " << Classeur;
    ecrireClasseur(Classeur);
}

// --- The workbook opened and calculated as the program does it. ---

// The rows a calculation writes: the ration's lines, total rows and results, every
// field as text (numbers to the last digit).
using Lignes = std::vector<std::string>;

Lignes lignesDe(vx::Dataset& t, const char* champNo, int no)
{
    Lignes lignes;
    const bool filtre = t.filtered();
    if (filtre)
        t.setFiltered(false);
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName(champNo).asInteger() != no)
            continue;
        std::string s;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const vx::Field& f = t.field(i);
            s += f.name() + "=";
            if (f.isNull())
                ;
            else if (f.type() == vx::FieldType::Float) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.17g", f.asFloat());
                s += buf;
            } else {
                s += f.asString();
            }
            s += '\t';
        }
        lignes.push_back(s);
    }
    if (filtre)
        t.setFiltered(true);
    t.first();
    return lignes;
}

// The fields two printed rows do not share, to read a failure by.
std::string differences(const std::string& a, const std::string& b)
{
    auto champs = [](const std::string& s) {
        std::vector<std::string> v;
        for (std::size_t d = 0, f; (f = s.find('\t', d)) != std::string::npos; d = f + 1)
            v.push_back(s.substr(d, f - d));
        return v;
    };
    const auto ca = champs(a), cb = champs(b);
    std::string d;
    for (std::size_t i = 0; i < ca.size() && i < cb.size(); ++i)
        if (ca[i] != cb[i])
            d += ca[i] + " then " + cb[i].substr(cb[i].find('=') + 1) + "; ";
    return d;
}

class ClasseurProductions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(Classeur));
        std::filesystem::copy_file(Classeur, dossier + "Productions.rat");
        ASSERT_TRUE(programme.Ouvrir(dossier + "Productions.rat")) << programme.Erreur();
        numeros = programme.Numeros();
        ASSERT_EQ(numeros.size(), Animaux.size());
    }

    // The i-th ration of the workbook (from 0) becomes the current one.
    void choisir(std::size_t i) { ASSERT_TRUE(programme.Choisir(numeros.at(i))); }
    // The calculate command: the checks, then the calculation; the messages shown are kept.
    bool calculer(std::size_t i)
    {
        ui.clear();
        choisir(i);
        return moteur.VerifierRation(false) && moteur.CalculerRation(true);
    }
    Lignes lignes(std::size_t i)
    {
        Lignes l = lignesDe(*dm->RatFichierDetailRation, "DRA_NORAT", numeros[i]);
        for (const std::string& s : lignesDe(*dm->RatFichierCumulRation, "CRA_NORAT", numeros[i]))
            l.push_back(s);
        for (const std::string& s : lignesDe(*dm->RatFichierResultatRation, "RES_NORAT", numeros[i]))
            l.push_back(s);
        return l;
    }
    // A field of total row Code of the current ration; 2147483647 when empty.
    double cumul(const char* code, const char* champ)
    {
        auto& c = *dm->RatFichierCumulRation;
        const bool filtre = c.filtered();
        c.setFiltered(false);
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(moteur.NoRation)), vx::Variant(code)};
        const double v = c.locate("CRA_NORAT;CRA_NOMCUMUL", cle) ? LireChampReel(c.fieldByName(champ)) : -1;
        c.setFiltered(filtre);
        return v;
    }
    void resultat(const char* code, const std::string& valeur)
    {
        auto& r = *dm->RatFichierResultatRation;
        ASSERT_TRUE(r.locate("RES_LIBELLE", vx::Variant(std::string(code))));
        r.edit();
        r.fieldByName("RES_VALEUR").setAsString(valeur);
        r.post();
    }
    void entete(const char* champ, const std::string& valeur)
    {
        auto& rat = *dm->RatFichierRation;
        rat.edit();
        rat.fieldByName(champ).setAsString(valeur);
        rat.post();
    }
    std::string texte(int id) { return Traductor->Traduire(id); }
    std::string libelle(const char* champ)
    {
        const auto& s = RatApp->ChampsSaisieRation;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == champ)
                return texte(301000 + int(i));
        return champ;
    }

    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    ProgrammeSurCopie programme;
    const std::string dossier = programme.dossier.path();
    TCalculRation& moteur = programme.Moteur();
    TDmRation* const dm = &programme.Dm();
    std::vector<int> numeros;
};

// Every production the species tree offers (a code with a parameter file) has its
// animal in the workbook; each ration, calculated after the one before it as a
// user would, calculates, and calculating it again gives the same rows to the
// last digit: nothing of a calculation feeds the next one.
TEST_F(ClasseurProductions, EveryProductionCalculatesTwiceWithTheSameRows)
{
    std::set<int> offertes, classeur;
    std::ifstream especes(dossier + "Data/Species.dat");
    for (std::string l; std::getline(especes, l);) {
        // Level;code;text id: level 0 is a species, whose family file is no production.
        const std::size_t a = l.find(';'), b = l.find(';', a + 1);
        if (a == std::string::npos || b == std::string::npos || l.compare(0, a, "0") == 0)
            continue;
        const std::string code = l.substr(a + 1, b - a - 1);
        if (std::filesystem::exists(dossier + "Data/RA" + code + ".par"))
            offertes.insert(std::stoi(code));
    }
    for (const Animal& a : Animaux)
        classeur.insert(a.production);
    // The young bull stays in the workbook after the tree stopped offering it: its
    // parameter files are the growth type's example.
    EXPECT_TRUE(std::includes(classeur.begin(), classeur.end(), offertes.begin(), offertes.end()));

    for (std::size_t i = 0; i < Animaux.size(); ++i) {
        SCOPED_TRACE(Animaux[i].nom);
        ASSERT_TRUE(calculer(i)) << ui.lastMessage();
        EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
        EXPECT_FALSE(moteur.TotauxDuCalcul);
        const Lignes une = lignes(i);
        ASSERT_TRUE(calculer(i)) << ui.lastMessage();
        const Lignes deux = lignes(i);
        ASSERT_EQ(une.size(), deux.size());
        for (std::size_t k = 0; k < une.size(); ++k)
            EXPECT_TRUE(une[k] == deux[k]) << differences(une[k], deux[k]);
    }
}

// Absorbable phosphorus of maintenance, 0.83 g per kg of dry matter eaten + 0.002 g
// per kg of live weight, takes the dry matter of the calculation in progress,
// whatever the result row of the intake holds before it (nothing on a first
// calculation, another ration's intake in an edited workbook).
TEST_F(ClasseurProductions, PhosphorusTakesTheIntakeBeingCalculated)
{
    // The cow: 13 kg DM of maize silage + 3 kg DM of hay + 4 kg of wheat at 87 % DM
    // (3.48) + 2.5 kg of soya bean meal at 88 % (2.2) + 0.2 kg of mineral at 97 %
    // (0.194) = 21.874 kg DM; P = 0.83 x 21.874 + 0.002 x 650 + 0.9 x 30 (milk)
    // = 18.15542 + 1.3 + 27 = 46.45542 g, above the rumen minimum (before: 37.27 g, the
    // rumen minimum alone, on a first calculation; 61.5 g after a stale 40 kg).
    struct Cas {
        const char* nom;
        const char* resultatAvant; // result "1" before the calculation; empty: none
    };
    for (const Cas& c : {Cas{"first calculation", ""}, Cas{"a stale intake of 40 kg", "40"}}) {
        SCOPED_TRACE(c.nom);
        choisir(0);
        resultat("1", c.resultatAvant);
        ASSERT_TRUE(calculer(0)) << ui.lastMessage();
        EXPECT_NEAR(cumul("1", "CRA_KGMS"), 21.874, 1e-9);
        EXPECT_NEAR(cumul("3", "CRA_PDIG"), 0.83 * 21.874 + 0.002 * 650 + 0.9 * 30, 1e-9);
        EXPECT_NEAR(cumul("3", "CRA_PDIG"), 46.45542, 1e-9);
    }

    // The dry goat: its maintenance term alone, 0.83 x DM + 0.002 x 70, is there on
    // the first calculation (before it was 0 then).
    ASSERT_TRUE(calculer(7)) << ui.lastMessage();
    const double ms = cumul("1", "CRA_KGMS");
    EXPECT_GT(ms, 1);
    EXPECT_GE(cumul("3", "CRA_PDIG"), 0.83 * ms + 0.002 * 70 - 1e-9);
}

// A condition change needs its duration: without one the energy of the change was
// dropped while its protein counted over one day.
TEST_F(ClasseurProductions, ConditionChangeWithoutDurationIsRefused)
{
    const std::string refus = texte(100094) + "\r\n" + libelle("RAT_ECARTETAT") + "\r\n" + libelle("RAT_DUREE");
    struct Cas {
        const char* ecart;
        const char* duree;
        bool ok;
    };
    const Cas cas[] = {
        {"0.5", "", false}, {"0.5", "0", false}, {"-0.5", "", false}, {"0.5", "60", true}, {"0", "", true}, {"", "", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.ecart) + " over " + c.duree);
        choisir(1);
        entete("RAT_ECARTETAT", c.ecart);
        entete("RAT_DUREE", c.duree);
        EXPECT_EQ(calculer(1), c.ok);
        if (c.ok) {
            EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
        } else {
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.lastMessage(), refus);
        }
    }
}

// The reserves a loss of condition mobilises lower the energy requirement; a loss
// larger than the requirement it offsets is refused rather than giving a negative
// requirement.
TEST_F(ClasseurProductions, MobilisationBeyondTheRequirementIsRefused)
{
    // The dry cow, 700 kg in month 8.75: a point of condition is 40 kg at 3.5 UFL per
    // kg mobilised (the production's working values), so 1.5 points in 20 days give
    // 1.5 x 40 x 3.5 / 20 = 10.5 UFL a day, more than her maintenance and gestation;
    // 0.5 point in 20 days gives 3.5 UFL.
    choisir(2);
    ASSERT_TRUE(calculer(2)) << ui.lastMessage();
    const double sansEcart = cumul("3", "CRA_UFL");
    ASSERT_GT(sansEcart, 3.5);
    ASSERT_LT(sansEcart, 10.5);

    entete("RAT_ECARTETAT", "-0.5");
    entete("RAT_DUREE", "20");
    ASSERT_TRUE(calculer(2)) << ui.lastMessage();
    EXPECT_NEAR(cumul("3", "CRA_UFL"), sansEcart - 0.5 * 40 * 3.5 / 20, 1e-9);

    entete("RAT_ECARTETAT", "-1.5");
    EXPECT_FALSE(calculer(2));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.lastMessage(), texte(100095) + "\r\n" + libelle("RAT_ECARTETAT") + "\r\n" + libelle("RAT_DUREE")
                                    + "\r\n10.50 UFL > " + vx::formatFloat("0.00", sansEcart) + " UFL");
    // Nothing was calculated: the rows are those of the loss of 0.5 point.
    EXPECT_NEAR(cumul("3", "CRA_UFL"), sansEcart - 3.5, 1e-9);
}

} // namespace
