/*
 * Fixture for the window tests, built around one application context. The constructor trusts the
 * test certificate, points the update and report services at the HTTPS and HTTP local servers,
 * registers loaders for the transfer and report windows, records URLs in opened instead of opening
 * them, and starts a zero-interval timer. On each tick in which the transfer window waits, tick
 * records the message and the usable buttons in waits, runs onWait, then clicks the next name
 * queued by press, or closes the window when none is left.
 */
#include "tests/online/onlinetest.h"

#include "online/snderrrpt.h"
#include "platform/text.h"
#include "shell/branding.h"

#include <QLabel>
#include <QPushButton>

namespace qx::test {

OnlineTest::OnlineTest() : WindowFixture(std::make_unique<RecordingMidi>())
{
    TrustTestCertificate();
    std::filesystem::create_directories(folders.user());
    // Version 4.3.175 is what the request bodies in the tests expect as rev.
    ctx->foundation.AppMajor = 4;
    ctx->foundation.AppMinor = 3;
    ctx->foundation.AppRevision = 175;
    ctx->saveSetting("Online", "UpdateService", update.base());
    ctx->saveSetting("Online", "ErrorReportService", report.base());
    ctx->hooks.loaders["frmInetComm"] = [](AppContext &c) -> QWidget * { return new online::frmInetComm(c); };
    ctx->hooks.loaders["SndErrRpt"] = [](AppContext &c) -> QWidget * { return new online::SndErrRpt(c); };
    setUrlOpener([this](const std::string &url) {
        opened.push_back(url);
        return true;
    });
    // A zero-interval timer: it looks at each turn of the event loop.
    m_presser.setInterval(0);
    QObject::connect(&m_presser, &QTimer::timeout, [this] { tick(); });
    m_presser.start();
}

OnlineTest::~OnlineTest()
{
    // Stopped first, so tick does not run against windows that closeWindows is tearing down.
    m_presser.stop();
    setUrlOpener(nullptr);
    closeWindows();
}

online::frmInetComm *OnlineTest::inet() const
{
    return dynamic_cast<online::frmInetComm *>(ctx->window("frmInetComm"));
}

void OnlineTest::press(std::deque<std::string> names)
{
    m_presses = std::move(names);
}

void OnlineTest::tick()
{
    online::frmInetComm *w = inet();
    if (!w || !w->waiting() || w->Continue)
        return;
    SeenWait seen;
    seen.message = fromQ(w->Label1->text());
    // Buttons are collected in this fixed order, which is the order that the expected button lists
    // in the tests follow.
    for (QPushButton *b : {w->cmdDetails, w->cmdClose, w->cmdCancel, w->cmdContinue})
        if (b->isVisible() && b->isEnabled())
            seen.buttons.push_back(fromQ(b->objectName()) + ":" + fromQ(b->text()));
    waits.push_back(seen);
    if (onWait)
        onWait();
    // With no press left the window is closed, as the exit would.
    if (m_presses.empty()) {
        w->close();
        return;
    }
    const std::string name = m_presses.front();
    m_presses.pop_front();
    // A name with no matching button is used up without a click. The same wait is then seen on a
    // later tick and, with no names left, the window is closed.
    if (auto *b = w->findChild<QPushButton *>(toQ(name)))
        b->click();
}

} // namespace qx::test
