// The mix calculator's cost: on either basis the objective is the true price of
// a kg of the mix on that basis, the price shown is the one the mix's head line
// carries into the ration, and the ration then costs the same whichever basis
// the mix was calculated on. Figures worked by hand, prices per 1000 kg.
#include "calc/MoteurFixture.h"

#include "optim/CalculMelange.h"

#include <vector>

namespace {

struct Composant {
    double pms;       // % dry matter
    double prix;      // per 1000 kg: of its dry matter for a forage, as fed otherwise
    double uel = 0;   // a fill value makes it a forage
    double part = -1; // a share held by equal bounds, % as fed; -1 free
};

// No fill that the concentrates bring: the price does not depend on it.
struct SansSubstitution : ISubstitutionMelange {
    double TauxLaitDef(double, double) override { return 0; }
    double TauxCalcule(double, double) override { return 0; }
};

class CoutMelange : public MoteurTest {
protected:
    void SetUp() override
    {
        MoteurTest::SetUp();
        param("EqSubst", "0");
        for (TRatFichierDetailRation* t : {&mel, &res, &etat, &mn, &mx})
            ASSERT_TRUE(t->open());
    }
    void composants(const std::vector<Composant>& v)
    {
        mel.emptyTable();
        for (TRatFichierDetailRation* t : {&res, &etat, &mn, &mx}) {
            t->emptyTable();
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->post());
        }
        for (const Composant& c : v) {
            ASSERT_TRUE(mel.append());
            mel.fieldByName("DRA_NOALI").setAsInteger(mel.recordCount() + 1);
            mel.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
            mel.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
            mel.fieldByName("DRA_PMS").setAsFloat(c.pms);
            mel.fieldByName("DRA_COUT1").setAsFloat(c.prix);
            if (c.uel > 0)
                mel.fieldByName("DRA_UEL").setAsFloat(c.uel);
            if (c.part >= 0) {
                mel.fieldByName("DRA_OPTIQTEMIN").setAsFloat(c.part);
                mel.fieldByName("DRA_OPTIQTEMAX").setAsFloat(c.part);
            }
            ASSERT_TRUE(mel.post());
        }
    }
    std::vector<double> parts()
    {
        std::vector<double> v;
        for (mel.first(); !mel.eof(); mel.next())
            v.push_back(mel.fieldByName("DRA_PCTMEL").asFloat());
        return v;
    }
    // The mix written as the head line of ration 10 and 10 kg of it fed: the ration's cost.
    double coutRation()
    {
        lignes.emptyTable();
        EXPECT_TRUE(lignes.append());
        lignes.fieldByName("DRA_NORAT").setAsInteger(10);
        lignes.fieldByName("DRA_ORDRE").setAsInteger(10);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(5);
        lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
        EXPECT_TRUE(lignes.post());
        ContexteTeteMelange contexte;
        contexte.TypeUE = "UEL";
        contexte.TypeUF = "UFL";
        contexte.TypeCalcul = RatApp->TypeCalcul;
        contexte.NbKgPourPrix1 = 1000;
        SansSubstitution aucune;
        EXPECT_TRUE(EcrireValeursTeteMelange(lignes, LignesComposants(mel), contexte, aucune));
        const double pms = lignes.fieldByName("DRA_PMS").asFloat();
        EXPECT_TRUE(lignes.edit());
        lignes.fieldByName("DRA_KGMB").setAsFloat(10);
        lignes.fieldByName("DRA_KGMS").setAsFloat(10 * pms / 100);
        EXPECT_TRUE(lignes.post());
        EXPECT_TRUE(moteur.PreparerLignes(false));
        moteur.TotalRation.MS = 10 * pms / 100;
        moteur.CumulerApports();
        return cumul("1", "CRA_COUT1");
    }

    TRatFichierDetailRation mel, res, etat, mn, mx;
};

TEST_F(CoutMelange, TheObjectiveIsTheTruePriceAndTheRationCostsTheSameOnEitherBasis)
{
    const Composant ble{87, 190, 0, 50}, drecheHumide{24, 40};
    const Composant a{90, 180}, b{25, 60};
    const Composant ensilage{33, 60, 0.9, 50}, bleLibre{87, 190};
    struct Cas {
        const char* nom;
        std::vector<Composant> composants;
        bool baseMS;
        std::vector<double> parts; // % as fed
        double prix;               // shown and written on the head line
        bool parKgMS;              // the head's price is per 1000 kg of its dry matter
        double coutBase;           // the objective reached
        double coutRation;         // 10 kg of the mix as fed, in euros
    };
    // Wheat and wet brewers' grains, half and half as fed: 0.5 x 190 + 0.5 x 40 = 115
    // per 1000 kg as fed. Their dry matter, 0.435 + 0.12 = 0.555 kg per kg, is 78.4 %
    // wheat and 21.6 % grains; the mix's dry matter costs 115 / 0.555 = 207.21 per
    // 1000 kg, and 0.784 x 190 + 0.216 x 40 = 157.57 is a price on no basis.
    // 10 kg as fed: 5 x 0.190 + 5 x 0.040 = 1.15.
    const double prixMS = 115 / 0.555;
    // A at 90 % dry matter and 180 costs 200 per 1000 kg of dry matter; B at 25 % and
    // 60, 240: B is the cheaper kg as fed, A the cheaper kg of dry matter.
    // Maize silage (33 %, 60 per 1000 kg of its dry matter) and wheat half and half
    // as fed: 0.5 x 0.33 x 60 + 0.5 x 190 = 104.9 per 1000 kg as fed, 60 % dry
    // matter, 104.9 / 0.6 = 174.83 per 1000 kg of dry matter, the head's price as the
    // mix is a forage; 10 kg as fed, 6 kg of dry matter: 6 x 0.17483 = 1.049.
    const std::vector<Cas> cas = {
        {"wheat and brewers' grains, as fed", {ble, drecheHumide}, false, {50, 50}, 115, false, 115, 1.15},
        {"wheat and brewers' grains, dry matter", {ble, drecheHumide}, true, {50, 50}, 115, false, prixMS, 1.15},
        {"the cheaper kg as fed", {a, b}, false, {0, 100}, 60, false, 60, 0.60},
        {"the cheaper kg of dry matter", {a, b}, true, {100, 0}, 180, false, 200, 1.80},
        {"a forage priced per kg of its dry matter, as fed", {ensilage, bleLibre}, false, {50, 50}, 104.9 / 0.6,
         true, 104.9, 1.049},
        {"a forage priced per kg of its dry matter, dry matter", {ensilage, bleLibre}, true, {50, 50}, 104.9 / 0.6,
         true, 104.9 / 0.6, 1.049},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_NO_FATAL_FAILURE(composants(c.composants));
        ReglagesMelange r;
        r.BaseMatiereSeche = c.baseMS;
        r.OptimiserCout = true;
        r.NbKgPourPrix = 1000;
        const ResultatMelange resultat = CalculerMelange({&mel, &res, &etat, &mn, &mx}, r);
        ASSERT_TRUE(resultat.Solution) << resultat.Message;
        const std::vector<double> p = parts();
        ASSERT_EQ(p.size(), c.parts.size());
        for (std::size_t k = 0; k < p.size(); ++k)
            EXPECT_NEAR(p[k], c.parts[k], 1e-6) << k;
        EXPECT_NEAR(resultat.CoutBase, c.coutBase, 1e-6);
        res.first();
        EXPECT_NEAR(res.fieldByName("DRA_COUT1").asFloat(), c.prix, 1e-6);
        const PrixMelange prix = PrixDuMelange(LignesComposants(mel), "UEL", "UFL");
        EXPECT_NEAR(prix.Prix, c.prix, 1e-6);
        EXPECT_EQ(prix.ParKgMS, c.parKgMS);
        EXPECT_NEAR(coutRation(), c.coutRation, 1e-9);
    }
}

} // namespace
