// The settings files: the key table, the forms of the values, what missing and
// unreadable values read as, and every key written and read back.
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>

namespace {

const std::string Euro = "\xE2\x82\xAC";

std::string octets(const std::string& chemin)
{
    std::ifstream in(chemin, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string majuscules(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The machine's decimal separator for one block, put back afterwards.
struct Separateur {
    explicit Separateur(char c) { vx::FormatSettings::setDecimalSeparator(c); }
    ~Separateur() { vx::FormatSettings::setDecimalSeparator('.'); }
};

} // namespace

TEST(ReglagesIni, KeyTableNamesEachKeyOnceWithAReadableDefault)
{
    const auto& cles = ToutesLesCles();
    // 35 single keys, 3 currencies of 4, 15 labels and 15 units, 8 recent files,
    // 2 hand-written keys and the language.
    EXPECT_EQ(cles.size(), 35u + 12u + 30u + 8u + 3u);
    std::set<std::string> vues;
    for (const CleReglage& c : cles) {
        const std::string nom = std::string(c.Fichier == FichierReglages::Langue ? "Langue.ini" : "Velantix.ini")
            + "[" + c.Section + "]" + c.Nom;
        SCOPED_TRACE(nom);
        // Sections and keys are found whatever their case: two spellings would be one key.
        EXPECT_TRUE(vues.insert(majuscules(nom)).second);
        EXPECT_EQ(c.Manuelle, std::string(c.Section) == "SPECIFIQUE");
        const std::string defaut = c.Defaut;
        switch (c.Forme) {
        case FormeReglage::OuiNon: EXPECT_TRUE(defaut == "OUI" || defaut == "NON"); break;
        case FormeReglage::UnZero: EXPECT_TRUE(defaut == "1" || defaut == "0"); break;
        case FormeReglage::Entier: {
            int n = 0;
            EXPECT_TRUE(vx::tryStrToInt(defaut, n));
            if (c.Min != 0 || c.Max != 0) {
                EXPECT_TRUE(n >= c.Min && n <= c.Max);
            }
            break;
        }
        case FormeReglage::Taux: {
            double t = 0;
            EXPECT_TRUE(LireTexteTaux(defaut, t));
            break;
        }
        default: break;
        }
    }
    EXPECT_THROW(CleLibelleValeur(0), std::out_of_range);
    EXPECT_THROW(CleUniteValeur(16), std::out_of_range);
    EXPECT_THROW(CleMonnaie(4, ChampMonnaie::Libelle), std::out_of_range);
    EXPECT_THROW(CleFichierRecent(9), std::out_of_range);
}

// The cases a hand-edited or a first-run settings file gives.
TEST(ReglagesIni, EdgeCasesOfTheSettingsFile)
{
    struct Case {
        const char* name;
        std::string velantix;
        std::function<void(const TRatApplication&, const TReglagesIni&)> check;
    } cases[] = {
        {"first run: no file, currency 1 is the euro", "",
         [](const TRatApplication& a, const TReglagesIni&) {
             EXPECT_EQ(a.Monnaie1, (TRatMonnaie{"Euros", 2, Euro, 1000}));
             EXPECT_EQ(a.Monnaie2, (TRatMonnaie{"", 2, "", 1}));
             EXPECT_EQ(a.CoeffM1VersM2, 0);
         }},
        {"after the wizard: MONNAIE1 absent, currency 1 is still the euro",
         "[MONNAIE2]\r\nLIBELLE=Francs\r\nNBRE_DECIMALES=2\r\nSYMBOLE=F\r\nNBKGPOURPRIXMP=1\r\n"
         "[MONNAIES]\r\nCOEFFM1VERSM2=6,55957\r\nDISPLAYM2=0\r\n",
         [](const TRatApplication& a, const TReglagesIni&) {
             EXPECT_EQ(a.Monnaie1, (TRatMonnaie{"Euros", 2, Euro, 1000}));
             EXPECT_EQ(a.Monnaie2, (TRatMonnaie{"Francs", 2, "F", 1}));
         }},
        {"MONNAIE1 without a label: the euro whatever the other keys hold",
         "[MONNAIE1]\r\nNBRE_DECIMALES=x\r\nSYMBOLE=$\r\nNBKGPOURPRIXMP=50\r\n",
         [](const TRatApplication& a, const TReglagesIni&) {
             EXPECT_EQ(a.Monnaie1, (TRatMonnaie{"Euros", 2, Euro, 1000}));
             EXPECT_TRUE(a.ValeursRejetees.empty()); // keys that are not used are not reported
         }},
        {"an address on three lines", "[UTILISATEUR]\r\nADRESSE=1 rue Haute\xA4\xA4\xA4" "BP 7\xA4\xA4\xA4" "75000 Paris\r\n",
         [](const TRatApplication&, const TReglagesIni& ini) {
             EXPECT_EQ(ini.Texte(CleAdresse), "1 rue Haute\r\nBP 7\r\n75000 Paris");
         }},
        {"empty VAL3 and UNITE_VAL3", "[VALEURS]\r\nVAL3=\r\nUNITE_VAL3=\r\nVAL4=Lysine\r\nUNITE_VAL4=g\r\n",
         [](const TRatApplication& a, const TReglagesIni& ini) {
             EXPECT_EQ(a.LibellesValeurs.at(2), "3");
             EXPECT_EQ(a.UnitesValeurs.at(2), "?");
             EXPECT_EQ(a.LibellesValeurs.at(3), "Lysine");
             EXPECT_EQ(a.UnitesValeurs.at(3), "g");
             EXPECT_EQ(ini.Texte(CleLibelleValeur(15)), "15");
         }},
        {"CALCPRUMEN in lower case leaves the rumen phosphorus on", "[SPECIFIQUE]\r\nCALCPRUMEN=non\r\n",
         [](const TRatApplication&, const TReglagesIni& ini) { EXPECT_TRUE(ini.Interrupteur(CleCalculPRumen)); }},
        {"only CALCPRUMEN=NON switches it off", "[SPECIFIQUE]\r\nCALCPRUMEN=NON\r\n",
         [](const TRatApplication&, const TReglagesIni& ini) { EXPECT_FALSE(ini.Interrupteur(CleCalculPRumen)); }},
        {"DISPLAYPXI in lower case is off", "[PARAMETRES]\r\nDISPLAYPXI=oui\r\nAUTOACTIVATEOPTIM=OUI\r\n",
         [](const TRatApplication& a, const TReglagesIni&) {
             EXPECT_FALSE(a.AfficherPxi);
             EXPECT_TRUE(a.ActivationAutoOptim);
         }},
        {"COMMENTAIRESLISTE: only NON hides the panel", "[PARAMETRES]\r\nCOMMENTAIRESLISTE=non\r\n",
         [](const TRatApplication&, const TReglagesIni& ini) { EXPECT_TRUE(ini.Interrupteur(CleCommentairesListe)); }},
        {"no principal feed file, a secondary one",
         "[ALIMENT]\r\nFICHIER ALIMENT DEFAUT=\r\nFICHIER ALIMENT SECONDAIRE DEFAUT=/f/MesAliments.ali\r\n",
         [](const TRatApplication&, const TReglagesIni& ini) {
             EXPECT_EQ(ini.Texte(CleFichierAlimentDefaut), "");
             EXPECT_EQ(ini.Texte(CleFichierAlimentSecondaire), "/f/MesAliments.ali");
         }},
        {"seven lines per ration", "[PARAMETRES]\r\nNBLIGNESPARRATION=7\r\n",
         [](const TRatApplication&, const TReglagesIni& ini) { EXPECT_EQ(ini.Entier(CleNbLignesParRation), 7); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.velantix.empty())
            dir.writeData("Velantix.ini", c.velantix);
        const TRatApplication app(dir.path());
        c.check(app, app.Reglages());
    }
}

// What the first-run wizard writes, read again into the running program: currency
// 1 stays the euro with its 1000 kg, the others come from the file.
TEST(ReglagesIni, CurrenciesReadAgainAfterTheWizard)
{
    TempDir dir;
    TRatApplication app(dir.path());
    app.Monnaie3.Libelle = "Livres"; // an empty label leaves a currency's own
    {
        TEcritureReglages wizard(dir.data());
        TRatApplication::EcrireMonnaie({"Francs", 2, "F", 1}, wizard, 2);
        wizard.Taux(CleTauxM1VersM2, 6.55957);
        wizard.Interrupteur(CleAfficherM2, true);
        ASSERT_TRUE(wizard.Enregistrer());
    }
    app.LireMonnaies();
    EXPECT_EQ(app.Monnaie1, (TRatMonnaie{"Euros", 2, Euro, 1000}));
    EXPECT_EQ(app.Monnaie2, (TRatMonnaie{"Francs", 2, "F", 1}));
    EXPECT_EQ(app.Monnaie3, (TRatMonnaie{"Livres", 2, "", 1}));
    EXPECT_DOUBLE_EQ(app.CoeffM1VersM2, 6.55957);
    EXPECT_TRUE(app.AfficherM2);
    EXPECT_EQ(octets(dir.data() + "Velantix.ini").find("MONNAIE1"), std::string::npos);
}

// The rate holds "," on disk whatever the machine's separator is.
TEST(ReglagesIni, RateIsReadAndWrittenWithACommaInBothLocales)
{
    for (char machine : {'.', ','}) {
        SCOPED_TRACE(std::string("machine separator ") + machine);
        const Separateur s(machine);
        TempDir dir;
        dir.writeData("Velantix.ini", "[MONNAIES]\r\nCOEFFM1VERSM2=6,55957\r\n");
        TRatApplication app(dir.path());
        EXPECT_DOUBLE_EQ(app.CoeffM1VersM2, 6.55957);
        ASSERT_TRUE(app.Reglages().EcrireTaux(CleTauxM1VersM2, app.CoeffM1VersM2));
        EXPECT_NE(octets(dir.data() + "Velantix.ini").find("COEFFM1VERSM2=6,55957\r\n"), std::string::npos);
        EXPECT_EQ(TexteTaux(0.5), "0,5");
        EXPECT_EQ(TexteTaux(1e20), "1E20");
        // The machine's own separator is left as it was.
        EXPECT_EQ(vx::FormatSettings::decimalSeparator(), machine);
    }
}

// A number of lines that is not an integer reads as 15, any other is kept from 5 to 50.
TEST(ReglagesIni, LinesPerRationIsAnIntegerFrom5To50)
{
    const std::pair<const char*, int> cases[] = {
        {"", 15}, {"7", 7}, {" 12 ", 12}, {"5", 5}, {"4", 5}, {"-3", 5}, {"50", 50}, {"51", 50},
        {"9999999999", 15}, {"sept", 15}, {"7,5", 15}, {"7.5", 15},
    };
    for (const auto& [texte, attendu] : cases) {
        TempDir dir;
        dir.writeData("Velantix.ini", std::string("[PARAMETRES]\r\nNBLIGNESPARRATION=") + texte + "\r\n");
        std::vector<ValeurRejetee> rejets;
        EXPECT_EQ(TReglagesIni(dir.data()).Entier(CleNbLignesParRation, &rejets), attendu) << texte;
    }
}

// Every key the program writes comes back as written, on a machine with either
// separator, and is stored in its form.
// Every key the program writes comes back as written, on a machine with either
// separator, and is stored in its form. The second pass overwrites the first in
// the same files.
TEST(ReglagesIni, EveryKeyIsReadBackAsWritten)
{
    for (char machine : {'.', ','}) {
        SCOPED_TRACE(std::string("machine separator ") + machine);
        const Separateur s(machine);
        TempDir dir;
        const TReglagesIni ini(dir.data());
        for (bool variante : {false, true}) {
            const auto texte = [&](const CleReglage& c) {
                const std::string t = variante ? "Ligne \xC3\xA9t\xC3\xA9 \xE2\x82\xAC " + std::string(c.Nom)
                                               : "C:/Program Files/Velantix/Aliments/Aliments.ali";
                return c.Forme == FormeReglage::Lignes ? t + "\r\nsecond\r\n\r\nfourth" : t;
            };
            const int entier = variante ? 50 : 7;
            const double taux = variante ? 1234.0625 : 6.55957;
            TEcritureReglages ecriture(dir.data());
            int ecrites = 0;
            for (const CleReglage& c : ToutesLesCles()) {
                if (c.Manuelle)
                    continue;
                switch (c.Forme) {
                case FormeReglage::Texte:
                case FormeReglage::Lignes: ecriture.Texte(c, texte(c)); break;
                case FormeReglage::OuiNon:
                case FormeReglage::UnZero: ecriture.Interrupteur(c, variante); break;
                case FormeReglage::Entier: ecriture.Entier(c, entier); break;
                case FormeReglage::Taux: ecriture.Taux(c, taux); break;
                }
                ++ecrites;
            }
            EXPECT_EQ(ecrites, 88 - 2);
            ASSERT_TRUE(ecriture.Enregistrer());
            for (const CleReglage& c : ToutesLesCles()) {
                if (c.Manuelle)
                    continue;
                SCOPED_TRACE(std::string(c.Section) + " " + c.Nom);
                switch (c.Forme) {
                case FormeReglage::Texte:
                case FormeReglage::Lignes: EXPECT_EQ(ini.Texte(c), texte(c)); break;
                case FormeReglage::OuiNon:
                case FormeReglage::UnZero: EXPECT_EQ(ini.Interrupteur(c), variante); break;
                case FormeReglage::Entier: EXPECT_EQ(ini.Entier(c), entier); break;
                case FormeReglage::Taux: EXPECT_EQ(ini.Taux(c), taux); break;
                }
            }
        }
        const std::string disque = octets(dir.data() + "Velantix.ini");
        for (const char* attendu : {"DISPLAYPXI=OUI\r\n", "PRODPERMISEHORSCOEF=1\r\n", "DISPLAYM2=1\r\n",
                                    "COEFFM1VERSM2=1234,0625\r\n", "NBLIGNESPARRATION=50\r\n",
                                    "ADRESSE=Ligne \xE9t\xE9 \x80 ADRESSE\xA4\xA4\xA4second\xA4\xA4\xA4\xA4\xA4\xA4" "fourth\r\n"})
            EXPECT_NE(disque.find(attendu), std::string::npos) << attendu << " in\n" << disque;
        EXPECT_EQ(octets(dir.data() + "Langue.ini"), "[PARAMETRES]\r\nLANGUE=50\r\n");
    }
}

TEST(ReglagesIni, HandWrittenKeysAndFormsAreGuarded)
{
    TempDir dir;
    const TReglagesIni ini(dir.data());
    EXPECT_THROW(ini.EcrireTexte(CleRapportRationPerso, "Perso"), std::logic_error);
    EXPECT_THROW(ini.EcrireInterrupteur(CleCalculPRumen, false), std::logic_error);
    EXPECT_THROW(ini.Interrupteur(CleNbLignesParRation), std::logic_error);
    EXPECT_THROW(ini.Texte(CleAfficherPxi), std::logic_error);
    EXPECT_THROW(ini.EcrireEntier(CleTauxM1VersM2, 1), std::logic_error);
    EXPECT_TRUE(octets(dir.data() + "Velantix.ini").empty()); // nothing was written
    // Read by hand-edited files only.
    dir.writeData("Velantix.ini", "[SPECIFIQUE]\r\nRAPPORT RATION PERSO=MonRapport\r\n");
    EXPECT_EQ(ini.Texte(CleRapportRationPerso), "MonRapport");
}

TEST(ReglagesIni, RejectedValueMessageNamesFileKeyTextAndDefault)
{
    TempDir dir;
    dir.writeData("Language.csv", "h\r\n100275;c;%s: %s of [%s] holds \"%s\", %s taken\r\n");
    ASSERT_NE(CreerTraductor(dir.data(), 0), nullptr);
    EXPECT_EQ(TexteValeurRejetee({CleMonnaie(2, ChampMonnaie::NbKgPourPrix), "mille"}),
              "Velantix.ini: NBKGPOURPRIXMP of [MONNAIE2] holds \"mille\", 1 taken");
    // A text read that holds "%s" is shown as it stands.
    EXPECT_EQ(TexteValeurRejetee({CleLangue, "%s"}), "Langue.ini: LANGUE of [PARAMETRES] holds \"%s\", 0 taken");
    LibererTraductor();
}
