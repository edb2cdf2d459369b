// The small windows of start-up: the start-up window "frmInit", the splash
// window "frmSplash" with its progress bar, and the about box "frmAbout".
#pragma once

#include "resources/picturenames.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace qx {

struct AppContext;
class ImageControl;

// The internal names of the shell's own small windows (they have no loader).
inline constexpr char kInitWindowName[] = "frmInit";
inline constexpr char kSplashWindowName[] = "frmSplash";
inline constexpr char kAboutWindowName[] = "frmAbout";

// Version texts of the windows.
std::string SplashVersionText(int major, int minor);
std::string SplashReleaseText(int revision, const std::string &suffix);
std::string AboutVersionText(int major, int minor, int revision, const std::string &suffix);
// The maker's notice with its span of years ending in the given year, and
// under it the trademark notice.
std::string CopyrightText(int currentYear);

inline constexpr char kApplicationTitle[] = "quexel";
inline constexpr char kMakerName[] = "Pelmora";
inline constexpr const char *kBannerFile = pictureName(Pic::Banner);
inline constexpr char kAboutDescription[] =
    "Pelmora's Quexel generates and diagrams notes, intervals, chords and scales for guitar and other "
    "string instruments.";

// "frmInit": a borderless white strip saying that the program starts.
class InitWindow : public QWidget {
    Q_OBJECT
public:
    explicit InitWindow(AppContext &ctx);
    // The load event: the little fade picture; a failure reaches the caller.
    void Form_Load();
    // The fade picture; "Starting quexel...".
    ImageControl *Image1;
    QLabel *Label1;

protected:
    void paintEvent(QPaintEvent *) override;
};

// "frmSplash": banner, partner logo, version, maker, status and progress.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(AppContext &ctx);

    // The banner and the partner's logo.
    ImageControl *imgSplash;
    ImageControl *imgOEM;
    // The version, the release, the copyright notice's first line (the
    // whole notice as its tool tip) and the maker's name.
    QLabel *lblVersion;
    QLabel *lblRelease;
    QLabel *lblCopyright;
    QLabel *lblCompany;
    // A status line, left empty; the load's progress (0..1000).
    QLabel *lblStatus;
    QProgressBar *ProgressBar1;

    // Adds to the load's progress, kept inside the bar's range; the bar
    // shows it at most once a frame.
    void advance(int n = 1);
    // The progress, also when the bar has not shown it yet.
    int progress() const;

protected:
    void keyPressEvent(QKeyEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void Form_Load();
    AppContext &m_ctx;
    QElapsedTimer m_barShown;
    int m_heldValue = -1; // progress the bar does not show yet, or -1
};

// "frmAbout".
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(AppContext &ctx);

    // The banner; the program's title, its full version and what it does;
    // the disclaimer (message 1002); "OK" closes the box.
    ImageControl *Image1;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QTextEdit *txtDisclaimer;
    QPushButton *cmdOK;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void Form_Load();
    AppContext &m_ctx;
};

// Centres a top-level window on the primary screen.
void CenterOnScreen(QWidget *w);

} // namespace qx
