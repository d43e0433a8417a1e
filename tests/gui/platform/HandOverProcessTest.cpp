// Two real processes of the program: the second hands its file over to the
// first and ends; a killed first instance does not block the next start;
// another version runs beside it.
#include "core/ProgramBody.h"
#include "core/ResVersion.h"
#include "platform/qt/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class HandOverProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(VELANTIX_EXE).empty())
            GTEST_SKIP() << "program not built";
        char pattern[] = "/tmp/vxho-XXXXXX"; // short: the socket path has a length limit
        m_root = QString::fromLocal8Bit(::mkdtemp(pattern)) + u'/';
        std::filesystem::create_directories((m_root + "Data").toStdString());
        // The translation table and the general parameters the main window reads.
        for (const char* nom : {"Language.csv", "RA99999.par"})
            std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/" + nom,
                                       (m_root + "Data/" + nom).toStdString());
        std::ofstream((m_root + "Data/Velantix.ini").toStdString()) << "[UTILISATEUR]\r\nNOM=Test\r\n";
        std::ofstream((m_root + "book.rat").toStdString()) << "x";
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("VELANTIX_PROGRAM_DIR", m_root);
        m_env.insert("TMPDIR", m_root); // the lock and the socket live here, away from other runs
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    void TearDown() override
    {
        for (QProcess* p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        if (!m_root.isEmpty())
            QDir(m_root).removeRecursively();
    }

    QProcess* start(const QStringList& args)
    {
        auto* p = new QProcess;
        m_processes.push_back(p);
        p->setProcessEnvironment(m_env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QString::fromUtf8(VELANTIX_EXE), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // The first instance holds its lock once a lock file is there.
    bool waitForLock(int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (!QDir(m_root).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden).isEmpty())
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    bool handOverFileExists() const { return QFile::exists(m_root + "Data/ToOpen.tmp"); }
    bool waitForHandOverFileGone(int ms = 20000) const
    {
        QElapsedTimer t;
        t.start();
        while (handOverFileExists() && t.elapsed() < ms)
            QThread::msleep(20);
        return !handOverFileExists();
    }

    QString m_root;
    QProcessEnvironment m_env;
    std::vector<QProcess*> m_processes;
};

TEST_F(HandOverProcesses, SecondStartHandsItsPathOverAndEnds)
{
    QProcess* first = start({});
    ASSERT_TRUE(waitForLock());

    QProcess* second = start({m_root + "book.rat"});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // Answered only after the running instance read and deleted the file.
    EXPECT_FALSE(handOverFileExists());
    EXPECT_EQ(first->state(), QProcess::Running);

    QProcess* third = start({});
    ASSERT_TRUE(third->waitForFinished(20000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_FALSE(handOverFileExists());
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(HandOverProcesses, KilledInstanceDoesNotBlockTheNextStart)
{
    QProcess* first = start({});
    ASSERT_TRUE(waitForLock());
    first->kill(); // no clean-up: lock and socket files stay behind
    ASSERT_TRUE(first->waitForFinished(5000));

    QProcess* next = start({});
    // A second instance would end at once; a first one keeps running.
    EXPECT_FALSE(next->waitForFinished(1500));
    EXPECT_EQ(next->state(), QProcess::Running);

    QProcess* handOver = start({m_root + "book.rat"});
    ASSERT_TRUE(handOver->waitForFinished(20000));
    EXPECT_EQ(handOver->exitCode(), 0);
    // On a loaded machine the new instance may still be starting when the path is
    // handed over: it reads the file once it listens.
    EXPECT_TRUE(waitForHandOverFileGone());
}

TEST_F(HandOverProcesses, AnotherVersionRunsBesideIt)
{
    QProcess* first = start({});
    ASSERT_TRUE(waitForLock());
    // This test process stands for a program of another version: the lock and
    // the socket live where the running one put them.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_root.toLocal8Bit());
    {
        vx::qt::SingleInstance sameVersion(QString::fromStdString(NomInstanceUnique(TResVersion().ProductVersion)));
        EXPECT_FALSE(sameVersion.acquire());
        vx::qt::SingleInstance otherVersion(QString::fromStdString(NomInstanceUnique("0.0.1 b0")));
        EXPECT_TRUE(otherVersion.acquire());
    }
    if (hadTmp)
        qputenv("TMPDIR", savedTmp);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(first->state(), QProcess::Running);
}

} // namespace
