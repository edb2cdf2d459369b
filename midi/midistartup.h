// Choosing the MIDI output device and the patch at start-up.
#pragma once

#include "midi/patchlist.h"
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace qx {

class MidiOut;

inline constexpr char kPreferencesSection[] = "Preferences";
// How often what waits for the synthesizer to come up asks whether it is.
inline constexpr int kStartPollMs = 50;
// Beside a device that works but is not heard.
inline constexpr char kNoAudioOutput[] = "(no audio output)";

// Chooses the output device, opens it and remembers its name in
// "MidiDevName", and reads the sustain time into NoteTailSeconds. The device
// named by "MidiDevName" is taken when there is one (a port the user chose
// too), else the first synthesizer. MidiDeviceIndex is the device's number.
// A device that fails to open is logged and not reported open; when the
// named device fails, the first synthesizer is tried. The user is told of
// a device that would not open, and of one that has no audio output (that
// notice goes with the window given, once it is shown).
void ChooseMidiOutput(MidiOut &midi, int32_t &StartupStep, QWidget *window = nullptr);

// When the device in use has no audio output, or could not come up after
// its open (then with what failed), tells the player so once per run, in a
// notice that does not hold up the caller.
void ReportSilentOutput(MidiOut &midi, QWidget *parent = nullptr);

// The text of a failed open of a device: the result code's text and what
// the device adds to it (the SoundFont looked for, named whole).
QString OpenFailureText(MidiOut &midi, int device, int result);

// The sustain time of a "NoteTailLength" text: the nearest whole number;
// 0 or less gives 3, above 5 gives 5.
int16_t NoteTailFromSetting(const std::string &text);

// The list position to select for the stored "MidiPatch" text among the
// program numbers of the patch list: the first equal number, else 4; -1
// when the list is too short for position 4.
int SavedPatchIndex(const std::vector<int> &programs, const std::string &setting);

// Selects the remembered patch in the patch list (item data = program
// number). Throws RuntimeError 380 when neither the number nor position 4
// can be selected; the list then has no selection.
void SelectSavedPatch(MidiOut &midi, PatchList &patches);

} // namespace qx
