// The error report window and the log upload against our HTTP server.
#include "foundation/errorlog.h"
#include "online/services.h"
#include "online/snderrrpt.h"
#include "tests/online/onlinetest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using online::SndErrRpt;

// Two quoted records ending in CRLF. The window is expected to show each one on its own line after
// a newline and without quotes, and the upload must carry these exact bytes in hex.
const std::string kLog = "\"2024-03-14 15:09:26, 4.3.175, Guitar, QXMain, fMnLoad: 12, 53, File not found\"\r\n"
                         "\"2024-03-14 15:09:27, 4.3.175, Guitar, QXMain, Exit_QX, 9, Subscript out of range\"\r\n";

// Each test starts with this log written under the user folder's dat directory and the report
// server scripted to answer 200 at the upload path. Tests that need a failure rescript the server
// or point the service setting elsewhere.
class ErrorReportTest : public OnlineTest {
protected:
    ErrorReportTest()
    {
        logFile = folders.writeUserFile("dat/QXerror.log", kLog);
        report.script("/upld_err_rpt.php", {200, "<html>ok</html>"});
    }
    SndErrRpt *open()
    {
        // Loads the window without running it modally. EXPECT_NE only records a failure, so
        // callers assert on the pointer themselves.
        auto *w = dynamic_cast<SndErrRpt *>(ctx->loadWindow("SndErrRpt"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Runs the window modally as the start-up does; act runs once it is up.
    int16_t showModally(std::function<void(SndErrRpt &)> act)
    {
        // A zero-interval timer keeps firing inside the event loop that ShowErrorReport runs. It
        // looks the window up on each tick and calls act once the window is visible.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *w = dynamic_cast<SndErrRpt *>(ctx->window("SndErrRpt"));
            if (w && w->isVisible() && act) {
                // act is moved out and cleared before it runs, so ticks delivered during its own
                // clicks or processEvents cannot run it a second time.
                auto once = std::move(act);
                act = nullptr;
                once(*w);
            }
        });
        poll.start();
        return online::ShowErrorReport(*ctx);
    }
    fs::path logFile;
};

TEST_F(ErrorReportTest, TheWindowShowsTheLogOneRecordALine)
{
    ctx->saveSetting("Profile", "Email", "me@example.com");
    SndErrRpt *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "quexel Error Report");
    EXPECT_EQ(w->Text1->toPlainText().toStdString(),
              "\n2024-03-14 15:09:26, 4.3.175, Guitar, QXMain, fMnLoad: 12, 53, File not found"
              "\n2024-03-14 15:09:27, 4.3.175, Guitar, QXMain, Exit_QX, 9, Subscript out of range");
    EXPECT_EQ(w->Text2->text().toStdString(), "me@example.com");
    EXPECT_EQ(w->Label2->text().toStdString(), online::kReportPrompt);
    // Just opening the window leaves the shell's result at -1.
    EXPECT_EQ(ctx->shell.ErrorReportResult, -1);
}

TEST_F(ErrorReportTest, SendingTheReport)
{
    ctx->saveSetting("Profile", "FirstName", "Jo");
    ctx->shell.branding.OemId = "b17";
    const int16_t result = showModally([](SndErrRpt &w) {
        // Surrounding spaces and capitals are typed so that the test can check the address is
        // trimmed and lower-cased before it is saved.
        w.Text2->setText(QStringLiteral("  New.Address@Example.com "));
        w.Command1->click();
    });
    // Sending returns -1, the same as the close box, but it also deletes the log and destroys the
    // window.
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(fs::exists(logFile));
    EXPECT_EQ(ctx->window("SndErrRpt"), nullptr);
    // The typed address went into the profile before the upload.
    EXPECT_EQ(ctx->getSetting("Profile", "Email"), "new.address@example.com");
    ASSERT_EQ(report.requests.size(), 1u);
    const RecordedRequest &r = report.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/upld_err_rpt.php?k=1");
    EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
    // The path as the caller gives it, every byte of the log as two hex digits.
    std::string path;
    // Only the slashes of the path are percent-encoded; the expected body keeps every other
    // character as it is.
    for (const char c : logFile.string())
        path += c == '/' ? std::string("%2F") : std::string(1, c);
    std::string hex;
    static constexpr char digits[] = "0123456789ABCDEF";
    // Each byte becomes two upper-case hex digits, high nibble first: '\r' (13) gives "0D".
    for (const char c : kLog) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    // Field order and the trailing CRLF must match exactly. ln is empty because no last name was
    // saved.
    EXPECT_EQ(r.body.toStdString(), "email=new.address@example.com&em2=&pid=QX&mt=EL&filename=" + path +
                                        "&fn=Jo&ln=&rev=4.3.175&userfile=" + hex +
                                        "&k=1&oid=b17&MAX_FILE_SIZE=300000\r\n");
}

TEST_F(ErrorReportTest, AnEmptyOrBadAddressWarnsFirstThenSends)
{
    for (const char *typed : {"", "not an address"}) {
        // The log is written again on each pass because the previous pass's send deleted it. The
        // request list is cleared so that counts apply to one pass.
        logFile = folders.writeUserFile("dat/QXerror.log", kLog);
        report.requests.clear();
        std::string warning;
        bool boldRed = false;
        // 99 makes the zero check fail if the callback never ran.
        size_t sentAfterFirst = 99;
        const int16_t result = showModally([&](SndErrRpt &w) {
            w.Text2->setText(QString::fromLatin1(typed));
            w.Command1->click();
            warning = w.Label2->text().toStdString();
            boldRed = w.Label2->font().bold() && w.Label2->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
            sentAfterFirst = report.requests.size();
            // The second click with the same address is sent: the warning stops only the first
            // attempt.
            w.Command1->click();
        });
        EXPECT_EQ(warning, *typed ? online::kInvalidAddressText : online::kNoAddressText) << typed;
        EXPECT_TRUE(boldRed);
        EXPECT_EQ(sentAfterFirst, 0u);
        EXPECT_EQ(report.requests.size(), 1u);
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(fs::exists(logFile));
        // A bad address is not kept.
        EXPECT_EQ(ctx->getSetting("Profile", "Email"), "");
    }
}

TEST_F(ErrorReportTest, DecliningDeletesTheLogAndSendsNothing)
{
    // Declining is the only path here that returns 0. It removes the log without any request.
    const int16_t result = showModally([](SndErrRpt &w) { w.Command2->click(); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(logFile));
    EXPECT_TRUE(report.requests.empty());
}

TEST_F(ErrorReportTest, TheCloseBoxLeavesTheSendingToTheStart)
{
    const int16_t result = showModally([](SndErrRpt &w) { w.close(); });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(fs::exists(logFile));
    EXPECT_TRUE(report.requests.empty());
    // The start then sends the log itself.
    EXPECT_TRUE(online::UploadErrorLog(*ctx, logFile));
    EXPECT_EQ(report.requests.size(), 1u);
}

// A failed send says so and stays on the screen until the player closes
// the window; the log stays for the next start.
TEST_F(ErrorReportTest, AFailedSendStaysOnTheScreenAndKeepsTheLog)
{
    struct Case {
        const char *what;
        std::optional<ScriptedReply> reply; // none: nothing listens
    };
    // The first reply differs from the fixture's default only in the case of its body, yet the
    // window must still show it as not sent.
    const Case cases[] = {{"not ok", ScriptedReply{200, "<html>OK</html>"}},
                          {"server error", ScriptedReply{500, "ok"}},
                          {"unreachable", std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        logFile = folders.writeUserFile("dat/QXerror.log", kLog);
        if (c.reply) {
            report.script("/upld_err_rpt.php", *c.reply);
            // The setting is pointed back at the server on each pass because the unreachable case
            // leaves it on the closed port.
            ctx->saveSetting("Online", "ErrorReportService", report.base());
        } else {
            ctx->saveSetting("Online", "ErrorReportService", "http://127.0.0.1:" + std::to_string(ClosedPort()));
        }
        bool shownAfterSend = false;
        std::string shown;
        bool logKept = false;
        const int16_t result = showModally([&](SndErrRpt &w) {
            w.Text2->setText(QStringLiteral("me@example.com"));
            w.Command1->click();
            // Lets pending events, such as handling of the reply, run before visibility and the
            // shown text are checked.
            QCoreApplication::processEvents();
            shownAfterSend = w.isVisible();
            shown = w.Text1->toPlainText().toStdString();
            logKept = fs::exists(logFile);
            // The window stays up after a failure, so the callback closes it itself to let
            // showModally return.
            w.close();
        });
        EXPECT_TRUE(shownAfterSend);
        EXPECT_EQ(shown, online::kNotSentText);
        EXPECT_TRUE(logKept);
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(fs::exists(logFile));
    }
    // Nothing reachable, or no log at all: not sent.
    EXPECT_FALSE(online::UploadErrorLog(*ctx, logFile));
    EXPECT_FALSE(online::UploadErrorLog(*ctx, folders.user() / "dat" / "none.log"));
}

// After a failure Send Report tries again; once sent, the window closes
// and the log is gone.
TEST_F(ErrorReportTest, SendingAgainAfterAFailure)
{
    ctx->saveSetting("Online", "ErrorReportService", "http://127.0.0.1:" + std::to_string(ClosedPort()));
    std::string shownAfterFailure;
    const int16_t result = showModally([&](SndErrRpt &w) {
        w.Text2->setText(QStringLiteral("me@example.com"));
        w.Command1->click();
        shownAfterFailure = w.Text1->toPlainText().toStdString();
        // The service setting changes between the two clicks; the retry has to reach the new
        // address to succeed.
        ctx->saveSetting("Online", "ErrorReportService", report.base());
        w.Command1->click();
    });
    EXPECT_EQ(shownAfterFailure, online::kNotSentText);
    EXPECT_EQ(result, -1);
    // One request: the first attempt never reached the scripted server.
    EXPECT_EQ(report.requests.size(), 1u);
    EXPECT_FALSE(fs::exists(logFile));
    EXPECT_EQ(ctx->window("SndErrRpt"), nullptr);
}

} // namespace
} // namespace qx::test
