/*
 * Builds the application context over temporary folders and a separate config folder, with a fixed
 * clock, and installs scripted dialog handlers that later tests drive. Message boxes are recorded
 * in boxes and answered from answers, then from each style's default answer. Input prompts take
 * inputs in turn: an empty optional, or an empty queue, answers as Cancel. At the end the windows
 * are deleted before the handlers are reset.
 */
#include "tests/common/windowfixture.h"

#include "shell/qxmain.h"

#include <QWidget>

namespace qx::test {

WindowFixture::WindowFixture(std::unique_ptr<RecordingMidi> midi, const FolderNames &names) : folders(names)
{
    ctx = std::make_unique<AppContext>(
        FoundationContext(folders.folders(), SettingsStore(std::filesystem::path(config.path().toStdString()))));
    ctx->foundation.clock = [] { return std::string("2024-03-14 15:09:26"); };
    // The raw pointer is taken before the move, while midi still owns the recorder; afterwards the
    // context owns it, and the MidiOut built next runs on it.
    recorder = midi.get();
    ctx->midiApi = std::move(midi);
    ctx->midi = std::make_unique<MidiOut>(ctx->foundation, *ctx->midiApi);
    dialogs::setMessageBoxHandler([this](const dialogs::MessageBoxRequest &r) {
        boxes.push_back(r);
        if (answers.empty())
            return dialogs::defaultAnswer(r.style);
        const int a = answers.front();
        answers.pop_front();
        return a;
    });
    dialogs::setInputHandler([this](const dialogs::InputRequest &) -> std::optional<QString> {
        if (inputs.empty())
            return std::nullopt;
        const bool answered = inputs.front().has_value();
        const QString a = inputs.front().value_or(QString());
        inputs.pop_front();
        if (!answered)
            return std::nullopt;
        return a;
    });
}

WindowFixture::~WindowFixture()
{
    closeWindows();
    dialogs::resetHandlers();
}

void WindowFixture::closeWindows()
{
    if (!ctx)
        return;
    for (QWidget *w : ctx->windows.list())
        if (w != ctx->main)
            delete w;
    delete ctx->main;
    ctx->main = nullptr;
}

} // namespace qx::test
