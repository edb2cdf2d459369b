// The current chord record and the chord information text.
#include "theory/naming.h"
#include "theory/voicingtext.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "mainwindow/chordinfo.h"
#include "mainwindow/panels.h"
#include "mainwindow/panelutil.h"
#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>

namespace qx {

// Builds the chord diagram record for a chosen voicing, and the chord information text shown from
// that record. cd2SCD and CopyChordToRTB both fill the shared CurrentChordRecord in the same
// order. First takeVoicing copies the voicing, its intervals and the tuning names. Then the method
// sets the chord name, and FillRecordFrame adds recordFrame's snapshot of fret, capo, string and
// tuning settings. CopyChordToRTB writes the resulting text into a box. MatchScales then appends
// matching scales and the chord information window's poly-chord list, and finally applies bold and
// colour runs over the finished text.
std::string QXPanels::tuningNoteNames() const
{
    const FoundationContext &f = m_ctx.foundation;
    const int t = tuningIndex();
    std::string names;
    // An out-of-range tuning index yields an empty string instead of touching the table.
    if (t < 0 || static_cast<size_t>(t) >= f.TuningTable.size())
        return names;
    // Strings are numbered from 1, and at most 12 are named. Each trimmed name gets a leading
    // colon, so six strings give six colon-prefixed names run together.
    for (int s = 1; s <= f.NumStrings && s <= 12; ++s)
        names += ":" + Trim(f.TuningTable[static_cast<size_t>(t)].NoteNames[static_cast<size_t>(s)]);
    return names;
}

namespace {

// The chord diagram window's title as it names the chord in hand (the
// chord lookup's own name while that window is not loaded).
std::string ChordTitle(const AppContext &c, const PanelState &p, const ChordDiagramWindow *cd)
{
    // An open chord window's title wins. Next comes the current voicing name. Failing both, the
    // name is joined from its parts, e.g. "C" + "m7" + "/" + "G".
    if (cd)
        return cd->title();
    if (!c.voicings.CurrentChordName.empty())
        return c.voicings.CurrentChordName;
    return p.CurrentRoot + p.CurrentChordSymbol + p.SlashText + p.AddedBassNote;
}

} // namespace

void QXPanels::takeVoicing(size_t i, ChordDiagramWindow *cd, ChordDiagramRecord &r) const
{
    const FoundationContext &f = m_ctx.foundation;
    // i indexes VoicingList and VoicingIntervals alike; both callers bound it by VoicingList's
    // size before calling.
    r.Voicing = m_ctx.voicings.VoicingList[i];
    r.IntervalsShown = m_ctx.voicings.VoicingIntervals[i];
    r.Intervals = m_ctx.voicings.VoicingIntervals[i];
    // The names the last generation was made with.
    r.TuningNames = cd ? cd->CurrentTuningNames() : tuningNoteNames();
    const int t = tuningIndex();
    // With an out-of-range tuning index, TuningNotes keeps whatever the record held before.
    if (t >= 0 && static_cast<size_t>(t) < f.TuningTable.size())
        r.TuningNotes = TuningNotesText(f.TuningTable[static_cast<size_t>(t)], f.NumStrings);
}

// The instrument id comes from the caller, so the same snapshot can carry the configured
// instrument or 0 for none.
RecordFrame QXPanels::recordFrame(int16_t instrumentId) const
{
    const FoundationContext &f = m_ctx.foundation;
    const PanelState &p = m_state;
    RecordFrame frame;
    frame.cgwFirstFret = p.CgwFirstFret;
    frame.diagramFrets = f.DiagramFrets;
    frame.cgwWidth = static_cast<int16_t>(udCGW[0]->value());
    frame.numStrings = f.NumStrings;
    frame.tuningName = fromQ(Combo2->currentText());
    frame.tuningIndex = static_cast<int16_t>(tuningIndex());
    frame.instrumentId = instrumentId;
    frame.capo1 = p.CapoFrets1;
    frame.capo2 = p.CapoFrets2;
    frame.capo3 = p.CapoFrets3;
    frame.effectiveCapo = p.EffectiveCapo;
    frame.stringFirstFret = f.StringFirstFret;
    return frame;
}

void QXPanels::cd2SCD(int16_t index)
{
    AppContext &c = m_ctx;
    const FoundationContext &f = c.foundation;
    // An out-of-range index is logged as a subscript error, and the current record is left
    // untouched.
    if (index < 0 || static_cast<size_t>(index) >= c.voicings.VoicingList.size()) {
        LogError(m_ctx.foundation, "QXMain", "cd2SCD", ErrSubscript, ErrorText(ErrSubscript));
        return;
    }
    ChordDiagramRecord &r = c.CurrentChordRecord;
    const auto i = static_cast<size_t>(index);
    ChordDiagramWindow *cd = chordWindow();
    takeVoicing(i, cd, r);
    // Cleared here, whereas CopyChordToRTB fills SpareText with the current formula's intervals.
    r.SpareText = "";
    // Note names come from the shown intervals read against the formula bar's present cells.
    r.NoteNames = VoicingToNoteNames(r.IntervalsShown.str(), formulaBar(), f.NumStrings);
    const bool incomplete = cd && cd->options().incomplete;
    std::string title = ChordTitle(c, m_state, cd);
    std::string name;
    // The name is derived from the title and this voicing's intervals, with incomplete mode passed
    // both in the view and as the last argument.
    ChordLabelText2(NamingContext{c.chord.Formulas, ChordWindowView{title, false, incomplete}, 0}, title, name,
                    c.voicings.VoicingIntervals[i], incomplete);
    r.ChordName = name;
    FillRecordFrame(r, recordFrame(f.InstrumentID));
}

void QXPanels::CopyChordToRTB(QTextEdit *box)
{
    AppContext &c = m_ctx;
    const FoundationContext &f = c.foundation;
    const PanelState &p = m_state;
    const int index = c.voicings.CurrentChordIndex;
    // A null box, index 0, or an index past VoicingList's end does nothing, so only entries from 1
    // upward are copied.
    if (!box || index < 1 || static_cast<size_t>(index) >= c.voicings.VoicingList.size())
        return;
    ChordDiagramRecord &r = c.CurrentChordRecord;
    ChordDiagramWindow *cd = chordWindow();
    takeVoicing(static_cast<size_t>(index), cd, r);
    r.SpareText = c.chord.CurrentFormulaRecord[1].Intervals;
    std::string name;
    // An incomplete chord is renamed from the root alone and the shown intervals, rather than
    // taking the window title.
    if (cd && cd->options().incomplete) {
        std::string title = p.CurrentRoot;
        ChordLabelText2(NamingContext{c.chord.Formulas, ChordWindowView{title, false, true}, 0}, title, name,
                        r.IntervalsShown.str(), true);
    } else {
        name = Trim(ChordTitle(c, m_state, cd));
    }
    // Both phrases are removed wherever they occur, so the information block carries a plain chord
    // name.
    name = ReplaceAll(ReplaceAll(name, "(all varients)", ""), "user modified", "");
    r.ChordName = name;
    // The information block names no instrument.
    FillRecordFrame(r, recordFrame(0));
    // CRLF line ends become LF before the text replaces the box contents.
    box->setPlainText(toQ(ReplaceAll(ChordInformationText(r, f.NumStrings), "\r\n", "\n")));
}

void QXPanels::MatchScales(QTextEdit *box, const std::string &intervals)
{
    if (!box)
        return;
    const std::string formula = NormaliseFormulaText(intervals);
    const std::vector<std::string> items = ScaleMatchItems(formula);
    const std::string added = DerivedScalesText(MatchingScaleNames(m_ctx.chord.Formulas, items));
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    // The scale names go at the very end with a default format, after whatever text the box
    // already holds.
    end.insertText(toQ(ReplaceAll(added, "\r\n", "\n")), QTextCharFormat());
    // The chord information window appends its poly-chord analysis.
    if (auto *info = dynamic_cast<ChordInfoWindow *>(m_ctx.window(WindowKey::ChordInfo)))
        info->ListPolyChords(box);
    const std::string text = fromQ(box->toPlainText());
    // The runs are computed from the full text after every append, so their start and length are
    // offsets into the box's plain text. Each run changes only the attributes it sets.
    for (const TextRun &run : ChordInformationFormats(text)) {
        QTextCursor cur(box->document());
        cur.setPosition(run.start);
        cur.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        QTextCharFormat fmt;
        if (run.setBold)
            fmt.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        if (run.color >= 0)
            fmt.setForeground(QColor((run.color >> 16) & 0xFF, (run.color >> 8) & 0xFF, run.color & 0xFF));
        cur.mergeCharFormat(fmt);
    }
}

} // namespace qx
