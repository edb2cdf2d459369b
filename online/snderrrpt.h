// "SndErrRpt": the error report window. It shows the previous run's log,
// asks for a mail address and sends the log, or discards it.
#pragma once

#include "shell/programwindows.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace qx {

struct AppContext;

namespace online {

inline constexpr char kReportPrompt[] = "Please enter your email address below so we can get back to you.";
inline constexpr char kInvalidAddressText[] =
    "Email address not valid!!!  Click 'Send Report' again and it will send with or without an email address.";
inline constexpr char kNoAddressText[] =
    "No Email address!!!  Click 'Send Report' again and it will send with or without an email address.";
inline constexpr char kSendingText[] = "Sending Error Report.  One moment please...";
inline constexpr char kSentText[] = "Report sent.  Thank you.";
inline constexpr char kNotSentText[] = "Unable to send report.";

class SndErrRpt : public QDialog {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::ErrorReport);
    explicit SndErrRpt(AppContext &ctx);

    bool OK = false;
    bool GoAhead = false;

    // What will be sent and the log itself; the prompt for a mail address
    // and the address; "Do not Send Report" and "Send Report".
    QLabel *Label1;
    QTextEdit *Text1;
    QLabel *Label2;
    QLineEdit *Text2;
    QPushButton *Command2;
    QPushButton *Command1;

    void Command1_Click();
    void Command2_Click();

private:
    void Form_Load();
    void warn(const char *text);
    AppContext &m_ctx;
};

// The start-up's report step: shows the window modally; the outcome is
// ShellState::ErrorReportResult (-1 send, 0 declined).
int16_t ShowErrorReport(AppContext &ctx);

} // namespace online
} // namespace qx
