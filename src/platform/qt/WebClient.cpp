#include "platform/qt/WebClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace vx::qt {

namespace {

QString reason(QNetworkReply* reply, int timeoutMs)
{
    // A transfer timeout ends the exchange as if cancelled; say what happened.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return QStringLiteral("no answer from the server within %1 s").arg((timeoutMs + 999) / 1000);
    return reply->errorString();
}

} // namespace

WebClient::WebClient(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

WebClient::~WebClient()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // Never committed: the temporary file goes with it.
    m_file.reset();
}

WebClient::Page WebClient::get(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = m_network->get(request);
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    Page page;
    page.url = reply->url();
    if (reply->error() == QNetworkReply::NoError) {
        page.ok = true;
        page.body = reply->readAll();
        page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    } else {
        page.error = reason(reply, m_timeoutMs);
    }
    reply->deleteLater();
    return page;
}

bool WebClient::startDownload(const QUrl& url, const QString& path)
{
    m_error.clear();
    if (m_reply) {
        m_error = QStringLiteral("a download is already running");
        return false;
    }
    m_file = std::make_unique<QSaveFile>(path);
    // Never write into the target itself: a broken download must not look complete.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    m_received = 0;
    m_cancelled = false;
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeoutMs);
    // The announced length must be the length written.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebClient::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &WebClient::progress);
    connect(m_reply, &QNetworkReply::finished, this, &WebClient::onFinished);
    return true;
}

void WebClient::abort()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

void WebClient::onReadyRead()
{
    if (!m_reply || !m_file || !m_error.isEmpty())
        return;
    const QByteArray data = m_reply->readAll();
    if (m_file->write(data) != data.size()) {
        m_error = m_file->errorString();
        m_reply->abort();
        return;
    }
    m_received += data.size();
}

void WebClient::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    if (!m_cancelled && m_error.isEmpty() && reply->error() == QNetworkReply::NoError)
        onReadyRead();
    m_reply = nullptr;
    reply->deleteLater();
    if (m_cancelled)
        return end(Outcome::Cancelled, {});
    if (!m_error.isEmpty())
        return end(Outcome::Failed, m_error);
    if (reply->error() != QNetworkReply::NoError)
        return end(Outcome::Failed, reason(reply, m_timeoutMs));
    bool known = false;
    const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && total != m_received)
        return end(Outcome::Failed, QStringLiteral("%1 of %2 bytes received").arg(m_received).arg(total));
    if (!m_file->commit())
        return end(Outcome::Failed, m_file->errorString());
    end(Outcome::Done, {});
}

void WebClient::end(Outcome outcome, const QString& error)
{
    m_error = error;
    if (m_file && outcome != Outcome::Done)
        m_file->cancelWriting();
    m_file.reset();
    emit finished(outcome, error);
}

bool WebClient::networkMaybeReachable(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
        return true;
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace vx::qt
