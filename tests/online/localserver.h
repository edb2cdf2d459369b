// A scripted web server on 127.0.0.1 (a free port): plain HTTP, or HTTPS
// with the self-signed certificate of this folder. It records each request
// and answers from its script.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray target;                        // path and query as sent
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    bool stall = false; // accept the request, never answer
    // Above 0: the body goes out one byte every this many ms.
    int trickleMs = 0;
    // 0 or more: the head (announcing the whole body) and this many bytes
    // of the body go out, then nothing more.
    qsizetype stallAfter = -1;
};

class LocalServer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Http, Https, HttpsUntrusted };
    explicit LocalServer(Kind kind);
    ~LocalServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" or "https://...".
    std::string base() const;

    // The reply to a path (without query); a path not scripted gets 404.
    void script(const QByteArray &path, ScriptedReply reply) { m_replies[path] = std::move(reply); }

    // Answers the requests held by a stalling script.
    void answerStalled(const ScriptedReply &reply);

    std::vector<RecordedRequest> requests;
    // Body bytes of trickled replies sent so far.
    qint64 trickled = 0;

signals:
    void requestSeen();

private:
    void serve(QTcpSocket *socket);
    Kind m_kind;
    std::unique_ptr<QTcpServer> m_server;
    std::map<QByteArray, ScriptedReply> m_replies;
    std::vector<QTcpSocket *> m_stalled;
};

// The folder of this test's certificates.
std::string CertificateFolder();
// Makes the trusted certificate the only authority that the program's
// TLS connections accept (the default configuration).
void TrustTestCertificate();
// A port on 127.0.0.1 that nothing listens on.
quint16 ClosedPort();

// Runs work in the application's own event loop, as the program runs, and
// ends that loop as the program's exit does (QCoreApplication::exit) once
// a reply under owner (a transfer, or nothing yet) has part of its body.
// True when the exit came so.
bool QuitWhenPartArrives(const std::function<QObject *()> &owner, const std::function<void()> &work);

} // namespace qx::test
