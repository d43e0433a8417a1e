#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/ResVersion.h"
#include "core/Scrambler.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <iterator>

namespace {

const std::string Euro = "\xE2\x82\xAC";

struct Monnaie {
    std::string libelle;
    int decimales;
    std::string symbole;
    int kg;
};

void expectMonnaie(const TRatMonnaie& m, const Monnaie& e)
{
    EXPECT_EQ(m.Libelle, e.libelle);
    EXPECT_EQ(m.NbDecimales, e.decimales);
    EXPECT_EQ(m.Symbole, e.symbole);
    EXPECT_EQ(m.NbKgPourPrix, e.kg);
}

} // namespace

TEST(RatApplication, CurrencySections)
{
    struct Case { const char* name; std::string ini; Monnaie m1; Monnaie m2; } cases[] = {
        {"no settings file", "", {"Euros", 2, Euro, 1000}, {"", 2, "", 1}},
        {"label only", "[MONNAIE1]\r\nLIBELLE=Dollars\r\n", {"Dollars", 2, "", 1}, {"", 2, "", 1}},
        {"no label: the euro defaults win",
         "[MONNAIE1]\r\nNBRE_DECIMALES=3\r\nSYMBOLE=$\r\nNBKGPOURPRIXMP=50\r\n", {"Euros", 2, Euro, 1000},
         {"", 2, "", 1}},
        {"every key, Windows-1252 symbol",
         "[MONNAIE1]\r\nLIBELLE=Euro\r\nNBRE_DECIMALES=3\r\nSYMBOLE=\x80\r\nNBKGPOURPRIXMP=100\r\n"
         "[monnaie2]\r\nlibelle=Francs\r\nNBRE_DECIMALES=0\r\nSYMBOLE=F\r\nNBKGPOURPRIXMP=1000\r\n",
         {"Euro", 3, Euro, 100}, {"Francs", 0, "F", 1000}},
        {"empty values keep the defaults", "[MONNAIE2]\r\nLIBELLE=\r\nNBRE_DECIMALES=\r\nSYMBOLE=\r\n",
         {"Euros", 2, Euro, 1000}, {"", 2, "", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.ini.empty())
            dir.writeData("Velantix.ini", c.ini);
        TRatApplication app(dir.path());
        expectMonnaie(app.Monnaie1, c.m1);
        expectMonnaie(app.Monnaie2, c.m2);
        expectMonnaie(app.Monnaie3, {"", 2, "", 1});
    }
}

TEST(RatApplication, SwitchesRateUserAndFreeValues)
{
    struct Case {
        const char* name;
        std::string ini;
        double coeff;
        bool m2, coutContrainte, pxi, majAliments, autoOptim;
        std::string nom;
    } cases[] = {
        {"defaults", "", 0, false, false, false, false, false, ""},
        {"every switch on",
         "[MONNAIES]\r\nCOEFFM1VERSM2=6,55957\r\nDISPLAYM2=1\r\n[PARAMETRES]\r\nDISPLAYCOUTCONTRAINTE=OUI\r\n"
         "DISPLAYPXI=OUI\r\nDISABLESHOWALIUPDATES=OUI\r\nAUTOACTIVATEOPTIM=OUI\r\n[UTILISATEUR]\r\nNOM=Dupont\r\n",
         6.55957, true, true, true, true, true, "Dupont"},
        {"only exact OUI and 1 count",
         "[MONNAIES]\r\nCOEFFM1VERSM2=0,5\r\nDISPLAYM2=OUI\r\n[PARAMETRES]\r\nDISPLAYCOUTCONTRAINTE=oui\r\n"
         "DISPLAYPXI=NON\r\nDISABLESHOWALIUPDATES=1\r\nAUTOACTIVATEOPTIM=Oui\r\n",
         0.5, false, false, false, false, false, ""},
        {"rate typed with a point by the first-run wizard", "[MONNAIES]\r\nCOEFFM1VERSM2=6.55957\r\n", 6.55957,
         false, false, false, false, false, ""},
    };
    for (char separator : {',', '.'}) {
        vx::FormatSettings::setDecimalSeparator(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with '" + separator + "'");
            TempDir dir;
            dir.writeData("Velantix.ini", c.ini);
            TRatApplication app(dir.path());
            EXPECT_DOUBLE_EQ(app.CoeffM1VersM2, c.coeff);
            EXPECT_EQ(app.AfficherM2, c.m2);
            EXPECT_EQ(app.AfficherCoutContrainte, c.coutContrainte);
            EXPECT_EQ(app.AfficherPxi, c.pxi);
            EXPECT_EQ(app.DesactiverMajAliments, c.majAliments);
            EXPECT_EQ(app.ActivationAutoOptim, c.autoOptim);
            EXPECT_EQ(app.NomUtilisateur, c.nom);
        }
    }
    vx::FormatSettings::setDecimalSeparator('.');
}

TEST(RatApplication, FreeFeedValueLabelsAndUnits)
{
    TempDir dir;
    dir.writeData("Velantix.ini", "[VALEURS]\r\nVAL1=Lysine\r\nUNITE_VAL1=g\r\nVAL3=\r\nVAL15=Quinze\r\n"
                                  "UNITE_VAL15=%\r\n");
    TRatApplication app(dir.path());
    ASSERT_EQ(app.LibellesValeurs.size(), 15u);
    ASSERT_EQ(app.UnitesValeurs.size(), 15u);
    EXPECT_EQ(app.LibellesValeurs[0], "Lysine");
    EXPECT_EQ(app.UnitesValeurs[0], "g");
    EXPECT_EQ(app.LibellesValeurs[2], "3");
    EXPECT_EQ(app.UnitesValeurs[2], "?");
    EXPECT_EQ(app.LibellesValeurs[14], "Quinze");
    EXPECT_EQ(app.UnitesValeurs[14], "%");
}

// A hand-edited number that is not one no longer stops start-up: the default is
// taken and one message names each key.
TEST(RatApplication, NumbersThatDoNotConvertTakeTheirDefaultAndAreTold)
{
    struct Case {
        const char* file;
        std::string text;
        const char* key;
        const char* read;
        std::function<void(const TRatApplication&)> check;
    } cases[] = {
        {"Velantix.ini", "[MONNAIE1]\r\nLIBELLE=E\r\nNBRE_DECIMALES=deux\r\nNBKGPOURPRIXMP=100\r\n",
         "NBRE_DECIMALES", "deux", [](const TRatApplication& a) { expectMonnaie(a.Monnaie1, {"E", 2, "", 100}); }},
        {"Velantix.ini", "[MONNAIE3]\r\nLIBELLE=Livres\r\nNBKGPOURPRIXMP=1,5\r\n", "NBKGPOURPRIXMP", "1,5",
         [](const TRatApplication& a) { expectMonnaie(a.Monnaie3, {"Livres", 2, "", 1}); }},
        {"Velantix.ini", "[MONNAIES]\r\nCOEFFM1VERSM2=six\r\nDISPLAYM2=1\r\n", "COEFFM1VERSM2", "six",
         [](const TRatApplication& a) {
             EXPECT_EQ(a.CoeffM1VersM2, 0);
             EXPECT_TRUE(a.AfficherM2);
         }},
        {"Langue.ini", "[PARAMETRES]\r\nLANGUE=EN\r\n", "LANGUE", "EN",
         [](const TRatApplication& a) { EXPECT_EQ(a.Langue, 0); }},
    };
    TempDir tables;
    tables.writeData("Language.csv", "h\r\n100275;c;In %s, key %s of [%s] holds \"%s\": %s used.\r\n");
    ASSERT_NE(CreerTraductor(tables.data(), 0), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TempDir dir;
        dir.writeData(c.file, c.text);
        TRatApplication app(dir.path());
        c.check(app);
        ASSERT_EQ(app.ValeursRejetees.size(), 1u);

        vx::ui::ScriptedUi ui;
        vx::ui::ScopedUi scoped(ui);
        app.SignalerValeursRejetees();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Warning);
        const std::string& text = ui.messages()[0].text;
        EXPECT_NE(text.find(std::string("In ") + c.file + ", key " + c.key), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\"") + c.read + "\""), std::string::npos) << text;
        app.SignalerValeursRejetees(); // told once
        EXPECT_EQ(ui.messages().size(), 1u);
    }
    // Values that are numbers, or absent, are not reported.
    TempDir dir;
    dir.writeData("Velantix.ini", "[MONNAIE2]\r\nNBRE_DECIMALES= 3 \r\nNBKGPOURPRIXMP=\r\n");
    EXPECT_TRUE(TRatApplication(dir.path()).ValeursRejetees.empty());
    LibererTraductor();
}

TEST(RatApplication, LanguageLockFileAndVersion)
{
    TempDir dir;
    {
        TRatApplication app(dir.path());
        EXPECT_EQ(app.Langue, 0);
        EXPECT_EQ(app.MotDePasseParametres, "");
    }
    dir.writeData("Langue.ini", "[PARAMETRES]\r\nLANGUE=2\r\n");
    struct Case { std::string lock; std::string password; } cases[] = {
        {ScrambleText("secret") + "\r\n", "secret"},
        {ScrambleText("secret"), "secret"}, // no line end: nothing of the password is lost
        {ScrambleText("mot de passe \xE9t\xE9") + "\n", "mot de passe \xC3\xA9t\xC3\xA9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        dir.writeData("Velantix.lck", c.lock);
        TRatApplication app(dir.path());
        EXPECT_EQ(app.Langue, 2);
        EXPECT_EQ(app.MotDePasseParametres, c.password);
    }

    const TResVersion odd(3, 4, 5, 0), even(3, 4, 6, 7);
    TRatApplication a(dir.path(), &odd), b(dir.path(), &even);
    EXPECT_TRUE(a.VersionTest);
    EXPECT_EQ(a.LibelleVersion, "Velantix v3.4.5 b0");
    EXPECT_FALSE(b.VersionTest);
    EXPECT_EQ(b.LibelleVersion, "Velantix v3.4.6 b7");
}

TEST(RatApplication, FoldersListsAndStartState)
{
    TempDir dir;
    std::string withoutSlash = dir.path();
    withoutSlash.pop_back();
    TRatApplication app(withoutSlash);
    EXPECT_EQ(app.RepertoireApplication, dir.path());
    EXPECT_EQ(app.RepertoireData, dir.path() + "Data/");
    EXPECT_EQ(app.FichierIni(), dir.path() + "Data/Velantix.ini");

    ASSERT_EQ(app.ChampsSaisieRation.size(), 15u);
    EXPECT_EQ(app.ChampsSaisieRation.front(), "RAT_PDSVIF");
    EXPECT_EQ(app.ChampsSaisieRation.back(), "RAT_STADE_LACT");
    ASSERT_EQ(app.ChampsAliment.size(), 99u);
    EXPECT_EQ(app.ChampsAliment.front(), "PMS");
    EXPECT_EQ(app.ChampsAliment[25], "AGLIBRE");
    EXPECT_EQ(app.ChampsAliment.back(), "BIOPH");
    ASSERT_EQ(app.ChampsOptionnels.size(), 32u);
    EXPECT_EQ(app.ChampsOptionnels.front(), "AMIDRUMEN");
    EXPECT_EQ(app.ChampsOptionnels.back(), "AGV");
    for (const auto& optional : app.ChampsOptionnels) // hidden columns are feed values
        EXPECT_NE(std::find(app.ChampsAliment.begin(), app.ChampsAliment.end(), optional), app.ChampsAliment.end())
            << optional;

    EXPECT_EQ(app.LibellesGroupes, std::vector<std::string>{""});
    EXPECT_EQ(app.NumerosGroupes, std::vector<std::string>{"0"});
    EXPECT_TRUE(app.NumerosRationsGroupe.empty());
    EXPECT_EQ(app.GroupeCourant, 0);
    EXPECT_EQ(app.NoRation, 0);
    EXPECT_FALSE(app.CalculEnCours);
    EXPECT_EQ(app.Utilisateur, nullptr);
    EXPECT_EQ(app.ParametresCourants, nullptr);
}

TEST(RatApplication, SettingsWrittenAreReadBack)
{
    TempDir dir;
    {
        TRatApplication app(dir.path());
        app.Monnaie1 = {"Euros", 3, "\xE2\x82\xAC", 1000};
        app.Monnaie2 = {"Francs suisses", 0, "CHF", 1};
        app.Monnaie3 = {"Livres", 2, "\xC2\xA3", 100};
        app.CoeffM1VersM2 = 1.0825;
        app.AfficherM2 = true;
        app.AfficherCoutContrainte = true;
        app.AfficherPxi = false;
        app.DesactiverMajAliments = true;
        app.ActivationAutoOptim = false;
        app.NomUtilisateur = "Ren\xC3\xA9";
        ASSERT_TRUE(app.EcrireParametres());
    }
    vx::FormatSettings::setDecimalSeparator(','); // the rate is read whatever the machine's separator
    TRatApplication back(dir.path());
    vx::FormatSettings::setDecimalSeparator('.');
    expectMonnaie(back.Monnaie1, {"Euros", 3, Euro, 1000});
    expectMonnaie(back.Monnaie2, {"Francs suisses", 0, "CHF", 1});
    expectMonnaie(back.Monnaie3, {"Livres", 2, "\xC2\xA3", 100});
    EXPECT_DOUBLE_EQ(back.CoeffM1VersM2, 1.0825);
    EXPECT_TRUE(back.AfficherM2);
    EXPECT_TRUE(back.AfficherCoutContrainte);
    EXPECT_FALSE(back.AfficherPxi);
    EXPECT_TRUE(back.DesactiverMajAliments);
    EXPECT_FALSE(back.ActivationAutoOptim);
    EXPECT_EQ(back.NomUtilisateur, "Ren\xC3\xA9");

    // The stored encodings.
    std::ifstream in(dir.data() + "Velantix.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("COEFFM1VERSM2=1,0825"), std::string::npos) << text;
    EXPECT_NE(text.find("DISPLAYM2=1"), std::string::npos);
    EXPECT_NE(text.find("DISPLAYPXI=NON"), std::string::npos);
    EXPECT_NE(text.find("SYMBOLE=\x80"), std::string::npos);
}

TEST(RatApplication, SpeciesLabels)
{
    TempDir dir;
    dir.writeData("Language.csv", "h\r\n100025;c;Lait\r\n100026;c;Caprins\r\n100027;c;Viande\r\n100028;c;Ovins\r\n");
    ASSERT_NE(CreerTraductor(dir.data(), 0), nullptr);
    struct Case { int code; const char* label; } cases[] = {
        {10, "Lait"}, {20, "Viande"}, {30, "Caprins"}, {40, "Ovins"}, {0, ""}, {50, ""}, {11, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRatApplication::LibelleCode(c.code), c.label) << c.code;
    LibererTraductor();
}

TEST(RatApplication, GlobalObjectIsCreatedAndFreed)
{
    TempDir dir;
    dir.writeData("Velantix.ini", "");
    ASSERT_NE(CreerRatApp(dir.path()), nullptr);
    EXPECT_EQ(RatApp->Monnaie1.Libelle, "Euros");
    LibererRatApp();
    EXPECT_EQ(RatApp, nullptr);
}
