/*
 * Implements the book window, which shows a book's chord page names in four lists, of which only
 * List1 and List3 are visible, and opens, adds, removes and saves those entries. OpenBook reads at
 * most kMaxBookBytes, parses the text into the lists, and records in m_readWhole whether the read
 * was complete; SaveBook refuses to write over a book that was not read whole. SelectedBookList
 * and SelectedBookEntry are set by clicks and right clicks and are read by the menu handlers.
 * Changes to the lists set the shell's BookModified, which mnuSave_Click checks, and closing the
 * window goes through Exit_Book.
 */
#include "pages/fbook.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "pages/file/pagefile.h"
#include "pages/frmopen1.h"
#include "pages/pagecommands.h"
#include "pages/pagewindow.h"
#include "platform/text.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "resources/picturenames.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"
#include "shell/docking.h"
#include "shell/pictures.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qx {

namespace {

// A null item gives empty text, so a list read through entries() never fails on a missing row.
std::string text(const QListWidgetItem *it)
{
    return it ? fromQ(it->text()) : std::string();
}

std::vector<std::string> entries(const QListWidget *list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(text(list->item(i)));
    return out;
}

void fill(QListWidget *list, const std::vector<std::string> &items)
{
    for (const std::string &s : items)
        list->addItem(toQ(s));
}

} // namespace

fBook::fBook(AppContext &ctx) : m_ctx(ctx)
{
    setObjectName(QLatin1String(WindowName));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setWindowIcon(ProgramIcon(pictureName(Pic::OpenBook32)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    QMenu *book = menuBar->addMenu(QStringLiteral("Book"));
    book->addAction(QStringLiteral("Close Book"), this, [this] { mnuBookItem_Click(2); });
    QMenu *page = menuBar->addMenu(QStringLiteral("Page"));
    page->addAction(QStringLiteral("Add Chord Page"), this, [this] { mnuPageItem_Click(0); });
    page->addSeparator();
    page->addAction(QStringLiteral("Remove Chord Page"), this, [this] { mnuPageItem_Click(11); });
    QMenu *save = menuBar->addMenu(QStringLiteral("Save"));
    save->addAction(QStringLiteral("Save"), this, [this] { mnuSave_Click(); });
    mnuChordPopUp = new QMenu(this);
    popupOpen = mnuChordPopUp->addAction(QStringLiteral("Open"), this, [this] { mnuChordPopUpItem_Click(1); });
    popupRemove = mnuChordPopUp->addAction(QStringLiteral("Remove"), this, [this] { mnuChordPopUpItem_Click(4); });

    Label1 = new QLabel(QStringLiteral("Chord Pages"), this);
    layout->addWidget(Label1);
    // The grey lists are List3 and List4; among the shown lists, List1 gets three parts of the
    // window's height to List3's one. Hidden lists stay in memory so they can be filled, read and
    // saved.
    auto makeList = [&](const char *name, bool grey, bool shown) {
        auto *l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        if (grey) {
            QPalette p = l->palette();
            p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
            l->setPalette(p);
        }
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        if (shown)
            layout->addWidget(l, grey ? 1 : 3);
        else
            l->hide();
        return l;
    };
    List1 = makeList("List1", false, true);
    List3 = makeList("List3", true, true);
    List2 = makeList("List2", false, false);
    List4 = makeList("List4", true, false);
    int16_t n = 1;
    // Clicking an entry records its list as 1 to 4, in the order List1, List2, List3, List4, which
    // listOf maps back; only List1 takes focus on a click.
    for (QListWidget *l : {List1, List2, List3, List4}) {
        const int16_t number = n++;
        connect(l, &QListWidget::itemClicked, this, [this, number, l] {
            SelectedBookList = number;
            if (number == 1)
                l->setFocus();
        });
        connect(l, &QListWidget::customContextMenuRequested, this,
                [this, number](const QPoint &) { listRightClick(number); });
    }
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(ProgressBar1);
    ProgressBar1->hide();
    // The position and size are given in twips and converted to pixels.
    setGeometry(twipsToPixels(150), twipsToPixels(840), twipsToPixels(3945), twipsToPixels(4860));
    Form_Load();
}

fBook::~fBook() = default;

void fBook::Form_Load()
{
    // Loading opens no book: the commands that open or create one set BookOpen.
    SelectedBookList = 0;
    ProgressBar1->hide();
    RegisterDockWindow(m_ctx, this, std::string());
}

// Any number outside 1 to 4, including the 0 that marks no selection, gives null, and callers
// return at once when they get it.
QListWidget *fBook::listOf(int16_t n) const
{
    switch (n) {
    case 1: return List1;
    case 2: return List2;
    case 3: return List3;
    case 4: return List4;
    default: return nullptr;
    }
}

// Takes a snapshot of all four lists, hidden ones included, so the book file is written with every
// list it was read with.
BookLists fBook::lists() const
{
    BookLists l;
    l.List1 = entries(List1);
    l.List2 = entries(List2);
    l.List3 = entries(List3);
    l.List4 = entries(List4);
    return l;
}

void fBook::OpenBook(const std::filesystem::path &file)
{
    std::string bytes;
    BookLists l;
    BookReadResult res;
    bool cut = false;
    const QString shown = shownPath(file.filename());
    // A file that cannot be read becomes an incomplete result with a file-not-found error, so the
    // message box and the log below report it like any other failed read.
    if (!readFileHead(file, bytes, kMaxBookBytes, cut)) {
        res.complete = false;
        res.errNumber = ErrFileNotFound;
        res.errDescription = ErrorText(ErrFileNotFound);
        res.message = "Error: " + Str(static_cast<long long>(res.errNumber)) + " - " + res.errDescription;
    } else {
        // A book longer than what is read ends at its last whole line.
        if (cut)
            bytes.erase(bytes.find_last_of('\n') == std::string::npos ? 0 : bytes.find_last_of('\n') + 1);
        const Folders &folders = m_ctx.folders();
        res = ParseBookText(
            bytes, [&](const std::string &rel) { return folders.fileExists(rel); }, l);
        // A cut file that parsed cleanly is still marked incomplete and bounded, so it is reported
        // and never written over.
        if (cut && res.complete) {
            res.complete = false;
            res.bounded = true;
        }
    }
    // The reader's own message, or one that names the file whole.
    QString message = toQ(res.message);
    if (res.notABook)
        message = QStringLiteral("\"") + shown +
                  QStringLiteral("\" is not a book this program can read.  The file is left as it is.");
    else if (res.bounded)
        message = QStringLiteral("Book \"") + shown +
                  QStringLiteral("\" is longer than the book window lists: entries after the first ") +
                  QString::number(kMaxBookRecords - 1) +
                  QStringLiteral(" were left out.  The book is not saved automatically.");
    fill(List1, l.List1);
    fill(List2, l.List2);
    fill(List3, l.List3);
    fill(List4, l.List4);
    // Only a complete read allows SaveBook to write the book back.
    m_readWhole = res.complete;
    // Entries left out are said once, with the reason the read stopped.
    QString leftOut;
    if (res.leftOut > 0 && !res.notABook)
        leftOut = QStringLiteral("Book \"") + shown + QStringLiteral("\": ") + QString::number(res.leftOut) +
                  (res.leftOut == 1 ? QStringLiteral(" entry was") : QStringLiteral(" entries were")) +
                  QStringLiteral(" left out: a page name must be one file name, without a folder or control "
                                 "characters.");
    // An incomplete read shows its message together with any left-out notice and logs the error; a
    // complete read with skipped entries only shows the notice.
    if (!res.complete) {
        dialogs::msgBoxText(leftOut.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + leftOut,
                            dialogs::OkOnly, std::string(), this);
        LogError(m_ctx.foundation, "mQX_Routines", "OpenBook", res.errNumber,
                 res.errDescription.empty() ? fromQ(message) : res.errDescription);
    } else if (!leftOut.isEmpty()) {
        dialogs::msgBoxText(leftOut, dialogs::OkOnly, std::string(), this);
    }
}

bool fBook::SaveBook()
{
    const std::string caption = fromQ(windowTitle());
    // The book's name is the window title after its first six characters: a 10-character title
    // gives a 4-character name, and a title of six characters or fewer gives an empty name, which
    // IsSinglePageName then judges.
    const std::string name = caption.size() > 6 ? caption.substr(6) : std::string();
    if (!m_readWhole) {
        LogError(m_ctx.foundation, "mQX_Routines", "SaveBook", ErrInvalidFileFormat,
                 "The book was not read whole and is not written over");
        return false;
    }
    const auto rel = IsSinglePageName(name) ? Folders::join(kBookFolder, name) : std::nullopt;
    const auto target = rel ? m_ctx.folders().forWrite(*rel) : std::nullopt;
    std::string error;
    // The book is written through saveAtomically, and a failure is logged with that function's own
    // error text when it gives one.
    if (!target || !saveAtomically(*target, BookFileText(lists()), &error)) {
        LogError(m_ctx.foundation, "mQX_Routines", "SaveBook", ErrPathFileAccess,
                 error.empty() ? ErrorText(ErrPathFileAccess) : error);
        return false;
    }
    // The modified flag is cleared only after a successful write.
    m_ctx.shell.BookModified = false;
    return true;
}

// Compares whole entries exactly, by a linear scan of the list.
bool fBook::CheckListDups(const QListWidget *list, const std::string &name)
{
    for (int i = 0; i < list->count(); ++i)
        if (text(list->item(i)) == name)
            return true;
    return false;
}

void fBook::OpenChordPageFromBook(std::string name, bool &notFound)
{
    notFound = false;
    OpenChordPage(m_ctx, name, notFound);
    // The bar is hidden after the open, whatever the open left it showing.
    ProgressBar1->hide();
}

void fBook::List1_DblClick()
{
    // While a chord page is open, a double click only brings that page forward; the clicked entry
    // is not opened.
    if (m_ctx.shell.ChordPageOpen) {
        if (QWidget *page = m_ctx.window(ChordPageWindow::WindowName)) {
            RestoreAndFront(page, true);
            page->show();
        }
        return;
    }
    const int row = List1->currentRow();
    if (row < 0)
        return;
    bool notFound = false;
    // Entries are bare names ("Take.vzc" for "Take.vzc.vzc"): the extension
    // goes back on as it does when the book is written.
    runLogged(m_ctx.foundation, WindowName, "List1_DblClick",
              [&] { OpenChordPageFromBook(text(List1->item(row)) + kPageExtension, notFound); });
}

void fBook::RemovePageFromBook(int16_t &list)
{
    QListWidget *l = listOf(list);
    if (!l)
        return;
    if (dialogs::msgBox("Remove Page from Book?", dialogs::YesNo, "Remove Page", this) != dialogs::Yes)
        return;
    const int row = l->currentRow();
    // Confirming with no row selected raises an error for the surrounding runLogged call;
    // declining the question does nothing at all.
    if (row < 0)
        throw RuntimeError(ErrInvalidCall);
    delete l->takeItem(row);
    m_ctx.shell.BookModified = true;
    // The selection is reset through the reference, so the removed row is no longer treated as the
    // selected list.
    list = 0;
}

void fBook::mnuPageItem_Click(int16_t index)
{
    AppContext &c = m_ctx;
    runLogged(c.foundation, WindowName, "mnuPageItem_Click", [&] {
        // Index 11 is the "Remove Chord Page" menu entry and 0 is "Add Chord Page"; any other
        // index does nothing.
        if (index == 11) {
            RemovePageFromBook(SelectedBookList);
            return;
        }
        if (index != 0)
            return;
        OpenDialogRequest request = AddChordPageRequest();
        request.forBook = true;
        const OpenDialogOutcome out = RunOpenDialog(c, request);
        // Only an answer opens, creates or lists a page: the name comes
        // with it, and it is one the book file can hold.
        if (!out.name)
            return;
        const int16_t response = out.response;
        c.shell.ChordPageFileName = WithExtension(*out.name, kPageExtension);
        // The last four characters are dropped, so the list holds the name without the extension
        // that List1_DblClick adds back.
        const std::string entry = c.shell.ChordPageFileName.substr(0, c.shell.ChordPageFileName.size() - 4);
        const bool pageWindow = c.hasLoader(ChordPageWindow::WindowName);
        // A page already open is only brought forward: its unsaved changes
        // stay unsaved, and only a page loaded here starts unmodified.
        const bool pageWasOpen = c.shell.ChordPageOpen;
        // Only a page that was not open before the dialog and now has a window counts as loaded
        // here, so a page that was already open keeps its modified flag.
        const auto pageLoaded = [&] { return !pageWasOpen && c.window(ChordPageWindow::WindowName) != nullptr; };
        // Nothing is opened when no page window can be loaded; a page that is already open is only
        // brought forward through List1_DblClick.
        auto openPage = [&] {
            if (!pageWindow)
                return;
            if (c.shell.ChordPageOpen) {
                List1_DblClick();
                return;
            }
            bool notFound = false;
            OpenChordPageFromBook(c.shell.ChordPageFileName, notFound);
        };
        switch (response) {
        case frmOpen1::Create: {
            const auto rel = Folders::join(kPageFolder, c.shell.ChordPageFileName);
            if (!rel || !IsSinglePageName(c.shell.ChordPageFileName))
                throw RuntimeError(ErrBadFileNameOrNumber);
            // An existing page is never emptied.
            CreateOnce(c, *rel, "2", "Chord page \"" + c.shell.ChordPageFileName + "\"");
            openPage();
            if (!CheckListDups(List1, entry))
                List1->addItem(toQ(entry));
            // Creating marks the book modified even when the name was already listed, while
            // opening an existing page marks it only when a new entry is added.
            c.shell.BookModified = true;
            if (pageLoaded())
                c.shell.ChordPageModified = false;
            break;
        }
        case frmOpen1::OpenExisting:
            openPage();
            if (!CheckListDups(List1, entry)) {
                List1->addItem(toQ(entry));
                c.shell.BookModified = true;
                if (pageLoaded())
                    c.shell.ChordPageModified = false;
            }
            break;
        default: break;
        }
    });
}

void fBook::mnuSave_Click()
{
    bool ok = true;
    // An unmodified book is not written, yet the message still reads "Book Saved.".
    if (m_ctx.shell.BookModified)
        ok = SaveBook();
    dialogs::msgBox(ok ? "Book Saved." : "The book could not be saved.", dialogs::OkOnly, std::string(), this);
}

void fBook::mnuBookItem_Click(int16_t index)
{
    if (index == 2)
        Exit_Book(m_ctx);
}

void fBook::listRightClick(int16_t list, bool popup)
{
    QListWidget *l = listOf(list);
    if (!l)
        return;
    SelectedBookList = list;
    SelectedBookEntry = static_cast<int16_t>(l->currentRow());
    // Open is offered only for List1 and List2, and only List1 is opened by the Open item.
    popupOpen->setEnabled(list == 1 || list == 2);
    popupRemove->setEnabled(true);
    if (popup)
        mnuChordPopUp->popup(QCursor::pos());
}

void fBook::mnuChordPopUpItem_Click(int16_t index)
{
    // A negative entry means the right click found no current row, so no Open or Remove is
    // attempted.
    if (SelectedBookEntry < 0) {
        dialogs::msgBox("Warning: No page selected.", dialogs::YesNo, "Remove Page", this);
        return;
    }
    if (index == 1) {
        if (SelectedBookList == 1)
            List1_DblClick();
        SelectedBookList = 0;
    } else if (index == 4) {
        runLogged(m_ctx.foundation, WindowName, "mnuChordPopUpItem_Click",
                  [&] { RemovePageFromBook(SelectedBookList); });
    }
}

void fBook::closeEvent(QCloseEvent *event)
{
    // The close box closes the book: asked once; Cancel keeps it open.
    if (!m_closing && m_ctx.shell.BookOpen && m_ctx.window(WindowName) == this) {
        m_closing = true;
        Exit_Book(m_ctx);
        m_closing = false;
        if (m_ctx.shell.BookOpen) {
            event->ignore();
            return;
        }
    }
    // The dock registration made in Form_Load is removed only when the window really closes.
    UnregisterDockWindow(m_ctx, this);
    QWidget::closeEvent(event);
}

} // namespace qx
