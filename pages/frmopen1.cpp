/*
 * Runs the modal dialog that names a chord page or a book in one program folder. RunOpenDialog
 * loads the dialog through the context's window registry, sets its folder, pattern, caption and
 * mode, and fills the list. It then shows the dialog, reads response, cancelled and the typed name
 * back, and unloads it. Picking a row copies its name into the box. Open checks that the name is
 * Latin-1 and is a single name in the folder, asks about overwriting or creating as SaveAs
 * requires, and hides the dialog to end the modal loop. The close box and Escape remove the dialog
 * from the registry, so a reload yields a fresh dialog with no answer.
 */
#include "pages/frmopen1.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "pages/file/bookfile.h"
#include "pages/file/pagefile.h"
#include "pages/multicollist.h"
#include "platform/text.h"
#include "platform/widgets/controls.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "shell/appcontext.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qx {

namespace {

std::function<void(frmOpen1 &)> &modalHandler()
{
    // A single function-local handler shared by every dialog. It stays empty unless
    // setModalHandler fills it, and while it is empty showModal runs exec.
    static std::function<void(frmOpen1 &)> handler;
    return handler;
}

// Used whenever SinglePageNameReason gives an empty text, so a refusal always states a reason.
const QString kOneNameReason = QStringLiteral("A file name is one name in its folder.");

} // namespace

frmOpen1::frmOpen1(AppContext &ctx) : m_ctx(ctx)
{
    setObjectName(QLatin1String(WindowName));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The dialog's size is given in twips and converted to pixels; the fixed size and the
    // fixed-size hint keep it from being resized.
    setFixedSize(twipsToPixels(7455), twipsToPixels(3645));
    ucFileList1 = new MultiColList(this);
    ucFileList1->setObjectName(QStringLiteral("ucFileList1"));
    placeTwips(ucFileList1, 60, 60, 7305, 2835);
    Label1 = new QLabel(QStringLiteral("File Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    placeTwips(Label1, 60, 2970, 2415, 585);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 2490, 2940, 3705, 285);
    Command1 = new QPushButton(QStringLiteral("Open"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 6300, 2940, 1095, 315);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 6300, 3300, 1095, 315);
    // Neither button answers Enter or Esc.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // MultiColList calls these std::function members on a mouse click, on a row picked by key, and
    // on a double click.
    ucFileList1->Click = [this] { ucFileList1_Click(); };
    ucFileList1->DblClick = [this] { ucFileList1_DblClick(); };
    // Starts at 0, the None outcome, so a dialog that ends without any press reports no outcome.
    response = 0;
}

void frmOpen1::setModalHandler(std::function<void(frmOpen1 &)> handler)
{
    modalHandler() = std::move(handler);
}

std::string frmOpen1::text() const
{
    return fromQ(Text1->text());
}

void frmOpen1::setText(const std::string &t)
{
    Text1->setText(toQ(t));
}

std::string frmOpen1::extension() const
{
    // The pattern minus its first character: "*.vzc" gives ".vzc". A pattern of one character, or
    // an empty one, yields an empty extension.
    return File1.Pattern.size() > 1 ? File1.Pattern.substr(1) : std::string();
}

std::vector<Folders::Entry> frmOpen1::fileNames() const
{
    std::vector<Folders::Entry> out;
    const std::string ext = extension();
    // Each entry is moved out of the vector returned by entries, since that vector lives only for
    // the length of the loop.
    for (Folders::Entry &e : m_ctx.folders().entries(File1.Path, Folders::Kind::Files)) {
        // Only the extension and the save mark are read here: the Latin-1
        // form with "?" for other letters keeps both.
        const std::string name = fsName(e.path.filename());
        // Skips temporary save files and any file whose name does not end with the pattern's
        // extension, compared without regard to case.
        if (isSaveTemporaryName(name) || !EndsWithNoCase(name, ext))
            continue;
        out.push_back(std::move(e));
    }
    return out;
}

void frmOpen1::initChordPages()
{
    // Two columns: the name, left aligned, and the chord count with alignment 2, which
    // MultiColList draws right aligned.
    ucFileList1->AddHeader(388, 0, "Chord Page Name");
    ucFileList1->AddHeader(80, 2, "Number Chords ");
    ucFileList1->setHeaderFontSize(8);
    // The folder is always the page folder, whatever the caller set. The pattern is only defaulted
    // when the caller left it empty.
    File1.Path = kPageFolder;
    if (File1.Pattern.empty())
        File1.Pattern = "*.vzc";
    for (const Folders::Entry &e : fileNames()) {
        // The second column's text comes from ListedChordCount, called once for each listed file.
        const std::string count = ListedChordCount(m_ctx.foundation, m_ctx.chord.Tables, e.path);
        // A row reads " name\tcount  ". The tab separates the fields TabDelegate places, and a
        // click copies only the part before the tab. For example, " song.vzc\t12  " puts "
        // song.vzc" in the box, and Trim later drops the leading blank.
        ucFileList1->AddItemText(QLatin1Char(' ') + shownPath(e.path.filename()) + QLatin1Char('\t') + toQ(count) +
                                 QStringLiteral("  "));
    }
}

void frmOpen1::initBook()
{
    ucFileList1->AddHeader(468, 0, "Book Name");
    ucFileList1->setHeaderFontSize(8);
    // As for chord pages: the folder is fixed to the book folder, and the pattern is defaulted
    // only when it is empty. There is one column and no count.
    File1.Path = kBookFolder;
    if (File1.Pattern.empty())
        File1.Pattern = "*.vzb";
    for (const Folders::Entry &e : fileNames())
        ucFileList1->AddItemText(QLatin1Char(' ') + shownPath(e.path.filename()));
}

void frmOpen1::showModal()
{
    // With a handler set, the handler acts in place of the modal loop, and the delete-on-close
    // juggling below does not happen.
    if (modalHandler()) {
        modalHandler()(*this);
        return;
    }
    // exec() deletes a dialog that deletes on close as it returns: the
    // caller reads the answer afterwards, so it stays until the close box
    // unloads it.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    exec();
    setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    // closeEvent and reject remove the dialog from the registry. A dialog no longer registered is
    // freed through deleteLater, which is needed because this code is still running in one of the
    // dialog's own members.
    if (!m_ctx.windows.contains(this))
        deleteLater();
}

void frmOpen1::ucFileList1_Click()
{
    // currentRow gives -1 when no row is current, so a click on nothing changes nothing.
    const int row = ucFileList1->ListIndex();
    if (row < 0)
        return;
    // Only the first tab field, the name, goes into the box; the count column is dropped.
    Text1->setText(ucFileList1->ListText(row).section(QLatin1Char('\t'), 0, 0));
    // Focus moves to Open, so the next key press acts on the button rather than the list.
    Command1->setFocus();
}

void frmOpen1::ucFileList1_DblClick()
{
    ucFileList1_Click();
    // If Open then refuses the name, response keeps OpenExisting but answered stays false, so
    // RunOpenDialog returns no name.
    response = OpenExisting;
    Command1_Click();
}

void frmOpen1::Command1_Click()
{
    // Both flags are reset on each press, so an earlier Cancel or a refusal does not carry over
    // into this attempt.
    cancelled = false;
    answered = false;
    // latin1Of gives no value when the box holds a letter beyond Latin-1. That case gets its own,
    // more detailed refusal.
    const std::optional<std::string> latin1 = latin1Of(Text1->text());
    if (!latin1) {
        refuseBeyondLatin1(Text1->text());
        return;
    }
    const std::string typed = *latin1;
    const std::string name = Trim(typed);
    if (name.empty()) {
        dialogs::msgBox("No file name given!", dialogs::OkOnly, std::string(), this);
        return;
    }
    // One file name in the listed folder: no path, no control character.
    const std::string ext = extension();
    const std::string file = WithExtension(name, ext);
    // rel has no value when the name is not a single name or cannot be joined to the listed
    // folder; either way the name is refused below.
    const auto rel = IsSinglePageName(file) ? Folders::join(File1.Path, file) : std::nullopt;
    if (!rel) {
        const QString reason = SinglePageNameReason(file);
        dialogs::msgBoxText(invalidFileNameMessage(toQ(name), reason.isEmpty() ? kOneNameReason : reason),
                            dialogs::OkOnly, std::string(), this);
        return;
    }
    // A missing file goes on to the folder check and then to creation. An existing file is either
    // opened or, in SaveAs, offered for overwriting.
    if (!FileExists(m_ctx.folders(), *rel)) {
        // A folder of that name: neither opened nor created.
        std::error_code ec;
        const auto found = m_ctx.folders().findExisting(*rel);
        // The error_code overload means a failing check counts as "not a folder" rather than
        // throwing.
        if (found && std::filesystem::is_directory(*found, ec)) {
            const char *kind = EndsWithNoCase(file, kBookExtension) ? "book" : "chord page";
            dialogs::msgBox("\"" + file + "\" is a folder, not a " + kind + ".  Please enter another name.",
                            dialogs::OkOnly, std::string(), this);
            return;
        }
    } else {
        // In Open mode an existing file is answered at once, without a question.
        if (!SaveAs) {
            response = OpenExisting;
            answered = true;
            hide();
            return;
        }
        // The answers to the overwrite question: Yes answers and hides the dialog. No clears the
        // box and hides it, so no name is returned. Cancel leaves the dialog shown, so another
        // name can be typed.
        response = static_cast<int16_t>(dialogs::msgBox("\"" + typed + "\" exists!  Do you want to overwrite it?",
                                                        dialogs::YesNoCancel, std::string(), this));
        if (response == dialogs::Yes) {
            answered = true;
            hide();
        } else if (response == dialogs::No) {
            Text1->clear();
            hide();
        }
        return;
    }
    // In SaveAs a missing file is answered as Create without asking.
    if (SaveAs) {
        response = Create;
        answered = true;
        hide();
        return;
    }
    // Open mode with a missing file. Yes leaves response at the dialog's Yes value and answers. No
    // clears the box and keeps No. Any other reply clears the box and becomes Cancelled. The
    // dialog hides in every case.
    response = static_cast<int16_t>(dialogs::msgBox("File \"" + typed + "\" does not exist.  Do you want to create it?",
                                                    dialogs::YesNoCancel, std::string(), this));
    if (response != dialogs::Yes) {
        Text1->clear();
        if (response != dialogs::No)
            response = Cancelled;
    }
    answered = response == dialogs::Yes;
    hide();
}

void frmOpen1::refuseBeyondLatin1(const QString &typed)
{
    // Blanks around the name go as Trim drops them; the rest stays whole.
    qsizetype b = 0, e = typed.size();
    // Only spaces are stripped from each end, as Trim drops them; tabs and other blanks stay
    // inside the name.
    while (b < e && typed[b] == QLatin1Char(' '))
        ++b;
    while (e > b && typed[e - 1] == QLatin1Char(' '))
        --e;
    const QString name = typed.mid(b, e - b);
    // Matched as the folders match names: by their own bytes, ASCII letters
    // without regard to case.
    const std::string ext = extension();
    // The name is compared in the path's native byte form, and the extension is appended only when
    // the name does not already end with it.
    std::string fileBytes = pathOf(name).native();
    if (!EndsWithNoCase(fileBytes, ext))
        fileBytes += ext;
    const QString file = shownPath(fileBytes);
    // The separators and control characters are checked as for any name:
    // the letters Latin-1 cannot hold stand as plain letters meanwhile.
    std::string probe;
    for (const QChar c : file)
        probe += c.unicode() > 0xFF ? 'x' : static_cast<char>(c.unicode());
    // Added to every refusal below when the name is meant for a book.
    const QString bookNote = ForBook ? QStringLiteral("\r\n\r\nA book lists its pages by name, and a book file "
                                                      "holds only Western European (Latin-1) letters too.")
                                     : QString();
    // A name that would be invalid even with plain letters gets that reason first, followed by the
    // Latin-1 reason.
    if (!IsSinglePageName(probe)) {
        const QString reason = SinglePageNameReason(probe);
        dialogs::msgBoxText(invalidFileNameMessage(name, (reason.isEmpty() ? kOneNameReason : reason) +
                                                             QStringLiteral("\r\n\r\n") + beyondLatin1Reason(name)),
                            dialogs::OkOnly, std::string(), this);
        return;
    }
    // A file of that name in the listed folder is there: it is not invalid,
    // only its name cannot be kept by the program.
    std::error_code ec;
    // Looks for a regular file in the listed folder whose bytes match the name without regard to
    // ASCII case. The first match is reported, and an entry whose check fails is skipped.
    for (const Folders::Entry &entry : m_ctx.folders().entries(File1.Path, Folders::Kind::Files)) {
        if (!equalsNoCase(entry.path.filename().native(), fileBytes) ||
            !std::filesystem::is_regular_file(entry.path, ec))
            continue;
        // The kind comes from the pattern's extension, not from the typed name.
        const QString kind = toQ(EndsWithNoCase(ext, kBookExtension) ? "Book" : "Chord page");
        const QString head =
            kind + QStringLiteral(" \"") + shownPath(entry.path.filename()) +
            (SaveAs ? QStringLiteral("\" cannot be saved over") : QStringLiteral("\" cannot be opened")) +
            QStringLiteral(": its name has letters the program cannot keep: ") + lettersBeyondLatin1(file) +
            QStringLiteral("\r\n\r\nThe program's pages and books hold only Western European "
                           "(Latin-1) letters.");
        const QString what =
            SaveAs ? QStringLiteral("\r\n\r\nPlease enter another name.")
                   : QStringLiteral("\r\n\r\nTo open it, rename the file with Western European letters:\r\n") +
                         shownPath(entry.path);
        dialogs::msgBoxText(head + bookNote + what, dialogs::OkOnly, std::string(), this);
        return;
    }
    // Without a matching file, the name simply cannot be given, and the refusal says so.
    dialogs::msgBoxText(invalidFileNameMessage(name, beyondLatin1Reason(name) + bookNote), dialogs::OkOnly,
                        std::string(), this);
}

void frmOpen1::Command2_Click()
{
    // Clearing the box and setting cancelled together mean RunOpenDialog reports a cancel with no
    // name.
    Text1->clear();
    hide();
    cancelled = true;
    response = Cancelled;
}

void frmOpen1::reject()
{
    // Escape (and anything else that rejects) ends the dialog as the close
    // box does: unloaded, so the caller reads a fresh one with no answer.
    m_ctx.windows.remove(this);
    // QDialog::reject hides the dialog and ends exec, so showModal then frees it because it is no
    // longer registered.
    QDialog::reject();
}

void frmOpen1::closeEvent(QCloseEvent *event)
{
    // The close box unloads the dialog: the caller's next access loads a
    // fresh one.
    m_ctx.windows.remove(this);
    // The base handler accepts the event, and the dialog closes after it has been removed from the
    // registry.
    QDialog::closeEvent(event);
}

OpenDialogOutcome RunOpenDialog(AppContext &ctx, const OpenDialogRequest &request)
{
    // The dialog goes at the end however this ends: a list that cannot be
    // filled throws to the caller's handler.
    struct Unload {
        // The guard's destructor runs on every return and on any exception, so the dialog is
        // always unloaded.
        AppContext &ctx;
        ~Unload() { UnloadOpenDialog(ctx); }
    } unload{ctx};
    frmOpen1 *dlg = OpenDialog(ctx);
    // loadWindow gave nothing usable as a frmOpen1.
    if (!dlg)
        throw RuntimeError(ErrObjectNotSet);
    dlg->File1.Path = request.folder;
    dlg->File1.Pattern = request.pattern;
    dlg->setWindowTitle(request.caption);
    dlg->Label1->setText(request.prompt);
    if (request.saveAs)
        dlg->Command1->setText(QStringLiteral("Save As"));
    dlg->SaveAs = request.saveAs;
    dlg->ForBook = request.forBook;
    // initChordPages and initBook replace the folder with their own, and set the pattern only
    // where the request left it empty. None shows an empty list with the request's folder.
    switch (request.fill) {
    case OpenDialogRequest::Fill::ChordPages: dlg->initChordPages(); break;
    case OpenDialogRequest::Fill::Books: dlg->initBook(); break;
    case OpenDialogRequest::Fill::None: break;
    }
    dlg->showModal();
    // Unloaded meanwhile (the close box, Escape): a fresh dialog, no answer.
    dlg = OpenDialog(ctx);
    OpenDialogOutcome out;
    if (!dlg)
        return out;
    out.response = dlg->response;
    out.cancelled = dlg->cancelled;
    // An empty listed path falls back to the folder that was asked for.
    out.folder = dlg->File1.Path.empty() ? request.folder : dlg->File1.Path;
    // What Open accepted is always a Latin-1 name.
    const std::optional<std::string> kept = latin1Of(dlg->Text1->text());
    // The name is returned only when Open or Save As took it, and only when it is Latin-1 and not
    // blank; it is returned trimmed.
    if (dlg->answered && kept && !Trim(*kept).empty())
        out.name = Trim(*kept);
    // The flag is cleared so the loaded dialog does not carry Save As into its next use.
    dlg->SaveAs = false;
    return out;
}

frmOpen1 *OpenDialog(AppContext &ctx)
{
    // Gives nullptr when the registry holds no window of this name that is a frmOpen1.
    return dynamic_cast<frmOpen1 *>(ctx.loadWindow(frmOpen1::WindowName));
}

void UnloadOpenDialog(AppContext &ctx)
{
    // Does nothing when no dialog is loaded; window, unlike loadWindow, does not create one.
    if (QWidget *d = ctx.window(frmOpen1::WindowName))
        ctx.windows.unload(d);
}

} // namespace qx
