/*
 * Runs a scripted web server on the loopback address, plus helpers for tests that use it. Each
 * accepted socket keeps its own buffer until ParseRequest sees a full head and the body its
 * Content-Length announces. The request is then appended to requests and answered from m_replies,
 * keyed by the path without its query. A reply can go out at once, be held in m_stalled until
 * answerStalled, be cut after stallAfter body bytes, or be sent one byte per timer tick while
 * trickled counts the bytes. The free helpers change the process-wide default TLS configuration,
 * pick a port that was just freed, and run work inside the application loop while watching replies
 * for their first body bytes.
 */
#include "tests/online/localserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace qx::test {

namespace {

QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file gives an empty array, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString CertPath(const char *name)
{
    return QString::fromStdString(CertificateFolder()) + QLatin1Char('/') + QLatin1String(name);
}

// The whole request once its headers and announced body are in.
bool ParseRequest(const QByteArray &data, RecordedRequest &out)
{
    // The head ends at the first blank line; without one the request is incomplete, and the caller
    // keeps buffering.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QList<QByteArray> lines = data.left(end).split('\n');
    // The request line is split on spaces, so "POST /p?k=1 HTTP/1.1" gives method "POST" and
    // target "/p?k=1"; value() yields an empty array for a missing part.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    RecordedRequest r;
    r.method = first.value(0);
    r.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // colon > 0 skips lines with no colon or an empty name. Names are lower-cased so lookups
        // such as "content-length" match whatever case was sent. A repeated header keeps its last
        // value.
        if (colon > 0)
            r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // With no Content-Length the body length is 0. Example: a head ending at offset 100 with
    // Content-Length 9 needs 100 + 4 + 9 = 113 bytes before the parse succeeds.
    const qsizetype length = r.headers.count("content-length") ? r.headers["content-length"].toLongLong() : 0;
    if (data.size() < end + 4 + length)
        return false;
    // Bytes past the announced length are not kept; the caller clears its whole buffer after a
    // successful parse.
    r.body = data.mid(end + 4, length);
    out = std::move(r);
    return true;
}

void Answer(QTcpSocket *socket, const ScriptedReply &reply)
{
    // The reason phrase is a fixed "X". Connection: close, together with the disconnect below,
    // limits each connection to one answered request.
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) +
                            " X\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                            "\r\nConnection: close\r\n\r\n";
    socket->write(head + reply.body);
    // Qt's disconnectFromHost waits until pending data is written before closing, so the reply is
    // sent in full.
    socket->disconnectFromHost();
}

} // namespace

std::string CertificateFolder()
{
    // QX_SOURCE_DIR comes from the build, so the certificates are read from the source tree and
    // not from an installed copy.
    return std::string(QX_SOURCE_DIR) + "/tests/online";
}

void TrustTestCertificate()
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // setCaCertificates replaces the CA list rather than adding to it. Connections that take the
    // default configuration then verify against localhost.crt alone, which is why the "untrusted"
    // pair is refused.
    conf.setCaCertificates(QSslCertificate::fromPath(CertPath("localhost.crt")));
    QSslConfiguration::setDefaultConfiguration(conf);
}

quint16 ClosedPort()
{
    // A port just freed: nothing listens there any more.
    QTcpServer s;
    // Port 0 lets the system pick a free port, which is read back before the server closes.
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

bool QuitWhenPartArrives(const std::function<QObject *()> &owner, const std::function<void()> &work)
{
    // Only the readyRead handler sets this. A true result therefore means the loop ended on body
    // bytes and not because work returned.
    bool quitOnPart = false;
    QTimer watch;
    // A zero interval fires on each turn of the loop, so replies created under owner while work
    // runs are found soon after they appear.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QObject *o = owner();
        if (!o)
            return;
        for (QNetworkReply *r : o->findChildren<QNetworkReply *>()) {
            // The property marks a reply that already has a handler, so repeated scans connect
            // each reply only once.
            if (r->property("qxTestWatched").toBool())
                continue;
            r->setProperty("qxTestWatched", true);
            // Body bytes in (the progress signal is held back for a while).
            QObject::connect(r, &QNetworkReply::readyRead, &watch, [&] {
                // Only the first arrival calls exit; later readyRead signals on any watched reply
                // change nothing. The handler's context is watch, so the connections end when
                // watch is destroyed at return.
                if (!quitOnPart) {
                    quitOnPart = true;
                    QCoreApplication::exit(0);
                }
            });
        }
    });
    watch.start();
    // Work runs inside the application's loop, so the loop returns only
    // after work has.
    QTimer::singleShot(0, &watch, [&] {
        work();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    return quitOnPart;
}

LocalServer::LocalServer(Kind kind) : m_kind(kind)
{
    if (kind == Kind::Http) {
        m_server = std::make_unique<QTcpServer>();
    } else {
        auto ssl = std::make_unique<QSslServer>();
        // Https serves the localhost pair, which TrustTestCertificate trusts; HttpsUntrusted
        // serves the untrusted pair, which clients using the default configuration refuse.
        const char *stem = kind == Kind::Https ? "localhost" : "untrusted";
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(ReadFileBytes(CertPath((std::string(stem) + ".crt").c_str()))));
        conf.setPrivateKey(QSslKey(ReadFileBytes(CertPath((std::string(stem) + ".key").c_str())), QSsl::Rsa));
        // The server asks for no client certificate.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(conf);
        m_server = std::move(ssl);
    }
    // Port 0 picks a free port; port() and base() report it.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Drains every pending connection on each signal, since one signal can stand for several
        // connections.
        while (QTcpSocket *s = m_server->nextPendingConnection())
            serve(s);
    });
}

LocalServer::~LocalServer() = default;

quint16 LocalServer::port() const
{
    return m_server->serverPort();
}

std::string LocalServer::base() const
{
    return std::string(m_kind == Kind::Http ? "http" : "https") + "://127.0.0.1:" + std::to_string(port());
}

void LocalServer::serve(QTcpSocket *socket)
{
    // Parenting to the server destroys the socket with the server if it is still alive then.
    socket->setParent(this);
    // The buffer is shared through the lambda's copies, so it outlives each readyRead call and
    // gathers a request sent in pieces.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        RecordedRequest r;
        if (!ParseRequest(*buffer, r))
            return;
        // Cleared after a full parse, so a later request on the same socket starts from empty.
        buffer->clear();
        // The query is cut off for the lookup: "/p?k=1" looks up "/p", and "/p" is used as is.
        const QByteArray path = r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
        // Recorded before any answer, so requestSeen handlers and tests find the request already
        // in place.
        requests.push_back(r);
        const auto it = m_replies.find(path);
        // An unscripted path gets 404 with the body "not here".
        const ScriptedReply reply = it != m_replies.end() ? it->second : ScriptedReply{404, "not here", false};
        // Checked in this order: stall, then stallAfter, then trickle, then a whole answer. A
        // reply that has stall set ignores its other fields.
        if (reply.stall) {
            m_stalled.push_back(socket);
        } else if (reply.stallAfter >= 0) {
            // The head announces the full body length, but only the first stallAfter bytes follow,
            // so the client holds an incomplete body. Example: 4009 announced bytes with
            // stallAfter 100 sends 100.
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: " +
                          QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                          reply.body.left(reply.stallAfter));
            m_stalled.push_back(socket);
        } else if (reply.trickleMs > 0) {
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: " +
                          QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n");
            // Parented to the socket, the timer dies with it.
            auto *drip = new QTimer(socket);
            // The next byte's index, shared across ticks through the lambda's copies.
            auto next = std::make_shared<qsizetype>(0);
            connect(drip, &QTimer::timeout, socket, [this, socket, drip, next, body = reply.body] {
                // Stops once every byte is out or the client has gone. Nothing here closes the
                // socket after the last byte.
                if (*next >= body.size() || socket->state() != QAbstractSocket::ConnectedState) {
                    drip->stop();
                    return;
                }
                socket->write(body.mid((*next)++, 1));
                // Counts across all trickled replies of this server, so a test can check that a
                // trickle did not finish.
                ++trickled;
            });
            drip->start(reply.trickleMs);
        } else {
            Answer(socket, reply);
        }
        // Emitted after the reply is written or held, so a handler may call answerStalled or start
        // another request.
        emit requestSeen();
    });
}

void LocalServer::answerStalled(const ScriptedReply &reply)
{
    // Each held socket gets the given reply and is then closed by Answer. Clearing the list makes
    // sure a socket is answered only once.
    for (QTcpSocket *s : m_stalled)
        Answer(s, reply);
    m_stalled.clear();
}

} // namespace qx::test
