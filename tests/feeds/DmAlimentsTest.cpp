#include "feeds/DmAliments.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "feeds/DmAlimentsHote.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/FeedFileServices.h"
#include "feeds/RatFichierAliment.h"
#include "platform/ui/ScriptedUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FakeHote : public TDmAlimentsHote {
public:
    bool DemanderMotDePasse(int idLibelle, const std::string& attendu) override
    {
        asked.push_back({idLibelle, attendu});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void PointerNumeroAliment() override { ++pointed; }
    const TFiltreAliments* FiltreAliments() const override { return filtreActif ? &filtre : nullptr; }

    std::vector<std::pair<int, std::string>> asked;
    std::deque<bool> answers;
    int pointed = 0;
    bool filtreActif = false;
    TFiltreAliments filtre;
};

struct Feed { int no; const char* nom; const char* cat; };
const Feed kFeeds[] = {{5, "Orge", "Céréales"},  {12, "Blé 12", "Céréales"}, {112, "Maïs grain", "Céréales"},
                       {120, "Foin", "Fourrages"}, {1012, "Colza", "Tourteaux"}, {1500, "Soja", "Tourteaux"}};

class DmAlimentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedApp = RatApp;
        app = std::make_unique<TRatApplication>(dir.string());
        RatApp = app.get();
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
        RatApp->Monnaie1.NbKgPourPrix = 1000;
        RatApp->Monnaie2.NbKgPourPrix = 1;
        RatApp->CoeffM1VersM2 = 2;
        vx::ui::setUi(&ui);
        // A scratch folder of its own: tests run side by side.
        fs::create_directories(dir / "Tmp");
        feedFileServices().dossierTemporaire = [d = (dir / "Tmp/").string()] { return d; };
        dm = std::make_unique<TDmAliments>(&hote);
    }
    void TearDown() override
    {
        dm.reset();
        vx::ui::setUi(nullptr);
        resetFeedFileServices();
        RatApp = savedApp;
        app.reset();
    }

    // Writes the principal and secondary fixture files and names them.
    void writeFiles(const std::string& pwdPrinc = {}, const std::string& pwdSec = {})
    {
        TRatFichierAliment t;
        t.open();
        for (const Feed& f : kFeeds) {
            ASSERT_TRUE(t.append());
            t.fieldByName("ALI_NO").setAsInteger(f.no);
            t.fieldByName("ALI_NOM").setAsString(f.nom);
            t.fieldByName("ALI_CAT").setAsString(f.cat);
            t.fieldByName("ALI_TYPE").setAsString("33001");
            t.fieldByName("ALI_TYPSPE").setAsString("34011");
            ASSERT_TRUE(t.post());
        }
        TESFichierAliment& f = *RatApp->FichierAliment;
        f.NomFichierPrinc = (dir / "princ.ali").string();
        f.NomFichierSec = (dir / "sec.ali").string();
        f.MotDePassePrinc = pwdPrinc;
        f.MotDePasseSec = pwdSec;
        ASSERT_TRUE(f.EnregistrerFichiersAliment(t, 2, false)) << f.DerniereErreur();
    }
    void load(const std::string& pwdPrinc = {}, const std::string& pwdSec = {})
    {
        writeFiles(pwdPrinc, pwdSec);
        ASSERT_TRUE(dm->LoadFichierAliment(2, true));
    }
    TRatFichierAliment& t() { return *dm->RatFichierAliment; }
    bool go(int no) { return t().locate("ALI_NO", vx::Variant(no)); }
    void setRight(TDroitUtilisateur d, bool on) { RatApp->Utilisateur->DroitsUtilisateur[d] = on; }

    TempDir tmp{TempDir::Empty};
    const fs::path dir = tmp.path();
    TRatApplication* savedApp = nullptr;
    std::unique_ptr<TRatApplication> app;
    vx::ui::ScriptedUi ui;
    FakeHote hote;
    std::unique_ptr<TDmAliments> dm;
};

TEST_F(DmAlimentsTest, PrincipalAndSecondaryLoadIntoOneTable)
{
    load();
    EXPECT_EQ(t().recordCount(), 6);
    for (const Feed& f : kFeeds)
        EXPECT_TRUE(go(f.no)) << f.no;
    EXPECT_FALSE(dm->PrincModified);
    EXPECT_FALSE(dm->SecModified);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(DmAlimentsTest, UnreadableFileClearsNamesAndSays100054)
{
    writeFiles();
    {
        std::ofstream(dir / "princ.ali", std::ios::binary | std::ios::trunc) << "not a feed file";
    }
    EXPECT_FALSE(dm->LoadFichierAliment(2, true));
    EXPECT_TRUE(RatApp->FichierAliment->NomFichierPrinc.empty());
    EXPECT_TRUE(RatApp->FichierAliment->NomFichierSec.empty());
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.lastMessage(), "Undefined ID : 100054");
}

TEST_F(DmAlimentsTest, RightsRefuseSilently)
{
    load();
    struct Case { const char* what; TDroitUtilisateur right; int no; };
    const Case cases[] = {
        {"principal feed without right 140", DroitSupprimerAlimentsPrinc, 12},
        {"secondary feed without right 220", DroitSupprimerAlimentsSec, 1500},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(go(c.no));
        setRight(c.right, false);
        EXPECT_FALSE(t().edit()) << c.what;
        dm->DeleteAllowed = true;
        EXPECT_FALSE(t().remove()) << c.what;
        dm->DeleteAllowed = false;
        setRight(c.right, true);
        EXPECT_TRUE(t().edit()) << c.what;
        t().fieldByName("ALI_NOM").setAsString("Changé");
        EXPECT_TRUE(t().post()) << c.what;
    }
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(dm->PrincModified);
    EXPECT_TRUE(dm->SecModified);

    // Moving a feed into the other file needs that file's right.
    ASSERT_TRUE(go(12));
    setRight(DroitSupprimerAlimentsSec, false);
    ASSERT_TRUE(t().edit());
    EXPECT_FALSE(t().fieldByName("ALI_NO").setAsInteger(2000));
    EXPECT_EQ(t().fieldByName("ALI_NO").asInteger(), 12);
    t().cancel();

    // Insert needs right 130 or 210; posting a principal number needs right 140 too.
    setRight(DroitModifierAlimentsPrinc, false);
    setRight(DroitModifierAlimentsSec, false);
    EXPECT_FALSE(t().append());
    setRight(DroitModifierAlimentsPrinc, true);
    setRight(DroitSupprimerAlimentsPrinc, false);
    ASSERT_TRUE(t().append());
    EXPECT_FALSE(t().fieldByName("ALI_NO").setAsInteger(50));
    t().cancel();
    EXPECT_EQ(t().recordCount(), 6);

    // A delete is refused unless the feed table screen allows it.
    setRight(DroitSupprimerAlimentsPrinc, true);
    ASSERT_TRUE(go(5));
    EXPECT_FALSE(t().remove());
    dm->DeleteAllowed = true;
    EXPECT_TRUE(t().remove());
    EXPECT_EQ(t().recordCount(), 5);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(DmAlimentsTest, PasswordAskedOncePerFilePerOpening)
{
    load("Secret");
    ASSERT_TRUE(go(12));
    hote.answers = {false};
    EXPECT_FALSE(t().edit()); // cancelled: refused, asked again next time
    hote.answers = {true};
    EXPECT_TRUE(t().edit());
    t().cancel();
    EXPECT_TRUE(t().edit());
    t().cancel();
    ASSERT_TRUE(go(1500)); // the secondary file has no password
    EXPECT_TRUE(t().edit());
    t().cancel();
    ASSERT_EQ(hote.asked.size(), 2u);
    EXPECT_EQ(hote.asked[0], std::make_pair(100067, std::string("Secret")));

    ASSERT_TRUE(dm->LoadFichierAliment(2, true)); // reopening asks again
    ASSERT_TRUE(go(12));
    hote.answers = {true};
    EXPECT_TRUE(t().edit());
    EXPECT_EQ(hote.asked.size(), 3u);
}

TEST_F(DmAlimentsTest, BadNumbersAreRefusedWithTheirMessage)
{
    load();
    struct Case { const char* what; vx::Variant no; const char* message; };
    const Case cases[] = {
        {"empty number", vx::Variant(), "Undefined ID : 100069"},
        {"negative number", vx::Variant(-3), "Undefined ID : 100070"},
        {"number already in use", vx::Variant(1500), "Undefined ID : 100071"},
        {"number hidden by the filter", vx::Variant(5), "Undefined ID : 100071"},
    };
    hote.filtre.Categorie = "Tourteaux";
    for (const Case& c : cases) {
        hote.filtreActif = std::string(c.what).find("filter") != std::string::npos;
        t().setFiltered(hote.filtreActif);
        ui.clear();
        hote.pointed = 0;
        ASSERT_TRUE(t().append());
        t().fieldByName("ALI_NOM").setAsString("Nouveau");
        t().fieldByName("ALI_NO").setValue(c.no);
        EXPECT_FALSE(t().post()) << c.what;
        EXPECT_EQ(ui.lastMessage(), c.message) << c.what;
        EXPECT_EQ(hote.pointed, 1) << c.what;
        t().cancel();
    }
    hote.filtreActif = false;
    t().setFiltered(false);
    EXPECT_EQ(t().recordCount(), 6);
    EXPECT_FALSE(dm->PrincModified);
    EXPECT_FALSE(dm->SecModified);
}

TEST_F(DmAlimentsTest, PostOfNonForageEmptiesFillUnits)
{
    load();
    ASSERT_TRUE(go(12));
    ASSERT_TRUE(t().edit());
    t().fieldByName("ALI_UEL").setAsFloat(1.0); // makes it a forage
    t().fieldByName("ALI_TYPE").setAsString("33001");
    ASSERT_TRUE(t().post());
    EXPECT_TRUE(t().fieldByName("ALI_UEL").isNull());
}

TEST_F(DmAlimentsTest, NextFreeAliNoCountsFeedsHiddenByTheFilter)
{
    load();
    hote.filtreActif = true;
    hote.filtre.Fichier = 2; // secondary feeds only: the principal ones are hidden
    t().setFiltered(true);
    ASSERT_EQ(t().recordCount(), 2);
    EXPECT_EQ(dm->NextFreeAliNo(), 1501); // right 210 and a secondary file
    setRight(DroitModifierAlimentsSec, false);
    EXPECT_EQ(dm->NextFreeAliNo(), 121);
    hote.filtre.Fichier = 1;
    EXPECT_EQ(dm->NextFreeAliNo(), 121);
    EXPECT_EQ(t().recordCount(), 4); // the filter is untouched
}

TEST_F(DmAlimentsTest, NextFreeAliNoAtTheEdges)
{
    RatApp->FichierAliment->NomFichierSec.clear();
    t().open();
    EXPECT_EQ(dm->NextFreeAliNo(), 0);
    RatApp->FichierAliment->NomFichierSec = "sec.ali";
    EXPECT_EQ(dm->NextFreeAliNo(), 1000);
    RatApp->FichierAliment->NomFichierSec.clear();
    for (int no : {0, 1, 999}) {
        ASSERT_TRUE(t().append());
        t().fieldByName("ALI_NO").setAsInteger(no);
        ASSERT_TRUE(t().post());
    }
    EXPECT_EQ(dm->NextFreeAliNo(), 2); // 999 taken: the lowest free number below 1000
}

TEST_F(DmAlimentsTest, FailedSaveKeepsTheSaveQuestion)
{
    load();
    ASSERT_TRUE(go(12));
    ASSERT_TRUE(t().edit());
    t().fieldByName("ALI_NOM").setAsString("Orge modifiée");
    ASSERT_TRUE(t().post());
    ASSERT_TRUE(go(1500));
    ASSERT_TRUE(t().edit());
    t().fieldByName("ALI_NOM").setAsString("Soja modifié");
    ASSERT_TRUE(t().post());

    const std::string good = RatApp->FichierAliment->NomFichierPrinc;
    RatApp->FichierAliment->NomFichierPrinc = (dir / "missing" / "princ.ali").string();
    EXPECT_FALSE(dm->SaveFichierAliment(0));
    EXPECT_TRUE(dm->PrincModified);
    EXPECT_TRUE(dm->SecModified);

    RatApp->FichierAliment->NomFichierUsine = (dir / "usine.ali").string();
    EXPECT_TRUE(dm->SaveFichierAliment(3)); // a manufacturer copy saves neither open file
    EXPECT_TRUE(dm->PrincModified);

    RatApp->FichierAliment->NomFichierPrinc = good;
    EXPECT_TRUE(dm->SaveFichierAliment(0));
    EXPECT_FALSE(dm->PrincModified);
    EXPECT_TRUE(dm->SecModified); // only the part saved
    EXPECT_TRUE(dm->SaveFichierAliment(1));
    EXPECT_FALSE(dm->SecModified);
}

TEST_F(DmAlimentsTest, RecalcCoutM2FollowsTheCurrencies)
{
    load();
    ASSERT_TRUE(go(12));
    ASSERT_TRUE(t().edit());
    t().fieldByName("ALI_COUT1").setAsFloat(200);
    ASSERT_TRUE(t().post());
    EXPECT_DOUBLE_EQ(t().fieldByName("ALI_COUT2").asFloat(), 0.4);
    dm->PrincModified = false;
    RatApp->CoeffM1VersM2 = 3;
    dm->RecalcCoutM2();
    ASSERT_TRUE(go(12));
    EXPECT_NEAR(t().fieldByName("ALI_COUT2").asFloat(), 0.6, 1e-12);
    ASSERT_TRUE(go(5));
    EXPECT_TRUE(t().fieldByName("ALI_COUT2").isNull());
    EXPECT_FALSE(dm->PrincModified);
    EXPECT_FALSE(dm->SecModified);
}

} // namespace
