// The set of settings the options dialog shows: read from the files and the
// application object, written back key by key, read again at the next start.
#include "settings/ExempleConversion.h"
#include "settings/ReglagesOptions.h"

#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string Euro = "\xE2\x82\xAC";

std::string octets(const std::string& chemin)
{
    std::ifstream in(chemin, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every value away from its default.
TReglagesOptions exemple()
{
    TReglagesOptions r;
    r.FichierAlimentPrinc = "/opt/velantix/Aliments/Aliments.ali";
    r.FichierAlimentSec = "/opt/velantix/Aliments/Mes aliments \xC3\xA9t\xC3\xA9.ali";
    r.RepertoireModeles = "/opt/velantix/Modeles";
    r.RepertoireRations = "/home/rene/Rations";
    r.NbLignesParRation = 7;
    r.AfficherLabelQualite = r.PlanLaitObjectif = r.PlanFourragesEnMB = r.EditionExpertSeuil5 = true;
    r.AfficherCoutContrainte = r.AfficherPxi = r.DesactiverMajAliments = r.ActivationAutoOptim = true;
    r.ProdPermiseHorsCoef = r.RecoIngestionTheoriqueCaprins = true;
    r.Nom = "Ren\xC3\xA9 Dupont";
    r.Societe = "Conseil \xC3\x89levage";
    r.Adresse = "1 rue Haute\r\nBP 7\r\n75000 Paris";
    r.Telephone = "01 02 03 04 05";
    r.Fax = "01 02 03 04 06";
    r.Email = "rene@example.org";
    r.MailDestinataires = "a@example.org, b@example.org";
    r.MailTexte = "Bonjour,\r\n\r\nVoici la ration.";
    r.IdSociete = "CE-75";
    r.Ligne1Commentaire = "Premi\xC3\xA8re ligne";
    r.Ligne2Commentaire = "Seconde ligne";
    r.FichierLogo = "LogoEdition.png";
    r.LigneCommentaireExpert = "Comm. expert";
    r.Monnaies = {TRatMonnaie{"Euro", 3, Euro, 100}, TRatMonnaie{"Francs", 0, "F", 1000},
                  TRatMonnaie{"Livres", 2, "\xC2\xA3", 50}};
    r.CoeffM1VersM2 = 6.55957;
    r.AfficherM2 = true;
    for (int n = 1; n <= NbValeursLibres; ++n) {
        r.LibellesValeurs.push_back("Valeur " + std::to_string(n));
        r.UnitesValeurs.push_back(n % 2 ? "g" : "mg");
    }
    r.Langue = 2;
    return r;
}

struct Separateur {
    explicit Separateur(char c) { vx::FormatSettings::setDecimalSeparator(c); }
    ~Separateur() { vx::FormatSettings::setDecimalSeparator('.'); }
};

} // namespace

// Written on a machine with one separator, read at the next start on a machine
// with either: the same set, stored in the keys' forms.
TEST(ReglagesOptions, WrittenSetIsReadBackAtTheNextStart)
{
    for (char ecriture : {'.', ','})
        for (char lecture : {'.', ','}) {
            SCOPED_TRACE(std::string("written with ") + ecriture + ", read with " + lecture);
            TempDir dir;
            {
                const Separateur s(ecriture);
                TRatApplication app(dir.path());
                ASSERT_TRUE(EcrireReglagesOptions(exemple(), app));
                // The application object holds the new values at once.
                EXPECT_EQ(LireReglagesOptions(app), exemple());
                // The name stamps the rations made from now on.
                EXPECT_EQ(app.NomUtilisateur, "Ren\xC3\xA9 Dupont");
            }
            const Separateur s(lecture);
            const TRatApplication suivante(dir.path());
            EXPECT_TRUE(suivante.ValeursRejetees.empty());
            EXPECT_EQ(LireReglagesOptions(suivante), exemple());
            EXPECT_EQ(suivante.NomUtilisateur, "Ren\xC3\xA9 Dupont");

            const std::string disque = octets(dir.data() + "Velantix.ini");
            for (const char* attendu :
                 {"ADRESSE=1 rue Haute\xA4\xA4\xA4" "BP 7\xA4\xA4\xA4" "75000 Paris\r\n",
                  "TEXTE=Bonjour,\xA4\xA4\xA4\xA4\xA4\xA4Voici la ration.\r\n", "COEFFM1VERSM2=6,55957\r\n",
                  "SYMBOLE=\x80\r\n", "SYMBOLE=\xA3\r\n", "NOM=Ren\xE9 Dupont\r\n", "DISPLAYM2=1\r\n",
                  "PRODPERMISEHORSCOEF=1\r\n", "DISPLAYPXI=OUI\r\n", "PLANLACT_FOURENMB=OUI\r\n",
                  "NBLIGNESPARRATION=7\r\n", "UNITE_VAL15=g\r\n"})
                EXPECT_NE(disque.find(attendu), std::string::npos) << attendu;
            EXPECT_EQ(octets(dir.data() + "Langue.ini"), "[PARAMETRES]\r\nLANGUE=2\r\n");
        }
}

// Closing the dialog untouched: every value reads the same afterwards, and the keys
// the dialog does not show are left alone.
TEST(ReglagesOptions, ClosingUntouchedKeepsEveryValueAndTheOtherKeys)
{
    TempDir dir;
    const std::string autres = "[PARAMETRES]\r\nCOMMENTAIRESLISTE=NON\r\nLASTIMPORTFILE=/x/import.txt\r\n"
                               "[OLDFILES]\r\nFICHIER1=/x/a.rat\r\n[SPECIFIQUE]\r\nCALCPRUMEN=NON\r\n";
    dir.writeData("Velantix.ini",
                  autres + "[MONNAIES]\r\nCOEFFM1VERSM2=6,55957\r\nDISPLAYM2=1\r\n[MONNAIE2]\r\nLIBELLE=Francs\r\n"
                           "SYMBOLE=F\r\n[UTILISATEUR]\r\nADRESSE=a\xA4\xA4\xA4" "b\r\n[VALEURS]\r\nVAL2=Lysine\r\n");
    TRatApplication app(dir.path());
    const TReglagesOptions avant = LireReglagesOptions(app);
    EXPECT_EQ(avant.NbLignesParRation, 15);
    EXPECT_EQ(avant.Monnaies[0], (TRatMonnaie{"Euros", 2, Euro, 1000}));
    EXPECT_EQ(avant.Adresse, "a\r\nb");
    EXPECT_EQ(avant.LibellesValeurs.at(1), "Lysine");
    EXPECT_EQ(avant.LibellesValeurs.at(2), "3");
    ASSERT_TRUE(EcrireReglagesOptions(avant, app));

    const TRatApplication suivante(dir.path());
    EXPECT_EQ(LireReglagesOptions(suivante), avant);
    const TReglagesIni ini = suivante.Reglages();
    EXPECT_FALSE(ini.Interrupteur(CleCommentairesListe));
    EXPECT_EQ(ini.Texte(CleDernierImport), "/x/import.txt");
    EXPECT_EQ(ini.Texte(CleFichierRecent(1)), "/x/a.rat");
    EXPECT_FALSE(ini.Interrupteur(CleCalculPRumen));
}

// A hand-edited number of lines that is not an integer no longer stops the dialog.
TEST(ReglagesOptions, LinesPerRationThatIsNotAnIntegerReadsAs15)
{
    const std::pair<const char*, int> cases[] = {{"quinze", 15}, {"12.5", 15}, {"3", 5}, {"200", 50}};
    for (const auto& [texte, attendu] : cases) {
        TempDir dir;
        dir.writeData("Velantix.ini", std::string("[PARAMETRES]\r\nNBLIGNESPARRATION=") + texte + "\r\n");
        const TRatApplication app(dir.path());
        EXPECT_EQ(LireReglagesOptions(app).NbLignesParRation, attendu) << texte;
    }
}

// An emptied value label or unit is stored empty and shown as at the next start.
TEST(ReglagesOptions, EmptiedValueLabelsShowTheirDefaults)
{
    TempDir dir;
    TRatApplication app(dir.path());
    TReglagesOptions r = exemple();
    r.LibellesValeurs[2].clear();
    r.UnitesValeurs[2].clear();
    ASSERT_TRUE(EcrireReglagesOptions(r, app));
    EXPECT_EQ(app.LibellesValeurs.at(2), "3");
    EXPECT_EQ(app.UnitesValeurs.at(2), "?");
    EXPECT_NE(octets(dir.data() + "Velantix.ini").find("\r\nVAL3=\r\n"), std::string::npos);
    const TRatApplication suivante(dir.path());
    EXPECT_EQ(suivante.LibellesValeurs, app.LibellesValeurs);
    EXPECT_EQ(suivante.UnitesValeurs, app.UnitesValeurs);
}

// A settings file that cannot be read is not replaced by the values written; the
// language file is written all the same.
TEST(ReglagesOptions, UnreadableFileIsReportedAndLeftAsItWas)
{
    TempDir dir;
    std::filesystem::create_directory(dir.data() + "Velantix.ini"); // a folder where the file should be
    TRatApplication app(dir.path());
    EXPECT_FALSE(EcrireReglagesOptions(exemple(), app));
    EXPECT_TRUE(std::filesystem::is_directory(dir.data() + "Velantix.ini"));
    EXPECT_EQ(octets(dir.data() + "Langue.ini"), "[PARAMETRES]\r\nLANGUE=2\r\n");
}

TEST(ExempleConversion, FillsTheTextWithBothSymbolsAndTheRateAsTyped)
{
    TempDir dir;
    dir.writeData("Language.csv", "h\r\n100024;FmOptions;1 %s = %s %s\r\n");
    ASSERT_NE(CreerTraductor(dir.data(), 0), nullptr);
    const struct {
        const char* s1;
        const char* s2;
        const char* taux;
        const char* attendu;
    } cases[] = {
        {"\xE2\x82\xAC", "F", "6,55957", "1 \xE2\x82\xAC = 6,55957 F"},
        {"$", "", "", "1 $ =  "},
        {"%s", "F", "1.5", "1 %s = 1.5 F"}, // a symbol holding the placeholder stays as typed
    };
    for (const auto& c : cases)
        EXPECT_EQ(TexteExempleConversion(c.s1, c.s2, c.taux), c.attendu) << c.attendu;
    LibererTraductor();
}
