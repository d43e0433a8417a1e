// The calculation run on the default data folder's dairy cow (production 10020):
// calculated lines get their quantities, a failed intake step changes nothing and
// is reported once, a refused layout or a formula fault leaves the busy state and
// the line table as they were, and the undo brings the quantities back.
#include "MoteurFixture.h"

#include "calc/ParseCritere.h"
#include "ration/ParametresCache.h"

#include <cmath>
#include <map>

namespace {

class Calcul : public MoteurTest {
public:
    void SetUp() override
    {
        MoteurTest::SetUp();
        TRatParametres* table = nullptr;
        int calcul = 0;
        ASSERT_TRUE(cache.Choisir(10020, table, calcul));
        ASSERT_EQ(calcul, 1);
        RatApp->ParametresCourants = table;
        RatApp->TypeCalcul = calcul;
        RatApp->CalculEnCours = false;
        moteur.Critere->SetParametres(table);
        copierParametresCalcul(table);
        for (const char* code : {"4", "5", "6", "7"})
            ajouterCumul(10, code);
        for (const char* code : {"1", "3", "7", "10", "12"})
            resultat(code, 0);
        entete("RAT_PDSVIF", 650);
        entete("RAT_PRODLAIT", 30);
        entete("RAT_TB", 40);
        entete("RAT_TP", 31);
        entete("RAT_ETATCORP", 3);
        entete("RAT_STADE_LACT", 12);
    }

    // Maize silage, fixed unless calculated.
    void ensilage(bool calcule, double kgms = 12)
    {
        ligne({{"DRA_UEL", 1.05}, {"DRA_UFL", 0.9}, {"DRA_PDIN", 45}, {"DRA_PDIE", 65}, {"DRA_PMS", 33.3},
               {"DRA_KGMS", kgms}, {"DRA_KGMB", kgms / 0.333}, {"DRA_CATOT", 3}, {"DRA_CADIG", 1},
               {"DRA_PTOT", 2.5}, {"DRA_PDIG", 1.8}, {"DRA_MGTOT", 1.5}, {"DRA_MGDIG", 0.3},
               {"DRA_CALC", calcule ? 1.0 : 0.0}});
    }
    // A concentrate of the given energy and protein per kg as fed, 88 % dry matter.
    void concentre(bool calcule, double ufl, double pdin, double pdie, double kgmb = 3)
    {
        ligne({{"DRA_UFL", ufl}, {"DRA_PDIN", pdin}, {"DRA_PDIE", pdie}, {"DRA_PMS", 88},
               {"DRA_KGMS", kgmb * 0.88}, {"DRA_KGMB", kgmb}, {"DRA_CATOT", 6}, {"DRA_CADIG", 2},
               {"DRA_PTOT", 5}, {"DRA_PDIG", 3}, {"DRA_MGTOT", 3}, {"DRA_MGDIG", 0.6},
               {"DRA_CALC", calcule ? 1.0 : 0.0}});
    }
    // Silage calculated, an energy and a protein concentrate calculated.
    void rationCalculee()
    {
        ensilage(true);
        concentre(true, 1.15, 80, 100);
        concentre(true, 1.0, 330, 230);
    }

    struct Quantites {
        double kgms, kgmb;
    };
    std::vector<Quantites> quantites()
    {
        std::vector<Quantites> q;
        const vx::Bookmark b = lignes.bookmark();
        for (lignes.first(); !lignes.eof(); lignes.next())
            q.push_back({lignes.fieldByName("DRA_KGMS").asFloat(), lignes.fieldByName("DRA_KGMB").asFloat()});
        lignes.gotoBookmark(b);
        return q;
    }
    // Every field of every total row and result row of ration 10, as text.
    std::map<std::string, std::string> lignesCalculees()
    {
        std::map<std::string, std::string> m;
        cumuls.setFiltered(false);
        for (cumuls.first(); !cumuls.eof(); cumuls.next())
            if (cumuls.fieldByName("CRA_NORAT").asInteger() == 10)
                for (int i = 0; i < cumuls.fieldCount(); ++i)
                    m[cumuls.fieldByName("CRA_NOMCUMUL").asString() + cumuls.field(i).name()] =
                        cumuls.field(i).asString();
        cumuls.setFiltered(true);
        for (resultats.first(); !resultats.eof(); resultats.next())
            m["R" + resultats.fieldByName("RES_LIBELLE").asString()] = resultats.fieldByName("RES_VALEUR").asString();
        return m;
    }
    // Puts the line table on its second row, as a user's selection would.
    vx::Bookmark surDeuxiemeLigne()
    {
        lignes.first();
        lignes.next();
        return lignes.bookmark();
    }
    // The busy state, the flag, the display and the line position as before a run.
    void repos(vx::Bookmark ligneAvant, bool calculEnCours = false)
    {
        EXPECT_EQ(RatApp->CalculEnCours, calculEnCours);
        EXPECT_FALSE(ui.busy());
        EXPECT_FALSE(lignes.controlsDisabled());
        EXPECT_FALSE(cumuls.controlsDisabled());
        EXPECT_FALSE(lignes.isEditing());
        EXPECT_EQ(lignes.bookmark(), ligneAvant);
    }
    int messages(int id)
    {
        int n = 0;
        for (const auto& m : ui.messages())
            n += m.text == Traductor->Traduire(id);
        return n;
    }
    void formule(const char* id, const char* texte)
    {
        TRatParametres& p = *RatApp->ParametresCourants;
        p.setFiltered(false);
        for (p.first(); !p.eof(); p.next())
            if (p.fieldByName("PAR_ID").asString() == id) {
                p.edit();
                p.fieldByName("PAR_FORMULE").setAsString(texte);
                p.post();
            }
    }

    TParametresCache cache{std::string(VELANTIX_DATA_DIR) + "/Data/"};
};

TEST_F(Calcul, CalculatedLinesGetTheirGroupsQuantitiesAndEveryRowIsWritten)
{
    rationCalculee();
    concentre(false, 0.9, 100, 100, 1);
    const std::vector<Quantites> avant = quantites();
    const vx::Bookmark b = surDeuxiemeLigne();
    ASSERT_TRUE(moteur.CalculerRation(true));
    repos(b);
    EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
    EXPECT_EQ(ui.busyCalls(), (std::vector<bool>{true, false}));
    const std::vector<Quantites> apres = quantites();
    ASSERT_EQ(apres.size(), 4u);
    // Group quantities as fed times the share, dry matter from the line's own.
    EXPECT_NEAR(apres[0].kgmb, moteur.Groupes[0].QteMB, 1e-9);
    EXPECT_NEAR(apres[0].kgms, apres[0].kgmb * 0.333, 1e-9);
    EXPECT_GT(moteur.Groupes[0].QteMS, 0);
    double concentres = 0;
    for (int g = 1; g <= 4; ++g)
        concentres += moteur.Groupes[g].QteMB;
    EXPECT_NEAR(apres[1].kgmb + apres[2].kgmb, concentres, 1e-9);
    EXPECT_DOUBLE_EQ(apres[3].kgmb, avant[3].kgmb); // the fixed line stays
    // The supplies follow the new quantities; the permitted milk is written.
    const double ms = apres[0].kgms + apres[1].kgms + apres[2].kgms + apres[3].kgms;
    EXPECT_NEAR(cumul("1", "CRA_KGMS"), ms, 1e-9);
    EXPECT_NE(cumul("6", "CRA_UFL"), ValeurVide);
    EXPECT_TRUE(std::isfinite(moteur.LaitPermis));
}

// A failed intake step leaves every line, total row and result as it was, and is
// reported once, as an information box that says why.
TEST_F(Calcul, AFailedIntakeStepChangesNothingAndIsReportedOnce)
{
    struct Cas {
        const char* nom;
        void (*lignes)(Calcul&);
    };
    const Cas cas[] = {
        {"concentrates without protein cannot balance PDI",
         [](Calcul& t) {
             t.ensilage(true);
             t.concentre(true, 1.2, 0, 0);
         }},
        {"a protein-free concentrate beside a fixed forage",
         [](Calcul& t) {
             t.ensilage(false, 14);
             t.concentre(true, 1.2, 0, 0);
             t.concentre(true, 1.1, 1, 1);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        lignes.first();
        while (!lignes.eof())
            lignes.remove();
        ui.clear();
        c.lignes(*this);
        const std::vector<Quantites> avant = quantites();
        const auto rangs = lignesCalculees();
        const vx::Bookmark b = surDeuxiemeLigne();
        EXPECT_FALSE(moteur.CalculerRation(true));
        repos(b);
        const std::vector<Quantites> apres = quantites();
        ASSERT_EQ(apres.size(), avant.size());
        for (std::size_t i = 0; i < avant.size(); ++i) {
            EXPECT_DOUBLE_EQ(apres[i].kgms, avant[i].kgms) << i;
            EXPECT_DOUBLE_EQ(apres[i].kgmb, avant[i].kgmb) << i;
        }
        EXPECT_EQ(lignesCalculees(), rangs);
        ASSERT_EQ(ui.messages().size(), 1u) << ui.lastMessage();
        // The failure says why: no concentrate quantities within the margins.
        EXPECT_EQ(ui.messages()[0].text, Traductor->Traduire(100085) + "\n\n" + Traductor->Traduire(109824));
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Information);
        EXPECT_EQ(ui.messages()[0].title, Traductor->Traduire(100007));
    }
}

// Refused layouts end before the busy state: the cursor and the flag are not
// touched, the line table stays on its row; the refusal, then the failure, shows.
TEST_F(Calcul, ARefusedLayoutLeavesTheBusyStateAndTheLineTableAlone)
{
    struct Cas {
        const char* nom;
        bool calculEnCours;
        int refus;
        void (*lignes)(Calcul&);
    };
    const auto deuxFourrages = [](Calcul& t) {
        t.ensilage(true);
        t.ensilage(true);
        t.concentre(true, 1.1, 100, 100);
    };
    const Cas cas[] = {
        {"two calculated forages", false, 100082, deuxFourrages},
        {"two calculated forages inside a bracket", true, 100082, deuxFourrages},
        {"five calculated concentrates", false, 100083,
         [](Calcul& t) {
             t.ensilage(true);
             for (int i = 0; i < 5; ++i)
                 t.concentre(true, 1 + 0.01 * i, 100, 100);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        lignes.first();
        while (!lignes.eof())
            lignes.remove();
        c.lignes(*this);
        ui.clear();
        RatApp->CalculEnCours = c.calculEnCours;
        const std::vector<Quantites> avant = quantites();
        const vx::Bookmark b = surDeuxiemeLigne();
        EXPECT_FALSE(moteur.CalculerRation(true));
        repos(b, c.calculEnCours);
        EXPECT_TRUE(ui.busyCalls().empty());
        EXPECT_EQ(messages(c.refus), 1);
        EXPECT_EQ(messages(100085), 1);
        EXPECT_EQ(quantites().size(), avant.size());
        EXPECT_DOUBLE_EQ(quantites()[0].kgmb, avant[0].kgmb);
    }
}

// After an optimisation every line is taken as it stands: no group quantity,
// the sequence on the written quantities.
TEST_F(Calcul, WithoutGroupsTheLinesKeepTheOptimisersQuantities)
{
    rationCalculee();
    const std::vector<Quantites> avant = quantites();
    ASSERT_TRUE(moteur.CalculerRation(false));
    for (const GroupeCalcul& g : moteur.Groupes) {
        EXPECT_FALSE(g.Actif);
        EXPECT_EQ(g.QteMB, 0);
    }
    const std::vector<Quantites> apres = quantites();
    for (std::size_t i = 0; i < avant.size(); ++i)
        EXPECT_DOUBLE_EQ(apres[i].kgmb, avant[i].kgmb) << i;
    double ms = 0;
    for (const Quantites& q : avant)
        ms += q.kgms;
    EXPECT_NEAR(cumul("1", "CRA_KGMS"), ms, 1e-9);
}

// A formula fault passes to the caller after the flag, the cursor, the display
// and the line position are back, with no line left in edit.
TEST_F(Calcul, AFormulaFaultStillEndsTheBusyState)
{
    struct Cas {
        const char* nom;
        const char* parametre;
    };
    rationCalculee();
    for (const Cas& c : {Cas{"substitution rate", "EqSubst"},
                         Cas{"intake capacity", "EqIngestion"},
                         Cas{"energy per litre of milk", "EqUFparL"}}) {
        SCOPED_TRACE(c.nom);
        const std::string avant = GetParamField(RatApp->ParametresCourants, c.parametre, "PAR_FORMULE");
        ASSERT_FALSE(avant.empty());
        formule(c.parametre, "2*.5");
        ui.clear();
        const std::vector<Quantites> q = quantites();
        const vx::Bookmark b = surDeuxiemeLigne();
        EXPECT_THROW(moteur.CalculerRation(true), EExpressionParserError);
        repos(b);
        EXPECT_EQ(ui.busyCalls(), (std::vector<bool>{true, false}));
        EXPECT_EQ(messages(100085), 0);
        EXPECT_DOUBLE_EQ(quantites()[0].kgmb, q[0].kgmb);
        formule(c.parametre, avant.c_str());
    }
}

// The undo right after a calculation: the quantities the lines had, empty total
// rows (from their fifth field on) and empty result values.
TEST_F(Calcul, UndoRightAfterACalculationBringsTheQuantitiesBack)
{
    rationCalculee();
    concentre(false, 0.9, 100, 100, 1);
    const std::vector<Quantites> avant = quantites();
    ASSERT_TRUE(moteur.CalculerRation(true));
    ASSERT_NE(quantites()[0].kgmb, avant[0].kgmb);
    const vx::Bookmark b = surDeuxiemeLigne();
    moteur.AnnulerCalcul();
    EXPECT_EQ(lignes.bookmark(), b);
    EXPECT_FALSE(lignes.controlsDisabled());
    const std::vector<Quantites> apres = quantites();
    for (std::size_t i = 0; i < avant.size(); ++i) {
        EXPECT_NEAR(apres[i].kgms, avant[i].kgms, 1e-9) << i;
        EXPECT_NEAR(apres[i].kgmb, avant[i].kgmb, 1e-9) << i;
    }
    cumuls.setFiltered(false);
    int rangs = 0;
    for (cumuls.first(); !cumuls.eof(); cumuls.next()) {
        if (cumuls.fieldByName("CRA_NORAT").asInteger() != 10)
            continue;
        ++rangs;
        EXPECT_FALSE(cumuls.fieldByName("CRA_NOMCUMUL").isNull());
        EXPECT_FALSE(cumuls.fieldByName("CRA_ORDRE").isNull());
        for (int i = 4; i < cumuls.fieldCount(); ++i)
            EXPECT_TRUE(cumuls.field(i).isNull()) << cumuls.fieldByName("CRA_NOMCUMUL").asString() << " "
                                                  << cumuls.field(i).name();
    }
    cumuls.setFiltered(true);
    EXPECT_EQ(rangs, 8);
    for (resultats.first(); !resultats.eof(); resultats.next())
        EXPECT_TRUE(resultats.fieldByName("RES_VALEUR").isNull());
}

// The undo touches no line of another ration when the current one changed since.
TEST_F(Calcul, UndoAfterARationChangeRestoresNoLine)
{
    rationCalculee();
    ASSERT_TRUE(moteur.CalculerRation(true));
    const std::vector<Quantites> calculees = quantites();
    RatApp->NoRation = 20;
    moteur.AnnulerCalcul();
    RatApp->NoRation = 10;
    const std::vector<Quantites> apres = quantites();
    for (std::size_t i = 0; i < calculees.size(); ++i)
        EXPECT_DOUBLE_EQ(apres[i].kgmb, calculees[i].kgmb) << i;
}

// The presets' bracket: edits posted, display suspended, busy; all back at its end,
// also through a fault, and a second end does nothing.
TEST_F(Calcul, BracketPostsEditsAndPutsEverythingBack)
{
    rationCalculee();
    const vx::Bookmark b = surDeuxiemeLigne();
    lignes.edit();
    lignes.fieldByName("DRA_KGMB").setAsFloat(4);
    moteur.ChampUE.clear();
    try {
        TCalculRation::Parenthese p(moteur);
        EXPECT_FALSE(lignes.isEditing());
        EXPECT_DOUBLE_EQ(lignes.fieldByName("DRA_KGMB").asFloat(), 4);
        EXPECT_EQ(moteur.ChampUE, "RA_UEL");
        EXPECT_EQ(moteur.ChampUF, "RA_UFL");
        EXPECT_TRUE(RatApp->CalculEnCours);
        EXPECT_TRUE(ui.busy());
        EXPECT_TRUE(lignes.controlsDisabled());
        EXPECT_TRUE(cumuls.controlsDisabled());
        lignes.last();
        throw std::runtime_error("preset fault");
    } catch (const std::runtime_error&) {
    }
    repos(b);
    moteur.FinCalcul();
    repos(b);
    EXPECT_EQ(ui.busyCalls(), (std::vector<bool>{true, false}));
}

} // namespace

namespace {

// A ration whose production's parameters could not be read is neither checked
// nor calculated: no missing-field fault, no line written, the failure shown once.
TEST_F(Calcul, NothingIsCalculatedWithoutTheProductionsParameters)
{
    rationCalculee();
    const std::vector<Quantites> avant = quantites();
    RatApp->ParametresCourants = nullptr;
    bool verifiee = true, calculee = true;
    EXPECT_NO_THROW(verifiee = moteur.VerifierRation(false));
    EXPECT_FALSE(verifiee);
    EXPECT_NO_THROW(calculee = moteur.CalculerRation(true));
    EXPECT_FALSE(calculee);
    EXPECT_EQ(messages(100085), 1);
    EXPECT_TRUE(ui.busyCalls().empty());
    const std::vector<Quantites> apres = quantites();
    for (std::size_t i = 0; i < avant.size(); ++i)
        EXPECT_DOUBLE_EQ(apres[i].kgmb, avant[i].kgmb) << i;
}

} // namespace
