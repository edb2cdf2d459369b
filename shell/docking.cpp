#include "shell/docking.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "foundation/rc4file.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qx {

namespace {

// A window's handle for the table: the native id when it has one.
int32_t HandleOf(const QWidget *w)
{
    return w && w->internalWinId() ? static_cast<int32_t>(w->internalWinId()) : 0;
}

} // namespace

TwipsGeometry WindowTwips(const QWidget *w)
{
    TwipsGeometry g;
    const QPoint p = w->pos();
    g.left = pixelsToTwips(p.x());
    g.top = pixelsToTwips(p.y());
    g.width = pixelsToTwips(w->width());
    g.height = pixelsToTwips(w->height());
    return g;
}

void SetWindowTwips(QWidget *w, const TwipsGeometry &g)
{
    // Sized before it is placed and shown: a window whose size the platform
    // still has to work out when it shows is placed by its inside, not its frame.
    w->resize(std::max(1, twipsToPixels(g.width)), std::max(1, twipsToPixels(g.height)));
    w->move(twipsToPixels(g.left), twipsToPixels(g.top));
}

namespace {

// A window's frame corner and inside size kept inside an area: the size
// shrunk to what the area holds with the frame, then the frame moved onto it.
QRect FitInArea(QPoint corner, QSize inside, QSize frameExtra, const QRect &area)
{
    const int width = std::min(inside.width(), std::max(1, area.width() - frameExtra.width()));
    const int height = std::min(inside.height(), std::max(1, area.height() - frameExtra.height()));
    const int x = std::clamp(corner.x(), area.left(),
                             std::max(area.left(), area.left() + area.width() - width - frameExtra.width()));
    const int y = std::clamp(corner.y(), area.top(),
                             std::max(area.top(), area.top() + area.height() - height - frameExtra.height()));
    return QRect(QPoint(x, y), QSize(width, height));
}

} // namespace

bool TitleBarReachable(const QRect &frame, int titleHeight, const QRect &area)
{
    // Before a window manager frames a window its title bar is not known:
    // a grip's height is taken for it.
    const int bar = titleHeight > 0 ? titleHeight : kTitleGrip;
    const QRect seen = QRect(frame.left(), frame.top(), frame.width(), bar).intersected(area);
    return frame.top() >= area.top() && seen.height() == bar && seen.width() >= std::min(kTitleGrip, frame.width());
}

bool MovedByItsFrame(QPoint from, QPoint to, const QMargins &frame)
{
    // One pixel more for a frame known in scaled pixels, each edge rounded.
    const QPoint by = to - from;
    return std::abs(by.x()) <= frame.left() + frame.right() + 1 && std::abs(by.y()) <= frame.top() + frame.bottom() + 1;
}

QRect KeptOnScreen(QPoint corner, QSize inside, const QMargins &frame, const QRect &area, WindowPlace place)
{
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect whole = FitInArea(corner, inside, extra, area);
    // A size the area cannot hold is shrunk, and the frame then put on it whole.
    if (place == WindowPlace::Program || whole.size() != inside)
        return whole;
    return TitleBarReachable(QRect(corner, inside + extra), frame.top(), area) ? QRect(corner, inside) : whole;
}

namespace {

// Marks a window whose place the player chose: moved there once it was on
// the screen, or restored from the positions file.
constexpr char kPlayersPlace[] = "qxPlayersPlace";

WindowPlace PlaceOf(const QWidget *w)
{
    return w->property(kPlayersPlace).toBool() ? WindowPlace::Player : WindowPlace::Program;
}

// The frame's margins as far as they are known: a window not yet shown may
// report a stale frame, never a negative one.
QMargins FrameMargins(const QWidget *w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(std::max(0, g.left() - f.left()), std::max(0, g.top() - f.top()),
                    std::max(0, f.right() - g.right()), std::max(0, f.bottom() - g.bottom()));
}

// The area a frame is kept in. On a screen scaled by a fraction the frame is
// known in whole scaled pixels, each edge rounded: it may reach up to one
// such pixel further right and down than it says.
QRect UsableArea(const QScreen *screen)
{
    const QRect area = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    return ratio == std::floor(ratio) ? area : area.adjusted(0, 0, -1, -1);
}

void ApplyGeometry(QWidget *w, const QRect &r)
{
    if (w->size() != r.size())
        w->resize(r.size());
    if (w->pos() != r.topLeft())
        w->move(r.topLeft());
}

// Where ClampToScreen puts a window: where it is, when that is kept.
QRect KeptGeometry(const QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(w->pos(), w->size());
    return KeptOnScreen(w->pos(), w->size(), FrameMargins(w), UsableArea(screen), PlaceOf(w));
}

} // namespace

void ClampToScreen(QWidget *w)
{
    ApplyGeometry(w, KeptGeometry(w));
}

namespace {

// Keeps a shown window on the screen (KeptOnScreen) while a window manager
// frames and places it, and answers what the program asks of it. A window
// manager frames a window before it maps it, so the frame (a title bar above
// the inside) is known from the first exposure on; where it puts the window
// may reach the program before or after that, as a move, and one that takes
// the frame's corner for the inside's (twm) puts the window off by its frame
// each time the program moves or resizes it. So every move or resize that
// leaves the window off the screen is clamped, until the player moves it.
// The player's move is one the window system tells of once the window is
// exposed, to a place further than its frame from every place the program
// put it at and the window manager placed it at as it mapped it: a busy
// machine may tell of those places late, and out of step with the program's
// own moves, so the distance from the last place told is no sign. The
// program's own moves are never the player's. From then on the window is
// where the player puts it, and that place is the player's when it is shown
// again.
class ClampOnShow : public QObject {
public:
    explicit ClampOnShow(QWidget *w) : QObject(w), m_widget(w) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_widget && m_widget->isWindow())
                start();
            break;
        case QEvent::Hide:
            if (watched == m_widget)
                m_settling = false;
            break;
        case QEvent::Expose:
            if (m_settling && !m_exposed && watched == m_surface && m_surface->isExposed()) {
                m_exposed = true;
                // Where the window manager mapped it, its frame known now.
                remember();
                settle(true, false);
            }
            break;
        case QEvent::Move:
            if (watched != m_widget)
                break;
            if (!event->spontaneous() || !m_exposed) {
                remember();
            } else if (m_widget->isVisible() && movedByThePlayer()) {
                m_settling = false;
                m_widget->setProperty(kPlayersPlace, true);
            }
            if (m_settling)
                settle(false, event->spontaneous());
            break;
        case QEvent::Resize:
            if (watched == m_widget && m_settling)
                settle(false, event->spontaneous());
            break;
        default: break;
        }
        return false;
    }

    // The window has just been shown. Settling starts before the program's
    // own clamp moves it, so that the move is taken for the program's.
    void start()
    {
        watchSurface();
        m_exposed = m_surface && m_surface->isExposed();
        m_settling = true;
        m_clamps = 0;
        m_clampedUnframed = false;
        m_places.clear();
        remember();
        ClampToScreen(m_widget);
        // Where no window manager frames it, what is known after this pass.
        QTimer::singleShot(0, m_widget, [w = m_widget] {
            if (w)
                ClampToScreen(w);
        });
    }

private:
    // Notes where the window is now as a place the program or the window
    // manager put it at; the oldest is forgotten beyond a few.
    void remember()
    {
        const QPoint at = m_widget->pos();
        if (std::find(m_places.begin(), m_places.end(), at) != m_places.end())
            return;
        if (m_places.size() >= kMostPlaces)
            m_places.erase(m_places.begin());
        m_places.push_back(at);
    }

    // The window system told of a move to where neither the program nor the
    // window manager put the window, give or take its frame.
    bool movedByThePlayer() const
    {
        const QPoint at = m_widget->pos();
        const QMargins frame = FrameMargins(m_widget);
        return std::none_of(m_places.begin(), m_places.end(),
                            [&](QPoint place) { return MovedByItsFrame(place, at, frame); });
    }

    void watchSurface()
    {
        QWindow *surface = m_widget->windowHandle();
        if (surface == m_surface)
            return;
        if (m_surface)
            m_surface->removeEventFilter(this);
        m_surface = surface;
        if (m_surface)
            m_surface->installEventFilter(this);
    }

    // Clamps a window the window manager or the program left off the screen;
    // a few clamps in a row at most, should a window manager keep putting the
    // window back. Reported: the window system told of the move or resize.
    void settle(bool atExposure, bool reported)
    {
        if (m_widget->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
            m_settling = false;
            return;
        }
        if (KeptGeometry(m_widget) == QRect(m_widget->pos(), m_widget->size())) {
            if (m_widget->frameGeometry() == m_widget->geometry())
                return;
            if (reported) {
                m_clamps = 0;
                // Reported framed where it was clamped to: that clamp was not lost.
                if (!m_exposed)
                    m_clampedUnframed = false;
            }
            if (atExposure && m_clampedUnframed)
                reassert();
            return;
        }
        if (++m_clamps > kMostClamps) {
            m_settling = false;
            return;
        }
        if (!m_exposed)
            m_clampedUnframed = true;
        // Asked for once the platform is done with the event that told of this one.
        QTimer::singleShot(0, m_widget, [w = m_widget] {
            if (w && w->isVisible())
                ClampToScreen(w);
        });
    }

    // A clamp asked for before the window manager took the window on may
    // have been lost: the window manager then placed it by the position it
    // was created with, while the program believes the clamped one. Once
    // framed, the frame's place is asked for again (only then: asked for
    // without cause, a window manager may take it for the inside's place).
    void reassert()
    {
        QTimer::singleShot(0, m_widget, [w = m_widget] {
            if (w && w->isVisible() && w->windowHandle())
                w->windowHandle()->setFramePosition(w->frameGeometry().topLeft());
        });
    }

    static constexpr int kMostClamps = 4;
    static constexpr size_t kMostPlaces = 16;
    QPointer<QWidget> m_widget;
    std::vector<QPoint> m_places;
    QPointer<QWindow> m_surface;
    bool m_settling = false;
    bool m_exposed = false;
    bool m_clampedUnframed = false;
    int m_clamps = 0;
};

} // namespace

void KeepOnScreenWhenShown(QWidget *w)
{
    // Marked by a property: a class without its own meta-object cannot be
    // told from any other child by findChild.
    if (!w || w->property("qxClampOnShow").toBool())
        return;
    w->setProperty("qxClampOnShow", true);
    auto *clamp = new ClampOnShow(w);
    w->installEventFilter(clamp);
    // A window that showed itself as it loaded.
    if (w->isVisible())
        clamp->start();
}

void RestoreWindowGeometry(QWidget *w, const TwipsGeometry &g)
{
    // A window shown just before (the chord diagram window) may not be
    // framed yet: moved then, a window manager takes the frame's corner for
    // the inside's, and the window creeps by its frame at every start.
    if (w->isVisible() && !(w->windowState() & Qt::WindowMinimized)) {
        QElapsedTimer waited;
        waited.start();
        while (!(w->windowHandle() && w->windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    // Far beyond any screen, but still whole pixels.
    const auto px = [](double twips) { return twipsToPixels(std::clamp(twips, -1.0e8, 1.0e8)); };
    const QPoint corner(px(g.left), px(g.top));
    QScreen *screen = QGuiApplication::screenAt(corner);
    if (!screen)
        screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    QSize least(twipsToPixels(kMinRestoredWidth), twipsToPixels(kMinRestoredHeight));
    least = least.expandedTo(w->minimumSize());
    const QSize size(std::max(px(g.width), least.width()), std::max(px(g.height), least.height()));
    // A saved place partly off the screen is the player's, kept while its
    // title bar can be reached; any other is kept whole on the screen, once
    // the frame is known too. Clamped before it is applied: an absurd size is
    // never given, not even for a moment. The frame is known once the window
    // manager has framed a shown window.
    const QRect saved(corner, size);
    if (!screen) {
        ApplyGeometry(w, saved);
        return;
    }
    const QMargins frame = FrameMargins(w);
    const QRect area = UsableArea(screen);
    const QRect kept = KeptOnScreen(corner, size, frame, area, WindowPlace::Player);
    w->setProperty(kPlayersPlace,
                   kept == saved && KeptOnScreen(corner, size, frame, area, WindowPlace::Program) != saved);
    ApplyGeometry(w, kept);
}

bool ParseTruthValue(const std::string &text, bool &value)
{
    const std::string t = LowerCase(Trim(text));
    if (t == "true") {
        value = true;
        return true;
    }
    if (t == "false") {
        value = false;
        return true;
    }
    if (IsNumeric(t)) {
        value = StrictToDouble(t) != 0;
        return true;
    }
    return false;
}

std::string BuildWindowPositionsText(const WindowTable &table)
{
    std::string text;
    for (int k = 1; k <= table.SavedWindowCount; ++k) {
        const SavedWindowPosition &e = table.SavedWindows.at(static_cast<size_t>(k));
        if (e.Width <= 0 || e.Height <= 0)
            continue;
        const int32_t top = e.Top < 0 ? k * 400 : e.Top;
        const int32_t left = e.Left < 0 ? k * 400 : e.Left;
        text += "<fn>" + e.Name + "</fn>";
        text += "<top>" + NumText(static_cast<long long>(top)) + "</top>";
        text += "<left>" + NumText(static_cast<long long>(left)) + "</left>";
        text += "<wid>" + NumText(static_cast<long long>(e.Width)) + "</wid>";
        text += "<ht>" + NumText(static_cast<long long>(e.Height)) + "</ht>";
        text += std::string("<doc>") + (e.Docked ? "True" : "False") + "</doc>";
        text += "<loc>" + e.DockCode + "</loc>}";
    }
    return text;
}

void ParseWindowPositionsText(const std::string &text, WindowTable &table)
{
    table.clearSaved();
    // One pass over the "}"-separated rows, up to the first empty one.
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('}', start), text.size());
        const std::string row = text.substr(start, end - start);
        start = end + 1;
        if (row.empty())
            break;
        const double wid = Val(GetTagValue(row, "wid"));
        if (!(wid > 0))
            continue;
        SavedWindowPosition e;
        e.Name = Trim(GetTagValue(row, "fn"));
        const double top = Val(GetTagValue(row, "top"));
        const double left = Val(GetTagValue(row, "left"));
        e.Top = top > 1 ? ToInt32(top) : 0;
        e.Left = left > 1 ? ToInt32(left) : 0;
        e.Width = ToInt32(wid);
        e.Height = ToInt32(Val(GetTagValue(row, "ht")));
        if (!ParseTruthValue(GetTagValue(row, "doc"), e.Docked))
            return; // the entries read so far stay
        e.DockCode = Trim(GetTagValue(row, "loc"));
        table.SavedWindows.push_back(e);
        table.SavedWindowCount = static_cast<int16_t>(table.SavedWindows.size() - 1);
    }
}

std::string WindowPositionsKey(const AppContext &ctx)
{
    return ctx.getSetting(kKeysSection, kWindowPositionsKeySetting, kMainWindowName);
}

int32_t RegisterDockWindow(AppContext &ctx, QWidget *window, const std::string &code)
{
    auto &rows = ctx.shell.dock.DockTable;
    const std::string name = WindowName(window);
    int row = 0;
    if (name != kMainWindowName) {
        for (int r = 1; r < kDockRows; ++r)
            if (rows[r].FormName.empty() || rows[r].FormName == name) {
                row = r;
                break;
            }
    }
    DockTableRow &t = rows[static_cast<size_t>(row)];
    t.DockCode = code;
    t.Docked = !code.empty();
    t.FormName = name;
    t.hWnd = HandleOf(window);
    const TwipsGeometry g = WindowTwips(window);
    t.Left = ToInt32(g.left);
    t.Top = ToInt32(g.top);
    QWidget *first = ctx.windows.first();
    t.MainFormName = WindowName(first);
    t.MainHwnd = HandleOf(first);
    return t.PrevWndProc;
}

void UnregisterDockWindow(AppContext &, QWidget *) {}

void RepositionDockedWindows(AppContext &, std::string &name)
{
    if (name.empty())
        name = "ALL";
}

void MoveDockedWindow(AppContext &ctx, int row)
{
    if (row < 0 || row >= kDockRows)
        return;
    const DockTableRow &t = ctx.shell.dock.DockTable[static_cast<size_t>(row)];
    QWidget *w = ctx.windows.find(t.FormName);
    QWidget *main = ctx.windows.find(kMainWindowName);
    if (!w || !main || w == main)
        return;
    const QRect m = main->frameGeometry();
    QPoint to;
    if (t.DockCode == "A")
        to = QPoint(m.left(), m.bottom() + 1);
    else if (t.DockCode == "B")
        to = QPoint(m.right() + 1, m.top());
    else if (t.DockCode == "C")
        to = QPoint(m.right() + 1, m.bottom() + 1);
    else
        return;
    w->move(to);
    w->update();
}

void SortDockTableByForms(AppContext &ctx)
{
    auto &rows = ctx.shell.dock.DockTable;
    std::array<DockTableRow, kDockRows> sorted{};
    const auto loaded = ctx.windows.list();
    for (size_t j = 1; j < loaded.size() && j < static_cast<size_t>(kDockRows); ++j) {
        const std::string name = WindowName(loaded[j]);
        for (int r = 1; r < kDockRows; ++r)
            if (rows[r].FormName == name) {
                sorted[j] = rows[r];
                break;
            }
    }
    for (int r = 1; r < kDockRows; ++r)
        rows[r] = sorted[r];
}

void RecordWindowPosition(AppContext &ctx, QWidget *window)
{
    WindowTable &table = ctx.shell.dock;
    const std::string name = WindowName(window);
    size_t k = 0;
    for (size_t i = 1; i <= static_cast<size_t>(table.SavedWindowCount); ++i)
        if (table.SavedWindows[i].Name == name) {
            k = i;
            break;
        }
    if (k == 0) {
        table.SavedWindows.emplace_back();
        table.SavedWindowCount = static_cast<int16_t>(table.SavedWindows.size() - 1);
        k = table.SavedWindows.size() - 1;
    }
    SavedWindowPosition &e = table.SavedWindows[k];
    const TwipsGeometry g = WindowTwips(window);
    e.Name = name;
    e.Top = ToInt32(g.top);
    e.Left = ToInt32(g.left);
    if (g.width > 0)
        e.Width = ToInt32(g.width);
    if (g.height > 0)
        e.Height = ToInt32(g.height);
    e.Docked = false;
    e.DockCode.clear();
    for (int r = 1; r < kDockRows; ++r)
        if (table.DockTable[r].FormName == name) {
            e.Docked = table.DockTable[r].Docked;
            e.DockCode = table.DockTable[r].DockCode;
            break;
        }
}

void SaveWindowPositions(AppContext &ctx)
{
    // Stops at the first error, which is logged.
    runLogged(ctx.foundation, "mQX_Routines", "SaveWindowPositions", [&] {
        ctx.shell.dock.clearSaved();
        for (QWidget *w : ctx.windows.list())
            RecordWindowPosition(ctx, w);
        // The file is replaced whole through a temporary file: a failure
        // leaves the positions of the last exit in place.
        WriteEncryptedFile(ctx.foundation, kWindowPositionFile, BuildWindowPositionsText(ctx.shell.dock),
                           WindowPositionsKey(ctx));
    });
}

void LoadWindowPositions(AppContext &ctx)
{
    // A failure is logged; the entries read so far stay.
    runLogged(ctx.foundation, "mQX_Routines", "LoadWindowPositions", [&] {
        ctx.shell.dock.clearSaved();
        if (!FileExists(ctx.folders(), kWindowPositionFile))
            return;
        const auto file = ctx.folders().findExisting(kWindowPositionFile);
        if (!file)
            return;
        // A file we write holds one short row per window; what lies beyond the
        // bound is no file of ours and would only keep the start waiting.
        ParseWindowPositionsText(
            ReadEncryptedFileAt(ctx.foundation, *file, WindowPositionsKey(ctx), kWindowPositionsReadLimit),
            ctx.shell.dock);
    });
}

void RestoreWindowPositions(AppContext &ctx, std::string &name)
{
    if (name.empty())
        name = "ALL";
    // A failure is logged and the remaining passes are skipped.
    runLogged(ctx.foundation, "mQX_Routines", "RestoreWindowPositions", [&] {
        WindowTable &table = ctx.shell.dock;
        // Reopen the windows of the last run.
        for (size_t i = 1; i <= static_cast<size_t>(table.SavedWindowCount); ++i) {
            SavedWindowPosition &e = table.SavedWindows[i];
            if (ctx.windows.isLoaded(e.Name))
                continue;
            // Only the windows whose rows say so come back at start.
            const WindowRow *row = windowRowNamed(e.Name);
            if (!row || !row->reopen.atStart)
                continue;
            const int32_t defW = row->reopen.width, defH = row->reopen.height;
            QWidget *w = OpenWindow(ctx, e.Name, "RestoreWindowPositions");
            if (!w)
                continue;
            TwipsGeometry g = WindowTwips(w);
            if (e.Height == 0 && defH) {
                e.Height = defH;
                g.height = defH;
            }
            if (e.Width == 0 && defW) {
                e.Width = defW;
                g.width = defW;
            }
            SetWindowTwips(w, g);
        }
        // Put each window of the list (the main window keeps its place) back.
        if (name == "ALL") {
            const auto loaded = ctx.windows.list();
            for (size_t j = 1; j < loaded.size(); ++j) {
                QWidget *w = loaded[j];
                const std::string wn = WindowName(w);
                for (size_t i = 1; i <= static_cast<size_t>(table.SavedWindowCount); ++i) {
                    const SavedWindowPosition &e = table.SavedWindows[i];
                    if (e.Name != wn)
                        continue;
                    TwipsGeometry g{static_cast<double>(e.Left), static_cast<double>(e.Top),
                                    static_cast<double>(e.Width), static_cast<double>(e.Height)};
                    if (g.height < 600)
                        g.height = 4120;
                    // The state to restore is always normal. A window the load
                    // sequence has shown is not hidden and shown again: under a
                    // window manager that loses its frame or the window.
                    const Qt::WindowStates odd = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
                    if (w->windowState() & odd)
                        w->setWindowState(w->windowState() & ~odd);
                    RestoreWindowGeometry(w, g);
                    if (!e.DockCode.empty()) {
                        RegisterDockWindow(ctx, w, e.DockCode);
                        break;
                    }
                }
            }
        }
        // Show the windows that belong on the screen.
        for (QWidget *w : ctx.windows.list()) {
            const WindowRow *row = windowRowNamed(WindowName(w));
            if (row && row->reopen.shownAfterRestore && !w->isVisible()) {
                w->show();
                // Its frame is known once it is shown.
                ClampToScreen(w);
            }
        }
    });
}

} // namespace qx
