// Message boxes and common dialogs, each behind one function with a seam:
// a test installs a handler that answers, so nothing ever blocks. Without
// a handler on a display-less platform the box is not shown and the
// default answer (Cancel, No, or OK for an OK-only box) is returned.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace qx::dialogs {

// Button sets and icons, combined by addition.
enum Style {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
// Answers.
enum Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::string text; // Latin-1 (a letter beyond it as "?"; see `whole`)
    int style = OkOnly;
    std::string title;     // empty: the program's title
    bool modeless = false; // a notice: shown without waiting for an answer
    QString whole;         // set by msgBoxText: the text with every letter
    // The text the player reads.
    QString shown() const;
};
using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;
void setMessageBoxHandler(MessageBoxHandler handler); // empty: the real box
int msgBox(const std::string &text, int style = OkOnly, const std::string &title = std::string(),
           QWidget *parent = nullptr);
// A message that names a path or a typed text, which may hold letters
// beyond Latin-1: shown whole.
int msgBoxText(const QString &text, int style = OkOnly, const std::string &title = std::string(),
               QWidget *parent = nullptr);
void noticeText(const QString &text, int style = OkOnly, const std::string &title = std::string(),
                QWidget *parent = nullptr);
// A message box that does not wait for its answer (a status message that
// must not hold up the caller); the handler sees it with modeless set. With
// an owner that is not shown yet, it appears when the owner does.
void notice(const std::string &text, int style = OkOnly, const std::string &title = std::string(),
            QWidget *parent = nullptr);
// The answer a box gives when nobody can answer it.
int defaultAnswer(int style);

struct FileDialogRequest {
    bool save = false;
    std::string title;
    // "Description|*.ext;*.ext2|Description|*.ext"
    std::string filter;
    int filterIndex = 1;
    std::filesystem::path initialDir;
    std::string fileName;
    std::string defaultExt;
    bool overwritePrompt = true;
};
// The chosen path, and the filter entry (1-based) it was chosen under. A
// handler that answers with a bare path leaves filterIndex 0, which the
// seam turns into the request's own index.
struct FileDialogAnswer : std::filesystem::path {
    FileDialogAnswer() = default;
    FileDialogAnswer(std::filesystem::path p, int filter = 0) : std::filesystem::path(std::move(p)), filterIndex(filter)
    {
    }
    const std::filesystem::path &path() const { return *this; }
    int filterIndex = 0;
};
using FileDialogHandler = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest &)>;
void setFileDialogHandler(FileDialogHandler handler);
std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest &request, QWidget *parent = nullptr);

using ColorDialogHandler = std::function<std::optional<long>(long initial)>;
void setColorDialogHandler(ColorDialogHandler handler);
std::optional<long> chooseColor(long initial, QWidget *parent = nullptr);

struct FontChoice {
    std::string name = "Arial";
    double size = 8.25;
    bool bold = false;
    bool italic = false;
};
using FontDialogHandler = std::function<std::optional<FontChoice>(const FontChoice &)>;
void setFontDialogHandler(FontDialogHandler handler);
std::optional<FontChoice> chooseFont(const FontChoice &initial, QWidget *parent = nullptr);

using PrintDialogHandler = std::function<bool(QPrinter &)>;
void setPrintDialogHandler(PrintDialogHandler handler);
bool printDialog(QPrinter &printer, QWidget *parent = nullptr);

struct InputRequest {
    std::string prompt, title, defaultText;
};
// The text as typed: the caller decides what a letter beyond Latin-1 means.
using InputHandler = std::function<std::optional<QString>(const InputRequest &)>;
void setInputHandler(InputHandler handler);
std::optional<QString> inputBox(const InputRequest &request, QWidget *parent = nullptr);

// The windowed boxes behind the seams. The widgets layer installs them; with
// none installed a request is answered as on a display-less platform.
struct Boxes {
    int (*messageBox)(const MessageBoxRequest &, QWidget *) = nullptr;
    void (*notice)(const MessageBoxRequest &, QWidget *) = nullptr;
    std::optional<FileDialogAnswer> (*fileDialog)(const FileDialogRequest &, QWidget *) = nullptr;
    std::optional<long> (*chooseColor)(long, QWidget *) = nullptr;
    std::optional<FontChoice> (*chooseFont)(const FontChoice &, QWidget *) = nullptr;
    bool (*printDialog)(QPrinter &, QWidget *) = nullptr;
    std::optional<QString> (*inputBox)(const InputRequest &, QWidget *) = nullptr;
};
void installBoxes(const Boxes &boxes);

// Resets every seam to the real dialogs.
void resetHandlers();

// The title boxes use when they are given none.
void setApplicationTitle(const std::string &title);
const std::string &applicationTitle();

} // namespace qx::dialogs
