/*
 * Carries out the shell's chord page and book commands. It adds a chord page (opening or creating
 * one) through the open dialog and reads it into its window using the book window's progress bar.
 * It also opens or creates a book, and closes either after asking whether to save. Each command
 * keeps the ShellState flags in step with the windows it loads and unloads through the context's
 * registry. New files are written by CreateOnce, which leaves an existing file untouched and
 * throws after reporting a failure.
 */
#include "pages/pagecommands.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "pages/barprogress.h"
#include "pages/fbook.h"
#include "pages/file/bookfile.h"
#include "pages/file/pagefile.h"
#include "pages/frmopen1.h"
#include "pages/pagewindow.h"
#include "platform/text.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "resources/picturenames.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"
#include "shell/screencheck.h"

#include <QLabel>
#include <QProgressBar>

namespace qx {

namespace {

std::string caption(const QWidget *w)
{
    // A null window gives an empty caption.
    return w ? fromQ(w->windowTitle()) : std::string();
}

// Back to normal, shown and in front.
void bringBack(QWidget *w)
{
    // RestoreAndFront is called before the null check, and show follows only for a real window.
    RestoreAndFront(w, true);
    if (w)
        w->show();
}

} // namespace

void CreateOnce(AppContext &ctx, const std::string &rel, const std::string &line, const std::string &what)
{
    // An existing file is left as it is, so creating never empties a page or book that is already
    // there.
    if (FileExists(ctx.folders(), rel))
        return;
    const auto target = ctx.folders().forWrite(rel);
    // forWrite giving no path counts as a failure, as does a failed atomic write of the line
    // followed by CRLF.
    if (target && saveAtomically(*target, line + "\r\n"))
        return;
    QString text = toQ(what + " could not be created.");
    const std::filesystem::path &root = ctx.folders().userRoot();
    const std::string problem = UserFolderProblem(root);
    // When the user folder itself has a problem, its description is added to the message.
    if (!problem.empty())
        text += QStringLiteral("\r\n\r\n") + UserFolderMessage(root, problem);
    dialogs::msgBoxText(text, dialogs::OkOnly + dialogs::Exclamation);
    throw RuntimeError(ErrPathFileAccess);
}

void OpenChordPage(AppContext &ctx, std::string &name, bool &missing)
{
    // name is a reference, so the caller sees the name with the page extension added.
    name = WithExtension(name, kPageExtension);
    const auto rel = IsSinglePageName(name) ? Folders::join(kPageFolder, name) : std::nullopt;
    // missing is set when the name is not a single name, the file does not exist, or findExisting
    // finds nothing.
    const auto file = rel && FileExists(ctx.folders(), *rel) ? ctx.folders().findExisting(*rel) : std::nullopt;
    if (!file) {
        missing = true;
        return;
    }
    missing = false;
    QWidget *w = ctx.loadWindow(ChordPageWindow::WindowName);
    auto *page = dynamic_cast<ChordPageWindow *>(w);
    if (!page)
        throw RuntimeError(ErrObjectNotSet, std::string("The chord page is ") + "not available in this version");
    page->pageModel().FullFilename = *file;
    page->pageModel().ChordPageName = name;
    w->setWindowTitle(toQ("Chord Page:" + name));
    // The flag is set before showChordPageIcon is called, so the icon reflects the page being
    // open.
    ctx.shell.ChordPageOpen = true;
    if (ChordDiagramWindow *cd = ctx.chordDiagram())
        cd->showChordPageIcon();
    // The page is read with the book window's progress bar; a book window
    // loaded only for that goes again, an open book stays open.
    const bool bookLoaded = ctx.window(fBook::WindowName) != nullptr;
    auto *book = dynamic_cast<fBook *>(ctx.loadWindow(fBook::WindowName));
    {
        // The book stays while the read yields; a close waits for its end.
        const BusyRun bookRun(book);
        // Without a book window, the progress has no bar to drive.
        BarProgress progress(book ? book->ProgressBar1 : nullptr);
        page->ReadEChordPage(progress);
        if (book)
            book->ProgressBar1->hide();
    }
    w->show();
    // The book window is unloaded only if this call loaded it and no book is open.
    if (book && !bookLoaded && !ctx.shell.BookOpen)
        ctx.windows.unload(book);
}

void AddChordPage(AppContext &ctx)
{
    ShellState &sh = ctx.shell;
    // With a page already open, that page is brought back and no dialog is shown.
    if (sh.ChordPageOpen) {
        bringBack(ctx.window(ChordPageWindow::WindowName));
        return;
    }
    const OpenDialogOutcome out = RunOpenDialog(ctx, AddChordPageRequest());
    // Without a name, the file name becomes whatever WithExtension makes of an empty string.
    sh.ChordPageFileName = WithExtension(out.name.value_or(std::string()), kPageExtension);
    bool missing = false;
    // Only an answer opens or creates a page.
    switch (out.name ? out.response : static_cast<int16_t>(frmOpen1::None)) {
    case frmOpen1::Create: {
        const auto rel = IsSinglePageName(sh.ChordPageFileName) ? Folders::join(kPageFolder, sh.ChordPageFileName)
                                                                : std::nullopt;
        if (!rel)
            throw RuntimeError(ErrBadFileNameOrNumber);
        // Creating a page never empties an existing one.
        CreateOnce(ctx, *rel, "2", "Chord page \"" + sh.ChordPageFileName + "\"");
        std::string name = sh.ChordPageFileName;
        OpenChordPage(ctx, name, missing);
        // A page just created starts unmodified.
        sh.ChordPageModified = false;
        break;
    }
    case frmOpen1::OpenExisting: {
        std::string name = sh.ChordPageFileName;
        OpenChordPage(ctx, name, missing);
        break;
    }
    case frmOpen1::None: sh.ChordPageModified = false; break;
    default: break;
    }
}

void Exit_ChordPage(AppContext &ctx, int16_t &answer)
{
    ShellState &sh = ctx.shell;
    // A return inside the lambda ends the close without unloading anything.
    runLogged(ctx.foundation, "mQX_Routines", "Exit_ChordPage", [&] {
        QWidget *w = ctx.window(ChordPageWindow::WindowName);
        if (sh.ChordPageModified) {
            answer =
                static_cast<int16_t>(dialogs::msgBox("Chord page has been modified.  Do you want to save your changes?",
                                                     dialogs::YesNoCancel, "Close Book" + caption(w)));
            // Cancel sets CloseCancelled and leaves the page open.
            if (answer == dialogs::Cancel) {
                sh.CloseCancelled = true;
                return;
            }
            if (answer == dialogs::Yes) {
                auto *page = dynamic_cast<ChordPageWindow *>(w);
                // A page that could not be written stays open; one whose
                // damaged file the player chose to keep closes.
                const bool written = page && page->SaveEChordPage();
                if (!written && page && page->pageModel().SaveDeclined) {
                    const std::string file = WithExtension(Trim(page->pageModel().ChordPageName), kPageExtension);
                    dialogs::msgBox("Chord page \"" + file + "\" was not saved: the file is kept as it is on disk.");
                } else if (!written) {
                    dialogs::msgBox(kPageNotSavedText);
                    sh.CloseCancelled = true;
                    return;
                }
            }
        }
        // The order is: hide the page, clear the flags, refresh the icon, unload the page, and
        // unload the play-chord window if it is loaded.
        if (w)
            w->hide();
        sh.ChordPageOpen = false;
        sh.ChordPageModified = false;
        if (ChordDiagramWindow *cd = ctx.chordDiagram())
            cd->showChordPageIcon();
        if (w)
            ctx.windows.unload(w);
        if (QWidget *player = ctx.window(WindowKey::PlayChord))
            ctx.windows.unload(player);
    });
}

void Exit_Book(AppContext &ctx)
{
    ShellState &sh = ctx.shell;
    runLogged(ctx.foundation, "mQX_Routines", "Exit_Book", [&] {
        auto *book = dynamic_cast<fBook *>(ctx.window(fBook::WindowName));
        if (sh.BookModified) {
            const int answer = dialogs::msgBox("The current Book has been modified.  Do you want to save your changes?",
                                               dialogs::YesNoCancel, "Close Book" + caption(book));
            if (answer == dialogs::Cancel) {
                sh.CloseCancelled = true;
                return;
            }
            // Yes with no book window, or with a save that fails, keeps the book open and cancels
            // the close.
            if (answer == dialogs::Yes && !(book && book->SaveBook())) {
                // A book that could not be written stays open.
                dialogs::msgBox(kBookNotSavedText);
                sh.CloseCancelled = true;
                return;
            }
        }
        if (book)
            book->hide();
        sh.BookOpen = false;
        sh.BookModified = false;
        if (book)
            ctx.windows.unload(book);
        // The main window shows that no book is open.
        if (ctx.main)
            ctx.main->showBookState(false);
    });
}

OpenDialogRequest AddChordPageRequest()
{
    // Fields in order: folder, pattern, caption, prompt, fill. saveAs and forBook keep their false
    // defaults.
    return {kPageFolder, "*.vzc", QStringLiteral("Add Chord Page"), QStringLiteral("Open/Create Chord Page: "),
            OpenDialogRequest::Fill::ChordPages};
}

void OpenBookDialog(AppContext &ctx)
{
    ShellState &sh = ctx.shell;
    const OpenDialogOutcome out =
        RunOpenDialog(ctx, {kBookFolder, "*.vzb", QStringLiteral("Open Book"), QStringLiteral("Open Book Name: "),
                            OpenDialogRequest::Fill::Books});
    // Returns when there is no answer, or when the name is only the extension, as in ".vzb".
    if (!out.name || *out.name == ".vzb")
        return;
    const std::filesystem::path folder(out.folder);
    const std::string typed = *out.name;
    const std::string name = WithExtension(Trim(typed), kBookExtension);
    // The book is joined to the folder the dialog listed, not to a fixed folder.
    const auto rel = IsSinglePageName(name) ? Folders::join(folder.string(), name) : std::nullopt;
    if (!rel)
        throw RuntimeError(ErrBadFileNameOrNumber);
    auto *book = dynamic_cast<fBook *>(ctx.loadWindow(fBook::WindowName));
    if (!book)
        throw RuntimeError(ErrObjectNotSet);
    // An existing file is opened; a missing one is created with a single line, and the window is
    // shown without reading it.
    if (FileExists(ctx.folders(), *rel)) {
        const auto file = ctx.folders().findExisting(*rel);
        book->OpenBook(*file);
    } else {
        CreateOnce(ctx, *rel, "1", "Book \"" + name + "\"");
    }
    sh.BookFileName = name;
    book->setWindowTitle(toQ("Book: " + name));
    book->show();
    // BookOpen is set only after the window is shown, and the book starts unmodified.
    sh.BookOpen = true;
    sh.BookModified = false;
    if (ctx.main)
        ctx.main->showBookState(true);
}

} // namespace qx
