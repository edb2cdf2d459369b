#include "midi/devicedisplay.h"

#include <cstdio>

namespace qx {

namespace {

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

std::string trimmed(const std::string &s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

const std::array<std::string, 9> &DeviceDisplayCaptions()
{
    static const std::array<std::string, 9> captions = {
        "Name:", "Manufacturer ID", "Prod ID:", "Driver Ver:", "Technology:",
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
    return {trimmed(caps.name.substr(0, caps.name.find('\0'))),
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
