#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/MailPort.h"
#include "platform/ui/ScriptedUi.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// An application object of its own, installed as RatApp for the test.
class RoutinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(',');
        app = std::make_unique<TRatApplication>(dir.path());
        RatApp = app.get();
    }
    void TearDown() override
    {
        RatApp = nullptr;
        LibererTraductor();
    }

    TempDir dir;
    std::unique_ptr<TRatApplication> app;
};

} // namespace

TEST(Routines, DivisionSure)
{
    struct Case { double a, b, expected; } cases[] = {
        {5, 0, 0}, {0, 5, 0}, {6, 3, 2}, {-6, 3, -2}, {1, -0.0, 0}, {1, 1e-300, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DivisionSure(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(Routines, FormatDecimales)
{
    struct Case { int n; std::string expected; } cases[] = {
        {2, "#,###,###,##0.00;- #,###,###,##0.00;0.00"},
        {0, "#,###,###,##0.;- #,###,###,##0.;0."},
        {3, "#,###,###,##0.000;- #,###,###,##0.000;0.000"},
        {-4, "#,###,###,##0.;- #,###,###,##0.;0."},   // a negative count from the settings shows none
        {2147483647, "#,###,###,##0." + std::string(15, '0') + ";- #,###,###,##0." + std::string(15, '0') + ";0."
                         + std::string(15, '0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimales(c.n), c.expected) << c.n;
}

TEST_F(RoutinesTest, RemplacerSymbolesMonnaie)
{
    app->Monnaie1 = {"Euros", 2, "\xE2\x82\xAC", 1000};
    app->Monnaie2 = {"Francs", 0, "F", 1};
    app->Monnaie3 = {"Livres", 2, "L", 50};
    struct Case { std::string in, out; } cases[] = {
        {"%qp1", "/1000kg"},
        {"Prix %M1%QP1", "Prix \xE2\x82\xAC/1000kg"},
        {"%m2%Qp2 et %M3%QP3", "F/kg et L/50kg"},
        {"%M1 %M1", "\xE2\x82\xAC \xE2\x82\xAC"},
        {"%M4 %QP", "%M4 %QP"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemplacerSymbolesMonnaie(c.in), c.out) << c.in;
    app->Monnaie1.NbKgPourPrix = 1;
    EXPECT_EQ(RemplacerSymbolesMonnaie("%QP1"), "/kg");
    app->Monnaie1.NbKgPourPrix = 0;
    EXPECT_EQ(RemplacerSymbolesMonnaie("%QP1"), "/kg");
}

TEST_F(RoutinesTest, DisplayedAndConvertedAmounts)
{
    app->Monnaie1.NbDecimales = 2;
    app->Monnaie2.NbDecimales = 0;
    app->CoeffM1VersM2 = 6.55957;
    struct Case { bool m2; std::string in, affiche, converti; } cases[] = {
        {false, "1234.567", "1234.57", "8098"},
        {false, "10", "10.00", "66"},
        {true, "1234.567", "1235", "8098"},
        {false, "", "", ""},
        {false, "-2.5", "-2.50", "-16"},
    };
    for (const auto& c : cases) {
        app->AfficherM2 = c.m2;
        EXPECT_EQ(FormaterMonnaieAffichee(c.in), c.affiche) << c.in;
        EXPECT_EQ(ConvertirEnMonnaie2(c.in), c.converti) << c.in;
    }
    app->Monnaie2.NbDecimales = -3; // nonsense in the settings shows no decimals
    EXPECT_EQ(ConvertirEnMonnaie2("10"), "66");
    EXPECT_THROW(FormaterMonnaieAffichee("abc"), vx::ConversionError);
    EXPECT_THROW(ConvertirEnMonnaie2("1,5"), vx::ConversionError); // the machine separator is "."
}

TEST_F(RoutinesTest, FeedCategoryAndTypeCodes)
{
    struct Case { std::string in, categorie, type; } withoutTable[] = {
        {"", "", ""}, {"33000", "33000", "34000"}, {"Fourrage", "33001", "34000"},
    };
    for (const auto& c : withoutTable) {
        EXPECT_EQ(CodeCategorieAliment(c.in), c.categorie) << c.in;
        EXPECT_EQ(CodeTypeAliment(c.in), c.type) << c.in;
    }

    ASSERT_NE(CreerTraductor(std::string(VELANTIX_DATA_DIR) + "/Data/", LangueAnglais), nullptr);
    struct Case2 { std::string in, categorie, type; } cases[] = {
        {"", "", ""},
        {"Fourrage", "33000", "34000"},
        {"Concentr\xC3\xA9", "33001", "34000"},
        {"Autre", "33002", "34000"},
        {"33002", "33002", "34000"},
        {"Forage", "33001", "34000"}, // the English text is no stored label
        {"fourrage", "33001", "34000"},
        {"Non d\xC3\xA9" "fini", "33001", "34000"},
        {"Paille", "33001", "34009"},
        {"34021", "33001", "34021"},
        {"34020", "33001", "34020"},
        {"inconnu", "33001", "34000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeCategorieAliment(c.in), c.categorie) << c.in;
        EXPECT_EQ(CodeTypeAliment(c.in), c.type) << c.in;
    }
}

TEST_F(RoutinesTest, IniTemporaryFolderAndWritableFiles)
{
    const std::string ini = dir.data() + "Test.ini";
    EXPECT_EQ(LireIni(ini, "A", "B"), "");
    EXPECT_TRUE(EcrireIni(ini, "SECTION", "CLE AVEC BLANC", "valeur \xC3\xA9"));
    EXPECT_EQ(LireIni(ini, "section", "cle avec blanc"), "valeur \xC3\xA9");
    EXPECT_FALSE(EcrireIni(dir.path() + "missing/folder/x.ini", "A", "B", "C"));

    const std::string tmp = DossierTemporaire();
    EXPECT_EQ(tmp, dir.data() + "Tmp/");
    EXPECT_TRUE(std::filesystem::is_directory(tmp));
    EXPECT_EQ(DossierTemporaire(), tmp); // an existing folder is fine

    EXPECT_TRUE(FichierModifiable(ini));
    EXPECT_FALSE(FichierModifiable(dir.data() + "absent.ini"));
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(FichierModifiable(ini));
}

TEST(Routines, TemporaryFolderNeedsTheApplication)
{
    ASSERT_EQ(RatApp, nullptr);
    EXPECT_THROW(DossierTemporaire(), std::logic_error);
}

TEST(Routines, AfficherMessageGoesThroughThePort)
{
    vx::ui::ScriptedUi fake;
    vx::ui::ScopedUi scope(fake);
    fake.queueAnswer(vx::ui::ResultNo);
    EXPECT_EQ(AfficherMessage("Enregistrer ?", 3, 11), vx::ui::ResultNo);
    EXPECT_EQ(AfficherMessage("Erreur", 1, 4), vx::ui::ResultOk);
    ASSERT_EQ(fake.messages().size(), 2u);
    EXPECT_EQ(fake.messages()[0].text, "Enregistrer ?");
    EXPECT_EQ(fake.messages()[0].type, vx::ui::Confirmation);
    EXPECT_EQ(fake.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
    EXPECT_EQ(fake.messages()[1].type, vx::ui::Error);
}

TEST(Routines, EnvoyerMail)
{
    EXPECT_EQ(EnvoyerMail("", "a@b.fr", "", "moi@x.fr", "Sujet", "Texte", ""), vx::ui::MailFailure);

    struct Recorder : vx::ui::MailPort {
        std::vector<vx::ui::MailRequest> sent;
        int send(const vx::ui::MailRequest& r) override
        {
            sent.push_back(r);
            return vx::ui::MailSuccess;
        }
    } recorder;
    vx::ui::setMail(&recorder);
    EXPECT_EQ(EnvoyerMail("", "a@b.fr", "", "moi@x.fr", "", "Corps", ""), 0);
    EXPECT_EQ(EnvoyerMail("Alice", "a@b.fr", "Moi", "moi@x.fr", "Ration", "Corps", "/tmp/r.rat"), 0);
    vx::ui::setMail(nullptr);
    ASSERT_EQ(recorder.sent.size(), 2u);
    const auto& first = recorder.sent[0];
    EXPECT_EQ(first.to.name, "a@b.fr");
    EXPECT_EQ(first.to.address, "a@b.fr");
    EXPECT_EQ(first.from.name, "moi@x.fr");
    EXPECT_EQ(first.from.address, "SMTP:moi@x.fr");
    EXPECT_EQ(first.subject, "");
    EXPECT_FALSE(first.attachment.has_value());
    EXPECT_TRUE(first.showDialog);
    const auto& second = recorder.sent[1];
    EXPECT_EQ(second.to.name, "Alice");
    EXPECT_EQ(second.from.name, "Moi");
    EXPECT_EQ(second.subject, "Ration");
    EXPECT_EQ(second.body, "Corps");
    EXPECT_EQ(second.attachment, std::optional<std::string>("/tmp/r.rat"));
}
