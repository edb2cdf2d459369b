// The image editor as the program wires it, over an open C major voicing on
// a six-string guitar in standard tuning; each test names the chord and the
// intervals it shows.
#pragma once

#include "app/wiring.h"
#include "imaging/editor/fsglpicbox.h"
#include "tests/common/windowfixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace qx::test {

class EditorFixture : public ::testing::Test, public WindowFixture {
protected:
    EditorFixture() : WindowFixture(std::make_unique<RecordingMidi>())
    {
        FoundationContext &f = ctx->foundation;
        f.NumStrings = 6;
        f.DiagramFrets = 5;
        ctx->shell.ScreenDpi = 96;
        wireFolder(*ctx, "imaging");
        ChordDiagramRecord &r = ctx->CurrentChordRecord;
        r.Voicing = ":60:53:42:30:21:10";
        r.TuningNames = ":E':B:G:D:A,:E,";
        r.StringCount = 6;
        r.FretsShown = 5;
        r.StartFret = 1;
    }
    ~EditorFixture() override { closeWindows(); }

    fSglPicBox *editor() const { return dynamic_cast<fSglPicBox *>(ctx->window(fSglPicBox::WindowName)); }
};

} // namespace qx::test
