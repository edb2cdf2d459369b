/*
 * Turns a device's capabilities record into the nine texts shown beside the captions of the
 * preferences window's device display, in the same row order: numbers as upper-case hexadecimal,
 * the technology and support fields as words.
 */
#include "midi/devicedisplay.h"

#include "foundation/numbers.h"

#include <cstdio>

namespace qx {

namespace {

std::string hex(uint32_t v)
{
    // Upper case without leading zeros or prefix: 255 gives "FF", 0 gives "0".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}


} // namespace

const std::array<std::string, 9> &DeviceDisplayCaptions()
{
    static const std::array<std::string, 9> captions = {
        "Name:",       "Manufacturer ID",  "Prod ID:",      "Driver Ver:", "Technology:",
        "Num Voices:", "Num Simul Notes:", "Channel Mask:", "Support:"};
    return captions;
}

std::string MidiTechnologyText(int technology)
{
    switch (technology) {
    case MidiTechOutputPort: return "Output Port";
    case MidiTechSynth: return "Generic Internal Synth";
    case MidiTechSquareWave: return "Square Wave Internal Synth";
    case MidiTechFm: return "FM Internal Synth";
    case MidiTechMapper: return "MIDI Mapper";
    default: return std::string();
    }
}

std::string MidiSupportText(uint32_t support)
{
    std::string text;
    // Each set flag adds its phrase; volume and cache set together give the volume line, CR LF,
    // then the cache phrase.
    if (support & MidiSupportsVolume)
        text += "Volume control\r\n";
    if (support & MidiSupportsLrVolume)
        text += "Separate left-right volume control\r\n";
    if (support & MidiSupportsCache)
        text += "Patch catching";
    return text;
}

std::array<std::string, 9> DeviceDisplayValues(const MidiOutCaps &caps)
{
    // The name is cut at its first NUL, since the record may carry a fixed-size padded buffer,
    // then trimmed.
    return {Trim(caps.name.substr(0, caps.name.find('\0'))),
            hex(caps.manufacturerId),
            hex(caps.productId),
            hex(caps.driverVersion),
            MidiTechnologyText(caps.technology),
            hex(caps.voices),
            hex(caps.notes),
            hex(caps.channelMask),
            MidiSupportText(caps.support)};
}

} // namespace qx
