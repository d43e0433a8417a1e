// The one check of a typed number: either separator, finite, whole when asked,
// within its range, and a refusal that names the input and its range.
#include "core/SaisieBornee.h"

#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class SaisieBorneeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        ASSERT_NE(CreerTraductor(std::string(VELANTIX_DATA_DIR) + "/Data/", 0), nullptr);
    }
    void TearDown() override { LibererTraductor(); }
};

TEST_F(SaisieBorneeTest, EachTextAcceptedOrRefusedWithTheInputAndItsRange)
{
    const double infini = std::numeric_limits<double>::infinity();
    const TPlageSaisie animaux{"Nombre d'animaux", 1, 100000, false, true};
    const TPlageSaisie taux{"Taux de conversion", 0, 1e6, true, false};
    const TPlageSaisie kg{"kg MS", 0, 1000};
    const TPlageSaisie prix{"Prix", 0, infini};
    const std::string entreAnimaux = "Nombre d'animaux : la valeur doit \xC3\xAAtre un nombre entier compris entre 1 et 100000.";
    const std::string entreTaux = "Taux de conversion : la valeur doit \xC3\xAAtre sup\xC3\xA9rieure \xC3\xA0 0 et au plus \xC3\xA9gale \xC3\xA0 1000000.";
    const std::string entreKg = "kg MS : la valeur doit \xC3\xAAtre comprise entre 0 et 1000.";
    const std::string prixPositif = "Prix : la valeur doit \xC3\xAAtre sup\xC3\xA9rieure ou \xC3\xA9gale \xC3\xA0 0.";
    struct Cas {
        const TPlageSaisie& plage;
        const char* texte;
        double valeur;  // when accepted
        const std::string* refus; // nullptr when accepted
    } cas[] = {
        {animaux, "12", 12, nullptr},
        {animaux, "1e308", 0, &entreAnimaux},
        {animaux, "-4", 0, &entreAnimaux},
        {animaux, "0", 0, &entreAnimaux},
        {animaux, "2.5", 0, &entreAnimaux},
        {animaux, "", 0, &entreAnimaux},
        {taux, "6,55957", 6.55957, nullptr},
        {taux, "6.55957", 6.55957, nullptr},
        {taux, "0", 0, &entreTaux},
        {taux, "-1", 0, &entreTaux},
        {taux, "inf", 0, &entreTaux},
        {taux, "nan", 0, &entreTaux},
        {kg, "1000", 1000, nullptr},
        {kg, "12,5", 12.5, nullptr},
        {kg, "1e308", 0, &entreKg},
        {kg, "1e400", 0, &entreKg},
        {prix, "4200000", 4200000, nullptr},
        {prix, "-0.5", 0, &prixPositif},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.plage.Nom) + " <- " + c.texte);
        std::string refus;
        const std::optional<double> v = LireSaisieBornee(c.texte, c.plage, &refus);
        if (c.refus) {
            EXPECT_FALSE(v.has_value());
            EXPECT_EQ(refus, *c.refus);
        } else {
            ASSERT_TRUE(v.has_value()) << refus;
            EXPECT_DOUBLE_EQ(*v, c.valeur);
        }
    }
}

TEST_F(SaisieBorneeTest, RefusalShownThroughThePortAndEmptyNameAskedAgain)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi portee(ui);
    EXPECT_FALSE(ControlerSaisie("0", PlageTauxConversion()).has_value());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);
    EXPECT_EQ(ui.lastMessage().rfind("Taux de conversion : ", 0), 0u) << ui.lastMessage();

    // Blank answers are refused by name; the text offered stays the one before.
    ui.clear();
    std::vector<std::string> offerts;
    std::vector<std::optional<std::string>> reponses = {std::string(""), std::string("   "), std::string("Vaches")};
    std::size_t n = 0;
    const auto nom = DemanderNomNonVide(
        [&](const std::string& d) {
            offerts.push_back(d);
            return reponses[n++];
        },
        NomDeLibelle(Texte(100014)), "Lot 1");
    EXPECT_EQ(nom, std::optional<std::string>("Vaches"));
    EXPECT_EQ(offerts, (std::vector<std::string>{"Lot 1", "Lot 1", "Lot 1"}));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.lastMessage(), "Nom de la ration : le nom ne peut pas \xC3\xAAtre vide.");
    // Cancelled: nothing, and no message.
    ui.clear();
    EXPECT_FALSE(DemanderNomNonVide([](const std::string&) { return std::optional<std::string>(); }, "Nom", "x"));
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
