#include "online/core/transfer.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace qx::online {

namespace {

QNetworkRequest MakeRequest(const QUrl &url, std::chrono::milliseconds limit)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(limit.count()));
    // An answer is the service's own: a redirect elsewhere is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

// Set on a reply that the whole-exchange limit ended.
constexpr char kTimedOut[] = "qxTimedOut";

// Waits for the reply's end; the reply's finished signal ends the loop. The
// request's own time-out only limits idle time, so a service that trickles
// a byte now and then would hold the wait as long as it likes: the limit
// also bounds the whole exchange.
void WaitFor(QNetworkReply *reply, std::chrono::milliseconds limit)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    deadline.start(limit);
    loop.exec();
}

bool Succeeded(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

} // namespace

Transfer::Transfer(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this)) {}

Transfer::~Transfer()
{
    cancel();
}

void Transfer::fail(QNetworkReply *reply)
{
    m_lastError = reply->error() != QNetworkReply::NoError
                      ? static_cast<int>(reply->error())
                      : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_lastErrorText = reply->errorString().toStdString();
    m_cancelled = reply->error() == QNetworkReply::OperationCanceledError;
    if (reply->property(kTimedOut).toBool()) {
        // Ended by the limit, not by the user.
        m_lastError = QNetworkReply::TimeoutError;
        m_cancelled = false;
    }
}

std::optional<QByteArray> Transfer::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType,
                                         int timeoutSeconds)
{
    return post(url, body, contentType, std::chrono::seconds(timeoutSeconds));
}

std::optional<QByteArray> Transfer::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType,
                                         std::chrono::milliseconds limit)
{
    // One post at a time: the running one keeps going.
    if (m_post)
        return std::nullopt;
    QNetworkRequest request = MakeRequest(url, limit);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = m_net->post(request, body);
    m_post = reply;
    // A handler run during the wait may end the transfer's owner.
    QPointer<Transfer> self(this);
    WaitFor(reply, limit);
    if (!self)
        return std::nullopt;
    m_post = nullptr;
    reply->deleteLater();
    if (!Succeeded(reply)) {
        fail(reply);
        return std::nullopt;
    }
    m_lastError = 0;
    m_lastErrorText.clear();
    m_cancelled = false;
    return reply->readAll();
}

bool Transfer::download(const QUrl &url, const std::filesystem::path &file, int timeoutSeconds)
{
    return download(url, file, std::chrono::seconds(timeoutSeconds));
}

bool Transfer::download(const QUrl &url, const std::filesystem::path &file, std::chrono::milliseconds limit)
{
    if (m_download)
        return false;
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) {
        m_lastError = 0;
        m_lastErrorText = out.errorString().toStdString();
        m_cancelled = false;
        return false;
    }
    QNetworkReply *reply = m_net->get(MakeRequest(url, limit));
    m_download = reply;
    bool written = true;
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        if (written && out.write(reply->readAll()) < 0)
            written = false;
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &Transfer::downloadProgress);
    QPointer<Transfer> self(this);
    WaitFor(reply, limit);
    if (!self) {
        out.cancelWriting();
        return false;
    }
    m_download = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (!Succeeded(reply)) {
        fail(reply);
        out.cancelWriting();
        return false;
    }
    if (!written || out.write(reply->readAll()) < 0 || !out.commit()) {
        m_lastError = 0;
        m_lastErrorText = out.errorString().toStdString();
        m_cancelled = false;
        out.cancelWriting();
        return false;
    }
    m_lastError = 0;
    m_lastErrorText.clear();
    m_cancelled = false;
    return true;
}

void Transfer::cancel()
{
    if (m_post)
        m_post->abort();
    if (m_download)
        m_download->abort();
}

} // namespace qx::online
