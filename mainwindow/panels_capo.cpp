// The capo: moving capo 1 over the frets, folding the capos into per-string
// frets, the transpose labels and the partial-capo choice.
#include "foundation/errorlog.h"
#include "mainwindow/capo.h"
#include "mainwindow/panels.h"
#include "mainwindow/panelutil.h"
#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"
#include "resources/picturenames.h"

#include <QCursor>
#include <QLabel>

namespace qx {

namespace {

// Sets a widget to a rectangle given in twips. A null widget is skipped, so array entries that
// were never created can be passed without a check.
void Place(QWidget *w, const TwipsRect &r)
{
    if (w)
        placeTwips(w, r.Left, r.Top, r.Width, r.Height);
}

// Builds the drag cursor from the capo picture and that picture's hot spot. If the picture does
// not load, the image is null and the standard closed-hand cursor is used instead.
QCursor CapoCursor()
{
    const QImage img = PanelPicture(pictureName(Pic::Cursor_capo1icon));
    if (img.isNull())
        return QCursor(Qt::ClosedHandCursor);
    const QPoint hot = programCursorHotSpot(pictureName(Pic::Cursor_capo1icon));
    return QCursor(QPixmap::fromImage(img), hot.x(), hot.y());
}

} // namespace

// Moves capo 1, 2 or 3 toward the x position of a drag. Entry 0 of each capo array is the fret its
// bar stands on. MoveCapoTo gets that fret, the bar frets of the other two capos and this capo's
// home position. It returns the new fret, and the widgets are placed only when the fret has
// changed.
void QXPanels::MoveCapo(int16_t capo, double x)
{
    PanelState &p = m_state;
    const FoundationContext &f = m_ctx.foundation;
    // The capo number indexes the arrays and widget sets below, so any other value returns before
    // touching them.
    if (capo < 1 || capo > 3)
        return;
    CapoArray &own = capo == 1 ? p.CapoFrets1 : capo == 2 ? p.CapoFrets2 : p.CapoFrets3;
    // a and b are the two other capos. Capo 1 gets 3 and 2, capo 2 gets 1 and 3, and capo 3 gets 1
    // and 2.
    const CapoArray &a = capo == 1 ? p.CapoFrets3 : p.CapoFrets1;
    const CapoArray &b = capo == 3 ? p.CapoFrets2 : capo == 2 ? p.CapoFrets3 : p.CapoFrets2;
    const CapoMove m = MoveCapoTo(m_layout, capo, x, p.FretboardOrientation, f.NumStrings, f.NeckFretCount, own[0],
                                  a[0], b[0], p.CapoHomeLeft[static_cast<size_t>(capo)]);
    if (!m.changed)
        return;
    // Only the bar fret is stored here; the per-string frets are left to CollapseCapo.
    own[0] = m.fret;
    const auto k = static_cast<size_t>(capo);
    auto &pics = capo == 1 ? imgCapo1 : capo == 2 ? imgCapo2 : imgCapo3;
    Place(shpCapo[k], m_layout.shpCapo[k]);
    // Entry 0 is the handle and entries 1 to 12 are the string pieces. All 13 are placed even on
    // an instrument with fewer strings; their visibility is set elsewhere.
    for (size_t s = 0; s <= 12; ++s)
        Place(pics[s], m_layout.imgCapo[k][s]);
}

// Entry 0 of the capo list is null, so the capo numbers 1 to 3 index it directly.
// CollapseCapoArrays gets the three capo arrays, the per-string coverage, the strings' first frets
// and the window's first fret, together with EffectiveCapo and CapoFretOffset.
void QXPanels::CollapseCapo()
{
    PanelState &p = m_state;
    const FoundationContext &f = m_ctx.foundation;
    CapoFold fold;
    fold.capos = {nullptr, &p.CapoFrets1, &p.CapoFrets2, &p.CapoFrets3};
    fold.covers = m_capoCovers;
    CollapseCapoArrays(fold, f.NumStrings, f.StringFirstFret, p.CgwFirstFret, p.EffectiveCapo, p.CapoFretOffset);
    // Hides the capo pieces of strings the instrument does not have. For example, with 6 strings,
    // strings 7 to 12 are hidden; with 12 strings the loop does not run.
    for (int s = f.NumStrings + 1; s <= 12; ++s) {
        const auto i = static_cast<size_t>(s);
        imgCapo1[i]->setVisible(false);
        imgCapo2[i]->setVisible(false);
        imgCapo3[i]->setVisible(false);
    }
}

// Writes the transposed note for one string under one capo. The text comes from the string's tuner
// spinner value, the capo's fret on that string and the string's first fret. A capo or string out
// of range is ignored.
void QXPanels::UpdateTransposeLabel(int16_t capo, int16_t s)
{
    if (capo < 1 || capo > 3 || s < 1 || s > 12)
        return;
    const PanelState &p = m_state;
    const auto i = static_cast<size_t>(s);
    QLabel *label = (capo == 1 ? lblCapo1 : capo == 2 ? lblCapo2 : lblCapo3)[i];
    const CapoArray &frets = capo == 1 ? p.CapoFrets1 : capo == 2 ? p.CapoFrets2 : p.CapoFrets3;
    label->setVisible(true);
    label->clear();
    label->setText(toQ(
        TransposeLabelText(m_ctx.chord.Tables, udFBTuner[i]->value(), frets[i], m_ctx.foundation.StringFirstFret[i])));
}

// Only capo 1's labels are refreshed, and at most 12 strings are handled whatever NumStrings says.
void QXPanels::refreshTransposeLabels()
{
    if (m_state.CapoFrets1[0] <= 0)
        return; // capo 1 is home: its labels are hidden
    for (int s = 1; s <= m_ctx.foundation.NumStrings && s <= 12; ++s)
        UpdateTransposeLabel(1, static_cast<int16_t>(s));
}

// Only the handle (index 0) reacts. The left button shows the grab cursor. The right button opens
// the partial-capo menu with its left edge at the handle's right edge; for example, a handle at
// Left 96 with Width 200 puts the menu at Left 296.
void QXPanels::imgCapo1_MouseDown(int index, int button, double, double)
{
    if (index != 0)
        return;
    if (button == 1) {
        imgCapo1[0]->setCursor(CapoCursor());
    } else if (button == 2) {
        // The partial-capo choices: a menu beside the handle while the
        // right button is held; the release picks the item under it.
        const TwipsRect &h = m_layout.imgCapo[1][0];
        m_layout.picCapoMenu.Left = h.Left + h.Width;
        Place(picCapoMenu, m_layout.picCapoMenu);
        picCapoMenu->setVisible(true);
        // The menu is raised so that it draws above the neck and the dots.
        picCapoMenu->raise();
    }
}

// Every move over the handle marks capo 1 as dragging and shows the highlighted handle picture.
// Only a move with the left button held moves the bar.
void QXPanels::imgCapo1_MouseMove(int index, int button, double x, double)
{
    if (index != 0)
        return;
    runLogged(m_ctx.foundation, "mCapo", "Capo_MouseMove", [&] {
        m_state.CapoDragging[1] = true;
        imgCapo1[0]->setPicture(PanelPicture(m_ctx.shell.DpiSuffix + pictureName(Pic::hlCapo1)));
        if (button == 1)
            MoveCapo(1, x);
    });
}

void QXPanels::imgCapo1_MouseUp(int index, int button, double x, double y)
{
    capoRelease(index, button, x, y);
}

// Finishes a drag or a menu choice for capo 1. It restores the cursors and the plain handle
// picture and clears the dragging flag. With the right button it applies the menu item under the
// release point, then folds the capos into per-string frets. The board and chords are redone only
// if the capo was on a fret or is on one now.
void QXPanels::capoRelease(int index, int button, double x, double y)
{
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    const FoundationContext &f = c.foundation;
    if (index < 0 || index > 12)
        return;
    imgCapo1[static_cast<size_t>(index)]->unsetCursor();
    imgCapo1[0]->unsetCursor();
    imgCapo1[0]->setPicture(PanelPicture(c.shell.DpiSuffix + pictureName(Pic::lblCapo1)));
    p.CapoDragging[1] = false;
    if (button == 2) {
        const TwipsRect &handle = m_layout.imgCapo[1][0];
        // The item is found from the release point, the handle width and how far the menu's top
        // lies below the handle's top. A negative item means the release fell outside the items,
        // and the coverage then stays as it was.
        const int item = CapoMenuItem(x, y, handle.Width, m_layout.picCapoMenu.Top - handle.Top);
        if (item >= 0) {
            for (int s = 1; s <= f.NumStrings && s <= 12; ++s) {
                const auto i = static_cast<size_t>(s);
                const bool covered = CapoItemCovers(item, s, f.NumStrings);
                m_capoCovers[1][i] = covered;
                // An uncovered string gets an empty picture, so only the covered pieces of the bar
                // show.
                imgCapo1[i]->setPicture(covered ? PanelPicture(c.shell.DpiSuffix + pictureName(Pic::Capo2)) : QImage());
            }
        }
        picCapoMenu->setVisible(false);
    }
    CollapseCapo();
    // CapoPosition[1] still holds the fret from the previous release. A move from fret 3 to home
    // (3, then 0) still redraws. A release at home after home (0 and 0) skips the redraw and the
    // chord generation.
    if (p.CapoPosition[1] != 0 || p.CapoFrets1[0] > 0) {
        DrawFretBoard(0, f.NeckFretCount);
        // Only a release on the handle redoes the labels; a release on a string piece leaves them.
        if (index == 0)
            for (int s = 1; s <= f.NumStrings && s <= 12; ++s)
                UpdateTransposeLabel(1, static_cast<int16_t>(s));
        if (ChordDiagramWindow *cd = chordWindow())
            cd->setCurChordHL(1);
        setGate(true);
        generate();
        updateSD();
    }
    // The fret is recorded after the check above, so the next release compares against this one.
    // At home, every string's label of capo 1 is hidden.
    p.CapoPosition[1] = p.CapoFrets1[0];
    if (p.CapoPosition[1] == 0)
        for (int s = 1; s <= f.NumStrings && s <= 12; ++s)
            lblCapo1[static_cast<size_t>(s)]->setVisible(false);
}

} // namespace qx

namespace qx {

// Sets capo 1 straight from a saved state. In capo, entry 0 is the bar fret and entries 1 to n are
// the per-string frets; effective holds the folded per-string values.
void QXPanels::placeCapo1(const std::array<int16_t, 13> &capo, const std::array<int16_t, 13> &effective)
{
    PanelState &p = m_state;
    const FoundationContext &f = m_ctx.foundation;
    const int fret = capo[0];
    const int n = std::clamp<int>(f.NumStrings, 0, 12);
    // The bar is set where it belongs, not dragged there: a drag would stop at
    // a fret another capo holds.
    if (fret >= 1 && fret <= std::min<int>(24, f.NeckFretCount)) {
        PlaceCaposAfterMirror(m_layout, p.FretboardOrientation, n, {0, static_cast<int16_t>(fret), 0, 0});
    } else {
        // When the bar fret is not on the neck, the capo goes home. Home is CapoHomeLeft[1] if it
        // is set, otherwise the handle's current left. Each piece is right-aligned to the bar's
        // right edge: a home of 96, a bar width of 300 and a piece width of 200 give Left 196.
        const double home = p.CapoHomeLeft[1] > 0 ? p.CapoHomeLeft[1] : m_layout.imgCapo[1][0].Left;
        m_layout.shpCapo[1].Left = m_layout.imgCapo[1][0].Left = home;
        for (size_t s = 1; s <= 12; ++s)
            m_layout.imgCapo[1][s].Left = home + m_layout.shpCapo[1].Width - m_layout.imgCapo[1][s].Width;
    }
    Place(shpCapo[1], m_layout.shpCapo[1]);
    for (size_t s = 0; s <= 12; ++s)
        Place(imgCapo1[s], m_layout.imgCapo[1][s]);
    // Only entries 0 to n are copied; entries of strings past n keep their earlier values.
    for (int s = 0; s <= n; ++s) {
        p.CapoFrets1[static_cast<size_t>(s)] = capo[static_cast<size_t>(s)];
        p.EffectiveCapo[static_cast<size_t>(s)] = effective[static_cast<size_t>(s)];
    }
    for (int s = 1; s <= n; ++s) {
        const auto i = static_cast<size_t>(s);
        // Coverage follows the per-string fret. The Capo2 picture is set only on covered strings,
        // so an uncovered string keeps whatever picture it had. The labels are written when the
        // bar is on a fret and hidden at home.
        m_capoCovers[1][i] = capo[i] > 0;
        if (capo[i] > 0)
            imgCapo1[i]->setPicture(PanelPicture(m_ctx.shell.DpiSuffix + pictureName(Pic::Capo2)));
        if (fret > 0)
            UpdateTransposeLabel(1, static_cast<int16_t>(s));
        else
            lblCapo1[i]->setVisible(false);
    }
}

} // namespace qx
