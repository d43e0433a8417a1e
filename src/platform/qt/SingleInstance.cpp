#include "platform/qt/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMetaMethod>
#include <QThread>

#include <unistd.h>

namespace vx::qt {

namespace {
constexpr char kKnock[] = "ACTIVATE\n";
constexpr char kAnswer[] = "OK\n";

// A start killed between creating the lock file and writing its owner into it
// leaves the file empty: no owner to check, and age alone never frees it, so
// every later start would hand its file over to nobody. An owner writes at
// once: a file that still names nobody a second later is such a leftover.
bool ownerlessLeftover(const QLockFile& lock)
{
    QDeadlineTimer wait(1000);
    qint64 pid = 0;
    QString host, app;
    while (!lock.getLockInfo(&pid, &host, &app)) {
        if (wait.hasExpired())
            return true;
        QThread::msleep(50);
    }
    return false;
}
} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::socketName(const QString& name)
{
    QString safe;
    safe.reserve(name.size() + 12);
    for (QChar c : name) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                          || c == u'.' || c == u'-' || c == u'_';
        safe.append(keep ? c : QChar(u'_'));
    }
    return safe + QStringLiteral("-u") + QString::number(::getuid());
}

QString SingleInstance::lockFilePath(const QString& name)
{
    return QDir::temp().filePath(socketName(name) + QStringLiteral(".lock"));
}

bool SingleInstance::acquire()
{
    if (m_primary)
        return true;
    m_lock = std::make_unique<QLockFile>(lockFilePath(m_name));
    // Age alone never makes the lock stale; a dead owner does.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0) && !(ownerlessLeftover(*m_lock) && m_lock->removeStaleLockFile() && m_lock->tryLock(0))) {
        m_lock.reset();
        return false;
    }
    m_primary = true;
    const QString socket = socketName(m_name);
    // We hold the lock, so a socket of that name is a leftover of a crash.
    QLocalServer::removeServer(socket);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(socket))
        qWarning("single instance: cannot listen on %s: %s", qPrintable(socket),
                 qPrintable(m_server->errorString()));
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // Anything but a short knock is not ours.
                if (socket->bytesAvailable() > 64)
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(64);
            if (line != kKnock) {
                socket->abort();
                return;
            }
            if (isSignalConnected(QMetaMethod::fromSignal(&SingleInstance::activated)))
                emit activated();
            else
                m_activationEnAttente = true;
            socket->write(kAnswer);
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

void SingleInstance::connectNotify(const QMetaMethod& signal)
{
    if (signal != QMetaMethod::fromSignal(&SingleInstance::activated) || !m_activationEnAttente)
        return;
    m_activationEnAttente = false;
    // Queued: the connection being made is complete when the handler runs.
    QMetaObject::invokeMethod(this, &SingleInstance::activated, Qt::QueuedConnection);
}

bool SingleInstance::signalPrimary(int timeoutMs) const
{
    const QString socketNameText = socketName(m_name);
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(socketNameText);
        if (socket.waitForConnected(int(std::max<qint64>(1, std::min<qint64>(500, deadline.remainingTime())))))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(kKnock);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < 16) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        answer += socket.readAll();
    }
    return answer == kAnswer;
}

} // namespace vx::qt
