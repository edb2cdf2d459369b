/*
 * Builds the error report dialog, which shows the previous run's log, asks for a mail address and
 * uploads the log through UploadErrorLog, or deletes it. ShowErrorReport clears GoAhead and runs
 * the dialog modally. The first Send Report click with a missing or invalid address only warns,
 * and any later click sends. The shell's ErrorReportResult carries the outcome back: Form_Load and
 * the send path set it to -1, and only "Do not Send Report" sets 0. So closing the window by its
 * close box also reports -1.
 */
#include "online/snderrrpt.h"

#include "foundation/email.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "online/core/requests.h"
#include "online/services.h"
#include "platform/bytefile.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/fitcaptions.h"
#include "shell/appcontext.h"

#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

namespace qx::online {

namespace {

QFont SansSerif()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(9.75);
    return f;
}

// Creates a word-wrapped, top-left-aligned label whose text starts as its own object name, placed
// in twips so its layout matches the other controls.
QLabel *WrappedLabel(QWidget *parent, const char *name, double left, double top, double width, double height)
{
    auto *l = new QLabel(QString::fromLatin1(name), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(SansSerif());
    placeTwips(l, left, top, width, height);
    return l;
}

} // namespace

SndErrRpt::SndErrRpt(AppContext &ctx)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(QString::fromLatin1(WindowName));
    Label1 = WrappedLabel(this, "Label1", 60, 60, 7545, 915);
    Text1 = new QTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QTextEdit::NoWrap);
    Text1->setPlainText(QStringLiteral("Text1"));
    placeTwips(Text1, 30, 1050, 7575, 2805);
    Label2 = WrappedLabel(this, "Label2", 60, 3900, 7545, 555);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFont(SansSerif());
    placeTwips(Text2, 30, 4470, 7575, 360);
    Command2 = new QPushButton(QStringLiteral("Do not Send Report"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    placeTwips(Command2, 60, 4890, 1395, 435);
    Command1 = new QPushButton(QStringLiteral("Send Report"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    placeTwips(Command1, 6240, 4890, 1395, 435);
    // Wide enough for their captions in the fonts at hand.
    for (QPushButton *b : {Command2, Command1}) {
        const int extra = std::max(0, b->sizeHint().width() - b->width());
        b->resize(b->width() + extra, b->height());
        if (b == Command1)
            b->move(b->x() - extra, b->y());
    }
    // The height adds 60 twips to the form's nominal 5355, so the buttons placed at 4890 with
    // height 435 have room below them.
    setFixedSize(twipsToPixels(7665), twipsToPixels(5355 + 60));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    Form_Load();
}

void SndErrRpt::Form_Load()
{
    FoundationContext &f = m_ctx.foundation;
    // A failing step is logged without a box and the next one runs.
    const auto step = [&](const std::function<void()> &body) {
        const bool suppressed = f.SuppressErrorMessages;
        f.SuppressErrorMessages = true;
        runLogged(f, WindowName, "Form_Load", body);
        f.SuppressErrorMessages = suppressed;
    };
    // -1 is set first, so a window closed without either button reports a send.
    step([&] { m_ctx.shell.ErrorReportResult = -1; });
    step([&] { Text1->clear(); });
    step([&] { setWindowTitle(QStringLiteral("quexel Error Report")); });
    step([&] { Label2->setText(toQ(kReportPrompt)); });
    step([&] {
        Label1->setText(toQ(std::string("Below is the information that will be sent to pelmora ") +
                            "for your review prior to it being sent.  It contains no information about your " +
                            "system.  Please include an email address so we can get back to you (Even if you are "
                            "just trying it out).  " +
                            "Please connect to the internet and click 'Send Report'. "));
        FitLabelText(Label1);
    });
    step([&] {
        // A missing or unreadable log throws inside its step; the throw is logged and Text1 stays
        // empty, because it was cleared two steps earlier.
        const auto log = m_ctx.folders().findExisting(kErrorLogPath);
        std::string text;
        if (!log || !readWholeFile(*log, text))
            throw RuntimeError(ErrFileNotFound);
        std::string shown;
        // Each item is preceded by CRLF, so the shown text begins with an empty line and puts
        // every log item on its own line.
        for (const std::string &item : LogItems(text))
            shown += "\r\n" + item;
        Text1->setPlainText(toQ(shown));
    });
    step([&] { Text2->setText(toQ(ReadProfile(m_ctx).email)); });
}

// Turns the prompt into a bold red warning and refits the label, so a longer warning text is not
// clipped.
void SndErrRpt::warn(const char *text)
{
    Label2->setText(toQ(text));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    QPalette pal = Label2->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label2->setPalette(pal);
    FitLabelText(Label2);
}

void SndErrRpt::Command1_Click()
{
    OK = true;
    m_ctx.shell.ErrorReportResult = -1;
    // The address is trimmed before validation and saving, but the empty test below looks at the
    // untrimmed text.
    std::string typed = Trim(fromQ(Text2->text()));
    if (!Text2->text().isEmpty()) {
        if (IsValidEmail(typed)) {
            GoAhead = true;
            // The upload sends the profile's address: the typed one goes there first.
            SaveProfileEmail(m_ctx, typed);
        } else {
            warn(kInvalidAddressText);
        }
    } else {
        warn(kNoAddressText);
        Text2->clear();
    }
    if (GoAhead) {
        FoundationContext &f = m_ctx.foundation;
        m_ctx.shell.StartupStep = 763;
        f.SuppressErrorMessages = true;
        Text1->setPlainText(toQ(kSendingText));
        Label1->clear();
        // The upload goes through the transfer window, and this dialog may have been destroyed
        // when it returns; the QPointer then reads null and nothing more touches the dialog.
        QPointer<SndErrRpt> self(this);
        const auto log = m_ctx.folders().findExisting(kErrorLogPath);
        const bool sent = log && UploadErrorLog(m_ctx, *log);
        if (!self)
            return;
        if (sent) {
            Text1->setPlainText(toQ(kSentText));
            // The log is deleted only after a confirmed upload, so a failed send leaves it for the
            // next start's report.
            if (m_ctx.folders().fileExists(kErrorLogPath))
                m_ctx.folders().removeFile(kErrorLogPath);
        } else {
            Text1->setPlainText(toQ(kNotSentText));
        }
        m_ctx.shell.StartupStep = 764;
        f.SuppressErrorMessages = false;
        // A failure stays on the screen until the player closes the window
        // (or sends again); the log stays for the next start.
        if (sent) {
            hide();
            done(QDialog::Accepted);
        }
    }
    // After any click, GoAhead stays true, so after a warning the next click sends with whatever
    // address is in the box, as the warning texts promise.
    GoAhead = true;
}

void SndErrRpt::Command2_Click()
{
    // Declining deletes the log, so the same report is not offered again at the next start.
    if (m_ctx.folders().fileExists(kErrorLogPath))
        m_ctx.folders().removeFile(kErrorLogPath);
    m_ctx.shell.ErrorReportResult = 0;
    hide();
    done(QDialog::Rejected);
}

int16_t ShowErrorReport(AppContext &ctx)
{
    // If the window cannot be loaded, the current ErrorReportResult is returned unchanged.
    auto *w = dynamic_cast<SndErrRpt *>(ctx.loadWindow(WindowKey::ErrorReport));
    if (!w)
        return ctx.shell.ErrorReportResult;
    QPointer<SndErrRpt> guard(w);
    // GoAhead is cleared on every showing, so the first click of each showing checks the address.
    w->GoAhead = false;
    w->exec();
    // The dialog may already have been unloaded while it ran; the guard makes sure only a window
    // that still exists is unloaded.
    if (guard)
        ctx.windows.unload(guard);
    return ctx.shell.ErrorReportResult;
}

} // namespace qx::online
