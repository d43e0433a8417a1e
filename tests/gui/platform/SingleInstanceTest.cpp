#include "platform/qt/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using vx::qt::SingleInstance;

namespace {

QString uniqueName(const char* tag)
{
    return QStringLiteral("NomMutexVelantixTest%1 %2").arg(tag, QUuid::createUuid().toString(QUuid::Id128));
}

TEST(SingleInstance, SecondOfTheSameNameIsNotPrimaryButAnotherNameIs)
{
    const QString name = uniqueName("a");
    SingleInstance first(name);
    ASSERT_TRUE(first.acquire());
    SingleInstance sameName(name);
    EXPECT_FALSE(sameName.acquire());
    // Another product version has another name and runs beside it.
    SingleInstance otherVersion(name + QStringLiteral("1.0.1 b0"));
    EXPECT_TRUE(otherVersion.acquire());
}

TEST(SingleInstance, NamesAreSafeForSocketsAndFiles)
{
    const QString s = SingleInstance::socketName(QStringLiteral("NomMutexVelantix1.0.0 b0/x"));
    EXPECT_TRUE(s.startsWith(QStringLiteral("NomMutexVelantix1.0.0_b0_x-u")));
    EXPECT_FALSE(s.contains(u' '));
}

TEST(SingleInstance, ReleasedInstanceCanBeTakenAgain)
{
    const QString name = uniqueName("b");
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.acquire());
    }
    SingleInstance again(name);
    EXPECT_TRUE(again.acquire());
}

TEST(SingleInstance, LeftoversOfACrashedInstanceDoNotBlock)
{
    // A lock file naming a process that no longer runs, or left empty by a start
    // killed before it wrote its owner; and a socket file nobody listens on.
    for (const QByteArray& contenu : {"999999999\nvelantix\n" + QSysInfo::machineHostName().toUtf8() + "\n",
                                      QByteArray()}) {
        SCOPED_TRACE(contenu.isEmpty() ? "empty lock file" : "lock of a dead process");
        const QString name = uniqueName("c");
        {
            QFile lock(SingleInstance::lockFilePath(name));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(contenu);
        }
        {
            QLocalServer ghost;
            ASSERT_TRUE(ghost.listen(SingleInstance::socketName(name)));
            // Closing normally removes the file; a crash would not, so put one back.
        }
        QFile socketFile(QDir::temp().filePath(SingleInstance::socketName(name)));
        if (!socketFile.exists()) {
            ASSERT_TRUE(socketFile.open(QIODevice::WriteOnly));
            socketFile.close();
        }
        SingleInstance next(name);
        ASSERT_TRUE(next.acquire());
        QFile::remove(SingleInstance::lockFilePath(name));
    }
}

TEST(SingleInstance, SignalWithoutARunningInstanceGivesUpInTime)
{
    SingleInstance lonely(uniqueName("d"));
    EXPECT_FALSE(lonely.signalPrimary(300));
}

// A knock that arrives while the program is still starting (nobody handles
// it yet) reaches the handler connected later, once; a knock with a handler
// connected is not delivered again.
TEST(SingleInstance, AKnockBeforeTheWindowListensIsDeliveredOnceItDoes)
{
    const QString nom = uniqueName("e");
    SingleInstance primaire(nom);
    ASSERT_TRUE(primaire.acquire());
    auto frapper = [&nom, &primaire] {
        std::atomic<bool> fini{false};
        bool repondu = false;
        std::thread second([&] {
            repondu = SingleInstance(nom).signalPrimary(10000);
            fini = true;
        });
        while (!fini)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.join();
        return repondu;
    };
    ASSERT_TRUE(frapper());
    int recus = 0;
    QObject::connect(&primaire, &SingleInstance::activated, [&recus] { ++recus; });
    EXPECT_EQ(recus, 0) << "delivered after the connection is made";
    QCoreApplication::processEvents();
    EXPECT_EQ(recus, 1);

    ASSERT_TRUE(frapper());
    EXPECT_EQ(recus, 2);
    QObject::connect(&primaire, &SingleInstance::activated, [] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(recus, 2);
}

} // namespace
