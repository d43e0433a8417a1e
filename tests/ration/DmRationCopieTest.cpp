// Copying chosen parts of one ration onto another.
#include "DmRationFixture.h"

#include <stdexcept>

class DmRationCopieTest : public DmRationTest {
protected:
    struct Choix {
        bool objectifs = false, aliments = false, quantites = false, calcul = false;
        bool paramCalcul = false, paramEnv = false, paramEco = false, contraintes = false;
    };

    void SetUp() override
    {
        DmRationTest::SetUp();
        // Ration 10 (the source): a plain feed, an empty line, a custom feed with one component.
        ajouterRation();
        ecrireEnTete({{"RAT_LIBELLE", "A"}, {"RAT_PDSVIF", "600"}, {"RAT_GMQ", "800"}, {"RAT_DUREE", "100"},
                      {"RAT_NBREANX", "5"}});
        ligne(10, 1, 0, 101);
        ecrireLigne({{"DRA_NOM", "Foin"}, {"DRA_KGMS", "5"}, {"DRA_KGMB", "20"}, {"DRA_CALC", "True"},
                     {"DRA_OPTICALC", "True"}, {"DRA_OPTIQTEMIN", "1"}, {"DRA_OPTIQTEMAX", "2"},
                     {"DRA_OPTIUNITE", "kg"}, {"DRA_PERTES", "3"}, {"DRA_PARAMS1", "p"}});
        ligne(20);
        ligne(30, 4);
        ecrireLigne({{"DRA_NOM", "Mash"}, {"DRA_OPTIMARGE", "7"}, {"DRA_OPTIQTEMIN", "9"}});
        dm->AfficherLignes(true);
        ligne(30, 3, 1, 301);
        dm->AfficherLignes(false);
        ecrireCra(*dm->RatMin, 1);
        ecrireCra(*dm->RatMax, 2);
        dm->RatFichierParamRation->SetParamValue("X", "1", 110);
        dm->RatFichierParamRation->SetParamValue("Y", "2", 110);
        dm->RatFichierParamRation->SetParamValue("Z", "3", 110);
        dm->RatFichierParamRation->SetParamValue("E", "7", 500);

        // Ration 20 (the destination): fifteen empty lines and a hidden alternative.
        ajouterRation();
        ecrireEnTete({{"RAT_LIBELLE", "B"}, {"RAT_PDSVIF", "300"}, {"RAT_NBREANX", "9"}, {"RAT_PDSDEB", "100"},
                      {"RAT_PDSFIN", "200"}});
        for (int i = 1; i <= 15; ++i)
            ligne(i * 10);
        dm->AfficherLignes(true);
        ligne(150, 2, 1, 77);
        dm->AfficherLignes(false);
        for (auto* t : {dm->RatRes.get(), dm->RatState.get(), dm->RatCout.get()})
            ecrireCra(*t, 5);
        dm->RatFichierParamRation->SetParamValue("X", "1", 110);
        dm->RatFichierParamRation->SetParamValue("Y", "5", 110);
        dm->RatFichierParamRation->SetParamValue("E", "8", 500);
    }

    void ecrire(vx::Dataset& t, const std::vector<std::pair<const char*, const char*>>& valeurs)
    {
        dm->DefinirOccupe(true);
        ASSERT_TRUE(t.edit());
        for (const auto& [nom, v] : valeurs) {
            auto& f = t.fieldByName(nom);
            if (f.type() == vx::FieldType::Boolean)
                f.setAsBoolean(std::string(v) == "True");
            else
                f.setAsString(v);
        }
        ASSERT_TRUE(t.post());
        dm->DefinirOccupe(false);
    }
    void ecrireEnTete(const std::vector<std::pair<const char*, const char*>>& v) { ecrire(*dm->RatFichierRation, v); }
    void ecrireLigne(const std::vector<std::pair<const char*, const char*>>& v)
    {
        ecrire(*dm->RatFichierDetailRation, v);
    }
    void ecrireCra(vx::Dataset& t, double ufl)
    {
        ecrire(t, {});
        dm->DefinirOccupe(true);
        ASSERT_TRUE(t.edit());
        t.fieldByName("CRA_UFL").setAsFloat(ufl);
        ASSERT_TRUE(t.post());
        dm->DefinirOccupe(false);
    }

    bool copier(const Choix& c, int source = 10, int destination = 20)
    {
        return dm->CopierRation(source, destination, c.objectifs, c.aliments, c.quantites, c.calcul, c.paramCalcul,
                                c.paramEnv, c.paramEco, c.contraintes);
    }

    vx::Field& champ(const char* nom) { return dm->RatFichierDetailRation->fieldByName(nom); }
    vx::Field& enTete(const char* nom) { return dm->RatFichierRation->fieldByName(nom); }
    bool aller(int ordre) { return dm->RatFichierDetailRation->locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))); }

    // Every line of the current ration: (order, kind, rank).
    std::vector<std::tuple<int, int, int>> toutes()
    {
        dm->AfficherLignes(true);
        auto& l = *dm->RatFichierDetailRation;
        std::vector<std::tuple<int, int, int>> v;
        for (l.first(); !l.eof(); l.next())
            v.emplace_back(l.fieldByName("DRA_ORDRE").asInteger(), l.fieldByName("DRA_TYPE1LIGNE").asInteger(),
                           l.fieldByName("DRA_TYPE2LIGNE").asInteger());
        dm->AfficherLignes(false);
        std::sort(v.begin(), v.end());
        return v;
    }

    std::string param(const char* id, int code) { return dm->RatFichierParamRation->GetParamValue(id, code); }

    void attendreRepos(int courant = 20)
    {
        EXPECT_FALSE(dm->EstOccupe());
        EXPECT_FALSE(dm->AfficherToutesLignes);
        EXPECT_EQ(app->NoRation, courant);
        EXPECT_EQ(enTete("RAT_NORAT").asInteger(), courant);
        for (auto* t : tables())
            EXPECT_FALSE(t->controlsDisabled()) << t->name();
    }
};

TEST_F(DmRationCopieTest, LinesTakeQuantitiesAndFlagsAsChosen)
{
    struct Cas {
        bool quantites, calcul;
        double kgms, kgmb; // of the feed line
        bool calc;
    };
    const Cas cas[] = {
        {false, false, 0, 0, false},
        {true, true, 5, 20, true},
        {true, false, 5, 20, false},
        {false, true, 0, 0, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.quantites) + std::to_string(c.calcul));
        TearDown();
        SetUp();
        Choix choix;
        choix.aliments = true;
        choix.quantites = c.quantites;
        choix.calcul = c.calcul;
        ASSERT_TRUE(copier(choix));
        attendreRepos();
        // B's lines, the hidden alternative included, are replaced by A's.
        EXPECT_EQ(toutes(), (std::vector<std::tuple<int, int, int>>{{10, 1, 0}, {20, 1, 0}, {30, 3, 1}, {30, 4, 0}}));
        ASSERT_TRUE(aller(10));
        EXPECT_EQ(champ("DRA_NOALI").asInteger(), 101);
        EXPECT_EQ(champ("DRA_NORAT").asInteger(), 20);
        EXPECT_EQ(champ("DRA_NOM").asString(), "Foin");
        EXPECT_DOUBLE_EQ(champ("DRA_KGMS").asFloat(), c.kgms);
        EXPECT_DOUBLE_EQ(champ("DRA_KGMB").asFloat(), c.kgmb);
        EXPECT_FALSE(champ("DRA_KGMS").isNull());
        EXPECT_EQ(champ("DRA_CALC").asBoolean(), c.calc);
        EXPECT_EQ(champ("DRA_OPTICALC").asBoolean(), c.calc);
        // Left for the engine, or never copied.
        EXPECT_TRUE(champ("DRA_PERTES").isNull());
        EXPECT_TRUE(champ("DRA_PARAMS1").isNull());
        EXPECT_TRUE(champ("DRA_OPTIQTEMIN").isNull());
        ASSERT_TRUE(aller(20));
        EXPECT_TRUE(champ("DRA_KGMS").isNull());
        EXPECT_TRUE(champ("DRA_KGMB").isNull());
        EXPECT_FALSE(champ("DRA_CALC").asBoolean());
        // A custom feed keeps its settings without the constraints.
        ASSERT_TRUE(aller(30));
        EXPECT_EQ(champ("DRA_NOM").asString(), "Mash");
        EXPECT_DOUBLE_EQ(champ("DRA_OPTIMARGE").asFloat(), 7);
        EXPECT_DOUBLE_EQ(champ("DRA_OPTIQTEMIN").asFloat(), 9);
        // A is untouched.
        ASSERT_TRUE(allerRation(10));
        ASSERT_TRUE(aller(10));
        EXPECT_DOUBLE_EQ(champ("DRA_KGMS").asFloat(), 5);
        EXPECT_EQ(toutes(), (std::vector<std::tuple<int, int, int>>{{10, 1, 0}, {20, 1, 0}, {30, 3, 1}, {30, 4, 0}}));
    }
}

TEST_F(DmRationCopieTest, ConstraintsComeWithTheirRowsAndEmptyTheResults)
{
    Choix choix;
    choix.aliments = true;
    choix.contraintes = true;
    ASSERT_TRUE(copier(choix));
    attendreRepos();
    EXPECT_DOUBLE_EQ(dm->RatMin->fieldByName("CRA_UFL").asFloat(), 1);
    EXPECT_DOUBLE_EQ(dm->RatMax->fieldByName("CRA_UFL").asFloat(), 2);
    for (auto* t : dm->TablesDuClasseur().Optimisation()) {
        EXPECT_EQ(t->recordCount(), 1) << t->name();
        EXPECT_EQ(t->fieldByName("CRA_NORAT").asInteger(), 20) << t->name();
    }
    for (auto* t : {dm->RatRes.get(), dm->RatState.get(), dm->RatCout.get()})
        EXPECT_TRUE(t->fieldByName("CRA_UFL").isNull()) << t->name();
    ASSERT_TRUE(aller(10));
    EXPECT_DOUBLE_EQ(champ("DRA_OPTIQTEMIN").asFloat(), 1);
    EXPECT_DOUBLE_EQ(champ("DRA_OPTIQTEMAX").asFloat(), 2);
    EXPECT_EQ(champ("DRA_OPTIUNITE").asString(), "kg");
}

TEST_F(DmRationCopieTest, AMissingConstraintRowIsInserted)
{
    ASSERT_TRUE(dm->RatMin->remove());
    ASSERT_TRUE(allerRation(10));
    Choix choix;
    choix.contraintes = true;
    ASSERT_TRUE(copier(choix));
    EXPECT_EQ(dm->RatMin->recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm->RatMin->fieldByName("CRA_UFL").asFloat(), 1);
    // Lines were not chosen: B keeps its own.
    EXPECT_EQ(toutes().size(), 16u);
}

TEST_F(DmRationCopieTest, ObjectivesLeaveTheBatchAndTheLabel)
{
    Choix choix;
    choix.objectifs = true;
    ASSERT_TRUE(copier(choix));
    attendreRepos();
    EXPECT_DOUBLE_EQ(enTete("RAT_PDSVIF").asFloat(), 600);
    EXPECT_EQ(enTete("RAT_GMQ").asInteger(), 800);
    EXPECT_EQ(enTete("RAT_DUREE").asInteger(), 100);
    EXPECT_EQ(enTete("RAT_NBREANX").asInteger(), 9);
    EXPECT_DOUBLE_EQ(enTete("RAT_PDSDEB").asFloat(), 100);
    EXPECT_DOUBLE_EQ(enTete("RAT_PDSFIN").asFloat(), 200);
    EXPECT_EQ(enTete("RAT_LIBELLE").asString(), "B");
}

TEST_F(DmRationCopieTest, ParametersChangeOnlyWhereBothRationsHaveThem)
{
    Choix choix;
    choix.paramCalcul = true;
    ASSERT_TRUE(copier(choix));
    attendreRepos();
    EXPECT_EQ(param("X", 110), "1");
    EXPECT_EQ(param("Y", 110), "2");
    EXPECT_EQ(param("Z", 110), ""); // not added
    EXPECT_EQ(param("E", 500), "8"); // not chosen
    choix.paramCalcul = false;
    choix.paramEco = true;
    ASSERT_TRUE(copier(choix));
    EXPECT_EQ(param("E", 500), "7");
}

TEST_F(DmRationCopieTest, HiddenObjectiveColumnsAreEmptiedAfterAnyCopy)
{
    parametre(*courants, "OBJ_PDSVIF", 120, 1, "", 1);
    parametre(*courants, "OBJ_GMQ", 120, 1, "", 2);
    parametre(*courants, "OBJ_NOPE", 120, 1, "", 3);
    for (auto [id, largeur] : {std::pair{"OBJ_PDSVIF", -1}, std::pair{"OBJ_GMQ", 50}, std::pair{"OBJ_NOPE", -1}}) {
        ASSERT_TRUE(courants->locate("PAR_ID", vx::Variant(id)));
        ASSERT_TRUE(courants->edit());
        courants->fieldByName("PAR_LARG").setAsInteger(largeur);
        ASSERT_TRUE(courants->post());
    }
    ecrireEnTete({{"RAT_GMQ", "700"}, {"RAT_DUREE", "50"}});
    ASSERT_TRUE(copier(Choix{}));
    attendreRepos();
    EXPECT_TRUE(enTete("RAT_PDSVIF").isNull());
    EXPECT_EQ(enTete("RAT_GMQ").asInteger(), 700);
    // Emptied silently: the weights derived from it stay.
    EXPECT_DOUBLE_EQ(enTete("RAT_PDSDEB").asFloat(), 100);
}

TEST_F(DmRationCopieTest, AMissingRationChangesNothing)
{
    Choix tout{true, true, true, true, true, true, true, true};
    EXPECT_FALSE(copier(tout, 30, 20));
    EXPECT_FALSE(copier(tout, 10, 30));
    attendreRepos();
    EXPECT_EQ(toutes().size(), 16u);
    EXPECT_EQ(enTete("RAT_LIBELLE").asString(), "B");
    EXPECT_DOUBLE_EQ(enTete("RAT_PDSVIF").asFloat(), 300);
}

TEST_F(DmRationCopieTest, AFailureStillMakesTheDestinationCurrent)
{
    // A constraint row refused while B is written, or the quantities screen
    // failing among B's ration-change steps: what was written stays.
    struct Cas { const char* nom; bool ecran; } cas[] = {{"constraint row", false}, {"screen refresh", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        ASSERT_TRUE(allerRation(10));
        if (c.ecran) {
            fenetre.quantite = true;
            fenetre.echouerRefresh = true;
        } else {
            dm->RatMax->MemBeforePost = [](vx::Dataset&) { throw std::runtime_error("disque"); };
        }
        Choix choix;
        choix.aliments = true;
        choix.contraintes = true;
        EXPECT_THROW(copier(choix), std::runtime_error);
        fenetre = FakeFenetre{};
        attendreRepos();
        EXPECT_FALSE(dm->RatMax->isEditing());
        EXPECT_TRUE(dm->RatFichierDetailRation->filtered());
        EXPECT_EQ(toutes().size(), 4u);
    }
}
