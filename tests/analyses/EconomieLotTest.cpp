// The beef batch's economics: the stored figures, the ring over the selected
// rations, the feed cost, the spread of each row over days, months, animals,
// places and the batch, the totals as displayed and the margin.
#include "PlansFixture.h"

#include "analyses/EconomieLot.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"

#include <cmath>
#include <optional>

namespace {

using plans::Ble;
using plans::Mais;

class EconomieLotTest : public PlansTest {
protected:
    void SetUp() override
    {
        PlansTest::SetUp();
        m_milliers = vx::FormatSettings::thousandSeparator();
        vx::FormatSettings::setThousandSeparator(' ');
    }
    void TearDown() override
    {
        vx::FormatSettings::setThousandSeparator(m_milliers);
        PlansTest::TearDown();
    }
    // A fattening ration: its number, duration (empty when not given), final
    // weight, head count and GUID.
    void ration(int no, std::optional<int> duree, double pdsFin, int animaux = 20)
    {
        c.ration({.no = no, .type = 20470, .libelle = "R" + std::to_string(no)});
        vx::Dataset& r = c.rations;
        r.last();
        r.edit();
        if (duree)
            r.fieldByName("RAT_DUREE").setAsInteger(*duree);
        else
            r.fieldByName("RAT_DUREE").clear();
        r.fieldByName("RAT_PDSFIN").setAsFloat(pdsFin);
        r.fieldByName("RAT_NBREANX").setAsInteger(animaux);
        r.fieldByName("RAT_GUID").setAsString("{G" + std::to_string(no) + "}");
        r.post();
    }
    // A line with a fill unit (forage) or without (concentrate).
    void ligne(int no, int ordre, const ClasseurPlans::Aliment& a, double kg, bool fourrage)
    {
        if (fourrage)
            c.ligne(no, ordre, a, kg);
        else
            c.ligneBrut(no, ordre, a, kg);
        c.lignes.last();
        c.lignes.edit();
        if (fourrage)
            c.lignes.fieldByName("DRA_UEB").setAsFloat(1.0);
        c.lignes.post();
    }
    void courante(int no)
    {
        dm->RatFichierRation->locate("RAT_NORAT", vx::Variant(std::int32_t(no)));
        RatApp->NoRation = no;
    }
    // A batch of N animals over D days with everything else 0.
    static void lot(TEconomieLot& l, double N, int D, int V = 0)
    {
        l.Chiffres.fill(0);
        l[LotNbAchetes] = N;
        l[LotNbAbattus] = N;
        l.D = D;
        l.Param = {};
        l.Param.VideSanitaire = V;
    }
    static std::vector<std::string> ligne(vx::Dataset& t, int rang)
    {
        t.first();
        for (int i = 0; i < rang; ++i)
            t.next();
        std::vector<std::string> v;
        for (int i = 0; i < t.fieldCount(); ++i)
            v.push_back(t.field(i).asString());
        return v;
    }
    char m_milliers = ',';
};

TEST(ParametresLot, StoredFiguresSplitAndJoined)
{
    const char avant = vx::FormatSettings::decimalSeparator();
    struct Cas {
        char separateur;
        std::string stocke;
        TTextesLot lus;
    } cas[] = {
        {'.', "20$750$18$650$4.50$57.00$371$2$400$180$0.15",
         {"20", "750", "18", "650", "4.50", "57.00", "371", "2", "400", "180", "0.15"}},
        // Figures with decimals come back as stored, in the machine's separator.
        {',', "20$750.5$18$650,5$4.50$57$371.5$2$400.25$180$0,15",
         {"20", "750,5", "18", "650,5", "4,50", "57", "371,5", "2", "400,25", "180", "0,15"}},
        // Empty or missing values read 0; the last takes the rest.
        {'.', "20$$18", {"20", "0", "18", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {'.', "", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {'.', "1$2$3$4$5$6$7$8$9$10$11$12", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11$12"}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.stocke);
        vx::FormatSettings::setDecimalSeparator(k.separateur);
        EXPECT_EQ(LireParametresLot(k.stocke), k.lus);
    }
    vx::FormatSettings::setDecimalSeparator('.');
    const TTextesLot t{"20", "750.5", "18", "650", "4.50", "57.00", "371", "2", "400", "180", "0.15"};
    EXPECT_EQ(JoindreParametresLot(t), "20$750.5$18$650$4.50$57.00$371$2$400$180$0.15");
    EXPECT_EQ(LireParametresLot(JoindreParametresLot(t)), t);
    for (auto [texte, v] : {std::pair{"750,5", 750.5}, {"750.5", 750.5}, {"", 0.0}, {"abc", 0.0}, {"12", 12.0}})
        EXPECT_DOUBLE_EQ(NombreLot(texte), v) << texte;
    vx::FormatSettings::setDecimalSeparator(avant);
}

TEST_F(EconomieLotTest, RowSpreadsOverDaysMonthsAnimalsPlacesAndBatch)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    struct Cas {
        const char* nom;
        double N;
        int D, V;
        std::vector<std::string> achat; // N x 100 as purchase row
    } cas[] = {
        {"10 animals over 100 days", 10, 100, 0, {"Achat des animaux", "1.00", "30.4", "100.0", "365.0", "1 000"}},
        {"sanitary break", 10, 100, 46, {"Achat des animaux", "1.00", "30.4", "100.0", "250.0", "1 000"}},
        // Rations without days and no break: nothing to spread a year over.
        {"no days, no break", 10, 0, 0, {"Achat des animaux", "0.00", "0.0", "100.0", "0.0", "1 000"}},
        {"no animal", 0, 100, 0, {"Achat des animaux", "0.00", "0.0", "0.0", "0.0", "0"}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        TEconomieLot l;
        lot(l, k.N, k.D, k.V);
        l[LotPxAchat] = 100;
        l.CalculerEcoLot();
        EXPECT_EQ(ligne(l.Charges, 0), k.achat);
        EXPECT_EQ(ligne(l.Charges, 1), std::vector<std::string>(6)) << "blank row";
        EXPECT_EQ(l.TauxMortalite(), "0.0");
    }
}

TEST_F(EconomieLotTest, ProductsChargesTotalsAndMargin)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TEconomieLot l;
    lot(l, 20, 200);
    l[LotNbAbattus] = 18;
    l[LotNbUrgence] = 1;
    l[LotPxUrgence] = 400;
    l[LotDureeUrgence] = 100;
    l[LotPdsCarcasse] = 370;
    l[LotPxAchat] = 750;
    l[LotHaMais] = 0.15;
    l.Param.PrixKg = 4.5;
    l.Param.PAB = 30;
    l.Param.PMais = 300;
    l.Param.FraisVeto = 20;
    l.Param.AutresFrais = 10;
    l.Param.TauxInterets = 5;
    l.FourrageParTete = 300; // 20 animals: F 6000
    l.ConcentreParTete = 600; //            C 12000
    l.CalculerEcoLot();

    EXPECT_EQ(ligne(l.Gains, 0)[5], "29 970") << "4.5 x 18 x 370";
    EXPECT_EQ(ligne(l.Gains, 1)[5], "400");
    EXPECT_EQ(ligne(l.Gains, 3)[5], "570") << "premium on slaughtered and emergency animals";
    EXPECT_EQ(ligne(l.Gains, 4)[5], "900") << "0.15 ha x 300 x 20";
    const auto total = ligne(l.Gains, 5);
    EXPECT_EQ(total[0], "Total");
    EXPECT_EQ(total[5], "31 840");
    EXPECT_DOUBLE_EQ(l.ProduitsLot, 31840);

    // Feed rows spread over the days the animals were there: 18 x 200 + 1 x 100.
    const double jours = 18 * 200 + 100;
    EXPECT_EQ(ligne(l.Charges, 2)[0], "Co\xC3\xBBt alimentaire");
    EXPECT_EQ(ligne(l.Charges, 2)[5], vx::formatFloat(",0", 18000.0 / 4000 * jours));
    EXPECT_EQ(ligne(l.Charges, 3)[5], vx::formatFloat(",0", 6000.0 / 4000 * jours));
    EXPECT_EQ(ligne(l.Charges, 4)[5], vx::formatFloat(",0", 12000.0 / 4000 * jours));
    EXPECT_EQ(ligne(l.Charges, 2)[1], "4.50") << "per animal and day";
    EXPECT_EQ(ligne(l.Charges, 4)[1], "3.00");
    // Interest on the purchase and the forage only.
    EXPECT_EQ(ligne(l.Charges, 9)[5], vx::formatFloat(",0", (20 * 750 + 6000) / 2.0 * 0.05 * 200 / 365));
    // The total leaves out the feed cost row, counting its two parts.
    double somme = 0;
    for (int r : {0, 3, 4, 6, 7, 9}) {
        std::string s = ligne(l.Charges, r)[5];
        std::erase(s, ' ');
        somme += std::stod(s);
    }
    EXPECT_DOUBLE_EQ(l.ChargesLot, somme);
    EXPECT_DOUBLE_EQ(l.MargeLot, l.ProduitsLot - l.ChargesLot);
    EXPECT_EQ(l.MargeLot, std::round(l.MargeLot)) << "the batch margin of a two-decimal currency is whole";
    const auto marge = ligne(l.Marge, 0);
    ASSERT_EQ(marge.size(), 5u);
    EXPECT_EQ(marge[4], vx::formatFloat(",0", l.MargeLot));
    EXPECT_EQ(marge[0].front(), '-') << "a loss";
    EXPECT_EQ(l.TauxMortalite(), "5.0");

    // A one-decimal currency: one decimal per day, none per month or batch.
    l.Decimales = 1;
    l.CalculerEcoLot();
    EXPECT_EQ(ligne(l.Charges, 0), (std::vector<std::string>{"Achat des animaux", "3.8", "114", "750", "1 369",
                                                              "15 000"}));
    l.Decimales = 0;
    l.CalculerEcoLot();
    EXPECT_EQ(ligne(l.Charges, 0)[1], "4");
}

TEST_F(EconomieLotTest, SelectionRingAndFeedCost)
{
    ration(10, 100, 420.4, 25);
    ration(20, 150, 610.6);
    ration(30, std::nullopt, 600); // no duration: no day
    ligne(10, 10, Mais, 5, true);
    ligne(10, 20, Ble, 2, false);
    ligne(20, 10, Mais, 7, true);
    ligne(30, 10, Ble, 3, false);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    courante(10);
    const std::vector<std::string> trois{"10", "20", "30"};
    TSelectionLot s = LireSelectionLot(*dm, trois);
    EXPECT_EQ(s.Rations, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(s.Durees, (std::vector<int>{100, 150, 0}));
    EXPECT_EQ(s.D, 250);
    EXPECT_EQ(s.Wf, 611);
    EXPECT_EQ(s.N, 25) << "the current ration's head count";
    EXPECT_EQ(s.Libelles, "R10, R20, R30.");
    EXPECT_FALSE(s.AnneauValide);

    TEconomieLot l;
    l.CalculerCoutAlimentaire(*dm, s);
    // Maize 100 per tonne of dry matter, wheat 180 per tonne as fed.
    EXPECT_NEAR(l.FourrageParTete, 100 * 5 * 0.1 + 150 * 7 * 0.1, 1e-9);
    EXPECT_NEAR(l.ConcentreParTete, 100 * 2 * 0.18, 1e-9) << "ration 30 counts no day";
    EXPECT_EQ(RatApp->NoRation, 10);
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger(), 10);
    EXPECT_TRUE(dm->RatFichierDetailRation->filtered());

    EnregistrerSelectionLot(*dm, s.Rations, "x");
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger(), 10);
    s = LireSelectionLot(*dm, trois);
    EXPECT_TRUE(s.AnneauValide);
    EXPECT_EQ(s.ParametresLot, "x");
    // Another order or another subset: the ring does not close.
    EXPECT_FALSE(LireSelectionLot(*dm, {"20", "10", "30"}).AnneauValide);
    EXPECT_FALSE(LireSelectionLot(*dm, {"10", "20"}).AnneauValide);
    // A rotation of the same ring closes it too but reads another ration's figures.
    EXPECT_TRUE(LireSelectionLot(*dm, {"20", "30", "10"}).AnneauValide);
    EXPECT_TRUE(LireSelectionLot(*dm, {"20", "30", "10"}).ParametresLot.empty());

    // One ration alone rings on itself.
    EnregistrerSelectionLot(*dm, {20}, "seule");
    s = LireSelectionLot(*dm, {"20"});
    EXPECT_TRUE(s.AnneauValide);
    EXPECT_EQ(s.ParametresLot, "seule");
    EXPECT_FALSE(LireSelectionLot(*dm, trois).AnneauValide) << "the three-ration ring is broken";
}

// Rations without a GUID of their own (older workbooks, copies): no ring before
// the first save, and the save gives each one so that another order is told apart.
TEST_F(EconomieLotTest, RationsWithoutTheirOwnGuidGetOneWhenSaved)
{
    struct Cas {
        const char* nom;
        std::string guid10, guid20;
    } cas[] = {{"none", "", ""}, {"shared", "{G}", "{G}"}, {"one shared", "{G}", ""}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        c.vider();
        ration(10, 100, 600);
        ration(20, 100, 600);
        ration(30, 100, 600);
        int i = 0;
        for (c.rations.first(); !c.rations.eof() && i < 2; c.rations.next(), ++i) {
            c.rations.edit();
            c.rations.fieldByName("RAT_GUID").setAsString(i == 0 ? k.guid10 : k.guid20);
            c.rations.post();
        }
        ASSERT_NO_FATAL_FAILURE(ouvrir());
        courante(10);
        EXPECT_FALSE(LireSelectionLot(*dm, {"10", "20", "30"}).AnneauValide);
        EnregistrerSelectionLot(*dm, {10, 20, 30}, "lot");
        const TSelectionLot s = LireSelectionLot(*dm, {"10", "20", "30"});
        EXPECT_TRUE(s.AnneauValide);
        EXPECT_EQ(s.ParametresLot, "lot");
        EXPECT_FALSE(LireSelectionLot(*dm, {"20", "10", "30"}).AnneauValide) << "another order";
        EXPECT_FALSE(LireSelectionLot(*dm, {"10"}).AnneauValide);
        dm.reset();
    }
}

TEST_F(EconomieLotTest, ParametersModeAndCurrency)
{
    ration(10, 100, 600);
    ration(20, 100, 600);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    auto& par = *dm->RatFichierParamRation;
    courante(10);
    ui.clear();
    for (auto [id, v] : {std::pair{"ECOPRIXKGCARC", "4.5"}, {"ECORDTCARC", "57"}, {"ECOPAB", "30"},
                         {"ECOVIDESANITAIRE", "20.6"}, {"ECOTAUXINTERETS", "x"}})
        par.SetParamValue(id, v, 500);
    TParamEcoLot p = LireParamEcoLot(par, 10);
    EXPECT_FALSE(p.VentePoidsVif);
    EXPECT_DOUBLE_EQ(p.PrixKg, 4.5);
    EXPECT_DOUBLE_EQ(p.RdtCarc, 57);
    EXPECT_EQ(p.VideSanitaire, 21);
    EXPECT_DOUBLE_EQ(p.TauxInterets, 0) << "not a number reads 0";
    EXPECT_TRUE(ui.messages().empty());

    courante(20);
    par.SetParamValue("ECOPRIXKGPDSVIF", "2.5", 500);
    par.SetParamValue("ECOPAB", "30", 500);
    RatApp->AfficherM2 = true;
    RatApp->CoeffM1VersM2 = 2;
    p = LireParamEcoLot(par, 20);
    EXPECT_TRUE(p.VentePoidsVif);
    EXPECT_DOUBLE_EQ(p.PrixKg, 5) << "in the second currency";
    EXPECT_DOUBLE_EQ(p.PAB, 60);
    // The mode fixed at opening holds on a later reading.
    p = LireParamEcoLot(par, 20, 1);
    EXPECT_FALSE(p.VentePoidsVif);
    EXPECT_DOUBLE_EQ(p.PrixKg, 0);
    RatApp->AfficherM2 = false;
}

} // namespace
