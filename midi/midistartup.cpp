/*
 * Runs the MIDI part of start-up. ChooseMidiOutput scans the devices, opens one through
 * MidiOut::OpenDevice, saves its name and reads the sustain time. Failed opens are logged and
 * reported in one message. ReportSilentOutput tells the player, at most once per run, when the
 * open device is not heard or failed after its open; while the synthesizer is still starting, it
 * polls again on a timer. SelectSavedPatch maps the stored program number to a list position.
 */
#include "midi/midistartup.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "midi/midiout.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace qx {

namespace {

// The stored device name: trimmed, NULs removed, trimmed again.
std::string storedDeviceName(const std::string &text)
{
    // The second Trim catches blanks that only reach the ends once the NULs are removed.
    return Trim(RemoveChars(Trim(text), std::string(1, '\0')));
}

double nearestWhole(const std::string &text)
{
    return RoundHalfEven(Val(text));
}

} // namespace

int16_t NoteTailFromSetting(const std::string &text)
{
    // A v of 0 or less gives the default 3, and anything above 5 is capped, so 7 gives 5 and 4
    // stays 4.
    const double v = nearestWhole(text);
    if (v <= 0)
        return 3;
    if (v > 5)
        return 5;
    return static_cast<int16_t>(v);
}

int SavedPatchIndex(const std::vector<int> &programs, const std::string &setting)
{
    const double p = nearestWhole(setting);
    // The first position whose program equals the rounded setting wins. Example: with programs {0,
    // 24, 25, 26, 40}, setting 26 gives 3 and setting 99 gives the fallback 4.
    for (size_t i = 0; i < programs.size(); ++i)
        if (programs[i] == p)
            return static_cast<int>(i);
    // Position 4 exists only when there are five or more items; otherwise -1 means there is no
    // choice.
    return programs.size() > 4 ? 4 : -1;
}

void ChooseMidiOutput(MidiOut &midi, int32_t &StartupStep, QWidget *window)
{
    FoundationContext &ctx = midi.context();
    MidiOutApi &api = midi.api();

    // StartupStep moves on at each stage, and its value is sent with any failed open to the error
    // log.
    StartupStep = 18;
    const std::string stored = storedDeviceName(ctx.settings.get(kSettingsApp, kPreferencesSection, "MidiDevName"));

    midi.MidiDeviceOpen = false;
    midi.MidiDeviceIndex = -1;
    StartupStep = 19;
    const int count = api.deviceCount();

    int firstCandidate = -1;
    int named = -1;
    for (int d = 0; d < count; ++d) {
        MidiOutCaps caps;
        if (api.capabilities(d, caps) != MidiOk)
            continue;
        // The fallback is the first device that reports any voices or notes. A later match of the
        // stored name replaces an earlier one, so the last device with that name is chosen.
        if ((caps.voices != 0 || caps.notes != 0) && firstCandidate < 0)
            firstCandidate = d;
        if (!stored.empty() && MidiDeviceName(caps.name) == stored)
            named = d;
    }

    StartupStep = 20;
    // There are at most two tries: the named device, then the fallback when it is a different
    // device.
    std::vector<int> tries;
    if (named >= 0)
        tries.push_back(named);
    if (firstCandidate >= 0 && firstCandidate != named)
        tries.push_back(firstCandidate);
    std::string failed;
    QString failure;
    for (int d : tries) {
        StartupStep = 21;
        MidiOutCaps caps;
        // Capabilities are read again to get the name to save or report; the result of that call
        // is not checked.
        api.capabilities(d, caps);
        StartupStep = 23;
        const int result = midi.OpenDevice(static_cast<int16_t>(d));
        if (result == MidiOk) {
            ctx.settings.save(kSettingsApp, kPreferencesSection, "MidiDevName", MidiDeviceName(caps.name));
            break;
        }
        const QString reason = OpenFailureText(midi, d, result);
        LogError(ctx, "QXMain", "fMnLoad", result, fromQ(reason), std::to_string(StartupStep));
        // Only the first failure's name and reason go into the message, though every failure is
        // logged.
        if (failed.empty()) {
            failed = MidiDeviceName(caps.name);
            failure = reason;
        }
    }
    // A device that would not open is no silent failure: say which one, and
    // what sounds instead.
    if (!failed.empty()) {
        QString text =
            QStringLiteral("The MIDI output device \"") + toQ(failed) + QStringLiteral("\" could not be opened");
        text += failure.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + failure;
        if (midi.MidiDeviceOpen)
            text += QStringLiteral("  Sound goes to \"") + toQ(midi.OpenDeviceName()) + QStringLiteral("\" instead.");
        else
            text += QStringLiteral("  The program runs without sound; choose a device under Tools, Setup.");
        dialogs::msgBoxText(text, dialogs::OkOnly | dialogs::Exclamation);
    }
    ReportSilentOutput(midi, window);

    StartupStep = 24;
    midi.NoteTailSeconds =
        NoteTailFromSetting(ctx.settings.get(kSettingsApp, kPreferencesSection, "NoteTailLength", "3"));
}

QString OpenFailureText(MidiOut &midi, int device, int result)
{
    QString text = toQ(MidiErrorText(result));
    const QString detail = midi.api().openFailureDetail(device);
    if (!detail.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("  ")) + detail;
    return text;
}

void ReportSilentOutput(MidiOut &midi, QWidget *parent)
{
    if (midi.SilentOutputReported)
        return;
    // A synthesizer still coming up is asked again once it is up; the
    // caller goes on meanwhile.
    if (midi.MidiOutHandle > 0 && midi.api().starting(midi.MidiOutHandle)) {
        // While the synthesizer starts, the check runs again every kStartPollMs through a timer on
        // the application object. The lifetime token stops this once MidiOut is gone, and so does
        // a window that was given and then destroyed.
        QPointer<QWidget> window(parent);
        std::weak_ptr<void> alive = midi.lifetime();
        QTimer::singleShot(kStartPollMs, QCoreApplication::instance(),
                           [&midi, alive, window, hadWindow = parent != nullptr] {
                               if (!alive.expired() && (!hadWindow || window))
                                   ReportSilentOutput(midi, window);
                           });
        return;
    }
    // A synthesizer that could not come up says what failed (its SoundFont,
    // its library), not that no sound device started.
    if (const QString failure = midi.MidiOutHandle > 0 ? midi.api().startFailure(midi.MidiOutHandle) : QString();
        !failure.isEmpty()) {
        // SilentOutputReported is set only when a notice is shown, so a working device leaves
        // later calls free to report.
        midi.SilentOutputReported = true;
        dialogs::noticeText(QStringLiteral("The MIDI output device \"") + toQ(midi.OpenDeviceName()) +
                                QStringLiteral("\" does not work: ") + failure +
                                QStringLiteral("  Nothing is heard; choose another device under Tools, Setup."),
                            dialogs::OkOnly | dialogs::Exclamation, std::string(), parent);
        return;
    }
    if (!midi.OutputIsSilent())
        return;
    midi.SilentOutputReported = true;
    dialogs::notice("The MIDI output device \"" + midi.OpenDeviceName() +
                        "\" has no audio output: "
                        "no sound device could be started, so nothing is heard.  "
                        "Choose another device under Tools, Setup.",
                    dialogs::OkOnly | dialogs::Information, std::string(), parent);
}

void SelectSavedPatch(MidiOut &midi, PatchList &patches)
{
    std::vector<int> programs;
    for (int i = 0; i < patches.count(); ++i)
        programs.push_back(patches.program(i));
    const int index =
        SavedPatchIndex(programs, midi.context().settings.get(kSettingsApp, kPreferencesSection, "MidiPatch", "26"));
    // When there is no match and no position 4, the selection is cleared before the error is
    // thrown.
    if (index < 0) {
        patches.select(-1);
        throw RuntimeError(ErrInvalidPropertyValue);
    }
    patches.select(index);
}

} // namespace qx
