// Stock for several rations as model code: the stored-parameter text, the
// ring of rations, units and multipliers as tables of cases; then a workbook of
// three rations computed, recomputed, edited and saved back.
#include "PlansFixture.h"

#include "analyses/StockRations.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "platform/report/Report.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <cstdint>
#include <optional>

namespace {

using namespace plans;
using Opt = std::optional<double>;

TEST(StockRationsTexte, StoredParametersReadAndWritten)
{
    struct Cas {
        const char* texte;
        char separateur;
        TParametresStock attendu;
    } cas[] = {
        {"$$", '.', {"", "", ""}},
        {"", '.', {"", "", ""}},
        {"20$$", '.', {"20", "", ""}},
        {"12,5$300$", '.', {"12.5", "300", ""}},
        {"12.5$$1000.25", ',', {"12,5", "", "1000,25"}},
        {"1,5,5$$", '.', {"1.5,5", "", ""}}, // only the first separator turns
        {"5", '.', {"5", "", ""}},
        {"5$7", ',', {"5", "7", ""}},
        {"1$2$3$4", '.', {"1", "2", "3"}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.texte);
        EXPECT_EQ(LireParametresStockLigne(k.texte, k.separateur), k.attendu);
    }
    EXPECT_EQ(ParametresStockLigne({"", "", ""}), "$$");
    EXPECT_EQ(ParametresStockLigne({"20", "", "450.5"}), "20$$450.5");
}

TEST(StockRationsTexte, RingRecognisesRotationsOnly)
{
    // Stored as A, B, C: each holds the GUID of the one before, A that of C.
    const TMaillonAnneau A{"ga", "gc"}, B{"gb", "ga"}, C{"gc", "gb"}, D{"gd", ""};
    struct Cas {
        std::vector<TMaillonAnneau> selection;
        bool stocke;
    } cas[] = {
        {{A, B, C}, true},
        {{B, C, A}, true},
        {{C, A, B}, true},
        {{A, C, B}, false},
        {{A, B}, false},
        {{A, B, C, D}, false},
        {{{"", ""}, {"", ""}, {"", ""}}, true}, // no GUID anywhere counts as the stored set
        {{}, false},
    };
    int i = 0;
    for (const Cas& k : cas) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(AnneauRations(k.selection), k.stocke);
    }
}

TEST(StockRationsTexte, UnitsMultipliersAndWholeNumbers)
{
    struct Unites {
        double total, pms;
        bool enMS;
        Opt ms, mb, attendu;
    } unites[] = {
        {100, 50, true, 10, {}, 10},
        {100, 50, true, {}, 40, 5},   // dry matter to as fed: 100 / 0.5 / 40
        {100, 50, false, {}, 20, 5},
        {100, 50, false, 25, {}, 2},  // as fed to dry matter: 0.5 x 100 / 25
        {100, 50, true, 10, 40, 10},  // the row's own basis first
        {100, 50, false, 10, 40, 2.5},
        {100, 50, true, {}, {}, {}},
        {100, 0, true, {}, 40, {}},   // no dry matter %: no conversion
        {100, 0, false, 25, {}, {}},
        {100, 0, true, 20, {}, 5},
    };
    for (const Unites& k : unites) {
        SCOPED_TRACE(testing::Message() << k.total << " " << k.pms << " " << k.enMS);
        EXPECT_EQ(NombreUnites(k.total, k.pms, k.enMS, k.ms, k.mb), k.attendu);
    }

    struct Quantite {
        double q;
        Opt pertes;
        int onglet;
        double attendu;
    } quantites[] = {
        {8, 20, 0, 10}, {8, {}, 0, 8}, {8, {}, 1, 80}, {8, {}, 2, 240}, {8, {}, 3, 2400}, {8, 20, 3, 3000},
    };
    for (const Quantite& k : quantites)
        EXPECT_DOUBLE_EQ(QuantiteStock(k.q, k.pertes, k.onglet, 10, 30), k.attendu) << k.onglet;
    for (auto [v, m] : {std::pair<Opt, double>{{}, 1}, {0.0, 1}, {-3.0, 1}, {12.0, 12}})
        EXPECT_EQ(Multiplicateur(v), m);

    for (auto [t, v] : {std::pair<const char*, std::optional<int>>{"12", 12}, {" 7 ", 7}, {"-2", -2},
                        {"1.5", {}}, {"1,5", {}}, {"", {}}, {"abc", {}}, {"12a", {}}})
        EXPECT_EQ(EntierObjectif(t), v) << t;
}

class StockRationsTest : public PlansTest {
protected:
    // Rations 10 (maize, wheat, minerals), 20 (maize, wheat, soya) and 30
    // (hay, soya); ration 20 has no duration, 30 holds 50 animals.
    void classeur(bool guids = true)
    {
        c.ration({.no = 10, .type = 10010, .libelle = "Printemps", .duree = 30});
        c.ration({.no = 20, .type = 10020, .libelle = "Ete", .duree = 0});
        c.ration({.no = 30, .type = 10040, .libelle = "Hiver", .duree = 60});
        c.ligne(10, 10, Mais, 12);
        c.ligneBrut(10, 20, Ble, 2);
        c.ligneBrut(10, 30, Mineral, 0.2);
        c.ligne(20, 10, Mais, 15);
        c.ligneBrut(20, 20, Ble, 5);
        c.ligneBrut(20, 30, Soja, 1);
        c.ligne(30, 10, Foin, 10);
        c.ligneBrut(30, 20, Soja, 2);
        for (c.rations.first(); !c.rations.eof(); c.rations.next()) {
            const int no = c.rations.fieldByName("RAT_NORAT").asInteger();
            c.rations.edit();
            c.rations.fieldByName("RAT_GUID").setAsString(guids ? "guid-" + std::to_string(no) : "");
            if (no == 20)
                c.rations.fieldByName("RAT_DUREE").clear();
            if (no == 30)
                c.rations.fieldByName("RAT_NBREANX").setAsInteger(50);
            c.rations.post();
        }
        ASSERT_NO_FATAL_FAILURE(ouvrir());
    }
    static bool aller(vx::Dataset& a, const std::string& nom)
    {
        return a.locate("PLAN_NOM", vx::Variant(nom));
    }
    static double val(vx::Dataset& a, const char* champ) { return a.fieldByName(champ).asFloat(); }
    std::string champRation(int no, const char* champ)
    {
        auto& rat = *dm->RatFichierRation;
        const vx::Bookmark b = rat.bookmark();
        EXPECT_TRUE(rat.locate("RAT_NORAT", vx::Variant(std::int32_t(no))));
        const std::string v = rat.fieldByName(champ).asString();
        rat.gotoBookmark(b);
        return v;
    }
    std::string params3(int no, int ordre)
    {
        auto& l = *dm->RatFichierDetailRation;
        const bool filtre = l.filtered();
        l.setFiltered(false);
        const vx::Variant cle[] = {vx::Variant(std::int32_t(no)), vx::Variant(std::int32_t(ordre))};
        EXPECT_TRUE(l.locate("DRA_NORAT;DRA_ORDRE", std::span<const vx::Variant>(cle)));
        const std::string v = l.fieldByName("DRA_PARAMS3").asString();
        l.setFiltered(filtre);
        return v;
    }
    bool modifie()
    {
        for (auto* t : dm->TablesDuClasseur().Toutes())
            if (t->ModifiedFlag)
                return true;
        return false;
    }
    // Edits one objective cell and posts it.
    static void objectif(TStockRations& s, int ligne, int colonne, const std::string& texte)
    {
        s.taObjectifs.first();
        for (int i = 0; i < ligne; ++i)
            s.taObjectifs.next();
        s.taObjectifs.edit();
        s.taObjectifs.fieldByName("OBJ_PL" + std::to_string(colonne)).setAsString(texte);
        s.taObjectifs.post();
    }
    static std::string cellule(TStockRations& s, int ligne, int colonne)
    {
        s.taObjectifs.first();
        for (int i = 0; i < ligne; ++i)
            s.taObjectifs.next();
        return s.taObjectifs.fieldByName("OBJ_PL" + std::to_string(colonne)).asString();
    }
};

TEST_F(StockRationsTest, RowsColumnsAndBasesFromTheWorkbook)
{
    ASSERT_NO_FATAL_FAILURE(classeur());
    TStockRations s(*dm);
    s.RationsSelectionnees = {"10", "20", "30"};
    s.CalculerStockRations(false);
    EXPECT_FALSE(s.Modifie);
    EXPECT_EQ(s.Titres, (std::vector<std::string>{"Printemps", "Ete", "Hiver"}));
    auto& a = s.taAliments;
    // Forages first (maize, hay), then the energy feeds (wheat, soya), then the minerals.
    std::vector<std::string> noms;
    for (a.first(); !a.eof(); a.next())
        noms.push_back(a.fieldByName("PLAN_NOM").asString());
    EXPECT_EQ(noms, (std::vector<std::string>{Mais.nom, Foin.nom, Ble.nom, Soja.nom, Mineral.nom}));
    ASSERT_TRUE(aller(a, Mais.nom));
    EXPECT_DOUBLE_EQ(val(a, "PLAN_PL1"), 12);
    EXPECT_DOUBLE_EQ(val(a, "PLAN_PL2"), 15);
    EXPECT_TRUE(a.fieldByName("PLAN_PL3").isNull());
    EXPECT_DOUBLE_EQ(val(a, "PLAN_CUMUL"), 27);
    EXPECT_NEAR(val(a, "PLAN_QTE1"), 12 / 0.33, 1e-9);
    EXPECT_TRUE(a.fieldByName("PLAN_NBUNITES").isNull());
    EXPECT_EQ(s.taObjectifs.recordCount(), 3);
    EXPECT_EQ(cellule(s, 0, 1), "1");
    EXPECT_EQ(cellule(s, 1, 1), "30");
    EXPECT_EQ(cellule(s, 1, 2), "") << "no duration stays empty";
    EXPECT_EQ(cellule(s, 2, 3), "50");
    EXPECT_EQ(cellule(s, 0, 4), "") << "beyond the selection";

    // Per batch and period: the empty duration and head count count 1.
    s.RecalculerAffichageStock(3);
    EXPECT_TRUE(s.Modifie);
    ASSERT_TRUE(aller(a, Mais.nom));
    EXPECT_DOUBLE_EQ(val(a, "PLAN_PL1"), 12 * 30);
    EXPECT_DOUBLE_EQ(val(a, "PLAN_PL2"), 15);
    ASSERT_TRUE(aller(a, Soja.nom));
    EXPECT_NEAR(val(a, "PLAN_PL3"), 2 * 50 * 60, 1e-9);
    // All as fed: the maize in kg as fed.
    s.TypeAffichage = 1;
    s.RecalculerAffichageStock(0);
    ASSERT_TRUE(aller(a, Mais.nom));
    EXPECT_NEAR(val(a, "PLAN_PL1"), 12 / 0.33, 1e-9);
    EXPECT_EQ(s.TexteNote(), 100115);
    s.AppliquerFormats(3);
    EXPECT_EQ(a.fieldByName("PLAN_PL1").displayText(), "36");
    EXPECT_EQ(a.fieldByName("PLAN_PERTES").displayFormat(), "0");
    EXPECT_FALSE(modifie()) << "a computation writes nothing";
}

TEST_F(StockRationsTest, LossesAndUnitWeightsValidatedAndCounted)
{
    ASSERT_NO_FATAL_FAILURE(classeur());
    TStockRations s(*dm);
    s.RationsSelectionnees = {"10", "20"};
    s.CalculerStockRations(false);
    auto& a = s.taAliments;
    ASSERT_TRUE(aller(a, Ble.nom));
    const double ble = val(a, "PLAN_PL1");
    struct Cas {
        const char* champ;
        const char* texte;
        const char* pertes;
        const char* ms;
        const char* mb;
    } cas[] = {
        {"PLAN_PERTES", "20", "20", "", ""},
        {"PLAN_PERTES", "100", "", "", ""},   // refused: emptied
        {"PLAN_PERTES", "-1", "", "", ""},
        {"PLAN_PERTES", "20", "20", "", ""},
        {"PLAN_DENSITEMB", "500", "20", "", "500"},
        {"PLAN_DENSITEMS", "400", "20", "400", ""}, // one basis empties the other
        {"PLAN_DENSITEMB", "0", "20", "400", ""},   // 0 or less is emptied itself
        {"PLAN_DENSITEMB", "250", "20", "", "250"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(std::string(k.champ) + " " + k.texte);
        ASSERT_TRUE(aller(a, Ble.nom));
        a.edit();
        a.fieldByName(k.champ).setAsString(k.texte);
        a.post();
        ASSERT_TRUE(aller(a, Ble.nom));
        EXPECT_EQ(a.fieldByName("PLAN_PERTES").asString(), k.pertes);
        EXPECT_EQ(a.fieldByName("PLAN_DENSITEMS").asString(), k.ms);
        EXPECT_EQ(a.fieldByName("PLAN_DENSITEMB").asString(), k.mb);
    }
    // Each post recomputed: 20 % of losses, units on the as-fed weight.
    ASSERT_TRUE(aller(a, Ble.nom));
    EXPECT_NEAR(val(a, "PLAN_PL1"), ble / 0.8, 1e-9);
    EXPECT_NEAR(val(a, "PLAN_NBUNITES"), val(a, "PLAN_CUMUL") / 250, 1e-9);
    // A forage in dry matter with only an as-fed weight: through its dry matter %.
    ASSERT_TRUE(aller(a, Mais.nom));
    a.edit();
    a.fieldByName("PLAN_DENSITEMB").setAsFloat(1000);
    a.post();
    ASSERT_TRUE(aller(a, Mais.nom));
    EXPECT_NEAR(val(a, "PLAN_NBUNITES"), 27 / 0.33 / 1000, 1e-9);
    // No dry matter %: no unit count rather than a division by zero.
    a.edit();
    a.fieldByName("PLAN_PMS").setAsFloat(0);
    a.post();
    ASSERT_TRUE(aller(a, Mais.nom));
    EXPECT_TRUE(a.fieldByName("PLAN_NBUNITES").isNull());
}

TEST_F(StockRationsTest, DurationAndHeadCountEditsWriteTheRationOrAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(classeur());
    TStockRations s(*dm);
    s.RationsSelectionnees = {"10", "20", "30"};
    s.CalculerStockRations(false);
    s.RecalculerAffichageStock(2);
    const int courante = dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger();
    struct Cas {
        int ligne, colonne;
        const char* texte;
        const char* cellule;   // the cell after the post
        const char* duree20;   // RAT_DUREE of ration 20
        const char* animaux10; // RAT_NBREANX of ration 10
        bool message;
    } cas[] = {
        {TStockRations::LigneDuree, 2, "45", "45", "45", "", false},
        {TStockRations::LigneDuree, 2, "4.5", "45", "45", "", true},  // not 1: the previous value stays
        {TStockRations::LigneDuree, 2, "", "45", "45", "", true},     // cannot be emptied
        {TStockRations::LigneAnimaux, 1, "abc", "", "45", "", true},
        {TStockRations::LigneAnimaux, 1, "-4", "", "45", "", true}, // no batch counts as 1 head
        {TStockRations::LigneAnimaux, 1, "0", "", "45", "", true},
        {TStockRations::LigneAnimaux, 1, "12", "12", "45", "12", false},
        {TStockRations::LigneNumero, 1, "9.5", "9.5", "45", "12", false}, // only the text shown
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(std::string(k.texte) + " row " + std::to_string(k.ligne));
        ui.clear();
        objectif(s, k.ligne, k.colonne, k.texte);
        EXPECT_EQ(cellule(s, k.ligne, k.colonne), k.cellule);
        EXPECT_EQ(champRation(20, "RAT_DUREE"), k.duree20);
        EXPECT_EQ(champRation(10, "RAT_NBREANX"), k.animaux10);
        ASSERT_EQ(ui.messages().size(), k.message ? 1u : 0u);
        if (k.message) {
            EXPECT_EQ(ui.messages()[0].text,
                      MessageHorsPlage(k.ligne == TStockRations::LigneDuree ? PlageDureeJours() : PlageNombreAnimaux()));
            EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);
        }
    }
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger(), courante) << "the current ration stays";
    // The new duration multiplies ration 20's column.
    ASSERT_TRUE(aller(s.taAliments, Soja.nom));
    EXPECT_NEAR(val(s.taAliments, "PLAN_PL2"), 1 * 45, 1e-9);
}

TEST_F(StockRationsTest, SetSavedOnCloseAndFoundAgainRotated)
{
    ASSERT_NO_FATAL_FAILURE(classeur());
    {
        TStockRations s(*dm);
        s.RationsSelectionnees = {"10", "20", "30"};
        EXPECT_FALSE(s.EnsembleStocke());
        s.CalculerStockRations(false);
        s.Fermer();
        EXPECT_FALSE(modifie()) << "opened and closed without a change: nothing written";
    }
    {
        TStockRations s(*dm);
        s.RationsSelectionnees = {"10", "20", "30"};
        s.CalculerStockRations(false);
        auto& a = s.taAliments;
        ASSERT_TRUE(aller(a, Ble.nom));
        a.edit();
        a.fieldByName("PLAN_PERTES").setAsFloat(12.5);
        a.fieldByName("PLAN_DENSITEMB").setAsFloat(600);
        a.post();
        s.Fermer();
    }
    EXPECT_TRUE(modifie());
    EXPECT_EQ(champRation(10, "RAT_PARAMS3"), "guid-30");
    EXPECT_EQ(champRation(20, "RAT_PARAMS3"), "guid-10");
    EXPECT_EQ(champRation(30, "RAT_PARAMS3"), "guid-20");
    EXPECT_EQ(params3(10, 20), "12.5$$600") << "on the line that created the row";
    EXPECT_EQ(params3(20, 20), "12.5$$600") << "and on the other lines of the row, for any rotation";
    EXPECT_EQ(params3(30, 20), "$$") << "the soya row";
    EXPECT_EQ(params3(10, 10), "$$");

    struct Cas {
        std::vector<std::string> selection;
        bool stocke;
    } cas[] = {{{"20", "30", "10"}, true}, {{"30", "10", "20"}, true}, {{"10", "30", "20"}, false},
               {{"10", "20"}, false}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.selection.front() + " " + k.selection.back());
        TStockRations s(*dm);
        s.RationsSelectionnees = k.selection;
        const bool stocke = s.EnsembleStocke();
        EXPECT_EQ(stocke, k.stocke);
        s.CalculerStockRations(stocke);
        ASSERT_TRUE(aller(s.taAliments, Ble.nom));
        EXPECT_EQ(s.taAliments.fieldByName("PLAN_PERTES").asString(), k.stocke ? "12.5" : "");
        EXPECT_EQ(s.taAliments.fieldByName("PLAN_DENSITEMB").asString(), k.stocke ? "600" : "");
    }

    // With a comma as the machine's separator the stored point still reads.
    vx::FormatSettings::setDecimalSeparator(',');
    TStockRations s(*dm);
    s.RationsSelectionnees = {"10", "20", "30"};
    s.CalculerStockRations(true);
    ASSERT_TRUE(aller(s.taAliments, Ble.nom));
    EXPECT_DOUBLE_EQ(val(s.taAliments, "PLAN_PERTES"), 12.5);
}

TEST_F(StockRationsTest, StoredTextsReadWhateverTheirState)
{
    // Stored texts as another machine or a damaged file left them.
    struct Cas {
        int no, ordre;
        const char* texte;
    } stockes[] = {{10, 20, "abc$-5$x"}, {10, 10, "150$1,5$"}, {30, 10, "12.5$$800"}};
    c.ration({.no = 10, .type = 10010, .libelle = "Printemps", .duree = 30});
    c.ration({.no = 20, .type = 10020, .libelle = "Ete", .duree = 0});
    c.ration({.no = 30, .type = 10040, .libelle = "Hiver", .duree = 60});
    c.ligne(10, 10, Mais, 12);
    c.ligneBrut(10, 20, Ble, 2);
    c.ligne(30, 10, Foin, 10);
    for (c.lignes.first(); !c.lignes.eof(); c.lignes.next())
        for (const Cas& k : stockes)
            if (c.lignes.fieldByName("DRA_NORAT").asInteger() == k.no
                && c.lignes.fieldByName("DRA_ORDRE").asInteger() == k.ordre) {
                c.lignes.edit();
                c.lignes.fieldByName("DRA_PARAMS3").setAsString(k.texte);
                c.lignes.post();
            }
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TStockRations s(*dm);
    s.RationsSelectionnees = {"30", "10"};
    ASSERT_TRUE(s.EnsembleStocke());
    s.CalculerStockRations(true);
    auto& a = s.taAliments;
    struct Attendu {
        std::string nom;
        const char *pertes, *ms, *mb;
    } attendus[] = {{Ble.nom, "", "", ""}, {Mais.nom, "", "1.5", ""}, {Foin.nom, "12.5", "", "800"}};
    for (const Attendu& k : attendus) {
        SCOPED_TRACE(k.nom);
        ASSERT_TRUE(aller(a, k.nom));
        EXPECT_EQ(a.fieldByName("PLAN_PERTES").asString(), k.pertes);
        EXPECT_EQ(a.fieldByName("PLAN_DENSITEMS").asString(), k.ms);
        EXPECT_EQ(a.fieldByName("PLAN_DENSITEMB").asString(), k.mb);
    }
}

TEST_F(StockRationsTest, AnySelectionOfRationsWithoutGuidsIsTheStoredOne)
{
    ASSERT_NO_FATAL_FAILURE(classeur(false));
    TStockRations s(*dm);
    s.RationsSelectionnees = {"30", "10"};
    EXPECT_TRUE(s.EnsembleStocke());
    s.RationsSelectionnees = {"30", "99"};
    EXPECT_FALSE(s.EnsembleStocke()) << "a ration that is gone";
}

TEST_F(StockRationsTest, RationsWithoutFeedGiveNoRow)
{
    c.ration({.no = 40, .libelle = "Vide"});
    c.ration({.no = 50, .libelle = "Sans numero"});
    c.ligne(50, 10, {0, "Ligne vide", 50}, 0, 1, 0, true);
    c.ligne(50, 20, Foin, 3, 3); // a component of a mix is not taken
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TStockRations s(*dm);
    s.RationsSelectionnees = {"40", "50"};
    s.CalculerStockRations(false);
    EXPECT_EQ(s.taAliments.recordCount(), 0);
    EXPECT_EQ(s.taObjectifs.recordCount(), 3);
    EXPECT_EQ(s.Titres, (std::vector<std::string>{"Vide", "Sans numero"}));
}

TEST_F(StockRationsTest, StockTemplatesLoadWithTheirElements)
{
    ASSERT_NO_FATAL_FAILURE(classeur());
    TStockRations s(*dm);
    struct Cas {
        const char* fichier;
        std::vector<std::pair<const char*, vx::Dataset*>> tables;
        std::vector<std::string> elements;
    } cas[] = {
        {"VxStockRations.rtm",
         {{"DonneesObjectifs", &s.taObjectifs}, {"DonneesAliments", &s.taAliments}},
         {"ppLbTitre", "ppLbClasseur", "ppLbAliments", "ppLbObjectifs", "ppLbDateImpression", "ppLbPage", "ppLbNum",
          "ppLbLib", "ppLbPertes", "ppLbMS", "ppLbMB", "ppLbDensite", "ppLbUnites", "ppLbTotal", "ppDBText3",
          "ppDBText13", "ppTitle1", "ppTitle10", "ppLabelInfoQtes", "ppLabelAliments", "ppLabelClasseur",
          "ppLabelVersion", "ppImageLogo", "ppNomSociete", "ppCommentaireLigne1", "ppCommentaireLigne2",
          "ppLbMentionLegale"}},
        {"VxStock.rtm",
         {{"DonneesAliments", dm->RatFichierDetailRation.get()}, {"DonneesRation", dm->RatFichierRation.get()}},
         {"ppLbTitre", "ppLbClasseur", "ppLbRation", "ppLbAliments", "ppLbParams", "ppLbDateImpression", "ppLbPage",
          "ppLbNum", "ppLbLib", "ppLbDuree", "ppLbNbreAni", "ppHeaderQte", "ppLbPertes", "ppLbPourMB",
          "ppHeaderAnimal", "ppHeaderLot", "ppHeaderPeriode", "ppHeaderDensite", "ppLbUnites", "ppLbMS1", "ppLbMS4",
          "ppLbMB1", "ppLbMB5", "ppLabelClasseur", "ppLabelVersion", "ppImageLogo", "ppNomSociete",
          "ppCommentaireLigne1", "ppCommentaireLigne2", "ppLbMentionLegale"}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.fichier);
        vx::report::Report r;
        for (const auto& [nom, table] : k.tables)
            r.bindTable(nom, table);
        std::string erreur;
        ASSERT_TRUE(r.loadTemplate(std::string(VELANTIX_DATA_DIR) + "/Data/" + k.fichier, erreur)) << erreur;
        for (const std::string& e : k.elements)
            EXPECT_NE(r.component(e), nullptr) << e;
    }
}

} // namespace
