// The commands of the main window's menus, toolbar and pictures, and the
// small window openers they share.
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/instruments.h"
#include "platform/bytefile.h"
#include "platform/widgets/controls.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"
#include "shell/branding.h"
#include "shell/interfaces.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"
#include "shell/startwindows.h"
#include "resources/picturenames.h"

#include <QAction>
#include <QGroupBox>
#include <QIcon>
#include <QRadioButton>
#include <QTextEdit>

namespace qx {

namespace {
// Why a typed book name is refused: letters the book list cannot hold, or
// characters a book name may not have.
QString BookNameReason(const QString &typed)
{
    // Text beyond Latin-1 gets its own reason. Otherwise each character is tested alone with
    // IsValidChars, and the refused ones are listed.
    if (!latin1Of(typed))
        return beyondLatin1Reason(typed);
    const QString refused =
        listedLetters(typed, [](char32_t c) { return !IsValidChars(std::string(1, static_cast<char>(c))); });
    return QStringLiteral("A book name may hold only the letters A to Z and a to z, digits, blanks and "
                          "# $ % & + - . = @ ^ _, and not these: ") +
           refused;
}
} // namespace

// ---- window openers ----------------------------------------------------------

void QXMain::UpdateSD()
{
    // Does nothing when the window is not loaded, minimised, maximised or of another type.
    // Otherwise it replays the click on the chosen fretboard area; a negative area is not
    // replayed.
    QWidget *w = m_ctx.window(WindowKey::ScaleDiagram);
    if (!w)
        return;
    if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    auto *sd = dynamic_cast<ScaleDiagramWindow *>(w);
    if (!sd)
        return;
    const int16_t area = sd->fretboardArea();
    if (area >= 0)
        sd->optFretboardArea_Click(area);
}

void QXMain::ShowScalesModesChords()
{
    // OpenWindow has already logged a missing window, so a null result is simply skipped.
    if (QWidget *w = OpenWindow(m_ctx, WindowKey::ScalesModesChords, "ShowScalesModesChords"))
        w->show();
}

void QXMain::ShowScaleDiagram()
{
    QWidget *w = OpenWindow(m_ctx, WindowKey::ScaleDiagram, "ShowScaleDiagram");
    if (!w)
        return;
    // Every call resets the window to its large size.
    auto *sd = dynamic_cast<ScaleDiagramWindow *>(w);
    if (sd) {
        // The size is chosen before the option click. The same click is repeated after the title
        // is set.
        sd->selectSize(0);
        sd->Option7_Click(0);
    }
    w->setWindowTitle(QStringLiteral("Freboard and Scale Diagrams"));
    if (sd)
        sd->Option7_Click(0);
    w->show();
}

void QXMain::ShowBook()
{
    // If BookOpen is set but no book window is loaded, nothing is shown and no dialog is opened.
    if (m_ctx.shell.BookOpen) {
        if (QWidget *book = m_ctx.window(WindowKey::Book)) {
            book->show();
            book->activateWindow();
            book->setFocus();
        }
        return;
    }
    if (m_ctx.hooks.OpenBookDialog)
        m_ctx.hooks.OpenBookDialog(m_ctx);
    else
        LogNotAvailable(m_ctx, "The chord book", "ShowBook");
}

void QXMain::showBookState(bool open)
{
    imgBook->setPicture(QImage());
    imgBook->setPicture(ProgramPicture(pictureName(open ? Pic::OpenBook : Pic::ClosedBook16), PictureKind::Icon));
    setButtonImage(7, open ? "OpenBook16" : "BookClosed16");
    updateBookCommands();
    update();
}

// ---- the openers of the View items and toolbar buttons ----------------------

bool OpenChordDiagramWindow(QXMain &main, const WindowOpening &how)
{
    // Every step goes through how.step, which runs the body directly from the View menu and
    // through the toolbar's StepRunner from the toolbar. The chords are built before they are
    // displayed from the first one.
    AppContext &c = main.context();
    auto *cd = dynamic_cast<ChordDiagramWindow *>(OpenWindow(c, WindowKey::ChordDiagram, how.procedure));
    if (!cd)
        return false;
    how.step([&] { cd->UpdateBassAndLeadToneOptions(); });
    how.step([&] { cd->UpdateInversionLabels(); });
    how.step([&] { cd->CreateChords(); });
    how.step([&] {
        int32_t first = 0;
        cd->DisplayChords(first);
    });
    how.step([&] {
        QWidget *w = c.window(WindowKey::ChordDiagram);
        if (!w) {
            // A window that has disappeared is an error only for the toolbar; from the menu the
            // step just returns.
            if (how.toolbar)
                throw RuntimeError(ErrObjectNotSet);
            return;
        }
        w->show();
    });
    return true;
}

bool OpenReverseLookupWindow(QXMain &main, const WindowOpening &how)
{
    // Openers whose steps report their own failures return true, so the caller still restores the
    // window.
    how.step([&] { ShowReverseLookup(main.context()); });
    return true;
}

bool OpenScalesModesChordsWindow(QXMain &main, const WindowOpening &how)
{
    how.step([&] { main.ShowScalesModesChords(); });
    return true;
}

bool OpenScaleDiagramWindow(QXMain &main, const WindowOpening &how)
{
    how.step([&] { main.ShowScaleDiagram(); });
    return true;
}

bool OpenChordPageWindow(QXMain &main, const WindowOpening &how)
{
    AppContext &c = main.context();
    how.step([&] {
        if (c.hooks.AddChordPage)
            c.hooks.AddChordPage(c);
        else
            how.notAvailable(c, "The chord page");
    });
    // Runs after the chord page step, so the open dialog is unloaded whether or not the page was
    // added.
    how.step([&] {
        if (QWidget *dialog = c.window(WindowKey::OpenDialog))
            c.windows.unload(dialog);
    });
    return true;
}

bool OpenBookWindow(QXMain &main, const WindowOpening &how)
{
    how.step([&] { main.ShowBook(); });
    return true;
}

// ---- View menu -------------------------------------------------------------

void QXMain::mnuViewItem_Click(int16_t index)
{
    // An index with no window row is ignored. The menu's WindowOpening runs each step directly, so
    // exceptions reach the caller.
    const WindowRow *row = windowRowOf(CommandMenu::View, index);
    if (!row)
        return;
    const WindowOpening how{"mnuViewItem_Click", false, [](const std::function<void()> &body) { body(); }};
    if (openWindowRow(*row, how))
        RestoreAndFront(m_ctx.window(row->key), true);
}

bool QXMain::openWindowRow(const WindowRow &row, const WindowOpening &how)
{
    // A row's own opener takes precedence; other rows are loaded and shown in one step.
    if (row.open)
        return row.open(*this, how);
    how.step([&] {
        if (QWidget *w = OpenWindow(m_ctx, row.key, how.procedure))
            w->show();
    });
    return true;
}

// ---- Instrument menu -------------------------------------------------------

void QXMain::mnuInstrumentList_Click(int16_t index)
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    // An index outside the instrument list is ignored before any check mark is changed.
    if (index < 0 || static_cast<size_t>(index) >= mnuInstrumentList.size())
        return;
    // All marks are cleared first, so exactly one instrument stays checked.
    for (QAction *a : mnuInstrumentList)
        a->setChecked(false);
    QAction *chosen = mnuInstrumentList[static_cast<size_t>(index)];
    chosen->setChecked(true);
    f.CurrentInstrument = fromQ(chosen->data().toString());
    c.saveSetting("Preferences", "Instrument", f.CurrentInstrument);
    // The user tunings are reset before InitInstrument sets up the new instrument.
    f.UserTuningCount = 0;
    InitInstrument(f, this, f.StringFirstFret);
    CheckShownInstrument();
    if (panels)
        panels->LoadNewInstrument();
    // Loaded Reverse Lookup and Scale Diagram windows are unloaded, so their next opening loads
    // them anew.
    for (WindowKey name : {WindowKey::ReverseLookup, WindowKey::ScaleDiagram})
        if (QWidget *w = c.window(name))
            c.windows.unload(w);
    if (panels)
        panels->setInstrumentTitle(f.CurrentInstrument);
    if (panels)
        panels->DrawCGW();
}

// ---- chord pop-up menu -----------------------------------------------------

void QXMain::mnuChordDiagramItem_Click(int16_t index)
{
    AppContext &c = m_ctx;
    ChordDiagramWindow *cd = c.chordDiagram();
    if (!panels)
        return;
    // Without a chord diagram window, highlight 0 is used.
    const int16_t hl = cd ? cd->CurChordHL() : 0;
    auto imageAction = [&](int16_t action) {
        if (c.hooks.ChordImageAction)
            c.hooks.ChordImageAction(c, action);
        else
            LogNotAvailable(c, "The diagram image action", "mnuChordDiagramItem_Click");
    };
    switch (index) {
    // Cases 2, 3, 10, 50, 52 and 54 act; any other index does nothing.
    case 2: panels->PlayCurrentChord(1); break;
    case 3:
        panels->cd2SCD(hl);
        imageAction(2);
        if (c.shell.ChordPageOpen && cd)
            cd->CopyChordToCP();
        break;
    case 10: {
        // Any loaded chord information window is unloaded first, so each request fills a fresh
        // one.
        if (QWidget *old = c.window(WindowKey::ChordInfo))
            c.windows.unload(old);
        QWidget *w = OpenWindow(c, WindowKey::ChordInfo, "mnuChordDiagramItem_Click");
        auto *info = dynamic_cast<ChordInfoWindow *>(w);
        if (!info)
            return;
        info->writeChordSummary();
        info->writeScaleMatches(c.chord.CurrentFormulaRecord[1].Intervals);
        w->setWindowTitle(QStringLiteral("Chord Information"));
        // A failure to set the icon is logged, and the drawing continues.
        runLogged(c.foundation, "QXMain", "mnuChordDiagramItem_Click",
                  [&] { w->setWindowIcon(ProgramIcon(pictureName(Pic::Pick32))); });
        info->DrawChord2();
        info->DrawTAB();
        w->show();
        break;
    }
    case 50:
    case 52:
    case 54:
        panels->cd2SCD(hl);
        // The indices map to image actions 50 to 0, 52 to 1 and 54 to 2.
        imageAction(static_cast<int16_t>(index == 50 ? 0 : index == 52 ? 1 : 2));
        break;
    default: break;
    }
}

// ---- Tools, Windows and partner menus --------------------------------------

void QXMain::mnuToolsItem_Click(int16_t index)
{
    // Only indices 20 and 26 act; others are ignored.
    if (index == 20) {
        if (QWidget *w = OpenWindow(m_ctx, WindowKey::Setup, "mnuToolsItem_Click"))
            w->show();
    } else if (index == 26) {
        CreateShortcut(m_ctx);
    }
}

void QXMain::mnuWindowsItems_Click(int16_t index)
{
    switch (index) {
    case 10: CascadeWindows(m_ctx); break;
    case 20: MinimizeAllWindows(m_ctx); break;
    case 25: MinimizeOtherWindows(m_ctx); break;
    case 30: RestoreAllWindows(m_ctx); break;
    default: break;
    }
}

void QXMain::mnuDynamicItem_Click(int16_t index)
{
    // Menu indices 0 to 19 map to branding rows 1 to 20; for example, index 0 reads OemMenu[1].
    if (index < 0 || index > 19)
        return;
    const std::string &command = m_ctx.shell.branding.OemMenu[static_cast<size_t>(index + 1)].menu_cmd;
    LaunchWebBrowser(m_ctx.folders(), PartnerCommandTarget(command, m_ctx.folders().programRoot()));
}

void QXMain::imgOEM_DblClick()
{
    if (m_ctx.shell.branding.OemBrandingPresent)
        LaunchWebBrowser(m_ctx.folders(), "http://" + m_ctx.shell.branding.OemStrings.logo_link1);
}

void QXMain::imgOEM2_DblClick()
{
    if (m_ctx.shell.branding.OemBrandingPresent)
        LaunchWebBrowser(m_ctx.folders(), "http://" + m_ctx.shell.branding.OemStrings.logo_link2);
}

void QXMain::imgBook_DblClick()
{
    ShowBook();
}

void QXMain::imgChord_DblClick()
{
    if (!m_ctx.shell.ChordPageOpen)
        return;
    // Does nothing unless the chord page is marked open and its window is loaded.
    if (QWidget *page = m_ctx.window(WindowKey::ChordPage)) {
        page->show();
        page->activateWindow();
        page->setFocus();
    }
}

// ---- Help menu -------------------------------------------------------------

QString HelpNotOpenedText(const std::filesystem::path &file, bool found)
{
    // "Not found" and "found but nothing could open it" get different texts.
    if (!found)
        return QStringLiteral("The help file was not found:\r\n\r\n") + shownPath(file);
    return QStringLiteral("The help file could not be opened:\r\n\r\n") + shownPath(file) +
           QStringLiteral("\r\n\r\nThere is no web browser or viewer on this system to open it.");
}

std::filesystem::path ProgramFilePath(const Folders &folders, const std::string &path)
{
    std::filesystem::path p = folders.programRoot();
    // A path that Folders::split rejects adds no parts, leaving the program root.
    for (const std::string &part : Folders::split(path).value_or(std::vector<std::string>()))
        p /= fsPath(part);
    return p;
}

void QXMain::mnuHelpItem_Click(int16_t index)
{
    AppContext &c = m_ctx;
    switch (index) {
    case 1: {
        // Our help pages, from the program folder whatever the current folder.
        const std::string help = c.shell.HelpFile.empty() ? kHelpFile : c.shell.HelpFile;
        // findExisting yields no value when the file is missing. The message then names the path
        // the file would have under the program folder.
        const auto file = c.folders().findExisting(help);
        if (file && OpenOwnDocument(*file))
            break;
        // Nothing happening at all would leave the player guessing.
        dialogs::msgBoxText(HelpNotOpenedText(file ? *file : ProgramFilePath(c.folders(), help), file.has_value()),
                            dialogs::OkOnly + dialogs::Exclamation, std::string(), this);
        break;
    }
    case 8:
        // Disabled when the build has no update check.
        if (c.hooks.CheckForUpdate) {
            // The hook receives show set to true.
            bool show = true;
            c.hooks.CheckForUpdate(c, show);
        }
        break;
    case 11: LaunchWebBrowser(c.folders(), ContactPageAddress(c)); break;
    case 12: LaunchWebBrowser(c.folders(), WebSiteAddress(c)); break;
    case 14: LaunchWebBrowser(c.folders(), "http://" + c.shell.branding.OemStrings.www1); break;
    case 21: {
        // The About window is created once, registered with c.windows, and reused on later calls.
        QWidget *about = c.window(kAboutWindowName);
        if (!about) {
            about = new AboutWindow(c);
            c.windows.add(about);
        }
        about->show();
        about->raise();
        break;
    }
    default: break;
    }
}

// ---- Book menu -------------------------------------------------------------

void QXMain::mnuBookItem_Click(int16_t index)
{
    AppContext &c = m_ctx;
    ShellState &sh = c.shell;
    Folders &folders = c.folders();
    // Hides the picture, clears it and sets the new icon before showing it again.
    auto setBookPicture = [&](const char *icon) {
        imgBook->hide();
        imgBook->setPicture(QImage());
        imgBook->setPicture(ProgramPicture(icon, PictureKind::Icon));
        imgBook->show();
    };
    auto writeNewBook = [&](const std::string &path) {
        // A new book holds the book file's first line only: the number 1.
        const auto target = folders.forWrite(path);
        if (!target)
            throw RuntimeError(ErrBadFileNameOrNumber);
        std::string error;
        if (!saveAtomically(*target, std::string("1\r\n"), &error))
            throw RuntimeError(ErrPathFileAccess);
    };
    // Any error thrown in a case is logged by runLogged. updateBookCommands still runs afterwards.
    runLogged(c.foundation, "QXMain", "mnuBookItem_Click", [&] {
        switch (index) {
        case 0: { // New Book
            const QString typed =
                dialogs::inputBox({"Book name: ", "Enter New Book Name:", ""}, this).value_or(QString()).trimmed();
            const std::optional<std::string> kept = latin1Of(typed);
            sh.BookFileName = kept ? Trim(*kept) : std::string();
            if (typed.isEmpty())
                return;
            if (!kept || !IsValidChars(sh.BookFileName)) {
                sh.BookFileName.clear();
                dialogs::msgBoxText(invalidFileNameMessage(typed, BookNameReason(typed)), dialogs::OkOnly,
                                    std::string(), this);
                return;
            }
            // ".vzb" is added unless the name already ends with it in lower case: "Blues" becomes
            // "Blues.vzb", while "Jazz.VZB" becomes "Jazz.VZB.vzb".
            const std::string ext = ".vzb";
            if (sh.BookFileName.size() < ext.size() ||
                sh.BookFileName.compare(sh.BookFileName.size() - ext.size(), ext.size(), ext) != 0)
                sh.BookFileName += ext;
            const auto path = Folders::join("\\Books", sh.BookFileName);
            if (!path)
                throw RuntimeError(ErrBadFileNameOrNumber);
            // The name stays in BookFileName, but no file is written.
            if (FileExists(folders, *path)) {
                dialogs::msgBox("Warning!  File already exists", dialogs::OkOnly, std::string(), this);
                return;
            }
            // One book at a time: the open one is closed first, as Close Book
            // closes it; when it stays open nothing is created.
            if (sh.BookOpen) {
                // If closing is cancelled or the save fails, BookOpen stays set and the new book
                // is not created.
                mnuBookItem_Click(2);
                if (sh.BookOpen)
                    return;
            }
            // A new book starts with empty lists, not those of a window left loaded.
            if (QWidget *left = c.window(WindowKey::Book))
                c.windows.unload(left);
            writeNewBook(*path);
            // The new book is marked modified, so closing it asks whether to save.
            QWidget *book = c.loadWindow(WindowKey::Book);
            if (!book)
                throw RuntimeError(ErrObjectNotSet);
            book->setWindowTitle(toQ("Book: " + sh.BookFileName));
            sh.BookOpen = true;
            sh.BookModified = true;
            book->show();
            setBookPicture(pictureName(Pic::OpenBook));
            break;
        }
        case 1: { // Open Book
            if (sh.BookOpen) {
                QWidget *book = c.window(WindowKey::Book);
                const std::string caption = book ? fromQ(book->windowTitle()) : std::string();
                dialogs::msgBox(caption + " already opened!\r\n\r\nPlease close current book and try again.",
                                dialogs::OkOnly, std::string(), this);
                return;
            }
            // The toolbar's Open Book: one way to name, resolve and open a book.
            if (!c.hooks.OpenBookDialog)
                throw RuntimeError(ErrObjectNotSet);
            c.hooks.OpenBookDialog(c);
            break;
        }
        case 2: { // Close Book
            QWidget *book = c.window(WindowKey::Book);
            // Hides the window before clearing the flags, and unloads it last.
            auto closeBook = [&] {
                if (book)
                    book->hide();
                sh.BookOpen = false;
                sh.BookModified = false;
                if (book)
                    c.windows.unload(book);
            };
            // Yes saves and closes, No closes without saving, and Cancel leaves everything as it
            // is. All three return before the final update below.
            if (sh.BookModified) {
                const std::string caption = book ? fromQ(book->windowTitle()) : std::string();
                const int answer =
                    dialogs::msgBox("The current Book has been modified.  Do you want to save your changes?",
                                    dialogs::YesNoCancel, "Close Book" + caption, this);
                if (answer == dialogs::Yes) {
                    // A book that could not be written stays open.
                    if (!(c.hooks.SaveBook && book && c.hooks.SaveBook(c, book))) {
                        dialogs::msgBox(kBookNotSavedText, dialogs::OkOnly, std::string(), this);
                        sh.CloseCancelled = true;
                        return;
                    }
                    closeBook();
                    setBookPicture(pictureName(Pic::ClosedBook16));
                    // The two moves cancel each other, leaving the picture where it was.
                    imgBook->move(imgBook->pos() + QPoint(twipsToPixels(100), 0));
                    imgBook->move(imgBook->pos() - QPoint(twipsToPixels(100), 0));
                    update();
                } else if (answer == dialogs::No) {
                    closeBook();
                    imgBook->setPicture(ProgramPicture(pictureName(Pic::ClosedBook16), PictureKind::Icon));
                }
                return;
            }
            closeBook();
            setBookPicture(pictureName(Pic::ClosedBook16));
            update();
            break;
        }
        default: break;
        }
    });
    updateBookCommands();
}

// ---- toolbar ---------------------------------------------------------------

void QXMain::Toolbar1_ButtonClick(const std::string &tag)
{
    AppContext &c = m_ctx;
    // Every toolbar step runs through this one StepRunner under procedure "tb", with the shell's
    // StartupStep.
    StepRunner run(c.foundation, "QXMain", "tb", &c.shell.StartupStep);
    auto S = [&](const std::function<void()> &body) { run(c.shell.StartupStep, body); };
    auto restore = [&](WindowKey key) { RestoreAndFront(c.window(key), false); };
    // Buttons 13 to 16 get the full image for the chosen mode and the half image for the others.
    // For example, chosen 2 ("I&N") gives button 15 "NoteInt" and buttons 13, 14 and 16 their "ht"
    // images; panels then get the same choice.
    auto dots = [&](int16_t chosen) {
        static const char *full[] = {"Interval", "Note", "NoteInt", "IntNote"};
        static const char *half[] = {"htInterval", "htNote", "htNoteInt", "htIntNote"};
        for (int16_t i = 0; i < 4; ++i)
            S([&] { setButtonImage(13 + i, i == chosen ? full[i] : half[i]); });
        S([&] {
            if (!panels)
                throw RuntimeError(ErrObjectNotSet);
            panels->optDots_Click(chosen);
        });
    };
    // Window tags are resolved through the window rows first. Those windows are restored but not
    // brought to the front, and an unknown tag does nothing.
    if (const WindowRow *row = windowRowOf(CommandMenu::Toolbar, 0, tag)) {
        const WindowOpening how{"tb", true, [&](const std::function<void()> &body) { S(body); }};
        if (openWindowRow(*row, how))
            S([&] { restore(row->key); });
    } else if (tag == "FTB") {
        S([&] { FlipFretboardTB(); });
    } else if (tag == "FLR") {
        S([&] { FlipFBLtoR(); });
    } else if (tag == "INT") {
        dots(0);
    } else if (tag == "NOTES") {
        dots(1);
    } else if (tag == "I&N") {
        dots(2);
    } else if (tag == "N&I") {
        dots(3);
    }
}

} // namespace qx
