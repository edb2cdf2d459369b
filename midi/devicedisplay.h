// The device display of the preferences window: the texts of a device's
// capabilities record, row by row.
#pragma once

#include "midi/mididevices.h"

#include <array>
#include <string>

namespace qx {

// Captions of rows 1 to 9 (index 0 to 8).
const std::array<std::string, 9> &DeviceDisplayCaptions();
// Values of rows 1 to 9: name, manufacturer, product, driver version,
// technology, voices, notes, channel mask, support (hexadecimal numbers in
// upper case without leading zeros).
std::array<std::string, 9> DeviceDisplayValues(const MidiOutCaps &caps);
// "Output Port", "Generic Internal Synth", ...; empty for other values.
std::string MidiTechnologyText(int technology);
// The supported features, the first two each followed by CR LF.
std::string MidiSupportText(uint32_t support);

} // namespace qx
