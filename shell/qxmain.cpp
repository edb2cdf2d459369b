/*
 * Builds the main window: the menus, a toolbar with a picture strip at its right end, a hidden
 * patch combo, and the panels' widget as central widget, or a placeholder when the panels hook
 * gives none. Each menu, toolbar and picture command is routed through Handler, which hands it to
 * runLogged under its procedure name. Command enablement is recomputed from the kProgramWindows
 * rows, the context's loaders and hooks, and whether panels exist. The InstrumentView methods
 * forward to the panels when they exist; otherwise they keep the value, do nothing or throw. The
 * file also holds the 16x16 image list, the fixed picture and toolbar tables, the mode names and
 * the maker's site addresses.
 */
#include "shell/arrange.h"
#include "shell/qxmain.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/docking.h"
#include "shell/interfaces.h"
#include "shell/pictures.h"
#include "shell/startwindows.h"
#include "resources/picturenames.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace qx {

// ---- image list ------------------------------------------------------------

void ImageList::add(const std::string &key, const QImage &picture)
{
    // A duplicate is refused before anything changes, so m_keys holds each key once, in the order
    // it was added.
    if (m_images.count(key))
        throw RuntimeError(35602, "Key is not unique in collection");
    // m_keys keeps the insertion order, which the image map alone does not keep.
    m_keys.push_back(key);
    // Every picture is stretched to 16x16 without keeping its aspect ratio: a 32x24 picture has
    // its width halved and its height cut to two thirds.
    m_images[key] = picture.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool ImageList::contains(const std::string &key) const
{
    return m_images.count(key) != 0;
}

const QImage &ImageList::image(const std::string &key) const
{
    const auto it = m_images.find(key);
    // An unknown key throws rather than giving an empty image, so a wrong key in setButtonImage
    // surfaces as a logged error.
    if (it == m_images.end())
        throw RuntimeError(35601, "Element not found");
    return it->second;
}

void ImageList::clear()
{
    // Both containers are cleared together, so the key order and the images stay in step.
    m_keys.clear();
    m_images.clear();
}

// Built once on first call and returned by reference. The 32 keys are distinct, as ImageList::add
// requires. A key need not match its picture's name: ChordDiagram16 uses CD32.
const std::array<ImageListEntry, 32> &ImageListEntries()
{
    static const std::array<ImageListEntry, 32> entries = {{
        {"Diskette16red", pictureName(Pic::Diskette16red), true},
        {"Diskette16yellow", pictureName(Pic::Diskette16yellow), true},
        {"Diskette16black", pictureName(Pic::Diskette16Black), false},
        {"Diskette16blue", pictureName(Pic::Diskette16blue), false},
        {"Diskette16green", pictureName(Pic::Diskette16green), true},
        {"ChordDiagram16", pictureName(Pic::CD32), true},
        {"ChordPage16", pictureName(Pic::ChordPage), false},
        {"OpenBook16", pictureName(Pic::OpenBook16), true},
        {"BookClosed16", pictureName(Pic::BookClosed16), true},
        {"PrintPreview16", pictureName(Pic::PrintPreview16), true},
        {"PrintPreview", pictureName(Pic::PrintPreview), false},
        {"RevLookup16", pictureName(Pic::ReverseLookup), false},
        {"FlipTB", pictureName(Pic::FlipTB), false},
        {"FlipLR", pictureName(Pic::FlipLR), false},
        {"ChordSub16", pictureName(Pic::Scale16), false},
        {"CGW", pictureName(Pic::CGW), false},
        {"Copy2Clipboard16", pictureName(Pic::Copy2Clipboard16), false},
        {"Interval", pictureName(Pic::Dot1), false},
        {"Note", pictureName(Pic::DotC), false},
        {"IntNote", pictureName(Pic::IntNote), false},
        {"htIntNote", pictureName(Pic::htIntNote), false},
        {"NoteInt", pictureName(Pic::NoteInt), false},
        {"htNoteInt", pictureName(Pic::htNoteInt), false},
        {"htInterval", pictureName(Pic::htDot1), false},
        {"htNote", pictureName(Pic::htDotC), false},
        {"htIntAndNote", pictureName(Pic::htIntAndNotes), false},
        {"editCD", pictureName(Pic::editCD), false},
        {"ResetForm", pictureName(Pic::ResetForm), true},
        {"Delete", pictureName(Pic::Delete), true},
        {"Print", pictureName(Pic::Print), false},
        {"pickinfo", pictureName(Pic::pickinfo), false},
        {"Diskette16BlackSA", pictureName(Pic::Diskette16BlackSA), false},
    }};
    return entries;
}

// Entry b-1 describes toolbar button b, and updateCommandStates reads the tooltip from it. Entries
// with all fields empty have no picture, tip or tag. The six tags OCD, ORL, OCS, OSD, OBK and OCP
// also name buttons in kProgramWindows.
const std::array<ToolbarButtonSpec, 16> &ToolbarButtonSpecs()
{
    static const std::array<ToolbarButtonSpec, 16> specs = {{
        {"ChordDiagram16", "Open Chord Diagrams", "OCD"},
        {"editCD", "Open Glimmet - Chord Diagram Editor", "PBM"},
        {"RevLookup16", "Open Reverse Lookup", "ORL"},
        {"ChordSub16", "Open Chord and Chord Substitution", "OCS"},
        {"CGW", "Open Scale Diagram", "OSD"},
        {"", "", ""},
        {"BookClosed16", "Open Book", "OBK"},
        {"ChordPage16", "Open Chord Page", "OCP"},
        {"", "", ""},
        {"FlipTB", "Flip Fretboard Top to Bottom", "FTB"},
        {"FlipLR", "Flip Fretboard Left to Right", "FLR"},
        {"", "", ""},
        {"Interval", "Display Fretboard Dots as Intervals", "INT"},
        {"htNote", "Display Fretboard Dots as Notes", "NOTES"},
        {"htNoteInt", "Display Fretboard Dots as Both Intervals and Notes", "I&N"},
        {"htIntNote", "Display Fretboard Dots as Both Notes and Intervals", "N&I"},
    }};
    return specs;
}

std::vector<std::string> InstrumentFolderNames(AppContext &ctx)
{
    // A folder without a definition (an empty one left in the user folder)
    // is no instrument.
    return InstrumentNames(ctx.folders());
}

// Indexes 0 to 2 follow the order of the Mode menu's items; any other index gives an empty string.
const char *ModeName(int16_t index)
{
    switch (index) {
    case 0: return "Beginner";
    case 1: return "Intermediate";
    case 2: return "Advanced";
    default: return "";
    }
}

// The inverse of ModeName, by exact, case-sensitive match. Since only indexes 0 to 2 are tried,
// any other text, the empty string included, gives -1.
int16_t ModeIndexOf(const std::string &mode)
{
    for (int16_t i = 0; i < 3; ++i)
        if (mode == ModeName(i))
            return i;
    return -1;
}

std::string MakerHost(const AppContext &ctx)
{
    // The host comes from the Preferences setting MakerHost, with a built-in default when that
    // setting is unset.
    return ctx.getSetting("Preferences", "MakerHost", "www.pelmora.example");
}

std::string ContactPageAddress(const AppContext &ctx)
{
    // The UI GUID setting, as getSetting returns it, becomes the last query value.
    return "http://" + MakerHost(ctx) + "/mailpz.php?to=pzl&ap=" + ctx.getSetting("UI", "GUID");
}

std::string WebSiteAddress(const AppContext &ctx)
{
    return "http://" + MakerHost(ctx);
}

// ---- the window ------------------------------------------------------------

namespace {

// A menu item whose caption uses "&" for its access key.
QAction *Item(QMenu *menu, std::map<int, QAction *> &items, int index, const char *caption)
{
    // The map slot is the item's designed index, not its position in the menu, so the click
    // handlers and updateCommandStates address the item by that number.
    QAction *a = menu->addAction(QString::fromLatin1(caption));
    items[index] = a;
    return a;
}

} // namespace

// Order matters here: the context learns of this window first, the menus come before the pictures
// because buildPictures adds its strip to Toolbar1, and updateCommandStates runs last, once the
// panels are known.
QXMain::QXMain(AppContext &ctx)
    : QMainWindow(nullptr), m_ctx(ctx), Step(ctx.foundation, "QXMain", "fMnLoad", &ctx.shell.StartupStep)
{
    setObjectName(QString::fromLatin1(kMainWindowName));
    setWindowTitle(QStringLiteral("Quexel"));
    ctx.main = this;
    ctx.windows.add(this, true);
    // Placed at the screen's corner before it shows: the frame a window
    // manager adds must end up on the screen too.
    KeepOnScreenWhenShown(this);
    buildMenus();
    buildPictures();

    // A hidden combo that holds the patch list; selectedPatch reads the data of its current item.
    Combo11 = new QComboBox(this);
    Combo11->setObjectName(QStringLiteral("Combo11"));
    Combo11->setVisible(false);
    m_patchList = std::make_unique<ComboPatchList>(*Combo11);

    // A missing hook or a null result leaves panels null, which disables the panel commands and
    // makes the InstrumentView setters do nothing.
    if (ctx.hooks.createPanels)
        panels = ctx.hooks.createPanels(ctx, *this);
    if (panels && panels->widget()) {
        setCentralWidget(panels->widget());
    } else {
        auto *placeholder = new QWidget(this);
        // Without panels, the window still keeps a minimum size of 12000 by 6000 twips.
        placeholder->setMinimumSize(twipsToPixels(12000), twipsToPixels(6000));
        setCentralWidget(placeholder);
    }
    updateCommandStates();
}

QXMain::~QXMain()
{
    // The pointer is cleared only while it still names this window, so a main window registered
    // later is not unset.
    if (m_ctx.main == this)
        m_ctx.main = nullptr;
}

void QXMain::buildMenus()
{
    QMenuBar *bar = menuBar();

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("&Exit"));
    // Exit runs as a logged step, like every other command.
    onTriggered(mnuExit, "Exit_QX", [this] { Exit_QX(); });

    mnuView = bar->addMenu(QStringLiteral("&View"));
    Item(mnuView, mnuViewItem, 2, "&Chord Diagram Generation");
    Item(mnuView, mnuViewItem, 4, "&Reverse Chord Lookup");
    Item(mnuView, mnuViewItem, 6, "&Scale Modes and Chords");
    Item(mnuView, mnuViewItem, 8, "Scale and &Fretboard Diagram");
    Item(mnuView, mnuViewItem, 10, "Chord &Page");
    // The init-capture copies the index into the lambda, because a structured binding cannot be
    // captured by name before C++20.
    for (auto &[i, a] : mnuViewItem)
        onTriggered(a, "mnuViewItem_Click", [this, i = i] { mnuViewItem_Click(static_cast<int16_t>(i)); });

    mnuInstrument = bar->addMenu(QStringLiteral("&Instrument"));
    // Item 0 exists in the design, with an empty caption.
    QAction *first = mnuInstrument->addAction(QString());
    first->setCheckable(true);
    // CheckShownInstrument walks mnuInstrumentList and compares each entry's data with the current
    // instrument.
    mnuInstrumentList.push_back(first);
    onTriggered(first, "mnuInstrumentList_Click", [this] { mnuInstrumentList_Click(0); });

    mnuBook = bar->addMenu(QStringLiteral("&Book"));
    Item(mnuBook, mnuBookItem, 0, "New Book");
    Item(mnuBook, mnuBookItem, 1, "Open Book");
    Item(mnuBook, mnuBookItem, 2, "Close Book");
    for (auto &[i, a] : mnuBookItem)
        onTriggered(a, "mnuBookItem_Click", [this, i = i] { mnuBookItem_Click(static_cast<int16_t>(i)); });
    // The book window may close its book by itself.
    connect(mnuBook, &QMenu::aboutToShow, this, [this] { updateBookCommands(); });

    // The Chord menu is never added to the menu bar; popupChordMenu shows it as a context menu.
    mnuChordDiagram = new QMenu(QStringLiteral("&Chord"), this);
    Item(mnuChordDiagram, mnuChordDiagramItem, 2, "Play Chord");
    Item(mnuChordDiagram, mnuChordDiagramItem, 3, "Copy to Chord page");
    Item(mnuChordDiagram, mnuChordDiagramItem, 10, "Chord Information");
    Item(mnuChordDiagram, mnuChordDiagramItem, 50, "Open Chord Diagram Bitmap Editor");
    Item(mnuChordDiagram, mnuChordDiagramItem, 52, "Save Chord Diagram as Bitmap (.bmp, .jpg)");
    Item(mnuChordDiagram, mnuChordDiagramItem, 54, "Copy Chord Diagram to Clipboard");
    for (auto &[i, a] : mnuChordDiagramItem)
        onTriggered(a, "mnuChordDiagramItem_Click",
                    [this, i = i] { mnuChordDiagramItem_Click(static_cast<int16_t>(i)); });

    mnuMode = bar->addMenu(QStringLiteral("&Mode"));
    // The indexes 0 to 2 match ModeName's order, which the click handler receives.
    const char *modes[] = {"&Beginner", "&Intermediate", "&Advanced"};
    for (int16_t i = 0; i < 3; ++i) {
        mnuModeItem[static_cast<size_t>(i)] = mnuMode->addAction(QString::fromLatin1(modes[i]));
        mnuModeItem[static_cast<size_t>(i)]->setCheckable(true);
        onTriggered(mnuModeItem[static_cast<size_t>(i)], "mnuModeItem_Click", [this, i] { mnuModeItem_Click(i); });
    }

    mnuTools = bar->addMenu(QStringLiteral("&Tools"));
    Item(mnuTools, mnuToolsItem, 20, "&Setup");
    // Separators are stored under their designed indexes as well, but only items 20 and 26 get
    // handlers.
    mnuToolsItem[24] = mnuTools->addSeparator();
    Item(mnuTools, mnuToolsItem, 26, "&Create Desktop Shortcut");
    for (int i : {20, 26})
        onTriggered(mnuToolsItem[i], "mnuToolsItem_Click", [this, i] { mnuToolsItem_Click(static_cast<int16_t>(i)); });

    mnuWindows = bar->addMenu(QStringLiteral("&Windows"));
    Item(mnuWindows, mnuWindowsItems, 10, "Cascade");
    Item(mnuWindows, mnuWindowsItems, 20, "Minimize All Windows");
    Item(mnuWindows, mnuWindowsItems, 25, "Minimize All except Main Lookup");
    Item(mnuWindows, mnuWindowsItems, 30, "Restore All Windows");
    for (auto &[i, a] : mnuWindowsItems)
        onTriggered(a, "mnuWindowsItems_Click", [this, i = i] { mnuWindowsItems_Click(static_cast<int16_t>(i)); });

    // The partner menu: hidden unless partner branding is present; its
    // designed entry 1 has no caption and is disabled.
    mnuDynamic = new QMenu(QString(), this);
    // The menu bar's action for the menu is what hides and disables the menu; hiding the QMenu
    // alone would leave its entry on the bar.
    mnuDynamicAction = bar->addMenu(mnuDynamic);
    mnuDynamicAction->setVisible(false);
    mnuDynamicAction->setEnabled(false);
    QAction *designed = mnuDynamic->addAction(QString());
    designed->setEnabled(false);
    mnuDynamicItem[1] = designed;
    onTriggered(designed, "mnuDynamicItem_Click", [this] { mnuDynamicItem_Click(1); });

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    for (QMenu *m : {mnuFile, mnuView, mnuInstrument, mnuBook, mnuChordDiagram, mnuMode, mnuTools, mnuWindows, mnuHelp})
        m->setToolTipsVisible(true);
    Item(mnuHelp, mnuHelpItem, 1, "Quexel Help")->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelpItem[2] = mnuHelp->addSeparator();
    Item(mnuHelp, mnuHelpItem, 8, "Check for Updates");
    mnuHelpItem[10] = mnuHelp->addSeparator();
    Item(mnuHelp, mnuHelpItem, 11, "Contact The Pelmorist");
    // The caption includes the configured host, read once when the menu is built.
    mnuHelpItem[12] = mnuHelp->addAction(toQ("Goto " + MakerHost(m_ctx)));
    // Item 14 has an empty caption and is hidden and disabled, yet it is still wired to the help
    // handler below.
    Item(mnuHelp, mnuHelpItem, 14, "");
    mnuHelpItem[14]->setVisible(false);
    mnuHelpItem[14]->setEnabled(false);
    mnuHelpItem[20] = mnuHelp->addSeparator();
    Item(mnuHelp, mnuHelpItem, 21, "&About Quexel...");
    for (int i : {1, 8, 11, 12, 14, 21})
        onTriggered(mnuHelpItem[i], "mnuHelpItem_Click", [this, i] { mnuHelpItem_Click(static_cast<int16_t>(i)); });

    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    // Buttons are numbered 1 to 16 in Toolbar1Buttons. The handler reads the tag from the action's
    // data at click time, so a tag set after this loop is the one used.
    for (int b = 1; b <= 16; ++b) {
        QAction *a = Toolbar1->addAction(QString());
        Toolbar1Buttons[static_cast<size_t>(b)] = a;
        onTriggered(a, "Toolbar1_ButtonClick", [this, a] { Toolbar1_ButtonClick(fromQ(a->data().toString())); });
    }
}

void QXMain::buildPictures()
{
    // The book, chord page and song page pictures and the partner logos sit
    // at the right end of the toolbar row.
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    // Creates a stretched image control of a fixed pixel size and appends it to the strip's row.
    auto make = [&](const char *name, int w, int h) {
        auto *c = new ImageControl(strip);
        c->setObjectName(QString::fromLatin1(name));
        c->setFixedSize(w, h);
        c->setStretch(true);
        row->addWidget(c);
        return c;
    };
    imgBook = make("imgBook", 16, 16);
    imgChord = make("imgChord", 16, 16);
    imgSong = make("imgSong", 16, 16);
    // Each partner logo is half of 2025 twips wide, converted to pixels before halving, and 24
    // pixels high.
    imgOEM = make("imgOEM", twipsToPixels(2025) / 2, 24);
    imgOEM2 = make("imgOEM2", twipsToPixels(2025) / 2, 24);
    imgOEM->setVisible(false);
    imgOEM2->setVisible(false);
    // No book is open at start.
    imgBook->setPicture(programPicture(pictureName(Pic::ClosedBook16)));
    // The expanding spacer pushes the strip to the right end of the toolbar.
    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    Toolbar1->addWidget(strip);
    // Double-clicks on the pictures run as logged steps, like the menu commands.
    connect(imgOEM, &ImageControl::doubleClicked, this,
            [this] { Handler("imgOEM_DblClick", [this] { imgOEM_DblClick(); }); });
    connect(imgOEM2, &ImageControl::doubleClicked, this,
            [this] { Handler("imgOEM2_DblClick", [this] { imgOEM2_DblClick(); }); });
    connect(imgBook, &ImageControl::doubleClicked, this,
            [this] { Handler("imgBook_DblClick", [this] { imgBook_DblClick(); }); });
    connect(imgChord, &ImageControl::doubleClicked, this,
            [this] { Handler("imgChord_DblClick", [this] { imgChord_DblClick(); }); });
}

void QXMain::Handler(const char *procedure, const std::function<void()> &handler)
{
    // Every command path ends here: the handler goes to runLogged with the QXMain module name and
    // the procedure's name.
    runLogged(m_ctx.foundation, "QXMain", procedure, handler);
}

void QXMain::onTriggered(QAction *action, const char *procedure, std::function<void()> handler)
{
    // Only the procedure's pointer is captured, so it must outlive the connection; each caller
    // here passes a string literal.
    connect(action, &QAction::triggered, this,
            [this, procedure, handler = std::move(handler)] { Handler(procedure, handler); });
}

void QXMain::setButtonImage(int button, const std::string &key)
{
    // at() throws std::out_of_range for a number outside the array, and image() throws for a key
    // that is not in ImageList1.
    QAction *a = Toolbar1Buttons.at(static_cast<size_t>(button));
    a->setProperty("imageKey", toQ(key));
    a->setIcon(QIcon(QPixmap::fromImage(ImageList1.image(key))));
}

void QXMain::CheckShownInstrument()
{
    // An item is checked only when it has a caption and its data equals the current instrument, so
    // the empty designed item 0 is never checked.
    for (QAction *a : mnuInstrumentList)
        a->setChecked(!a->text().isEmpty() && fromQ(a->data().toString()) == m_ctx.foundation.CurrentInstrument);
}

// Runs each time the Book menu opens, and from updateCommandStates.
void QXMain::updateBookCommands()
{
    // Close Book has nothing to close without an open book.
    if (QAction *close = mnuBookItem[2])
        close->setEnabled(m_ctx.shell.BookOpen);
}

void QXMain::updateCommandStates()
{
    // An item whose window or service does not exist yet says so.
    const QString missing = QString::fromLatin1(kNotAvailableTip);
    auto enable = [&](QAction *a, bool on) {
        if (!a)
            return;
        a->setEnabled(on);
        a->setToolTip(on ? QString() : missing);
    };
    const AppContext &c = m_ctx;
    // The windows' commands: each needs its window's loader and what the row
    // names beside it.
    std::map<std::pair<CommandMenu, int>, bool> items;
    std::map<std::string, bool> tags;
    for (const WindowRow &row : kProgramWindows)
        for (const WindowCommand &command : row.commands) {
            // Unused slots of a row's three commands keep the default None and are skipped.
            if (command.menu == CommandMenu::None)
                continue;
            // For example, item View 10 is enabled only when a ChordPage loader exists and
            // HaveAddChordPage returns true.
            const bool on = c.hasLoader(row.key) && (!command.alsoNeeds || command.alsoNeeds(c));
            if (command.menu == CommandMenu::Toolbar) {
                auto [at, added] = tags.emplace(command.tag, on);
                at->second = at->second && on;
            } else {
                auto [at, added] = items.emplace(std::pair(command.menu, int(command.index)), on);
                at->second = at->second && on;
            }
        }
    // Only the four menus that window rows name are mapped; the throw is unreachable, because
    // items never holds None or Toolbar.
    auto menuItems = [&](CommandMenu menu) -> std::map<int, QAction *> & {
        switch (menu) {
        case CommandMenu::View: return mnuViewItem;
        case CommandMenu::Book: return mnuBookItem;
        case CommandMenu::Chord: return mnuChordDiagramItem;
        case CommandMenu::Tools: return mnuToolsItem;
        default: break;
        }
        throw RuntimeError(ErrObjectNotSet, "No such menu");
    };
    for (const auto &[item, on] : items) {
        auto &menu = menuItems(item.first);
        const auto at = menu.find(item.second);
        // An index whose action was never built is skipped.
        if (at != menu.end())
            enable(at->second, on);
    }
    updateBookCommands();
    // The commands of services and of the panels.
    enable(mnuHelpItem[8], static_cast<bool>(c.hooks.CheckForUpdate));
    const bool havePanels = panels != nullptr;
    // Play Chord needs only the panels, while the copy, editor, save and clipboard items also need
    // the ChordImageAction hook.
    enable(mnuChordDiagramItem[2], havePanels);
    for (int i : {3, 50, 52, 54})
        enable(mnuChordDiagramItem[i], havePanels && static_cast<bool>(c.hooks.ChordImageAction));
    // A tag found in the window rows takes the rows' result, the six fretboard display tags need
    // the panels, and any other tag, PBM included, stays enabled. Example: with no ChordDiagram
    // loader, OCD is disabled and its tip reads "Open Chord Diagrams (" plus the lowercased
    // not-available tip plus ")".
    for (int b = 1; b <= 16; ++b) {
        QAction *a = Toolbar1Buttons[static_cast<size_t>(b)];
        if (!a || a->isSeparator())
            continue;
        const std::string tag = fromQ(a->data().toString());
        bool on = true;
        if (const auto window = tags.find(tag); window != tags.end())
            on = window->second;
        else if (tag == "FTB" || tag == "FLR" || tag == "INT" || tag == "NOTES" || tag == "I&N" || tag == "N&I")
            on = havePanels;
        a->setEnabled(on);
        // Button b's tip is entry b-1 of ToolbarButtonSpecs.
        const QString tip = QString::fromLatin1(ToolbarButtonSpecs()[static_cast<size_t>(b - 1)].toolTip);
        a->setToolTip(on ? tip : tip + QStringLiteral(" (") + missing.toLower() + QStringLiteral(")"));
    }
}

// ---- InstrumentView --------------------------------------------------------

std::string QXMain::fretboardOrientation() const
{
    // With panels, this reads the fret window's orientation; without them, it reads the value last
    // set here.
    return panels ? panels->fretWindow().orientation : m_orientation;
}

void QXMain::setFretboardOrientation(const std::string &orientation)
{
    // Kept here too: without panels the value still reads back.
    m_orientation = orientation;
    if (panels)
        panels->setFretboardOrientation(orientation);
}

void QXMain::FlipFretboardTB()
{
    // Flipping needs the panels; without them it throws ErrObjectNotSet, which fails the calling
    // step.
    if (!panels)
        throw RuntimeError(ErrObjectNotSet);
    panels->FlipFretboardTB();
}

void QXMain::FlipFBLtoR()
{
    if (!panels)
        throw RuntimeError(ErrObjectNotSet);
    panels->FlipFBLtoR();
}

std::string QXMain::dpiSuffix() const
{
    return m_ctx.shell.DpiSuffix;
}

int16_t QXMain::cgwSpanLimit() const
{
    // Only the first entry of CgwSpanLimits is reported.
    return m_ctx.shell.CgwSpanLimits[0];
}

void QXMain::setCgwWidthMax(int16_t max)
{
    // This and the other panel setters do nothing without panels.
    if (panels)
        panels->setCgwWidthLimit(max);
}

void QXMain::setBassStringSpinnerMax(int16_t max)
{
    if (panels)
        panels->setBassStringLimit(max);
}

void QXMain::setBassStringSpinnerValue(int16_t value)
{
    if (panels)
        panels->setBassStringCount(value);
}

void QXMain::popupChordMenu(const QPoint &globalPos)
{
    if (!mnuChordDiagram)
        return;
    // The menu opens beside the pointer, not under it: a menu mapped under
    // the pointer moves it out of the window it was clicked in, and a window
    // manager whose focus follows the pointer then takes the focus from the
    // program, which closes the menu at once.
    const QSize size = mnuChordDiagram->sizeHint();
    // Example: with the pointer at (1900, 500), a menu 200 pixels wide and an available area
    // ending at x 1919, 1901 + 200 exceeds 1920, so the menu moves to x 1700, left of the pointer.
    // The same check applies to the height.
    QPoint at = globalPos + QPoint(1, 1);
    // When no screen lies under the point, the menu keeps the one-pixel offset unchecked.
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect room = screen->availableGeometry();
        if (at.x() + size.width() > room.right() + 1)
            at.setX(globalPos.x() - size.width());
        if (at.y() + size.height() > room.bottom() + 1)
            at.setY(globalPos.y() - size.height());
    }
    mnuChordDiagram->popup(at);
}

int16_t QXMain::selectedPatch() const
{
    // Gives 26 when there is no combo or no current item; otherwise it gives the current item's
    // data, not its row.
    if (!Combo11 || Combo11->currentIndex() < 0)
        return 26;
    return static_cast<int16_t>(Combo11->itemData(Combo11->currentIndex()).toInt());
}

void QXMain::setChordDiagramNumFrets(int16_t frets)
{
    // Does nothing when the chord diagram window does not exist.
    if (ChordDiagramWindow *cd = m_ctx.chordDiagram())
        cd->setNumFrets(frets);
}

void QXMain::setChordWindowFullGrid(bool fullGrid)
{
    // FullGrid stores true as -1 and false as 0.
    m_ctx.diagrams.ChordWindowParams.FullGrid = fullGrid ? -1 : 0;
}

void QXMain::clearNoteDoubling()
{
    auto &d = m_ctx.chord.Notes.NoteDoubling;
    // Entries 0 to 12 are cleared, stopping early when the array is shorter, so a short array is
    // never overrun.
    for (size_t i = 0; i <= 12 && i < d.size(); ++i)
        d[i] = 0;
}

void QXMain::setNeckPicture(const QImage &picture)
{
    if (panels)
        panels->setNeckPicture(picture);
}

// ---- close -----------------------------------------------------------------

void QXMain::closeEvent(QCloseEvent *event)
{
    // Once exiting has begun, the close is accepted without running Exit_QX a second time.
    if (m_ctx.shell.Exiting) {
        event->accept();
        return;
    }
    // Otherwise closing the window runs the same path as File > Exit, and the CloseCancelled flag
    // it leaves decides whether the close goes through.
    Exit_QX();
    if (m_ctx.shell.CloseCancelled)
        event->ignore();
    else
        event->accept();
}

} // namespace qx
