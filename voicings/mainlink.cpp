#include "voicings/mainlink.h"

#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "shell/qxmain.h"

#include <QComboBox>
#include <QMenu>

namespace qx {

namespace {

MainPanels *panelsOf(AppContext &c)
{
    return c.main ? c.main->panels.get() : nullptr;
}

} // namespace

int16_t AppMainLink::tuningIndex() const
{
    const MainPanels *p = panelsOf(m_ctx);
    return p && p->Combo2 ? static_cast<int16_t>(p->Combo2->currentIndex()) : int16_t(-1);
}

std::string AppMainLink::tuningName() const
{
    const MainPanels *p = panelsOf(m_ctx);
    return p && p->Combo2 ? fromQ(p->Combo2->currentText()) : std::string();
}

int16_t AppMainLink::formulaIndex() const
{
    const MainPanels *p = panelsOf(m_ctx);
    if (!p || !p->Combo5 || p->Combo5->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int index = p->Combo5->currentData().toInt(&ok);
    return ok ? static_cast<int16_t>(index) : int16_t(-1);
}

int16_t AppMainLink::cgwWidth() const
{
    const MainPanels *p = panelsOf(m_ctx);
    return p && p->udCGW[0] ? static_cast<int16_t>(p->udCGW[0]->value()) : m_ctx.panels.CgwSpan;
}

int16_t AppMainLink::highString() const
{
    const MainPanels *p = panelsOf(m_ctx);
    return p && p->udCGW[1] ? static_cast<int16_t>(p->udCGW[1]->value()) : m_ctx.foundation.NumStrings;
}

int16_t AppMainLink::lowString() const
{
    const MainPanels *p = panelsOf(m_ctx);
    return p && p->udCGW[2] ? static_cast<int16_t>(p->udCGW[2]->value()) : int16_t(1);
}

FormulaBarView AppMainLink::formulaBar() const
{
    const MainPanels *p = panelsOf(m_ctx);
    return p ? p->formulaBar() : FormulaBarView{};
}

void AppMainLink::CollapseCapo()
{
    if (MainPanels *p = panelsOf(m_ctx))
        p->CollapseCapo();
}

void AppMainLink::UpdateFormulaBar(int16_t index)
{
    if (MainPanels *p = panelsOf(m_ctx))
        p->UpdateFormulaBar(index);
}

void AppMainLink::cd2SCD(int16_t index)
{
    if (MainPanels *p = panelsOf(m_ctx))
        p->cd2SCD(index);
}

void AppMainLink::popupChordMenu(const QPoint &globalPos)
{
    if (m_ctx.main && m_ctx.main->mnuChordDiagram)
        m_ctx.main->mnuChordDiagram->popup(globalPos);
}

void AppMainLink::CopyChordToRTB(QTextEdit *box)
{
    if (MainPanels *p = panelsOf(m_ctx))
        p->CopyChordToRTB(box);
}

void AppMainLink::MatchScales(QTextEdit *box, const std::string &intervals)
{
    if (MainPanels *p = panelsOf(m_ctx))
        p->MatchScales(box, intervals);
}

QImage AppMainLink::toolbarImage(const std::string &key) const
{
    if (!m_ctx.main || !m_ctx.main->ImageList1.contains(key))
        return QImage();
    return m_ctx.main->ImageList1.image(key);
}

QRect AppMainLink::mainFrame() const
{
    return m_ctx.main ? m_ctx.main->frameGeometry() : QRect();
}

} // namespace qx
