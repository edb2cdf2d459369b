// The one transport of the online services: form posts and file downloads
// over one QNetworkAccessManager, each waited for in a QEventLoop that the
// reply's own signals end. Certificates are checked: an SSL error fails the
// request like an unreachable service.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace qx::online {

class Transfer : public QObject {
    Q_OBJECT
public:
    explicit Transfer(QObject *parent = nullptr);
    ~Transfer() override;

    bool posting() const { return m_post != nullptr; }
    bool downloading() const { return m_download != nullptr; }

    // Posts the body with the content type and waits for the whole reply;
    // nothing when refused (a post already runs), unreachable, timed out,
    // cancelled, cut off unfinished or answered with an HTTP error. The
    // limit bounds the whole exchange, not only the time between two bytes.
    std::optional<QByteArray> post(const QUrl &url, const QByteArray &body, const QByteArray &contentType,
                                   int timeoutSeconds);
    std::optional<QByteArray> post(const QUrl &url, const QByteArray &body, const QByteArray &contentType,
                                   std::chrono::milliseconds limit);

    // Downloads into file (replaced; a failed or unfinished download leaves
    // the file as it was); false on any failure. Refused while a download
    // runs. The limit is how long the service may send nothing: a package
    // that keeps coming takes as long as it needs (the player sees its
    // progress and can cancel).
    bool download(const QUrl &url, const std::filesystem::path &file, int timeoutSeconds);
    bool download(const QUrl &url, const std::filesystem::path &file, std::chrono::milliseconds limit);
    // The last failure's number and text (a QNetworkReply error, or 0). Only
    // a cancel() counts as cancelled; a request that timed out failed with
    // QNetworkReply::TimeoutError.
    int lastError() const { return m_lastError; }
    const std::string &lastErrorText() const { return m_lastErrorText; }
    bool lastWasCancelled() const { return m_cancelled; }
    // The last request was cut off unfinished because the application's
    // loop ended (the program is ending); a failure, nothing kept.
    bool lastWasInterrupted() const { return m_interrupted; }
    bool lastTimedOut() const { return m_lastError == QNetworkReply::TimeoutError; }

    // Cancels both the running post and the running download.
    void cancel();

    // The longest any request may take, whatever its caller asks (tests
    // shorten the waits with it); zero leaves the callers' limits.
    void setTimeoutLimit(std::chrono::milliseconds limit) { m_timeoutLimit = limit; }

signals:
    // Bytes received so far and the size announced (-1 unknown).
    void downloadProgress(qint64 received, qint64 total);

private:
    // The limit a request keeps: the one asked, or the shorter one set.
    std::chrono::milliseconds effectiveLimit(std::chrono::milliseconds limit) const;
    QNetworkRequest makeRequest(const QUrl &url, std::chrono::milliseconds limit) const;
    void fail(QNetworkReply *reply);
    QNetworkAccessManager *m_net;
    std::chrono::milliseconds m_timeoutLimit{0};
    QPointer<QNetworkReply> m_post;
    QPointer<QNetworkReply> m_download;
    int m_lastError = 0;
    bool m_cancelled = false;
    bool m_interrupted = false;
    std::string m_lastErrorText;
};

} // namespace qx::online
