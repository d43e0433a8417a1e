// What the feed screens compute without a window: the fibrosity index, the
// stored column layout, the end of a feed selection, duplicating a feed.
#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "feeds/CalculIfib.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/ListeAlimentsOutils.h"
#include "feeds/RatFichierAliment.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DispositionGrilleAliments.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatParametres.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

TEST(CalculIfib, IndexByClassChoiceAndCap)
{
    struct Cas {
        int classe, choix;
        double lc, uel, attendu;
    };
    const Cas cas[] = {
        {0, 1, 20, 1, 41},           // 20 x 2.25 / 1.1 = 40.9 -> 41, under the cap 72.86
        {0, 1, 20, 0.5, 36.428571},  // capped at 0.5 x 510 / 7
        {0, 2, 20, 0.5, 40.071429},  // 36.43 x 1.1
        {1, 0, 11, 1, 0.9 * 31},     // 11 x 30 / 11 = 30, a whole number still gives 31
        {3, 2, 11, 1, 1.2 * 8},      // 11 x 0.75 / 1.1 = 7.5 -> 8
        {2, 7, 11, 1, 23},           // an unknown choice has factor 1: 22.5 -> 23
        {0, 0, 0, 1, 0},             // no ADF, no chewing
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.classe << "/" << c.choix << " LC " << c.lc << " UEL " << c.uel);
        const ResultatIfib r = CalculerIfib(c.classe, c.choix, c.lc, c.uel);
        ASSERT_TRUE(r.Calcule);
        EXPECT_NEAR(r.Valeur, c.attendu, 1e-5);
    }
}

TEST(CalculIfib, MissingValueGivesNoIndexAndNamesIt)
{
    // An empty fill value used to cap the index at 0, which was then written.
    const ResultatIfib sansUel = CalculerIfib(0, 1, 20.0, std::nullopt);
    EXPECT_FALSE(sansUel.Calcule);
    EXPECT_EQ(sansUel.IdValeurManquante, 24006);
    const ResultatIfib sansLc = CalculerIfib(0, 1, std::nullopt, 1.0);
    EXPECT_FALSE(sansLc.Calcule);
    EXPECT_EQ(sansLc.IdValeurManquante, 24017);
}

TEST(CalculIfib, ClassFromTheForageType)
{
    EXPECT_EQ(ClasseIfib("34000"), 0);
    EXPECT_EQ(ClasseIfib("34003"), 1);
    EXPECT_EQ(ClasseIfib("34007"), 2);
    EXPECT_EQ(ClasseIfib("34010"), 3);
    EXPECT_EQ(ClasseIfib("34015"), 0); // a concentrate type
    EXPECT_EQ(ClasseIfib(""), 0);
    EXPECT_EQ(PremierIdChoixIfib(2), 26010);
}

class DispositionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(p.open()); }
    void ligne(const char* id, int num, const char* formule, int larg, int pos, int file = 0, int code = 70)
    {
        ASSERT_TRUE(p.append());
        p.fieldByName("PAR_ID").setAsString(id);
        p.fieldByName("PAR_NUM").setAsInteger(num);
        p.fieldByName("PAR_FORMULE").setAsString(formule);
        p.fieldByName("PAR_LARG").setAsInteger(larg);
        p.fieldByName("PAR_POS").setAsInteger(pos);
        p.fieldByName("PAR_CODETYPE").setAsInteger(code);
        p.fieldByName("PAR_FILE").setAsInteger(file);
        ASSERT_TRUE(p.post());
    }
    TRatParametres p;
};

TEST_F(DispositionTest, FirstColumnComesBackShownAfterAWriteAndARead)
{
    const std::vector<ColonneGrilleAliments> ecrit = {
        {"ALI_UEL", 55, true}, {"ALI_UFL", 40, false}, {"ALI_PDIN", 70, true}};
    EcrireDispositionGrilleAliments(p, ecrit);
    const auto lu = LireDispositionGrilleAliments(p);
    ASSERT_EQ(lu.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lu[i].Champ, ecrit[i].Champ);
        EXPECT_EQ(lu[i].Largeur, ecrit[i].Largeur);
        EXPECT_EQ(lu[i].Visible, ecrit[i].Visible) << i;
    }
    // Written again over the same rows: no duplicates.
    EcrireDispositionGrilleAliments(p, ecrit);
    EXPECT_EQ(LireDispositionGrilleAliments(p).size(), 3u);
}

TEST_F(DispositionTest, RowsOfTheOldRuleReadInNumberOrderUserRowsOnly)
{
    // The old rule stored the first column, shown, with index 0 as for a hidden one.
    ligne("2", 2, "ALI_UFL", 40, 0);
    ligne("1", 1, "ALI_UEL", 55, 0);
    ligne("3", 3, "ALI_PDIN", 70, 2);
    ligne("1", 1, "ALI_MAT", 70, 1, 1);        // a system row
    ligne("X", 1, "ALI_PDIE", 70, 1, 0, 71);   // another code type
    const auto lu = LireDispositionGrilleAliments(p);
    ASSERT_EQ(lu.size(), 3u);
    EXPECT_EQ(lu[0].Champ, "ALI_UEL");
    EXPECT_TRUE(lu[0].Visible);
    EXPECT_EQ(lu[1].Champ, "ALI_UFL");
    EXPECT_FALSE(lu[1].Visible);
    EXPECT_TRUE(lu[2].Visible);
    EXPECT_FALSE(p.filtered());
}

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = RatApp;
        app = std::make_unique<TRatApplication>(dir.string());
        RatApp = app.get();
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
        vx::ui::setUi(&ui);
        dm = std::make_unique<TDmAliments>();
        auto& t = *dm->RatFichierAliment;
        ASSERT_TRUE(t.open());
        for (int no : {30, 10, 20, 1005}) {
            ASSERT_TRUE(t.append());
            t.fieldByName("ALI_NO").setAsInteger(no);
            t.fieldByName("ALI_NOM").setAsString("Aliment " + std::to_string(no));
            t.fieldByName("ALI_TYPE").setAsString("33001");
            t.fieldByName("ALI_TYPSPE").setAsString("34011");
            t.fieldByName("ALI_COUT1").setAsFloat(100);
            ASSERT_TRUE(t.post());
        }
        dm->PrincModified = false;
        dm->SecModified = true;
        ASSERT_TRUE(lignes.open());
    }
    void TearDown() override
    {
        dm.reset();
        vx::ui::setUi(nullptr);
        RatApp = saved;
        app.reset();
    }
    void marquer(std::initializer_list<int> numeros)
    {
        auto& t = *dm->RatFichierAliment;
        for (int no : numeros) {
            ASSERT_TRUE(t.locate("ALI_NO", vx::Variant(std::int32_t(no))));
            ASSERT_TRUE(t.edit());
            t.fieldByName("ALI_SELECTED").setAsBoolean(true);
            ASSERT_TRUE(t.post());
        }
    }
    static void remplir(vx::Dataset& a, vx::Dataset& l) { l.fieldByName("DRA_NOM").setAsString(a.fieldByName("ALI_NOM").asString()); }
    void ligne(const char* nom)
    {
        ASSERT_TRUE(lignes.append());
        lignes.fieldByName("DRA_NOM").setAsString(nom);
        ASSERT_TRUE(lignes.post());
    }
    std::vector<std::string> noms()
    {
        std::vector<std::string> r;
        for (lignes.first(); !lignes.eof(); lignes.next())
            r.push_back(lignes.fieldByName("DRA_NOM").asString());
        return r;
    }

    TempDir tmp{TempDir::Empty};
    const fs::path dir = tmp.path();
    TRatApplication* saved = nullptr;
    std::unique_ptr<TRatApplication> app;
    vx::ui::ScriptedUi ui;
    std::unique_ptr<TDmAliments> dm;
    TRatFichierDetailRation lignes;
};

TEST_F(SelectionTest, AppendsInNumberOrderAndRestoresTheModule)
{
    const std::string cle = dm->RatFichierAliment->PrimaryKey;
    dm->BeginSelectionAliments();
    EXPECT_TRUE(dm->InSelection);
    marquer({1005, 20, 10});
    lignes.setTag(1);
    ligne("existante");
    int occupe = 0;
    dm->EndSelectionAliments(&lignes, true, remplir, [&](bool o) { occupe += o ? 1 : -1; });
    EXPECT_EQ(noms(), (std::vector<std::string>{"existante", "Aliment 10", "Aliment 20", "Aliment 1005"}));
    EXPECT_EQ(occupe, 0);
    EXPECT_FALSE(dm->InSelection);
    EXPECT_EQ(dm->RatFichierAliment->PrimaryKey, cle);
    // Marks are no change of either file.
    EXPECT_FALSE(dm->PrincModified);
    EXPECT_TRUE(dm->SecModified);
    auto& t = *dm->RatFichierAliment;
    for (t.first(); !t.eof(); t.next())
        EXPECT_FALSE(t.fieldByName("ALI_SELECTED").asBoolean());
}

TEST_F(SelectionTest, OverwritesTheCurrentLineAndTheFollowingOnesThenStops)
{
    for (const char* n : {"a", "b", "c"})
        ligne(n);
    lignes.first();
    lignes.next(); // on "b"
    dm->BeginSelectionAliments();
    marquer({30, 20, 10});
    dm->EndSelectionAliments(&lignes, true, remplir);
    // Two lines are left from "b" on: the third feed has no line to go to.
    EXPECT_EQ(noms(), (std::vector<std::string>{"a", "Aliment 10", "Aliment 20"}));
    EXPECT_FALSE(dm->InSelection);
}

TEST_F(SelectionTest, WithoutTransferOnlyTheMarksGo)
{
    dm->BeginSelectionAliments();
    marquer({10});
    dm->EndSelectionAliments(&lignes, false, remplir);
    EXPECT_TRUE(noms().empty());
    EXPECT_FALSE(dm->InSelection);
    // Out of the selection, rights are checked again: no right, no edit.
    RatApp->Utilisateur->DroitsUtilisateur.fill(false);
    EXPECT_FALSE(dm->RatFichierAliment->edit());
}

TEST_F(SelectionTest, DuplicateCopiesValuesThroughTheValidatorsUnderANewNumber)
{
    auto& t = *dm->RatFichierAliment;
    ASSERT_TRUE(t.locate("ALI_NO", vx::Variant(std::int32_t(20))));
    ASSERT_TRUE(t.edit());
    t.fieldByName("ALI_READONLY").setAsBoolean(true);
    t.fieldByName("ALI_OPTIADJUV").setAsString("FORMOL");
    ASSERT_TRUE(t.post());
    RatApp->FichierAliment->NomFichierPrinc = "p.ali";
    const int n = DupliquerAliment(*dm);
    ASSERT_EQ(n, 31);
    EXPECT_EQ(t.fieldByName("ALI_NO").asInteger(), 31);
    EXPECT_EQ(t.fieldByName("ALI_NOM").asString(), "Aliment 20");
    EXPECT_DOUBLE_EQ(t.fieldByName("ALI_COUT1").asFloat(), 100);
    EXPECT_FALSE(t.fieldByName("ALI_READONLY").asBoolean());
    EXPECT_TRUE(t.fieldByName("ALI_OPTIADJUV").isNull());
    EXPECT_TRUE(dm->PrincModified);
    EXPECT_EQ(AjouterAliment(*dm), 32);
    EXPECT_EQ(t.recordCount(), 6);
}

TEST(ListeAlimentsOutils, ManufacturerDescriptionKeepsTheProductName)
{
    EXPECT_EQ(DescriptionFichierUsine("Gamme Velantix 2026"), "Gamme Velantix 2026");
    EXPECT_EQ(DescriptionFichierUsine("Gamme hiver"), "Gamme hiver Velantix");
    EXPECT_EQ(DescriptionFichierUsine(std::string(150, 'x')), std::string(91, 'x') + " Velantix");
    EXPECT_EQ(DescriptionFichierUsine(std::string(95, 'x') + "velantix"), std::string(91, 'x') + " Velantix");
}

TEST(ListeAlimentsOutils, ValueBlocks)
{
    EXPECT_EQ(BlocValeursAliment("ALI_VAL3"), 0);
    EXPECT_EQ(BlocValeursAliment("ALI_IFIB"), 1);
    EXPECT_EQ(BlocValeursAliment("ALI_PDIN"), 5);
    EXPECT_EQ(BlocValeursAliment("ALI_NOM"), -1);
    EXPECT_EQ(BlocValeursAliment(""), -1);
}

} // namespace
