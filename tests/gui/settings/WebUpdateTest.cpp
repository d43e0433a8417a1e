// The update check against a small HTTP server on the loopback address that each
// test starts: the silent check, the download with progress, cancel and failures,
// and the main window's command around the dialog. Nothing leaves this machine.
#include "core/ResVersion.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/WebClient.h"
#include "settings/MiseAJour.h"
#include "settings/forms/FmWebUpdate.h"

#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <memory>

namespace {

// Answers GET requests by path; what it answers is set per path by the test.
class ServeurTest : public QObject {
public:
    // One reply per path: the body and content type, plus ways to stall, cut short, close early or
    // trickle the body.
    struct Reponse {
        QByteArray corps;
        QByteArray type = "text/html; charset=utf-8";
        bool muet = false;        // reads the request and never answers
        qint64 envoyes = -1;      // bytes of the body sent (-1: all), then it waits
        bool fermerApres = false; // closes the connection after the bytes sent
        bool lent = false;        // sends 16 KB every 40 ms, as a slow line does
    };

    ServeurTest() { connect(&m_serveur, &QTcpServer::newConnection, this, &ServeurTest::accepter); }
    // Listens on the loopback address only; port 0 lets the system choose a free port.
    bool ecouter() { return m_serveur.listen(QHostAddress::LocalHost, 0); }
    void fermer() { m_serveur.close(); }
    std::string adresse(const std::string& chemin) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port ? m_port : m_serveur.serverPort()) + chemin;
    }
    // Keeps the port once closed, so that an address refuses connections.
    void garderPort() { m_port = m_serveur.serverPort(); }

    // Paths with no entry get a 404. demandes counts requests per path, with any query string
    // removed.
    std::map<std::string, Reponse> pages;
    std::map<std::string, int> demandes;

private:
    void accepter()
    {
        // Every pending connection is taken; each socket is parented to the server object, so it
        // is deleted with it.
        while (QTcpSocket* s = m_serveur.nextPendingConnection()) {
            s->setParent(this);
            // Each connection has its own buffer, shared with its lambda, which collects bytes
            // until the blank line that ends the headers.
            auto tampon = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, tampon] {
                *tampon += s->readAll();
                if (tampon->indexOf("\r\n\r\n") < 0)
                    return;
                // The request line is split on spaces: "GET /a/b?x=1 HTTP/1.1" yields the path
                // "/a/b". The buffer is cleared so that a later request on the same socket starts
                // fresh.
                const QList<QByteArray> ligne = tampon->left(tampon->indexOf("\r\n")).split(' ');
                tampon->clear();
                std::string chemin = ligne.size() > 1 ? ligne[1].toStdString() : std::string();
                chemin = chemin.substr(0, chemin.find('?'));
                ++demandes[chemin];
                repondre(s, chemin);
            });
        }
    }
    void repondre(QTcpSocket* s, const std::string& chemin)
    {
        const auto it = pages.find(chemin);
        if (it == pages.end()) {
            // Unknown paths get an empty 404, and the connection is closed.
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        const Reponse& r = it->second;
        // Nothing is written and the socket stays open, so the client waits until its own time
        // limit.
        if (r.muet)
            return;
        // Content-Length always announces the full body, even when fewer bytes follow, so the
        // client can tell that a partial send is incomplete.
        s->write("HTTP/1.1 200 OK\r\nContent-Type: " + r.type + "\r\nContent-Length: " +
                 QByteArray::number(r.corps.size()) + "\r\nConnection: close\r\n\r\n");
        // With envoyes 50 KB and fermerApres, 50 KB of the 200 KB announced are sent and the
        // connection is then closed. Without fermerApres it stays open after the partial send.
        // With -1 the whole body is sent and then the connection is closed.
        const QByteArray corps = r.envoyes < 0 ? r.corps : r.corps.left(r.envoyes);
        const bool fermer = r.envoyes < 0 || r.fermerApres;
        if (!r.lent) {
            s->write(corps);
            if (fermer)
                s->disconnectFromHost();
            return;
        }
        // The timer belongs to the socket, so it goes when the socket does. A 256 KB body takes 16
        // ticks of 40 ms, about 640 ms, before the timer stops.
        auto* minuterie = new QTimer(s);
        auto position = std::make_shared<qint64>(0);
        connect(minuterie, &QTimer::timeout, s, [s, minuterie, position, corps, fermer] {
            s->write(corps.mid(*position, 16 * 1024));
            *position += 16 * 1024;
            if (*position >= corps.size()) {
                minuterie->stop();
                if (fermer)
                    s->disconnectFromHost();
            }
        });
        minuterie->start(40);
    }

    QTcpServer m_serveur;
    quint16 m_port = 0;
};

// Builds the update page with the tags the check reads. An empty version or download argument
// leaves its tag out, the client-side name tag appears only when given, and the product tag is
// always present.
QByteArray pageInformation(const std::string& version, const std::string& telechargement = "files/velantix.tar.gz",
                           const std::string& nomClient = "")
{
    std::string page = "<html><body><h1>Velantix</h1><p>Nouveaut\xc3\xa9s de la version.</p>\r\n";
    if (!version.empty())
        page += "<MVRDVersion>" + version + "</MVRDVersion>\r\n";
    if (!telechargement.empty())
        page += "<MVRDDownload>" + telechargement + "</MVRDDownload>\r\n";
    if (!nomClient.empty())
        page += "<MVRDClientSideName>" + nomClient + "</MVRDClientSideName>\r\n";
    page += "<MVRDProduct>Velantix</MVRDProduct></body></html>\r\n";
    return QByteArray::fromStdString(page);
}

// A file of some size whose every byte matters.
QByteArray fichierInstallation(int taille)
{
    // A fixed seed makes every run produce the same bytes, so downloaded copies can be compared
    // exactly; each byte is the top byte of the next generator state.
    QByteArray b(taille, '\0');
    quint32 x = 12345;
    for (int i = 0; i < taille; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<char>(x >> 24);
    }
    return b;
}

constexpr const char* kPage = "/telechargementmvrd/DistribUpdateVelantix.htm";
// The page's download value "files/velantix.tar.gz" resolves against the page's folder to this
// path.
constexpr const char* kFichier = "/telechargementmvrd/files/velantix.tar.gz";
const std::string kVersionProgramme = "003.004.005.000";

class WebUpdate : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Each test gets a listening server before any dialog is built.
        ASSERT_TRUE(m_serveur.ecouter());
        m_dossier = m_root + "Telechargements";
    }
    // Page address, program version, download folder and time limit in ms. Failure tests pass 400
    // so that stalls end quickly.
    OptionsWebUpdate options(int delaiMs = 5000) const
    {
        return {m_serveur.adresse(kPage), kVersionProgramme, m_dossier, delaiMs};
    }
    // The constructor already performs the silent check, so the tests read its results before
    // showing the dialog.
    std::unique_ptr<TFmWebUpdate> dialogue(const OptionsWebUpdate& o)
    {
        auto d = std::make_unique<TFmWebUpdate>(nullptr, o);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        return d;
    }
    // The files in the download folder, with their contents.
    std::map<std::string, QByteArray> fichiers() const
    {
        std::map<std::string, QByteArray> r;
        const QDir dossier(QString::fromStdString(m_dossier));
        // Hidden files are listed too, so a partial download under a hidden name would be counted.
        for (const QFileInfo& f : dossier.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile lu(f.absoluteFilePath());
            lu.open(QIODevice::ReadOnly);
            r[f.fileName().toStdString()] = lu.readAll();
        }
        return r;
    }
    void ancienFichier(const std::string& nom, const QByteArray& contenu)
    {
        std::filesystem::create_directories(m_dossier);
        QFile f(QString::fromStdString(m_dossier + "/" + nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }

    ServeurTest m_serveur;
    std::string m_dossier;
};

TEST_F(WebUpdate, NewerVersionDownloadsTheWholeFileAndOpensItsFolder)
{
    const QByteArray installation = fichierInstallation(700 * 1024);
    // Braced replies fill the body first, then the content type; this one keeps the default HTML
    // type.
    m_serveur.pages[kPage] = {pageInformation("003.010.000.000")};
    m_serveur.pages[kFichier] = {installation, "application/octet-stream"};
    // A file of that name from an earlier download is replaced.
    ancienFichier("velantix.tar.gz", "ancien");

    auto d = dialogue(options());
    EXPECT_TRUE(d->UpdateAvailable);
    EXPECT_TRUE(d->NoDownloadError);
    EXPECT_FALSE(d->CheckingSilently);
    EXPECT_EQ(d->lbl_YourVersion->text(), "3.4.5.0");
    EXPECT_EQ(d->lbl_WebVersion->text(), "3.10.0.0");
    EXPECT_TRUE(d->WebBrowser->toPlainText().contains(QString::fromUtf8("Nouveaut\xc3\xa9s de la version.")));
    // The tags are for the program, not for the reader.
    EXPECT_FALSE(d->WebBrowser->toPlainText().contains(QStringLiteral("003.010")));
    EXPECT_EQ(d->windowTitle().toStdString(), Traductor->Traduire(30000));
    EXPECT_EQ(d->lbVactuelle->text().toStdString(), Traductor->Traduire(30002) + " :");
    // The silent check only looks.
    EXPECT_EQ(m_serveur.demandes[kFichier], 0);
    // Only the earlier file is in the folder so far.
    EXPECT_EQ(fichiers().size(), 1u);

    std::vector<std::pair<qint64, qint64>> progression;
    // Each progress signal is recorded; the last one must report the full size as both received
    // and total.
    QObject::connect(d->WebUpdate, &vx::qt::WebClient::progress,
                     [&](qint64 recus, qint64 total) { progression.emplace_back(recus, total); });
    d->show();
    d->btDownload->click();
    // The button is disabled while the download runs.
    EXPECT_FALSE(d->btDownload->isEnabled());
    // Waits up to 10 s for the dialog to record the saved file's path.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d->FichierTelecharge.empty(); }, 10000));

    ASSERT_FALSE(progression.empty());
    EXPECT_EQ(progression.back(), std::make_pair(qint64(installation.size()), qint64(installation.size())));
    EXPECT_EQ(d->ProgressBar->value(), d->ProgressBar->maximum());
    EXPECT_EQ(d->lbl_Download->text().toStdString(), TexteProgressionTelechargement(installation.size(), installation.size()));
    EXPECT_EQ(d->lbl_File->text().toStdString(), Traductor->Traduire(30006) + " velantix.tar.gz");
    EXPECT_EQ(d->FichierTelecharge, m_dossier + "/velantix.tar.gz");
    const auto apres = fichiers();
    ASSERT_EQ(apres.size(), 1u);
    // The new contents replaced the earlier "ancien" file of the same name.
    EXPECT_TRUE(apres.at("velantix.tar.gz") == installation);
    // Not run: its folder is shown, and the user told where the file is.
    EXPECT_EQ(m_ui.openedFolders(), std::vector<std::string>{m_dossier});
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(109131) + "\n" + m_dossier + "/velantix.tar.gz");
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // A finished download accepts and hides the dialog.
    EXPECT_FALSE(d->isVisible());
}

TEST_F(WebUpdate, NoUpdateWhenThePageIsNotNewer)
{
    // An equal version, an older one, and the equal one written with spaces and no leading zeros;
    // none counts as newer.
    for (const char* version : {"003.004.005.000", "003.004.004.009", " 3.4.5.0 "}) {
        m_serveur.pages[kPage] = {pageInformation(version)};
        m_serveur.pages[kFichier] = {fichierInstallation(1000)};
        auto d = dialogue(options());
        EXPECT_FALSE(d->UpdateAvailable) << version;
        EXPECT_TRUE(d->NoDownloadError) << version;
        EXPECT_TRUE(d->lbl_WebVersion->text().isEmpty());
    }
    // Each round builds a new dialog, so the page is requested three times and the file never.
    EXPECT_EQ(m_serveur.demandes[kPage], 3);
    EXPECT_EQ(m_serveur.demandes[kFichier], 0);
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(WebUpdate, FailedCheckIsAnErrorNotANewVersion)
{
    struct Cas {
        const char* nom;
        std::function<void(ServeurTest&)> preparer;
        std::string erreur; // empty: any reason
    };
    // The page without tags must give the translated no-information error; the other failures may
    // give any non-empty error.
    const Cas cas[] = {
        {"page without tags", [](ServeurTest& s) { s.pages[kPage] = {pageInformation("")}; },
         Traductor->Traduire(109133)},
        {"no such page", [](ServeurTest&) {}, ""},
        {"no answer", [](ServeurTest& s) { s.pages[kPage] = {{}, {}, true}; }, ""},
        {"connection refused", [](ServeurTest& s) { s.garderPort(); s.fermer(); }, ""},
    };
    for (const Cas& c : cas) {
        // Each case has its own server, so no earlier case's pages or closed port carry over.
        ServeurTest serveur;
        ASSERT_TRUE(serveur.ecouter());
        c.preparer(serveur);
        OptionsWebUpdate o = options(400);
        o.AdressePage = serveur.adresse(kPage);
        auto d = dialogue(o);
        EXPECT_FALSE(d->NoDownloadError) << c.nom;
        EXPECT_FALSE(d->UpdateAvailable) << c.nom;
        EXPECT_FALSE(d->Erreur.empty()) << c.nom;
        if (!c.erreur.empty()) {
            EXPECT_EQ(d->Erreur, c.erreur) << c.nom;
        }
    }
    // The silent check says nothing itself.
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(WebUpdate, CancelledDownloadLeavesNoFileBehind)
{
    const QByteArray installation = fichierInstallation(1024 * 1024);
    m_serveur.pages[kPage] = {pageInformation("004.000.000.000")};
    ServeurTest::Reponse fichier{installation, "application/octet-stream"};
    // 256 KB of 1 MB are trickled, and then the server holds the connection open, so cancelling
    // happens mid-download.
    fichier.envoyes = 256 * 1024; // then the server stalls
    fichier.lent = true;
    m_serveur.pages[kFichier] = fichier;
    ancienFichier("velantix.tar.gz", "ancien");

    auto d = dialogue(options());
    ASSERT_TRUE(d->UpdateAvailable);
    std::vector<vx::qt::WebClient::Outcome> issues;
    QObject::connect(d->WebUpdate, &vx::qt::WebClient::finished,
                     [&](vx::qt::WebClient::Outcome issue, const QString&) { issues.push_back(issue); });
    d->show();
    d->btDownload->click();
    // Waits until the bar has moved, so the cancel hits a transfer that has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->ProgressBar->value() > 0; }, 10000));
    EXPECT_TRUE(d->WebUpdate->downloading());
    d->btAbort->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !issues.empty(); }, 5000));
    // One Cancelled outcome, after which the client is idle and the dialog is rejected and hidden.
    EXPECT_EQ(issues, std::vector<vx::qt::WebClient::Outcome>{vx::qt::WebClient::Outcome::Cancelled});
    EXPECT_FALSE(d->WebUpdate->downloading());
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(d->FichierTelecharge.empty());
    // Only the earlier file, untouched; no partial file under any name.
    const auto apres = fichiers();
    ASSERT_EQ(apres.size(), 1u);
    EXPECT_EQ(apres.at("velantix.tar.gz"), QByteArray("ancien"));
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_TRUE(m_ui.openedFolders().empty());
}

TEST_F(WebUpdate, FailedDownloadSaysSoAndKeepsTheDialogOpen)
{
    struct Cas {
        const char* nom;
        QByteArray page;
        std::optional<ServeurTest::Reponse> fichier;
        std::string raison; // empty: any reason after the download error text
    };
    // Announces 200 KB, sends 50 KB, then closes.
    ServeurTest::Reponse tronque{fichierInstallation(200 * 1024), "application/octet-stream"};
    tronque.envoyes = 50 * 1024;
    tronque.fermerApres = true;
    ServeurTest::Reponse muet{{}, {}, true};
    const Cas cas[] = {
        {"cut short", pageInformation("004.000.000.000"), tronque, ""},
        {"no answer", pageInformation("004.000.000.000"), muet, ""},
        {"no such file", pageInformation("004.000.000.000"), std::nullopt, ""},
        {"no file named", pageInformation("004.000.000.000", ""), std::nullopt, Traductor->Traduire(109134)},
    };
    for (const Cas& c : cas) {
        m_ui.clear();
        // Pages are cleared each round, so that a file served in an earlier case is missing in the
        // "no such file" cases.
        m_serveur.pages.clear();
        m_serveur.pages[kPage] = {c.page};
        if (c.fichier)
            m_serveur.pages[kFichier] = *c.fichier;
        auto d = dialogue(options(400));
        ASSERT_TRUE(d->UpdateAvailable) << c.nom;
        d->show();
        d->btDownload->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_ui.messages().empty(); }, 10000)) << c.nom;
        EXPECT_FALSE(d->NoDownloadError) << c.nom;
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error) << c.nom;
        // rfind at 0 checks that the message begins with the download-error text and a newline.
        EXPECT_EQ(m_ui.messages()[0].text.rfind(Traductor->Traduire(30005) + "\n", 0), 0u) << c.nom;
        if (!c.raison.empty()) {
            EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(30005) + "\n" + c.raison) << c.nom;
        }
        // After a failure the dialog stays open and the button is re-enabled for another try.
        EXPECT_TRUE(d->isVisible()) << c.nom;
        EXPECT_TRUE(d->btDownload->isEnabled()) << c.nom;
        EXPECT_TRUE(d->FichierTelecharge.empty()) << c.nom;
        // No old file is written in this test, so the folder must hold nothing at all.
        EXPECT_TRUE(fichiers().empty()) << c.nom;
        EXPECT_TRUE(m_ui.openedFolders().empty()) << c.nom;
        // Closing the dialog before the next case.
        d->reject();
    }
}

TEST_F(WebUpdate, ThePageCannotWriteOutsideTheDownloadFolder)
{
    const QByteArray installation = fichierInstallation(4096);
    // The file still comes from kFichier; the client-side name only chooses the name it is saved
    // under.
    m_serveur.pages[kPage] = {pageInformation("004.000.000.000", "files/velantix.tar.gz", "../../evil.sh")};
    m_serveur.pages[kFichier] = {installation, "application/octet-stream"};
    auto d = dialogue(options());
    d->show();
    d->btDownload->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->FichierTelecharge.empty(); }, 10000));
    // Only the last part of "../../evil.sh" is kept, so the file lands as evil.sh inside the
    // download folder.
    EXPECT_EQ(d->FichierTelecharge, m_dossier + "/evil.sh");
    EXPECT_TRUE(fichiers().at("evil.sh") == installation);
    EXPECT_FALSE(exists("evil.sh"));
}

// The Help menu's command around the dialog.
class UpdateCommand : public WebUpdate {
protected:
    void SetUp() override
    {
        WebUpdate::SetUp();
        // The data files are copied into the test root's Data folder; skip_existing keeps any file
        // already placed there.
        for (const auto& e : std::filesystem::directory_iterator(std::string(VELANTIX_DATA_DIR) + "/Data"))
            std::filesystem::copy_file(e.path(), m_root + "Data/" + e.path().filename().string(),
                                       std::filesystem::copy_options::skip_existing);
    }
    // Writes the update address into MISEAJOUR/ADRESSE of the test root's Velantix.ini.
    void adresse(const std::string& a)
    {
        vx::IniFile ini;
        ini.load(m_root + "Data/Velantix.ini");
        ini.writeString("MISEAJOUR", "ADRESSE", a);
        ASSERT_TRUE(ini.save(m_root + "Data/Velantix.ini"));
    }
    // The program's own version, formatted for the update check from its version resource.
    static std::string versionProgramme() { return VersionProduitMiseAJour(TResVersion()); }
    // A fast time limit, and messages cleared so each test sees only the command's own messages.
    void preparer(TFmPrincipale& w)
    {
        w.DossierMiseAJour = m_dossier;
        w.DelaiMiseAJourMs = 400;
        m_ui.clear();
    }
};

TEST_F(UpdateCommand, WithoutAnAddressItSaysWhereToSetOne)
{
    TFmPrincipale w({});
    preparer(w);
    ASSERT_TRUE(w.Action("acVerifierMisesAJour")->isEnabled());
    w.Action("acVerifierMisesAJour")->trigger();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    // With no address, the message names the ini file where one is set, and panel 2 stays empty.
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(109130) + "\n" + m_root + "Data/Velantix.ini");
    EXPECT_TRUE(w.Panel(2).isEmpty());

    // A non-HTTP address is reported as an error before any request is made.
    adresse("ftp://maj.example/page.htm");
    w.Action("acVerifierMisesAJour")->trigger();
    ASSERT_EQ(m_ui.messages().size(), 2u);
    EXPECT_EQ(m_ui.messages()[1].text, Traductor->Traduire(109132) + " ftp://maj.example/page.htm");
    EXPECT_EQ(m_ui.messages()[1].type, vx::ui::Error);
    EXPECT_TRUE(m_serveur.demandes.empty());
}

TEST_F(UpdateCommand, NoConnectionAsksNothing)
{
    // The address is the bare server; the probe below receives the full page address built from
    // it.
    adresse(m_serveur.adresse(""));
    TFmPrincipale w({});
    preparer(w);
    std::vector<std::string> sondes;
    // The connection probe is replaced by one that records its address and reports no connection.
    w.ConnexionInternet = [&](const std::string& a) {
        sondes.push_back(a);
        return false;
    };
    w.MenuCheckUpdatesClick();
    EXPECT_EQ(sondes, std::vector<std::string>{m_serveur.adresse(kPage)});
    EXPECT_EQ(w.Panel(2).toStdString(), Traductor->Traduire(100171));
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_TRUE(m_serveur.demandes.empty());
    // After the failed probe: the panel gives the no-connection text, no message appears, no
    // request is sent, and the busy state is off.
    EXPECT_FALSE(m_ui.busy());
}

TEST_F(UpdateCommand, SameVersionSaysNoUpdate)
{
    m_serveur.pages[kPage] = {pageInformation(versionProgramme())};
    adresse(m_serveur.adresse("/"));
    TFmPrincipale w({});
    preparer(w);
    w.MenuCheckUpdatesClick();
    EXPECT_EQ(m_serveur.demandes[kPage], 1);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100174));
    EXPECT_EQ(m_ui.messages()[0].title, Traductor->Traduire(100007));
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Information);
    EXPECT_EQ(w.Panel(2).toStdString(), Traductor->Traduire(100174));
    // The busy state was switched on first and is off again at the end.
    EXPECT_EQ(m_ui.busyCalls().front(), true);
    EXPECT_FALSE(m_ui.busy());
}

TEST_F(UpdateCommand, FailedCheckIsReportedAsAFailure)
{
    // A refused connection and a page without tags must both be reported the same way: the same
    // panel text, and one error message starting with it.
    for (bool refuse : {true, false}) {
        ServeurTest serveur;
        ASSERT_TRUE(serveur.ecouter());
        if (refuse) {
            serveur.garderPort();
            serveur.fermer();
        } else {
            serveur.pages[kPage] = {"<html><body>Maintenance</body></html>"};
        }
        adresse(serveur.adresse(kPage));
        TFmPrincipale w({});
        preparer(w);
        w.MenuCheckUpdatesClick();
        EXPECT_EQ(w.Panel(2).toStdString(), Traductor->Traduire(100172)) << refuse;
        ASSERT_EQ(m_ui.messages().size(), 1u) << refuse;
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        EXPECT_EQ(m_ui.messages()[0].text.rfind(Traductor->Traduire(100172) + "\n", 0), 0u);
        EXPECT_FALSE(m_ui.busy());
    }
}

TEST_F(UpdateCommand, NewerVersionShowsTheDialog)
{
    m_serveur.pages[kPage] = {pageInformation("999.000.000.000")};
    m_serveur.pages[kFichier] = {fichierInstallation(1000)};
    adresse(m_serveur.adresse(""));
    TFmPrincipale w({});
    preparer(w);
    QString vuPendant;
    QString versions;
    // The handler runs while the dialog is modal, reading panel 2 and both versions before
    // aborting.
    vxtest::whenModal([&](QWidget* m) {
        auto* d = qobject_cast<TFmWebUpdate*>(m);
        ASSERT_TRUE(d);
        vuPendant = w.Panel(2);
        versions = d->lbl_YourVersion->text() + " " + d->lbl_WebVersion->text();
        d->btAbort->click();
    });
    w.Action("acVerifierMisesAJour")->trigger();
    EXPECT_EQ(vuPendant.toStdString(), Traductor->Traduire(100173));
    EXPECT_EQ(versions.toStdString(), NormalizeVersionText(versionProgramme()) + " 999.0.0.0");
    EXPECT_TRUE(w.Panel(2).isEmpty());
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_EQ(m_serveur.demandes[kFichier], 0);
    // After the command returns, the dialog is no longer a child of the window, the panel is empty
    // and the file was never requested.
    EXPECT_TRUE(w.findChildren<TFmWebUpdate*>().isEmpty());
    EXPECT_FALSE(m_ui.busy());
}

} // namespace
