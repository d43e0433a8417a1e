// The parameter-file manager without its window: what each filter item shows,
// the values a file cannot hold, the loaded set split into its files and written
// so that a failure leaves every file as it was, the import check, and the
// productions that share a common file.
#include "settings/GestionParametres.h"
#include "settings/SauvegardeParametres.h"

#include "core/Scrambler.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/ParamFileText.h"
#include "ration/RatParametres.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace fs = std::filesystem;
using namespace gestionparams;

namespace {

// Returns -2 when the label is not an item, a value distinct from -1, which LigneAcceptee treats
// as typed text.
int indexFichier(const std::string& libelle)
{
    const auto e = ElementsFiltreFichier();
    for (std::size_t i = 0; i < e.size(); ++i)
        if (libelle == e[i].Libelle)
            return int(i);
    return -2;
}

int indexType(const std::string& libelle)
{
    const auto e = ElementsFiltreType();
    for (std::size_t i = 0; i < e.size(); ++i)
        if (libelle == e[i].Libelle)
            return int(i);
    return -2;
}

// The visible columns as a list of indexes.
std::vector<int> colonnes(const std::array<bool, NombreColonnes>& v)
{
    std::vector<int> r;
    for (int c = 0; c < NombreColonnes; ++c)
        if (v[std::size_t(c)])
            r.push_back(c);
    return r;
}

// The first ColonnesFichier field names joined by tabs and ended by the A4 byte, the expected
// header of every file text.
std::string entete()
{
    std::string e;
    for (int i = 0; i < TRatParametres::ColonnesFichier; ++i)
        e += std::string(i ? "\t" : "") + TRatParametres::Fields()[std::size_t(i)].Name;
    return e + "\xA4";
}

// One record of 21 values: id, number, long name, formula, file-less rest empty but the code type.
std::string ligne(const std::string& id, const std::string& num, const std::string& nom, const std::string& formule,
                  const std::string& codeType)
{
    // Slot 2 stays empty, so the long name sits at index 3; the file texts are compared byte for
    // byte with entete plus these records.
    std::vector<std::string> v(21);
    v[0] = id;
    v[1] = num;
    v[3] = nom;
    v[4] = formule;
    v[19] = codeType;
    return paramtext::joinRecord(v);
}

} // namespace

TEST(GestionParametres, FilterItemsKeepTheirFilesAndCodeTypes)
{
    struct Cas {
        const char* fichier;
        const char* type;
        int parFile;
        std::optional<int> codeType;
        bool accepte;
    } cas[] = {
        {"(Tous)", "(Tous)", 3, 110, true},
        {"(Tous)", "(Tous)", 0, std::nullopt, true},
        {"Spécifique et Communs", "(Tous)", 0, 110, false},
        {"Spécifique et Communs", "(Tous)", 2, 110, true},
        {"Spécifique", "(Tous)", 1, 10, true},
        {"Spécifique", "(Tous)", 2, 10, false},
        {"Commun 1", "Coefficients de calcul", 2, 110, true},
        {"Commun 1", "Coefficients de calcul", 2, 100, false},
        {"Commun 1", "Coefficients de calcul", 1, 110, false},
        {"Commun 2", "(Tous)", 3, 50, true},
        {"Utilisateur", "Environnement", 0, 140, true},
        {"Utilisateur", "Environnement", 0, std::nullopt, false},
        {"Utilisateur", "Paramètres économiques", 1, 500, false},
        {"(Tous)", "Transition début de lactation", 1, 600, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.fichier) + " / " + c.type + " / " + std::to_string(c.parFile));
        ASSERT_GE(indexFichier(c.fichier), 0);
        ASSERT_GE(indexType(c.type), 0);
        // The fourth argument tells whether the code type is null; 0 is passed as its value in
        // that case.
        EXPECT_EQ(LigneAcceptee(indexFichier(c.fichier), indexType(c.type), c.parFile, !c.codeType,
                                c.codeType.value_or(0)),
                  c.accepte);
    }
    // A typed text that is no item keeps every code type.
    EXPECT_TRUE(LigneAcceptee(0, -1, 1, false, 4242));
    EXPECT_EQ(ElementsFiltreFichier().size(), 6u);
    EXPECT_EQ(ElementsFiltreType().size(), 17u);
}

TEST(GestionParametres, EachCodeTypeShowsItsColumnsAndColour)
{
    struct Cas {
        const char* type;
        bool cles;
        std::vector<int> attendues;
        bool titres;
        int couleur;
    } cas[] = {
        {"(Tous)", false, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, true, CouleurAucune},
        {"Description du type de ration", false, {0, 1, 2, 3}, true, CouleurFaceBouton},
        {"Critères résultat", false, {0, 1, 2, 3, 16}, true, 0xE7E3CE},
        {"Colonnes", false, {0, 1, 16, 17}, true, 0xCCFFCC},
        {"Recommandations", false, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14}, true, 0x99CCFF},
        {"Coefficients de calcul", false, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 15}, true, 0x66FFCC},
        {"Coefficients de calcul", true, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 15, 18, 19}, true, 0x66FFCC},
        {"Colonnes des objectifs", false, {0, 1, 2, 3, 8, 9, 16, 17}, true, 0xE7E3CE},
        {"Paramètres économiques", false, {0, 1, 2, 3, 6, 7, 10, 11, 15}, true, 0xCCFFCC},
        {"Environnement", false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}, false, 0xE7E3CE},
        {"UF à utiliser", false, {0, 1, 2, 3}, true, 0xC1FDCD},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type);
        const int i = indexType(c.type);
        ASSERT_GE(i, 0);
        // With the second argument true, the calculation coefficients also show columns 18 and 19.
        EXPECT_EQ(colonnes(ColonnesVisibles(i, c.cles)), c.attendues);
        EXPECT_EQ(TitresVisibles(i), c.titres);
        const int code = ElementsFiltreType()[std::size_t(i)].CodeType;
        // An item whose CodeType is negative, such as "(Tous)", has no colour lookup, so its
        // couleur entry goes unchecked.
        if (code >= 0)
            EXPECT_EQ(CouleurTypeCode(code), c.couleur);
    }
    // A typed text: the columns of "(Tous)"; an unknown code type keeps the grid's colour.
    EXPECT_EQ(colonnes(ColonnesVisibles(-1, false)), colonnes(ColonnesVisibles(0, false)));
    EXPECT_EQ(CouleurTypeCode(4242), CouleurAucune);
    // Column 19 is PAR_NUM, titled "Numéro".
    EXPECT_EQ(std::string(TitresColonnes()[19]), "Numéro");
    EXPECT_EQ(std::string(ChampsColonnes()[19]), "PAR_NUM");
}

TEST(GestionParametres, ValuesThatWouldBreakTheFileAreNamed)
{
    const std::pair<const char*, const char*> cas[] = {
        {"0.5 * PV", ""},
        {"Vache laitière", ""},
        {"a\tb", "TAB"},
        {"prix \xC2\xA4 kg", "\xC2\xA4"},
        {"ligne 1\nligne 2", "saut de ligne"},
        {"fin\r", "saut de ligne"},
        // Another character whose UTF-8 form holds the byte A4 is harmless.
        {"\xE2\x82\xA4", ""},
    };
    // CaractereInterdit returns the name of the first offending character, or an empty string.
    for (const auto& [valeur, attendu] : cas)
        EXPECT_EQ(CaractereInterdit(valeur), attendu) << valeur;
}

class SauvegardeJeu : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.open();
        // Rows out of order, of every file, with an unnamed one that no file keeps.
        ajouter("Z2", 20, 1, "second", "x", 10);
        ajouter("U1", 5, 0, "user", "1.5", 110);
        ajouter("C", 7, 2, "commun", "BOVINS", 10);
        // The row with an empty id is expected in none of the file texts.
        ajouter("", 1, 1, "sans id", "", 10);
        ajouter("S1", 5, 1, "first", "y", 50);
        ajouter("D", 3, 3, "deux", "", 140);
    }
    void ajouter(const std::string& id, int num, int fichier, const std::string& nom, const std::string& formule,
                 int code)
    {
        ASSERT_TRUE(table.append());
        table.fieldByName("PAR_ID").setAsString(id);
        table.fieldByName("PAR_NUM").setAsInteger(num);
        table.fieldByName("PAR_FILE").setAsInteger(fichier);
        table.fieldByName("PAR_NOMLONG").setAsString(nom);
        table.fieldByName("PAR_FORMULE").setAsString(formule);
        table.fieldByName("PAR_CODETYPE").setAsInteger(code);
        ASSERT_TRUE(table.post());
    }
    // "<absent>" turns a missing file into a visible mismatch, not an empty text.
    std::string lire(const std::string& f) { return vx::fs::readFile(f).value_or("<absent>"); }

    TRatParametres table;
    TempDir dossier{TempDir::Empty};
    vx::ui::ScriptedUi ui;
    // Members are built in declaration order, so ui exists before installe binds it for the
    // fixture's lifetime.
    vx::ui::ScopedUi installe{ui};
};

TEST_F(SauvegardeJeu, EachFileGetsItsRowsSortedAndReadsBack)
{
    table.SystemeSeul = true;
    table.setFiltered(true); // the manager's filter is on while it saves
    // One text for each PAR_FILE value, indexed 0 to 3, each with its rows sorted by PAR_NUM.
    const auto textes = TextesParFichier(table);
    EXPECT_EQ(textes[0], entete() + ligne("U1", "5", "user", "1.5", "110"));
    EXPECT_EQ(textes[1], entete() + ligne("S1", "5", "first", "y", "50") + ligne("Z2", "20", "second", "x", "10"));
    EXPECT_EQ(textes[2], entete() + ligne("C", "7", "commun", "BOVINS", "10"));
    EXPECT_EQ(textes[3], entete() + ligne("D", "3", "deux", "", "140"));
    // Splitting leaves the filter on and the sort order set to PAR_NUM then PAR_FILE.
    EXPECT_TRUE(table.filtered());
    EXPECT_EQ(table.sortFields(), "PAR_NUM;PAR_FILE");

    // Written as a production's two files with its common file, then loaded back.
    const std::string d = dossier.path();
    // With an empty fourth argument, the second common target is an empty path.
    const auto cibles = CiblesJeu(d, 10020, "BOVINS", "");
    EXPECT_EQ(cibles[0], d + "RA10020.par");
    EXPECT_EQ(cibles[2], d + "BOVINS.syr");
    EXPECT_EQ(cibles[3], "");
    // Each target gets its own temporary, and a successful write removes every temporary.
    const ResultatEcriture r = EcrireCibles({{cibles[0], d + "TempUser.tmp", textes[0]},
                                             {cibles[1], d + "TempSyst.tmp", textes[1]},
                                             {cibles[2], d + "TempCom1.tmp", textes[2]}});
    ASSERT_TRUE(r.Ok) << r.Raison;
    // The system file is stored scrambled and ended by CRLF.
    EXPECT_EQ(lire(cibles[1]), ScrambleText(textes[1]) + "\r\n");
    for (const char* t : {"TempUser.tmp", "TempSyst.tmp", "TempCom1.tmp"})
        EXPECT_FALSE(fs::exists(d + t)) << t;
    // The linked file is named by row "SysLinkedTo1", which this set lacks: read it alone.
    TRatParametres relu;
    relu.RepertoireSource = d;
    relu.TypeRation = 10020;
    relu.open();
    // LoadParametres reads production 10020's files from RepertoireSource; the common file is then
    // read explicitly as link 1.
    ASSERT_TRUE(relu.LoadParametres());
    ASSERT_TRUE(relu.ReadParamFile(cibles[2], TRatParametres::OrigineLien1));
    std::vector<std::string> lignes;
    for (relu.first(); !relu.eof(); relu.next())
        lignes.push_back(relu.fieldByName("PAR_ID").asString() + "/" + relu.fieldByName("PAR_FILE").asString() + "/"
                         + relu.fieldByName("PAR_FORMULE").asString());
    // User, specific, then common rows; D from file 3 was never written.
    EXPECT_EQ(lignes, (std::vector<std::string>{"U1/0/1.5", "S1/1/y", "Z2/1/x", "C/2/BOVINS"}));
}

TEST_F(SauvegardeJeu, AFailureLeavesEveryTargetAsItWasAndNoTemporary)
{
    const std::string d = dossier.path();
    const auto textes = TextesParFichier(table);
    // A separate temporaries folder lets the second case turn a temporary's path into a directory.
    fs::create_directories(d + "tmp");
    struct Cas {
        const char* nom;
        std::function<void()> injecter;
        std::string temporaires; // the temporary folder
        std::string fichierEnCause;
    } cas[] = {
        // The second target cannot be replaced: the first, already replaced, gets its content back.
        {"read-only target", [&] { fs::permissions(d + "RA10.syr", fs::perms::owner_read); }, d + "tmp/",
         d + "RA10.syr"},
        // The second temporary cannot be written: the first is removed, no target touched.
        {"temporary taken", [&] { fs::create_directories(d + "tmp/TempSyst.tmp"); }, d + "tmp/",
         d + "tmp/TempSyst.tmp"},
        // A folder nothing can be created in, even by the super-user.
        {"temporary folder refused", [] {}, "/proc/", "/proc/TempUser.tmp"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (const char* f : {"RA10.par", "RA10.syr"}) {
            std::error_code ec;
            // Write permission is put back each pass in case an earlier case made the file
            // read-only; the error_code overload keeps a missing file from throwing.
            fs::permissions(d + f, fs::perms::owner_all, fs::perm_options::add, ec);
            std::ofstream(d + f, std::ios::binary) << "avant " << f;
        }
        // A backup left by an earlier pass is removed, so each case starts with only the two
        // targets.
        fs::remove(d + "RA10.par.bak");
        c.injecter();
        const ResultatEcriture r = EcrireCibles({{d + "RA10.par", c.temporaires + "TempUser.tmp", textes[0]},
                                                 {d + "RA10.syr", c.temporaires + "TempSyst.tmp", textes[1]}});
        EXPECT_FALSE(r.Ok);
        // Fichier names the path that failed.
        EXPECT_EQ(r.Fichier, c.fichierEnCause);
        EXPECT_EQ(lire(d + "RA10.par"), "avant RA10.par");
        EXPECT_EQ(lire(d + "RA10.syr"), "avant RA10.syr");
        EXPECT_FALSE(fs::exists(c.temporaires + "TempUser.tmp"));
        // is_regular_file, because in the second case TempSyst.tmp is a directory that must stay
        // one.
        EXPECT_FALSE(fs::is_regular_file(c.temporaires + "TempSyst.tmp"));
        fs::remove_all(d + "tmp/TempSyst.tmp");
    }
}

TEST(GestionParametres, OnlyAParameterFileTextCanBeImported)
{
    // A header followed by two well-formed records, then a header alone, are both accepted.
    std::string lignes = paramtext::toLines(entete() + ligne("A", "1", "nom", "2", "10") + ligne("B", "2", "", "", "20"));
    std::string raison;
    EXPECT_TRUE(TexteImportable(lignes, &raison)) << raison;
    EXPECT_TRUE(TexteImportable(paramtext::toLines(entete())));
    // Rejected: a foreign header, an empty text, a record of 26 values, and a non-numeric PAR_NUM.
    const std::pair<std::string, const char*> refuses[] = {
        {"Nom;Prix\r\nfoin;12\r\n", "header"},
        {"", "header"},
        {paramtext::toLines(entete()) + "A" + std::string(25, '\t') + "\r\n", "values"},
        {paramtext::toLines(entete()) + "A\tdeux\r\n", "number"},
    };
    for (const auto& [texte, raisonAttendue] : refuses) {
        SCOPED_TRACE(texte);
        std::string r;
        EXPECT_FALSE(TexteImportable(texte, &r));
        // Each reason must contain the keyword of its fault.
        EXPECT_NE(r.find(raisonAttendue), std::string::npos) << r;
    }
}

TEST(GestionParametres, ProductionsSharingACommonFileAreListedAndBrokenFilesSkipped)
{
    TempDir dossier;
    // The shipped data files are copied into the temporary folder so that the broken one can be
    // added beside them.
    for (const auto& e : fs::directory_iterator(std::string(VELANTIX_DATA_DIR) + "/Data"))
        fs::copy_file(e.path(), dossier.data() + e.path().filename().string());
    // A system file whose record has more values than the table has columns.
    std::ofstream(dossier.data() + "RA99.syr", std::ios::binary)
        << ScrambleText(entete() + std::string(30, '\t') + "\xA4") << "\r\n";
    // The Traductor exists only around the ListerTypesLies call and is released right after.
    CreerTraductor(dossier.data(), 0);
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi installe(ui);
    // The result is a path to a text file listing one production name per line.
    const std::string liste = ListerTypesLies(dossier.data(), "BOVINS");
    LibererTraductor();
    const auto lignes = vx::fs::readTextLines(liste);
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), "Vache laitière en lactation"), lignes.end()) << liste;
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), "Chèvre laitière"), lignes.end()) << liste;
    EXPECT_EQ(std::find(lignes.begin(), lignes.end(), ""), lignes.end()) << liste;
    // RA99.syr has more values than columns: it gets one message naming it and is left out of the
    // list.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("RA99.syr"), std::string::npos);
    // A common file no production uses gives an empty string.
    EXPECT_EQ(ListerTypesLies(dossier.data(), "AUCUN"), "");
}
