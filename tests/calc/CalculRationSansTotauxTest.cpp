// The early-lactation cow of the calculation fixture (Calcul.rat), made while its
// production had no parameters and so saved without total rows: once current it
// has them. At lactation week 12 its one calculated concentrate cannot bring
// energy and protein within their margins; the failure says so and changes
// nothing. At week 2 the calculation writes the quantities, the totals and the
// results together.
#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ProgrammeSurCopie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string Classeur = std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat";

struct Ligne {
    double kgms, kgmb;
};

std::vector<Ligne> lignes(TDmRation& dm)
{
    std::vector<Ligne> v;
    auto& l = *dm.RatFichierDetailRation;
    for (l.first(); !l.eof(); l.next())
        if (!l.fieldByName("DRA_NOALI").isNull())
            v.push_back({l.fieldByName("DRA_KGMS").asFloat(), l.fieldByName("DRA_KGMB").asFloat()});
    return v;
}

// The supplies row's dry matter; empty when the row or its value is missing.
std::string matiereSeche(TDmRation& dm)
{
    auto& c = *dm.RatFichierCumulRation;
    if (!c.locate("CRA_NOMCUMUL", vx::Variant(std::string("1"))))
        return "?";
    return c.fieldByName("CRA_KGMS").isNull() ? std::string() : c.fieldByName("CRA_KGMS").asString();
}

TEST(CalculRationSansTotaux, FailsSayingWhyOrWritesTheQuantitiesWithTheirTotals)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped(ui);
    ProgrammeSurCopie programme;
    ASSERT_TRUE(programme.Ouvrir(Classeur)) << programme.Erreur();
    TDmRation& dm = programme.Dm();
    TCalculRation& moteur = programme.Moteur();
    ASSERT_TRUE(programme.Choisir(70));
    ASSERT_EQ(dm.RatFichierRation->fieldByName("RAT_TYPERAT").asInteger(), 10030);
    EXPECT_EQ(matiereSeche(dm), "") << "the ration has its supplies row, not yet filled";
    EXPECT_FALSE(dm.RatFichierRation->ModifiedFlag) << "rows its production always had are no change";

    // Week 12: maize silage to intake, and the 18 % dairy compound cannot meet PDI
    // at 100 % of the production's needs without passing the energy's margin.
    const std::vector<Ligne> avant = lignes(dm);
    ASSERT_EQ(avant.size(), 2u);
    ui.clear();
    ASSERT_TRUE(moteur.VerifierRation(false)) << ui.lastMessage();
    EXPECT_FALSE(moteur.CalculerRation(true));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, Texte(100085) + "\n\n" + Texte(109824));
    const std::vector<Ligne> apresEchec = lignes(dm);
    for (std::size_t i = 0; i < avant.size(); ++i) {
        EXPECT_DOUBLE_EQ(apresEchec[i].kgms, avant[i].kgms) << i;
        EXPECT_DOUBLE_EQ(apresEchec[i].kgmb, avant[i].kgmb) << i;
    }
    EXPECT_EQ(matiereSeche(dm), "");

    // Week 2: less intake, room for the compound.
    auto& rat = *dm.RatFichierRation;
    ASSERT_TRUE(rat.edit());
    rat.fieldByName("RAT_STADE_LACT").setAsFloat(2);
    ASSERT_TRUE(rat.post());
    ui.clear();
    ASSERT_TRUE(moteur.VerifierRation(false) && moteur.CalculerRation(true)) << ui.lastMessage();
    EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
    const std::vector<Ligne> apres = lignes(dm);
    double ms = 0;
    for (const Ligne& l : apres)
        ms += l.kgms;
    EXPECT_NE(apres[1].kgmb, avant[1].kgmb) << "the compound was calculated";
    ASSERT_FALSE(matiereSeche(dm).empty());
    auto& c = *dm.RatFichierCumulRation;
    ASSERT_TRUE(c.locate("CRA_NOMCUMUL", vx::Variant(std::string("1"))));
    EXPECT_NEAR(c.fieldByName("CRA_KGMS").asFloat(), ms, 1e-9);
    EXPECT_GT(c.fieldByName("CRA_UEL").asFloat(), 0) << "the fill the synthesis shows";
    int resultats = 0;
    auto& res = *dm.RatFichierResultatRation;
    for (res.first(); !res.eof(); res.next())
        resultats += !res.fieldByName("RES_VALEUR").isNull();
    EXPECT_GT(resultats, 3);
}

} // namespace
