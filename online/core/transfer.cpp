#include "online/core/transfer.h"

#include "platform/text.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>

namespace qx::online {

namespace {

// Marks a reply that cancel() ended: Qt ends a timed-out reply the same way.
constexpr char kCancelledProperty[] = "qxCancelled";
// Marks a reply cut off by the end of the application's loop.
constexpr char kInterruptedProperty[] = "qxInterrupted";

// Waits for the reply's end; the reply's finished signal ends the loop. The
// request's own time-out only limits idle time, so a service that trickles
// a byte now and then would hold the wait as long as it likes: a limit of
// the whole exchange (none: zero) also ends it.
// QCoreApplication::exit ends every nested loop too, with the reply perhaps
// half read (its status already in): such a reply is aborted and marked, so
// that it fails instead of passing for a whole one.
void WaitFor(QNetworkReply *reply, std::chrono::milliseconds whole)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    // Ended by the limit, not by cancel(): fail() reads it as a time-out.
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply] { reply->abort(); });
    if (whole.count() > 0)
        deadline.start(whole);
    // The reply goes with its transfer when a handler run here ends that.
    const QPointer<QNetworkReply> alive(reply);
    loop.exec();
    if (alive && !reply->isFinished()) {
        reply->setProperty(kInterruptedProperty, true);
        reply->abort();
    }
}

bool Succeeded(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->isFinished() && !reply->property(kInterruptedProperty).toBool() &&
           reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

} // namespace

Transfer::Transfer(QObject *parent) : QObject(parent), m_net(new QNetworkAccessManager(this)) {}

Transfer::~Transfer()
{
    cancel();
}

std::chrono::milliseconds Transfer::effectiveLimit(std::chrono::milliseconds limit) const
{
    return m_timeoutLimit.count() > 0 ? std::min(limit, m_timeoutLimit) : limit;
}

QNetworkRequest Transfer::makeRequest(const QUrl &url, std::chrono::milliseconds limit) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(limit.count()));
    // An answer is the service's own: a redirect elsewhere is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

void Transfer::fail(QNetworkReply *reply)
{
    m_cancelled = reply->property(kCancelledProperty).toBool();
    m_interrupted = !m_cancelled && reply->property(kInterruptedProperty).toBool();
    if (m_interrupted) {
        m_lastError = QNetworkReply::OperationCanceledError;
        m_lastErrorText = "The transfer was cut off: the program is ending.";
        return;
    }
    const bool ended = reply->error() == QNetworkReply::OperationCanceledError ||
                       reply->error() == QNetworkReply::TimeoutError;
    if (ended && !m_cancelled) {
        // Nobody cancelled it: the transfer time-out ended it, a failure.
        const int ms = reply->request().transferTimeout();
        m_lastError = QNetworkReply::TimeoutError;
        m_lastErrorText =
            "The transfer timed out: no answer within " + QString::number(ms / 1000.0).toStdString() + " seconds.";
        return;
    }
    m_lastError = reply->error() != QNetworkReply::NoError
                      ? static_cast<int>(reply->error())
                      : reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_lastErrorText = fromQ(reply->errorString());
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
    limit = effectiveLimit(limit);
    QNetworkRequest request = makeRequest(url, limit);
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
    m_interrupted = false;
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
        m_lastErrorText = fromQ(out.errorString());
        m_cancelled = false;
        m_interrupted = false;
        return false;
    }
    limit = effectiveLimit(limit);
    QNetworkReply *reply = m_net->get(makeRequest(url, limit));
    m_download = reply;
    bool written = true;
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        if (written && out.write(reply->readAll()) < 0)
            written = false;
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &Transfer::downloadProgress);
    QPointer<Transfer> self(this);
    WaitFor(reply, std::chrono::milliseconds(0));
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
        m_lastErrorText = fromQ(out.errorString());
        m_cancelled = false;
        m_interrupted = false;
        out.cancelWriting();
        return false;
    }
    m_lastError = 0;
    m_lastErrorText.clear();
    m_cancelled = false;
    m_interrupted = false;
    return true;
}

void Transfer::cancel()
{
    for (QNetworkReply *reply : {m_post.data(), m_download.data()}) {
        if (!reply)
            continue;
        reply->setProperty(kCancelledProperty, true);
        reply->abort();
    }
}

} // namespace qx::online
