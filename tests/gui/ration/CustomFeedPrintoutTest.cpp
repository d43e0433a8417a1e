// The custom compound feed: its components read with the ration filter off, the
// formula file and the ";" file byte by byte in both decimal-separator settings,
// the 5 % threshold of the printed composition, the sheet printed to PDF with its
// pie chart, and a missing template.
#include "GuiFixture.h"

#include "core/Routines.h"
#include "core/ZephraUser.h"
#include "feeds/MvrRatMemTable.h"
#include "platform/qt/report/ReportRenderer.h"
#include "platform/report/Report.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "ration/AlimentExpert.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmEditionRation.h"
#include "PdfText.h"

#include <QBuffer>
#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

bool contient(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Reads the whole file as raw bytes in binary mode, so CRLF endings and CP1252 characters compare
// exactly; a missing file gives an empty string.
std::string lire(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds ration 10 in rations and detail lines for rations 10 and 20 in lignes, filters lignes to
// ration 10's non-component lines and leaves it on the head line; the decimal point is '.' at the
// start of each test.
class CustomFeed : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(' ');
        // Each test starts with the sheet template in the fixture's Data folder; the last test
        // deletes it to reach the missing-template path.
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/Expert.rtm", m_root + "Data/Expert.rtm");
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        rations.open();
        rations.append();
        rations.fieldByName("RAT_NORAT").setAsInteger(10);
        rations.fieldByName("RAT_LIBELLE").setAsString("Vaches 30 kg");
        rations.post();
        lignes.open();
        ligne(10, 10, 1, 5, "Foin", 0);
        // The head line: type 4, order 20, no feed number, so DRA_NOALI stays unset; ligne gives
        // it the price and nutritive values.
        ligne(10, 20, 4, 0, "Aliment maison", 0);
        // Components of the head line, not in share order, one at 0 %.
        ligne(10, 20, 3, 101, "Orge", 50);
        ligne(10, 20, 3, 102, "Tourteau de colza", 30.25);
        ligne(10, 20, 3, 103, "Mélasse", 0);
        ligne(10, 20, 3, 104, "Minéral \"VL\"", 4.99);
        ligne(10, 20, 3, 105, "Blé", 5);
        // The six components' shares add up to 100: 50 + 30.25 + 0 + 4.99 + 5 + 9.76.
        ligne(10, 20, 3, 106, "Urée", 9.76);
        // Neither the same ration's other lines nor another ration's mix belong to it.
        ligne(10, 30, 3, 107, "Maïs", 60);
        ligne(20, 20, 3, 108, "Avoine", 40);
        // The ration's visible lines, as the data module filters them.
        lignes.MemOnFilterRecord = [](vx::Dataset& t, bool& accept) {
            // Only ration 10's lines of a type other than 3 pass, so the visible table holds Foin
            // and Aliment maison, the count of 2 the first test checks.
            accept = t.fieldByName("DRA_NORAT").asInteger() == 10 && t.fieldByName("DRA_TYPE1LIGNE").asInteger() != 3;
        };
        lignes.setFiltered(true);
        // The filter is on before tete, so the locate runs over the visible rows, where order 20
        // is only the head line.
        tete();
    }
    void TearDown() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        GuiFixture::TearDown();
    }
    // The feed number is written only when nonzero, and only type-4 lines get the price 245.5, the
    // code "34011", UFL 1.07 and PDIN 131 that the printouts look for.
    void ligne(int norat, int ordre, int type, int noali, const char* nom, double part)
    {
        lignes.append();
        lignes.fieldByName("DRA_NORAT").setAsInteger(norat);
        lignes.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(type);
        if (noali)
            lignes.fieldByName("DRA_NOALI").setAsInteger(noali);
        lignes.fieldByName("DRA_NOM").setAsString(nom);
        lignes.fieldByName("DRA_PCTMEL").setAsFloat(part);
        if (type == 4) {
            lignes.fieldByName("DRA_COUT1").setAsFloat(245.5);
            lignes.fieldByName("DRA_TYPSPE").setAsString("34011");
            lignes.fieldByName("DRA_UFL").setAsFloat(1.07);
            lignes.fieldByName("DRA_PDIN").setAsFloat(131);
        }
        lignes.post();
    }
    // A failed locate ends only this helper, not the calling SetUp; on success the current record
    // is the head line.
    void tete() { ASSERT_TRUE(lignes.locate("DRA_ORDRE", vx::Variant(20))); }

    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
};

} // namespace

TEST_F(CustomFeed, ComponentsComeInOrderOfShareAndTheTableIsPutBack)
{
    // The result holds only ration 10's type-3 lines at order 20 with a nonzero share: Maïs (order
    // 30), Avoine (ration 20) and Mélasse (0 %) are left out.
    const auto composants = LireComposantsAlimentCarte(lignes);
    std::vector<std::string> noms;
    for (const auto& c : composants)
        noms.push_back(c.Nom);
    // Ascending shares: 4.99 < 5 < 9.76 < 30.25 < 50.
    EXPECT_EQ(noms, (std::vector<std::string>{"Minéral \"VL\"", "Blé", "Urée", "Tourteau de colza", "Orge"}));
    EXPECT_TRUE(lignes.filtered());
    EXPECT_FALSE(lignes.controlsDisabled());
    EXPECT_EQ(lignes.sortFields(), "");
    EXPECT_EQ(lignes.fieldByName("DRA_NOM").asString(), "Aliment maison");
    EXPECT_EQ(lignes.recordCount(), 2);
}

TEST_F(CustomFeed, FormulaFileKeepsThePointAndTheDelimitedFileFollowsTheSystem)
{
    struct Cas {
        char separateur;
        // The ";" file's expected price and five shares, written with the separator under test.
        std::string csvPrix, csvParts[5];
    };
    const Cas cas[] = {
        {'.', "245.50", {"50.000000", "30.250000", "9.760000", "5.000000", "4.990000"}},
        {',', "245,50", {"50,000000", "30,250000", "9,760000", "5,000000", "4,990000"}},
    };
    // One expected string for both settings: point always, price with two decimals, shares with
    // six in descending order, the inner quotes of Minéral "VL" doubled, CRLF endings.
    const std::string formule =
        "1,\"AC01\",\"Aliment maison\",245.50,\r\n"
        "4,\"AC01\",50.000000,\"101\",\"Orge\",\" \",\" \",\"101\",\" \",\r\n"
        "4,\"AC01\",30.250000,\"102\",\"Tourteau de colza\",\" \",\" \",\"102\",\" \",\r\n"
        "4,\"AC01\",9.760000,\"106\",\"Urée\",\" \",\" \",\"106\",\" \",\r\n"
        "4,\"AC01\",5.000000,\"105\",\"Blé\",\" \",\" \",\"105\",\" \",\r\n"
        "4,\"AC01\",4.990000,\"104\",\"Minéral \"\"VL\"\"\",\" \",\" \",\"104\",\" \",\r\n";
    for (const Cas& c : cas) {
        vx::FormatSettings::setDecimalSeparator(c.separateur);
        const auto composants = LireComposantsAlimentCarte(lignes);
        const TeteAlimentCarte t = LireTeteAlimentCarte(lignes);
        const std::string fichier = m_root + "formule.txt";
        // A longer file already in place checks that writing replaces it whole rather than leaving
        // its tail.
        std::ofstream(fichier) << "an older, longer file that must not leave a tail behind\n";
        ASSERT_TRUE(EcrireExportAlimentCarte(fichier, TexteFormuleAlimentCarte("AC01", t, composants)));
        EXPECT_EQ(lire(fichier), vx::utf8ToCp1252(formule)) << c.separateur;

        // Unlike the formula, the ";" file writes numbers with the current separator, so 245.5
        // reads "245,50" in the ',' pass; shares keep six decimals here too.
        const std::string csv = "Aliment maison;;;\r\n" + Traductor->Traduire(100186) + ";" + c.csvPrix + ";;\r\n;;;\r\n" +
                                Traductor->Traduire(100184) + ";" + Traductor->Traduire(100185) + ";%;\r\n" +
                                "101;Orge;" + c.csvParts[0] + ";\r\n102;Tourteau de colza;" + c.csvParts[1] +
                                ";\r\n106;Urée;" + c.csvParts[2] + ";\r\n105;Blé;" + c.csvParts[3] +
                                ";\r\n104;Minéral \"VL\";" + c.csvParts[4] + ";\r\n";
        ASSERT_TRUE(EcrireExportAlimentCarte(m_root + "formule.csv", TexteCsvAlimentCarte(t, composants)));
        EXPECT_EQ(lire(m_root + "formule.csv"), vx::utf8ToCp1252(csv)) << c.separateur;
    }
    // A head line without components: the head record alone, the four header lines.
    EXPECT_EQ(TexteFormuleAlimentCarte("X", {"Vide", 0}, {}), "1,\"X\",\"Vide\",0.00,\r\n");
    // The empty price prints "0,00" because the loop's last pass left the separator at ','.
    EXPECT_EQ(TexteCsvAlimentCarte({"Vide", 0}, {}), "Vide;;;\r\n" + Traductor->Traduire(100186) + ";0,00;;\r\n;;;\r\n" +
                                                         Traductor->Traduire(100184) + ";" +
                                                         Traductor->Traduire(100185) + ";%;\r\n");
    EXPECT_FALSE(EcrireExportAlimentCarte(m_root + "absent/dossier/f.txt", "x"));
}

TEST_F(CustomFeed, PrintedCompositionFromFivePercentWhenTheSettingAsks)
{
    TDmAlimentExpert dm;
    for (const char* lima5 : {"NON", "OUI"}) {
        EcrireIni(RatApp->FichierIni(), "PARAMETRES", "EDITION_EXPERT_LIMA5", lima5);
        dm.RemplirComposition(lignes);
        std::vector<std::string> noms;
        for (bool e = dm.Composition->first(); e && !dm.Composition->eof(); e = dm.Composition->next())
            noms.push_back(dm.Composition->fieldByName("NOM").asString());
        if (std::string(lima5) == "OUI") {
            // With the setting on, Minéral "VL" at 4.99 % drops while Blé at exactly 5 % stays;
            // this list runs in descending share, unlike the component read.
            EXPECT_EQ(noms, (std::vector<std::string>{"Orge", "Tourteau de colza", "Urée", "Blé"}));
        } else {
            EXPECT_EQ(noms, (std::vector<std::string>{"Orge", "Tourteau de colza", "Urée", "Blé", "Minéral \"VL\""}));
        }
        EXPECT_EQ(lignes.fieldByName("DRA_NOM").asString(), "Aliment maison");
    }
}

TEST_F(CustomFeed, SheetPrintsTheFeedItsComponentsAndItsGreyPie)
{
    TDmAlimentExpert dm;
    dm.RemplirComposition(lignes);
    vx::report::Report rapport;
    // Fills the report from Expert.rtm with the data module, both tables and the species text, and
    // returns true on success.
    ASSERT_TRUE(PreparerEditionExpert(rapport, dm, rations, lignes, "Vache laitière"));
    // The reference label ends with the head line's DRA_TYPSPE "34011" and a hyphen.
    EXPECT_EQ(rapport.component("ppLabelReference")->caption, Traductor->Traduire(100187) + " : 34011-");
    EXPECT_FALSE(rapport.component("ppImageFidelior")->visible);
    EXPECT_TRUE(rapport.component("ppDBTextCompo")->visible);
    const QImage camembert = DessinerCamembert(*dm.Composition);
    // The pie picture is twice as wide as it is high.
    EXPECT_EQ(camembert.width() * 200, camembert.height() * 400);
    // The largest slice takes the first grey, the second the next one.
    EXPECT_EQ(GrisCamembert(0), 170);
    EXPECT_EQ(GrisCamembert(13), 210);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    camembert.save(&tampon, "PNG");
    rapport.component("ppImageGraphe")->pictureData = octets.toStdString();
    const std::string pdf = m_root + "expert.pdf";
    std::string erreur;
    ASSERT_TRUE(vx::qt::report::writePdf(rapport, QString::fromStdString(pdf), erreur)) << erreur;
    // "1.07" and "131" are the head line's UFL and PDIN, printed with the fixture's '.' separator.
    const std::string texte = pdfText(pdf);
    for (const char* attendu : {"Aliment maison", "Orge", "Tourteau de colza", "Vaches 30 kg", "Vache laitière", "1.07", "131"})
        EXPECT_TRUE(contient(texte, attendu)) << attendu << "\n" << texte;
    EXPECT_TRUE(contient(texte, Traductor->Traduire(35025))) << texte;
    // The price says its basis: as fed.
    EXPECT_TRUE(contient(texte, Traductor->Traduire(35029) + " " + Traductor->Traduire(109721))) << texte;
    EXPECT_TRUE(m_ui.messages().empty());
    // Setting this environment variable keeps a copy of the PDF at the path it names.
    if (const char* keep = std::getenv("VELANTIX_KEEP_EXPERT_PDF"))
        std::filesystem::copy_file(pdf, keep, std::filesystem::copy_options::overwrite_existing);

    // Without the share right the share column goes; without Expert.rtm nothing prints.
    RatApp->Utilisateur->DroitsUtilisateur[DroitEditionCarte1] = false;
    vx::report::Report sansDroit;
    ASSERT_TRUE(PreparerEditionExpert(sansDroit, dm, rations, lignes, ""));
    EXPECT_FALSE(sansDroit.component("ppDBTextCompo")->visible);
    std::filesystem::remove(m_root + "Data/Expert.rtm");
    vx::report::Report absent;
    // With the template gone the preparation fails, with one message whose text ends with the
    // missing path and one error box.
    EXPECT_FALSE(PreparerEditionExpert(absent, dm, rations, lignes, ""));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100039) + m_root + "Data/Expert.rtm");
    EXPECT_EQ(m_ui.errorBoxes(), std::vector<std::string>{Traductor->Traduire(100000)});
}
