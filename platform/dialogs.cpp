/*
 * Routes every dialog through a chain. A handler set by tests answers first. Otherwise, with no
 * widgets application or on an offscreen or minimal platform, the call gets a default answer, and
 * message boxes and file dialogs also print a note on stderr. Otherwise the installed box
 * functions show the real dialog. The handlers, the boxes and the application title are shared
 * file-level state.
 */
#include "platform/dialogs.h"

#include "platform/text.h"

#include <QGuiApplication>
#include <cstdio>

namespace qx::dialogs {

namespace {
MessageBoxHandler g_msg;
FileDialogHandler g_file;
ColorDialogHandler g_color;
FontDialogHandler g_font;
PrintDialogHandler g_print;
InputHandler g_input;
Boxes g_boxes;
std::string g_title = "Quexel 4";

// No display to show a modal box on: answering with the default keeps
// tests and headless runs from blocking. Boxes need a widgets application.
bool headless()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // inherits checks the class name, so a QGuiApplication without widgets counts as headless too.
    if (!app || !app->inherits("QApplication"))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

void noteUnanswered(const char *what, const std::string &text)
{
    std::fprintf(stderr, "quexel4: %s not shown (no display): %s\n", what, text.c_str());
}
} // namespace

void setMessageBoxHandler(MessageBoxHandler h)
{
    g_msg = std::move(h);
}
void setFileDialogHandler(FileDialogHandler h)
{
    g_file = std::move(h);
}
void setColorDialogHandler(ColorDialogHandler h)
{
    g_color = std::move(h);
}
void setFontDialogHandler(FontDialogHandler h)
{
    g_font = std::move(h);
}
void setPrintDialogHandler(PrintDialogHandler h)
{
    g_print = std::move(h);
}
void setInputHandler(InputHandler h)
{
    g_input = std::move(h);
}
void setApplicationTitle(const std::string &t)
{
    g_title = t;
}
const std::string &applicationTitle()
{
    return g_title;
}
void installBoxes(const Boxes &boxes)
{
    g_boxes = boxes;
}

// Clears only the six handlers; installed boxes and the title stay, so real dialogs resume once a
// test is done.
void resetHandlers()
{
    g_msg = nullptr;
    g_file = nullptr;
    g_color = nullptr;
    g_font = nullptr;
    g_print = nullptr;
    g_input = nullptr;
}

// The low three bits hold the button set; e.g. YesNoCancel answers Cancel, YesNo answers No, and
// any other set answers Ok.
int defaultAnswer(int style)
{
    switch (style & 7) {
    case OkCancel:
    case YesNoCancel:
    case RetryCancel: return Cancel;
    case AbortRetryIgnore: return Abort;
    case YesNo: return No;
    default: return Ok;
    }
}

QString MessageBoxRequest::shown() const
{
    // A null whole means the request came from a std::string call; msgBoxText and noticeText pass
    // their QString along so it reaches the box unconverted.
    return whole.isNull() ? toQ(text) : whole;
}

namespace {
int ask(const MessageBoxRequest &req, QWidget *parent)
{
    if (g_msg)
        return g_msg(req);
    if (headless() || !g_boxes.messageBox) {
        noteUnanswered("message box", req.shown().toStdString());
        return defaultAnswer(req.style);
    }
    return g_boxes.messageBox(req, parent);
}

void tell(const MessageBoxRequest &req, QWidget *parent)
{
    if (g_msg) {
        g_msg(req);
        return;
    }
    if (headless() || !g_boxes.notice) {
        noteUnanswered("message", req.shown().toStdString());
        return;
    }
    g_boxes.notice(req, parent);
}
} // namespace

int msgBoxText(const QString &text, int style, const std::string &title, QWidget *parent)
{
    // The fourth field is false for a question and true for a notice; an empty title falls back to
    // the application title.
    return ask(MessageBoxRequest{fromQ(text), style, title.empty() ? g_title : title, false, text}, parent);
}

void noticeText(const QString &text, int style, const std::string &title, QWidget *parent)
{
    tell(MessageBoxRequest{fromQ(text), style, title.empty() ? g_title : title, true, text}, parent);
}

int msgBox(const std::string &text, int style, const std::string &title, QWidget *parent)
{
    return ask(MessageBoxRequest{text, style, title.empty() ? g_title : title, false, QString()}, parent);
}

void notice(const std::string &text, int style, const std::string &title, QWidget *parent)
{
    tell(MessageBoxRequest{text, style, title.empty() ? g_title : title, true, QString()}, parent);
}

std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest &r, QWidget *parent)
{
    std::optional<FileDialogAnswer> answer;
    if (g_file) {
        answer = g_file(r);
    } else if (headless() || !g_boxes.fileDialog) {
        noteUnanswered("file dialog", r.title);
        return std::nullopt;
    } else {
        answer = g_boxes.fileDialog(r, parent);
    }
    // A filter index of 0 is replaced by the request's index, so a handler or box that leaves it
    // unset reports the filter the caller asked for.
    if (answer && answer->filterIndex == 0)
        answer->filterIndex = r.filterIndex;
    return answer;
}

std::optional<long> chooseColor(long initial, QWidget *parent)
{
    if (g_color)
        return g_color(initial);
    // The color, font, print and input paths give up silently when headless, with no note on
    // stderr, returning nullopt (false for the print dialog).
    if (headless() || !g_boxes.chooseColor)
        return std::nullopt;
    return g_boxes.chooseColor(initial, parent);
}

std::optional<FontChoice> chooseFont(const FontChoice &initial, QWidget *parent)
{
    if (g_font)
        return g_font(initial);
    if (headless() || !g_boxes.chooseFont)
        return std::nullopt;
    return g_boxes.chooseFont(initial, parent);
}

bool printDialog(QPrinter &printer, QWidget *parent)
{
    if (g_print)
        return g_print(printer);
    if (headless() || !g_boxes.printDialog)
        return false;
    return g_boxes.printDialog(printer, parent);
}

std::optional<QString> inputBox(const InputRequest &r, QWidget *parent)
{
    if (g_input)
        return g_input(r);
    if (headless() || !g_boxes.inputBox)
        return std::nullopt;
    return g_boxes.inputBox(r, parent);
}

} // namespace qx::dialogs
