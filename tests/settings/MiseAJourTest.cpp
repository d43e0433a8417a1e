// The update check's decisions made without the network: version texts, the page's
// address, its tags, the download's file name and the progress text.
#include "settings/MiseAJour.h"

#include "core/ResVersion.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

TEST(MiseAJour, PadVersionPartGivesAtLeastThreeDigits)
{
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "000"}, {3, "003"}, {10, "010"}, {99, "099"}, {100, "100"}, {999, "999"}, {1000, "1000"}, {65535, "65535"}};
    for (const auto& [n, attendu] : cases)
        EXPECT_EQ(PadVersionPart(n), attendu) << n;
}

TEST(MiseAJour, NormalizeVersionTextKeepsOneZeroPerPart)
{
    const std::pair<const char*, const char*> cases[] = {
        // The examples of the dialog's version labels.
        {"003.004.005.000", "3.4.5.0"},
        {"003.000.001.002", "3.0.1.2"},
        {"003.010.000.000", "3.10.0.0"},
        {"010.100.200.020", "10.100.200.20"},
        {"012.345.678.901", "12.345.678.901"},
        // Several zero parts in a row keep each its zero.
        {"003.000.000.000", "3.0.0.0"},
        {"003.000.000.001", "3.0.0.1"},
        // A zero major number is shown as 0, not dropped.
        {"000.001.000.000", "0.1.0.0"},
        {"000.000.000.000", "0.0.0.0"},
        {"", "0"},
    };
    for (const auto& [texte, attendu] : cases)
        EXPECT_EQ(NormalizeVersionText(texte), attendu) << texte;
}

TEST(MiseAJour, ProductVersionIsFourPaddedNumbers)
{
    EXPECT_EQ(VersionProduitMiseAJour(TResVersion(3, 4, 5, 0)), "003.004.005.000");
    EXPECT_EQ(VersionProduitMiseAJour(TResVersion(1, 10, 200, 12)), "001.010.200.012");
    EXPECT_EQ(NormalizeVersionText(VersionProduitMiseAJour(TResVersion(3, 0, 1, 2))), "3.0.1.2");
}

TEST(MiseAJour, PageVersionNewerThanTheProgramOnly)
{
    struct Cas {
        const char* page;
        const char* programme;
        bool plusRecente;
    };
    const Cas cases[] = {
        {"003.005.000.000", "003.004.005.000", true},
        {"003.004.005.001", "003.004.005.000", true},
        {"003.004.005.000", "003.004.005.000", false},
        {" 003.004.005.000\r\n", "003.004.005.000", false},
        {"003.004.004.999", "003.004.005.000", false},
        {"002.999.999.999", "003.000.000.000", false},
        // Written unpadded on the page, still compared by number.
        {"3.10.0.0", "003.004.005.000", true},
        {"1.0.0.0", "003.004.005.000", false},
        {"3.4.5", "003.004.005.000", false},
        {"3.4.5.0.1", "003.004.005.000", true},
        {"004.000.000.000", "003.999.999.999", true},
        {"1000.0.0.0", "999.000.000.000", true},
    };
    for (const Cas& c : cases)
        EXPECT_EQ(VersionPlusRecente(c.page, c.programme), c.plusRecente) << c.page << " vs " << c.programme;
}

TEST(MiseAJour, PageAddressFromTheSetting)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"   ", ""},
        {"http://maj.example", "http://maj.example/telechargementmvrd/DistribUpdateVelantix.htm"},
        {"http://maj.example/", "http://maj.example/telechargementmvrd/DistribUpdateVelantix.htm"},
        {" https://maj.example:8443 ", "https://maj.example:8443/telechargementmvrd/DistribUpdateVelantix.htm"},
        {"http://127.0.0.1:5000/maj/page.htm", "http://127.0.0.1:5000/maj/page.htm"},
        {"http://maj.example/?v=1", "http://maj.example/?v=1"},
    };
    for (const auto& [reglage, attendu] : cases)
        EXPECT_EQ(AdressePageMiseAJour(reglage), attendu) << reglage;

    const std::pair<const char*, bool> valides[] = {
        {"http://maj.example/p.htm", true}, {"HTTPS://maj.example", true}, {"http://127.0.0.1:8080/x", true},
        {"ftp://maj.example/p.htm", false}, {"maj.example/p.htm", false}, {"http:///p.htm", false},
        {"http://", false}, {"http://maj example/p.htm", false}, {"", false},
    };
    for (const auto& [adresse, valide] : valides)
        EXPECT_EQ(AdresseWebValide(adresse), valide) << adresse;
}

TEST(MiseAJour, PageTagsAreReadInAnyCase)
{
    const std::string page =
        "<html><head><title>Mise a jour</title></head><body>\r\n"
        "<p>Nouvelle version</p>\r\n"
        "<mvrdversion> 003.005.000.000 </mvrdversion>\r\n"
        "<MVRDDownload>files/velantix.tar.gz?a=1&amp;b=2</MVRDDownload>\r\n"
        "<MVRDClientSideName>velantix-3.5.tar.gz</MVRDClientSideName>\r\n"
        "<MVRDAuthor>Equipe</MVRDAuthor><MVRDEmail>maj@example.org</MVRDEmail>\r\n"
        "<MVRDProduct>Velantix</MVRDProduct><MVRDRedirection></MVRDRedirection>\r\n"
        "<MVRDRunParameters>/S</MVRDRunParameters>\r\n"
        "</body></html>";
    const auto infos = LireInfosMiseAJour(page);
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->Version, "003.005.000.000");
    EXPECT_EQ(infos->Telechargement, "files/velantix.tar.gz?a=1&b=2");
    EXPECT_EQ(infos->NomFichierClient, "velantix-3.5.tar.gz");
    EXPECT_EQ(infos->Auteur, "Equipe");
    EXPECT_EQ(infos->Email, "maj@example.org");
    EXPECT_EQ(infos->Produit, "Velantix");
    EXPECT_EQ(infos->Redirection, "");
    EXPECT_EQ(infos->ParametresExecution, "/S");
}

TEST(MiseAJour, ThePageIsShownWithoutItsTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<p>Nouveau</p><MVRDVersion>003.005.000.000</MVRDVersion><MVRDDownload>x</MVRDDownload>", "<p>Nouveau</p>"},
        {"<P>a</P>\r\n<mvrdproduct>V</MVRDProduct>\r\n<p>b</p>", "<P>a</P>\r\n\r\n<p>b</p>"},
        {"<p>a</p><MVRDVersion>3.5", "<p>a</p>3.5"},
        {"<p>a</p><MVRDVersion", "<p>a</p><MVRDVersion"},
        {"<p>rien</p>", "<p>rien</p>"},
    };
    for (const auto& [page, attendu] : cases)
        EXPECT_EQ(PageSansBalisesMiseAJour(page), attendu) << page;
}

TEST(MiseAJour, PageWithoutAVersionTagHasNoInformation)
{
    for (const char* page : {"", "<html><body>Maintenance</body></html>", "<MVRDVersion></MVRDVersion>",
                             "<MVRDVersion>003.005.000.000", "</MVRDVersion>003.005.000.000<MVRDVersion>",
                             "<MVRDDownload>x.tar.gz</MVRDDownload>"})
        EXPECT_FALSE(LireInfosMiseAJour(page)) << page;
}

TEST(MiseAJour, DownloadNameNeverLeavesTheDownloadFolder)
{
    struct Cas {
        const char* clientSide;
        const char* adresse;
        const char* nom;
    };
    const Cas cases[] = {
        {"", "http://h/files/velantix-3.5.tar.gz", "velantix-3.5.tar.gz"},
        {"", "http://h/files/velantix%203.5.tar.gz?session=1#x", "velantix 3.5.tar.gz"},
        {"setup.tar.gz", "http://h/files/other.bin", "setup.tar.gz"},
        {"../../.bashrc", "http://h/x", ".bashrc"},
        {"..\\..\\evil.sh", "http://h/x", "evil.sh"},
        {"/etc/passwd", "http://h/x", "passwd"},
        {"", "http://h/files/..%2F..%2Fevil", "evil"},
        {"", "http://h/files/..", ""},
        {"", "http://h/files/", ""},
        {"a:b*c?.tar", "http://h/x", "abc.tar"},
        {" ", "http://h/x", ""},
    };
    for (const Cas& c : cases) {
        InfosMiseAJour infos;
        infos.NomFichierClient = c.clientSide;
        EXPECT_EQ(NomFichierTelechargement(infos, c.adresse), c.nom) << c.clientSide << " " << c.adresse;
    }
}

TEST(MiseAJour, ProgressTextInKilobytes)
{
    vx::FormatSettings::setThousandSeparator(' ');
    EXPECT_EQ(TexteProgressionTelechargement(0, 2048), "0 / 2 Ko");
    EXPECT_EQ(TexteProgressionTelechargement(512 * 1024, 2 * 1024 * 1024), "512 / 2 048 Ko");
    EXPECT_EQ(TexteProgressionTelechargement(1536, 10240000), "2 / 10 000 Ko");
    EXPECT_EQ(TexteProgressionTelechargement(4096, -1), "4 Ko");
}
