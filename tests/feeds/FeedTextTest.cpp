// The delimited feed text: the export's lines and value forms, the import's
// checks, value conversions and numbering modes, and the import and export runs
// of the dialogs (feed files read, passwords, saves, settings, library reload).
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/FeedFields.h"
#include "feeds/FeedFileServices.h"
#include "feeds/FeedFixtures.h"
#include "feeds/FichierTexteAliment.h"
#include "feeds/ImportFichierAli.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/TransfertAliments.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const std::string kData = std::string(VELANTIX_TEST_DATA) + "/feedtext/";

std::string lire(const fs::path& p) { return vx::fs::readFile(p.string()).value_or(std::string()); }
void ecrire(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }

std::vector<std::string> lignes(const fs::path& p) { return vx::fs::readTextLines(vx::cp1252ToUtf8(lire(p))); }

std::vector<std::string> decouper(const std::string& l, char sep = ';')
{
    std::vector<std::string> out;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = l.find(sep, debut)) != std::string::npos; debut = fin + 1)
        out.push_back(l.substr(debut, fin - debut));
    out.push_back(l.substr(debut));
    return out;
}

using Valeurs = std::vector<std::pair<const char*, vx::Variant>>;

void ajouter(TRatFichierAliment& t, int no, const Valeurs& valeurs)
{
    if (!t.active())
        t.open();
    ASSERT_TRUE(t.append());
    t.fieldByName("ALI_NO").setAsInteger(no);
    for (const auto& [nom, v] : valeurs)
        t.fieldByName(nom).setValue(v);
    ASSERT_TRUE(t.post());
}

bool aller(TRatFichierAliment& t, int no) { return t.locate("ALI_NO", vx::Variant(no)); }

std::vector<int> numeros(TRatFichierAliment& t)
{
    std::vector<int> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back(t.fieldByName("ALI_NO").asInteger());
    return out;
}

// The text a value reads as, to 15 significant digits for numbers.
std::string texteDe(const vx::Field& f) { return f.isNull() ? "<empty>" : f.asString(); }

class Hote : public TTransfertAlimentsHote {
public:
    bool DemanderMotDePasse(int id, const std::string& attendu) override
    {
        demandes.push_back({id, attendu});
        if (reponses.empty())
            return false;
        const bool r = reponses.front();
        reponses.pop_front();
        return r;
    }
    bool EnregistrerFichierPrinc() override
    {
        ++enregistrementsPrinc;
        return TTransfertAlimentsHote::EnregistrerFichierPrinc();
    }
    std::vector<std::pair<int, std::string>> demandes;
    std::deque<bool> reponses;
    int enregistrementsPrinc = 0;
};

class FeedText : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "Tmp");
        savedApp = RatApp;
        app = std::make_unique<TRatApplication>(dir.string());
        RatApp = app.get();
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
        CreerTraductor(std::string(VELANTIX_DATA_DIR) + "/Data/", LangueFrancais);
        vx::ui::setUi(&ui);
        feedFileServices().dossierTemporaire = [d = (dir / "Tmp/").string()] { return d; };
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override
    {
        if (DmAliments == dm.get())
            DmAliments = nullptr;
        dm.reset();
        vx::ui::setUi(nullptr);
        resetFeedFileServices();
        LibererTraductor();
        RatApp = savedApp;
        app.reset();
        vx::FormatSettings::setDecimalSeparator('.');
    }

    bool importer(const std::string& fichier, int mode, TRatFichierAliment& t)
    {
        TImportFichierAli lecteur;
        lecteur.FichierSource = fichier;
        lecteur.ModeNumerotation = mode;
        lecteur.TableDestination = &t;
        return lecteur.Importer();
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : ui.messages())
            out.push_back(m.text);
        return out;
    }
    static std::string tr(int id) { return Traductor->Traduire(id); }
    std::string p(const std::string& nom) const { return (dir / nom).string(); }

    TempDir tmp;
    const fs::path dir = tmp.path();
    TRatApplication* savedApp = nullptr;
    std::unique_ptr<TRatApplication> app;
    vx::ui::ScriptedUi ui;
    std::unique_ptr<TDmAliments> dm;
};

// ---- export ----

TEST_F(FeedText, ExportLinesColumnsAndValueForms)
{
    TRatFichierAliment t;
    ajouter(t, 5, {{"ALI_NOM", "Orge aplatie"}, {"ALI_PMS", 86.5}, {"ALI_UFL", 1.0 / 3}, {"ALI_NATOT", 1.5},
                   {"ALI_KTOT", 3.9}, {"ALI_COMMENT", "ligne 1\r\nligne 2\tfin"}, {"ALI_CAT", "Céréales"},
                   {"ALI_AMIDRUMEN", 12.0}, {"ALI_VAL15", -2.5}, {"ALI_LINKEDFILE", "lien"}, {"ALI_PDIN", 1e20}});
    ajouter(t, 1012, {});
    for (char sep : {'.', ','}) {
        vx::FormatSettings::setDecimalSeparator(sep);
        ASSERT_TRUE(ExporterFichierTexte(t, p("export.csv")));
        const std::vector<std::string> l = lignes(dir / "export.csv");
        ASSERT_EQ(l.size(), 4u);
        EXPECT_EQ(l[0], "Velantix" + std::string(121, ';'));
        EXPECT_EQ(decouper(l[0]).size(), 122u);
        const std::vector<std::string> attendues = {
            "ALI_NO", "ALI_NOM", "ALI_CAT", "ALI_TYPE", "ALI_TYPSPE", "ALI_COMMENT", "ALI_IDFICHIER", "ALI_COUT1",
            "ALI_COUT2", "ALI_COUT3", "ALI_PMS", "ALI_UEL", "ALI_UEB", "ALI_UEM", "ALI_UFL", "ALI_UFV", "ALI_PDIN",
            "ALI_PDIE", "ALI_PDIA", "ALI_IFIB", "ALI_LC", "ALI_CELLBRUTE", "ALI_NDF", "ALI_LIGNINE", "ALI_AMIDTOT",
            "ALI_SUCRE", "ALI_AG", "ALI_MAT", "ALI_LYSDI", "ALI_METDI", "ALI_CATOT", "ALI_CACAR", "ALI_CADIG",
            "ALI_PTOT", "ALI_PCAR", "ALI_PDIG", "ALI_MGTOT", "ALI_MGCAR", "ALI_MGDIG", "ALI_NATOT", "ALI_NACAR",
            "ALI_NADIG", "ALI_S", "ALI_KTOT", "ALI_KCAR", "ALI_KDIG", "ALI_CLTOT", "ALI_CLCAR", "ALI_CLDIG",
            "ALI_BIOPH", "ALI_ZN", "ALI_CU", "ALI_SE", "ALI_I", "ALI_CO", "ALI_MN", "ALI_FE", "ALI_MO", "ALI_MM",
            "ALI_VITB1", "ALI_VITA", "ALI_VITD", "ALI_VITE", "ALI_VAL1", "ALI_VAL2", "ALI_VAL3", "ALI_VAL4",
            "ALI_VAL5", "ALI_VAL6", "ALI_VAL7", "ALI_VAL8", "ALI_VAL9", "ALI_VAL10", "ALI_VAL11", "ALI_VAL12",
            "ALI_VAL13", "ALI_VAL14", "ALI_VAL15"};
        ASSERT_EQ(decouper(l[1]), attendues);
        const std::vector<std::string> v = decouper(l[2]);
        ASSERT_EQ(v.size(), 78u);
        auto col = [&](const char* nom) {
            return v[std::size_t(std::find(attendues.begin(), attendues.end(), nom) - attendues.begin())];
        };
        const std::string d(1, sep);
        EXPECT_EQ(col("ALI_NO"), "5");
        EXPECT_EQ(col("ALI_NOM"), "Orge aplatie");
        EXPECT_EQ(col("ALI_CAT"), "Céréales");
        EXPECT_EQ(col("ALI_COMMENT"), "ligne 1#RC#LFligne 2#TABfin");
        EXPECT_EQ(col("ALI_PMS"), "86" + d + "5");
        EXPECT_EQ(col("ALI_UFL"), "0" + d + "333333333333333");
        EXPECT_EQ(col("ALI_VAL15"), "-2" + d + "5");
        EXPECT_EQ(col("ALI_PDIN"), "1E20");
        EXPECT_EQ(col("ALI_TYPE"), "");
        EXPECT_EQ(col("ALI_PDIE"), "");
        // The cation-anion balance, empty contents counting as 0.
        EXPECT_EQ(col("ALI_BIOPH"), vx::floatToStr(1.5 * 1000 / 23 + 3.9 * 1000 / 39));
        EXPECT_EQ(decouper(l[3])[0], "1012");
        EXPECT_EQ(decouper(l[3]).size(), 78u);
        EXPECT_EQ(col("ALI_BIOPH").find(d == "." ? ',' : '.'), std::string::npos);
    }
    // Windows-1252 on disk.
    EXPECT_NE(lire(dir / "export.csv").find("C\xE9r\xE9" "ales"), std::string::npos);
}

TEST_F(FeedText, ExportFailureLeavesThePreviousFile)
{
    TRatFichierAliment t;
    ajouter(t, 5, {{"ALI_NOM", "Orge"}});
    EXPECT_FALSE(ExporterFichierTexte(t, p("absent/export.csv")));
    EXPECT_FALSE(fs::exists(dir / "absent"));
    ecrire(dir / "old.csv", "previous");
    fs::permissions(dir / "old.csv", fs::perms::owner_read);
    if (::geteuid() != 0) { // root writes anyway
        EXPECT_FALSE(ExporterFichierTexte(t, p("old.csv")));
        EXPECT_EQ(lire(dir / "old.csv"), "previous");
    }
    fs::permissions(dir / "old.csv", fs::perms::owner_all);
    ASSERT_TRUE(ExporterFichierTexte(t, p("old.csv")));
    EXPECT_EQ(lire(dir / "old.csv.bak"), "previous");
}

// Texts holding the separator, quotes or literal escapes were written unchanged
// and came back split or altered; every text now reads back as it was.
TEST_F(FeedText, EveryTextRoundTrips)
{
    const std::vector<std::string> textes = {
        "Orge; aplatie",       ";",        "fin;",           "\"entre guillemets\"", "a \"b\" c", "\"",
        "#RC littéral",        "##",       "#",              "a#RCb\r\nc",           "#TAB#LF",   "é à ç ÿ € œ",
        "tab\tet\rCR et\nLF",  " espaces ", "\"mal fermé;x", "x\";\"y",              "",          "#R\r#T\t",
    };
    TRatFichierAliment source;
    for (std::size_t i = 0; i < textes.size(); ++i)
        ajouter(source, int(i) + 1, {{"ALI_NOM", vx::Variant(textes[i])}, {"ALI_COMMENT", vx::Variant(textes[i])},
                                     {"ALI_PMS", 80.0 + double(i)}});
    ASSERT_TRUE(ExporterFichierTexte(source, p("t.csv")));
    const std::string texte = vx::cp1252ToUtf8(lire(dir / "t.csv"));
    EXPECT_NE(texte.find("\r\n1;\"Orge; aplatie\";;;;\"Orge; aplatie\";"), std::string::npos);
    EXPECT_NE(texte.find(";\"a \"\"b\"\" c\";"), std::string::npos);
    EXPECT_NE(texte.find(";\"##RC littéral\";"), std::string::npos);
    EXPECT_NE(texte.find(";tab#TABet#RCCR et#LFLF;"), std::string::npos); // no quotes needed
    TRatFichierAliment dest;
    dest.open();
    ASSERT_TRUE(importer(p("t.csv"), TImportFichierAli::ModeRemplacer, dest)) << ui.lastMessage();
    ASSERT_EQ(dest.recordCount(), int(textes.size()));
    for (std::size_t i = 0; i < textes.size(); ++i) {
        ASSERT_TRUE(aller(dest, int(i) + 1));
        EXPECT_EQ(dest.fieldByName("ALI_NOM").asString(), textes[i]) << i;
        EXPECT_EQ(dest.fieldByName("ALI_COMMENT").asString(), textes[i]) << i;
        EXPECT_EQ(dest.fieldByName("ALI_PMS").asFloat(), 80.0 + double(i)) << i; // no column shifted
    }
}

// ---- import: file and header checks, value forms ----

TEST_F(FeedText, RefusedFilesAndLinesSayWhy)
{
    struct Cas { const char* fichier; int id; const char* suite; int lignesPostees; };
    const Cas cas[] = {
        {"broken/header-as-first-line.csv", 100222, "line 1: the file does not start with Velantix", 0},
        {"broken/empty.csv", 100222, "line 1: the file does not start with Velantix", 0},
        {"broken/no-column-line.csv", 100222, "line 2: the column names are missing", 0},
        {"broken/first-column-not-number.csv", 100221, "", 0},
        {"broken/unknown-column.csv", 100220, " : ALI_XYZ", 0},
        {"broken/bad-feed-number.csv", 100219, " : x5", 1},
        {"broken/negative-number.csv", 100219, " : -5", 0},
        {"broken/non-numeric-value.csv", 100222, "line 4: ALI_PMS: 'quatre-vingts' is not a number", 1},
        {"broken/grouped-number.csv", 100222, "line 3: ALI_PMS: '1 234 567' is not a number", 0},
        {"broken/extra-columns.csv", 100222, "line 3: more values than columns", 0},
        {"broken/nul-byte.csv", 100222, "line 3: byte 0 is not Windows-1252 text", 0},
        {"broken/undefined-byte.csv", 100222, "line 3: byte 129 is not Windows-1252 text", 0},
        {"broken/long-number.csv", 100222,
         "line 3: ALI_PMS: '9999999999999999999999999999999999999999...' is not a number", 0},
        {"absent.csv", 100222, "cannot open ", 0},
    };
    for (const Cas& c : cas) {
        ui.clear();
        TRatFichierAliment t;
        t.open();
        EXPECT_FALSE(importer(kData + c.fichier, TImportFichierAli::ModeMettreAJour, t)) << c.fichier;
        ASSERT_EQ(ui.messages().size(), 1u) << c.fichier;
        const std::string attendu = tr(c.id) + (c.id == 100222 ? std::string(" : ") : std::string()) + c.suite;
        EXPECT_TRUE(ui.messages()[0].text.starts_with(attendu)) << c.fichier << ": " << ui.messages()[0].text;
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);
        EXPECT_EQ(t.recordCount(), c.lignesPostees) << c.fichier;
        EXPECT_FALSE(t.isEditing()) << c.fichier;
    }
    // A line without separator (an empty one here) ends the import with no message of the reader.
    ui.clear();
    TRatFichierAliment t;
    EXPECT_FALSE(importer(kData + "broken/empty-line.csv", TImportFichierAli::ModeMettreAJour, t));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(numeros(t), std::vector<int>{5});
}

TEST_F(FeedText, AcceptedFilesAndTheirValues)
{
    TRatFichierAliment t;
    ASSERT_TRUE(importer(kData + "ok/lower-case-product.csv", 3, t)) << ui.lastMessage();
    EXPECT_EQ(numeros(t), std::vector<int>{5});

    // "," separates every line when the column line begins with "ALI_NO,"; a quoted value may hold it.
    TRatFichierAliment virgule;
    ASSERT_TRUE(importer(kData + "ok/comma-separator.csv", 3, virgule)) << ui.lastMessage();
    ASSERT_TRUE(aller(virgule, 5));
    EXPECT_EQ(virgule.fieldByName("ALI_NOM").asString(), "Orge");
    EXPECT_DOUBLE_EQ(virgule.fieldByName("ALI_PMS").asFloat(), 86.5);
    ASSERT_TRUE(aller(virgule, 6));
    EXPECT_EQ(virgule.fieldByName("ALI_NOM").asString(), "Maïs");
    EXPECT_DOUBLE_EQ(virgule.fieldByName("ALI_PMS").asFloat(), 87.5);

    // Quoted values, and the unquoted forms older files hold.
    TRatFichierAliment q;
    ASSERT_TRUE(importer(kData + "ok/quoted-texts.csv", 3, q)) << ui.lastMessage();
    ASSERT_TRUE(aller(q, 5));
    EXPECT_EQ(q.fieldByName("ALI_NOM").asString(), "Orge; aplatie");
    EXPECT_EQ(q.fieldByName("ALI_COMMENT").asString(), "dit \"bio\" #RC\r2e ligne");
    ASSERT_TRUE(aller(q, 6));
    EXPECT_EQ(q.fieldByName("ALI_NOM").asString(), "Foin \"bio\"");
    EXPECT_EQ(q.fieldByName("ALI_COMMENT").asString(), "ligne 1\rligne 2\ttab");
    ASSERT_TRUE(aller(q, 7));
    EXPECT_EQ(q.fieldByName("ALI_NOM").asString(), "\"mal fermé");
    EXPECT_EQ(q.fieldByName("ALI_COMMENT").asString(), "Paille");
    EXPECT_DOUBLE_EQ(q.fieldByName("ALI_PMS").asFloat(), 88);

    // A text longer than its field is cut to the field's size.
    TRatFichierAliment longue;
    ASSERT_TRUE(importer(kData + "ok/long-text.csv", 3, longue)) << ui.lastMessage();
    EXPECT_EQ(longue.fieldByName("ALI_COMMENT").asString(), std::string(128, 'x'));

    // A calculated column is accepted and its value not kept.
    TRatFichierAliment calc;
    ASSERT_TRUE(importer(kData + "ok/calculated-column.csv", 3, calc)) << ui.lastMessage();
    EXPECT_TRUE(calc.fieldByName("ALI_BIOPH").isNull());
    EXPECT_DOUBLE_EQ(calc.fieldByName("ALI_NATOT").asFloat(), 1.5);
}

TEST_F(FeedText, NumbersReadWithEitherDecimalSeparator)
{
    for (char sep : {',', '.'}) {
        vx::FormatSettings::setDecimalSeparator(sep);
        TRatFichierAliment t;
        ASSERT_TRUE(importer(kData + "ok/decimal-separators.csv", 3, t)) << sep << ui.lastMessage();
        EXPECT_DOUBLE_EQ(t.fieldByName("ALI_PMS").asFloat(), 1234.5) << sep; // one blank removed
        EXPECT_DOUBLE_EQ(t.fieldByName("ALI_UFL").asFloat(), 0.95) << sep;
        EXPECT_DOUBLE_EQ(t.fieldByName("ALI_PDIN").asFloat(), 100) << sep;
    }
}

TEST_F(FeedText, BooleansAndEmptyValues)
{
    TRatFichierAliment t;
    ASSERT_TRUE(importer(kData + "ok/booleans.csv", 3, t)) << ui.lastMessage();
    struct Cas { int no; const char* champ; const char* attendu; };
    const Cas cas[] = {
        {5, "ALI_CALCAUTOIT3", "True"}, {5, "ALI_CALCAUTOAGE", "True"}, {5, "ALI_AUTOUPDATE", "True"},
        {5, "ALI_READONLY", "False"},   {5, "ALI_OPTIPROTTAN", "False"}, {6, "ALI_CALCAUTOIT3", "False"},
        {6, "ALI_CALCAUTOAGE", "True"}, {6, "ALI_AUTOUPDATE", "<empty>"}, {6, "ALI_READONLY", "False"},
        {6, "ALI_OPTIPROTTAN", "<empty>"},
    };
    for (const Cas& c : cas) {
        ASSERT_TRUE(aller(t, c.no));
        EXPECT_EQ(texteDe(t.fieldByName(c.champ)), c.attendu) << c.no << " " << c.champ;
    }

    // In mode 3 an empty value clears its field, an empty last value leaves it untouched.
    TRatFichierAliment m;
    ajouter(m, 5, {{"ALI_NOM", "Ancien"}, {"ALI_CAT", "Céréales"}, {"ALI_PMS", 80.0}});
    ajouter(m, 6, {{"ALI_NOM", "Ancien"}, {"ALI_CAT", "Céréales"}, {"ALI_PMS", 80.0}});
    ajouter(m, 7, {{"ALI_NOM", "Ancien"}, {"ALI_CAT", "Céréales"}, {"ALI_PMS", 80.0}});
    ASSERT_TRUE(importer(kData + "ok/missing-columns.csv", TImportFichierAli::ModeMettreAJour, m)) << ui.lastMessage();
    struct Attendu { int no; const char* nom; bool catVide; };
    const Attendu attendus[] = {
        {5, "Orge", true},    // "5;Orge;;": ALI_CAT emptied, ALI_PMS last and empty
        {6, "Maïs", false},   // "6;Maïs": the other columns not given
        {7, "Avoine", false}, // "7;Avoine;": ALI_CAT last and empty
    };
    for (const Attendu& a : attendus) {
        ASSERT_TRUE(aller(m, a.no));
        EXPECT_EQ(m.fieldByName("ALI_NOM").asString(), a.nom);
        EXPECT_EQ(m.fieldByName("ALI_CAT").isNull(), a.catVide) << a.no;
        EXPECT_EQ(m.fieldByName("ALI_PMS").asFloat(), 80.0) << a.no;
    }
}

TEST_F(FeedText, AutomaticFatValuesOnImport)
{
    TRatFichierAliment t;
    ajouter(t, 5, {{"ALI_CALCAUTOIT3", true}, {"ALI_CALCAUTOAGE", true}, {"ALI_C182", 8.0}, {"ALI_C183", 40.0},
                   {"ALI_MATGRALIBRE", 50.0}, {"ALI_AGMONO", 10.0}, {"ALI_AGSATURE", 5.0}});
    ajouter(t, 6, {{"ALI_CALCAUTOAGE", true}, {"ALI_AGMONO", 10.0}, {"ALI_AGSATURE", 5.0}, {"ALI_UEL", 1.0}});
    ecrire(dir / "gras.csv", "Velantix\r\nALI_NO;ALI_AG\r\n5;30\r\n6;30\r\n");
    ASSERT_TRUE(importer(p("gras.csv"), TImportFichierAli::ModeMettreAJour, t)) << ui.lastMessage();
    ASSERT_TRUE(aller(t, 5));
    EXPECT_DOUBLE_EQ(t.fieldByName("ALI_IT3").asFloat(), (40 - 8.0 / 4) * 50 / 100);
    EXPECT_DOUBLE_EQ(t.fieldByName("ALI_AGE").asFloat(), (10 * 1.5 + (8 + 40) * 2.5 / 10) * (50.0 / 10) * 0.85);
    ASSERT_TRUE(aller(t, 6));
    EXPECT_DOUBLE_EQ(t.fieldByName("ALI_AGE").asFloat(), 0); // a forage
    EXPECT_TRUE(t.fieldByName("ALI_IT3").isNull());
}

// ---- numbering ----

TEST_F(FeedText, NumberingModes)
{
    struct Cas {
        int mode;
        std::vector<int> numeros; // of the table after the import, in row order
        std::vector<std::pair<int, const char*>> noms;
    };
    // The destination holds 3, 7 and 10; the file numbers 11, 3, 50, 7.
    const Cas cas[] = {
        {0, {10, 11, 3, 50, 7}, {{3, "Orge importée"}, {7, "Blé importé"}, {10, "Dix"}, {11, "Pois"}}},
        // 11 is taken over unchanged and does not raise the largest number (10): the new
        // number of the taken 3 skips it rather than giving a second feed 11.
        {1,
         {3, 7, 10, 11, 12, 50, 13},
         {{3, "Trois"}, {11, "Pois"}, {12, "Orge importée"}, {50, "Luzerne"}, {13, "Blé importé"}}},
        {2, {3, 7, 10, 11, 12, 13, 14}, {{3, "Trois"}, {11, "Pois"}, {12, "Orge importée"}, {14, "Blé importé"}}},
        {3, {3, 7, 10, 11, 50}, {{3, "Orge importée"}, {7, "Blé importé"}, {50, "Luzerne"}, {11, "Pois"}}},
        {9, {3, 7, 10, 0, 0, 0, 0}, {}},
    };
    for (const Cas& c : cas) {
        TRatFichierAliment t;
        ajouter(t, 3, {{"ALI_NOM", "Trois"}, {"ALI_CAT", "Gardée"}});
        ajouter(t, 7, {{"ALI_NOM", "Sept"}, {"ALI_CAT", "Gardée"}});
        ajouter(t, 10, {{"ALI_NOM", "Dix"}});
        ASSERT_TRUE(importer(kData + "ok/numbering.csv", c.mode, t)) << c.mode << ui.lastMessage();
        EXPECT_EQ(numeros(t), c.numeros) << "mode " << c.mode;
        for (const auto& [no, nom] : c.noms) {
            ASSERT_TRUE(aller(t, no)) << c.mode << " " << no;
            EXPECT_EQ(t.fieldByName("ALI_NOM").asString(), nom) << "mode " << c.mode << " feed " << no;
        }
        if (c.mode == 3) { // an update keeps what the file does not give
            ASSERT_TRUE(aller(t, 3));
            EXPECT_EQ(t.fieldByName("ALI_CAT").asString(), "Gardée");
        }
        if (c.mode == 0) { // a replaced feed keeps nothing of the old one
            ASSERT_TRUE(aller(t, 3));
            EXPECT_TRUE(t.fieldByName("ALI_CAT").isNull());
        }
    }

    // New numbers of an empty table start at 1000 when the file's first number does.
    for (int mode : {1, 2}) {
        TRatFichierAliment t;
        t.open();
        ASSERT_TRUE(importer(kData + "ok/secondary-range.csv", mode, t));
        EXPECT_EQ(numeros(t), (mode == 2 ? std::vector<int>{1000, 1001, 1002} : std::vector<int>{1005, 1020, 1000}))
            << mode;
    }
}

TEST_F(FeedText, NumberingIntoTheRangeOfTheOpenFile)
{
    // The file numbers 3, 5, 1007 and 2500; the destination holds 1003 (secondary
    // file) or 3 (principal file). Mode 0 and 3 give a principal feed its secondary
    // number and back, so a second import replaces the same feeds.
    ecrire(dir / "plage.csv", "Velantix\r\nALI_NO;ALI_NOM\r\n3;A\r\n5;B\r\n1007;C\r\n2500;D\r\n");
    struct Cas {
        int plage;
        int mode;
        std::vector<int> numeros; // sorted
        int crees;
        int remplaces;
    };
    using L = TImportFichierAli;
    const Cas cas[] = {
        {L::PlageSec, L::ModeRemplacer, {1003, 1005, 1007, 2500}, 3, 1},
        {L::PlageSec, L::ModeNouveauSiExiste, {1003, 1004, 1005, 1007, 2500}, 4, 0},
        {L::PlageSec, L::ModeToujoursNouveau, {1003, 1004, 1005, 1006, 1007}, 4, 0},
        {L::PlageSec, L::ModeMettreAJour, {1003, 1005, 1007, 2500}, 3, 1},
        // 2500 has no principal number of its own: the next free one.
        {L::PlagePrinc, L::ModeRemplacer, {3, 4, 5, 7}, 3, 1},
        {L::PlagePrinc, L::ModeMettreAJour, {3, 4, 5, 7}, 3, 1},
        {L::PlagePrinc, L::ModeToujoursNouveau, {3, 4, 5, 6, 7}, 4, 0},
        {L::PlageLibre, L::ModeRemplacer, {3, 5, 1003, 1007, 2500}, 4, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "range " << c.plage << " mode " << c.mode);
        TRatFichierAliment t;
        ajouter(t, c.plage == L::PlagePrinc ? 3 : 1003, {{"ALI_NOM", "Avant"}});
        TImportFichierAli lecteur;
        lecteur.FichierSource = p("plage.csv");
        lecteur.ModeNumerotation = c.mode;
        lecteur.Plage = c.plage;
        lecteur.TableDestination = &t;
        ASSERT_TRUE(lecteur.Importer()) << ui.lastMessage();
        std::vector<int> n = numeros(t);
        std::sort(n.begin(), n.end());
        EXPECT_EQ(n, c.numeros);
        EXPECT_EQ(lecteur.NbCrees, c.crees);
        EXPECT_EQ(lecteur.NbRemplaces, c.remplaces);
    }
}

// ---- the runs of the dialogs ----

class FeedTextRuns : public FeedText {
protected:
    void SetUp() override
    {
        FeedText::SetUp();
        ASSERT_NO_FATAL_FAILURE(creer(p("princ.ali"), {{5, "Orge"}, {7, "Blé"}}, ""));
    }
    // Writes a feed file holding those feeds, with that password.
    void creer(const std::string& nom, const std::vector<std::pair<int, const char*>>& aliments,
               const std::string& motDePasse)
    {
        TRatFichierAliment t;
        t.open();
        for (const auto& [no, n] : aliments)
            ajouter(t, no, {{"ALI_NOM", n}, {"ALI_PMS", 85.5}, {"ALI_AMIDRUMEN", 3.0}});
        TESFichierAliment f;
        f.NomFichierPrinc = f.NomFichierSec = f.NomFichierUsine = nom;
        f.MotDePassePrinc = f.MotDePasseSec = f.MotDePasseUsine = motDePasse;
        const bool melange = !aliments.empty() && aliments.front().first < 1000 && aliments.back().first > 999;
        const int partie = melange ? 3 : aliments.empty() || aliments.front().first < 1000 ? 0 : 1;
        ASSERT_TRUE(f.EnregistrerFichiersAliment(t, partie, false));
    }
    struct Lu {
        bool ok = false;
        std::string motDePasse;
        std::vector<int> numeros;
        std::unique_ptr<TRatFichierAliment> table = std::make_unique<TRatFichierAliment>();
    };
    Lu lireFichier(const std::string& nom)
    {
        Lu l;
        TESFichierAliment f;
        f.NomFichierPrinc = f.NomFichierSec = nom;
        l.ok = f.ChargerFichiersAliment(*l.table, 2, true, false, false, true);
        l.motDePasse = f.MotDePassePrinc;
        l.table->sortOn("ALI_NO");
        l.numeros = numeros(*l.table);
        return l;
    }
    std::string ini(const char* cle) { return LireIni(RatApp->FichierIni(), "PARAMETRES", cle); }
    void ouvrirBibliotheque()
    {
        dm = std::make_unique<TDmAliments>();
        DmAliments = dm.get();
        RatApp->FichierAliment->NomFichierPrinc = p("princ.ali");
        ASSERT_TRUE(dm->LoadFichierAliment(2, true));
    }
    Hote hote;
    TImportFichierAli lecteur;
};

TEST_F(FeedTextRuns, ImportIntoNewFilesSavesTheRightPart)
{
    struct Cas { const char* texte; const char* dest; std::vector<int> numeros; };
    const Cas cas[] = {
        {"Velantix\r\nALI_NO;ALI_NOM\r\n5;Orge\r\n", "neuf", {5}},
        {"Velantix\r\nALI_NO;ALI_NOM\r\n1005;Colza\r\n1010;Soja\r\n", "sec.ali", {1005, 1010}},
        {"Velantix\r\nALI_NO;ALI_NOM\r\n5;Orge\r\n1005;Colza\r\n", "mixte.ali", {5, 1005}},
    };
    for (const Cas& c : cas) {
        ui.clear();
        ecrire(dir / "in.csv", c.texte);
        std::string dest = p(c.dest);
        EXPECT_EQ(ImporterAliments(p("in.csv"), dest, 3, lecteur, hote), ResultatTransfert::Fait) << ui.lastMessage();
        if (std::string(c.dest) == "neuf") {
            EXPECT_EQ(dest, p("neuf.ali"));
        }
        // Every feed of these texts is new to its file.
        EXPECT_EQ(messages(), std::vector<std::string>{tr(100060) + "\n" + tr(100223) + " " +
                                                       std::to_string(c.numeros.size()) + "\n" + tr(100224) + " 0"});
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Information);
        const Lu l = lireFichier(dest);
        ASSERT_TRUE(l.ok) << c.dest;
        EXPECT_EQ(l.numeros, c.numeros) << c.dest;
        EXPECT_EQ(ini("LASTIMPORTFILE"), p("in.csv"));
        EXPECT_EQ(ini("LASTDESTIMPORTFILE"), dest);
    }
    EXPECT_TRUE(hote.demandes.empty());
}

TEST_F(FeedTextRuns, ProtectedDestinationAsksAndKeepsItsPassword)
{
    creer(p("prot.ali"), {{5, "Orge"}, {1005, "Colza"}}, "Secret");
    ecrire(dir / "in.csv", "Velantix\r\nALI_NO;ALI_NOM\r\n6;Avoine\r\n");
    const std::string avant = lire(dir / "prot.ali");
    std::string dest = p("prot.ali");
    // Refused: nothing done, nothing said.
    EXPECT_EQ(ImporterAliments(p("in.csv"), dest, 3, lecteur, hote), ResultatTransfert::Annule);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(lire(dir / "prot.ali"), avant);
    EXPECT_EQ(ini("LASTIMPORTFILE"), "");
    // Given: saved as one file of every feed, which keeps its password.
    hote.reponses = {true};
    EXPECT_EQ(ImporterAliments(p("in.csv"), dest, 3, lecteur, hote), ResultatTransfert::Fait) << ui.lastMessage();
    ASSERT_EQ(hote.demandes.size(), 2u);
    EXPECT_EQ(hote.demandes[1], (std::pair<int, std::string>{100066, "Secret"}));
    const Lu l = lireFichier(dest);
    EXPECT_EQ(l.numeros, (std::vector<int>{5, 6, 1005}));
    EXPECT_EQ(l.motDePasse, "Secret");
}

// Exported and imported back in mode 3 into the file it came from: texts and
// Booleans unchanged, numbers kept to 15 significant digits, and the fields the
// export leaves out keep their values.
TEST_F(FeedTextRuns, ExportThenUpdateTheSameFileChangesNothing)
{
    TRatFichierAliment t;
    ajouter(t, 5, {{"ALI_NOM", "Orge; \"bio\""}, {"ALI_COMMENT", "ligne 1\r\nligne 2\n\tfin"},
                   {"ALI_UFL", 1.0 / 3}, {"ALI_PDIN", 123456.789012345678}, {"ALI_MO", 1.5e-7},
                   {"ALI_VAL3", -0.000123456789012345}, {"ALI_AMIDRUMEN", 12.5}, {"ALI_C182", 4.0},
                   {"ALI_LINKEDFILE", "C:\\lien.ali"}, {"ALI_READONLY", true}, {"ALI_AUTOUPDATE", false},
                   {"ALI_OPTIUNITE", ""}, {"ALI_OPTIPROTTAN", true}, {"ALI_DEFOPTIMAX", 30.0}});
    ajouter(t, 1005, {{"ALI_NOM", "Colza"}, {"ALI_PMS", 88.0}, {"ALI_CALCAUTOPA", true}});
    {
        TESFichierAliment f;
        f.NomFichierUsine = p("meme.ali");
        ASSERT_TRUE(f.EnregistrerFichiersAliment(t, 3, false));
    }
    Lu avant = lireFichier(p("meme.ali"));
    std::string csv = p("meme.csv");
    ASSERT_EQ(ExporterAliments(p("meme.ali"), csv, hote), ResultatTransfert::Fait) << ui.lastMessage();
    std::string dest = p("meme.ali");
    ASSERT_EQ(ImporterAliments(csv, dest, TImportFichierAli::ModeMettreAJour, lecteur, hote), ResultatTransfert::Fait)
        << ui.lastMessage();
    Lu apres = lireFichier(dest);
    ASSERT_EQ(avant.numeros, apres.numeros);
    TRatFichierAliment& a = *avant.table;
    TRatFichierAliment& b = *apres.table;
    for (a.first(), b.first(); !a.eof(); a.next(), b.next())
        for (int c = 0; c < a.fieldCount(); ++c)
            EXPECT_EQ(texteDe(b.field(c)), texteDe(a.field(c)))
                << a.fieldByName("ALI_NO").asInteger() << " " << a.field(c).name();
}

// An existing destination that cannot be read was overwritten by the imported feeds alone.
TEST_F(FeedTextRuns, UnreadableDestinationIsRefusedNotOverwritten)
{
    ecrire(dir / "in.csv", "Velantix\r\nALI_NO;ALI_NOM\r\n6;Avoine\r\n");
    std::string tronque = lire(dir / "princ.ali");
    const std::vector<std::pair<const char*, std::string>> destinations = {
        {"garbage.ali", "not a feed file at all"},
        {"truncated.ali", tronque.substr(0, tronque.size() / 2)},
    };
    for (const auto& [nom, octets] : destinations) {
        ui.clear();
        ecrire(dir / nom, octets);
        std::string dest = p(nom);
        EXPECT_EQ(ImporterAliments(p("in.csv"), dest, 3, lecteur, hote), ResultatTransfert::Echec) << nom;
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.lastMessage(), tr(100054) + " : " + dest) << nom;
        EXPECT_EQ(lire(dir / nom), octets) << nom;
        EXPECT_FALSE(fs::exists(dest + ".bak")) << nom;
    }
    EXPECT_EQ(ini("LASTDESTIMPORTFILE"), "");
}

TEST_F(FeedTextRuns, FailedImportSavesNothing)
{
    const std::string avant = lire(dir / "princ.ali");
    std::string dest = p("princ.ali");
    EXPECT_EQ(ImporterAliments(kData + "broken/non-numeric-value.csv", dest, 3, lecteur, hote),
              ResultatTransfert::Echec);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, tr(100061));
    EXPECT_EQ(lire(dir / "princ.ali"), avant);
    std::string vide = "  ";
    EXPECT_EQ(ImporterAliments(p("in.csv"), vide, 3, lecteur, hote), ResultatTransfert::Incomplet);
    EXPECT_EQ(ui.lastMessage(), tr(100063));
}

TEST_F(FeedTextRuns, ImportIntoTheOpenPrincipalFileKeepsUnsavedChanges)
{
    creer(p("sec.ali"), {{1005, "Colza"}}, "");
    RatApp->FichierAliment->NomFichierSec = p("sec.ali");
    ASSERT_NO_FATAL_FAILURE(ouvrirBibliotheque());
    TRatFichierAliment& lib = *dm->RatFichierAliment;
    for (auto [no, nom] : {std::pair{7, "Blé modifié"}, std::pair{1005, "Colza modifié"}}) {
        ASSERT_TRUE(aller(lib, no));
        ASSERT_TRUE(lib.edit());
        lib.fieldByName("ALI_NOM").setAsString(nom);
        ASSERT_TRUE(lib.post());
    }
    ASSERT_TRUE(dm->PrincModified && dm->SecModified);
    ecrire(dir / "in.csv", "Velantix\r\nALI_NO;ALI_NOM\r\n9;Pois\r\n");
    std::string dest = p("princ.ali");
    EXPECT_EQ(ImporterAliments(p("in.csv"), dest, 3, lecteur, hote), ResultatTransfert::Fait) << ui.lastMessage();
    EXPECT_EQ(hote.enregistrementsPrinc, 1);
    // The library was reloaded from its files: the changes and the imported feed are all there.
    EXPECT_EQ(numeros(lib), (std::vector<int>{5, 7, 9, 1005}));
    ASSERT_TRUE(aller(lib, 7));
    EXPECT_EQ(lib.fieldByName("ALI_NOM").asString(), "Blé modifié");
    ASSERT_TRUE(aller(lib, 1005));
    EXPECT_EQ(lib.fieldByName("ALI_NOM").asString(), "Colza modifié");
    EXPECT_FALSE(dm->PrincModified || dm->SecModified);
}

TEST_F(FeedTextRuns, ExportOfTheOpenFileSavesItFirst)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirBibliotheque());
    TRatFichierAliment& lib = *dm->RatFichierAliment;
    ASSERT_TRUE(aller(lib, 5));
    ASSERT_TRUE(lib.edit());
    lib.fieldByName("ALI_NOM").setAsString("Orge modifiée");
    ASSERT_TRUE(lib.post());
    std::string dest = p("sortie");
    EXPECT_EQ(ExporterAliments(p("princ.ali"), dest, hote), ResultatTransfert::Fait) << ui.lastMessage();
    EXPECT_EQ(dest, p("sortie.csv"));
    EXPECT_EQ(hote.enregistrementsPrinc, 1);
    EXPECT_EQ(messages(), std::vector<std::string>{tr(100064)});
    EXPECT_EQ(ui.messages()[0].type, vx::ui::Confirmation);
    const std::vector<std::string> l = lignes(dest);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(decouper(l[2])[1], "Orge modifiée");
    EXPECT_EQ(ini("LASTORIGEXPORTFILE"), p("princ.ali"));
    EXPECT_EQ(ini("LASTEXPORTFILE"), dest);
}

TEST_F(FeedTextRuns, ExportChecksAndPassword)
{
    std::string dest = p("x.csv");
    EXPECT_EQ(ExporterAliments(p("absent.ali"), dest, hote), ResultatTransfert::Incomplet);
    EXPECT_EQ(ui.lastMessage(), tr(100062));
    std::string vide;
    EXPECT_EQ(ExporterAliments(p("princ.ali"), vide, hote), ResultatTransfert::Incomplet);
    EXPECT_EQ(ui.lastMessage(), tr(100063));

    creer(p("prot.ali"), {{1005, "Colza"}}, "Secret");
    ui.clear();
    EXPECT_EQ(ExporterAliments(p("prot.ali"), dest, hote), ResultatTransfert::Annule);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(fs::exists(dest));
    hote.reponses = {true};
    EXPECT_EQ(ExporterAliments(p("prot.ali"), dest, hote), ResultatTransfert::Fait);
    EXPECT_EQ(hote.demandes.back(), (std::pair<int, std::string>{100066, "Secret"}));
    EXPECT_EQ(decouper(lignes(dest)[2])[0], "1005");
}

// A source that could not be read, or only in part, gave an empty or partial text reported as done.
TEST_F(FeedTextRuns, UnreadableSourceFailsTheExport)
{
    ecrire(dir / "garbage.ali", "not a feed file");
    const std::string complet = fixtures::feedFile("3.0", fixtures::standardFeeds());
    ecrire(dir / "cut.ali", complet.substr(0, complet.size() - 100)); // the last record cut short
    ecrire(dir / "whole.ali", complet);
    for (const char* nom : {"garbage.ali", "cut.ali"}) {
        ui.clear();
        std::string dest = p("out.csv");
        EXPECT_EQ(ExporterAliments(p(nom), dest, hote), ResultatTransfert::Echec) << nom;
        EXPECT_EQ(ui.lastMessage(), tr(100065) + "\n" + tr(100054) + " : " + p(nom)) << nom;
        for (const auto& m : ui.messages())
            EXPECT_NE(m.text, tr(100064));
        EXPECT_FALSE(fs::exists(dest)) << nom;
    }
    std::string dest = p("out.csv");
    EXPECT_EQ(ExporterAliments(p("whole.ali"), dest, hote), ResultatTransfert::Fait) << ui.lastMessage();
    EXPECT_EQ(lignes(dest).size(), 5u);
    // Unwritable destination.
    ui.clear();
    dest = p("absent/out.csv");
    EXPECT_EQ(ExporterAliments(p("princ.ali"), dest, hote), ResultatTransfert::Echec);
    EXPECT_EQ(messages(), std::vector<std::string>{tr(100065)});
}

// The starter library exported and imported into an empty library gives back
// every exported value of every feed; a copy whose texts hold separators,
// quotes and line breaks as well.
TEST_F(FeedTextRuns, StarterLibraryRoundTrips)
{
    const std::string starter = std::string(VELANTIX_DATA_DIR) + "/Aliments/";
    {
        Lu l = lireFichier(starter + "Aliments.ali");
        ASSERT_TRUE(l.ok);
        ASSERT_GE(l.numeros.size(), 3u);
        TRatFichierAliment& t = *l.table;
        const char* noms[] = {"Orge; aplatie \"bio\"", "\"Maïs\" ; grain", "Foin #RC de prairie"};
        t.first();
        for (const char* n : noms) {
            ASSERT_TRUE(t.edit());
            t.fieldByName("ALI_NOM").setAsString(n);
            t.fieldByName("ALI_COMMENT").setAsString(std::string(n) + "\r\n2e ligne;\tfin\"");
            ASSERT_TRUE(t.post());
            t.next();
        }
        TESFichierAliment f;
        f.NomFichierPrinc = p("difficile.ali");
        ASSERT_TRUE(f.EnregistrerFichiersAliment(t, 0, false));
    }
    const std::vector<int> colonnes = ColonnesTexteAliment();
    for (const std::string& source : {starter + "Aliments.ali", starter + "MesAliments.ali", p("difficile.ali")}) {
        ui.clear();
        const std::string nom = fs::path(source).stem().string();
        std::string csv = p(nom + ".csv");
        ASSERT_EQ(ExporterAliments(source, csv, hote), ResultatTransfert::Fait) << ui.lastMessage();
        std::string dest = p("copie-" + nom + ".ali");
        ASSERT_EQ(ImporterAliments(csv, dest, TImportFichierAli::ModeRemplacer, lecteur, hote), ResultatTransfert::Fait)
            << ui.lastMessage();
        Lu avant = lireFichier(source);
        Lu apres = lireFichier(dest);
        ASSERT_TRUE(avant.ok && apres.ok);
        ASSERT_EQ(avant.numeros, apres.numeros) << nom;
        TRatFichierAliment& a = *avant.table;
        TRatFichierAliment& b = *apres.table;
        int accents = 0, separateurs = 0;
        for (a.first(), b.first(); !a.eof(); a.next(), b.next()) {
            for (int c : colonnes) {
                if (feedField(std::size_t(c)).calculated)
                    continue;
                EXPECT_EQ(texteDe(b.field(c)), texteDe(a.field(c)))
                    << nom << " feed " << a.fieldByName("ALI_NO").asInteger() << " " << a.field(c).name();
            }
            const std::string s = a.fieldByName("ALI_NOM").asString() + a.fieldByName("ALI_COMMENT").asString();
            accents += vx::cp1252Length(s) != s.size();
            separateurs += s.find_first_of(";\"\r\n") != std::string::npos;
        }
        if (nom == "Aliments") {
            EXPECT_GT(accents, 0);
        }
        if (nom == "difficile") {
            EXPECT_EQ(separateurs, 3);
        }
    }
    EXPECT_TRUE(hote.demandes.empty());
}

} // namespace
