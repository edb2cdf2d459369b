// The transport against our own servers on 127.0.0.1: posts and downloads
// over HTTP and HTTPS, refused certificates, closed ports, stalls, and one
// post at a time.
#include "online/core/transfer.h"

#include "tests/common/testsupport.h"
#include "tests/online/localserver.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qx::test {
namespace {

using online::Transfer;

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override { TrustTestCertificate(); }
    static QUrl url(const LocalServer &s, const char *path) { return QUrl(QString::fromStdString(s.base() + path)); }
};

TEST_F(TransferTest, PostsOverHttpAndHttps)
{
    for (const auto kind : {LocalServer::Kind::Http, LocalServer::Kind::Https}) {
        LocalServer server(kind);
        // Longer than one read of the reply.
        const QByteArray answer = QByteArray("<ok><ok/>") + QByteArray(5000, 'x') + "end";
        server.script("/p", {200, answer});
        Transfer t;
        const auto reply = t.post(url(server, "/p?k=1"), "a=1&b=2\r\n", "application/x-www-form-urlencoded", 10);
        ASSERT_TRUE(reply.has_value()) << server.base() << " " << t.lastErrorText();
        EXPECT_EQ(*reply, answer);
        ASSERT_EQ(server.requests.size(), 1u);
        EXPECT_EQ(server.requests[0].method, "POST");
        EXPECT_EQ(server.requests[0].target, "/p?k=1");
        EXPECT_EQ(server.requests[0].headers["content-type"], "application/x-www-form-urlencoded");
        EXPECT_EQ(server.requests[0].body, "a=1&b=2\r\n");
    }
}

TEST_F(TransferTest, AnEmptyReplyIsEmptyNotAFailure)
{
    LocalServer server(LocalServer::Kind::Http);
    server.script("/p", {200, ""});
    Transfer t;
    EXPECT_EQ(t.post(url(server, "/p"), "x", "text/plain", 10), std::optional<QByteArray>(QByteArray()));
}

TEST_F(TransferTest, FailuresGiveNoReply)
{
    {
        // An untrusted certificate is refused like an unreachable service.
        LocalServer untrusted(LocalServer::Kind::HttpsUntrusted);
        untrusted.script("/p", {200, "secret"});
        Transfer t;
        EXPECT_FALSE(t.post(url(untrusted, "/p"), "x", "text/plain", 10).has_value());
        EXPECT_TRUE(untrusted.requests.empty());
    }
    {
        Transfer t;
        const QUrl closed(QStringLiteral("http://127.0.0.1:%1/p").arg(ClosedPort()));
        EXPECT_FALSE(t.post(closed, "x", "text/plain", 10).has_value());
    }
    {
        // A server that takes the request and never answers: the time-out ends it.
        LocalServer stalled(LocalServer::Kind::Http);
        stalled.script("/p", {200, "", true});
        Transfer t;
        EXPECT_FALSE(t.post(url(stalled, "/p"), "x", "text/plain", 1).has_value());
        EXPECT_EQ(stalled.requests.size(), 1u);
    }
    {
        LocalServer server(LocalServer::Kind::Http);
        server.script("/p", {500, "<ok><ok/>"});
        Transfer t;
        EXPECT_FALSE(t.post(url(server, "/p"), "x", "text/plain", 10).has_value());
    }
}

TEST_F(TransferTest, ASecondPostIsRefusedAndTheFirstGoesOn)
{
    LocalServer server(LocalServer::Kind::Http);
    server.script("/p", {200, "", true});
    Transfer t;
    std::optional<QByteArray> second = QByteArray("not tried");
    QObject::connect(&server, &LocalServer::requestSeen, &server, [&] {
        if (server.requests.size() != 1)
            return;
        second = t.post(url(server, "/p"), "2", "text/plain", 10);
        server.answerStalled({200, "first"});
    });
    const auto first = t.post(url(server, "/p"), "1", "text/plain", 10);
    EXPECT_EQ(first, std::optional<QByteArray>("first"));
    EXPECT_FALSE(second.has_value());
    EXPECT_EQ(server.requests.size(), 1u);
}

// A service that sends a byte now and then is never idle long enough for
// the idle time-out: the limit ends the whole exchange all the same, post
// or download, long before the service would have finished.
// A query that trickles ends at the limit in all; a package that keeps
// coming is fetched whole, however long it takes, since the limit is only
// how long the service may send nothing.
TEST_F(TransferTest, TheLimitBoundsTheWholeQueryButNotADownloadThatKeepsComing)
{
    using namespace std::chrono_literals;
    {
        const QByteArray body = QByteArray("<ok><ok/>") + QByteArray(2000, 'x');
        LocalServer server(LocalServer::Kind::Http);
        ScriptedReply drip{200, body};
        drip.trickleMs = 10; // 20 s for the whole body
        server.script("/p", drip);
        Transfer t;
        EXPECT_FALSE(t.post(url(server, "/p"), "x", "text/plain", 300ms).has_value());
        EXPECT_LT(server.trickled, body.size());
        // Ended by the limit: no cancel by the user.
        EXPECT_EQ(t.lastError(), QNetworkReply::TimeoutError);
        EXPECT_FALSE(t.lastWasCancelled());
    }
    {
        const QByteArray body(60, 'p'); // 0.6 s at one byte each 10 ms
        LocalServer server(LocalServer::Kind::Http);
        ScriptedReply drip{200, body};
        drip.trickleMs = 10;
        server.script("/p", drip);
        QTemporaryDir dir;
        const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "got.bin";
        Transfer t;
        ASSERT_TRUE(t.download(url(server, "/p"), file, 300ms)) << t.lastErrorText();
        std::ifstream in(file, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, body.toStdString());
    }
}

TEST_F(TransferTest, DownloadsIntoAFileWithProgress)
{
    TempFolders folders;
    std::filesystem::create_directories(folders.user());
    LocalServer server(LocalServer::Kind::Https);
    QByteArray package(300 * 1024, '\0');
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>((i * 31) & 0xFF);
    server.script("/pkg/up.bin", {200, package});
    Transfer t;
    qint64 last = 0;
    int events = 0;
    const auto progress = QObject::connect(&t, &Transfer::downloadProgress, &t, [&](qint64 received, qint64) {
        EXPECT_GE(received, last);
        last = received;
        ++events;
    });
    const auto file = folders.user() / "up.bin";
    ASSERT_TRUE(t.download(url(server, "/pkg/up.bin"), file, 10)) << t.lastErrorText();
    EXPECT_EQ(readFile(file), package.toStdString());
    EXPECT_GT(events, 0);
    EXPECT_EQ(last, package.size());
    EXPECT_EQ(server.requests.at(0).method, "GET");
    QObject::disconnect(progress);

    // A missing file leaves nothing behind; so does a refused certificate.
    const auto missing = folders.user() / "missing.bin";
    EXPECT_FALSE(t.download(url(server, "/pkg/none.bin"), missing, 10));
    EXPECT_FALSE(std::filesystem::exists(missing));
    LocalServer untrusted(LocalServer::Kind::HttpsUntrusted);
    untrusted.script("/pkg/up.bin", {200, package});
    EXPECT_FALSE(t.download(url(untrusted, "/pkg/up.bin"), missing, 10));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(TransferTest, ATimeOutIsAFailureACancelIsNot)
{
    using namespace std::chrono_literals;
    TempFolders folders;
    std::filesystem::create_directories(folders.user());
    const auto file = folders.user() / "up.bin";
    LocalServer stalled(LocalServer::Kind::Http);
    stalled.script("/pkg/up.bin", {200, "", true});
    stalled.script("/p", {200, "", true});
    Transfer t;
    t.setTimeoutLimit(300ms);
    // Nobody cancels: the time-out ends both, each a failure of its own.
    EXPECT_FALSE(t.download(url(stalled, "/pkg/up.bin"), file, 10));
    EXPECT_FALSE(t.lastWasCancelled());
    EXPECT_TRUE(t.lastTimedOut());
    EXPECT_EQ(t.lastError(), QNetworkReply::TimeoutError);
    EXPECT_EQ(t.lastErrorText(), "The transfer timed out: no answer within 0.3 seconds.");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(t.post(url(stalled, "/p"), "x", "text/plain", 10).has_value());
    EXPECT_FALSE(t.lastWasCancelled());
    EXPECT_TRUE(t.lastTimedOut());

    // A cancel while the server holds the request is a cancel, not a failure.
    t.setTimeoutLimit(0ms);
    QObject::connect(&stalled, &LocalServer::requestSeen, &stalled, [&] { t.cancel(); });
    EXPECT_FALSE(t.download(url(stalled, "/pkg/up.bin"), file, 10));
    EXPECT_TRUE(t.lastWasCancelled());
    EXPECT_FALSE(t.lastTimedOut());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The program's exit ends every nested event loop, the transfer's wait
// among them, while a reply is half in (its 200 head already read): that
// reply fails, and a download leaves the file as it was.
TEST_F(TransferTest, AReplyCutOffByTheProgramsEndFails)
{
    TempFolders folders;
    std::filesystem::create_directories(folders.user());
    const QByteArray body = QByteArray("<ok><ok/>") + QByteArray(4000, 'x');
    LocalServer server(LocalServer::Kind::Http);
    ScriptedReply half{200, body};
    half.stallAfter = 100;
    server.script("/p", half);
    server.script("/pkg/up.bin", half);
    for (const char *before : {"", "the old package"}) {
        SCOPED_TRACE(*before ? "replacing a file" : "a new file");
        const auto file = folders.user() / "up.bin";
        std::filesystem::remove(file);
        if (*before)
            writeFile(file, before);
        Transfer t;
        bool fetched = true;
        ASSERT_TRUE(QuitWhenPartArrives([&] { return &t; },
                                        [&] { fetched = t.download(url(server, "/pkg/up.bin"), file, 30); }));
        EXPECT_FALSE(fetched);
        EXPECT_FALSE(t.lastWasCancelled());
        EXPECT_TRUE(t.lastWasInterrupted());
        // No file, or the one there before as it was.
        EXPECT_EQ(std::filesystem::exists(file) ? readFile(file) : std::string(), before);
    }
    Transfer t;
    std::optional<QByteArray> reply = QByteArray("not waited for");
    ASSERT_TRUE(QuitWhenPartArrives([&] { return &t; },
                                    [&] { reply = t.post(url(server, "/p"), "x", "text/plain", 30); }));
    EXPECT_FALSE(reply.has_value()) << reply->toStdString();
    EXPECT_TRUE(t.lastWasInterrupted());
    // The transfer serves the next request as before.
    server.script("/p", {200, "whole"});
    EXPECT_EQ(t.post(url(server, "/p"), "x", "text/plain", 10), std::optional<QByteArray>("whole"));
    EXPECT_FALSE(t.lastWasInterrupted());
}

} // namespace
} // namespace qx::test
