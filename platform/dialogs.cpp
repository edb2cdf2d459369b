#include "platform/dialogs.h"

#include "platform/paintersurface.h"
#include "platform/text.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdio>

namespace qx::dialogs {

namespace {
MessageBoxHandler g_msg;
FileDialogHandler g_file;
ColorDialogHandler g_color;
FontDialogHandler g_font;
PrintDialogHandler g_print;
InputHandler g_input;
std::string g_title = "Quexel 4";

// No display to show a modal box on: answering with the default keeps
// tests and headless runs from blocking.
bool headless()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

void noteUnanswered(const char *what, const std::string &text)
{
    std::fprintf(stderr, "quexel4: %s not shown (no display): %s\n", what, text.c_str());
}

// Shows a notice once its owner is on the screen: shown before, it would
// go under the owner.
class ShowWithOwner : public QObject {
public:
    ShowWithOwner(QWidget *box, QWidget *owner) : QObject(box), m_box(box) { owner->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(m_box, &QWidget::show, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_box;
};

void setBoxIcon(QMessageBox &box, int style)
{
    switch (style & 0x70) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
}
} // namespace

void setMessageBoxHandler(MessageBoxHandler h) { g_msg = std::move(h); }
void setFileDialogHandler(FileDialogHandler h) { g_file = std::move(h); }
void setColorDialogHandler(ColorDialogHandler h) { g_color = std::move(h); }
void setFontDialogHandler(FontDialogHandler h) { g_font = std::move(h); }
void setPrintDialogHandler(PrintDialogHandler h) { g_print = std::move(h); }
void setInputHandler(InputHandler h) { g_input = std::move(h); }
void setApplicationTitle(const std::string &t) { g_title = t; }
const std::string &applicationTitle() { return g_title; }

void resetHandlers()
{
    g_msg = nullptr;
    g_file = nullptr;
    g_color = nullptr;
    g_font = nullptr;
    g_print = nullptr;
    g_input = nullptr;
}

int defaultAnswer(int style)
{
    switch (style & 7) {
    case OkCancel: case YesNoCancel: case RetryCancel: return Cancel;
    case AbortRetryIgnore: return Abort;
    case YesNo: return No;
    default: return Ok;
    }
}

int msgBox(const std::string &text, int style, const std::string &title, QWidget *parent)
{
    MessageBoxRequest req{text, style, title.empty() ? g_title : title};
    if (g_msg)
        return g_msg(req);
    if (headless()) {
        noteUnanswered("message box", text);
        return defaultAnswer(style);
    }
    QMessageBox box(parent);
    box.setWindowTitle(toQ(req.title));
    box.setText(toQ(text));
    setBoxIcon(box, style);
    struct B { QMessageBox::StandardButton b; int answer; };
    std::vector<B> buttons;
    switch (style & 7) {
    case OkCancel: buttons = {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}}; break;
    case AbortRetryIgnore: buttons = {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}}; break;
    case YesNoCancel: buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}}; break;
    case YesNo: buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}; break;
    case RetryCancel: buttons = {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, Ok}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B &b : buttons)
        set |= b.b;
    box.setStandardButtons(set);
    const size_t def = (style & DefaultButton3) ? 2 : (style & DefaultButton2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].b);
    const int r = box.exec();
    for (const B &b : buttons)
        if (r == b.b)
            return b.answer;
    return defaultAnswer(style);
}

void notice(const std::string &text, int style, const std::string &title, QWidget *parent)
{
    MessageBoxRequest req{text, style, title.empty() ? g_title : title, true};
    if (g_msg) {
        g_msg(req);
        return;
    }
    if (headless()) {
        noteUnanswered("message", text);
        return;
    }
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(toQ(req.title));
    box->setText(toQ(text));
    setBoxIcon(*box, style);
    box->setStandardButtons(QMessageBox::Ok);
    if (parent && !parent->isVisible())
        new ShowWithOwner(box, parent);
    else
        box->show();
}

// "Desc|*.a;*.b|Desc2|*.c" as Qt's "Desc (*.a *.b);;Desc2 (*.c)".
static QStringList qtFilters(const std::string &filter)
{
    QStringList out;
    const QStringList parts = toQ(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out;
}

std::optional<std::filesystem::path> fileDialog(const FileDialogRequest &r, QWidget *parent)
{
    if (g_file)
        return g_file(r);
    if (headless()) {
        noteUnanswered("file dialog", r.title);
        return std::nullopt;
    }
    QFileDialog dlg(parent, toQ(r.title));
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
            dlg.selectNameFilter(filters[r.filterIndex - 1]);
    }
    if (!r.initialDir.empty())
        dlg.setDirectory(QString::fromStdString(r.initialDir.string()));
    if (!r.fileName.empty())
        dlg.selectFile(toQ(r.fileName));
    if (!r.defaultExt.empty())
        dlg.setDefaultSuffix(toQ(r.defaultExt));
    if (!r.overwritePrompt)
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dlg.selectedFiles().front().toStdString());
}

std::optional<long> chooseColor(long initial, QWidget *parent)
{
    if (g_color)
        return g_color(initial);
    if (headless())
        return std::nullopt;
    const QColor c = QColorDialog::getColor(vbColor(initial), parent);
    if (!c.isValid())
        return std::nullopt;
    return vbColorOf(c);
}

std::optional<FontChoice> chooseFont(const FontChoice &initial, QWidget *parent)
{
    if (g_font)
        return g_font(initial);
    if (headless())
        return std::nullopt;
    QFont f(toQ(initial.name));
    f.setPointSizeF(initial.size > 0 ? initial.size : 8.25);
    f.setBold(initial.bold);
    f.setItalic(initial.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, parent);
    if (!ok)
        return std::nullopt;
    return FontChoice{fromQ(chosen.family()), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

bool printDialog(QPrinter &printer, QWidget *parent)
{
    if (g_print)
        return g_print(printer);
    if (headless())
        return false;
    QPrintDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

std::optional<std::string> inputBox(const InputRequest &r, QWidget *parent)
{
    if (g_input)
        return g_input(r);
    if (headless())
        return std::nullopt;
    bool ok = false;
    const QString s = QInputDialog::getText(parent, toQ(r.title.empty() ? g_title : r.title), toQ(r.prompt),
                                            QLineEdit::Normal, toQ(r.defaultText), &ok);
    if (!ok)
        return std::nullopt;
    return fromQ(s);
}

} // namespace qx::dialogs
