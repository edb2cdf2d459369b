/*
 * Passes each of the chord diagram window's reads and requests on to the main window's panels or
 * to the main window itself, looking both up through the context at every call. When they are
 * absent, reads fall back to -1 for list indexes, empty texts and default views, and a default
 * span with the full string range for the spinners. Requests do nothing.
 */
#include "voicings/mainlink.h"

#include "shell/appcontext.h"
#include "shell/qxmain.h"

namespace qx {

int16_t AppMainLink::tuningIndex() const
{
    // The panels are fetched on each call rather than held, so one link works whether or not the
    // panels exist at that moment.
    const MainPanels *p = m_ctx.mainPanels();
    return p ? p->tuningIndex() : int16_t(-1);
}

std::string AppMainLink::tuningName() const
{
    const MainPanels *p = m_ctx.mainPanels();
    return p ? p->tuningName() : std::string();
}

int16_t AppMainLink::formulaIndex() const
{
    const MainPanels *p = m_ctx.mainPanels();
    return p ? p->formulaIndex() : int16_t(-1);
}

int16_t AppMainLink::cgwWidth() const
{
    const MainPanels *p = m_ctx.mainPanels();
    // Without the panels, the width is the span a default FretWindowView carries.
    return p ? p->cgwSpinners().width : FretWindowView{}.span;
}

int16_t AppMainLink::highString() const
{
    const MainPanels *p = m_ctx.mainPanels();
    // The highest string falls back to the string count and the lowest to 1, so together they
    // cover every string.
    return p ? p->cgwSpinners().highString : m_ctx.foundation.NumStrings;
}

int16_t AppMainLink::lowString() const
{
    const MainPanels *p = m_ctx.mainPanels();
    return p ? p->cgwSpinners().lowString : int16_t(1);
}

FormulaBarView AppMainLink::formulaBar() const
{
    const MainPanels *p = m_ctx.mainPanels();
    return p ? p->formulaBar() : FormulaBarView{};
}

ChordSelection AppMainLink::chordSelection() const
{
    const MainPanels *p = m_ctx.mainPanels();
    return p ? p->chordSelection() : ChordSelection{};
}

FretWindowView AppMainLink::fretWindow() const
{
    const MainPanels *p = m_ctx.mainPanels();
    return p ? p->fretWindow() : FretWindowView{};
}

void AppMainLink::CollapseCapo()
{
    if (MainPanels *p = m_ctx.mainPanels())
        p->CollapseCapo();
}

void AppMainLink::stopTuningNoteRepeat()
{
    if (MainPanels *p = m_ctx.mainPanels())
        p->stopTuningNoteRepeat();
}

void AppMainLink::UpdateFormulaBar(int16_t index)
{
    if (MainPanels *p = m_ctx.mainPanels())
        p->UpdateFormulaBar(index);
}

void AppMainLink::cd2SCD(int16_t index)
{
    if (MainPanels *p = m_ctx.mainPanels())
        p->cd2SCD(index);
}

void AppMainLink::popupChordMenu(const QPoint &globalPos)
{
    if (m_ctx.main)
        m_ctx.main->popupChordMenu(globalPos);
}

QImage AppMainLink::toolbarImage(const std::string &key) const
{
    // A missing main window or a key that ImageList1 lacks gives a null QImage, so the list is
    // never asked for an absent entry.
    if (!m_ctx.main || !m_ctx.main->ImageList1.contains(key))
        return QImage();
    return m_ctx.main->ImageList1.image(key);
}

QRect AppMainLink::mainFrame() const
{
    return m_ctx.main ? m_ctx.main->frameGeometry() : QRect();
}

} // namespace qx
