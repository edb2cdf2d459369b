// The application context the window tests share: temporary program and
// user folders and settings, a fixed clock, a recording MIDI output, and the
// message boxes and input prompts answered from a script. The windows still
// loaded are deleted at the end, the main window last.
#pragma once

#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/testsupport.h"

#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx::test {

class WindowFixture {
public:
    // The context over the folders with its MIDI output on the recorder.
    explicit WindowFixture(std::unique_ptr<RecordingMidi> recorder, const FolderNames &names = {});
    virtual ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // Deletes the windows still loaded, the main window last. A fixture
    // whose members the windows use calls it before those members go.
    void closeWindows();

    TempFolders folders;
    QTemporaryDir config;
    std::unique_ptr<AppContext> ctx;
    RecordingMidi *recorder = nullptr;
    // Message boxes shown, and the answers to give in turn (then each
    // box's default answer); input prompts answered in turn (then Cancel).
    std::vector<dialogs::MessageBoxRequest> boxes;
    std::deque<int> answers;
    std::deque<std::optional<QString>> inputs; // as typed
};

} // namespace qx::test
