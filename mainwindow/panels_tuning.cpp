// Tunings and user tunings, the string tuners and tuning notes, the bass
// strings, and playing from the main window.
#include "theory/chorddata.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "mainwindow/panels.h"
#include "mainwindow/panelutil.h"
#include "theory/spelling.h"
#include "midi/midiout.h"
#include "midi/playchord.h"
#include "platform/bytefile.h"
#include "platform/widgets/controls.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"
#include "resources/picturenames.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace qx {

namespace {

// Key codes that Text1_KeyDown compares against.
constexpr int kKeyUp = Qt::Key_Up;
constexpr int kKeyDown = Qt::Key_Down;
constexpr int kKeyF1 = Qt::Key_F1;

std::string UpperText(std::string s)
{
    // Casting to unsigned char keeps std::toupper defined for bytes above 127.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// ---- the tuning list ----------------------------------------------------------------

void QXPanels::fillTuningList()
{
    // Lists entries 0 through TuningCount inclusive, so the last item is the scratch tuning that
    // udFBTuner_Change edits. The loop also stops at the end of the table if the table is shorter.
    const FoundationContext &f = m_ctx.foundation;
    ClearList(Combo2);
    for (int k = 0; k <= f.TuningCount && static_cast<size_t>(k) < f.TuningTable.size(); ++k)
        AddListItem(Combo2, toQ(f.TuningTable[static_cast<size_t>(k)].Name));
}

void QXPanels::applyTuningRows(int t)
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    // The record is copied, so the loop reads a fixed tuning even if a tuner change writes into
    // the table in the meantime.
    const TuningRecord rec = f.TuningTable.at(static_cast<size_t>(t));
    for (int i = 1; i <= f.NumStrings && i <= 12; ++i) {
        const auto s = static_cast<size_t>(i);
        Text1[s]->setText(toQ(rec.NoteNames[s]));
        cmdTuning[s]->setText(Text1[s]->text());
        const int j = NoteEntryOfNumber(c.chord.Tables, rec.Notes[s]);
        // An entry not found in the note table (a negative result) leaves that string's tuner
        // unchanged.
        if (j >= 0) {
            // Cleared before every setValue, so a tuner change handler that runs for it skips its
            // redraw. Combo2_Click has also cleared TunerEditEnabled, so that handler returns
            // before it writes the scratch tuning.
            m_state.UpdateDisplay = false;
            udFBTuner[s]->setValue(j);
        }
    }
}

void QXPanels::Combo2_Click()
{
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    const int t = tuningIndex();
    // A cleared list (index -1) or an index past the end of the table does nothing.
    if (t < 0 || static_cast<size_t>(t) >= c.foundation.TuningTable.size())
        return;
    lblTuning->clear();
    // Both flags stay off while the rows are rewritten and are restored at the end. As a result,
    // the tuner changes made here neither edit the scratch tuning nor redraw once per string.
    p.UpdateDisplay = false;
    p.TunerEditEnabled = false;
    applyTuningRows(t);
    refreshTransposeLabels();
    // rfind from position 0 is a prefix test. The delete button shows only for user tunings, whose
    // names start with kUserTuningPrefix.
    cmdDeleteTuning->setVisible(fromQ(Combo2->currentText()).rfind(kUserTuningPrefix, 0) == 0);
    // The order of the strings follows the tuning in force.
    CreateLow2HiList(static_cast<int16_t>(t));
    // The board and chords are redrawn only while the gate is open.
    if (gateOpen()) {
        DrawFretBoard(0, c.foundation.NeckFretCount);
        generate();
    }
    // The choice is written to the instrument's user.ini whether or not anything was redrawn.
    writeTuningIndex();
    if (ChordDiagramWindow *cd = chordWindow())
        cd->setCurChordHL(1);
    p.UpdateDisplay = true;
    p.TunerEditEnabled = true;
    // The whole-neck diagram shows the new open strings too.
    updateSD();
}

void QXPanels::writeTuningIndex()
{
    FoundationContext &f = m_ctx.foundation;
    // The path is relative to the program folders, uses backslash separators, and sits under the
    // current instrument.
    const std::string path = "\\Instruments\\" + f.CurrentInstrument + "\\user.ini";
    const auto file = f.folders.forUpdate(path);
    ByteFile out;
    // The steps short-circuit: a missing writable file or a failed open, seek or write stops at
    // that step and logs one access error. The index is written as an int16_t at offset 0,
    // overwriting what was there.
    if (!file || !out.open(*file, ByteFile::Mode::ReadWrite) || !out.seek(0) ||
        !out.writeI16(static_cast<int16_t>(tuningIndex()))) {
        LogError(f, "QXMain", "Combo2_Click", ErrPathFileAccess, ErrorText(ErrPathFileAccess) + " (" + path + ")");
    }
}

void QXPanels::cmdSaveUserTuning_Click()
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    // A cancelled box gives an empty text, which one of the checks below refuses.
    const QString typed = dialogs::inputBox({"Name of Tuning: ", "Save User Tuning", ""}, m_widget).value_or(QString());
    // The tuning file holds Latin-1: a name it cannot hold is refused as typed,
    // never kept with its letters changed (two names would become one).
    const std::optional<std::string> kept = latin1Of(typed);
    if (!kept) {
        dialogs::msgBoxText(beyondLatin1Message(QStringLiteral("The tuning name"), typed),
                            dialogs::OkOnly + dialogs::Exclamation, kTuningNotSavedTitle, m_widget);
        return;
    }
    const std::string name = *kept;
    // A name the tuning file cannot hold is refused like an empty one.
    if (name.empty() || name.find(',') != std::string::npos || name.find(']') != std::string::npos) {
        dialogs::msgBox(kTuningNotSavedMessage, dialogs::OkOnly + dialogs::Exclamation, kTuningNotSavedTitle, m_widget);
        return;
    }
    // Only the TuningState part of the foundation is saved here; a failed write restores it below.
    const TuningState before = f;
    // The bar runs over TuningCount + 5 steps: steps 1 to 4 happen here, then one step per listed
    // tuning, capped at the maximum.
    pbTunings->setMaximum(f.TuningCount + 5);
    pbTunings->setValue(1);
    pbTunings->setVisible(true);
    // The scratch slot at TuningCount, which holds the notes the tuners set, is renamed to become
    // the new user tuning, and its notes stay. With 20 tunings, slot 20 becomes the user tuning,
    // the count becomes 21, and a fresh scratch slot 21 is added.
    f.TuningTable.resize(std::max<size_t>(f.TuningTable.size(), static_cast<size_t>(f.TuningCount) + 1));
    f.TuningTable[static_cast<size_t>(f.TuningCount)].Name = kUserTuningPrefix + name;
    pbTunings->setValue(2);
    f.TuningCount = static_cast<int16_t>(f.TuningCount + 1);
    f.TuningTable.resize(static_cast<size_t>(f.TuningCount) + 1);
    TuningRecord &scratch = f.TuningTable[static_cast<size_t>(f.TuningCount)];
    const TuningRecord &first = f.TuningTable[0];
    // The new scratch slot starts as a copy of tuning 0 for strings 1 to NumStrings, at most 12.
    scratch = TuningRecord{};
    scratch.Name = kUserModifiedName;
    scratch.StringCount = first.StringCount;
    for (int s = 1; s <= f.NumStrings && s <= 12; ++s) {
        scratch.Notes[static_cast<size_t>(s)] = first.Notes[static_cast<size_t>(s)];
        scratch.NoteNames[static_cast<size_t>(s)] = first.NoteNames[static_cast<size_t>(s)];
    }
    pbTunings->setValue(3);
    f.UserTuningCount = static_cast<int16_t>(f.UserTuningCount + 1);
    // The third argument is the index where user tunings begin, TuningCount - UserTuningCount. For
    // example, 21 tunings with 3 user tunings start the user part at 18.
    const TuningSaveResult saved =
        WriteETuningFile(f, UserTuningPath(f.CurrentInstrument), f.TuningCount - f.UserTuningCount);
    if (saved != TuningSaveResult::Saved) {
        // Nothing was written: the list stays as the files are.
        static_cast<TuningState &>(f) = before;
        pbTunings->setVisible(false);
        dialogs::msgBox(kTuningNotSavedMessage, dialogs::OkOnly + dialogs::Exclamation, kTuningNotSavedTitle, m_widget);
        return;
    }
    pbTunings->setValue(4);
    ClearList(Combo2);
    // The list is rebuilt from the table, scratch included, and then TuningCount - 1, the tuning
    // just saved, is selected.
    for (int i = 0; i <= f.TuningCount; ++i) {
        AddListItem(Combo2, toQ(f.TuningTable[static_cast<size_t>(i)].Name));
        pbTunings->setValue(std::min(pbTunings->maximum(), i + 4));
    }
    Combo2->setCurrentIndex(f.TuningCount - 1);
    pbTunings->setVisible(false);
    // The save button stays hidden until the next accepted tuner change shows it again.
    cmdSaveUserTuning->setVisible(false);
    dialogs::msgBox("Saved Tuning: " + name, dialogs::OkOnly, kTuningNotSavedTitle, m_widget);
}

void QXPanels::cmdDeleteTuning_Click()
{
    FoundationContext &f = m_ctx.foundation;
    const int k = tuningIndex();
    // Only a user tuning can be deleted.
    if (k < f.TuningCount - f.UserTuningCount || k >= f.TuningCount || f.UserTuningCount < 1)
        return;
    // The name is upper-cased only for the confirmation message and the result label.
    const std::string name = UpperText(fromQ(Combo2->currentText()));
    if (dialogs::msgBox("Are you sure you want to delete tuning  \r\n" + name, dialogs::YesNo,
                        "Delete User Defined Tuning", m_widget) != dialogs::Yes)
        return;
    // Each later entry moves down one slot, the scratch entry included; the table keeps its size.
    for (int i = k; i <= f.TuningCount - 1; ++i)
        f.TuningTable[static_cast<size_t>(i)] = f.TuningTable[static_cast<size_t>(i + 1)];
    {
        // Signals are blocked while the item is removed and the selection cleared, so no change
        // handler runs for these passing states. The blocker ends at the closing brace.
        const QSignalBlocker quiet(Combo2);
        Combo2->removeItem(k);
        Combo2->setCurrentIndex(-1);
    }
    // The count drops before the new selection is made, so whatever runs for that selection sees
    // the shortened list.
    f.TuningCount = static_cast<int16_t>(f.TuningCount - 1);
    setGate(true);
    // k is always below the new count, because the scratch item still follows the user tunings.
    // Deleting the last user tuning therefore selects the scratch tuning.
    Combo2->setCurrentIndex(k < Combo2->count() ? k : Combo2->count() - 1);
    f.UserTuningCount = static_cast<int16_t>(f.UserTuningCount - 1);
    // The file is written with the new start of the user tunings; the label is shown only if the
    // write succeeds.
    if (WriteETuningFile(f, UserTuningPath(f.CurrentInstrument), f.TuningCount - f.UserTuningCount) !=
        TuningSaveResult::Saved)
        return;
    lblTuning->setText(toQ("Deleted " + name));
    lblTuning->setVisible(true);
}

// ---- string order and bass strings --------------------------------------------------

void QXPanels::CreateLow2HiList(int16_t t)
{
    FoundationContext &f = m_ctx.foundation;
    PanelState &p = m_state;
    // Tuning indexes out of range are ignored.
    if (t < 0 || static_cast<size_t>(t) >= f.TuningTable.size())
        return;
    // The bass strings are taken from the low-to-high order using BassStringCount, so that count
    // must be set before this runs, as udNumBassStrs_Change does.
    OrderStringsLowToHigh(f.TuningTable[static_cast<size_t>(t)].Notes, f.NumStrings, p.LowToHighStrings);
    BassStringsOf(p.LowToHighStrings, f.BassStringCount, p.BassStrings);
}

void QXPanels::refreshBoundCount()
{
    // The count label may be null, in which case nothing is shown.
    if (lblBassCount)
        lblBassCount->setText(QString::number(udNumBassStrs->value()));
}

void QXPanels::udNumBassStrs_Change()
{
    AppContext &c = m_ctx;
    // The new count is stored before the string order is rebuilt, because CreateLow2HiList reads
    // it.
    c.foundation.BassStringCount = static_cast<int16_t>(udNumBassStrs->value());
    refreshBoundCount();
    if (tuningIndex() < 0)
        return;
    CreateLow2HiList(static_cast<int16_t>(tuningIndex()));
    // A redraw is needed only while an added bass is chosen; position 0 is the blank item.
    if (Combo6->currentIndex() <= 0)
        return;
    if (!gateOpen())
        return;
    DrawFretBoard(0, c.foundation.NeckFretCount);
    generate();
    updateSD();
    // The gate is closed after the redraw, so later changes redraw only after it is opened again.
    setGate(false);
}

// ---- string tuners -------------------------------------------------------------------

void QXPanels::silenceForRetune()
{
    // With a player, its repetition and processing stop and it is unloaded; without one, only the
    // stop flag is set.
    if (frmPlayChord *player = PlayChord()) {
        player->RepeatNote = false;
        m_state.StopTuningNote = true;
        player->blnProcessing = false;
        player->Unload();
    } else {
        m_state.StopTuningNote = true;
    }
    // A running tuning-note repetition is ended so that its button text and note tail are
    // restored.
    if (m_repeatString != 0)
        finishTuningRepeat();
}

void QXPanels::udFBTuner_Change(int s)
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    PanelState &p = m_state;
    if (s < 1 || s > 12)
        return;
    const auto si = static_cast<size_t>(s);
    silenceForRetune();
    MidiOut *midi = c.midi.get();
    // Standard MIDI controllers are sent on channel 0: 123 is all notes off, 120 all sound off,
    // 121 reset all controllers, and then volume (7) is set to 0. This happens even when edits are
    // disabled, such as while applyTuningRows sets the tuners.
    if (midi && midi->MidiDeviceOpen && midi->MidiOutHandle > 0) {
        midi->MidiSetInstrument(0, midi->MidiBank, patch());
        for (int16_t cc : {int16_t{123}, int16_t{120}, int16_t{121}})
            midi->MidiControlChange(cc, 0, 0);
        midi->MidiControlChange(7, 0, 0);
    }
    // Tuner changes made by applyTuningRows stop here, after the sound has already been cut.
    if (!p.TunerEditEnabled)
        return;
    const int v = udFBTuner[si]->value();
    // The value must be a valid note-table index, and the scratch slot at TuningCount must exist.
    if (v < 0 || v >= kNoteTableSize || f.TuningTable.size() <= static_cast<size_t>(f.TuningCount))
        return;
    const NoteEntry &entry = c.chord.Tables.NoteTable[static_cast<size_t>(v)];
    const int k = tuningIndex();
    TuningRecord &scratch = f.TuningTable[static_cast<size_t>(f.TuningCount)];
    // When a listed tuning is selected, the scratch slot first takes its notes. When the scratch
    // entry itself is selected, k equals TuningCount and earlier edits are kept. For example, with
    // tuning 0 selected and string 6 lowered, the scratch becomes tuning 0 with only string 6
    // changed.
    if (k >= 0 && k < f.TuningCount) {
        const TuningRecord &from = f.TuningTable[static_cast<size_t>(k)];
        for (int i = 1; i <= f.NumStrings && i <= 12; ++i) {
            scratch.Notes[static_cast<size_t>(i)] = from.Notes[static_cast<size_t>(i)];
            scratch.NoteNames[static_cast<size_t>(i)] = from.NoteNames[static_cast<size_t>(i)];
        }
    }
    scratch.Notes[si] = entry.NoteNumber;
    scratch.NoteNames[si] = entry.NoteName;
    // Selecting the scratch item shows that the tuning has been changed.
    Combo2->setCurrentIndex(f.TuningCount);
    Text1[si]->setText(toQ(entry.NoteName));
    cmdTuning[si]->setText(Text1[si]->text());
    refreshTransposeLabels();
    if (midi && midi->MidiDeviceOpen) {
        midi->MidiSetInstrument(0, midi->MidiBank, patch());
        // The new note sounds and fades like a played string, and ends.
        m_retuneNote = f.TuningTable[static_cast<size_t>(tuningIndex())].Notes[si];
        // m_retuneNote stays set until onPlayerTickEnded sends its note-off on channel 0 and
        // resets it to -1.
        playSingleNote(m_retuneNote);
    }
    // The string order and the board follow the edit only while UpdateDisplay is set.
    if (p.UpdateDisplay) {
        CreateLow2HiList(static_cast<int16_t>(tuningIndex()));
        RedrawFretboardAndChords();
        updateSD();
    }
    cmdSaveUserTuning->setVisible(true);
}

void QXPanels::imgUp_Click(int s)
{
    PanelState &p = m_state;
    // Arrow clicks count as player edits, so both flags are set before the step.
    p.TunerEditEnabled = true;
    p.UpdateDisplay = true;
    UpDown *tuner = udFBTuner.at(static_cast<size_t>(s));
    // Steps up only while the tuner is below 200, and the gate is opened only when a step was
    // made.
    if (tuner->value() < 200) {
        stepTuner(s, 1);
        setGate(true);
    }
}

void QXPanels::imgDown_Click(int s)
{
    PanelState &p = m_state;
    p.TunerEditEnabled = true;
    p.UpdateDisplay = true;
    UpDown *tuner = udFBTuner.at(static_cast<size_t>(s));
    // At 0 nothing steps and the gate is left as it was.
    if (tuner->value() == 0)
        return;
    stepTuner(s, -1);
    setGate(true);
}

void QXPanels::stepTuner(int s, int direction)
{
    UpDown *tuner = udFBTuner.at(static_cast<size_t>(s));
    // TunerStep finds the next value from the note tables within the tuner's own bounds. Setting
    // it makes the same change a spinner click would.
    tuner->setValue(TunerStep(m_ctx.chord.Tables, tuner->value(), direction, tuner->min(), tuner->max()));
}

void QXPanels::playSingleNote(int note)
{
    frmPlayChord *player = PlayChord();
    // Without a player nothing plays.
    if (!player)
        return;
    // Hands the player the note on channel 0 at full velocity 127, then sets its timer interval to
    // 10.
    player->PlayStyle = 10;
    player->SingleNote = note;
    player->SingleChannel = 0;
    player->SingleVelocity = 127;
    player->Timer1.setInterval(10);
}

void QXPanels::Text1_Click(int s)
{
    AppContext &c = m_ctx;
    MidiOut *midi = c.midi.get();
    // Plays only with an open MIDI device, a string from 1 to 12, a valid tuning and a player.
    if (!midi || !midi->MidiDeviceOpen || s < 1 || s > 12)
        return;
    const int t = tuningIndex();
    if (t < 0 || static_cast<size_t>(t) >= c.foundation.TuningTable.size())
        return;
    frmPlayChord *player = PlayChord();
    if (!player)
        return;
    // The player's current work is stopped first so the open note does not mix with it.
    player->blnProcessing = false;
    player->Timer1.setInterval(0);
    stopApiTimer();
    const auto channel = static_cast<int16_t>(midi->MidiChannel);
    // Sends all notes off, all sound off and reset controllers on the current channel, then sets
    // the volume back to full, since a tuner change may have set it to 0.
    for (int16_t cc : {int16_t{123}, int16_t{120}, int16_t{121}})
        midi->MidiControlChange(cc, 0, channel);
    midi->MidiControlChange(7, 127, channel);
    playSingleNote(c.foundation.TuningTable[static_cast<size_t>(t)].Notes[static_cast<size_t>(s)]);
}

void QXPanels::Text1_KeyDown(int s, int key)
{
    PanelState &p = m_state;
    UpDown *tuner = udFBTuner.at(static_cast<size_t>(s));
    if (key == kKeyUp) {
        // Up steps only while one more step stays within the maximum; Down does the same against
        // the minimum.
        if (tuner->max() >= tuner->value() + 1) {
            p.TunerEditEnabled = true;
            stepTuner(s, 1);
        }
    } else if (key == kKeyDown) {
        if (tuner->value() - 1 >= tuner->min()) {
            p.TunerEditEnabled = true;
            stepTuner(s, -1);
        }
    } else if (key == kKeyF1) {
        m_main.mnuHelpItem_Click(1);
    }
    // Every key, arrow or not, ends by sounding the string, so an arrow press plays the new note.
    Text1_Click(s);
}

// ---- tuning notes: start or stop the repetition of a string ------------------------

void QXPanels::cmdTuning_Click(int16_t index)
{
    // A "Tag" property of "1" marks the string whose note is repeating. A click on a tagged button
    // stops the repetition; a click on any other button starts one.
    AppContext &c = m_ctx;
    PanelState &p = m_state;
    FoundationContext &f = c.foundation;
    if (index < 1 || index > 12)
        return;
    const auto si = static_cast<size_t>(index);
    MidiOut *midi = c.midi.get();
    frmPlayChord *player = PlayChord();
    const bool open = midi && midi->MidiDeviceOpen;
    // Called only when the device is open, which also guarantees that midi is not null.
    auto silence = [&](int16_t volume) {
        if (player) {
            player->blnProcessing = false;
            player->Timer1.setInterval(0);
            stopApiTimer();
        }
        const auto channel = static_cast<int16_t>(midi->MidiChannel);
        for (int16_t cc : {int16_t{123}, int16_t{120}, int16_t{121}})
            midi->MidiControlChange(cc, 0, channel);
        midi->MidiControlChange(7, volume, channel);
    };
    if (open)
        silence(0);
    if (player) {
        player->Unload();
        player->blnProcessing = false;
    }
    p.StopTuningNote = true;
    // Any running repetition ends before the new state is chosen.
    if (m_repeatString != 0)
        finishTuningRepeat();
    // On the first click there is no earlier string, so this string counts as the last one.
    if (m_lastTuningString == 0)
        m_lastTuningString = index;
    // The button shows the row's note trimmed, so " E " appears as "E".
    cmdTuning[si]->setText(toQ(Trim(fromQ(Text1[si]->text()))));
    // When a different string was last active, its button loses its icon and tag and shows its
    // note again.
    if (m_lastTuningString != index) {
        const auto ti = static_cast<size_t>(m_lastTuningString);
        if (player)
            player->Unload();
        cmdTuning[ti]->setIcon(QIcon());
        cmdTuning[ti]->setProperty("Tag", QString());
        cmdTuning[ti]->setText(toQ(Trim(fromQ(Text1[ti]->text()))));
        if (player)
            player->RepeatNote = false;
        p.StopTuningNote = true;
    }
    m_lastTuningString = index;

    // When starting, the tag is set first and then the sound begins.
    if (cmdTuning[si]->property("Tag").toString() != QStringLiteral("1")) {
        cmdTuning[si]->setProperty("Tag", QStringLiteral("1"));
        if (player)
            player->RepeatNote = true;
        p.StopTuningNote = false;
        const int t = tuningIndex();
        // Without a device, a player or a valid tuning, nothing sounds.
        if (!open || !player || t < 0 || static_cast<size_t>(t) >= f.TuningTable.size())
            return;
        silence(127);
        midi->MidiProgram = patch();
        midi->MidiSetInstrument(static_cast<int16_t>(midi->MidiChannel), midi->MidiBank, midi->MidiProgram);
        // The note tail is saved so that finishTuningRepeat can restore it after the 2 seconds
        // used while repeating.
        m_savedTail = midi->NoteTailSeconds;
        midi->NoteTailSeconds = 2;
        player->SingleNote = f.TuningTable[static_cast<size_t>(t)].Notes[si];
        player->SingleChannel = midi->MidiChannel;
        // The button's text is emptied and the button is given to the player as its fade target.
        cmdTuning[si]->setText(QString());
        player->FadeTarget = cmdTuning[si];
        player->FadeTargetSet = true;
        // The repetition runs on the player's ticks: each ended tick plays
        // the note again until StopTuningNote is set.
        m_repeatString = index;
        player->RepeatNote = true;
        player->SingleVelocity = 127;
        player->PlayStyle = 10;
        player->Timer1.setInterval(30);
        return;
    }
    // When stopping, the tag, icon and text are restored, then the sound is cut and the player
    // unloaded.
    cmdTuning[si]->setProperty("Tag", QString());
    cmdTuning[si]->setIcon(QIcon());
    cmdTuning[si]->setText(toQ(Trim(fromQ(Text1[si]->text()))));
    if (player)
        player->RepeatNote = false;
    p.StopTuningNote = true;
    if (open)
        silence(0);
    if (player)
        player->Unload();
}

void QXPanels::onPlayerTickEnded()
{
    // First ends, once, any retune note left by udFBTuner_Change, on channel 0.
    if (m_retuneNote >= 0 && m_ctx.midi) {
        m_ctx.midi->MidiNoteOff(static_cast<int16_t>(m_retuneNote), 0);
        m_retuneNote = -1;
    }
    if (m_repeatString == 0)
        return;
    frmPlayChord *player = PlayChord();
    // A missing player or a raised StopTuningNote ends the repetition at this tick. Otherwise the
    // player is rearmed with the same single note and an interval of 30.
    if (!player || m_state.StopTuningNote) {
        finishTuningRepeat();
        return;
    }
    player->RepeatNote = true;
    player->SingleVelocity = 127;
    player->PlayStyle = 10;
    player->Timer1.setInterval(30);
}

void QXPanels::finishTuningRepeat()
{
    // m_repeatString is cleared before anything else, so a second call returns at once.
    const int s = m_repeatString;
    m_repeatString = 0;
    if (s == 0)
        return;
    if (frmPlayChord *player = PlayChord()) {
        player->FadeTarget = nullptr;
        player->FadeTargetSet = false;
    }
    // Restores the note tail that cmdTuning_Click saved.
    if (m_ctx.midi)
        m_ctx.midi->NoteTailSeconds = m_savedTail;
    if (m_lastTuningString >= 1 && m_lastTuningString <= 12)
        cmdTuning[static_cast<size_t>(m_lastTuningString)]->setIcon(QIcon());
    const auto si = static_cast<size_t>(s);
    cmdTuning[si]->setText(toQ(Trim(fromQ(Text1[si]->text()))));
}

// ---- playing ----------------------------------------------------------------------------

void QXPanels::cmdStrumInstrument_Click()
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    frmPlayChord *player = PlayChord();
    silenceForRetune();
    MidiOut *midi = c.midi.get();
    const int t = tuningIndex();
    // Plays only with an open device, a player and a valid tuning; the icon reset and the focus
    // change below happen either way.
    if (midi && midi->MidiDeviceOpen && player && t >= 0 && static_cast<size_t>(t) < f.TuningTable.size()) {
        m_state.PlayStringCount = f.NumStrings;
        player->blnProcessing = false;
        player->RepeatNote = false;
        player->Timer1.setInterval(0);
        stopApiTimer();
        midi->ResetChannelForChord();
        NoteListState &notes = c.chord.Notes;
        notes.NoteCount = 0;
        // The note list is 1-based: NoteCount is raised before indexing, so slot 0 is unused.
        // Strings are listed from the highest-numbered down, so with 6 strings slots 1 to 6 hold
        // strings 6 to 1, each played open (fret 0).
        for (int s = std::min<int>(f.NumStrings, 12); s >= 1; --s) {
            NoteListEntry &e = notes.NoteList[static_cast<size_t>(++notes.NoteCount)];
            e.Note = f.TuningTable[static_cast<size_t>(t)].Notes[static_cast<size_t>(s)];
            e.String = static_cast<int16_t>(s);
            e.Fret = 0;
        }
        player->PlayStyle = 3;
        player->PlayIndex = 0;
        player->Timer1.setInterval(500);
    }
    cmdStrumInstrument->setIcon(QIcon(QPixmap::fromImage(PanelPicture(pictureName(Pic::PickBlue16)))));
    m_main.setFocus();
}

void QXPanels::cmdPlayFormula_Click()
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    frmPlayChord *player = PlayChord();
    silenceForRetune();
    MidiOut *midi = c.midi.get();
    if (midi && midi->MidiDeviceOpen && player) {
        player->blnProcessing = false;
        player->Timer1.setInterval(0);
        stopApiTimer();
        // Sends all sound off on the current channel and restores full volume; channel 0 then
        // takes the instrument.
        midi->MidiControlChange(120, 0, static_cast<int16_t>(midi->MidiChannel));
        midi->MidiControlChange(7, 127, static_cast<int16_t>(midi->MidiChannel));
        midi->MidiChannel = 0;
        midi->MidiSetInstrument(0, midi->MidiBank, midi->MidiProgram);
        const std::string root = Trim(fromQ(Label2[1]->text()));
        // The search starts at the tuner value of string NumStrings, clamped to 1..12. It looks at
        // up to 36 entries higher and stops at the end of the table.
        const int base = udFBTuner[static_cast<size_t>(std::clamp<int>(f.NumStrings, 1, 12))]->value();
        int rootNote = -1;
        for (int j = 0; j <= 36 && rootNote < 0; ++j) {
            const int k = base + j;
            if (k < 0 || k >= kNoteTableSize)
                break;
            const NoteEntry &e = c.chord.Tables.NoteTable[static_cast<size_t>(k)];
            // Names are compared after trimming and removing commas and apostrophes; the first
            // matching entry gives the root's note number.
            if (!root.empty() && RemoveChars(Trim(e.NoteName), ",'") == root)
                rootNote = e.NoteNumber;
        }
        // Without the root among the notes there is nothing to play from.
        if (rootNote >= 0) {
            NoteListState &notes = c.chord.Notes;
            notes.NoteCount = 0;
            // Each interval from 1 to 23 tagged "1" adds the note i - 1 semitones above the root,
            // up to kNoteListRoom notes. For example, root 48 with intervals 1, 5 and 8 tagged
            // gives 48, 52 and 55.
            for (int i = 1; i <= 23 && notes.NoteCount < kNoteListRoom; ++i) {
                if (m_bar.interval[static_cast<size_t>(i)].tag != "1")
                    continue;
                NoteListEntry &e = notes.NoteList[static_cast<size_t>(++notes.NoteCount)];
                e.Note = rootNote + i - 1;
                e.String = 0;
                e.Fret = 0;
            }
            player->PlayStyle = 3;
            midi->MidiChannel = 0;
            player->PlayIndex = 0;
            player->Timer1.setInterval(500);
        }
    }
    m_main.setFocus();
}

// The argument is not used.
void QXPanels::PlayCurrentChord(int16_t)
{
    AppContext &c = m_ctx;
    FoundationContext &f = c.foundation;
    MidiOut *midi = c.midi.get();
    frmPlayChord *player = PlayChord();
    if (!midi || !player)
        return;
    player->blnProcessing = false;
    m_state.PlayStringCount = f.NumStrings;
    midi->MidiPrepare();
    // All 16 channels get all sound off and volume 100 before channel 0 is chosen again.
    for (int16_t ch = 0; ch <= 15; ++ch) {
        midi->MidiChannel = ch;
        midi->MidiControlChange(120, 0, ch);
        midi->MidiControlChange(7, 100, ch);
    }
    midi->MidiChannel = 0;
    const int16_t program = patch();
    // Each played string gets the patch on its own channel, as given by MidiChannelForString.
    for (int i = 1; i <= m_state.PlayStringCount; ++i)
        midi->MidiSetInstrument(MidiChannelForString(i), midi->MidiBank, program);
    const int index = c.voicings.CurrentChordIndex;
    // Without a voicing nothing sounds, and later notes keep channel 0.
    if (index < 0 || index >= static_cast<int>(c.voicings.VoicingList.size()))
        return;
    // The voicing and interval texts are copied into locals. GetNoteList then fills the note list
    // from them, using the capo, the tuning and the strings' first fret.
    std::string voicing = c.voicings.VoicingList[static_cast<size_t>(index)];
    std::string intervals = c.voicings.VoicingIntervals[static_cast<size_t>(index)];
    GetNoteList(f, c.chord.Notes, m_state.EffectiveCapo, voicing, intervals, static_cast<int16_t>(tuningIndex()), "",
                m_state.PlayStringCount, f.StringFirstFret);
    player->PlayStyle = 1;
    midi->MidiChannel = 0;
    player->PlayIndex = 0;
    player->Timer1.setInterval(500);
}

} // namespace qx
