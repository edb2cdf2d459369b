/*
 * The updater window: it lays out its controls in twips, sends the update query and the log upload
 * through one Transfer, downloads the update file while showing progress, and waits for the user's
 * choice. Every button and the window's close go through finish, which sets Continue and Install
 * and emits continued; waitForContinue spins a nested loop until that signal, the window's
 * destruction or the application's end. Handlers run during a transfer's nested loop may unload
 * the window, so each network method holds a QPointer and gives back an empty string or false when
 * the window is gone. placeBelowMessage shifts everything under the message, and fitMessage and
 * fitHeight size the window to its lowest visible control.
 */
#include "online/frminetcomm.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "online/core/requests.h"
#include "online/core/updatereply.h"
#include "online/services.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/busyyield.h"
#include "shell/appcontext.h"
#include "shell/branding.h"
#include "shell/pictures.h"
#include "shell/startwindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

namespace qx::online {

namespace {

// Progress is counted in whole steps of 65 KB (66,560 bytes): 200,000 bytes received is 3 steps,
// shown as "195 KB".
constexpr int kStepKb = 65;

QLabel *WhiteLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Without auto-fill the palette's white Window colour would not be painted behind the label.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    return l;
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A picture the window can do without: a missing or unreadable file (the
// failure LoadPictureFile reports) gives a null image, and the control
// keeps what it shows.
QImage OptionalPicture(const Folders &folders, const std::string &path)
{
    try {
        return LoadPictureFile(folders, path);
    } catch (const RuntimeError &) {
        return QImage();
    }
}

} // namespace

// The number is Transfer's lastError, 0 for a file that could not be written; number 3 with text
// "x" ends the message with "Error: INSC-3: x".
std::string TransferErrorText(int number, const std::string &description)
{
    return "An error has occured in the file transfer or write.  Please try again later.\r\n\r\nError: INSC-" +
           Str(static_cast<long long>(number)) + ": " + description;
}

frmInetComm::frmInetComm(AppContext &ctx)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ctx(ctx)
{
    setObjectName(QString::fromLatin1(WindowName));
    setWindowTitle(QStringLiteral("quexel Updater"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Image1 = new ImageControl(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    placeTwips(Image1, 60, 60, 3720, 615);
    imgOEM = new ImageControl(this);
    imgOEM->setObjectName(QStringLiteral("imgOEM"));
    placeTwips(imgOEM, 4110, 60, 2025, 1035);
    imgOEM->setStretch(true);
    Label1 = WhiteLabel(this, "Label1");
    Label1->setText(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(Label1, 90, 1140, 5385, 525);
    lblSize = WhiteLabel(this, "lblSize");
    lblSize->setAlignment(Qt::AlignRight | Qt::AlignTop);
    placeTwips(lblSize, 5220, 1140, 915, 285);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    cmdDetails = Button(this, "cmdDetails", "Show Details");
    cmdDetails->setVisible(false);
    cmdClose = Button(this, "cmdClose", "Close");
    cmdCancel = Button(this, "cmdCancel", "Install Later");
    cmdContinue = Button(this, "cmdContinue", "Install Now");
    Text1 = new QTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlainText(QStringLiteral("Text1"));
    Text1->setLineWrapMode(QTextEdit::NoWrap);
    QPalette tp = Text1->palette();
    tp.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    Text1->setPalette(tp);
    Text1->setVisible(false);
    // Puts the lower controls at their design places; fitMessage later moves them down when the
    // message needs more room.
    placeBelowMessage(0);
    resize(twipsToPixels(6210), twipsToPixels(5400));

    connect(cmdContinue, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdDetails, &QPushButton::clicked, this, [this] { cmdDetails_Click(); });
    // Only the bytes received are used: the percentage rests on the size the answer gave
    // (DownLoadFileSize), not on the size the transfer announces.
    connect(&m_transfer, &Transfer::downloadProgress, this,
            [this](qint64 received, qint64) { showProgress(received); });
    // Runs last because it fills controls built above and aligns imgOEM to the window's current
    // width.
    Form_Load();
}

frmInetComm *frmInetComm::load(AppContext &ctx)
{
    // Null when the loaded window is not a frmInetComm or none was loaded.
    return dynamic_cast<frmInetComm *>(ctx.loadWindow(WindowKey::Transfer));
}

void frmInetComm::Form_Load()
{
    Continue = false;
    const Branding &b = m_ctx.shell.branding;
    if (b.OemBrandingPresent) {
        if (const QImage logo = OptionalPicture(m_ctx.folders(), "\\qxo\\" + b.OemStrings.logo1); !logo.isNull()) {
            imgOEM->setPicture(logo);
            // Right-aligns the logo 150 twips in from the window's right edge; a missing logo
            // leaves imgOEM where it was placed.
            imgOEM->move(width() - twipsToPixels(150) - imgOEM->width(), imgOEM->y());
        }
    }
    // The window ends 200 twips under the details button, hiding the area where Text1 sits until
    // details are shown.
    fitHeight(cmdDetails);
    if (const QImage banner = OptionalPicture(m_ctx.folders(), kBannerFile); !banner.isNull())
        Image1->setPicture(banner);
    lblSize->clear();
    CenterOnScreen(this);
}

void frmInetComm::fitHeight(const QWidget *lowest)
{
    // bottom() is the last pixel row itself, hence the +1 before the margin.
    resize(width(), lowest->geometry().bottom() + 1 + twipsToPixels(200));
}

void frmInetComm::fitMessage()
{
    // The label grows with its text, over the size label's place when that
    // is hidden; what lies below it moves down with it.
    const int top = Label1->y();
    Label1->setWordWrap(true);
    // The narrower width leaves room for lblSize beside the message; hidden, the label takes the
    // progress bar's full width.
    const int width = twipsToPixels(lblSize->isVisible() ? 5385 : 6045);
    // Never shorter than the design height of 525 twips, even for a one-line message.
    const int wanted = std::max(Label1->heightForWidth(width), twipsToPixels(525));
    Label1->resize(width, wanted);
    const int designBar = twipsToPixels(1470);
    // The bar's design top is 1470 twips; at the minimum height the shift is the pixels of 1140 +
    // 525 + 60 less those of 1470, about 255 twips, and a taller message moves everything further.
    placeBelowMessage(std::max(0, top + wanted + twipsToPixels(60) - designBar));
    // With details open the window must reach down to Text1 instead of stopping at the buttons.
    fitHeight(Text1->isVisible() ? static_cast<QWidget *>(Text1) : cmdDetails);
}

void frmInetComm::placeBelowMessage(int shift)
{
    // Each control is first put back at its design place and then shifted, so repeated calls never
    // add their shifts together.
    const auto place = [&](QWidget *w, double left, double top, double width, double height) {
        placeTwips(w, left, top, width, height);
        w->move(w->x(), w->y() + shift);
    };
    place(ProgressBar1, 90, 1470, 6045, 255);
    place(cmdDetails, 90, 1740, 1305, 315);
    // Close stands beside Install Now (or Continue), not under it.
    place(cmdClose, 2130, 1740, 1275, 315);
    place(cmdCancel, 3510, 1740, 1305, 315);
    place(cmdContinue, 4890, 1740, 1275, 315);
    place(Text1, 60, 2100, 6075, 3225);
}

void frmInetComm::finish(bool install)
{
    // Set before the signal, so a waitForContinue started after the answer returns at once instead
    // of blocking.
    Continue = true;
    Install = install;
    emit continued();
}

void frmInetComm::waitForContinue()
{
    QPointer<frmInetComm> self(this);
    QEventLoop loop;
    connect(this, &frmInetComm::continued, &loop, &QEventLoop::quit);
    // The window's destruction also ends the wait, so a caller is not left in a loop nobody can
    // end.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_waiting = true;
    // One turn: the loop ends on an answer, with the window, or when the
    // application's loop ends (the program is ending; a new loop would
    // return at once), and then nobody answered.
    if (!Continue)
        loop.exec();
    // Once the window is gone its members must not be touched.
    if (self)
        m_waiting = false;
}

void frmInetComm::deleteUpdateFile()
{
    // Both calls report by their result: a file that is not there or cannot
    // go is left as it is.
    const auto path = TmpPath(m_ctx.shell.UpdaterFileName);
    // A name TmpPath refuses deletes nothing.
    if (path && m_ctx.folders().fileExists(*path))
        m_ctx.folders().removeFile(*path);
}

void frmInetComm::cmdContinue_Click()
{
    finish(true);
}

void frmInetComm::cmdClose_Click()
{
    // Close does not cancel a running transfer; only Install Later does.
    finish(false);
    deleteUpdateFile();
}

void frmInetComm::cmdCancel_Click()
{
    finish(false);
    // Aborting marks the transfer as cancelled, so GetInternetFile shows no error message for it.
    m_transfer.cancel();
    // A cancelled download leaves the file as it was, so any earlier copy still has to be removed
    // here.
    deleteUpdateFile();
}

void frmInetComm::cmdDetails_Click()
{
    // Details starting with "http" are never shown as text: one that is not a real web address
    // makes the button do nothing.
    if (DetailsIsAddress(Details)) {
        // Only a real web address is handed on.
        if (IsWebAddress(Details))
            LaunchWebBrowser(m_ctx.folders(), Details);
        return;
    }
    if (Text1->isVisible()) {
        cmdDetails->setText(QStringLiteral("Show Details"));
        Text1->setVisible(false);
        fitHeight(cmdDetails);
    } else {
        cmdDetails->setText(QStringLiteral("Hide Details"));
        Text1->setVisible(true);
        fitHeight(Text1);
    }
}

void frmInetComm::closeEvent(QCloseEvent *e)
{
    // Closing the window counts as an answer without install, so a waiting caller goes on with
    // Install false.
    finish(false);
    QWidget::closeEvent(e);
}

std::string frmInetComm::update_available(const std::string &productCode, const std::string &messageType,
                                          const std::string &email, const std::string &email2,
                                          const std::string &firstName, const std::string &lastName,
                                          const std::string &version)
{
    const QUrl service = UpdateServiceUrl(m_ctx);
    // The update query travels over HTTPS only.
    if (service.scheme() != QLatin1String("https") || service.host().isEmpty())
        return std::string();
    QUrl url = service;
    // Replaces the service address's path while keeping its scheme, host and port.
    url.setPath(QString::fromLatin1(kUpdatePath));
    Profile p{email, email2, firstName, lastName};
    const std::string body = UpdateQueryBody(p, productCode, messageType, version, m_ctx.shell.branding.OemId);
    // The window may be unloaded while the post waits.
    QPointer<frmInetComm> self(this);
    const auto reply = m_transfer.post(url, QByteArray::fromStdString(body), QByteArray(kFormContentType),
                                       std::chrono::seconds(kUpdateTimeoutSeconds));
    // An empty string means no answer: refused, failed, timed out or the window gone.
    return reply && self ? reply->toStdString() : std::string();
}

std::string frmInetComm::upload_log_file(const std::string &productCode, const std::string &messageType,
                                         const std::string &email, const std::filesystem::path &logFile,
                                         const std::string &email2, const std::string &firstName,
                                         const std::string &lastName, const std::string &version)
{
    std::string log;
    // A missing or unreadable log sends nothing.
    if (logFile.empty() || !readWholeFile(logFile, log))
        return std::string();
    const QUrl service = ErrorReportServiceUrl(m_ctx);
    // Unlike the update query, the log upload also goes over plain http.
    if (service.host().isEmpty() ||
        (service.scheme() != QLatin1String("http") && service.scheme() != QLatin1String("https")))
        return std::string();
    // The upload path is absolute, so it replaces the service's whole path while keeping its
    // scheme, host and port.
    const QUrl url = service.resolved(QUrl(QString::fromLatin1(kUploadPath)));
    Profile p{email, email2, firstName, lastName};
    // The window may be unloaded while the body is built or the post waits.
    QPointer<frmInetComm> self(this);
    const std::string body = LogUploadBodyFor(p, productCode, messageType, logFile.string(), version, log,
                                              m_ctx.shell.branding.OemId, [] { YieldWithoutInput(); });
    if (!self)
        return std::string();
    const auto reply =
        m_transfer.post(url, QByteArray::fromStdString(body), QByteArray(kFormContentType), kUploadTimeoutSeconds);
    return reply && self ? reply->toStdString() : std::string();
}

bool frmInetComm::GetInternetFile(const std::string &address, const std::filesystem::path &file, int32_t sizeKb)
{
    if (m_transfer.downloading())
        return false;
    // Stored before the download starts, since progress signals arrive while it runs.
    DownLoadFileSize = sizeKb;
    QPointer<frmInetComm> self(this);
    const bool ok =
        m_transfer.download(QUrl(toQ(address), QUrl::StrictMode), file, std::chrono::seconds(kUpdateTimeoutSeconds));
    if (!self)
        return false;
    // A cancel or the program's end is no transfer error.
    if (!ok && !m_transfer.lastWasCancelled() && !m_transfer.lastWasInterrupted())
        dialogs::msgBox(TransferErrorText(m_transfer.lastError(), m_transfer.lastErrorText()), dialogs::OkOnly,
                        std::string(), this);
    // Cleared on success and failure alike, so no stale size stays on screen.
    lblSize->clear();
    return ok;
}

void frmInetComm::showProgress(qint64 received)
{
    int64_t steps = received / (kStepKb * 1024);
    lblSize->setVisible(true);
    if (DownLoadFileSize <= 0) {
        // Size unknown: a busy bar and the amount so far.
        ProgressBar1->setRange(0, 0);
        lblSize->setText(toQ(Str(static_cast<long long>(steps * kStepKb)) + " KB"));
        return;
    }
    // The display never passes the expected size.
    steps = std::min<int64_t>(steps, DownLoadFileSize / kStepKb);
    ProgressBar1->setRange(0, 100);
    // Integer division: 15 steps of a 1000 KB file give 15 * 65 * 100 / 1000 = 97 percent.
    ProgressBar1->setValue(static_cast<int>(steps * kStepKb * 100 / DownLoadFileSize));
    lblSize->setText(toQ(Str(static_cast<long long>(steps * kStepKb)) + " KB"));
}

} // namespace qx::online
