// Old workbooks through the load and save drivers: every old version loads
// with its conversions, and a workbook saved as "1.6" reads back with the
// values the conversion table promises.
#include "WorkbookFixture.h"
#include "WorkbookOldFixture.h"

#include "platform/binary/RecordCodec.h"
#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/zip/ZipArchive.h"
#include "ration/WorkbookOldVersions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The current line layout in the form of the old ones, for "3.0" and "3.1" fixtures.
DispositionAncienne depuisWb(const WbLayout& l)
{
    DispositionAncienne d{SorteEnregistrement::Ligne, l.name, 30, l.recordSize, {}};
    for (const WbField& f : l.fields) {
        EncodageAncien e = EncodageAncien::Reel;
        switch (f.encoding) {
        case WbEncoding::Int32: e = EncodageAncien::Entier; break;
        case WbEncoding::Float64: e = EncodageAncien::Reel; break;
        case WbEncoding::Date: e = EncodageAncien::Date; break;
        case WbEncoding::Boolean: e = EncodageAncien::Booleen; break;
        case WbEncoding::Text: e = EncodageAncien::Texte; break;
        }
        d.Slots.push_back({f.name, e, int(f.offset), int(f.capacity), false});
    }
    return d;
}

class WorkbookOldDriverTest : public WorkbookOldTest {
protected:
    void SetUp() override
    {
        WorkbookOldTest::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
    }
    std::string chemin(const std::string& nom) { return dossier + nom; }
};

class WorkbookOldVersionTest : public WorkbookOldDriverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WorkbookOldVersionTest, LoadsThroughTheDriver)
{
    const std::string version = GetParam();
    const DispositionAncienne courante = depuisWb(wbLigneLayoutCourant());
    const std::string octets =
        ClasseurAncien(version, [&](const ValeursAnciennes& v) { return EnregistrementAncien(courante, v); });
    if (version == "3.0" || version == "3.1") {
        // The other versions' files are checked where they are built from the old layouts.
        const std::string fichier = std::string(VELANTIX_TEST_DATA) + "/workbooks/old/v" + version + ".rat";
        if (std::getenv("VELANTIX_REGENERATE_FIXTURES"))
            ASSERT_TRUE(vx::fs::writeFileAtomically(fichier, octets, false));
        auto lu = vx::fs::readFile(fichier);
        ASSERT_TRUE(lu);
        EXPECT_EQ(*lu, octets);
    }
    ASSERT_TRUE(vx::fs::writeFileAtomically(chemin("Ancien.rat"), octets, false));

    JeuTables j;
    TESFichierRation f;
    f.NomFichier = chemin("Ancien.rat");
    ASSERT_TRUE(f.ChargerClasseur(j.tables(), false)) << f.DerniereErreur();
    EXPECT_EQ(j.rations.recordCount(), 2);
    j.lignes.setFiltered(false);
    EXPECT_EQ(j.lignes.recordCount(), 3);
    EXPECT_EQ(j.cumuls.recordCount(), 2);
    for (auto* t : {&j.res, &j.min, &j.max, &j.state, &j.cout})
        EXPECT_EQ(t->recordCount(), 2);
    ASSERT_EQ(j.resultats.recordCount(), 1);
    j.resultats.first();
    EXPECT_EQ(j.resultats.fieldByName("RES_LIBELLE").asString(), "7");
    ASSERT_EQ(j.parametres.recordCount(), 1);
    j.parametres.first();
    EXPECT_EQ(j.parametres.fieldByName("PAR_VALEUR").asString(), "0.85");
    for (auto* t : j.all())
        EXPECT_FALSE(t->ModifiedSinceLastSave()) << t->name();

    ASSERT_TRUE(j.lignes.locate("DRA_NOALI", vx::Variant(std::int32_t(3))));
    EXPECT_EQ(j.lignes.fieldByName("DRA_TYPSPE").asString(), "34001");
    EXPECT_DOUBLE_EQ(j.lignes.fieldByName("DRA_COUT2").asFloat(), 250);
    j.cumuls.first();
    EXPECT_EQ(j.cumuls.fieldByName("CRA_NOMCUMUL").asString(), "1");

    // The header-only load reads the rations and adds no optimisation rows.
    TRatFichierRation rations;
    rations.open();
    TESFichierRation g;
    g.NomFichier = f.NomFichier;
    ASSERT_TRUE(g.ChargerRations(rations));
    EXPECT_EQ(rations.recordCount(), 2);

    // A cut file or counts beyond the file: refused before any row is added.
    struct Coupe {
        const char* ou;
        std::string octets;
    };
    std::string compteTrop = octets;
    vx::bin::RecordWriter(compteTrop).i32(1306, 1000);
    const Coupe coupes[] = {{"inside the line records", octets.substr(0, 1322 + 2 * 544 + 10)},
                            {"inside the parameter rows", octets.substr(0, octets.size() - 50)},
                            {"more lines counted than stored", compteTrop}};
    for (const Coupe& c : coupes) {
        SCOPED_TRACE(c.ou);
        ASSERT_TRUE(vx::fs::writeFileAtomically(chemin("Court.rat"), c.octets, false));
        JeuTables k;
        TESFichierRation h;
        h.NomFichier = chemin("Court.rat");
        EXPECT_FALSE(h.ChargerClasseur(k.tables(), false));
        for (auto* t : k.all())
            EXPECT_EQ(t->recordCount(), 0) << t->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, WorkbookOldVersionTest,
                         ::testing::Values("1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9",
                                           "2.0", "3.0", "3.1"),
                         [](const auto& info) {
                             std::string n = info.param;
                             n.erase(n.find('.'), 1);
                             return "v" + n;
                         });

TEST_F(WorkbookOldDriverTest, EveryOldVersionHasReaders)
{
    for (const std::string& v : VersionsAnciennes()) {
        const WbLecteursVersion* l = LecteursVersionAncienne(v);
        ASSERT_NE(l, nullptr) << v;
        EXPECT_EQ(l->OptimisationStockee, !VersionSansOptimisation(v)) << v;
    }
    EXPECT_EQ(LecteursVersionAncienne("3.2"), nullptr);
    EXPECT_EQ(LecteursVersionAncienne("0.9"), nullptr);
}

// A workbook with every field filled, saved as "1.6" and read back.
TEST_F(WorkbookOldDriverTest, SavedAs16ReadsBackWithTheConversions)
{
    JeuTables j;
    for (int r = 1; r <= 2; ++r) {
        const int no = r * 10;
        ASSERT_TRUE(j.rations.append());
        remplirSelonLayout(j.rations, wbRationLayout32(), r);
        j.rations.fieldByName("RAT_NORAT").setAsInteger(no);
        j.rations.fieldByName("RAT_GESTATION").setAsFloat(r == 1 ? 7.5 : 6.5);
        ASSERT_TRUE(j.rations.post());
        for (int k = 1; k <= 5; ++k) {
            ASSERT_TRUE(j.lignes.append());
            remplirSelonLayout(j.lignes, wbLigneLayoutCourant(), r * 10 + k);
            j.lignes.fieldByName("DRA_NORAT").setAsInteger(no);
            j.lignes.fieldByName("DRA_ORDRE").setAsInteger(k * 10);
            j.lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(k);
            j.lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
            j.lignes.fieldByName("DRA_TYPE").setAsString(k == 5 ? "" : "33002");
            j.lignes.fieldByName("DRA_TYPSPE").setAsString(k == 4 ? "" : "34002");
            j.lignes.fieldByName("DRA_AUTOUPDATE").setAsBoolean(false);
            ASSERT_TRUE(j.lignes.post());
        }
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(j.cumuls.append());
            remplirSelonLayout(j.cumuls, wbCumulLayoutCourant(), r * 100 + k);
            j.cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
            j.cumuls.fieldByName("CRA_NOMCUMUL").setAsString(k == 0 ? "3" : "9");
            ASSERT_TRUE(j.cumuls.post());
        }
        for (auto* t : {&j.res, &j.min, &j.max, &j.state, &j.cout}) {
            ASSERT_TRUE(t->append());
            remplirSelonLayout(*t, wbCumulLayoutCourant(), r * 300);
            t->fieldByName("CRA_NORAT").setAsInteger(no);
            t->fieldByName("CRA_NOMCUMUL").clear();
            ASSERT_TRUE(t->post());
        }
        ASSERT_TRUE(j.resultats.append());
        j.resultats.fieldByName("RES_NORAT").setAsInteger(no);
        j.resultats.fieldByName("RES_ORDRE").setAsInteger(1);
        j.resultats.fieldByName("RES_LIBELLE").setAsString(r == 1 ? "1" : "24");
        j.resultats.fieldByName("RES_VALEUR").setAsFloat(12.5);
        ASSERT_TRUE(j.resultats.post());
        ASSERT_TRUE(j.parametres.append());
        j.parametres.fieldByName("PAR_NORAT").setAsInteger(no);
        j.parametres.fieldByName("PAR_ID").setAsString("CodesCategorieAliment");
        j.parametres.fieldByName("PAR_VALEUR").setAsString("33000");
        j.parametres.fieldByName("PAR_CODETYPE").setAsInteger(140);
        ASSERT_TRUE(j.parametres.post());
    }

    TESFichierRation f;
    f.NomFichier = chemin("Ancien16.rat");
    ASSERT_TRUE(EnregistrerClasseurV16(f, j.tables(), true));
    for (auto* t : j.all())
        EXPECT_FALSE(t->ModifiedSinceLastSave()) << t->name();
    auto archive = vx::fs::readFile(f.NomFichier);
    ASSERT_TRUE(archive);
    std::string bin, entree;
    ASSERT_TRUE(vx::zip::readFirstEntry(*archive, bin, &entree));
    EXPECT_EQ(entree, "Ancien16.rat");
    EXPECT_EQ(bin.substr(0, 4), std::string("\x03" "1.6"));
    EXPECT_EQ(bin.size(), 276u + 1026 + 20 + 2 * 856 + 10 * 1160 + 4 * 784 + 10 * 784 + 2 * 48 + 2 * 112);

    JeuTables l;
    l.res.setName("RatRes");
    l.min.setName("RatMin");
    l.max.setName("RatMax");
    l.state.setName("RatState");
    l.cout.setName("RatCout");
    TESFichierRation g;
    g.NomFichier = f.NomFichier;
    ASSERT_TRUE(g.ChargerClasseur(l.tables(), false)) << g.DerniereErreur();
    l.lignes.setFiltered(false);
    ASSERT_EQ(l.rations.recordCount(), 2);
    ASSERT_EQ(l.lignes.recordCount(), 10);
    ASSERT_EQ(l.cumuls.recordCount(), 4);

    // Every field of the "1.6" layouts comes back, but for the conversions listed.
    auto comparer = [](vx::Dataset& a, vx::Dataset& b, const DispositionAncienne& d,
                       std::initializer_list<std::string_view> convertis) {
        a.first();
        b.first();
        for (int row = 0; !a.eof() && !b.eof(); ++row, a.next(), b.next())
            for (const SlotAncien& s : d.Slots) {
                if (s.EcritSeulement || std::find(convertis.begin(), convertis.end(), s.Nom) != convertis.end())
                    continue;
                EXPECT_EQ(valeurTexte(a.fieldByName(s.Nom)), valeurTexte(b.fieldByName(s.Nom)))
                    << a.name() << " row " << row << " " << s.Nom;
            }
    };
    comparer(j.rations, l.rations, *DispositionRationAncienne("1.6"), {"RAT_GESTATION"});
    comparer(j.lignes, l.lignes, *DispositionLigneAncienne("1.6"), {"DRA_TYPSPE", "DRA_OPTIMININC"});
    comparer(j.cumuls, l.cumuls, *DispositionCumulAncienne("1.6"), {});
    for (auto [a, b] : {std::pair{&j.res, &l.res}, {&j.min, &l.min}, {&j.cout, &l.cout}})
        comparer(*a, *b, *DispositionCumulAncienne("1.6"), {"CRA_MGCAR", "CRA_CACAR", "CRA_PCAR", "CRA_PMS"});

    // Headers: whole gestation months, new identities, no newer fields.
    l.rations.first();
    EXPECT_DOUBLE_EQ(l.rations.fieldByName("RAT_GESTATION").asFloat(), 8);
    l.rations.next();
    EXPECT_DOUBLE_EQ(l.rations.fieldByName("RAT_GESTATION").asFloat(), 6);
    for (l.rations.first(); !l.rations.eof(); l.rations.next()) {
        EXPECT_EQ(l.rations.fieldByName("RAT_GUID").asString().size(), 36u);
        EXPECT_NE(l.rations.fieldByName("RAT_GUID").asString(), j.rations.fieldByName("RAT_GUID").asString());
        for (const char* c : {"RAT_PARAMS1", "RAT_PARAMS5", "RAT_NIV_ETABLE", "RAT_STADE_LACT"})
            EXPECT_TRUE(l.rations.fieldByName(c).isNull()) << c;
    }
    // Lines: codes again, the second currency recomputed, the custom-feed head keeps its identity.
    for (l.lignes.first(), j.lignes.first(); !l.lignes.eof(); l.lignes.next(), j.lignes.next()) {
        const int kind = l.lignes.fieldByName("DRA_TYPE1LIGNE").asInteger();
        EXPECT_EQ(l.lignes.fieldByName("DRA_TYPE").asString(), kind == 5 ? "" : "33002");
        EXPECT_DOUBLE_EQ(l.lignes.fieldByName("DRA_COUT2").asFloat(),
                         CoutMonnaie1VersMonnaie2(l.lignes.fieldByName("DRA_COUT1").asFloat()));
        if (kind == 4) {
            EXPECT_EQ(l.lignes.fieldByName("DRA_OPTIGUID").asString(), j.lignes.fieldByName("DRA_OPTIGUID").asString());
            EXPECT_EQ(l.lignes.fieldByName("DRA_TYPSPE").asString(), "");
        } else {
            EXPECT_EQ(l.lignes.fieldByName("DRA_TYPSPE").asString(), "34002");
            EXPECT_EQ(l.lignes.fieldByName("DRA_OPTIMININC").asString(), j.lignes.fieldByName("DRA_OPTIMININC").asString());
        }
        EXPECT_TRUE(l.lignes.fieldByName("DRA_PARAMS1").isNull());
    }
    // Optimisation rows keep their own four columns.
    l.min.first();
    j.min.first();
    for (const char* c : {"CRA_PDINE", "CRA_CAKG", "CRA_PKG", "CRA_KGCC"})
        EXPECT_EQ(valeurTexte(l.min.fieldByName(c)), valeurTexte(j.min.fieldByName(c))) << c;
    // Totals, results and parameters: codes and ids again; codes beyond the old tables unchanged.
    l.cumuls.first();
    EXPECT_EQ(l.cumuls.fieldByName("CRA_NOMCUMUL").asString(), "3");
    l.cumuls.next();
    EXPECT_EQ(l.cumuls.fieldByName("CRA_NOMCUMUL").asString(), "9");
    l.resultats.first();
    EXPECT_EQ(l.resultats.fieldByName("RES_LIBELLE").asString(), "1");
    l.resultats.next();
    EXPECT_EQ(l.resultats.fieldByName("RES_LIBELLE").asString(), "24");
    l.parametres.first();
    EXPECT_EQ(l.parametres.fieldByName("PAR_VALEUR").asString(), "33000");
}

TEST_F(WorkbookOldDriverTest, FailedSaveAs16KeepsTheFileAndTheModifiedFlags)
{
    JeuTables j;
    ASSERT_TRUE(j.rations.append());
    j.rations.fieldByName("RAT_NORAT").setAsInteger(10);
    ASSERT_TRUE(j.rations.post());
    TESFichierRation f;
    f.NomFichier = chemin("Garde16.rat");
    ASSERT_TRUE(EnregistrerClasseurV16(f, j.tables(), false));
    const auto avant = vx::fs::readFile(f.NomFichier);

    ASSERT_TRUE(j.cumuls.append());
    j.cumuls.fieldByName("CRA_NORAT").setAsInteger(10);
    j.cumuls.fieldByName("CRA_NOMCUMUL").setAsString("1.5"); // no whole-number code
    ASSERT_TRUE(j.cumuls.post());
    EXPECT_FALSE(EnregistrerClasseurV16(f, j.tables(), false));
    EXPECT_TRUE(j.cumuls.ModifiedSinceLastSave());
    EXPECT_EQ(vx::fs::readFile(f.NomFichier), avant);
}

} // namespace
