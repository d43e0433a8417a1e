#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string readFixture(const std::string& relative)
{
    std::ifstream in(std::string(VELANTIX_TEST_DATA) + "/language/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(Traductor, LanguageColumnsAndSpecialTexts)
{
    const std::string csv = readFixture("ok/Language.csv");
    struct Case { int langue; int id; std::string expected; } cases[] = {
        {LangueFrancais, 100, "Rations"},
        {LangueAnglais, 100, "Rations"},
        {LangueEspagnol, 100, "Raciones"},
        {LangueItalien, 100, "Razioni"},
        {LangueIds, 100, "100"},
        {LangueIds, 99999, "Undefined ID : 99999"}, // ids shown only for rows that exist
        {5, 100, "Undefined ID : 100"},
        {-1, 33000, "Undefined ID : 33000"},
        {LangueFrancais, 101, ""},                  // "$EMPTY$"
        {LangueItalien, 101, ""},
        {LangueFrancais, 102, "Première\rSeconde"}, // "__" is a line break
        {LangueAnglais, 102, "First\rSecond"},
        {LangueFrancais, 104, "Texte français"},
        {LangueAnglais, 104, "Undefined ID : 104"}, // empty cell
        {LangueItalien, 105, "Undefined ID : 105"}, // missing trailing fields
        {LangueFrancais, 105, "Seulement le français"},
        {LangueFrancais, 4242, "Undefined ID : 4242"},
        {LangueFrancais, -7, "Undefined ID : -7"},
    };
    for (const auto& c : cases) {
        TTraductor t("");
        t.ChargerDepuisTexte(csv, c.langue);
        EXPECT_EQ(t.Traduire(c.id), c.expected) << "language " << c.langue << ", id " << c.id;
    }
}

TEST(Traductor, TextIdsAndFrenchLookup)
{
    TTraductor t("");
    t.ChargerDepuisTexte(readFixture("ok/Language.csv"), LangueAnglais);
    struct Case { std::string id; std::string texte; std::string francais; } cases[] = {
        {"100", "Rations", "Rations"},
        {"33000", "Forage", "Fourrage"},
        {"104", "Undefined ID : 104", "Texte français"},
        {"", "Undefined ID : ", "Undefined ID : "},
        {"abc", "Undefined ID : abc", "Undefined ID : abc"},
        {"99", "Undefined ID : 99", "Undefined ID : 99"},
        {"99999999999999", "Undefined ID : 99999999999999", "Undefined ID : 99999999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.TraduireTexte(c.id), c.texte) << c.id;
        EXPECT_EQ(t.TraduireEnFrancais(c.id), c.francais) << c.id;
    }
    EXPECT_EQ(t.ChercherIdParControleEtFrancais("CodesCategorieAliment", "Fourrage"), 33000);
    EXPECT_FALSE(t.ChercherIdParControleEtFrancais("CodesCategorieAliment", "fourrage").has_value());
}

TEST(Traductor, CurrencySymbolComesFromTheApplication)
{
    TTraductor t("");
    t.ChargerDepuisTexte(readFixture("ok/Language.csv"), LangueFrancais);
    EXPECT_EQ(t.Traduire(103), "Prix en "); // no application object: no symbol

    TempDir dir;
    dir.writeData("Velantix.ini", "[MONNAIE1]\r\nLIBELLE=Francs\r\nSYMBOLE=FF\r\n");
    TRatApplication app(dir.path());
    TRatApplication* previous = RatApp;
    RatApp = &app;
    EXPECT_EQ(t.Traduire(103), "Prix en FF");
    app.Monnaie1.Symbole = "%M1"; // a symbol holding the placeholder is put in once
    EXPECT_EQ(t.Traduire(103), "Prix en %M1");
    RatApp = previous;
}

TEST(Traductor, ExtraireChampCutsOneFieldAtATime)
{
    std::string line = "1;a;;b";
    EXPECT_EQ(TTraductor::ExtraireChamp(line), "1");
    EXPECT_EQ(TTraductor::ExtraireChamp(line), "a");
    EXPECT_EQ(TTraductor::ExtraireChamp(line), "");
    EXPECT_EQ(TTraductor::ExtraireChamp(line), "b");
    EXPECT_EQ(line, "");
    EXPECT_EQ(TTraductor::ExtraireChamp(line), "");
}

TEST(Traductor, BrokenFiles)
{
    {
        TTraductor t("");
        t.ChargerDepuisTexte(readFixture("broken/empty.csv"), LangueFrancais);
        EXPECT_EQ(t.NombreTextes(), 0u);
        t.ChargerDepuisTexte(readFixture("broken/header-only.csv"), LangueFrancais);
        EXPECT_EQ(t.NombreTextes(), 0u);
        EXPECT_EQ(t.Traduire(100), "Undefined ID : 100");
    }
    {
        TTraductor t("");
        t.ChargerDepuisTexte(readFixture("ok/Language.csv"), LangueFrancais);
        EXPECT_THROW(t.ChargerDepuisTexte(readFixture("broken/bad-id.csv"), LangueFrancais), vx::ConversionError);
        EXPECT_EQ(t.NombreTextes(), 0u); // nothing half-loaded
        try {
            t.ChargerDepuisTexte(readFixture("broken/bad-id.csv"), LangueFrancais);
        } catch (const vx::ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
        }
    }
    {
        TTraductor t("");
        t.ChargerDepuisTexte(readFixture("broken/no-separator.csv"), LangueFrancais);
        EXPECT_EQ(t.NombreTextes(), 2u);
        EXPECT_EQ(t.Traduire(100), "Undefined ID : 100");
        EXPECT_EQ(t.Traduire(101), "Undefined ID : 101");
    }
    {
        TTraductor t("");
        t.ChargerDepuisTexte(readFixture("broken/long-text.csv"), LangueAnglais);
        EXPECT_EQ(t.Traduire(100), std::string(250, 'E'));
        EXPECT_EQ(t.TraduireEnFrancais("100"), std::string(250, 'F'));
    }
    {
        // Every byte is some Windows-1252 character; CR, LF and CRLF all end a line.
        TTraductor t("");
        t.ChargerDepuisTexte(readFixture("broken/odd-bytes.csv"), LangueAnglais);
        EXPECT_EQ(t.NombreTextes(), 4u);
        EXPECT_EQ(t.TraduireEnFrancais("100"), "\xC3\xBF\xC3\xBE\xE2\x82\xAC\xC2\x9D");
        EXPECT_EQ(t.Traduire(100), "\xC3\x83\xC2\xA9");
        EXPECT_EQ(t.Traduire(102), "Undefined ID : 102");
        EXPECT_EQ(t.TraduireEnFrancais("102"), "y");
    }
}

TEST(Traductor, CutsTextsCountingWindows1252Characters)
{
    const std::string e250(250, '\xE9'); // "é" is one byte on disk, two in memory
    TTraductor t("");
    t.ChargerDepuisTexte("h\r\n7;c;" + e250 + "\xE9\xE9", LangueFrancais);
    const std::string expected = [] {
        std::string s;
        for (int i = 0; i < 250; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    EXPECT_EQ(t.Traduire(7), expected);
}

TEST(Traductor, RepeatedIdKeepsItsFirstRowAndBlankLinesAreSkipped)
{
    TTraductor t("");
    t.ChargerDepuisTexte("h\r\n1;a;Premier\r\n\r\n   \r\n1;b;Second\r\n +2 ;c;Deux\r\n", LangueFrancais);
    EXPECT_EQ(t.Traduire(1), "Premier");
    EXPECT_EQ(t.Traduire(2), "Deux");
}

TEST(Traductor, LoadsFromTheDataFolder)
{
    TempDir dir;
    TTraductor t(dir.data());
    EXPECT_THROW(t.ChargerLangue(LangueFrancais), ErreurFichierLangue);

    dir.writeData("Language.csv", "ID;Controle;French;English;Spanish;Italian\r\n100040;M;Sauver;Save;Guardar;Salva\r\n");
    t.ChargerLangue(LangueEspagnol);
    EXPECT_EQ(t.Traduire(100040), "Guardar");
    EXPECT_EQ(t.Langue(), LangueEspagnol);
    t.ChargerLangue(LangueIds);
    EXPECT_EQ(t.Traduire(100040), "100040");
}

TEST(Traductor, GlobalTableIsCreatedAndFreed)
{
    TempDir dir;
    EXPECT_THROW(CreerTraductor(dir.data(), 0), ErreurFichierLangue);
    EXPECT_EQ(Traductor, nullptr);
    dir.writeData("Language.csv", "h\r\n5;c;Cinq\r\n");
    ASSERT_NE(CreerTraductor(dir.data(), 0), nullptr);
    EXPECT_EQ(Traductor->Traduire(5), "Cinq");
    LibererTraductor();
    EXPECT_EQ(Traductor, nullptr);
}

TEST(Traductor, SharedTextFallsBackWithoutTableOrId)
{
    TTraductor t("");
    t.ChargerDepuisTexte("h\r\n5;c;Cinq\r\n", LangueFrancais);
    TTraductor* const avant = Traductor;
    Traductor = nullptr;
    EXPECT_EQ(Texte(5), "Undefined ID : 5");
    EXPECT_EQ(Texte(-3), "Undefined ID : -3");
    Traductor = &t;
    EXPECT_EQ(Texte(5), "Cinq");
    EXPECT_EQ(Texte(6), "Undefined ID : 6");
    Traductor = avant;
}

TEST(Traductor, ShippedTableHoldsTheCodeLabels)
{
    TTraductor t(std::string(VELANTIX_DATA_DIR) + "/Data/");
    for (int langue : {0, 1, 2, 3}) {
        t.ChargerLangue(langue);
        for (int id : {33000, 33001, 33002, 34000, 34010, 34021, 100025, 100026, 100027, 100028})
            EXPECT_EQ(t.Traduire(id).find("Undefined"), std::string::npos) << langue << " " << id;
    }
    t.ChargerLangue(LangueFrancais);
    EXPECT_EQ(t.Traduire(34000), "Non d\xC3\xA9" "fini"); // what the feed validator writes
}
