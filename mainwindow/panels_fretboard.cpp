// The instrument panel's layout, the fretboard dots, the neck picture and
// its flips, and the chord generation window with its mouse handling.
#include "theory/chorddata.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "mainwindow/dots.h"
#include "mainwindow/panels.h"
#include "mainwindow/panelutil.h"
#include "platform/bytefile.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/busyyield.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"
#include "resources/picturenames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace qx {

namespace {

// Builds a cursor from a named picture and its hot spot, falling back to the arrow cursor when the
// picture does not load.
QCursor CursorOf(const std::string &name)
{
    const QImage img = PanelPicture(name);
    if (img.isNull())
        return QCursor(Qt::ArrowCursor);
    const QPoint hot = programCursorHotSpot(name);
    return QCursor(QPixmap::fromImage(img), hot.x(), hot.y());
}

// Sets a widget to a twips rectangle, skipping a null widget.
void Place(QWidget *w, const TwipsRect &r)
{
    if (w)
        placeTwips(w, r.Left, r.Top, r.Width, r.Height);
}

} // namespace

// ---- instrument switch --------------------------------------------------------

void QXPanels::LoadNewInstrument()
{
    // Rebuilds the panel for the instrument now in the foundation context. Each statement runs as
    // one step, in order: layout, hiding and showing string widgets, resetting the capo, the
    // tunings, the window spinners, the fretboard, and finally chord generation.
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    PanelState &p = m_state;
    // Logged as a statement of the load, with the start-up step.
    StepRunner step(f, "QXMain", "fMnLoad", &c.shell.StartupStep);
    // The main window stays while the load yields; a close waits for its end.
    const BusyRun run(m_widget);
    // The counts are clamped to the sizes of the widget arrays. There are 12 string rows, and 24
    // fret labels plus fret 0 for the cells, so a bad value cannot index past them.
    const int N = std::clamp<int>(f.NumStrings, 1, 12);
    const int neck = std::clamp<int>(f.NeckFretCount, 0, 24);
    // A tuning file missing for this instrument falls back to the guitar's
    // tunings, but the instrument keeps its own name and folder.
    const std::string instrument = f.CurrentInstrument;

    step([&] { LayOutInstrument(m_layout, N, neck); });
    // The gate stays closed until the last step. udCGW_Change, for one, generates chords only
    // while the gate is open, so the spinner and list changes made along the way do not each
    // trigger a generation.
    step([&] { setGate(false); });
    // The orientation is reset to right-up before the new layout is applied, so an earlier flip
    // does not carry over to the new instrument.
    step([&] { p.FretboardOrientation = "RU"; });
    step([&] { applyLayout(); });
    step([&] { fraInstrument->setTitle(toQ(f.CurrentInstrument)); });
    // Fret numbers of frets the neck does not have are not shown.
    step([&] {
        for (int j = 1; j <= 24; ++j)
            lblFretPos[static_cast<size_t>(j)]->setVisible(j <= neck);
    });
    step([&] {
        // Every cell, also those of frets a longer neck had: its dots
        // would stay on the body picture.
        for (size_t j = 0; j <= 24; ++j)
            for (size_t s = 1; s <= 12; ++s)
                imgStr[s][j]->setVisible(false);
        for (int j = 0; j <= neck; ++j)
            for (int s = 1; s <= N; ++s)
                imgStr[static_cast<size_t>(s)][static_cast<size_t>(j)]->setVisible(true);
    });
    // Widgets of strings the instrument lacks are hidden from 12 down, one step per string.
    for (int i = 12; i >= N + 1; --i) {
        const auto s = static_cast<size_t>(i);
        step([&] {
            for (QWidget *w : std::initializer_list<QWidget *>{udFBTuner[s], imgUp[s], imgDown[s], Text1[s],
                                                               cmdTuning[s], imgCapo1[s], lblCapo1[s]})
                w->setVisible(false);
        });
    }
    // Each string the instrument has starts fully covered by capo 1, with an empty, visible label.
    for (int i = 1; i <= N; ++i) {
        const auto s = static_cast<size_t>(i);
        step([&] {
            for (QWidget *w : std::initializer_list<QWidget *>{udFBTuner[s], imgUp[s], imgDown[s], Text1[s],
                                                               cmdTuning[s], imgCapo1[s]})
                w->setVisible(true);
            m_capoCovers[1][s] = true;
            lblCapo1[s]->clear();
            lblCapo1[s]->setVisible(true);
            imgCapo1[s]->setPicture(ProgramPicture(c.shell.DpiSuffix + pictureName(Pic::Capo2)));
        });
    }
    step([&] { shpCapo[1]->setVisible(true); });
    step([&] {
        // After MoveCapo(1, 0) the bar may stop short of home. The bar and every piece are then
        // set to home directly, right-aligned to the bar's right edge as in placeCapo1.
        m_layout.imgCapo[1][0].Left = 96;
        MoveCapo(1, 0);
        // Every piece of the capo at home, also those of strings an earlier
        // instrument had hidden while the capo stood on a fret.
        const double home = p.CapoHomeLeft[1] > 0 ? p.CapoHomeLeft[1] : 96;
        m_layout.imgCapo[1][0].Left = home;
        m_layout.shpCapo[1].Left = home;
        for (size_t s = 1; s <= 12; ++s)
            m_layout.imgCapo[1][s].Left = home + m_layout.shpCapo[1].Width - m_layout.imgCapo[1][s].Width;
        applyLayout();
    });
    // Entry 0 is left alone; only the per-string effective capo frets go back to 0.
    step([&] { std::fill(p.EffectiveCapo.begin() + 1, p.EffectiveCapo.end(), int16_t{0}); });
    step([&] {
        p.NumFrets = f.DiagramFrets;
        c.diagrams.DiagramRows = 1;
        c.diagrams.DiagramCols = 5;
        c.diagrams.DiagramOffsetX = 0;
        c.diagrams.DiagramOffsetY = 0;
        c.voicings.VoicingCount = 0;
    });
    step([&] {
        ReadETuningFile(f, FactoryTuningPath(f.CurrentInstrument));
        // The name saved before the steps is written back after the read.
        f.CurrentInstrument = instrument;
        fillTuningList();
    });
    // user.ini holds a 16-bit tuning index. A missing file or a failed open gives 0, and a value
    // below 0 or above TuningCount is also reset to 0.
    step([&] {
        int16_t t = 0;
        const std::string path = "\\Instruments\\" + f.CurrentInstrument + "\\user.ini";
        if (FileExists(f.folders, path)) {
            if (const auto file = f.folders.findExisting(path)) {
                ByteFile in;
                if (in.open(*file, ByteFile::Mode::Read))
                    t = in.readI16();
            }
            if (t > f.TuningCount || t < 0)
                t = 0;
        }
        Combo2->setCurrentIndex(t);
    });
    // The tuning index is read once, after the combo is set. With no selection (negative), no
    // string is filled.
    const int t = tuningIndex();
    for (int i = 1; i <= N && t >= 0; ++i) {
        const auto s = static_cast<size_t>(i);
        step([&] {
            YieldWithoutInput();
            const TuningRecord &rec = f.TuningTable.at(static_cast<size_t>(t));
            Text1[s]->setText(toQ(rec.NoteNames[s]));
            cmdTuning[s]->setText(Text1[s]->text());
            const int k = NoteEntryOfNumber(c.chord.Tables, rec.Notes[s]);
            // A note number not found in the note table leaves the tuner spinner where it was.
            if (k >= 0)
                udFBTuner[s]->setValue(k);
        });
    }
    step([&] {
        udCGW[0]->setValue(p.CgwSpan);
        // The span spinner's minimum comes from CgwSpanLimits[1] and its maximum from
        // CgwSpanLimits[0]. The string spinners start at N and 1, which keeps the from-string at
        // or above the to-string as udCGW_Change requires.
        udCGW[0]->setRange(c.shell.CgwSpanLimits[1], udCGW[0]->max());
        udCGW[0]->setRange(udCGW[0]->min(), c.shell.CgwSpanLimits[0]);
        udCGW[1]->setRange(1, N);
        udCGW[1]->setValue(N);
        udCGW[1]->setIncrement(1);
        udCGW[2]->setRange(1, N);
        udCGW[2]->setValue(1);
        udCGW[2]->setIncrement(1);
    });
    step([&] { DrawCGW(); });
    step([&] { Combo4->setCurrentIndex(7); });
    step([&] { Combo5->setCurrentIndex(0); });
    step([&] {
        if (ChordDiagramWindow *cd = chordWindow())
            cd->setCurChordHL(1);
        c.voicings.CurrentChordIndex = 1;
    });
    step([&] {
        udNumBassStrs->setValue(f.BassStringCount);
        // The bass-string spinner is capped at the new string count.
        udNumBassStrs->setRange(udNumBassStrs->min(), N);
        refreshBoundCount();
    });
    // The new strings' order and dots, whatever the lists' handlers ran.
    step([&] {
        if (tuningIndex() >= 0)
            CreateLow2HiList(static_cast<int16_t>(tuningIndex()));
    });
    step([&] { DrawFretBoard(0, f.NeckFretCount); });
    // Opening the gate here is what lets this single generation run.
    step([&] {
        setGate(true);
        generate();
        if (ChordDiagramWindow *cd = chordWindow())
            cd->setCurChordHL(1);
        c.voicings.CurrentChordIndex = 1;
    });
}

// ---- dots -------------------------------------------------------------------------

void QXPanels::optDots_Click(int16_t index)
{
    // Only the four label options 0 to 3 exist. The chosen one is checked and the whole neck is
    // redrawn, since every dot's label can change.
    if (index < 0 || index > 3)
        return;
    optDots[static_cast<size_t>(index)]->setChecked(true);
    DrawFretBoard(0, m_ctx.foundation.NeckFretCount);
}

// Draws the dots of each string from 12 down to 1, skipping numbers above NumStrings. The fret
// range is passed through unchanged.
void QXPanels::DrawFretBoard(int16_t fromFret, int16_t toFret)
{
    const int n = m_ctx.foundation.NumStrings;
    for (int s = 12; s >= 1; --s)
        if (n >= s)
            DrawStringDots(s, fromFret, toFret);
}

// Redraws one string's dots. It finds the string's pitch row, refreshes the chord-tone spelling
// and the interval list, and clears the cells in range. It then asks StringDots for the dots and
// records every dot in the chord data, but shows pictures only for the frets in range.
void QXPanels::DrawStringDots(int s, int fromFret, int toFret)
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    PanelState &p = m_state;
    const auto si = static_cast<size_t>(s);
    // Each statement goes on after a failure: one bad value must not leave the string undrawn.
    auto quietly = [&](const std::function<void()> &body) { runLogged(f, "QXMain", "DrawStringDots", "0", body); };
    quietly([&] {
        p.DotLabelMode = 0;
        for (int k = 0; k < 4; ++k)
            if (optDots[static_cast<size_t>(k)]->isChecked()) {
                p.DotLabelMode = static_cast<int16_t>(k);
                break;
            }
    });
    quietly([&] { c.chord.ChordData.clearString(s); });
    const int neck = std::clamp<int>(f.NeckFretCount, 0, 24);
    // A negative start means the string's first fret; the end is capped at the neck's last fret.
    if (fromFret < 0)
        fromFret = f.StringFirstFret[si];
    if (toFret > neck)
        toFret = neck;
    int pitchRow = 0;
    quietly([&] {
        const std::string note = StringNoteOfText(fromQ(Text1[si]->text()));
        const int k = StringNoteRow(c.chord.Tables, note);
        // The pitch row is the note's row less the string's first fret; for example, row 20 on a
        // string starting at fret 0 gives 20. If neither the tuning table nor the tuner gives a
        // note number, pitchRow stays 0.
        if (k > 0 || note.empty()) {
            pitchRow = k - f.StringFirstFret[si];
        } else {
            // A name the rows do not hold (far sharp or far flat): the pitch
            // of the string's note.
            const int t = tuningIndex();
            int midi = -1;
            if (t >= 0 && static_cast<size_t>(t) < f.TuningTable.size())
                midi = f.TuningTable[static_cast<size_t>(t)].Notes[si];
            else if (udFBTuner[si]->value() >= 0 && udFBTuner[si]->value() < kNoteTableSize)
                midi = c.chord.Tables.NoteTable[static_cast<size_t>(udFBTuner[si]->value())].NoteNumber;
            if (midi >= 0)
                pitchRow = SpellingRowOfMidi(midi) - f.StringFirstFret[si];
        }
    });
    quietly([&] {
        if (c.chord.Formulas.FormulaCount > 1)
            p.DotIntervals = c.chord.CurrentFormulaRecord[1].Intervals;
    });
    // The start is raised to 0 when below it. If the start is past the end, no cell is cleared.
    for (int fr = std::max(0, fromFret); fr <= toFret; ++fr) {
        ImageControl *cell = imgStr[si][static_cast<size_t>(fr)];
        cell->setPicture(QImage());
        cell->setVisible(false);
        cell->setEnabled(false);
        m_cellPictures[si][static_cast<size_t>(fr)].clear();
    }
    quietly([&] {
        // An empty bass caption means there is no added bass, so both bass flags are reset before
        // the spelling.
        if (Label2[0]->text().isEmpty()) {
            p.AddedBassActive = false;
            p.BassIsChordTone = false;
        }
        Label11->clear();
    });
    quietly([&] {
        ToneSpellingInput in;
        in.formulaIndex = p.CurrentFormulaIndex;
        // The formula index is clamped to 0 or 1 before it selects the record. The output is
        // seeded with the current values and copied back whole.
        const FormulaRecord &cur =
            c.chord.CurrentFormulaRecord.at(static_cast<size_t>(std::clamp<int>(p.CurrentFormulaIndex, 0, 1)));
        in.formulaType = cur.Type;
        in.formulaIntervals = cur.Intervals;
        in.root = p.FormulaScaleNotes[1];
        in.tones = &p.ChordTones;
        in.toneCount = p.ChordToneCount;
        in.bassCaption = fromQ(Label2[0]->text());
        in.addedBassActive = p.AddedBassActive;
        ToneSpelling out;
        out.ChordToneFlags = p.ChordToneFlags;
        out.IntervalPresent = p.IntervalPresent;
        out.AddedBassSlot = p.AddedBassSlot;
        out.BassToneIndex = p.BassToneIndex;
        out.BassToneName = p.BassToneName;
        out.BassIsChordTone = p.BassIsChordTone;
        SpellChordTones(c.chord.Tables, in, out);
        p.ChordToneFlags = out.ChordToneFlags;
        p.IntervalPresent = out.IntervalPresent;
        p.AddedBassSlot = out.AddedBassSlot;
        p.BassToneIndex = out.BassToneIndex;
        p.BassToneName = out.BassToneName;
        p.BassIsChordTone = out.BassIsChordTone;
    });
    // DotIntervals is split on colons into entries 1 to 13, each trimmed; entry 0 stays empty.
    // Items beyond the thirteenth are dropped. For example, "1:3:5" gives a count of 3.
    quietly([&] {
        const std::vector<std::string> items = SplitText(p.DotIntervals, ":");
        p.ChordIntervalList.fill(std::string());
        p.ChordIntervalFound.fill(false);
        p.ChordIntervalCount = 0;
        for (const std::string &item : items) {
            if (p.ChordIntervalCount >= 13)
                break;
            p.ChordIntervalList[static_cast<size_t>(++p.ChordIntervalCount)] = Trim(item);
        }
    });
    std::array<std::string, 24> intervals{}, notes{};
    for (size_t i = 0; i <= 23; ++i) {
        intervals[i] = m_bar.interval[i].caption;
        notes[i] = m_bar.note[i].caption;
    }
    StringDotsInput in;
    in.string = s;
    in.pitchRow = pitchRow;
    in.firstFret = f.StringFirstFret[si];
    in.effectiveCapo = p.EffectiveCapo[si];
    in.neckFrets = neck;
    in.labelMode = p.DotLabelMode;
    in.tones = &p.ChordTones;
    in.toneFlags = &p.ChordToneFlags;
    in.toneCount = p.ChordToneCount;
    in.intervalCaptions = &intervals;
    in.noteCaptions = &notes;
    in.cgwFrom = udCGW[1]->value();
    in.cgwTo = udCGW[2]->value();
    in.cgwFirst = p.CgwFirstFret;
    in.cgwSpan = udCGW[0]->value();
    in.addedBassActive = p.AddedBassActive;
    in.bassIsChordTone = p.BassIsChordTone;
    in.bassToneIndex = p.BassToneIndex;
    // The bass-string list is searched from entry 1 on.
    in.onBassString = std::find(p.BassStrings.begin() + 1, p.BassStrings.end(), static_cast<int16_t>(s)) !=
                      p.BassStrings.end();
    for (const FretDot &dot : StringDots(c.chord.Tables, in)) {
        // The chord data is built for every dot, also those outside the drawn range. The string's
        // data was cleared above, so a partial redraw must still rebuild all of it.
        BuildChordData(f, c.chord.ChordData, static_cast<int16_t>(s), static_cast<int16_t>(dot.fret), dot.label,
                       dot.prefix);
        if (dot.fret < fromFret || dot.fret > toFret || dot.picture.empty())
            continue;
        ImageControl *cell = imgStr[si][static_cast<size_t>(dot.fret)];
        cell->setPicture(PanelPicture(dot.picture));
        cell->setEnabled(true);
        cell->setVisible(true);
        m_cellPictures[si][static_cast<size_t>(dot.fret)] = dot.picture;
    }
}

// ---- neck picture and flips --------------------------------------------------------

void QXPanels::setNeckPicture(const QImage &picture)
{
    // The neck is placed again after its picture changes.
    Image7->setPicture(picture);
    placeNeck();
}

void QXPanels::loadCapoMenuPicture()
{
    // The menu picture name starts with the orientation code, so each orientation has its own menu
    // picture.
    picCapoMenu->setPicture(ProgramPicture(m_state.FretboardOrientation + pictureName(Pic::CapoMenu)));
}

void QXPanels::LoadNeckPicture()
{
    const FoundationContext &f = m_ctx.foundation;
    const std::string &o = m_state.FretboardOrientation;
    std::string name;
    // Picks the neck graphic for the orientation and upper-cases its name before loading. An
    // unknown orientation loads no picture, but the window and the capo menu are still redone.
    if (o == "LU")
        name = f.NeckGraphicLU;
    else if (o == "LD")
        name = f.NeckGraphicLD;
    else if (o == "RD")
        name = f.NeckGraphicRD;
    else if (o == "RU")
        name = f.NeckGraphicRU;
    if (o == "RU" || o == "RD" || o == "LU" || o == "LD") {
        for (char &ch : name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        setNeckPicture(f.InstrumentResources.LoadPictureFromDLL(name, resBitmap));
    }
    DrawCGW();
    loadCapoMenuPicture();
}

void QXPanels::FlipFretboardTB()
{
    // The rows are flipped before the code changes, and LoadNeckPicture then reads the new code.
    FlipRows(m_layout, m_ctx.foundation.NumStrings, m_ctx.foundation.NeckFretCount);
    applyLayout();
    m_state.FretboardOrientation = FlipTBCode(m_state.FretboardOrientation);
    loadCapoMenuPicture();
    LoadNeckPicture();
}

void QXPanels::FlipFBLtoR()
{
    PanelState &p = m_state;
    // The code is flipped first, because the capo placement after the mirror reads it. The capos
    // go back to their current bar frets.
    p.FretboardOrientation = FlipLRCode(p.FretboardOrientation);
    loadCapoMenuPicture();
    MirrorColumns(m_layout, m_ctx.foundation.NeckFretCount);
    PlaceCaposAfterMirror(m_layout, p.FretboardOrientation, m_ctx.foundation.NumStrings,
                          {0, p.CapoFrets1[0], p.CapoFrets2[0], p.CapoFrets3[0]});
    applyLayout();
    LoadNeckPicture();
}

// ---- chord generation window ---------------------------------------------------------

void QXPanels::DrawCGW()
{
    const PanelState &p = m_state;
    CgwState s;
    s.firstFret = p.CgwFirstFret;
    s.span = p.CgwSpan;
    s.fromString = static_cast<int16_t>(udCGW[1]->value());
    s.toString = static_cast<int16_t>(udCGW[2]->value());
    // The window is placed from the first fret, the span, the two string spinners and capo 1's
    // effective fret on string 1.
    PlaceCgw(m_layout, s, p.FretboardOrientation, p.EffectiveCapo[1], m_ctx.foundation.NeckFretCount);
    Place(shpCGW, m_layout.shpCGW);
    Place(Image9, m_layout.Image9);
    Place(Image8, m_layout.Image8);
}

void QXPanels::setFretLabelBold(int fret, bool bold)
{
    if (fret < 0 || fret > 24)
        return;
    QLabel *l = lblFretPos[static_cast<size_t>(fret)];
    QFont font = l->font();
    font.setBold(bold);
    l->setFont(font);
    QPalette pal = l->palette();
    // The bold label is drawn darker (64) than the others (128).
    pal.setColor(QPalette::WindowText, bold ? QColor(64, 64, 64) : QColor(128, 128, 128));
    l->setPalette(pal);
}

void QXPanels::markFretLabels()
{
    const PanelState &p = m_state;
    // Bolds the labels inside the window, from the first fret through first + span − 1. A first
    // fret of 3 and a span of 4 bold frets 3 to 6.
    for (int j = 0; j <= 24; ++j)
        setFretLabelBold(j, j >= p.CgwFirstFret && j <= p.CgwFirstFret + p.CgwSpan - 1);
}

// Index 1 and 2 are the string spinners, and index 0 is the span.
void QXPanels::udCGW_Change(int index)
{
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    FoundationContext &f = c.foundation;
    if (index == 1 || index == 2) {
        const int from = udCGW[1]->value();
        const int to = udCGW[2]->value();
        // Keeps the from-string at or above the to-string. With from 3 and to 5, changing index 1
        // sets from to 5. The set runs with the gate closed, so any handler run for it skips
        // generation.
        if (index == 1 && from < to) {
            setGate(false);
            udCGW[1]->setValue(to);
            setGate(true);
        } else if (index == 2 && to > from) {
            setGate(false);
            udCGW[2]->setValue(from);
            setGate(true);
        }
        DrawFretBoard(0, f.NeckFretCount);
        if (gateOpen()) {
            if (ChordDiagramWindow *cd = chordWindow())
                cd->setCurChordHL(1);
            generate();
            updateSD();
        }
        return;
    }
    if (index != 0)
        return;
    const int n = udCGW[0]->value();
    // The window never reaches past the neck.
    if (n > std::max<int>(1, f.NeckFretCount)) {
        udCGW[0]->setValue(std::max<int>(1, f.NeckFretCount));
        return;
    }
    runLogged(f, "QXMain", "udCGW_Change", "0", [&] {
        // The slider picture is chosen by the span number, and its size in pixels becomes the
        // slider's twips size.
        const QImage slider = ProgramPicture("FretSlider" + std::to_string(n) + c.shell.DpiSuffix);
        Image8->setPicture(slider);
        m_layout.Image8.Width = pixelsToTwips(slider.width());
        m_layout.Image8.Height = pixelsToTwips(slider.height());
        Place(Image8, m_layout.Image8);
    });
    p.CgwSpan = static_cast<int16_t>(n);
    // Only a span of 6 sets the diagram frets to 6; any other span uses DiagramFrets.
    p.NumFrets = n == 6 ? 6 : f.DiagramFrets;
    p.CgwSliderWidth = static_cast<int16_t>(std::lround(m_layout.Image8.Width));
    ClampCgw(p.CgwFirstFret, p.CgwSpan, f.NeckFretCount, c.shell.CgwSpanLimits[0]);
    markFretLabels();
    DrawFretBoard(0, f.NeckFretCount);
    if (gateOpen()) {
        if (ChordDiagramWindow *cd = chordWindow())
            cd->setCurChordHL(1);
        updateSD();
    }
}

// Sets the span through its spinner. If the span did not change, nothing else is done. Otherwise
// the window is redrawn and the diagram shows at least the span's frets. A generation runs with
// the gate forced open, then the gate goes back to its earlier state.
void QXPanels::ChangeCgwSpan(int16_t span)
{
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    const int16_t before = p.CgwSpan;
    udCGW[0]->setValue(span);
    if (p.CgwSpan == before)
        return;
    // The width handler leaves the rectangle and the voicings to its caller.
    DrawCGW();
    const int16_t frets = std::max<int16_t>(c.foundation.DiagramFrets, p.CgwSpan);
    if (ChordDiagramWindow *cd = chordWindow()) {
        cd->setNumFrets(frets);
        cd->setCurChordHL(1);
    }
    c.voicings.CurrentChordIndex = 1;
    const bool wasOpen = gateOpen();
    setGate(true);
    generate();
    updateSD();
    setGate(wasOpen);
}

void QXPanels::RedrawFretboardAndChords()
{
    DrawFretBoard(0, m_ctx.foundation.NeckFretCount);
    if (ChordDiagramWindow *cd = chordWindow())
        cd->setCurChordHL(1);
    // The gate opens before the generation, so that it runs.
    setGate(true);
    generate();
}

// Any move first resets the capo handle. With no button held, the hover position picks the drag
// mode and its cursor: top or bottom edges get the vertical cursor, any other mode the other
// cursor, and no mode the default one. With the left button held, the rectangle and the surface
// width follow the drag, each only when CgwDragStep returns it.
void QXPanels::Image9_MouseMove(int button, double x, double y)
{
    AppContext &c = m_ctx;
    resetCapoHandle();
    if (button == 0) {
        m_cgwDragMode = CgwHoverMode(x, y, m_layout.Image9.Width, m_layout.Image9.Height);
        if (m_cgwDragMode == "T" || m_cgwDragMode == "B")
            Image9->setCursor(CursorOf(pictureName(Pic::Cursor_TBv)));
        else if (!m_cgwDragMode.empty())
            Image9->setCursor(CursorOf(pictureName(Pic::Cursor_LE)));
        else
            Image9->unsetCursor();
        return;
    }
    if (button != 1)
        return;
    const CgwDragMove move = CgwDragStep(m_layout, m_cgwDragMode, m_state.FretboardOrientation, x, y,
                                         c.foundation.NeckFretCount, c.shell.CgwSpanLimits);
    if (move.shape) {
        m_layout.shpCGW = *move.shape;
        Place(shpCGW, m_layout.shpCGW);
    }
    if (move.surfaceWidth) {
        m_layout.Image9.Width = *move.surfaceWidth;
        Place(Image9, m_layout.Image9);
    }
}

void QXPanels::Image9_MouseUp(int, double, double)
{
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    FoundationContext &f = c.foundation;
    const int16_t oldFirst = p.CgwFirstFret;
    const int16_t oldSpan = p.CgwSpan;
    // Snaps the dragged window to frets and applies the spinner values that SnapCgwRelease
    // returns.
    const CgwRelease r = SnapCgwRelease(m_layout, m_cgwDragMode, p.FretboardOrientation, f.NumStrings, f.NeckFretCount,
                                        p.CgwFirstFret, c.shell.CgwSpanLimits);
    if (r.shapeLeft)
        m_layout.shpCGW.Left = *r.shapeLeft;
    if (r.firstFret)
        p.CgwFirstFret = *r.firstFret;
    for (const auto &[k, v] : r.spinnerSets)
        udCGW[static_cast<size_t>(k)]->setValue(v);
    // Whatever the edges gave, the window stays on the neck.
    int16_t span = p.CgwSpan;
    // ClampCgw may also shorten the span, and that is then set through the spinner.
    ClampCgw(p.CgwFirstFret, span, f.NeckFretCount, c.shell.CgwSpanLimits[0]);
    if (span != p.CgwSpan)
        udCGW[0]->setValue(span);
    if (p.CgwFirstFret != oldFirst) {
        markFretLabels();
        // A span change already redraws the board in the span handler, so the board is redrawn
        // here only when the first fret moved and the span did not.
        if (p.CgwSpan == oldSpan)
            DrawFretBoard(0, f.NeckFretCount);
    }
    DrawCGW();
    // The diagram shows the snapped span when it exceeds DiagramFrets.
    const int16_t frets = r.span > f.DiagramFrets ? static_cast<int16_t>(r.span) : f.DiagramFrets;
    p.NumFrets = frets;
    ChordDiagramWindow *cd = chordWindow();
    if (cd) {
        cd->setNumFrets(frets);
        cd->setCurChordHL(1);
    }
    c.voicings.CurrentChordIndex = 1;
    setGate(true);
    generate();
    updateSD();
    // Unlike ChangeCgwSpan, the gate is left closed after this generation.
    setGate(false);
}

// Works only while the slider is pressed with the left button. SliderStep gives the direction, and
// the first fret moves by one in that direction. The slider and the rectangle move by d frets'
// pitch, mirrored for a left-handed board, and the surface follows the rectangle.
void QXPanels::Image8_MouseMove(int button, double x, double)
{
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    FoundationContext &f = c.foundation;
    if (button != 1 || !m_sliderPressed)
        return;
    const std::string &o = p.FretboardOrientation;
    const int d = SliderStep(m_layout, o, x, p.CgwSliderWidth, p.CgwFirstFret, p.CgwSpan, f.NeckFretCount);
    if (d == 0)
        return;
    const double dx = (IsRightHanded(o) ? d : -d) * kFretPitch;
    m_layout.Image8.Left += dx;
    m_layout.shpCGW.Left += dx;
    m_layout.Image9.Left = m_layout.shpCGW.Left;
    Place(Image8, m_layout.Image8);
    Place(shpCGW, m_layout.shpCGW);
    Place(Image9, m_layout.Image9);
    const int span = udCGW[0]->value();
    // With a first fret of 3 and a span of 4, a step up unbolds 3, makes 4 the first fret, bolds 7
    // and redraws frets 3 to 8. A step back from 4 unbolds 7, bolds 3 and redraws 3 to 8.
    if (d > 0) {
        setFretLabelBold(p.CgwFirstFret, false);
        p.CgwFirstFret = static_cast<int16_t>(p.CgwFirstFret + 1);
        setFretLabelBold(p.CgwFirstFret + p.CgwSpan - 1, true);
        DrawFretBoard(static_cast<int16_t>(p.CgwFirstFret - 1), static_cast<int16_t>(span + p.CgwFirstFret));
    } else {
        setFretLabelBold(p.CgwFirstFret + p.CgwSpan - 1, false);
        p.CgwFirstFret = static_cast<int16_t>(p.CgwFirstFret - 1);
        setFretLabelBold(p.CgwFirstFret, true);
        DrawFretBoard(p.CgwFirstFret, static_cast<int16_t>(span + p.CgwFirstFret + 1));
    }
}

// Chords are generated only when the first fret differs from the one kept at the previous release.
// That value is then updated, so a release without a move does nothing.
void QXPanels::Image8_MouseUp(int, double, double)
{
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    int16_t span = p.CgwSpan;
    ClampCgw(p.CgwFirstFret, span, c.foundation.NeckFretCount, c.shell.CgwSpanLimits[0]);
    if (p.CgwFirstFret != m_lastSliderFirstFret) {
        if (ChordDiagramWindow *cd = chordWindow())
            cd->setCurChordHL(1);
        c.voicings.CurrentChordIndex = 1;
        setGate(true);
        generate();
        updateSD();
    }
    m_lastSliderFirstFret = p.CgwFirstFret;
}

} // namespace qx
