#include "platform/ini/IniFile.h"

#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "../fs/TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const std::string kOk = std::string(VELANTIX_TEST_DATA) + "/ini/ok/";
const std::string kBroken = std::string(VELANTIX_TEST_DATA) + "/ini/broken/";

class DecimalSeparator {
public:
    explicit DecimalSeparator(char c) : m_saved(vx::FormatSettings::decimalSeparator())
    {
        vx::FormatSettings::setDecimalSeparator(c);
    }
    ~DecimalSeparator() { vx::FormatSettings::setDecimalSeparator(m_saved); }

private:
    char m_saved;
};

TEST(IniFile, ReadsTheSettingsFile)
{
    vx::IniFile ini;
    ASSERT_TRUE(ini.load(kOk + "Velantix.ini"));
    struct Case { const char* section; const char* key; const char* value; };
    const Case cases[] = {
        {"MONNAIE1", "LIBELLE", "Euros"},
        {"monnaie1", "libelle", "Euros"},               // any case
        {"MONNAIE1", "NBRE_DECIMALES", "2"},            // blanks around "=" trimmed
        {"MONNAIE1", "SYMBOLE", "€"},                   // Windows-1252 on disk
        {"MONNAIES", "COEFFM1VERSM2", "6,55957"},
        {"ALIMENT", "FICHIER ALIMENT DEFAUT", "/home/conseil/Aliments/Base maïs.ali"},
        {"aliment", "Fichier Aliment Defaut", "/home/conseil/Aliments/Base maïs.ali"},
        {"EDITIONS", "LIGNE1COMMENTAIRE", "Première ligne\r\nSeconde ligne"},
        {"PARAMETRES", "MISSING", ""},
        {"MISSING", "LIBELLE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key), c.value) << c.section << "/" << c.key;

    EXPECT_EQ(ini.readString("MONNAIE2", "LIBELLE", "none"), "none");
    EXPECT_TRUE(ini.readBool("PARAMETRES", "DISPLAYCOUTCONTRAINTE", false));
    EXPECT_FALSE(ini.readBool("PARAMETRES", "DISPLAYPXI", false)); // "oui" is not "OUI"
    EXPECT_FALSE(ini.readBool("PARAMETRES", "AUTOACTIVATEOPTIM", true));
    EXPECT_TRUE(ini.readBool("MONNAIES", "DISPLAYM2", false));
    EXPECT_EQ(ini.readInteger("PARAMETRES", "NBLIGNESPARRATION", 0), 15);
    EXPECT_EQ(ini.readInteger("MONNAIE1", "NBKGPOURPRIXMP", 1), 1000);
    for (char sep : {'.', ','}) {
        DecimalSeparator s(sep);
        EXPECT_DOUBLE_EQ(ini.readCommaFloat("MONNAIES", "COEFFM1VERSM2", 0), 6.55957);
    }

    // Names keep their first-written spelling and their order; comments are not keys.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"MONNAIE1", "Monnaies", "PARAMETRES", "ALIMENT", "EDITIONS"}));
    EXPECT_EQ(ini.keys("monnaie1"), (std::vector<std::string>{"LIBELLE", "NBRE_DECIMALES", "SYMBOLE", "NBKGPOURPRIXMP"}));
    EXPECT_TRUE(ini.hasSection("MONNAIES"));
    EXPECT_TRUE(ini.hasKey("Monnaies", "displaym2"));
    EXPECT_FALSE(ini.hasKey("MONNAIES", "Settings of the program"));
}

TEST(IniFile, UnchangedFileSerializesAsRead)
{
    for (const char* name : {"Velantix.ini", "Langue.ini", "empty.ini"}) {
        const auto bytes = vx::fs::readFile(kOk + name);
        ASSERT_TRUE(bytes) << name;
        vx::IniFile ini;
        ini.parse(*bytes);
        std::string expected = *bytes;
        // The only change: the blanks around "=" that reading drops.
        if (std::string(name) == "Velantix.ini")
            expected.replace(expected.find("NBRE_DECIMALES = 2"), 18, "NBRE_DECIMALES=2");
        EXPECT_EQ(ini.serialize(), expected) << name;
    }
}

TEST(IniFile, EveryValueKindRoundTrips)
{
    for (char sep : {'.', ','}) {
        DecimalSeparator s(sep);
        vx::IniFile ini;
        ini.writeString("EDITIONS", "LIGNE1COMMENTAIRE", "Ligne 1\r\nLigne 2 é €");
        ini.writeString("EDITIONS", "LF", "a\nb");
        ini.writeString("EDITIONS", "CR", "a\rb");
        ini.writeString("EDITIONS", "EMPTY", "");
        ini.writeString("EDITIONS", "BLANKS", "inside blanks");
        ini.writeInteger("PARAMETRES", "NBLIGNESPARRATION", -2147483647 - 1);
        ini.writeInteger("PARAMETRES", "MAX", 2147483647);
        ini.writeOuiNon("PARAMETRES", "DISPLAYPXI", true);
        ini.writeOuiNon("PARAMETRES", "AUTOACTIVATEOPTIM", false);
        ini.writeOneZero("MONNAIES", "DISPLAYM2", true);
        ini.writeOneZero("MONNAIES", "OTHER", false);
        ini.writeCommaFloat("MONNAIES", "COEFFM1VERSM2", 6.55957);
        ini.writeCommaFloat("MONNAIES", "SMALL", -1.5e-7);
        ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", "/data/Base.ali");

        const std::string bytes = ini.serialize();
        EXPECT_NE(bytes.find("LIGNE1COMMENTAIRE=Ligne 1\xA4\xA4\xA4Ligne 2 \xE9 \x80\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("LF=a\xA4\xA4\xA4" "b\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("COEFFM1VERSM2=6,55957\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("SMALL=-1,5E-7\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("DISPLAYPXI=OUI\r\nAUTOACTIVATEOPTIM=NON\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("DISPLAYM2=1\r\nOTHER=0\r\n"), std::string::npos);

        vx::IniFile back;
        back.parse(bytes);
        EXPECT_EQ(back.readString("EDITIONS", "LIGNE1COMMENTAIRE"), "Ligne 1\r\nLigne 2 é €");
        EXPECT_EQ(back.readString("EDITIONS", "LF"), "a\r\nb");
        EXPECT_EQ(back.readString("EDITIONS", "CR"), "a\r\nb");
        EXPECT_EQ(back.readString("EDITIONS", "EMPTY", "default"), "");
        EXPECT_EQ(back.readString("EDITIONS", "BLANKS"), "inside blanks");
        EXPECT_EQ(back.keys("EDITIONS").size(), 5u); // no line break made a key of its own
        EXPECT_EQ(back.readInteger("PARAMETRES", "NBLIGNESPARRATION", 0), -2147483647 - 1);
        EXPECT_EQ(back.readInteger("PARAMETRES", "MAX", 0), 2147483647);
        EXPECT_TRUE(back.readBool("PARAMETRES", "DISPLAYPXI", false));
        EXPECT_FALSE(back.readBool("PARAMETRES", "AUTOACTIVATEOPTIM", true));
        EXPECT_TRUE(back.readBool("MONNAIES", "DISPLAYM2", false));
        EXPECT_FALSE(back.readBool("MONNAIES", "OTHER", true));
        EXPECT_DOUBLE_EQ(back.readCommaFloat("MONNAIES", "COEFFM1VERSM2", 0), 6.55957);
        EXPECT_DOUBLE_EQ(back.readCommaFloat("MONNAIES", "SMALL", 0), -1.5e-7);
        EXPECT_EQ(back.readString("aliment", "fichier aliment defaut"), "/data/Base.ali");
        EXPECT_EQ(back.serialize(), bytes);
    }
}

TEST(IniFile, TypedReadsFallBackToTheDefault)
{
    vx::IniFile ini;
    ini.parse("[S]\r\nOUI=OUI\r\nNON=NON\r\nONE=1\r\nZERO=0\r\nLOWER=oui\r\nYES=yes\r\nEMPTY=\r\n"
              "INT= 42 \r\nBIG=99999999999\r\nREAL=1.5\r\nCOMMA=1,5\r\nTEXT=abc\r\nGROUPED=1 000,5\r\n");
    struct BoolCase { const char* key; bool whenFalse; bool whenTrue; };
    const BoolCase bools[] = {
        {"OUI", true, true}, {"NON", false, false}, {"ONE", true, true}, {"ZERO", false, false},
        {"LOWER", false, true}, {"YES", false, true}, {"EMPTY", false, true}, {"MISSING", false, true},
    };
    for (const auto& c : bools) {
        EXPECT_EQ(ini.readBool("S", c.key, false), c.whenFalse) << c.key;
        EXPECT_EQ(ini.readBool("S", c.key, true), c.whenTrue) << c.key;
    }
    struct NumberCase { const char* key; int integer; double real; };
    const NumberCase numbers[] = {
        {"INT", 42, 42}, {"BIG", -1, 99999999999.0}, {"REAL", -1, 1.5}, {"COMMA", -1, 1.5},
        {"TEXT", -1, -1}, {"EMPTY", -1, -1}, {"GROUPED", -1, -1}, {"MISSING", -1, -1},
    };
    for (const auto& c : numbers) {
        EXPECT_EQ(ini.readInteger("S", c.key, -1), c.integer) << c.key;
        EXPECT_DOUBLE_EQ(ini.readCommaFloat("S", c.key, -1), c.real) << c.key;
    }
}

TEST(IniFile, WritingKeepsLayoutSpellingAndComments)
{
    vx::IniFile ini;
    ini.parse("; head\r\n[Parametres]\r\n; about\r\nLangue=0\r\n\r\n[Other]\r\n\r\n");
    ini.writeString("PARAMETRES", "LANGUE", "2");     // the existing key, any case
    ini.writeString("parametres", "NEW KEY", "x");    // after the last key
    ini.writeString("OTHER", "A", "1");               // before the closing blank line
    ini.writeString("Third", "B", "2");               // a new section at the end
    EXPECT_EQ(ini.serialize(),
              "; head\r\n[Parametres]\r\n; about\r\nLangue=2\r\nNEW KEY=x\r\n\r\n[Other]\r\nA=1\r\n\r\n"
              "[Third]\r\nB=2\r\n");
}

TEST(IniFile, FirstOfTwoEqualNamesCounts)
{
    vx::IniFile ini;
    ini.parse("[A]\nK=first\nk=second\n[B]\nX=1\n[a]\nL=merged\nK=third\n");
    EXPECT_EQ(ini.readString("A", "K"), "first");
    EXPECT_EQ(ini.readString("A", "L"), "merged");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ini.keys("A"), (std::vector<std::string>{"K", "L"}));
    ini.writeString("A", "K", "changed");
    EXPECT_EQ(ini.readString("A", "K"), "changed");
    ini.eraseKey("a", "k"); // every copy goes
    EXPECT_FALSE(ini.hasKey("A", "K"));
    EXPECT_EQ(ini.keys("A"), (std::vector<std::string>{"L"}));
}

TEST(IniFile, Erasing)
{
    vx::IniFile ini;
    ini.parse("[A]\nK=1\nL=2\n[B]\nM=3\n[C]\nN=4\n");
    ini.eraseSection("b");
    ini.eraseSection("missing");
    ini.eraseKey("A", "missing");
    ini.eraseKey("missing", "K");
    ini.eraseKey("A", "K");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(ini.readString("C", "N"), "4"); // the index follows the removal
    EXPECT_EQ(ini.readString("A", "L"), "2");
    EXPECT_EQ(ini.serialize(), "[A]\r\nL=2\r\n[C]\r\nN=4\r\n");
}

TEST(IniFile, NamesThatCannotBeReadBackAreRefused)
{
    vx::IniFile ini;
    const std::pair<const char*, const char*> bad[] = {
        {"S", ""}, {"S", "  "}, {"S", "A=B"}, {"S", "A\nB"}, {"S", "A\rB"}, {"S", ";A"}, {"S", "[A"},
        {"S]", "K"}, {"S\nT", "K"},
    };
    for (const auto& [section, key] : bad)
        EXPECT_THROW(ini.writeString(section, key, "v"), std::invalid_argument) << section << "/" << key;
    EXPECT_TRUE(ini.sections().empty());
}

TEST(IniFile, BadInputNeverBreaksReading)
{
    const auto broken = vx::fs::readFile(kBroken + "broken.ini");
    ASSERT_TRUE(broken);
    const std::string cases[] = {
        *broken,
        "",
        "\r\n\r\n",
        "[",
        "]",
        "=",
        "[A",
        "[A]\n=\n==\nK==v=\n",
        std::string("[A\0B]\nK\0=v\0\n", 12),
        std::string(100000, 'x'),
        "[A]\nK=" + std::string(200000, '\xA4'),
        "[A]\r\rK=v\r",
    };
    for (const auto& text : cases) {
        vx::IniFile ini;
        ini.parse(text);
        const std::string once = ini.serialize();
        vx::IniFile again;
        again.parse(once);
        EXPECT_EQ(again.serialize(), once); // stable after one pass
        EXPECT_EQ(again.sections(), ini.sections());
    }

    vx::IniFile ini;
    ini.parse(*broken);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"OK"})); // "[ ok ]" joins "[OK]"
    EXPECT_EQ(ini.readString("OK", "KEY"), std::string("va\0lue", 6));
    EXPECT_EQ(ini.readString("OK", "KEY2"), "spaced value");
    EXPECT_EQ(ini.readString("OK", "¤¤¤"), "x"); // only values turn "¤¤¤" into a line break
    EXPECT_FALSE(ini.hasKey("OK", "no equals sign here"));
    EXPECT_FALSE(ini.hasKey("OK", ""));
    EXPECT_FALSE(ini.hasSection("BROKEN"));
    EXPECT_EQ(ini.readString("OK", "orphan"), "");

    vx::IniFile arcane;
    arcane.parse("[A]\nK=" + std::string(3000, '\xA4') + "\n");
    EXPECT_EQ(arcane.readString("A", "K").size(), 2000u); // 1000 line breaks
}

TEST(IniFile, LoadAndSave)
{
    TempFolder t;
    vx::IniFile ini;
    ini.writeString("A", "K", "kept");
    EXPECT_TRUE(ini.load(t.file("missing.ini"))); // a missing file is an empty ini
    EXPECT_TRUE(ini.sections().empty());
    ini.writeString("A", "K", "kept");
    EXPECT_FALSE(ini.load(t.path()));             // a folder cannot be read
    EXPECT_EQ(ini.readString("A", "K"), "kept");  // and the content stays

    const std::string path = t.file("Velantix.ini");
    ini.writeCommaFloat("MONNAIES", "COEFFM1VERSM2", 6.55957);
    ASSERT_TRUE(ini.save(path));
    EXPECT_EQ(vx::fs::readFile(path), ini.serialize());
    EXPECT_FALSE(ini.save(t.file("nofolder/Velantix.ini")));
    EXPECT_FALSE(ini.save(t.path()));

    vx::IniFile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.readString("a", "k"), "kept");

    EXPECT_TRUE(vx::writeIniValue(path, "ALIMENT", "FICHIER ALIMENT DEFAUT", "Base.ali"));
    EXPECT_EQ(vx::readIniValue(path, "aliment", "fichier aliment defaut"), "Base.ali");
    EXPECT_EQ(vx::readIniValue(path, "A", "K"), "kept");
    EXPECT_EQ(vx::readIniValue(t.file("missing.ini"), "A", "K"), "");
    EXPECT_EQ(vx::readIniValue(t.path(), "A", "K"), "");
    EXPECT_TRUE(vx::writeIniValue(t.file("Langue.ini"), "PARAMETRES", "LANGUE", "1"));
    EXPECT_EQ(vx::fs::readFile(t.file("Langue.ini")), "[PARAMETRES]\r\nLANGUE=1\r\n");
    EXPECT_FALSE(vx::writeIniValue(t.file("nofolder/x.ini"), "A", "K", "v"));
    EXPECT_FALSE(vx::writeIniValue(t.path(), "A", "K", "v"));
}

} // namespace
