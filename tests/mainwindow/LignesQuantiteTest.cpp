// What the quantities screen's line grids compute: the totals' colours and
// which keys a cell accepts.
#include "mainwindow/LignesQuantite.h"

#include "ration/DmRationFixture.h"
#include "ration/RatFichierDetailRation.h"

#include <gtest/gtest.h>

namespace {

// Each total column's code maps to a background kind or an RGB colour plus a flag saying whether a
// negative total turns red. CRA_VIDE0 gets the button face and never reds, and CRA_UFL is white
// but reds when negative.
TEST(LignesQuantite, TotalColumnsAndTheRedThreshold)
{
    EXPECT_EQ(FondCumul("CRA_VIDE0").sorte, FondColonneCumul::FaceBouton);
    EXPECT_FALSE(FondCumul("CRA_VIDE0").rougeSiNegatif);
    // Magnesium as absorbable stays white and never turns red.
    EXPECT_EQ(FondCumul("CRA_MGCAR").sorte, FondColonneCumul::Blanc);
    EXPECT_FALSE(FondCumul("CRA_MGCAR").rougeSiNegatif);
    // Absorbable phosphorus and calcium take the colour of their totals.
    EXPECT_EQ(FondCumul("CRA_PCAR").couleur, (CouleurRgb{206, 227, 231}));
    EXPECT_EQ(FondCumul("CRA_CACAR").couleur, (CouleurRgb{206, 227, 231}));
    // Sodium as absorbable has its own colour, unlike the phosphorus and calcium pair above.
    EXPECT_EQ(FondCumul("CRA_NACAR").couleur, (CouleurRgb{255, 255, 204}));
    EXPECT_EQ(FondCumul("CRA_UFL").sorte, FondColonneCumul::Blanc);
    EXPECT_TRUE(FondCumul("CRA_UFL").rougeSiNegatif);

    // The red cut lies strictly below -0.001: -0.0011 and -5 turn red, while -0.001 itself,
    // -0.0005 and 0 stay plain, so rounding noise around zero does not colour a total.
    EXPECT_TRUE(CumulEnRouge(-0.0011));
    EXPECT_TRUE(CumulEnRouge(-5));
    EXPECT_FALSE(CumulEnRouge(-0.0005));
    EXPECT_FALSE(CumulEnRouge(-0.001));
    EXPECT_FALSE(CumulEnRouge(0));
}

// Table-driven: each row gives a line's facts (feed present, line kind, column) and whether a
// keystroke is accepted in the value grid and in the title grid, which are checked independently.
TEST(LignesQuantite, TypingRulesByLineKindAndColumn)
{
    struct Cas {
        bool avecAliment;
        int type;
        const char* champ;
        bool valeurs; // accepted in a value grid
        bool titres;  // accepted in a title grid
    };
    // Kinds 4 and 5 are heads and 1 and 2 feed lines. The same column can be accepted in one grid
    // and refused in the other, as DRA_COUT1 on a head shows (values yes, titles no).
    const Cas cas[] = {
        // A line with a feed takes everything but, when it heads a custom feed or a mix, its titles.
        {true, 1, "DRA_UFL", true, true},
        {true, 1, "DRA_KGMS", true, true},
        {true, 5, "DRA_NOALI", true, false},
        {true, 4, "DRA_NOM", true, true},
        // An empty feed line: its feed number only.
        {false, 1, "DRA_NOALI", false, true},
        {false, 1, "DRA_KGMS", false, false},
        {false, 1, "DRA_COUT1", false, false},
        {false, 2, "DRA_NOALI", false, true},
        // A head without feed: costs and mix columns, quantities, bounds and name.
        {false, 5, "DRA_PCTMEL", true, false},
        {false, 5, "DRA_COUT1", true, false},
        {false, 4, "DRA_COUT2", true, false},
        {false, 4, "DRA_NOMEL", true, false},
        {false, 5, "DRA_UFL", false, false},
        {false, 5, "DRA_KGMB", false, true},
        {false, 4, "DRA_OPTIQTEMIN", false, true},
        {false, 5, "DRA_OPTIQTEMAX", false, true},
        {false, 5, "DRA_NOM", false, true},
        {false, 5, "DRA_NOALI", false, false},
        {false, 5, "DRA_CALC", false, false},
    };
    // SCOPED_TRACE labels any failure with the column, kind and feed flag, so a broken row in the
    // table can be found without a debugger.
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.champ) + " kind " + std::to_string(c.type) + (c.avecAliment ? " with feed" : ""));
        EXPECT_EQ(SaisieValeursAcceptee(c.avecAliment, c.type, c.champ), c.valeurs);
        EXPECT_EQ(SaisieTitresAcceptee(c.avecAliment, c.type, c.champ), c.titres);
    }
}

// BasculeCalculPermise's third argument selects the optimisation view. A kind-4 head without feed
// may toggle only in the classic view, empty kind-1 and kind-2 lines never, and fed lines and
// kind-5 heads in both.
TEST(LignesQuantite, SpaceInvertsTheCalculationFlagOfFedLinesAndHeads)
{
    struct Cas {
        bool avecAliment;
        int type;
        bool classique, optimisation;
    };
    const Cas cas[] = {
        {true, 1, true, true}, {false, 1, false, false}, {false, 2, false, false},
        {false, 4, true, false}, {false, 5, true, true}, {true, 3, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.type) + (c.avecAliment ? " with feed" : ""));
        EXPECT_EQ(BasculeCalculPermise(c.avecAliment, c.type, false), c.classique);
        EXPECT_EQ(BasculeCalculPermise(c.avecAliment, c.type, true), c.optimisation);
    }
}

// Fixture over the ration test base adding helpers that list every line of the current ration and
// move the current record by its order number.
class LignesQuantiteTest : public DmRationTest {
protected:
    // Every line of the current ration, alternatives included: (order, kind, feed number).
    std::vector<std::tuple<int, int, int>> toutes()
    {
        // Alternatives are shown only while the all-lines display is on, so it is switched on to
        // list them and switched off again afterwards, so later checks see the usual view.
        dm->AfficherLignes(true);
        std::vector<std::tuple<int, int, int>> v;
        auto& l = *dm->RatFichierDetailRation;
        for (l.first(); !l.eof(); l.next())
            v.emplace_back(l.fieldByName("DRA_ORDRE").asInteger(), l.fieldByName("DRA_TYPE1LIGNE").asInteger(),
                           l.fieldByName("DRA_NOALI").asInteger());
        dm->AfficherLignes(false);
        return v;
    }
    // Returns false when no line carries that order. The tests wrap it in ASSERT so a missing line
    // stops the test instead of acting on the wrong record.
    bool aller(int ordre) { return dm->RatFichierDetailRation->locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))); }
    int ordreCourant() { return dm->RatFichierDetailRation->fieldByName("DRA_ORDRE").asInteger(); }
};

TEST_F(LignesQuantiteTest, MovingAChoiceListMovesAllItsAlternatives)
{
    ajouterRation();
    ligne(10, 1, 0, 101);
    ligne(20, 2, 1, 102);
    ligne(20, 2, 0, 103);
    ligne(30, 1, 0, 104);
    ASSERT_TRUE(aller(20));
    EXPECT_TRUE(DeplacerLigne(*dm, true));
    // After the move the current record is still a line of the moved group, now at order 10.
    EXPECT_EQ(ordreCourant(), 10);
    using L = std::tuple<int, int, int>;
    EXPECT_EQ(toutes(), (std::vector<L>{{10, 2, 102}, {10, 2, 103}, {20, 1, 101}, {30, 1, 104}}));
    // After the move the module must not be left busy, showing all lines, or with controls
    // disabled. Each of these is set by the move or by toutes() and must be restored.
    EXPECT_FALSE(dm->EstOccupe());
    EXPECT_FALSE(dm->AfficherToutesLignes);
    EXPECT_FALSE(dm->RatFichierDetailRation->controlsDisabled());

    // Down again from the head: back where it was, the moved line still current.
    ASSERT_TRUE(aller(10));
    // From the group's head at 10, moving down puts both alternatives back at 20 and 101 back at
    // 10, restoring the original order.
    EXPECT_TRUE(DeplacerLigne(*dm, false));
    EXPECT_EQ(ordreCourant(), 20);
    EXPECT_EQ(toutes(), (std::vector<L>{{10, 1, 101}, {20, 2, 102}, {20, 2, 103}, {30, 1, 104}}));
}

// The first line moved up and the last moved down both return false and leave every order and the
// current line as they were.
TEST_F(LignesQuantiteTest, MovingPastEitherEndChangesNothing)
{
    ajouterRation();
    ligne(10, 1, 0, 101);
    ligne(20, 1, 0, 102);
    const auto avant = toutes();
    ASSERT_TRUE(aller(10));
    EXPECT_FALSE(DeplacerLigne(*dm, true));
    EXPECT_EQ(toutes(), avant);
    ASSERT_TRUE(aller(20));
    EXPECT_FALSE(DeplacerLigne(*dm, false));
    EXPECT_EQ(ordreCourant(), 20);
    EXPECT_EQ(toutes(), avant);
    EXPECT_FALSE(dm->EstOccupe());
    EXPECT_FALSE(dm->RatFichierDetailRation->controlsDisabled());
}

// Inserting at order 10: the new empty line takes 10 and each following line shifts by 10 (101 to
// 20, 102 to 30, 103 to 40). Its null feed number reads as 0 in toutes().
TEST_F(LignesQuantiteTest, InsertPutsAnEmptyLineInPlaceOfTheCurrentOne)
{
    ajouterRation();
    ligne(10, 1, 0, 101);
    ligne(20, 1, 0, 102);
    ligne(30, 1, 0, 103);
    ASSERT_TRUE(aller(10));
    EXPECT_TRUE(InsererLigne(*dm));
    EXPECT_EQ(ordreCourant(), 10);
    EXPECT_TRUE(dm->RatFichierDetailRation->fieldByName("DRA_NOALI").isNull());
    using L = std::tuple<int, int, int>;
    EXPECT_EQ(toutes(), (std::vector<L>{{10, 1, 0}, {20, 1, 101}, {30, 1, 102}, {40, 1, 103}}));
    EXPECT_FALSE(dm->EstOccupe());
    EXPECT_FALSE(dm->RatFichierDetailRation->controlsDisabled());
}

// Every line is deleted first by removing the first record until the dataset is empty. Insertion
// must then create the ration's only line, at order 10.
TEST_F(LignesQuantiteTest, InsertInAnEmptyRationGivesItsFirstLine)
{
    ajouterRation();
    auto& l = *dm->RatFichierDetailRation;
    while (!l.isEmpty()) {
        l.first();
        l.remove();
    }
    EXPECT_TRUE(InsererLigne(*dm));
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_EQ(ordreCourant(), 10);
}

} // namespace


namespace {

// DisponibiliteCommandesLigne turns a line's facts (kind, feed number, open files, rights, view)
// into the enabled state of each command. Each row below checks all of them at once.
TEST(LignesQuantite, CommandsAvailableByLineKindFilesAndRights)
{
    struct Cas {
        const char* nom;
        FaitsLigne faits;
        // Expected: detail, reload, create, save over, mix detail, validate choice, pick.
        bool detail, recharger, creer, sauver, melange, valider, selection;
    };
    // Base case: an empty line with the principal right and the principal file open. Every later
    // case copies one earlier case and changes one or two facts, so each row isolates their
    // effect.
    FaitsLigne vide;
    vide.DroitPrinc = vide.FichierPrincOuvert = true;
    FaitsLigne princ = vide;
    princ.AvecAliment = true;
    princ.NoAliment = 12;
    // With feed 1002 and only the principal file, saving over the same number is off. It comes
    // back once the secondary right and file are both set.
    FaitsLigne sec1002 = princ;
    sec1002.NoAliment = 1002;
    FaitsLigne sec1002Ouvert = sec1002;
    sec1002Ouvert.DroitSec = sec1002Ouvert.FichierSecOuvert = true;
    FaitsLigne tete4 = vide;
    tete4.TypeLigne = 4;
    // The custom-feed head only gains the feed detail when DroitDetailAdjuvant is added.
    FaitsLigne tete4Droit = tete4;
    tete4Droit.DroitDetailAdjuvant = true;
    FaitsLigne melange = princ;
    melange.TypeLigne = 5;
    melange.AvecMelange = true;
    FaitsLigne choix = princ;
    choix.TypeLigne = 2;
    FaitsLigne choixOptim = choix;
    choixOptim.VueOptimisation = true;
    FaitsLigne sansDroit = princ;
    sansDroit.DroitPrinc = false;
    // Expected flags in the order of the Cas members: detail, reload, create, save over, mix
    // detail, validate choice, pick.
    const Cas cas[] = {
        {"empty feed line", vide, false, true, false, false, false, false, true},
        {"principal feed", princ, true, true, true, true, false, false, true},
        {"feed 1002, principal file only", sec1002, true, true, true, false, false, false, true},
        {"feed 1002, secondary file and right", sec1002Ouvert, true, true, true, true, false, false, true},
        {"custom-feed head", tete4, false, false, true, false, false, false, false},
        {"custom-feed head with the right", tete4Droit, true, false, true, false, false, false, false},
        {"mix head", melange, true, false, true, true, true, false, false},
        {"alternative, classic view", choix, true, false, true, true, false, false, false},
        {"alternative, optimisation view", choixOptim, true, false, true, true, false, true, false},
        {"no right to write", sansDroit, true, true, false, false, false, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const DisponibiliteLigne d = DisponibiliteCommandesLigne(c.faits);
        EXPECT_EQ(d.DetailAliment, c.detail);
        EXPECT_EQ(d.Recharger, c.recharger);
        EXPECT_EQ(d.CreerAliment, c.creer);
        // Dupliquer is expected to follow CreerAliment, CompleterMelange to follow DetailMelange,
        // NumeroModifiable to follow Selection, and NouveauMelange needs both the mix detail and
        // creation.
        EXPECT_EQ(d.Dupliquer, c.creer);
        EXPECT_EQ(d.SauverMemeNumero, c.sauver);
        EXPECT_EQ(d.DetailMelange, c.melange);
        EXPECT_EQ(d.CompleterMelange, c.melange);
        EXPECT_EQ(d.NouveauMelange, c.melange && c.creer);
        EXPECT_EQ(d.ValiderChoix, c.valider);
        EXPECT_EQ(d.Selection, c.selection);
        EXPECT_EQ(d.NumeroModifiable, c.selection);
    }
    // The custom-feed card's export and print: its entry enabled, a head with values.
    FaitsLigne carte = tete4;
    // Exporting the card needs both CreerAlimentCarte and AvecPdin. Clearing AvecPdin alone turns
    // export off.
    carte.CreerAlimentCarte = carte.AvecPdin = true;
    EXPECT_TRUE(DisponibiliteCommandesLigne(carte).ExporterCarte);
    EXPECT_TRUE(DisponibiliteCommandesLigne(carte).ImprimerCarte);
    carte.AvecPdin = false;
    EXPECT_FALSE(DisponibiliteCommandesLigne(carte).ExporterCarte);
}

} // namespace
