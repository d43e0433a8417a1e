// The global ration window's figures without a window: coverage bars and their
// bounds, the status squares' tolerances, the three tables of figures, and the
// total-row table left as it was found.
#include "analyses/AnalyseGlobale.h"

#include "calc/ParseCritere.h"
#include "core/Traductor.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierResultatRation.h"

#include "AnalysesFixture.h"

#include <gtest/gtest.h>

#include <limits>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

using S = TStatutGlobal;
using std::nullopt;

TEST(AnalyseGlobaleBarres, CoverageBoundsAndLabels)
{
    struct Cas {
        const char* barre;
        std::optional<double> apport, reco;
        bool type78;
        bool trace;
        int p, hauteur;
        S statut;
    };
    const Cas cas[] = {
        {"HistoPDIN", 80, 100, false, true, 80, 80, S::Jaune}, // not below B1, below B2
        {"HistoPDIN", 79, 100, false, true, 79, 79, S::Rouge},
        {"HistoPDIN", 120, 100, false, true, 120, 120, S::Vert},
        {"HistoPDIN", 121, 100, false, true, 121, 121, S::Jaune},
        {"HistoPDIN", 151, 100, false, true, 151, 150, S::Rouge},
        {"HistoPDIN", 180, 100, false, true, 180, 150, S::Rouge}, // capped bar, true label
        {"HistoPDIN", 10, 100, false, true, 10, 10, S::Rouge},
        {"HistoCA", 160, 100, true, true, 136, 136, S::Vert}, // goat or ewe: 160 x 0.85
        {"HistoCA", 160, 100, false, true, 160, 150, S::Jaune},
        {"HistoCA", 140, 100, true, true, 140, 140, S::Vert}, // not above 140: unchanged
        {"HistoCA", 141, 100, true, true, 120, 120, S::Vert}, // 119.85
        {"HistoCA", 69, 100, false, true, 69, 69, S::Rouge},
        {"HistoP", 55, 100, false, true, 55, 55, S::Jaune},
        {"HistoP", 131, 100, false, true, 131, 131, S::Jaune},
        {"HistoP", 201, 100, false, true, 201, 150, S::Rouge},
        {"histoUF", 79, 100, false, true, 79, 79, S::Rouge}, // no row of that case: the first row's bounds
        {"HistoPDIN", 161, 200, false, true, 80, 80, S::Jaune},  // 80.5 to even
        {"HistoPDIN", 163, 200, false, true, 82, 82, S::Jaune},  // 81.5 to even
        {"HistoPDIN", -5, 100, false, true, -5, 0, S::Rouge},
        {"HistoPDIN", 100, 0, false, false, 0, 0, S::Inconnu}, // no recommendation: no bar
        {"HistoPDIN", 100, nullopt, false, false, 0, 0, S::Inconnu},
        {"HistoPDIN", nullopt, 100, false, false, 0, 0, S::Inconnu},
        {"HistoPDIN", 1e300, 1e-300, false, false, 0, 0, S::Inconnu},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.barre) + " " + std::to_string(c.apport.value_or(-1)) + "/"
                     + std::to_string(c.reco.value_or(-1)));
        const CouvertureHisto h = CalculerCouverture(c.barre, c.apport, c.reco, c.type78);
        EXPECT_EQ(h.Trace, c.trace);
        EXPECT_EQ(h.P, c.p);
        EXPECT_EQ(h.Hauteur, c.hauteur);
        EXPECT_EQ(h.Statut, c.statut);
        EXPECT_EQ(h.Libelle, c.trace ? std::to_string(c.p) + " %" : "");
    }
}

TEST(AnalyseGlobaleBarres, BoundsTableAndBarPlacement)
{
    std::vector<std::tuple<std::string, int, int, int, int>> lus;
    for (const TBornesHisto& b : BornesHisto())
        lus.emplace_back(b.Name, b.B1, b.B2, b.B3, b.B4);
    EXPECT_EQ(lus, (std::vector<std::tuple<std::string, int, int, int, int>>{{"HistoUF", 80, 100, 120, 150},
                                                                            {"HistoPDIN", 80, 100, 120, 150},
                                                                            {"HistoPDIE", 80, 100, 120, 150},
                                                                            {"HistoCA", 70, 100, 140, 200},
                                                                            {"HistoP", 50, 60, 130, 200}}));
    // Every bar finds its row by its name but the energy bar, whose name differs in case.
    for (const BarreGlobale& b : BarresGlobales())
        EXPECT_EQ(std::string_view(BornesHistoDe(b.Barre).Name) == b.Barre, std::string_view(b.Barre) != "histoUF")
            << b.Barre;

    struct Cas {
        int hauteur;
        int barre, ombre, ombreHauteur, libelle;
        bool dessus;
    };
    // Base line at 200, label 13 pixels high.
    const Cas cas[] = {
        {10, 190, 188, 12, 175, true},  // under 15: above the shadow
        {14, 186, 184, 16, 171, true},
        {15, 185, 183, 17, 186, false}, // Round(1) + 185
        {150, 50, 48, 152, 118, false}, // Round(68.5) = 68, to even
        {0, 200, 198, 2, 185, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.hauteur);
        const PlacementHisto p = PlacerHisto(c.hauteur, 200, 13);
        EXPECT_EQ(p.BarreHaut, c.barre);
        EXPECT_EQ(p.OmbreHaut, c.ombre);
        EXPECT_EQ(p.OmbreHauteur, c.ombreHauteur);
        EXPECT_EQ(p.LibelleHaut, c.libelle);
        EXPECT_EQ(p.LibelleAuDessus, c.dessus);
    }
}

TEST(AnalyseGlobaleCarres, SquaresGroupsAndIds)
{
    ASSERT_EQ(CarresGlobaux().size(), 32u);
    std::map<int, int> parGroupe;
    std::set<std::string> noms;
    for (const CarreGlobal& c : CarresGlobaux()) {
        ++parGroupe[c.Groupe];
        noms.insert(c.Nom);
        EXPECT_NE(*c.Bulle, '\0') << c.Nom;
    }
    EXPECT_EQ(noms.size(), 32u);
    EXPECT_EQ(parGroupe, (std::map<int, int>{{0, 8}, {1, 4}, {2, 8}, {3, 8}, {4, 4}}));
    std::vector<int> pages;
    for (const GroupeGlobal& g : GroupesGlobaux())
        pages.push_back(g.Page);
    EXPECT_EQ(pages, (std::vector<int>{0, 2, 3, 4, 5}));
}

// Square statuses over parameter rows of the current parameters, formulas
// evaluated by a table (a "((" formula is malformed).
class AnalyseGlobaleCritere : public AnalysesModele {
protected:
    EvaluateurFormule evaluateur()
    {
        return [this](const std::string& f) -> std::string {
            if (f == "((")
                throw EExpressionParserError("Expression malformée : ((", 1);
            const auto it = m_valeurs.find(f);
            return it == m_valeurs.end() ? std::string() : it->second;
        };
    }
    std::map<std::string, std::string> m_valeurs{{"CUMUL_X", "9.995"}, {"CUMUL_Y", "9.98"}, {"RECO_MIN", "10"}};
};

TEST_F(AnalyseGlobaleCritere, TolerancesAndUnknowns)
{
    struct Cas {
        const char* id;
        // PAR_BORNEINF, PAR_BORNESUP, PAR_CAR, PAR_MIN, PAR_RECOM, PAR_MAX, PAR_TOX, PAR_FORMULE
        std::array<const char*, 8> textes;
        S attendu;
        bool erreur;
    };
    const Cas cas[] = {
        {"MinTol", {"", "", "", "10", "", "", "", "9.995"}, S::Vert, false}, // 0.9995 x MIN
        {"MinHors", {"", "", "", "10", "", "", "", "9.98"}, S::Jaune, false}, // 0.998 x MIN
        {"MinFormules", {"", "", "", "RECO_MIN", "", "", "", "CUMUL_X"}, S::Vert, false},
        {"MinFormules2", {"", "", "", "RECO_MIN", "", "", "", "CUMUL_Y"}, S::Jaune, false},
        {"MaxTol", {"", "", "", "", "", "10", "", "10.009"}, S::Vert, false},
        {"MaxHors", {"", "", "", "", "", "10", "", "10.011"}, S::Jaune, false},
        {"CarHors", {"", "", "5", "10", "", "", "", "4.99"}, S::Rouge, false},
        {"CarTol", {"", "", "5", "10", "", "", "", "4.996"}, S::Jaune, false},
        {"ToxHors", {"", "", "", "", "", "15", "20", "20.03"}, S::Rouge, false},
        {"ToxTol", {"", "", "", "", "", "15", "20", "20.01"}, S::Jaune, false},
        {"Dedans", {"0", "50", "5", "10", "12", "15", "20", "12"}, S::Vert, false},
        {"SansFormule", {"", "", "", "10", "", "", "", ""}, S::Inconnu, false},
        {"NonEvaluable", {"", "", "", "10", "", "", "", "CUMUL_INCONNU"}, S::Inconnu, false},
        {"Malforme", {"", "", "", "10", "", "", "", "(("}, S::Inconnu, true},
        // A bound that cannot be evaluated is no bound.
        {"BorneMalformee", {"", "", "((", "10", "", "", "", "12"}, S::Vert, true},
        {"BorneVide", {"", "", "", "CUMUL_INCONNU", "", "", "", "3"}, S::Vert, false},
    };
    for (const Cas& c : cas)
        ligne(c.id, 100, c.textes);
    ligne("Ca", 100, {"", "", "", "10", "", "", "", "12"});
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id);
        std::string erreur;
        EXPECT_EQ(CouleurCritere(LireCritereCarre(&m_par, c.id), &erreur, evaluateur()), c.attendu);
        EXPECT_EQ(!erreur.empty(), c.erreur) << erreur;
    }
    // Matched exactly: the row "Ca" is not the square "CA"; a missing row is no good news.
    EXPECT_FALSE(LireCritereCarre(&m_par, "CA").Trouve);
    EXPECT_EQ(CouleurCritere(LireCritereCarre(&m_par, "CA"), nullptr, evaluateur()), S::Inconnu);
    EXPECT_EQ(CouleurCritere(LireCritereCarre(nullptr, "Ca")), S::Inconnu);
    EXPECT_EQ(CouleurStatutGlobal(S::Inconnu), CouleurGrisGlobal);
    EXPECT_EQ(CouleurStatutGlobal(S::Vert), 0x3ACE3Au);
}

TEST(AnalyseGlobaleChiffres, FatRecommendation)
{
    vx::FormatSettings::setDecimalSeparator('.');
    const std::tuple<const char*, const char*, const char*> cas[] = {
        {"3", "6", "(3.0-6.0)"}, {"2.25", "7", "(2.2-7.0)"}, {"3,5", "6", "(3.5-6.0)"},
        {"", "6", ""},           {"3", "", ""},              {"abc", "6", ""},
        {"3", "MAX_AG", ""},
    };
    for (const auto& [min, max, attendu] : cas)
        EXPECT_EQ(RecoMatiereGrasse(min, max), attendu) << min << " " << max;
}

// Two rations' total rows and results, the tables filtered on ration 20 as the
// data module leaves them, the current ration 10.
class AnalyseGlobaleTables : public AnalyseGlobaleCritere {
protected:
    void SetUp() override
    {
        AnalyseGlobaleCritere::SetUp();
        ligne("TypeUF", 30, {"", "", "", "", "", "", "", "UFL"});
        ligne("MATGRA", 100, {"", "", "", "3", "", "6", "", "5"});
        ligne("PDIdivUF", 100, {"", "", "", "", "", "", "", "(("});
        ligne("IFIB", 100, {"", "", "35", "40", "", "", "", "30"});
        cumuls.open();
        resultats.open();
    }
    void cumul(int no, const char* code, int ordre, std::initializer_list<std::pair<const char*, double>> valeurs)
    {
        cumuls.append();
        cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
        cumuls.fieldByName("CRA_NOMCUMUL").setAsString(code);
        cumuls.fieldByName("CRA_ORDRE").setAsInteger(ordre);
        for (const auto& [champ, v] : valeurs)
            cumuls.fieldByName(champ).setAsFloat(v);
        cumuls.post();
    }
    void resultat(int no, const char* code, double v)
    {
        resultats.append();
        resultats.fieldByName("RES_NORAT").setAsInteger(no);
        resultats.fieldByName("RES_LIBELLE").setAsString(code);
        resultats.fieldByName("RES_VALEUR").setAsFloat(v);
        resultats.post();
    }
    // Ration 20 first, then ration 10 whose rows "0" and "2" have no order (the
    // data module's filter hides them).
    void remplir()
    {
        cumul(20, "0", 1, {{"CRA_UFL", 0.5}, {"CRA_PDIN", 50}});
        cumul(20, "2", 2, {{"CRA_UFL", 1}, {"CRA_PDIN", 100}});
        cumul(10, "1", 3, {{"CRA_UFL", 20}});
        cumul(10, "0", 0,
              {{"CRA_UFL", 0.945}, {"CRA_PDIN", 99.4}, {"CRA_PDIE", 101.4}, {"CRA_CATOT", 7.25}, {"CRA_PTOT", 4},
               {"CRA_IFIB", 31.6}, {"CRA_LC", 20.04}, {"CRA_AG", 4.56}});
        cumul(10, "2", 0,
              {{"CRA_UFL", 0.9}, {"CRA_PDIN", 100}, {"CRA_PDIE", 0}, {"CRA_CATOT", 5}, {"CRA_PTOT", 3.8},
               {"CRA_IFIB", 40}, {"CRA_LC", 19}});
        resultat(20, "1", 18);
        resultat(10, "2", 96.44);
        resultat(10, "1", 21.34);
        resultat(10, "11", 8);
        for (vx::Dataset* t : {static_cast<vx::Dataset*>(&cumuls), static_cast<vx::Dataset*>(&resultats)}) {
            t->onFilterRecord = [](vx::Dataset& d, bool& a) {
                const char* champ = d.findField("CRA_NORAT") ? "CRA_NORAT" : "RES_NORAT";
                a = d.fieldByName(champ).asInteger() == 20;
            };
            t->setFiltered(true);
            t->last();
        }
    }
    AnalyseGlobale calculer(int type = 1)
    {
        return CalculerAnalyseGlobale({cumuls, resultats, &m_par, 10, type}, evaluateur());
    }
    void tablesIntactes()
    {
        for (vx::Dataset* t : {static_cast<vx::Dataset*>(&cumuls), static_cast<vx::Dataset*>(&resultats)}) {
            EXPECT_TRUE(t->filtered());
            EXPECT_FALSE(t->controlsDisabled());
            EXPECT_EQ(t->recordCount(), t == &cumuls ? 2 : 1);
            EXPECT_TRUE(t->eof() || t->bookmark() == (t == &cumuls ? dernierCumul : dernierResultat));
        }
    }
    TRatFichierCumulRation cumuls;
    TRatFichierResultatRation resultats;
    vx::Bookmark dernierCumul, dernierResultat;
};

TEST_F(AnalyseGlobaleTables, TablesBarsAndSquaresOfTheCurrentRation)
{
    remplir();
    dernierCumul = cumuls.bookmark();
    dernierResultat = resultats.bookmark();
    for (const char* tri : {"", "CRA_NORAT;CRA_ORDRE"}) {
        SCOPED_TRACE(*tri ? "sorted" : "unsorted");
        if (*tri) {
            cumuls.sortOn(tri);
            cumuls.last();
            dernierCumul = cumuls.bookmark();
        }
        const AnalyseGlobale g = calculer();
        ASSERT_TRUE(g.Calculee);
        EXPECT_EQ(g.Production, (std::vector<LigneChiffres>{{"UFL (/Kg MS)", "0.94", "0.90"},
                                                             {"PDIN (g/Kg MS)", "99", "100"},
                                                             {"PDIE (g/Kg MS)", "101", "0"},
                                                             {"Calcium brut (g/Kg MS)", "7.2", "5.0"},
                                                             {"Phosphore brut (g/Kg MS)", "4.0", "3.8"}}));
        EXPECT_EQ(g.Autres, (std::vector<LigneChiffres>{{"Indice de fibrosité (mn/Kg MS)", "32", "40"},
                                                         {"Ligno-cellulose (%)", "20.0", "19.0"},
                                                         {"Matière grasse (%)", "4.6", "(3.0-6.0)"}}));
        EXPECT_EQ(g.Resultats, (std::vector<LigneChiffres>{{Texte(311002), "96", ""},
                                                            {Texte(311010), "", ""},
                                                            {Texte(311011), "8.0", ""},
                                                            {Texte(311001), "21.3", ""}}));
        // UFL 105 %, PDIN 99 %, PDIE without recommendation, calcium 145 %, phosphorus 105 %.
        const std::array<std::tuple<bool, int, S>, 5> barres = {
            {{true, 105, S::Vert}, {true, 99, S::Jaune}, {false, 0, S::Inconnu}, {true, 145, S::Jaune}, {true, 105, S::Vert}}};
        for (std::size_t i = 0; i < barres.size(); ++i) {
            EXPECT_EQ(g.Barres[i].Trace, std::get<0>(barres[i])) << i;
            EXPECT_EQ(g.Barres[i].P, std::get<1>(barres[i])) << i;
            EXPECT_EQ(g.Barres[i].Statut, std::get<2>(barres[i])) << i;
        }
        // PDIdivUF malformed, IFIB below its deficiency, every other square without its row.
        EXPECT_EQ(g.Carres[0], S::Inconnu);
        EXPECT_EQ(g.Carres[1], S::Rouge);
        for (std::size_t i = 2; i < g.Carres.size(); ++i)
            EXPECT_EQ(g.Carres[i], S::Inconnu) << CarresGlobaux()[i].Nom;
        EXPECT_NE(g.Erreur.find("(("), std::string::npos) << g.Erreur;
        tablesIntactes();
    }
    // Calcium of a goat ration: 145 % shown as 123 %.
    EXPECT_EQ(calculer(7).Barres[3].P, 123);
}

TEST_F(AnalyseGlobaleTables, UncalculatedRationShowsNothing)
{
    remplir();
    resultats.setFiltered(false);
    ASSERT_TRUE(resultats.locate("RES_NORAT;RES_LIBELLE", std::array{vx::Variant(10), vx::Variant(std::string("1"))}));
    resultats.edit();
    resultats.fieldByName("RES_VALEUR").clear();
    resultats.post();
    resultats.setFiltered(true);
    resultats.last();
    dernierCumul = cumuls.bookmark();
    dernierResultat = resultats.bookmark();
    const AnalyseGlobale g = calculer();
    EXPECT_FALSE(g.Calculee);
    EXPECT_TRUE(g.Production.empty() && g.Resultats.empty() && g.Autres.empty());
    EXPECT_EQ(g.Carres, CarresInconnus()) << "nothing judged, nothing good";
    tablesIntactes();
}

// An overflowed calculation leaves figures that are no numbers: no results,
// and a criterion worth that much is not judged.
TEST_F(AnalyseGlobaleTables, OverflowedFiguresAreNoResults)
{
    remplir();
    resultats.setFiltered(false);
    ASSERT_TRUE(resultats.locate("RES_NORAT;RES_LIBELLE", std::array{vx::Variant(10), vx::Variant(std::string("1"))}));
    resultats.edit();
    resultats.fieldByName("RES_VALEUR").setAsFloat(std::numeric_limits<double>::infinity());
    resultats.post();
    resultats.setFiltered(true);
    resultats.last();
    dernierCumul = cumuls.bookmark();
    dernierResultat = resultats.bookmark();
    const AnalyseGlobale g = calculer();
    EXPECT_FALSE(g.Calculee);
    EXPECT_EQ(g.Carres, CarresInconnus());
    tablesIntactes();
    EXPECT_EQ(AnalyseGlobale{}.Carres, CarresInconnus());
}

TEST_F(AnalyseGlobaleTables, AHandlerThatThrowsLeavesTheTablesAsTheyWere)
{
    remplir();
    dernierCumul = cumuls.bookmark();
    dernierResultat = resultats.bookmark();
    // A field the total rows lack cannot break the refresh either.
    m_par.locate("PAR_ID", vx::Variant(std::string("TypeUF")));
    m_par.edit();
    m_par.fieldByName("PAR_FORMULE").setAsString("XYZ");
    m_par.post();
    cumuls.beforeScroll = [](vx::Dataset&) { throw std::runtime_error("scroll"); };
    EXPECT_ANY_THROW(calculer());
    cumuls.beforeScroll = nullptr;
    tablesIntactes();
    const AnalyseGlobale g = calculer();
    EXPECT_EQ(g.Production[0], (LigneChiffres{"XYZ (/Kg MS)", "", ""}));
    EXPECT_FALSE(g.Barres[0].Trace);
    tablesIntactes();
}

} // namespace
