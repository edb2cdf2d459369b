// The page and book windows over a test context: the pages' wiring, a
// stand-in chord page window, and the open dialog answered by a script.
#pragma once

#include "pages/file/pagefile.h"
#include "pages/frmopen1.h"
#include "pages/pagewindow.h"
#include "shell/appcontext.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/windowfixture.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qx::test {

// The chord page window as the page commands reach it: its page, a read
// through the page routines, a save that can be made to fail.
class PageWindowStandIn : public QWidget, public ChordPageWindow {
public:
    explicit PageWindowStandIn(AppContext &ctx);
    PageModel &pageModel() override { return model; }
    void ReadEChordPage(PageProgress &progress) override;
    bool SaveEChordPage() override;
    void addChord(const ChordDiagramRecord &chord) override { added.push_back(chord); }

    PageModel model;
    std::vector<ChordDiagramRecord> added;
    int reads = 0;
    int saves = 0;
    bool failSave = false;
    bool progressShownWhileReading = false;

private:
    AppContext &m_ctx;
};

class PagesTest : public ::testing::Test, public WindowFixture {
protected:
    PagesTest();
    ~PagesTest() override;

    // The steps a person takes in the open dialog, one call per showing.
    std::vector<std::function<void(frmOpen1 &)>> dialogSteps;
    // Each showing's dialog state before the steps ran.
    std::vector<std::string> dialogTitles;

    // Writes a chord page with count chords named after the page.
    std::filesystem::path writePage(const std::string &file, int count);
    PageWindowStandIn *pageWindow() const;
    std::string readUser(const std::string &relative) const;
};

} // namespace qx::test
