// The nitrogen and phosphorus balances of the losses window on calculated rations
// of the default data, worked by hand from the ration's totals: what the animal
// eats leaves in its faeces, its urine and its milk or gain, nothing more, every
// term at least 0.
#include "ProgrammeSurCopie.h"

#include "analyses/Deperditions.h"
#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

double nombre(const std::string& texte)
{
    double v = 0;
    EXPECT_TRUE(vx::tryStrToFloat(texte, v)) << "'" << texte << "'";
    return v;
}

// Intake = faeces + urine + export + retained, retained at least 0 and every
// shown term at least 0 (one decimal each: 0.15 covers their rounding).
void bilanFerme(const std::array<std::string, 12>& t, int ingere, int exporte, int fecal, int urinaire)
{
    const double i = nombre(t[ingere]), e = nombre(t[exporte]), f = nombre(t[fecal]), u = nombre(t[urinaire]);
    for (double v : {i, e, f, u})
        EXPECT_GE(v, 0);
    EXPECT_GE(i - (f + u + e), -0.15) << "more leaves than is eaten";
}

struct Cas {
    const char* nom;
    const char* classeur;
    int ration;
    int type;
    std::array<const char*, 12> textes; // nullptr: not a figure of this type
};

// Worked by hand from each ration's daily totals (row "1": kg DM, crude protein
// %, total P, PDIN, PDIE; row "3": PDI required) and its animal inputs.
const Cas Rations[] = {
    // Dairy cow 650 kg, 30 kg of milk at TP 31: 20.2202 kg DM at 13.770 % MAT,
    // PDIN 1871.50, PDIE 1913.83, PDI required 1871.50, 72.261 g P.
    // Intake 20.2202 x 137.70 = 2784.3; milk 30 x 31 = 930.0; faeces
    // 20.2202 x (0.71 x 13.770 + 35.2) = 909.4; urine 2784.3 - 909.4 - 930.0 = 944.9
    // (was 1200.9, the cow giving out 256 g more than she ate); efficiency 33.4 %.
    // Urea 10 x (10.9 + 0.028 x 0 + 0.039 x (1871.50 - 1913.83) + 0.37 x 30) = 203.5,
    // its range 140.5-266.5. P: milk 0.9 x 30 = 27.0; urine 0.002 x 650 = 1.3;
    // faeces 72.3 - 27.0 - 1.3 = 44.0 (was 47.9); efficiency 27.0 / 72.3 = 37.3 %.
    {"dairy cow", "Calcul.rat", 10, 1,
     {"2784.3", "930.0", "909.4", "944.9", "33.4", "203.5", "-2.2", "72.3", "27.0", "44.0", "1.3", "37.3"}},
    // Young bull 350 kg gaining 1300 g/day: 8.9420 kg DM at 10.171 % MAT, 25.914 g P.
    // Intake 909.4; retained 0.16 x 1300 = 208.0; faeces 8.9420 x (0.71 x 10.171
    // + 35.2) = 379.3; urine 909.4 - 379.3 - 208.0 = 322.1. P: retained 0.008 x 1300
    // = 10.4; urine 0.002 x 350 = 0.7; faeces 25.9 - 10.4 - 0.7 = 14.8 (was 19.1).
    {"young bull", "Calcul.rat", 20, 3,
     {"909.4", "208.0", "379.3", "322.1", "22.9", nullptr, "-13.9", "25.9", "10.4", "14.8", "0.7", "40.2"}},
    // Suckler cow 700 kg, 8 kg of milk at 32 g/kg: 12.1259 kg DM at 10.574 % MAT,
    // 31.833 g P. Intake 1282.2; milk 256.0; faeces 517.9; urine 508.3. P: milk 7.2,
    // urine 1.4, faeces 31.8 - 7.2 - 1.4 = 23.2.
    {"suckler cow", "Productions.rat", 40, 5,
     {"1282.2", "256.0", "517.9", "508.3", "20.0", "76.3", "-14.7", "31.8", "7.2", "23.2", "1.4", "22.6"}},
};

class LossesBalance : public ::testing::Test {
protected:
    void SetUp() override { vx::FormatSettings::setDecimalSeparator('.'); }
    // The workbook's ration calculated as F3 does it; its balance texts.
    std::array<std::string, 12> calculer(ProgrammeSurCopie& programme, const Cas& c)
    {
        std::array<std::string, 12> t;
        const std::string copie = programme.dossier.file(c.classeur);
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/" + c.classeur, copie);
        EXPECT_TRUE(programme.Ouvrir(copie)) << programme.Erreur();
        EXPECT_TRUE(programme.Choisir(c.ration));
        EXPECT_EQ(RatApp->TypeCalcul, c.type);
        EXPECT_TRUE(programme.Moteur().VerifierRation(false) && programme.Moteur().CalculerRation(true))
            << ui.lastMessage();
        programme.Moteur().CalculerDeperditions(t);
        return t;
    }
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
};

TEST_F(LossesBalance, WhatIsEatenLeavesInFaecesUrineAndExport)
{
    for (const Cas& c : Rations) {
        SCOPED_TRACE(c.nom);
        ProgrammeSurCopie programme;
        const auto t = calculer(programme, c);
        for (int i = 0; i < 12; ++i)
            if (c.textes[i])
                EXPECT_EQ(t[i], c.textes[i]) << "text " << i + 1;
        bilanFerme(t, 0, 1, 2, 3);
        bilanFerme(t, 7, 8, 9, 10);
        if (c.type == 1)
            EXPECT_EQ(TextesAffiches(t)[int(TexteDeperdition::TauxUree)], "[140.5-266.5]");
    }
}

// A goat is not a type the losses window handles (it is covered): its production
// has no balance equations, so the engine shows what she eats and no excreta.
TEST_F(LossesBalance, AGoatShowsHerIntakeAndNoExcreta)
{
    ProgrammeSurCopie programme;
    const Cas chevre{"goat", "Productions.rat", 70, 7, {}};
    const auto t = calculer(programme, chevre);
    EXPECT_FALSE(TypeDeperditionsTraite(RatApp->TypeCalcul));
    // 2.6566 kg DM at 13.880 % MAT, 9.511 g P.
    EXPECT_EQ(t[0], "368.7");
    EXPECT_EQ(t[7], "9.5");
    for (int i : {1, 2, 3, 4, 5, 8, 9, 10, 11})
        EXPECT_EQ(t[i], "") << "text " << i + 1;
}

} // namespace
