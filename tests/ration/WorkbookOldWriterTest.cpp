// The "1.6" record writers: codes back to labels, the fields the old layouts
// cannot hold, and each record read back by the "1.6" readers.
#include "WorkbookOldFixture.h"

#include "core/FieldAccess.h"
#include "ration/WorkbookOldWriter.h"

#include <gtest/gtest.h>

namespace {

std::string texteSlot(const std::string& enr, const DispositionAncienne& d, const char* nom)
{
    vx::bin::RecordReader r(enr);
    const SlotAncien* s = d.Slot(nom);
    return vx::cp1252ToUtf8(r.shortString(std::size_t(s->Position), std::size_t(s->Capacite)));
}

class WorkbookOldWriterTest : public WorkbookOldTest {
protected:
    // Appends a row, lets the caller fill it, posts it and stays on it.
    template <typename F>
    void rangee(vx::Dataset& t, F&& remplir)
    {
        ASSERT_TRUE(t.append());
        remplir(t);
        ASSERT_TRUE(t.post());
    }
};

TEST_F(WorkbookOldWriterTest, HeaderRoundTripThroughLayout16)
{
    struct Cas {
        double gestation;
        int attendu; // -1: empty
    };
    const Cas cas[] = {{7.5, 8}, {6.5, 6}, {3.2, 3}, {2147483647.0, -1}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.gestation);
        rations().emptyTable();
        rangee(rations(), [&](vx::Dataset& r) {
            r.fieldByName("RAT_NORAT").setAsInteger(10);
            r.fieldByName("RAT_LIBELLE").setAsString("Génisses");
            r.fieldByName("RAT_GUID").setAsString("ABC");
            r.fieldByName("RAT_PARAMS1").setAsString("p");
            r.fieldByName("RAT_NIV_ETABLE").setAsInteger(3);
            r.fieldByName("RAT_STADE_LACT").setAsFloat(4);
            r.fieldByName("RAT_GROUPNUMBER").setAsInteger(2);
            r.fieldByName("RAT_GROUPLIBELLE").setAsString("Lot");
            r.fieldByName("RAT_DATERATION").setAsFloat(40000);
            r.fieldByName("RAT_DUREE").setAsInteger(30);
            EcrireChampReel(r.fieldByName("RAT_GESTATION"), c.gestation);
        });
        const std::string enr = RemplirEnregistrementRationV16(rations(), 5);
        ASSERT_EQ(enr.size(), 856u);
        EXPECT_EQ(enr.substr(44, 4), std::string("\x00\x00\x05\x00", 4));
        rations().emptyTable();
        CopierEnregistrementRation(*DispositionRationAncienne("1.6"), enr, rations());
        rations().first();
        auto& r = rations();
        EXPECT_EQ(entier(r, "RAT_NORAT"), 10);
        EXPECT_EQ(texte(r, "RAT_LIBELLE"), "Génisses");
        EXPECT_EQ(texte(r, "RAT_GROUPLIBELLE"), "Lot");
        EXPECT_EQ(entier(r, "RAT_GROUPNUMBER"), 2);
        EXPECT_DOUBLE_EQ(reel(r, "RAT_DATERATION"), 40000);
        EXPECT_EQ(entier(r, "RAT_DUREE"), 30);
        if (c.attendu < 0)
            EXPECT_TRUE(vide(r, "RAT_GESTATION"));
        else
            EXPECT_DOUBLE_EQ(reel(r, "RAT_GESTATION"), c.attendu);
        EXPECT_EQ(texte(r, "RAT_GUID").size(), 36u);
        EXPECT_TRUE(vide(r, "RAT_PARAMS1"));
        EXPECT_TRUE(vide(r, "RAT_NIV_ETABLE"));
        EXPECT_TRUE(vide(r, "RAT_STADE_LACT"));
    }
}

TEST_F(WorkbookOldWriterTest, LineCodesBecomeLabelsAndComeBack)
{
    struct Cas {
        std::string type, typeSpe, labelType, labelTypeSpe, relu;
    };
    const Cas cas[] = {
        {"33001", "34001", "Concentré", "Herbe pâturée", "34001"},
        {"33000", "34021", "Fourrage", "Minéraux et vitamines", "34021"},
        {"", "", "", "", ""},
        {"33002", "99999", "Autre", "99999", "34000"}, // a code the table lacks is written as it stands
    };
    const auto& d = *DispositionLigneAncienne("1.6");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.typeSpe);
        lignes().emptyTable();
        rangee(lignes(), [&](vx::Dataset& l) {
            l.fieldByName("DRA_NORAT").setAsInteger(10);
            l.fieldByName("DRA_ORDRE").setAsInteger(20);
            l.fieldByName("DRA_TYPE").setAsString(c.type);
            l.fieldByName("DRA_TYPSPE").setAsString(c.typeSpe);
            l.fieldByName("DRA_COUT1").setAsFloat(10);
            l.fieldByName("DRA_COUT2").setAsFloat(77);
            l.fieldByName("DRA_OPTIADJUV").setAsString("adj");
        });
        const std::string enr = RemplirEnregistrementLigneRationV16(lignes());
        ASSERT_EQ(enr.size(), 1160u);
        EXPECT_EQ(texteSlot(enr, d, "DRA_TYPE"), c.labelType);
        EXPECT_EQ(texteSlot(enr, d, "DRA_TYPSPE"), c.labelTypeSpe);
        EXPECT_DOUBLE_EQ(vx::bin::RecordReader(enr).f64(208), 77); // second-currency cost slot
        lignes().emptyTable();
        CopierEnregistrementLigneRation(d, enr, lignes());
        lignes().first();
        EXPECT_EQ(texte(lignes(), "DRA_TYPE"), c.type);
        EXPECT_EQ(texte(lignes(), "DRA_TYPSPE"), c.relu);
        EXPECT_EQ(entier(lignes(), "DRA_ORDRE"), 20);
        EXPECT_EQ(texte(lignes(), "DRA_OPTIADJUV"), "adj");
        EXPECT_DOUBLE_EQ(reel(lignes(), "DRA_COUT2"), 25); // recomputed at 2.5
    }
}

TEST_F(WorkbookOldWriterTest, CustomFeedHeadKeepsIdentityAndVersion)
{
    const auto& d = *DispositionLigneAncienne("1.6");
    rangee(lignes(), [&](vx::Dataset& l) {
        l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(4);
        l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
        l.fieldByName("DRA_OPTIGUID").setAsString("0A1B2C3D-0000-0000-0000-000000000001");
        l.fieldByName("DRA_OPTIVERSION").setAsString("3");
        l.fieldByName("DRA_TYPSPE").clear();
        l.fieldByName("DRA_OPTIMININC").clear();
    });
    const std::string enr = RemplirEnregistrementLigneRationV16(lignes());
    lignes().emptyTable();
    CopierEnregistrementLigneRation(d, enr, lignes());
    lignes().first();
    EXPECT_EQ(texte(lignes(), "DRA_OPTIGUID"), "0A1B2C3D-0000-0000-0000-000000000001");
    EXPECT_EQ(texte(lignes(), "DRA_OPTIVERSION"), "3");
    EXPECT_TRUE(vide(lignes(), "DRA_TYPSPE"));
    EXPECT_TRUE(vide(lignes(), "DRA_OPTIMININC"));
}

TEST_F(WorkbookOldWriterTest, TotalCodesBecomeLabelsWithinTheTable)
{
    struct Cas {
        std::string code, stocke;
        bool echec;
    };
    const Cas cas[] = {{"3", "Recommandations/jour", false}, {"0", "Apports Totaux/kg MS", false},
                       {"7", "GMQ permis", false},           {"8", "8", false},
                       {"-1", "-1", false},                  {"", "", false},
                       {"1.5", "", true},                    {"abc", "", true}};
    const auto& d = *DispositionCumulAncienne("1.6");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        cumuls().emptyTable();
        rangee(cumuls(), [&](vx::Dataset& t) {
            t.fieldByName("CRA_NOMCUMUL").setAsString(c.code);
            t.fieldByName("CRA_C182").setAsFloat(1.5);
        });
        if (c.echec) {
            EXPECT_THROW(RemplirEnregistrementCumulV16(cumuls(), false), std::invalid_argument);
            continue;
        }
        const std::string enr = RemplirEnregistrementCumulV16(cumuls(), false);
        ASSERT_EQ(enr.size(), 784u);
        EXPECT_EQ(texteSlot(enr, d, "CRA_NOMCUMUL"), c.stocke);
        EXPECT_DOUBLE_EQ(vx::bin::RecordReader(enr).f64(240), 1.5);
        cumuls().emptyTable();
        CopierEnregistrementCumul(d, enr, cumuls());
        cumuls().first();
        EXPECT_EQ(texte(cumuls(), "CRA_NOMCUMUL"), c.code);
        EXPECT_TRUE(vide(cumuls(), "CRA_C182"));
    }
}

TEST_F(WorkbookOldWriterTest, OptimisationRowsKeepTheirOwnColumns)
{
    auto& t = *dm->RatMin;
    rangee(t, [&](vx::Dataset& r) {
        r.fieldByName("CRA_NORAT").setAsInteger(10);
        r.fieldByName("CRA_PDINE").setAsFloat(1);
        r.fieldByName("CRA_CAKG").setAsFloat(2);
        r.fieldByName("CRA_PKG").setAsFloat(3);
        r.fieldByName("CRA_KGCC").setAsFloat(4);
        r.fieldByName("CRA_UFL").setAsFloat(0.9);
    });
    const std::string enr = RemplirEnregistrementCumulV16(t, true);
    t.emptyTable();
    CopierEnregistrementCumul(*DispositionCumulAncienne("1.6"), enr, t);
    t.first();
    EXPECT_DOUBLE_EQ(reel(t, "CRA_PDINE"), 1);
    EXPECT_DOUBLE_EQ(reel(t, "CRA_CAKG"), 2);
    EXPECT_DOUBLE_EQ(reel(t, "CRA_PKG"), 3);
    EXPECT_DOUBLE_EQ(reel(t, "CRA_KGCC"), 4);
    EXPECT_DOUBLE_EQ(reel(t, "CRA_UFL"), 0.9);
}

TEST_F(WorkbookOldWriterTest, OneOptimisationRecordPerRation)
{
    for (int no : {10, 20, 30})
        rangee(rations(), [&](vx::Dataset& r) { r.fieldByName("RAT_NORAT").setAsInteger(no); });
    auto& t = *dm->RatRes;
    for (int no : {30, 10, 10, 99})
        rangee(t, [&](vx::Dataset& r) { r.fieldByName("CRA_NORAT").setAsInteger(no); });
    std::string sortie;
    ASSERT_TRUE(EcrireCumulsOptimisationV16([&](std::string_view o) { sortie += o; return true; }, t,
                                            *dm->RatFichierRation));
    ASSERT_EQ(sortie.size(), 3u * 784u);
    std::vector<int> nos;
    for (std::size_t i = 0; i < 3; ++i)
        nos.push_back(vx::bin::RecordReader(std::string_view(sortie).substr(i * 784, 784)).i32(4));
    EXPECT_EQ(nos, (std::vector<int>{10, 20, 30}));
}

TEST_F(WorkbookOldWriterTest, ResultLabelsAndEnvironmentValues)
{
    struct Cas {
        std::string code, stocke;
    };
    const Cas cas[] = {{"1", "Total MS (kg)"}, {"8", "Réserves (g/j)"}, {"23", "CAR Mg Ration"},
                       {"24", "24"},           {"0", "0"},              {"", ""}};
    auto& res = *dm->RatFichierResultatRation;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        res.emptyTable();
        rangee(res, [&](vx::Dataset& r) {
            r.fieldByName("RES_NORAT").setAsInteger(10);
            r.fieldByName("RES_LIBELLE").setAsString(c.code);
            r.fieldByName("RES_VALEUR").setAsFloat(1.25);
        });
        const std::string enr = RemplirEnregistrementResultatV16(res);
        ASSERT_EQ(enr.size(), 48u);
        vx::bin::RecordReader r(enr);
        EXPECT_EQ(vx::cp1252ToUtf8(r.shortString(8, 30)), c.stocke);
        EXPECT_DOUBLE_EQ(r.f64(40), 1.25);
    }

    auto& par = *dm->RatFichierParamRation;
    struct CasPar {
        int code;
        std::string valeur, stocke;
    };
    const CasPar casPar[] = {{140, "33000", "Fourrage"}, {140, "abc", "abc"}, {140, "", ""}, {110, "33000", "33000"}};
    for (const CasPar& c : casPar) {
        SCOPED_TRACE(c.valeur);
        par.emptyTable();
        rangee(par, [&](vx::Dataset& r) {
            r.fieldByName("PAR_NORAT").setAsInteger(10);
            r.fieldByName("PAR_ID").setAsString("Env");
            r.fieldByName("PAR_VALEUR").setAsString(c.valeur);
            r.fieldByName("PAR_CODETYPE").setAsInteger(c.code);
        });
        const std::string enr = RemplirEnregistrementParametreV16(par);
        ASSERT_EQ(enr.size(), 112u);
        vx::bin::RecordReader r(enr);
        EXPECT_EQ(vx::cp1252ToUtf8(r.shortString(55, 50)), c.stocke);
        EXPECT_EQ(r.i32(108), c.code);
    }
}

} // namespace
