#pragma once
// One running instance per name. The first process takes a lock file and
// listens on a local socket of the same name; a later one finds the lock
// taken, knocks on the socket and waits until the first one has answered.
// A lock left by a crashed process is stale and is taken over.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace vx::qt {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now holds the instance (it listens from then on).
    bool acquire();
    bool isPrimary() const { return m_primary; }

    // From a second instance: signals the running one and waits (at most
    // timeoutMs) until it has handled the signal. False when nobody answered.
    bool signalPrimary(int timeoutMs = 10000) const;

    // Names safe for a socket and a file: anything but letters, digits, ".",
    // "-" and "_" becomes "_"; the user id keeps users of one machine apart.
    static QString socketName(const QString& name);
    static QString lockFilePath(const QString& name);

signals:
    // A second instance knocked; handlers run before it is answered. A knock
    // answered before anyone listens (the program still starting) is delivered
    // once a handler is connected.
    void activated();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void onNewConnection();

    bool m_activationEnAttente = false;

    QString m_name;
    bool m_primary = false;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace vx::qt
