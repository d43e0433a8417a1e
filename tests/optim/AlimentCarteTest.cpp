// The rules of a custom compound feed's candidates: sale price by tariff or
// margin, share bounds from the feed's defaults, the feed's price from the
// optimised shares, the captions and the identity of an existing feed.
#include "optim/AlimentCarte.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(AlimentCarte, SalePriceFollowsTheTariffThenTheMargin)
{
    struct Cas {
        const char* nom;
        const char* tarif;
        double montant;
        std::optional<double> marge;
        const char* type;
        double attendu; // for a cost of 200
    };
    const Cas cas[] = {
        {"tariff over any margin", "Vrac", 15, 110, "%", 215},
        {"tariff of 0 still wins", "Vrac", 0, 30, "€", 200},
        {"percent margin of 110", "", 99, 110, "%", 220},
        // As the type list stores it, a "%" margin is the share of the cost kept.
        {"percent margin of 10", "", 0, 10, "%", 20},
        {"amount margin", "", 0, 12.5, "€", 212.5},
        {"margin without kind", "", 0, 7, "", 207},
        {"margin of 0", "", 0, 0, "%", 0},
        {"no margin", "", 0, std::nullopt, "%", 200},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_DOUBLE_EQ(PrixVenteCandidatCarte(200, c.tarif, c.montant, c.marge, c.type), c.attendu);
    }
}

TEST(AlimentCarte, ShareBoundsKeepDefaultsStrictlyBetween0And100)
{
    struct Cas {
        std::optional<double> min, max;
        const char* unite;
        double attenduMin, attenduMax;
        const char* attenduUnite;
    };
    const Cas cas[] = {
        {std::nullopt, std::nullopt, "", 0, 100, "%"},
        {5, 30, "Kg", 5, 30, "Kg"},
        {0, 0, "%", 0, 100, "%"},
        {100, 100, "", 0, 100, "%"},
        {150, -5, "", 0, 100, "%"},
        {-1, 99.99, "", 0, 99.99, "%"},
        {0.01, 100.5, "", 0.01, 100, "%"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.min.value_or(-999) * 1000 + c.max.value_or(-999));
        const BornesCandidatCarte b = BornesPartCandidatCarte(c.min, c.max, c.unite);
        EXPECT_DOUBLE_EQ(b.Min, c.attenduMin);
        EXPECT_DOUBLE_EQ(b.Max, c.attenduMax);
        EXPECT_EQ(b.Unite, c.attenduUnite);
    }
}

TEST(AlimentCarte, PriceCountsOnlyCandidatesWithAShare)
{
    EXPECT_DOUBLE_EQ(PrixAlimentCarte({}), 0);
    EXPECT_DOUBLE_EQ(PrixAlimentCarte({{std::nullopt, 300}, {std::nullopt, 200}}), 0);
    EXPECT_DOUBLE_EQ(PrixAlimentCarte({{60, 300}, {40, 200}, {std::nullopt, 1000}, {0, 500}}), 260);
}

TEST(AlimentCarte, CaptionsNameTypeDescriptionTariffAndIdentity)
{
    struct Cas {
        const char* type;
        const char* description;
        const char* tarif;
        const char* attendu;
    };
    const Cas cas[] = {
        {"", "Usine du Nord", "Vrac", ""},
        {"Aliment VL", "Fichier d'aliments Velantix", "", "Aliment VL"},
        {"Aliment VL", "Usine du Nord", "", "Aliment VL, Usine du Nord"},
        {"Aliment VL", "Usine du Nord", "Vrac", "Aliment VL, Usine du Nord (Vrac)"},
        {"Aliment VL", "", "Sac", "Aliment VL (Sac)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.attendu);
        EXPECT_EQ(TitreNouvelAlimentCarte(c.type, c.description, "Fichier d'aliments", c.tarif), c.attendu);
    }
    EXPECT_EQ(TitreAlimentCarteExistant("Aliment VL", "A1B2", "3"), "Aliment VL - A1B2-3");

    const IdentiteAlimentCarte garde = CompleterIdentiteAlimentCarte("A1B2", "3", "NEUF");
    EXPECT_EQ(garde.Guid, "A1B2");
    EXPECT_EQ(garde.Version, "3");
    EXPECT_FALSE(garde.Nouvelle);
    const IdentiteAlimentCarte sansVersion = CompleterIdentiteAlimentCarte("", "", "NEUF");
    EXPECT_EQ(sansVersion.Guid, "NEUF");
    EXPECT_EQ(sansVersion.Version, "0");
    EXPECT_TRUE(sansVersion.Nouvelle);
    EXPECT_EQ(CompleterIdentiteAlimentCarte("", "2", "NEUF").Version, "2");
}

} // namespace
