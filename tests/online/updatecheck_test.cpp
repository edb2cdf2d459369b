// The update check through the transfer window against our HTTPS server:
// each kind of answer, the checks before anything is run or opened, and
// the requests byte for byte.
#include "online/core/requests.h"
#include "online/services.h"
#include "online/updatecheck.h"
#include "shell/branding.h"
#include "shell/qxmain.h"
#include "shell/startup.h"
#include "tests/online/onlinetest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkReply>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using online::CheckForUpdate;

std::string Sha256(const std::string &bytes)
{
    // toHex gives lower-case hex, the form the offers carry in their sha256 field.
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// A package that only leaves a mark that it ran.
std::string MarkerScript(const fs::path &marker)
{
    // Single quotes keep a marker path that contains spaces as one shell word.
    return "#!/bin/sh\necho started > '" + marker.string() + "'\n";
}

// The buttons of a notice that offers Close and Continue, in the order in which tick collects
// them.
const std::vector<std::string> kCloseAndContinue{"cmdClose:Close", "cmdContinue:Continue"};

class UpdateCheckTest : public OnlineTest {
protected:
    // Downloaded and waiting packages are expected under the user folder's "tmp" subfolder.
    fs::path tmp(const std::string &name) const { return folders.user() / "tmp" / name; }
    // An offer of a package served at /pkg/<name>.
    std::string offer(const std::string &name, const std::string &package, const std::string &extra,
                      const std::string &digest)
    {
        // The package is scripted first, so the url in the offer already points at a served path.
        update.script(QByteArray("/pkg/") + name.c_str(), {200, QByteArray::fromStdString(package)});
        // The offer's url is on this same HTTPS server, and lfn and ec both carry the bare name,
        // with e = 3. extra is placed just before the closing html tag, so a test can add fields
        // such as subver or rs.
        return "<html><ok><ok/><dl>dl</dl><url>" + update.base() + "/pkg/" + name + "</url><lfn>" + name +
               "</lfn><ec>" + name + "</ec><e>3</e><em>Downloading the update</em><sha256>" + digest + "</sha256>" +
               extra + "</html>";
    }
    size_t downloads() const
    {
        // Queries are POSTs, so counting GETs counts only package fetches.
        size_t n = 0;
        for (const RecordedRequest &r : update.requests)
            n += r.method == "GET";
        return n;
    }
};

TEST_F(UpdateCheckTest, TheQueryIsSentByteForByte)
{
    // The profile settings feed the query; the expected body shows the apostrophe in "O'Neil" sent
    // unescaped.
    ctx->saveSetting("Profile", "Email", "jo@example.com");
    ctx->saveSetting("Profile", "FirstName", "Jo Ann");
    ctx->saveSetting("Profile", "LastName", "O'Neil");
    // The branding id becomes the oid field.
    ctx->shell.branding.OemId = "b17";
    reply("<html><ok><ok/><dl>none</dl></html>");
    // The accepted reply comes back with the html tags stripped.
    EXPECT_EQ(online::CheckUpdateAvailable(*ctx), "<ok><ok/><dl>none</dl>");
    ASSERT_EQ(update.requests.size(), 1u);
    const RecordedRequest &r = update.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/qx_cu.php");
    EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.body, "email=jo@example.com&em2=&pid=QX&mt=CU&fn=Jo%20Ann&ln=O'Neil&rev=4.3.175.0&oid=b17\r\n");

    // With sub-version "6" stored, rev becomes 4.3.175.6. A reply without the marker makes the
    // check return "".
    online::SetInstalledSubVersion(*ctx, "6");
    reply("no marker");
    EXPECT_EQ(online::CheckUpdateAvailable(*ctx), "");
    EXPECT_NE(update.requests.at(1).body.indexOf("&rev=4.3.175.6&"), -1);
}

TEST_F(UpdateCheckTest, TheQueryGoesOnlyOverHttps)
{
    // Pointing the update service at the plain HTTP server makes the check give up before sending
    // anything.
    ctx->saveSetting("Online", "UpdateService", report.base());
    report.script("/qx_cu.php", {200, "<ok><ok/>"});
    EXPECT_EQ(online::CheckUpdateAvailable(*ctx), "");
    EXPECT_TRUE(report.requests.empty());

    // The notice names the fault: the address, not the connection.
    for (const std::string &service : {report.base(), std::string("ftp://127.0.0.1/")}) {
        ctx->saveSetting("Online", "UpdateService", service);
        waits.clear();
        // One Close press answers the single notice that names the bad address.
        press({"cmdClose"});
        bool show = true;
        CheckForUpdate(*ctx, show);
        ASSERT_EQ(waits.size(), 1u) << service;
        EXPECT_EQ(waits[0].message,
                  "Unable to check for updates.  The update service must be an https address:\r\n" + service);
        // This notice offers only Close, with no Continue.
        EXPECT_EQ(waits[0].buttons, std::vector<std::string>{"cmdClose:Close"});
    }
    EXPECT_TRUE(report.requests.empty());
}

TEST_F(UpdateCheckTest, UpToDate)
{
    // A reply holding the marker and nothing else means up to date.
    reply("<ok><ok/>");
    {
        // Silent: nothing shown, nothing waited for, the window gone.
        bool show = false;
        CheckForUpdate(*ctx, show);
        EXPECT_TRUE(waits.empty());
        // The transfer window is unloaded once the check returns.
        EXPECT_EQ(inet(), nullptr);
    }
    {
        // From the Help menu: the notice waits for a button.
        press({"cmdClose"});
        bool show = true;
        CheckForUpdate(*ctx, show);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].message, online::kUpToDateText);
        EXPECT_EQ(waits[0].buttons, kCloseAndContinue);
        EXPECT_EQ(inet(), nullptr);
    }
    waits.clear();
    {
        // Silent, but the answer asks to be shown.
        reply("<ok><ok/><show> Y </show>");
        press({"cmdContinue"});
        bool show = false;
        CheckForUpdate(*ctx, show);
        // The <show> value is trimmed: " Y " turns a silent check into a shown one and sets show
        // to true.
        EXPECT_TRUE(show);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].message, online::kUpToDateText);
    }
    waits.clear();
    {
        // From the Help menu, asked not to be shown: no wait.
        reply("<ok><ok/><show>N</show>");
        bool show = true;
        CheckForUpdate(*ctx, show);
        // "N" turns show off, so a check from the menu shows nothing.
        EXPECT_FALSE(show);
        EXPECT_TRUE(waits.empty());
    }
}

TEST_F(UpdateCheckTest, UnreachableServiceNotice)
{
    // A closed port and an empty setting are the two ways of having no reachable service.
    const std::string unreachable[] = {
        "https://127.0.0.1:" + std::to_string(ClosedPort()),
        "",
    };
    // Its certificate is refused, so it never records the request.
    LocalServer wrongCertificate(LocalServer::Kind::HttpsUntrusted);
    wrongCertificate.script("/qx_cu.php", {200, "<ok><ok/><dl>sh</dl><url>https://x.example</url>"});
    // It is trusted but answers without the marker, which counts as unreachable too.
    LocalServer noMarker(LocalServer::Kind::Https);
    noMarker.script("/qx_cu.php", {200, "<html><dl>sh</dl></html>"});
    for (const std::string &base : {unreachable[0], wrongCertificate.base(), noMarker.base()}) {
        ctx->saveSetting("Online", "UpdateService", base);
        // Set before each check so the test can show that a failed check leaves it alone.
        ctx->shell.UpdaterFileName = "kept.bin";
        waits.clear();
        // A silent check fails without a word; the shown check that follows gets the notice with
        // Close only.
        bool silent = false;
        CheckForUpdate(*ctx, silent);
        EXPECT_TRUE(waits.empty()) << base;
        press({"cmdClose"});
        bool show = true;
        CheckForUpdate(*ctx, show);
        ASSERT_EQ(waits.size(), 1u) << base;
        EXPECT_EQ(waits[0].message, online::UnreachableText());
        EXPECT_EQ(waits[0].message, "Unable to check for updates.  Can not reach update services.\r\n"
                                    "Please check your connection and try again.\r\n\r\n"
                                    "Also make sure that this computer's network connection is up\r\n"
                                    "and that its proxy settings let quexel reach the internet.");
        EXPECT_EQ(waits[0].buttons, std::vector<std::string>{"cmdClose:Close"});
        EXPECT_EQ(ctx->shell.UpdaterFileName, "kept.bin");
        EXPECT_TRUE(opened.empty());
    }
    // Refused in the TLS handshake, so no request reaches the untrusted server in any round.
    EXPECT_TRUE(wrongCertificate.requests.empty());
}

TEST_F(UpdateCheckTest, AnInstalledUpdateEndsTheStart)
{
    // The rs field varies; the expectations below keep the program running only for "n".
    for (const char *rs : {"", "N", "n"}) {
        const fs::path marker = folders.user() / (std::string("ran") + rs);
        const std::string package = MarkerScript(marker);
        // A correct digest, with subver 9, which becomes the installed sub-version once the
        // package is taken.
        reply(offer("up.sh", package, std::string("<subver>9</subver><rs>") + rs + "</rs>", Sha256(package)));
        // Reset each round, since an earlier round may have set it.
        ctx->shell.Exiting = false;
        waits.clear();
        press({"cmdContinue"});
        bool show = false;
        CheckForUpdate(*ctx, show);
        ASSERT_EQ(waits.size(), 1u) << rs;
        EXPECT_EQ(waits[0].message, online::kOfferText);
        // The offer's captions differ from the up-to-date notice: Install Later is cmdCancel, and
        // Install Now is cmdContinue.
        EXPECT_EQ(waits[0].buttons, (std::vector<std::string>{"cmdCancel:Install Later", "cmdContinue:Install Now"}));
        EXPECT_EQ(ctx->shell.UpdaterFileName, "up.sh");
        EXPECT_EQ(online::InstalledSubVersion(*ctx), "9");
        // Only "n" keeps the program running.
        EXPECT_EQ(ctx->shell.Exiting, std::string(rs) != "n") << rs;
        EXPECT_EQ(readFile(tmp("up.sh")), package);
        // OR-ing in owner_exec changes nothing only when the bit is already set, so this checks
        // that the package was made executable.
        EXPECT_TRUE(fs::status(tmp("up.sh")).permissions() ==
                    (fs::status(tmp("up.sh")).permissions() | fs::perms::owner_exec));
        // The updater runs on its own; its mark comes when it has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker); }, 30000)) << rs;
        // No message box was recorded, so the install raised no complaint.
        EXPECT_TRUE(boxes.empty());
    }
}

// From the Help menu the program ends through the orderly exit: its save
// prompts come before the updater starts, and a Cancel there installs nothing.
TEST_F(UpdateCheckTest, FromTheHelpMenuTheSavePromptsComeFirst)
{
    // Registers a main window, so installing from the menu goes through the orderly exit and its
    // hooks.
    ctx->main = new QXMain(*ctx);
    ctx->windows.add(ctx->main, true);
    // With the chord page open, the exit calls Exit_ChordPage, which counts the prompts and
    // decides whether the close is cancelled.
    ctx->shell.ChordPageOpen = true;
    for (const bool cancel : {true, false}) {
        const fs::path marker = folders.user() / (cancel ? "cancelled" : "ran");
        const std::string package = MarkerScript(marker);
        reply(offer("up.sh", package, "", Sha256(package)));
        int prompts = 0;
        ctx->hooks.Exit_ChordPage = [&](AppContext &c, int16_t &) {
            ++prompts;
            // The package is in place, not yet started.
            EXPECT_TRUE(fs::exists(tmp("up.sh")));
            EXPECT_FALSE(fs::exists(marker));
            // A cancelled close must leave Exiting false and the updater unstarted, as the checks
            // below require.
            c.shell.CloseCancelled = cancel;
        };
        press({"cmdContinue", "cmdClose"});
        bool show = true;
        CheckForUpdate(*ctx, show);
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(ctx->shell.Exiting, !cancel);
        if (!cancel) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker); }, 30000));
        }
    }
    // The cancelled round's marker never appears, even after the round that ran.
    EXPECT_FALSE(fs::exists(folders.user() / "cancelled"));
}

// The exit may unload the transfer window while a package is on its way:
// the download ends, nothing is left and nothing is started.
TEST_F(UpdateCheckTest, TheWindowUnloadedDuringADownload)
{
    const std::string package = MarkerScript(folders.user() / "ran");
    reply(offer("up.sh", package, "", Sha256(package)));
    // Re-scripts the package path after offer() so that the download stalls until the window is
    // unloaded.
    update.script("/pkg/up.sh", {200, "", true});
    QObject::connect(&update, &LocalServer::requestSeen, &update, [&] {
        // Only the package GET triggers the unload; the query is a POST.
        if (update.requests.back().method == "GET")
            ctx->windows.unload(inet());
    });
    press({"cmdContinue"});
    bool show = false;
    CheckForUpdate(*ctx, show);
    EXPECT_EQ(downloads(), 1u);
    EXPECT_EQ(inet(), nullptr);
    EXPECT_FALSE(fs::exists(tmp("up.sh")));
    EXPECT_FALSE(ctx->shell.Exiting);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UpdateCheckTest, InstallLaterInstallsNothing)
{
    const fs::path marker = folders.user() / "ran";
    const std::string package = MarkerScript(marker);
    reply(offer("up.sh", package, "<subver>9</subver>", Sha256(package)));
    // cmdCancel is Install Later, so no GET follows and sub-version 9 is not stored.
    press({"cmdCancel"});
    bool show = false;
    CheckForUpdate(*ctx, show);
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_EQ(downloads(), 0u);
    EXPECT_FALSE(ctx->shell.Exiting);
    EXPECT_EQ(online::InstalledSubVersion(*ctx), "");
}

TEST_F(UpdateCheckTest, AnUnverifiedUpdateIsRefused)
{
    const fs::path marker = folders.user() / "ran";
    const std::string package = MarkerScript(marker);
    const std::string digest = Sha256(package);
    struct Case {
        const char *what;
        std::string reply;
        bool fetched;
    };
    const std::string other = update.base() == "" ? "" : "https://127.0.0.2:" + std::to_string(update.port());
    // Only "another digest" is fetched, because a digest can be compared only after the download.
    // Every other case is refused from the offer alone.
    const Case cases[] = {
        {"another digest", offer("up.sh", package, "", Sha256("something else")), true},
        {"no digest", offer("up.sh", package, "", ""), false},
        {"another name to start",
         "<ok><ok/><dl>dl</dl><url>" + update.base() +
             "/pkg/up.sh</url><lfn>up.sh</lfn><ec>other.sh</ec><e>3</e>"
             "<sha256>" +
             digest + "</sha256>",
         false},
        {"plain http",
         "<ok><ok/><dl>dl</dl><url>http://127.0.0.1:" + std::to_string(update.port()) +
             "/pkg/up.sh</url><lfn>up.sh</lfn><ec>up.sh</ec><e>3</e><sha256>" + digest + "</sha256>",
         false},
        {"another host",
         "<ok><ok/><dl>dl</dl><url>" + other + "/pkg/up.sh</url><lfn>up.sh</lfn><ec>up.sh</ec><e>3</e><sha256>" +
             digest + "</sha256>",
         false},
        {"a path for a name",
         "<ok><ok/><dl>dl</dl><url>" + update.base() +
             "/pkg/up.sh</url><lfn>../up.sh</lfn><ec>../up.sh</ec><e>3</e><sha256>" + digest + "</sha256>",
         false},
    };
    for (const Case &c : cases) {
        const size_t before = downloads();
        // Cleared so that each case expects exactly its own not-verified box.
        boxes.clear();
        reply(c.reply);
        press({"cmdContinue"});
        bool show = false;
        CheckForUpdate(*ctx, show);
        EXPECT_EQ(downloads() - before, c.fetched ? 1u : 0u) << c.what;
        EXPECT_FALSE(ctx->shell.Exiting) << c.what;
        EXPECT_FALSE(fs::exists(tmp("up.sh"))) << c.what;
        EXPECT_FALSE(fs::exists(folders.user() / "up.sh")) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, online::NotVerifiedText(*ctx));
        EXPECT_NE(boxes[0].text.find("http://"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(marker));
}

// At start the silent check runs from the event loop once the main window
// is up: while the service takes its time the window's events go on, and
// the offer still comes when the answer does, installing only a verified
// package.
TEST_F(UpdateCheckTest, AtStartAnOfferAfterTheMainWindowStillComesAndInstallsOnlyVerified)
{
    // A shown main window and a CheckForUpdate hook let RunStartUpdateCheck reach the real check,
    // as at program start.
    ctx->main = new QXMain(*ctx);
    ctx->windows.add(ctx->main, true);
    ctx->main->show();
    ctx->hooks.CheckForUpdate = [](AppContext &c, bool &show) { CheckForUpdate(c, show); };
    const fs::path marker = folders.user() / "ran";
    const std::string package = MarkerScript(marker);
    const std::string offered = offer("up.sh", package, "", Sha256("something else"));
    // The query stalls until the beat timer answers it.
    update.script("/qx_cu.php", {200, "", true});
    // Turns of the event loop while the query waits; the answer comes after 20.
    int turns = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        // Turns are counted only once the query has arrived. The twentieth turn releases the held
        // socket with the offer.
        if (!update.requests.empty() && ++turns == 20)
            update.answerStalled({200, QByteArray::fromStdString(offered)});
    });
    beat.start();
    press({"cmdContinue"});
    RunStartUpdateCheck(*ctx);
    // At least 20 turns means the event loop kept running while the query waited.
    EXPECT_GE(turns, 20);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].message, online::kOfferText);
    EXPECT_EQ(downloads(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, online::NotVerifiedText(*ctx));
    // The offer's digest does not match, so the fetched package is not kept.
    EXPECT_FALSE(fs::exists(tmp("up.sh")));
    EXPECT_FALSE(ctx->shell.Exiting);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(ctx->main->isVisible());
}

// A service that takes the query and never answers, or answers a byte at a
// time, ends the start's check at the limit, in all, without a word.
TEST_F(UpdateCheckTest, AtStartAStalledOrTricklingServiceGivesUpAtTheLimit)
{
    using namespace std::chrono_literals;
    // The transfer window the check loads waits 300 ms at most.
    const WindowLoader real = ctx->hooks.loaders.at("frmInetComm");
    // Wraps the real loader, so every transfer window the check loads gives up after 300 ms.
    ctx->hooks.loaders["frmInetComm"] = [real](AppContext &c) -> QWidget * {
        QWidget *w = real(c);
        if (auto *inet = dynamic_cast<online::frmInetComm *>(w))
            inet->transfer().setTimeoutLimit(300ms);
        return w;
    };
    ctx->hooks.CheckForUpdate = [](AppContext &c, bool &show) { CheckForUpdate(c, show); };
    const QByteArray answer = QByteArray("<ok><ok/>") + QByteArray(2000, ' ');
    ScriptedReply stalled{200, "", true};
    ScriptedReply trickling{200, answer};
    trickling.trickleMs = 10; // 20 s for the whole answer
    // SCOPED_TRACE labels any failure with the kind of reply being tried.
    for (const ScriptedReply &r : {stalled, trickling}) {
        SCOPED_TRACE(r.stall ? "stalled" : "trickling");
        update.script("/qx_cu.php", r);
        // Taken before the check, so each round sees its own single query.
        const size_t before = update.requests.size();
        RunStartUpdateCheck(*ctx);
        EXPECT_EQ(update.requests.size(), before + 1);
        EXPECT_TRUE(waits.empty());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(inet(), nullptr);
        // trickled adds up across rounds; staying below one answer's size shows that the trickle
        // was cut short.
        EXPECT_LT(update.trickled, answer.size());
    }
}

TEST_F(UpdateCheckTest, AFailedDownloadLeavesNothing)
{
    const std::string package = "#!/bin/sh\n";
    reply(offer("up.sh", package, "", Sha256(package)));
    // The offer is valid, but the package path answers 404.
    update.script("/pkg/up.sh", {404, "gone"});
    press({"cmdContinue"});
    bool show = false;
    CheckForUpdate(*ctx, show);
    EXPECT_FALSE(fs::exists(tmp("up.sh")));
    EXPECT_FALSE(ctx->shell.Exiting);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with start position 0 tests for a prefix; the error code after "INSC-" is not checked.
    EXPECT_EQ(boxes[0].text.rfind("An error has occured in the file transfer or write.  Please try again later.\r\n\r\n"
                                  "Error: INSC-",
                                  0),
              0u);
}

TEST_F(UpdateCheckTest, ADownloadThatTimesOutSaysSo)
{
    using namespace std::chrono_literals;
    const std::string package = "#!/bin/sh\n";
    reply(offer("up.sh", package, "", Sha256(package)));
    // The package address takes the request and never answers.
    update.script("/pkg/up.sh", {200, "", true});
    // onWait runs at the offer's wait, before Continue is pressed, while the window exists, so the
    // 300 ms limit applies to the download.
    onWait = [&] { inet()->transfer().setTimeoutLimit(300ms); };
    press({"cmdContinue"});
    bool show = false;
    CheckForUpdate(*ctx, show);
    EXPECT_EQ(downloads(), 1u);
    EXPECT_FALSE(fs::exists(tmp("up.sh")));
    EXPECT_FALSE(ctx->shell.Exiting);
    ASSERT_EQ(boxes.size(), 1u);
    // The notice carries the transfer's own text, which gives the limit as 0.3 seconds.
    EXPECT_EQ(boxes[0].text, online::TransferErrorText(QNetworkReply::TimeoutError,
                                                       "The transfer timed out: no answer within 0.3 seconds."));
}

// The program's exit ends the waits of a check under way: half an answer
// is no answer, and nothing is done on it or said of it.
TEST_F(UpdateCheckTest, AQueryCutOffByTheProgramsEndDoesNothing)
{
    // The branding file must survive, since the cut-off answer's "koem" is never acted on.
    test::writeFile(folders.user() / "qxo" / "qxo.dat", "brand");
    // Half of an answer that would remove the branding and name a file.
    ScriptedReply half{200, QByteArray("<html><ok><ok/><dl>koem</dl><lfn>up.sh</lfn>") + QByteArray(4000, ' ') +
                                "</html>"};
    // Only 60 body bytes are sent, before the marker's answer is complete.
    half.stallAfter = 60;
    update.script("/qx_cu.php", half);
    bool show = false;
    // Before the window loads, the owner is null and the watcher keeps looking; once it loads, the
    // watcher watches the query reply of its transfer.
    ASSERT_TRUE(QuitWhenPartArrives([&]() -> QObject * { return inet() ? &inet()->transfer() : nullptr; },
                                    [&] { CheckForUpdate(*ctx, show); }));
    EXPECT_EQ(update.requests.size(), 1u);
    EXPECT_TRUE(fs::exists(folders.user() / "qxo" / "qxo.dat"));
    EXPECT_EQ(ctx->shell.UpdaterFileName, "");
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(inet(), nullptr);
}

TEST_F(UpdateCheckTest, ADownloadCutOffByTheProgramsEndLeavesNothing)
{
    const fs::path marker = folders.user() / "ran";
    // The padding makes the package longer than the 100 bytes that are sent.
    const std::string package = MarkerScript(marker) + std::string(4000, '#');
    reply(offer("up.sh", package, "", Sha256(package)));
    ScriptedReply half{200, QByteArray::fromStdString(package)};
    half.stallAfter = 100;
    update.script("/pkg/up.sh", half);
    press({"cmdContinue"});
    bool show = true;
    // The package's reply, not the query's.
    ASSERT_TRUE(QuitWhenPartArrives(
        [&]() -> QObject * { return inet() && inet()->transfer().downloading() ? &inet()->transfer() : nullptr; },
        [&] { CheckForUpdate(*ctx, show); }));
    EXPECT_EQ(downloads(), 1u);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].message, online::kOfferText);
    EXPECT_FALSE(fs::exists(tmp("up.sh")));
    // Neither a transfer error nor a refused package: the program is ending.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_FALSE(ctx->shell.Exiting);
    // The window is gone, as the exit unloads it.
    EXPECT_EQ(inet(), nullptr);
    EXPECT_FALSE(fs::exists(marker));
}

// The program's exit while the window waits for the player: the wait ends
// unanswered (a new loop would return at once) and the check goes.
TEST_F(UpdateCheckTest, AWaitForThePlayerEndsWithTheProgram)
{
    reply("<ok><ok/>");
    // Nobody answers.
    press({"nothing"});
    // The first wait ends the application loop; the nested wait must then end instead of blocking.
    onWait = [] { QCoreApplication::exit(0); };
    bool show = true;
    // The check runs inside exec, so the exit from onWait reaches the wait it started.
    QTimer::singleShot(0, [&] {
        CheckForUpdate(*ctx, show);
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].message, online::kUpToDateText);
    EXPECT_EQ(inet(), nullptr);
    EXPECT_FALSE(ctx->shell.Exiting);
}

TEST_F(UpdateCheckTest, AWebPageOffer)
{
    // Only the https address is opened. The file URL and the bare path are shown but not opened,
    // and subver 4 is stored in every case.
    for (const std::string url : {"https://www.example/new", "file:///etc/passwd", "/usr/bin/xterm"}) {
        opened.clear();
        waits.clear();
        reply("<ok><ok/><dl>sh</dl><url>" + url + "</url><em>A new page</em><subver>4</subver>");
        press({"cmdContinue"});
        bool show = false;
        CheckForUpdate(*ctx, show);
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].message, "A new page");
        EXPECT_EQ(waits[0].buttons, (std::vector<std::string>{"cmdCancel:Later", "cmdContinue:Open Browser"}));
        // Only http and https addresses are opened.
        EXPECT_EQ(opened, url.rfind("https:", 0) == 0 ? std::vector<std::string>{url} : std::vector<std::string>{});
        EXPECT_EQ(online::InstalledSubVersion(*ctx), "4");
    }
    // Later opens nothing.
    opened.clear();
    // The second check pressing cmdCancel, which is Later, must open nothing.
    reply("<ok><ok/><dl>sh</dl><url>https://www.example/new</url>");
    press({"cmdCancel"});
    bool show = true;
    CheckForUpdate(*ctx, show);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheckTest, DetailsOpenOrToggle)
{
    struct Case {
        const char *dtl;
        bool address;
    };
    // The cases show text starting with "http" in any case taken as an address, while plain text
    // toggles a details box instead.
    const Case cases[] = {{"https://www.example/notes", true},
                          {"HTTP://www.example/notes", true},
                          {"Httpx words", true},
                          {"Fixes the capo window.", false}};
    for (const Case &c : cases) {
        opened.clear();
        reply(std::string("<ok><ok/><dl>sh</dl><url>https://www.example/</url><dtl>") + c.dtl + "</dtl>");
        bool toggled = false;
        onWait = [&] {
            online::frmInetComm *w = inet();
            EXPECT_TRUE(w->cmdDetails->isVisible());
            // The height before the click is kept, to show that the box grows and then shrinks
            // back.
            const int closedHeight = w->height();
            w->cmdDetails->click();
            // Text1 becoming visible means the details were toggled in place rather than opened.
            toggled = w->Text1->isVisible();
            if (toggled) {
                EXPECT_EQ(w->Text1->toPlainText().toStdString(), c.dtl);
                EXPECT_GT(w->height(), closedHeight);
                w->cmdDetails->click();
                EXPECT_FALSE(w->Text1->isVisible());
                EXPECT_EQ(w->height(), closedHeight);
            }
        };
        press({"cmdCancel"});
        bool show = true;
        CheckForUpdate(*ctx, show);
        // Reset so that later checks do not run this handler.
        onWait = nullptr;
        EXPECT_EQ(toggled, !c.address) << c.dtl;
        // "Httpx words" counts as an address but is no web address: nothing opens.
        const bool web = std::string(c.dtl).find("://") != std::string::npos;
        // An address is opened only when it holds "://".
        EXPECT_EQ(opened.size(), c.address && web ? 1u : 0u) << c.dtl;
    }
}

TEST_F(UpdateCheckTest, RunningAProgramWaitingInTmp)
{
    // Both dl kinds run a program that is already waiting in tmp.
    for (const char *dl : {"ec", "ecw"}) {
        const fs::path marker = folders.user() / (std::string("ran-") + dl);
        const std::string script = MarkerScript(marker);
        test::writeFile(tmp("fix.sh"), script);
        struct Case {
            std::string digest;
            bool show;
            const char *e;
            bool runs;
        };
        // Only the last case runs: a wrong digest, e = 2, and a silent check each stop it.
        const Case cases[] = {
            {Sha256("other"), true, "3", false},
            {Sha256(script), true, "2", false},
            {Sha256(script), false, "3", false}, // silent: nobody says Continue
            {Sha256(script), true, "3", true},
        };
        for (const Case &c : cases) {
            waits.clear();
            reply(std::string("<ok><ok/><dl>") + dl + "</dl><ec>fix.sh</ec><e>" + c.e + "</e><em>Run the fix?</em>" +
                  "<sha256>" + c.digest + "</sha256>");
            press({"cmdContinue"});
            bool show = c.show;
            CheckForUpdate(*ctx, show);
            // A silent check shows no wait, so no Continue can be pressed.
            EXPECT_EQ(waits.size(), c.show ? 1u : 0u);
            if (c.show) {
                EXPECT_EQ(waits[0].message, "Run the fix?");
                EXPECT_EQ(waits[0].buttons, kCloseAndContinue);
            }
            // The check waits for the program's end, so its mark is there now.
            EXPECT_EQ(fs::exists(marker), c.runs) << dl << " " << c.e << " " << c.show;
        }
    }
    // A name with a path is never run.
    reply("<ok><ok/><dl>ec</dl><ec>../fix.sh</ec><e>3</e><show>Y</show>");
    press({"cmdContinue"});
    bool show = false;
    CheckForUpdate(*ctx, show);
    // The refused name does not replace the updater file name.
    EXPECT_EQ(ctx->shell.UpdaterFileName, "");
}

TEST_F(UpdateCheckTest, RemovingTheBrandingFile)
{
    test::writeFile(folders.user() / "qxo" / "qxo.dat", "brand");
    // Set before the check to show that removing the file leaves the flag unchanged.
    ctx->shell.branding.OemBrandingPresent = true;
    reply("<ok><ok/><dl>koem</dl>");
    press({"cmdClose"});
    bool show = true;
    CheckForUpdate(*ctx, show);
    EXPECT_FALSE(fs::exists(folders.user() / "qxo" / "qxo.dat"));
    EXPECT_TRUE(ctx->shell.branding.OemBrandingPresent);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].message, online::kUpToDateText);
}

TEST_F(UpdateCheckTest, NamesAreBareOrRefused)
{
    // Parent steps, absolute paths and backslashes each clear the updater name rather than keep
    // the old one.
    for (const char *lfn : {"../../escape.bin", "/etc/passwd", "a\\b"}) {
        ctx->shell.UpdaterFileName = "old.bin";
        reply(std::string("<ok><ok/><lfn>") + lfn + "</lfn>");
        bool show = false;
        CheckForUpdate(*ctx, show);
        EXPECT_EQ(ctx->shell.UpdaterFileName, "") << lfn;
    }
    // Spaces around a bare name are trimmed.
    reply("<ok><ok/><lfn> left.bin </lfn>");
    bool show = false;
    CheckForUpdate(*ctx, show);
    EXPECT_EQ(ctx->shell.UpdaterFileName, "left.bin");
}

TEST_F(UpdateCheckTest, ASecondCheckWhileOneWaitsIsRefused)
{
    reply("<ok><ok/>");
    bool inner = true;
    // A second check started from inside the first check's wait. onWait is then cleared, so only
    // one nested attempt is made.
    onWait = [&] {
        CheckForUpdate(*ctx, inner);
        onWait = nullptr;
    };
    press({"cmdClose"});
    bool show = true;
    CheckForUpdate(*ctx, show);
    // One request and one wait: the nested check sent nothing and showed nothing.
    EXPECT_EQ(update.requests.size(), 1u);
    EXPECT_EQ(waits.size(), 1u);
}

TEST_F(UpdateCheckTest, ProgressInSteps)
{
    // Loaded directly, with no check, to drive showProgress by hand.
    online::frmInetComm *w = online::frmInetComm::load(*ctx);
    ASSERT_NE(w, nullptr);
    // Against 200 KB: 65, 130 and 195 KB are 32 %, 65 % and 97 %; the
    // fourth step would pass the size and is not shown.
    w->DownLoadFileSize = 200;
    struct Step {
        qint64 bytes;
        int percent;
        const char *label;
    };
    const Step steps[] = {{65 * 1024, 32, " 65 KB"},
                          {130 * 1024, 65, " 130 KB"},
                          {195 * 1024, 97, " 195 KB"},
                          {260 * 1024, 97, " 195 KB"}};
    for (const Step &s : steps) {
        // The percent truncates: 195 × 100 / 200 = 97.5 gives 97.
        w->showProgress(s.bytes);
        EXPECT_EQ(w->ProgressBar1->maximum(), 100);
        EXPECT_EQ(w->ProgressBar1->value(), s.percent) << s.bytes;
        EXPECT_EQ(w->lblSize->text().toStdString(), s.label);
    }
    // Unknown size: a busy bar, no error.
    w->DownLoadFileSize = 0;
    w->showProgress(130 * 1024);
    // Maximum 0 makes a busy bar.
    EXPECT_EQ(w->ProgressBar1->maximum(), 0);
    EXPECT_EQ(w->lblSize->text().toStdString(), " 130 KB");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UpdateCheckTest, ADownloadShowsItsProgress)
{
    // 400 KB and a few bytes: six whole 65 KB steps (390 KB), 97 % of an
    // announced 400 KB; with no size given a busy bar.
    std::string package(400 * 1024, 'p');
    package.insert(0, "#!/bin/sh\nexit 0\n");
    struct Case {
        const char *fs;
        int maximum, value;
    };
    for (const Case &c : {Case{"400", 100, 97}, Case{"none", 0, 0}}) {
        // "none" gives no usable size, so the bar runs busy.
        reply(offer("big.sh", package, std::string("<fs>") + c.fs + "</fs>", Sha256(package)));
        int maximum = -1, value = -1;
        std::string label;
        onWait = [&] {
            online::frmInetComm *w = inet();
            // Connected at the wait, before Continue is pressed, with the window as context, so
            // the handler ends with the window. It keeps the last state that was shown.
            QObject::connect(&w->transfer(), &online::Transfer::downloadProgress, w, [&, w] {
                maximum = w->ProgressBar1->maximum();
                value = w->ProgressBar1->value();
                label = w->lblSize->text().toStdString();
            });
        };
        press({"cmdContinue"});
        bool show = false;
        CheckForUpdate(*ctx, show);
        onWait = nullptr;
        // The whole package arrives, whatever the bar showed.
        EXPECT_EQ(readFile(tmp("big.sh")), package);
        EXPECT_EQ(maximum, c.maximum) << c.fs;
        if (c.maximum) {
            EXPECT_EQ(value, c.value) << c.fs;
        }
        // Both cases end on the sixth whole step, 390 KB, below the package's full length.
        EXPECT_EQ(label, " 390 KB") << c.fs;
        // Streaming boxes.front() names the unexpected box if there is one.
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    }
}

} // namespace
} // namespace qx::test
