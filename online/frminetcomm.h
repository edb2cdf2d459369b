// "frmInetComm": the transfer window. It carries the one transport (posts
// and downloads), a message, a progress bar with its size label, a details
// box and four buttons, so that the update check can use it as its dialog;
// the requests use it unseen.
#pragma once

#include "online/core/transfer.h"
#include "shell/programwindows.h"

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace qx {

struct AppContext;
class ImageControl;

namespace online {

// The message of a failed transfer.
std::string TransferErrorText(int number, const std::string &description);

class frmInetComm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::Transfer);
    explicit frmInetComm(AppContext &ctx);

    // The loaded window, loading it when needed; null when that fails.
    static frmInetComm *load(AppContext &ctx);

    bool OpenURLMethod = false;
    int32_t DownLoadFileSize = 0;
    bool Continue = false;
    bool Install = false;
    std::string Details;
    // Set while an update check uses the window: a second one is refused.
    bool CheckRunning = false;

    // The banner and the partner's logo.
    ImageControl *Image1;
    ImageControl *imgOEM;
    // The message; the download's size and its progress.
    QLabel *Label1;
    QLabel *lblSize;
    QProgressBar *ProgressBar1;
    // "Show Details", "Close", "Install Later", "Install Now"; the details text.
    QPushButton *cmdDetails;
    QPushButton *cmdCancel;
    QPushButton *cmdClose;
    QPushButton *cmdContinue;
    QTextEdit *Text1;

    // The requests (empty text on any failure).
    std::string update_available(const std::string &productCode, const std::string &messageType,
                                 const std::string &email, const std::string &email2, const std::string &firstName,
                                 const std::string &lastName, const std::string &version);
    std::string upload_log_file(const std::string &productCode, const std::string &messageType,
                                const std::string &email, const std::filesystem::path &logFile,
                                const std::string &email2, const std::string &firstName, const std::string &lastName,
                                const std::string &version);
    // Downloads the address into the file; sizeKb is the expected size (0
    // unknown). True when the file was written.
    bool GetInternetFile(const std::string &address, const std::filesystem::path &file, int32_t sizeKb);

    // Waits, in an event loop, until a button (or the window's end) sets Continue.
    void waitForContinue();
    // True while waitForContinue waits.
    bool waiting() const { return m_waiting; }
    // The message label sized to its text, the controls below it moved down.
    void fitMessage();
    // The progress display for the bytes received so far.
    void showProgress(qint64 received);

    // Button handlers.
    void cmdContinue_Click();
    void cmdClose_Click();
    void cmdCancel_Click();
    void cmdDetails_Click();

    Transfer &transfer() { return m_transfer; }

signals:
    // Continue has become true.
    void continued();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Load();
    void finish(bool install);
    void deleteUpdateFile();
    void fitHeight(const QWidget *lowest);
    // The controls under the message at their places, moved down by shift pixels.
    void placeBelowMessage(int shift);

    AppContext &m_ctx;
    Transfer m_transfer;
    bool m_waiting = false;
};

} // namespace online
} // namespace qx
