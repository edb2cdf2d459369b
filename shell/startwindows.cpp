#include "shell/startwindows.h"

#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "platform/widgets/controls.h"
#include "platform/paintersurface.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/messages.h"
#include "shell/pictures.h"
#include "resources/picturenames.h"

#include <QDate>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <cmath>

namespace qx {

namespace {

// Fractional point sizes such as 9.75 are kept, since setPointSizeF takes a double.
QFont MakeFont(const char *family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The label is filled white with black text, so it hides whatever lies under its rectangle.
QLabel *MakeLabel(QWidget *parent, double l, double t, double w, double h)
{
    auto *label = new QLabel(parent);
    placeTwips(label, l, t, w, h);
    // A label's text stands at its top left unless a window says otherwise.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
}

// A label at least one text line high: the fonts of this platform may be
// taller than the ones the places were measured for.
void OneLineHigh(QLabel *label)
{
    // Only the height grows, to the font's line height in pixels; the width stays as placed.
    const int line = label->fontMetrics().height();
    if (label->height() < line)
        label->resize(label->width(), line);
}

void WhiteBackground(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}

// A line in twips with a pen width in pixels.
void TwipsLine(QPainter &p, long color, int width, double x1, double y1, double x2, double y2)
{
    // Only the end points go through twipsToPixels; the pen width stays in pixels whatever the
    // scale.
    p.setPen(QPen(vbColor(color), width));
    p.drawLine(twipsToPixels(x1), twipsToPixels(y1), twipsToPixels(x2), twipsToPixels(y2));
}

// The etched rule of the about box: black over light grey.
void EtchedRule(QPainter &p, double y, double x1, double x2)
{
    // The grey line lies one pixel below the black one at twice its width, which gives the etched
    // look.
    const int py = twipsToPixels(y);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(twipsToPixels(x1), py, twipsToPixels(x2), py);
    p.setPen(QPen(QColor(224, 224, 224), 2));
    p.drawLine(twipsToPixels(x1), py + 1, twipsToPixels(x2), py + 1);
}

} // namespace

// For example, 4 and 3 give "Version 4.3".
std::string SplashVersionText(int major, int minor)
{
    return "Version " + std::to_string(major) + "." + std::to_string(minor);
}

std::string SplashReleaseText(int revision, const std::string &suffix)
{
    // For example, 175 and "b" give "  Release: 175.b", with two leading spaces.
    return "  Release: " + std::to_string(revision) + "." + suffix;
}

std::string AboutVersionText(int major, int minor, int revision, const std::string &suffix)
{
    // For example, 4, 3, 175 and "b" give "Version 4.3  revision: 175. b".
    return "Version " + std::to_string(major) + "." + std::to_string(minor) +
           "  revision: " + std::to_string(revision) + ". " + suffix;
}

std::string CopyrightText(int currentYear)
{
    // The notice and the trademark line are joined by "\r\n"; the splash window splits the text
    // there.
    return "Copyright (c) 2003-" + std::to_string(currentYear) + " " + kMakerName +
           ". All rights reserved.\r\nQuexel is a trademark of " + kMakerName + ".";
}

void CenterOnScreen(QWidget *w)
{
    // With no primary screen the window stays where it is.
    QScreen *s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->geometry();
    // The whole screen geometry is used, and the window's size must already be final, which is why
    // every caller centres after sizing.
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

// ---- frmInit ---------------------------------------------------------------

InitWindow::InitWindow(AppContext &) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // The object name is what LoadedWindows::find compares against.
    setObjectName(QString::fromLatin1(kInitWindowName));
    WhiteBackground(this);
    setFixedSize(twipsToPixels(3600), twipsToPixels(720));
    Image1 = new ImageControl(this);
    placeTwips(Image1, 150, 210, 255, 255);
    Image1->setStretch(true);
    Label1 = MakeLabel(this, 480, 210, 2895, 285);
    Label1->setText(QStringLiteral("Starting quexel..."));
    // This centring replaces the top-left alignment that MakeLabel set.
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(MakeFont("MS Sans Serif", 9.75, true));
    CenterOnScreen(this);
}

void InitWindow::Form_Load()
{
    // Not called by the constructor: the fade picture is loaded only when the caller runs this.
    Image1->setPicture(ProgramPicture(pictureName(Pic::fade_1), PictureKind::Bitmap));
}

void InitWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Shape1: the blue frame.
    p.setPen(QPen(vbColor(16711680), 6));
    p.setBrush(Qt::NoBrush);
    const QRect r = twipsRect(30, 30, 3555, 675);
    // The rectangle is pulled in by half the 6-pixel pen, so the whole stroke stays inside the
    // box.
    p.drawRect(r.adjusted(3, 3, -3, -3));
    // The lower and right edges, then the left and upper ones.
    TwipsLine(p, 12582912, 3, 30, 690, 3540, 690);
    TwipsLine(p, 12582912, 3, 3570, 30, 3570, 690);
    TwipsLine(p, 12632064, 2, 0, 690, 0, 0);
    TwipsLine(p, 16777088, 2, 3570, 0, 0, 0);
}

// ---- frmSplash -------------------------------------------------------------

SplashWindow::SplashWindow(AppContext &ctx) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_ctx(ctx)
{
    setObjectName(QString::fromLatin1(kSplashWindowName));
    WhiteBackground(this);
    imgSplash = new ImageControl(this);
    placeTwips(imgSplash, 150, 150, 3720, 615);
    imgSplash->setStretch(true);
    imgOEM = new ImageControl(this);
    placeTwips(imgOEM, 750, 780, 2025, 1035);
    imgOEM->setStretch(true);
    lblVersion = MakeLabel(this, 3900, 720, 2235, 285);
    lblVersion->setFont(MakeFont("Arial", 12, true));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblRelease = MakeLabel(this, 3900, 990, 2235, 195);
    lblRelease->setFont(MakeFont("Arial", 8.25, false));
    lblRelease->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblCopyright = MakeLabel(this, 480, 1200, 5655, 165);
    lblCopyright->setFont(MakeFont("Arial", 8.25, false));
    lblCopyright->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblCompany = MakeLabel(this, 480, 1380, 5655, 195);
    lblCompany->setFont(MakeFont("Arial", 8.25, false));
    lblCompany->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblStatus = MakeLabel(this, 60, 1920, 3795, 255);
    // This runs after every font is set, since OneLineHigh measures each label's own font.
    for (QLabel *l : {lblVersion, lblRelease, lblCopyright, lblCompany, lblStatus})
        OneLineHigh(l);
    ProgressBar1 = new QProgressBar(this);
    placeTwips(ProgressBar1, 60, 2160, 6135, 270);
    ProgressBar1->setTextVisible(false);
    // The bar, the status line and the banner start hidden and appear only in the last step of
    // Form_Load, after the window is resized and centred.
    ProgressBar1->setVisible(false);
    lblStatus->setVisible(false);
    imgSplash->setVisible(false);
    // This is a first size; Form_Load then fits the height to the progress bar.
    resize(twipsToPixels(6255), twipsToPixels(2630));
    // Because this runs from the constructor, m_ctx must already hold the version numbers and
    // branding when the window is built.
    Form_Load();
}

void SplashWindow::Form_Load()
{
    // step refers straight into the shell's StartupStep, so the value handed to StepRunner and the
    // final 999 are written there.
    int32_t &step = m_ctx.shell.StartupStep;
    StepRunner guarded(m_ctx.foundation, "fSplash", "fSpLoad", &step, StepText::InProcedurePrinted);
    // A folder missing on the way (no partner folder) is no fault.
    guarded.expect(ErrPathNotFound);
    const FoundationContext &f = m_ctx.foundation;
    guarded([&] { imgSplash->setPicture(LoadPictureFile(m_ctx.folders(), kBannerFile)); });
    guarded([&] {
        if (m_ctx.shell.branding.OemBrandingPresent)
            imgOEM->setPicture(LoadPictureFile(m_ctx.folders(), "\\qxo\\" + m_ctx.shell.branding.OemStrings.logo1));
    });
    guarded([&] {
        lblVersion->setText(toQ(SplashVersionText(f.AppMajor, f.AppMinor)));
        // Sized to its text, keeping its right edge.
        const int right = lblVersion->geometry().right();
        lblVersion->adjustSize();
        lblVersion->move(right - lblVersion->width() + 1, lblVersion->y());
    });
    guarded([&] { lblRelease->setText(toQ(SplashReleaseText(f.AppRevision, f.VersionSuffix))); });
    guarded([&] { lblCompany->setText(toQ(kMakerName)); });
    guarded([&] {
        const std::string text = CopyrightText(QDate::currentDate().year());
        // One line high: the first line shows.
        lblCopyright->setText(toQ(text.substr(0, text.find("\r\n"))));
        lblCopyright->setToolTip(toQ(text));
    });
    guarded([&] {
        const QRect bar = ProgressBar1->geometry();
        // bottom() + 1 is the first row past the bar, so the window ends 200 twips below it; it is
        // centred again because its size changed.
        resize(width(), bar.bottom() + 1 + twipsToPixels(200));
        CenterOnScreen(this);
    });
    guarded([&] {
        ProgressBar1->setVisible(true);
        lblStatus->clear();
        lblStatus->setVisible(true);
        imgSplash->setVisible(true);
    });
    // This runs only after the last guarded step.
    step = 999;
}

void SplashWindow::advance(int n)
{
    // The bar draws itself at once on every change it can show, and the
    // formula table alone advances it hundreds of times: it is shown at most
    // once a frame, and always when full.
    constexpr int kFrameMs = 16;
    // The count starts from progress() rather than the bar's value, so a value still held is not
    // lost; clamp keeps it within the bar's range.
    const int value = std::clamp(progress() + n, ProgressBar1->minimum(), ProgressBar1->maximum());
    // A value is only held when less than 16 ms have passed since the last shown value and it is
    // below the maximum. The first call always shows, because the timer is not yet valid.
    if (m_barShown.isValid() && m_barShown.elapsed() < kFrameMs && value < ProgressBar1->maximum()) {
        m_heldValue = value;
        return;
    }
    // Clearing the held value makes progress() read the bar again.
    m_heldValue = -1;
    ProgressBar1->setValue(value);
    m_barShown.restart();
}

int SplashWindow::progress() const
{
    // A value of -1 means nothing is held.
    return m_heldValue >= 0 ? m_heldValue : ProgressBar1->value();
}

void SplashWindow::keyPressEvent(QKeyEvent *e)
{
    e->accept(); // key presses do nothing here
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    // The fixed dialog border.
    QPainter p(this);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // The rectangle is shrunk by one pixel, so its right and bottom edges fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- frmAbout --------------------------------------------------------------

AboutWindow::AboutWindow(AppContext &ctx) : QDialog(nullptr), m_ctx(ctx)
{
    setObjectName(QString::fromLatin1(kAboutWindowName));
    // These flags replace the dialog's defaults: a fixed-size box with only a title and a close
    // button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Non-modal, so the box does not block the program's other windows.
    setModal(false);
    WhiteBackground(this);
    setFixedSize(twipsToPixels(4515), twipsToPixels(5250));
    Image1 = new ImageControl(this);
    placeTwips(Image1, 90, 120, 3720, 615);
    Image1->setStretch(true);
    lblTitle = MakeLabel(this, 90, 840, 4335, 480);
    lblTitle->setFont(MakeFont("Tahoma", 14.25, true));
    lblVersion = MakeLabel(this, 90, 1200, 4335, 225);
    lblDescription = MakeLabel(this, 90, 1560, 4335, 645);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QPalette p = lblDescription->palette();
        p.setColor(QPalette::WindowText, QColor(64, 64, 64));
        lblDescription->setPalette(p);
    }
    txtDisclaimer = new QTextEdit(this);
    placeTwips(txtDisclaimer, 90, 3570, 4335, 1215);
    txtDisclaimer->setFrameShape(QFrame::NoFrame);
    txtDisclaimer->setReadOnly(true);
    {
        QPalette p = txtDisclaimer->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, QColor(64, 64, 64));
        txtDisclaimer->setPalette(p);
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    placeTwips(cmdOK, 3420, 4860, 1020, 345);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    // OK is the default and the cancel button: Enter and Esc press it.
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &QDialog::rejected, this, &QWidget::close);
    // The texts are filled before centring; the size is already fixed.
    Form_Load();
    CenterOnScreen(this);
}

void AboutWindow::Form_Load()
{
    const FoundationContext &f = m_ctx.foundation;
    setWindowTitle(toQ(std::string("About ") + kApplicationTitle));
    // Without its banner the box still opens.
    runLogged(m_ctx.foundation, kAboutWindowName, "Form_Load",
              [&] { Image1->setPicture(LoadPictureFile(m_ctx.folders(), kBannerFile)); });
    // The disclaimer is message "1002", read through MessageText.
    txtDisclaimer->setPlainText(toQ(MessageText(m_ctx, "1002")));
    lblDescription->setText(toQ(kAboutDescription));
    lblVersion->setText(toQ(AboutVersionText(f.AppMajor, f.AppMinor, f.AppRevision, f.VersionSuffix)));
    lblTitle->setText(toQ(kApplicationTitle));
}

void AboutWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The rules lie at 780, 2280 and 3450 twips: under the banner (which ends at 735), under the
    // description (which ends at 2205) and above the disclaimer (which starts at 3570).
    EtchedRule(p, 780, 90, 4380);
    EtchedRule(p, 2280, 90, 4380);
    EtchedRule(p, 3450, 90, 4380);
}

} // namespace qx
