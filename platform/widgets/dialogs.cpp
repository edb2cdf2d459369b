/*
 * Implements the seams of platform/dialogs.h with Qt windows: qtBoxes fills a Boxes table with the
 * functions below, and installQtDialogs hands that table to installBoxes. Message boxes run
 * modally; the style word is turned into Qt buttons, an icon and a default button, and the pressed
 * button is mapped back to the seam's answer code. Notices are modeless, delete themselves on
 * close and wait for a hidden owner. The other dialogs give nullopt or false on cancel.
 */
#include "platform/widgets/dialogs.h"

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

namespace qx::dialogs {

namespace {
// Shows a notice once its owner is on the screen: shown before, it would
// go under the owner.
class ShowWithOwner : public QObject {
public:
    // The watcher is a child of the box, so it is deleted with the box; it watches the owner, not
    // the box.
    ShowWithOwner(QWidget *box, QWidget *owner) : QObject(box), m_box(box) { owner->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // Removing itself first makes it act only on the owner's first Show. The queued call
            // shows the box after the owner's own show has been handled, so the box lands above
            // it.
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
    // Bits 0x70 carry the icon; a value matching none of the four cases leaves the box without
    // one.
    switch (style & 0x70) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
}

int qtMessageBox(const MessageBoxRequest &req, QWidget *parent)
{
    const int style = req.style;
    QMessageBox box(parent);
    box.setWindowTitle(toQ(req.title));
    box.setText(req.shown());
    setBoxIcon(box, style);
    struct B {
        QMessageBox::StandardButton b;
        int answer;
    };
    std::vector<B> buttons;
    // The low three bits pick the button set, and any other value gets a lone OK. Each entry pairs
    // Qt's button with the seam's answer code, in the order the default-button flags count.
    switch (style & 7) {
    case OkCancel: buttons = {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}}; break;
    case AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
        break;
    case YesNoCancel: buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}}; break;
    case YesNo: buttons = {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}; break;
    case RetryCancel: buttons = {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, Ok}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B &b : buttons)
        set |= b.b;
    box.setStandardButtons(set);
    // DefaultButton3 wins over DefaultButton2. For example, YesNo with DefaultButton3 gives index
    // 2, past its two buttons, so no default is set.
    const size_t def = (style & DefaultButton3) ? 2 : (style & DefaultButton2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].b);
    const int r = box.exec();
    for (const B &b : buttons)
        if (r == b.b)
            return b.answer;
    // Reached when exec's result is none of the listed buttons.
    return defaultAnswer(style);
}

void qtNotice(const MessageBoxRequest &req, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(toQ(req.title));
    box->setText(req.shown());
    setBoxIcon(*box, req.style);
    box->setStandardButtons(QMessageBox::Ok);
    // A hidden owner defers the show until it appears; a null or visible owner shows the box at
    // once.
    if (parent && !parent->isVisible())
        new ShowWithOwner(box, parent);
    else
        box->show();
}

// "Desc|*.a;*.b|Desc2|*.c" as Qt's "Desc (*.a *.b);;Desc2 (*.c)".
QStringList qtFilters(const std::string &filter)
{
    QStringList out;
    const QStringList parts = toQ(filter).split(QLatin1Char('|'));
    // Parts are taken as description/pattern pairs, and a trailing description without a pattern
    // is dropped. For example, "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return out;
}

std::optional<FileDialogAnswer> qtFileDialog(const FileDialogRequest &r, QWidget *parent)
{
    QFileDialog dlg(parent, toQ(r.title));
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtFilters(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex is one-based; out of range, it leaves the choice to the dialog.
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
    // Back to one-based: a filter not in the list gives indexOf -1, so 0.
    const int chosen = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    // Only the first selected file is returned.
    return FileDialogAnswer(std::filesystem::path(dlg.selectedFiles().front().toStdString()), chosen);
}

std::optional<long> qtChooseColor(long initial, QWidget *parent)
{
    const QColor c = QColorDialog::getColor(vbColor(initial), parent);
    // QColorDialog returns an invalid colour on cancel.
    if (!c.isValid())
        return std::nullopt;
    return vbColorOf(c);
}

std::optional<FontChoice> qtChooseFont(const FontChoice &initial, QWidget *parent)
{
    QFont f(toQ(initial.name));
    // A size of zero or less falls back to 8.25 points.
    f.setPointSizeF(initial.size > 0 ? initial.size : 8.25);
    f.setBold(initial.bold);
    f.setItalic(initial.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, f, parent);
    if (!ok)
        return std::nullopt;
    return FontChoice{fromQ(chosen.family()), chosen.pointSizeF(), chosen.bold(), chosen.italic()};
}

bool qtPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

std::optional<QString> qtInputBox(const InputRequest &r, QWidget *parent)
{
    bool ok = false;
    // An empty title takes the application's title.
    const QString s = QInputDialog::getText(parent, toQ(r.title.empty() ? applicationTitle() : r.title), toQ(r.prompt),
                                            QLineEdit::Normal, toQ(r.defaultText), &ok);
    if (!ok)
        return std::nullopt;
    return s;
}

} // namespace

Boxes qtBoxes()
{
    Boxes boxes;
    boxes.messageBox = qtMessageBox;
    boxes.notice = qtNotice;
    boxes.fileDialog = qtFileDialog;
    boxes.chooseColor = qtChooseColor;
    boxes.chooseFont = qtChooseFont;
    boxes.printDialog = qtPrintDialog;
    boxes.inputBox = qtInputBox;
    return boxes;
}

void installQtDialogs()
{
    installBoxes(qtBoxes());
}

} // namespace qx::dialogs
