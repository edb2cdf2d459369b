// The window tests' fixture: an application context whose update service
// is our HTTPS server and whose report service our HTTP server, the
// transfer and report windows loaded as the program loads them, and a
// presser that answers the transfer window's waits.
#pragma once

#include "online/frminetcomm.h"
#include "tests/common/windowfixture.h"
#include "tests/online/localserver.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

namespace qx::test {

// What the transfer window showed while it waited.
struct SeenWait {
    std::string message;
    std::vector<std::string> buttons; // the visible ones, with their captions
};

class OnlineTest : public ::testing::Test, public WindowFixture {
public:
    OnlineTest();
    ~OnlineTest() override;

    // Answers the next waits of the transfer window by pressing these buttons.
    void press(std::deque<std::string> names);
    // The update service's reply for the next checks.
    void reply(const std::string &body) { update.script("/qx_cu.php", {200, QByteArray::fromStdString(body)}); }
    online::frmInetComm *inet() const;

    LocalServer update{LocalServer::Kind::Https};
    LocalServer report{LocalServer::Kind::Http};
    std::vector<SeenWait> waits;
    std::vector<std::string> opened;
    // Runs at each wait before the button is pressed.
    std::function<void()> onWait;

private:
    void tick();
    std::deque<std::string> m_presses;
    QTimer m_presser;
};

} // namespace qx::test
