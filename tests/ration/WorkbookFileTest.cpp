// Workbook files: round trips field by field, golden bytes against the layout
// tables, the ".bak" copy, bad input and the save that fails.
#include "WorkbookFixture.h"

#include "core/Routines.h"
#include "feeds/FeedValues.h"
#include "platform/text/Cp1252.h"
#include "platform/binary/RecordCodec.h"
#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/zip/ZipArchive.h"
#include "ration/ESFichierRationTables.h"
#include "ration/WorkbookLayoutCodec.h"

#include <zip.h>

#include <array>
#include <filesystem>
#include <functional>

namespace {

class WorkbookFileTest : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        app->CoeffM1VersM2 = 2.5;
        vx::FormatSettings::setDecimalSeparator('.');
    }

    // Rations 10, 20, ... each with a line of every kind, two total rows, one
    // row in each optimisation table, two results and two parameter copies.
    void construire(JeuTables& j, int nbRations)
    {
        for (int r = 1; r <= nbRations; ++r) {
            const int no = r * 10;
            ASSERT_TRUE(j.rations.append());
            remplirSelonLayout(j.rations, wbRationLayout32(), r);
            j.rations.fieldByName("RAT_NORAT").setAsInteger(no);
            j.rations.fieldByName("RAT_LIBELLE").setAsString(std::string(29, 'a') + "é"); // full length
            ASSERT_TRUE(j.rations.post());
            for (int k = 1; k <= 7; ++k) {
                ASSERT_TRUE(j.lignes.append());
                remplirSelonLayout(j.lignes, wbLigneLayoutCourant(), r * 10 + k);
                j.lignes.fieldByName("DRA_NORAT").setAsInteger(no);
                j.lignes.fieldByName("DRA_ORDRE").setAsInteger(k * 10);
                j.lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(k);
                j.lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(k % 2);
                j.lignes.fieldByName("DRA_TYPE").setAsString("33000");
                j.lignes.fieldByName("DRA_TYPSPE").setAsString("34002");
                j.lignes.fieldByName("DRA_AUTOUPDATE").setAsBoolean(false);
                j.lignes.fieldByName("DRA_COUT2").setAsFloat(
                    CoutMonnaie1VersMonnaie2(j.lignes.fieldByName("DRA_COUT1").asFloat()));
                ASSERT_TRUE(j.lignes.post());
            }
            for (int k = 0; k < 2; ++k)
                cumul(j.cumuls, no, k, r * 100 + k);
            int seed = 0;
            for (auto* t : {&j.res, &j.min, &j.max, &j.state, &j.cout})
                cumul(*t, no, 0, r * 200 + seed++);
            for (int k = 1; k <= 2; ++k) {
                ASSERT_TRUE(j.resultats.append());
                remplirSelonLayout(j.resultats, wbResultatLayout(), r + k);
                j.resultats.fieldByName("RES_NORAT").setAsInteger(no);
                j.resultats.fieldByName("RES_LIBELLE").setAsString(std::to_string(k + 5));
                ASSERT_TRUE(j.resultats.post());
                ASSERT_TRUE(j.parametres.append());
                j.parametres.fieldByName("PAR_NORAT").setAsInteger(no);
                j.parametres.fieldByName("PAR_ID").setAsString(std::string(29, 'P') + std::to_string(k));
                j.parametres.fieldByName("PAR_VALEUR").setAsString("0.85");
                j.parametres.fieldByName("PAR_CODETYPE").setAsInteger(110);
                ASSERT_TRUE(j.parametres.post());
            }
        }
    }

    void cumul(TRatFichierCumulRation& t, int no, int ordre, int graine)
    {
        ASSERT_TRUE(t.append());
        remplirSelonLayout(t, wbCumulLayoutCourant(), graine);
        t.fieldByName("CRA_NORAT").setAsInteger(no);
        t.fieldByName("CRA_ORDRE").setAsInteger(ordre);
        t.fieldByName("CRA_NOMCUMUL").setAsString(std::to_string(ordre + 1));
        t.fieldByName("CRA_COUT2").setAsFloat(t.fieldByName("CRA_COUT1").asFloat() * 2.5);
        ASSERT_TRUE(t.post());
    }

    void comparer(JeuTables& a, JeuTables& b)
    {
        const WbLayout* layouts[] = {&wbRationLayout32(), &wbLigneLayoutCourant(), &wbCumulLayoutCourant(),
                                     &wbCumulLayoutCourant(), &wbCumulLayoutCourant(), &wbCumulLayoutCourant(),
                                     &wbCumulLayoutCourant(), &wbCumulLayoutCourant(), &wbResultatLayout(),
                                     &wbParametreLayout()};
        auto ta = a.all(), tb = b.all();
        for (std::size_t i = 0; i < ta.size(); ++i) {
            SCOPED_TRACE("table " + std::to_string(i));
            ASSERT_EQ(ta[i]->recordCount(), tb[i]->recordCount());
            ta[i]->first();
            tb[i]->first();
            for (int row = 0; !ta[i]->eof(); ++row, ta[i]->next(), tb[i]->next())
                for (const auto& f : layouts[i]->fields)
                    EXPECT_EQ(valeurTexte(ta[i]->fieldByName(f.name)), valeurTexte(tb[i]->fieldByName(f.name)))
                        << "row " << row << " " << f.name;
        }
    }

    std::string chemin(const std::string& nom) { return dossier + nom; }

    // The bare binary of a saved workbook.
    std::string binaire(const std::string& fichier)
    {
        auto octets = vx::fs::readFile(fichier);
        EXPECT_TRUE(octets);
        std::string contenu, entree;
        EXPECT_TRUE(vx::zip::readFirstEntry(*octets, contenu, &entree));
        return contenu;
    }

    std::string binaireReference()
    {
        JeuTables j;
        construire(j, 2);
        TESFichierRation f;
        f.NomFichier = chemin("Ref.rat");
        EXPECT_TRUE(f.EnregistrerClasseur(j.tables(), false));
        return binaire(f.NomFichier);
    }
};

TEST_F(WorkbookFileTest, SavedWorkbookReadsBackFieldByField)
{
    JeuTables source;
    construire(source, 3);
    TESFichierRation f;
    f.NomFichier = chemin("Essai.rat");
    ASSERT_TRUE(f.EnregistrerClasseur(source.tables(), true));
    for (auto* t : source.all())
        EXPECT_FALSE(t->ModifiedFlag);

    JeuTables relu;
    TESFichierRation g;
    g.NomFichier = f.NomFichier;
    ASSERT_TRUE(g.ChargerClasseur(relu.tables(), true)) << g.DerniereErreur();
    comparer(source, relu);
    relu.rations.first();
    EXPECT_TRUE(relu.rations.fieldByName("RAT_PARUPTODATE").isNull());
    EXPECT_EQ(relu.rations.fieldByName("RAT_LIBELLE").asString(), std::string(29, 'a') + "é");
    for (auto* t : relu.all())
        EXPECT_FALSE(t->ModifiedFlag);
    EXPECT_EQ(g.EnteteClasseur.Version(), "3.2");
}

TEST_F(WorkbookFileTest, SecondSaveKeepsTheFirstAsBakAndNamesTheEntryAfterTheWorkbook)
{
    JeuTables j;
    construire(j, 1);
    TESFichierRation f;
    f.NomFichier = chemin("Essai.rat");
    ASSERT_TRUE(f.EnregistrerClasseur(j.tables(), false));
    EXPECT_FALSE(std::filesystem::exists(chemin("Essai.rat.bak")));
    const auto premier = vx::fs::readFile(f.NomFichier);
    construire(j, 2); // more rows
    ASSERT_TRUE(f.EnregistrerClasseur(j.tables(), false));
    EXPECT_EQ(vx::fs::readFile(chemin("Essai.rat.bak")), premier);
    std::string contenu, entree;
    ASSERT_TRUE(vx::zip::readFirstEntry(*vx::fs::readFile(f.NomFichier), contenu, &entree));
    EXPECT_EQ(entree, "Essai.rat");
    // Nothing left in the temporary folder.
    EXPECT_TRUE(std::filesystem::is_empty(DossierTemporaire()));
}

TEST_F(WorkbookFileTest, HeaderReservedBlockAndCountsAsWritten)
{
    const std::string b = binaireReference();
    vx::bin::RecordReader r(b);
    EXPECT_EQ(r.shortString(0, 20), "3.2");
    EXPECT_NE(r.shortString(42, 100).find("Velantix"), std::string::npos);
    EXPECT_EQ(r.u16(276), 1024);
    for (std::size_t i = 278; i < 1302; ++i)
        ASSERT_EQ(r.u8(i), 0) << i;
    EXPECT_EQ(r.i32(1302), 2);  // rations
    EXPECT_EQ(r.i32(1306), 14); // lines
    EXPECT_EQ(r.i32(1310), 4);  // totals
    EXPECT_EQ(r.i32(1314), 4);  // results
    EXPECT_EQ(r.i32(1318), 4);  // parameters
    EXPECT_EQ(b.size(), 1322u + 2 * 2200 + 14 * 2864 + (4 + 10) * 896 + 4 * 48 + 4 * 112);
}

TEST_F(WorkbookFileTest, GoldenBytesPerRecordKind)
{
    JeuTables j;
    std::string rec;
    // Ration header: empty GMQ as 2147483647, the integer RAT_DUREE as a float.
    ASSERT_TRUE(j.rations.append());
    j.rations.fieldByName("RAT_NORAT").setAsInteger(10);
    j.rations.fieldByName("RAT_LIBELLE").setAsString("Vaches");
    j.rations.fieldByName("RAT_DUREE").setAsInteger(30);
    j.rations.fieldByName("RAT_NIV_ETABLE").setAsInteger(8000);
    WbRecordCodec(wbRationLayout32(), j.rations).encode(rec);
    {
        vx::bin::RecordReader r(rec);
        EXPECT_EQ(rec.size(), 2200u);
        EXPECT_EQ(r.i32(0), 10);
        EXPECT_EQ(r.u8(4), 6);
        EXPECT_EQ(r.shortString(4, 30), "Vaches");
        EXPECT_EQ(r.i32(2096), 2147483647);
        EXPECT_EQ(r.i32(2104), 8000);
        EXPECT_EQ(r.f64(2192), 30.0);
        EXPECT_EQ(r.f64(48), 0.0); // empty date
        EXPECT_EQ(r.u8(35), 0);    // unused
    }
    // Line: empty DRA_CALC as 0, DRA_TYPSPE at 2048, DRA_OPTIPROTTAN last.
    ASSERT_TRUE(j.lignes.append());
    j.lignes.fieldByName("DRA_TYPSPE").setAsString("34005");
    j.lignes.fieldByName("DRA_OPTIPROTTAN").setAsBoolean(true);
    j.lignes.fieldByName("DRA_OPTIQTEMAX").setAsFloat(4.5);
    j.lignes.fieldByName("DRA_VITE").setAsFloat(7);
    WbRecordCodec(wbLigneLayoutCourant(), j.lignes).encode(rec);
    {
        vx::bin::RecordReader r(rec);
        EXPECT_EQ(rec.size(), 2864u);
        EXPECT_EQ(r.u8(1351), 0);
        EXPECT_EQ(r.shortString(2048, 100), "34005");
        EXPECT_EQ(r.u8(2859), 1);
        EXPECT_EQ(r.f64(2744), 4.5);
        EXPECT_EQ(r.f64(2040), 7.0);
        EXPECT_EQ(r.f64(1376), 2147483647.0);
    }
    // Total row: CRA_AGMIL before CRA_AGPIL.
    ASSERT_TRUE(j.cumuls.append());
    j.cumuls.fieldByName("CRA_AGMIL").setAsFloat(1);
    j.cumuls.fieldByName("CRA_AGPIL").setAsFloat(2);
    j.cumuls.fieldByName("CRA_VAL15").setAsFloat(3);
    j.cumuls.fieldByName("CRA_NOMCUMUL").setAsString("5");
    WbRecordCodec(wbCumulLayoutCourant(), j.cumuls).encode(rec);
    {
        vx::bin::RecordReader r(rec);
        EXPECT_EQ(rec.size(), 896u);
        EXPECT_EQ(r.f64(264), 1.0);
        EXPECT_EQ(r.f64(272), 2.0);
        EXPECT_EQ(r.f64(888), 3.0);
        EXPECT_EQ(r.shortString(10, 30), "5");
    }
    // Result and parameter rows.
    ASSERT_TRUE(j.resultats.append());
    j.resultats.fieldByName("RES_VALEUR").setAsFloat(1.5);
    j.resultats.fieldByName("RES_LIBELLE").setAsString("7");
    WbRecordCodec(wbResultatLayout(), j.resultats).encode(rec);
    EXPECT_EQ(rec.size(), 48u);
    EXPECT_EQ(vx::bin::RecordReader(rec).f64(40), 1.5);
    EXPECT_EQ(vx::bin::RecordReader(rec).shortString(8, 30), "7");
    ASSERT_TRUE(j.parametres.append());
    j.parametres.fieldByName("PAR_ID").setAsString(std::string(30, 'I'));
    j.parametres.fieldByName("PAR_VALEUR").setAsString("0.85");
    j.parametres.fieldByName("PAR_CODETYPE").setAsInteger(140);
    WbRecordCodec(wbParametreLayout(), j.parametres).encode(rec);
    {
        vx::bin::RecordReader r(rec);
        EXPECT_EQ(rec.size(), 112u);
        EXPECT_EQ(r.shortString(4, 50), std::string(30, 'I'));
        EXPECT_EQ(r.shortString(55, 50), "0.85");
        EXPECT_EQ(r.i32(108), 140);
    }
}

// A record's values reach the row in runs where the columns allow it: the row
// must hold what the shared field writers leave, empty markers, texts cut to
// their column and handlers included, and a change handler must see the
// fields before it already set.
TEST_F(WorkbookFileTest, DecodeLeavesWhatTheFieldWritersLeave)
{
    JeuTables j;
    const struct {
        vx::Dataset* table;
        const WbLayout* layout;
    } kinds[] = {{&j.rations, &wbRationLayout32()}, {&j.lignes, &wbLigneLayoutCourant()},
                 {&j.cumuls, &wbCumulLayoutCourant()}, {&j.resultats, &wbResultatLayout()},
                 {&j.parametres, &wbParametreLayout()}};
    for (const auto& k : kinds) {
        const WbLayout& layout = *k.layout;
        vx::Dataset& t = *k.table;
        // A handler on the second stored field reads the first one.
        vx::Field& premier = t.fieldByName(layout.fields[0].name);
        vx::Field& surveille = t.fieldByName(layout.fields[1].name);
        std::string vuParLeGestionnaire;
        surveille.setOnChange([&](vx::Field&) { vuParLeGestionnaire = valeurTexte(premier); });

        for (int variante = 0; variante < 4; ++variante) {
            // Edge values spread over the fields: empty markers, values next
            // to them, zero dates, texts over their slot with accents.
            std::string rec(std::size_t(layout.recordSize), '\0');
            vx::bin::RecordWriter w(rec);
            int i = 0;
            for (const WbField& f : layout.fields) {
                const int v = (i++ + variante) % 4;
                switch (f.encoding) {
                case WbEncoding::Int32: w.i32(f.offset, std::array{2147483647, -2147483647, 0, 1234}[v]); break;
                case WbEncoding::Float64:
                    w.f64(f.offset, std::array{2147483647.0, 2147483647.0000005, -1e6, 2.75}[v]);
                    break;
                case WbEncoding::Date: w.f64(f.offset, std::array{0.0, 40000.25, -1.5, 1.0}[v]); break;
                case WbEncoding::Boolean: w.u8(f.offset, std::uint8_t(std::array{0, 1, 7, 0}[v])); break;
                case WbEncoding::Text: {
                    const std::string texte = vx::utf8ToCp1252(
                        std::array<std::string, 4>{"", "é" + std::string(f.capacity, 'x'), "33000", "Maïs"}[v]);
                    w.shortString(f.offset, f.capacity, texte);
                    break;
                }
                }
            }
            ASSERT_TRUE(t.append());
            const WbRecordCodec codec(layout, t);
            ASSERT_TRUE(codec.decode(rec)) << layout.name << " " << variante;
            const std::string vuEnBloc = vuParLeGestionnaire;
            std::vector<std::string> enBloc;
            for (const WbField& f : layout.fields)
                enBloc.push_back(valeurTexte(t.fieldByName(f.name)));
            ASSERT_TRUE(t.cancel());

            ASSERT_TRUE(t.append());
            for (const WbField& f : layout.fields) {
                vx::Field& c = t.fieldByName(f.name);
                switch (f.encoding) {
                case WbEncoding::Int32:
                    if (c.type() == vx::FieldType::Float)
                        EcrireChampReel(c, double(wbReadInt32(rec, f)));
                    else
                        EcrireChampEntier(c, wbReadInt32(rec, f));
                    break;
                case WbEncoding::Float64: EcrireChampReel(c, wbReadFloat64(rec, f)); break;
                case WbEncoding::Date: EcrireChampDate(c, wbReadFloat64(rec, f)); break;
                case WbEncoding::Boolean: EcrireChampBooleen(c, wbReadBoolean(rec, f)); break;
                case WbEncoding::Text: EcrireChampTexte(c, wbReadText(rec, f)); break;
                }
            }
            EXPECT_EQ(vuEnBloc, vuParLeGestionnaire) << layout.name << " " << variante;
            int n = 0;
            for (const WbField& f : layout.fields)
                EXPECT_EQ(enBloc[std::size_t(n++)], valeurTexte(t.fieldByName(f.name)))
                    << layout.name << " " << f.name << " " << variante;
            ASSERT_TRUE(t.cancel());
        }
        surveille.setOnChange(nullptr);
    }
}

TEST_F(WorkbookFileTest, ReaderConversions)
{
    struct Cas {
        const char* stocke;
        const char* lu;
    };
    for (const Cas& c : {Cas{"Lait permis (kg)", "7"}, Cas{"7", "7"}, Cas{"24", "24"}, Cas{"CAR Mg Ration", "23"}})
        EXPECT_EQ(ConvertirLibelleResultat(c.stocke), c.lu);
    for (const Cas& c : {Cas{"Apports Totaux/jour", "1"}, Cas{"GMQ permis", "7"}, Cas{"gmq permis", "gmq permis"},
                         Cas{"3", "3"}})
        EXPECT_EQ(ConvertirLibelleCumul(c.stocke), c.lu);
    vx::FormatSettings::setDecimalSeparator(',');
    EXPECT_EQ(ConvertirValeurParametre("X", "0.85", 110), "0,85");
    EXPECT_EQ(ConvertirValeurParametre("X", "1,5", 110), "1,5");
    // A label keeps its punctuation: only numbers change separator.
    EXPECT_EQ(ConvertirValeurParametre("X", "Stab. libre", 110), "Stab. libre");
    vx::FormatSettings::setDecimalSeparator('.');
    EXPECT_EQ(ConvertirValeurParametre("X", "1,5", 500), "1.5");
    EXPECT_EQ(ConvertirValeurParametre("X", "A,B", 110), "A,B");
}

TEST_F(WorkbookFileTest, RatesOfTheMomentRecomputeTheSecondCurrency)
{
    JeuTables j;
    construire(j, 1);
    TESFichierRation f;
    f.NomFichier = chemin("Taux.rat");
    ASSERT_TRUE(f.EnregistrerClasseur(j.tables(), false));
    app->CoeffM1VersM2 = 0;
    JeuTables relu;
    ASSERT_TRUE(f.ChargerClasseur(relu.tables(), false));
    relu.cumuls.first();
    EXPECT_EQ(relu.cumuls.fieldByName("CRA_COUT2").asFloat(), 0.0);
    EXPECT_FALSE(relu.cumuls.fieldByName("CRA_COUT2").isNull());
}

TEST_F(WorkbookFileTest, OptimisationRowsAreWrittenOnePerRation)
{
    JeuTables j;
    construire(j, 2);
    // A second row for ration 10, none left for ration 20, one of no ration.
    j.res.first();
    ASSERT_TRUE(j.res.append());
    j.res.fieldByName("CRA_NORAT").setAsInteger(10);
    ASSERT_TRUE(j.res.post());
    ASSERT_TRUE(j.res.locate("CRA_NORAT", vx::Variant(std::int32_t(20))));
    ASSERT_TRUE(j.res.remove());
    ASSERT_TRUE(j.res.append());
    j.res.fieldByName("CRA_NORAT").setAsInteger(999);
    ASSERT_TRUE(j.res.post());
    TESFichierRation f;
    f.NomFichier = chemin("Optim.rat");
    ASSERT_TRUE(f.EnregistrerClasseur(j.tables(), false));
    JeuTables relu;
    ASSERT_TRUE(f.ChargerClasseur(relu.tables(), false)) << f.DerniereErreur();
    ASSERT_EQ(relu.res.recordCount(), 2);
    relu.res.first();
    EXPECT_EQ(relu.res.fieldByName("CRA_NORAT").asInteger(), 10);
    relu.res.next();
    EXPECT_EQ(relu.res.fieldByName("CRA_NORAT").asInteger(), 20);
    EXPECT_TRUE(relu.res.fieldByName("CRA_KGMS").isNull());
    EXPECT_EQ(relu.resultats.recordCount(), 4);
    EXPECT_EQ(relu.parametres.recordCount(), 4);
}

TEST_F(WorkbookFileTest, FailedSaveKeepsModifiedFlagsAndTheOldFile)
{
    JeuTables j;
    construire(j, 1);
    TESFichierRation f;
    f.NomFichier = chemin("Garde.rat");
    ASSERT_TRUE(f.EnregistrerClasseur(j.tables(), false));
    const auto avant = vx::fs::readFile(f.NomFichier);
    construire(j, 2);
    f.NomFichier = chemin("absent/Garde.rat");
    EXPECT_FALSE(f.EnregistrerClasseur(j.tables(), false));
    EXPECT_TRUE(j.rations.ModifiedFlag);
    EXPECT_TRUE(j.lignes.ModifiedFlag);
    EXPECT_EQ(vx::fs::readFile(chemin("Garde.rat")), avant);
}

TEST_F(WorkbookFileTest, BareBinaryFileIsReadLikeAnUnpackedOne)
{
    const std::string b = binaireReference();
    ASSERT_TRUE(vx::fs::writeFileAtomically(chemin("Nu.rat"), b, false));
    JeuTables relu;
    TESFichierRation f;
    f.NomFichier = chemin("Nu.rat");
    ASSERT_TRUE(f.ChargerClasseur(relu.tables(), false)) << f.DerniereErreur();
    EXPECT_EQ(relu.rations.recordCount(), 2);
    JeuTables entetes;
    ASSERT_TRUE(f.ChargerRations(entetes.rations));
    EXPECT_EQ(entetes.rations.recordCount(), 2);
    EXPECT_EQ(entetes.lignes.recordCount(), 0);
}

TEST_F(WorkbookFileTest, BadInputIsRefusedWithoutCrashOrRows)
{
    const std::string ref = binaireReference();
    auto poserTexte = [](std::string& b, std::size_t off, std::size_t cap, const std::string& t) {
        vx::bin::RecordWriter(b).shortString(off, cap, t);
    };
    struct Cas {
        const char* nom;
        std::function<void(std::string&)> abimer;
        int message;     // expected message id, 0 none
        bool lu;         // read succeeds
        bool sansLignes; // no row was added
    };
    const std::vector<Cas> cas = {
        {"shorter than its header", [](std::string& b) { b.resize(100); }, 0, false, true},
        {"no product name", [&](std::string& b) { poserTexte(b, 42, 100, "Autre"); }, 100112, false, true},
        {"unknown version", [&](std::string& b) { poserTexte(b, 0, 20, "9.9"); }, 100053, false, true},
        {"refused build", [&](std::string& b) { poserTexte(b, 21, 20, "1.0.0 (Build 7)"); }, 100078, false, true},
        {"counts larger than the file", [](std::string& b) { vx::bin::RecordWriter(b).i32(1306, 1000000); }, 0,
         false, true},
        {"negative count", [](std::string& b) { vx::bin::RecordWriter(b).i32(1302, -1); }, 0, false, true},
        {"cut inside the parameter rows", [](std::string& b) { b.resize(b.size() - 50); }, 0, false, true},
        {"cut inside the counts", [](std::string& b) { b.resize(1310); }, 0, false, true},
        {"length byte beyond its capacity", [](std::string& b) { b[1322 + 4] = char(200); }, 0, true, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::string b = ref;
        c.abimer(b);
        ASSERT_TRUE(vx::fs::writeFileAtomically(chemin("Mauvais.rat"), b, false));
        const std::size_t messages = ui.messages().size();
        JeuTables j;
        TESFichierRation f;
        f.NomFichier = chemin("Mauvais.rat");
        EXPECT_EQ(f.ChargerClasseur(j.tables(), false), c.lu);
        if (c.message) {
            ASSERT_EQ(ui.messages().size(), messages + 1);
            EXPECT_NE(ui.messages().back().text.find(std::to_string(c.message)), std::string::npos);
        } else {
            EXPECT_EQ(ui.messages().size(), messages);
        }
        if (c.sansLignes) {
            for (auto* t : j.all())
                EXPECT_EQ(t->recordCount(), 0);
        }
    }
    // A cut libelle keeps its 30 characters.
    std::string b = ref;
    b[1322 + 4] = char(200);
    ASSERT_TRUE(vx::fs::writeFileAtomically(chemin("Long.rat"), b, false));
    JeuTables j;
    TESFichierRation f;
    f.NomFichier = chemin("Long.rat");
    ASSERT_TRUE(f.ChargerClasseur(j.tables(), false));
    j.rations.first();
    EXPECT_EQ(vx::cp1252Length(j.rations.fieldByName("RAT_LIBELLE").asString()), 30u);
}

TEST_F(WorkbookFileTest, ParameterRunCutShortIsAFailedRead)
{
    // Two rations: 14 lines, 4 totals, 10 optimisation rows, 4 results, then
    // 4 parameter rows of which the last is cut.
    std::string b = binaireReference();
    b.resize(b.size() - 50);
    ASSERT_TRUE(vx::fs::writeFileAtomically(chemin("Coupe.rat"), b, false));
    TESFichierRation f;
    f.NomFichier = chemin("Coupe.rat");
    ASSERT_TRUE(f.OuvrirFichier() && f.LireEntete() && f.LireBlocReserve() && f.LireCompteurs());
    std::string_view avant;
    ASSERT_TRUE(f.LireEnregistrement(2 * 2200 + 14 * 2864 + 14 * 896 + 4 * 48, avant));
    JeuTables j;
    EXPECT_FALSE(LireParametres(f, j.parametres));
    EXPECT_EQ(j.parametres.recordCount(), 3);
    f.FermerFichier();
}

TEST_F(WorkbookFileTest, CorruptArchiveAndEntryWithAPathAreHandled)
{
    JeuTables j;
    TESFichierRation f;
    ASSERT_TRUE(vx::fs::writeFileAtomically(chemin("Corrompu.rat"), std::string("PK\x03\x04garbage", 11), false));
    f.NomFichier = chemin("Corrompu.rat");
    EXPECT_FALSE(f.ChargerClasseur(j.tables(), false));

    // An archive whose entry names a path outside the folder: read in memory,
    // nothing is written anywhere.
    const std::string ref = binaireReference();
    const std::string archive = chemin("Chemin.rat");
    int err = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    zip_source_t* s = zip_source_buffer(z, ref.data(), ref.size(), 0);
    ASSERT_GE(zip_file_add(z, "../../evil.rat", s, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(z), 0);
    f.NomFichier = archive;
    EXPECT_TRUE(f.ChargerClasseur(j.tables(), false)) << f.DerniereErreur();
    EXPECT_EQ(j.rations.recordCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(dossier + "../evil.rat"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dossier).parent_path().parent_path() / "evil.rat"));
}

} // namespace
