#pragma once
// Plain HTTP for the program: reading a page while the window stays alive, and
// downloading a file with progress and cancel. A download is written whole or
// not at all: it goes to a temporary file beside the target that only replaces
// the target once every byte announced has arrived.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

namespace vx::qt {

class WebClient : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Failed, Cancelled };
    struct Page {
        bool ok = false;
        QByteArray body;
        QString contentType;
        QUrl url;      // where the page was read, after redirections
        QString error; // why it failed
    };

    explicit WebClient(QObject* parent = nullptr);
    ~WebClient() override;

    // Without a byte for this long, an exchange fails.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }

    // Reads a page. The caller waits; window events run meanwhile, user input does not.
    Page get(const QUrl& url);

    // Starts downloading url into path (replacing it); progress() and then
    // finished() follow. False (nothing started) when a download runs already
    // or the folder cannot take the file; error() says why.
    bool startDownload(const QUrl& url, const QString& path);
    bool downloading() const { return m_reply != nullptr; }
    // Stops a running download; its temporary file is removed and finished()
    // reports Cancelled.
    void abort();
    QString error() const { return m_error; }

    // False only when the system knows for sure it has no network at all; hosts
    // on this machine are always reachable.
    static bool networkMaybeReachable(const QUrl& url);

signals:
    void progress(qint64 received, qint64 total);
    void finished(vx::qt::WebClient::Outcome outcome, const QString& error);

private:
    void onReadyRead();
    void onFinished();
    void end(Outcome outcome, const QString& error);

    QNetworkAccessManager* m_network;
    QNetworkReply* m_reply = nullptr; // the running download, until its end
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_received = 0;
    bool m_cancelled = false;
    int m_timeoutMs = 20000;
    QString m_error;
};

} // namespace vx::qt
