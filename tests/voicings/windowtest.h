// The chord diagram window over a test context: a guitar in standard
// tuning showing C major, a main-window link that records what is asked of
// it, MIDI that records every message, message boxes answered.
#pragma once

#include "voicingtest.h"

#include "foundation/context.h"
#include "pages/file/pagefile.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/windowfixture.h"
#include "tests/common/testsupport.h"
#include "voicings/frmchorddiagram.h"
#include "voicings/mainlink.h"

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qx::test {

// What the main window shows, as the fake link hands it to the window.
struct MainView {
    ChordSelection selection;
    FretWindowView fret;
};

class FakeLink : public MainWindowLink {
public:
    explicit FakeLink(MainView &view) : m_view(view) {}
    int16_t tuning = 0;
    std::string tuningText = "Standard";
    int16_t formula = 1;
    int16_t width = 4;
    int16_t high = 6;
    int16_t low = 1;
    std::vector<std::string> calls;

    int16_t tuningIndex() const override { return tuning; }
    std::string tuningName() const override { return tuningText; }
    int16_t formulaIndex() const override { return formula; }
    int16_t cgwWidth() const override { return width; }
    int16_t highString() const override { return high; }
    int16_t lowString() const override { return low; }
    FormulaBarView formulaBar() const override { return {}; }
    void CollapseCapo() override { calls.push_back("CollapseCapo"); }
    void UpdateFormulaBar(int16_t i) override { calls.push_back("UpdateFormulaBar(" + std::to_string(i) + ")"); }
    void cd2SCD(int16_t i) override { calls.push_back("cd2SCD(" + std::to_string(i) + ")"); }
    void popupChordMenu(const QPoint &) override { calls.push_back("popupChordMenu"); }
    QImage toolbarImage(const std::string &) const override { return QImage(); }
    QRect mainFrame() const override { return QRect(); }
    ChordSelection chordSelection() const override { return m_view.selection; }
    FretWindowView fretWindow() const override { return m_view.fret; }
    void stopTuningNoteRepeat() override { calls.push_back("stopTuningNoteRepeat"); }

private:
    MainView &m_view;
};

// The chord page as far as the chord diagram window reaches it.
class FakeChordPage : public QWidget, public ChordPageWindow {
public:
    FakeChordPage() { setObjectName(WindowName); }
    std::vector<ChordDiagramRecord> added;
    PageModel model;
    PageModel &pageModel() override { return model; }
    void ReadEChordPage(PageProgress &) override {}
    bool SaveEChordPage() override { return false; }
    void addChord(const ChordDiagramRecord &chord) override { added.push_back(chord); }
};

class WindowTest : public ::testing::Test, public WindowFixture {
protected:
    WindowTest();
    ~WindowTest() override;

    // Loads the window (its load generates once).
    frmChordDiagram &open();
    // The voicings 1..count as the window's store and count, "texts" made up.
    void fillStore(int count);
    // Resizes the canvas so that rows x cols cells of the middle size fit,
    // and applies that size.
    void gridOf(int rows, int cols);
    // The calls the link saw, and whether one was seen.
    bool called(const std::string &call) const;

    RecordingMidi *midi = nullptr;
    MainView mainView;
    FakeLink *link = nullptr;
    QPointer<frmChordDiagram> window;
    std::vector<int> imageActions;
};

} // namespace qx::test
