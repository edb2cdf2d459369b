/*
 * Wraps FluidSynth as a MIDI output device. create builds the settings, the synthesizer and the
 * loaded SoundFont, then either tries live audio drivers in order or, when an offline clock is
 * given, renders only on demand into m_samples. send and sendAt unpack a short message into a
 * status byte and two data bytes and pass it to the matching synthesizer call. In offline mode
 * each message first renders the sound up to its time; a message timed before the rendered end
 * takes effect at that end. writeWav renders to an end time and hands the buffer to writeWavFile,
 * which writes 16-bit PCM.
 */
#include "midi/builtinsynth.h"

#include "midi/mididevices.h"
#include "platform/text.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

namespace qx {

namespace {

// FluidSynth reports every audio driver it cannot start; on a machine
// without sound that is the normal case, not something to print.
void quietLog(int, const char *, void *) {}

void silenceFluidLog()
{
    // The log functions are set once per process, however many synthesizers are created; each
    // level gets the no-op handler.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, quietLog, nullptr);
    });
}

// The class keeps FluidSynth handles as void pointers so its header needs no FluidSynth types;
// this casts the synthesizer handle back.
fluid_synth_t *fs(void *p)
{
    return static_cast<fluid_synth_t *>(p);
}

// Drivers worth trying for live sound, of those wanted that this FluidSynth
// has; by default not "file" (it writes a file) nor JACK (it may try to
// start a server).
std::vector<std::string> liveDrivers(fluid_settings_t *settings, const std::vector<std::string> &wanted)
{
    std::vector<std::string> found;
    // Collects every audio driver name this FluidSynth build offers; when the library could not be
    // opened nothing is collected and the result is empty.
    fluid_settings_foreach_option(settings, "audio.driver", &found, [](void *data, const char *, const char *option) {
        static_cast<std::vector<std::string> *>(data)->push_back(option);
    });
    static const std::vector<std::string> preferred = {"pipewire", "pulseaudio", "alsa", "sdl2", "oss"};
    std::vector<std::string> order;
    // The result keeps the order of the wanted list (or of the preferred list when none is
    // wanted), dropping names the build lacks. For example, with nothing wanted and a build
    // offering alsa, file, jack and pulseaudio, the order is pulseaudio, then alsa.
    for (const std::string &p : wanted.empty() ? preferred : wanted)
        if (std::find(found.begin(), found.end(), p) != found.end())
            order.push_back(p);
    return order;
}

void put16(std::ofstream &out, uint16_t v)
{
    // Little-endian, as RIFF requires: 0x1234 is written as 0x34 then 0x12.
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream &out, uint32_t v)
{
    const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    out.write(b, 4);
}

} // namespace

std::unique_ptr<BuiltInSynth> BuiltInSynth::create(const Options &options, QString *whyNot)
{
    silenceFluidLog();
    // Every failure path returns null and fills whyNot only when the caller passed one.
    auto fail = [whyNot](const QString &why) {
        if (whyNot)
            *whyNot = why;
        return nullptr;
    };
    // The usual cause: the library itself would not open.
    auto notStarted = [&fail] {
        const std::string library = SynthLibraryFailure();
        return fail(QStringLiteral("The synthesizer could not be started.") +
                    (library.empty() ? QString() : QStringLiteral("  ") + toQ(library)));
    };
    // The owner is created first, and each handle is stored in it as soon as it exists, so any
    // early return below frees what was already built through the destructor.
    std::unique_ptr<BuiltInSynth> s(new BuiltInSynth);
    fluid_settings_t *settings = new_fluid_settings();
    if (!settings)
        return notStarted();
    s->m_settings = settings;
    // A sample rate of zero or below falls back to 44100 Hz.
    s->m_rate = options.sampleRate > 0 ? options.sampleRate : 44100;
    fluid_settings_setnum(settings, "synth.sample-rate", s->m_rate);
    s->m_synth = new_fluid_synth(settings);
    if (!s->m_synth)
        return notStarted();
    const std::string soundFont = options.soundFont.string();
    // The SoundFont is checked for existence before loading it, so a missing file gives the "not
    // found" text rather than the "could not be read" one.
    if (const QString missing = missingSoundFont(options.soundFont); !missing.isEmpty())
        return fail(missing);
    if (fluid_synth_sfload(fs(s->m_synth), soundFont.c_str(), 1) == FLUID_FAILED)
        return fail(QStringLiteral("The SoundFont \"") + shownPath(options.soundFont) +
                    QStringLiteral("\" could not be read."));
    s->m_clock = options.offlineClock;
    // An offline clock rules out live audio; otherwise the first driver that starts is kept, and
    // audioFailed is set only when live sound was asked for and none started.
    if (!s->m_clock && options.liveAudio) {
        for (const std::string &driver : liveDrivers(settings, options.audioDrivers)) {
            fluid_settings_setstr(settings, "audio.driver", driver.c_str());
            s->m_driver = new_fluid_audio_driver(settings, fs(s->m_synth));
            if (s->m_driver)
                break;
        }
        s->m_audioFailed = s->m_driver == nullptr;
    }
    return s;
}

BuiltInSynth::~BuiltInSynth()
{
    if (m_driver)
        delete_fluid_audio_driver(static_cast<fluid_audio_driver_t *>(m_driver));
    if (m_synth)
        delete_fluid_synth(fs(m_synth));
    if (m_settings)
        delete_fluid_settings(static_cast<fluid_settings_t *>(m_settings));
}

QString BuiltInSynth::missingSoundFont(const std::filesystem::path &soundFont)
{
    std::error_code ec;
    if (soundFont.empty() || !std::filesystem::is_regular_file(soundFont, ec))
        return QStringLiteral("The SoundFont \"") + shownPath(soundFont) + QStringLiteral("\" was not found.");
    return QString();
}

int BuiltInSynth::send(uint32_t message)
{
    // Without a clock the time passed is 0, which sendAt never uses because it renders only when a
    // clock is set.
    return sendAt(m_clock ? m_clock() : 0.0, message);
}

int BuiltInSynth::sendAt(double ms, uint32_t message)
{
    // Packing is status in the low byte, then data 1, then data 2; the data bytes are masked to 7
    // bits. A status below 0x80 is a data byte and is rejected.
    const int status = message & 0xFF;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    if (status < 0x80)
        return MidiErrInvalidParam;
    if (m_clock)
        renderUntil(ms);
    fluid_synth_t *synth = fs(m_synth);
    const int ch = status & 0x0F;
    // The synthesizer refusing a message (say, a note off for a note that
    // is not sounding) is no failure of the device.
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, ch, d1); break;
    // A note on with velocity 0 is treated as a note off, as MIDI defines.
    case 0x90:
        if (d2 == 0)
            fluid_synth_noteoff(synth, ch, d1);
        else
            fluid_synth_noteon(synth, ch, d1, d2);
        break;
    case 0xA0: fluid_synth_key_pressure(synth, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(synth, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(synth, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, ch, d1); break;
    // The bend is 14 bits with data 1 as the low 7 bits: data 1 = 0 and data 2 = 0x40 give 8192,
    // the centre.
    case 0xE0: fluid_synth_pitch_bend(synth, ch, d1 | (d2 << 7)); break;
    default:
        // Of the system messages only 0xFF (reset) is acted on; the others are accepted and
        // ignored.
        if (status == 0xFF)
            fluid_synth_system_reset(synth);
        break;
    }
    return MidiOk;
}

int BuiltInSynth::program(int channel) const
{
    int sfont = 0, bank = 0, prog = 0;
    if (fluid_synth_get_program(fs(m_synth), channel, &sfont, &bank, &prog) != FLUID_OK)
        return -1;
    return prog;
}

void BuiltInSynth::renderUntil(double ms)
{
    // Converts the time to a frame count: 500 ms at 44100 Hz gives 22050 frames, held as 44100
    // floats. Negative times count as 0.
    const size_t wanted = static_cast<size_t>(std::llround(std::max(0.0, ms) * m_rate / 1000.0));
    size_t have = m_samples.size() / 2;
    if (wanted <= have)
        return;
    // Growing the buffer zero-fills the new frames, so a block the synthesizer fails to write
    // stays silent.
    m_samples.resize(wanted * 2);
    while (have < wanted) {
        const int block = static_cast<int>(std::min<size_t>(wanted - have, 4096));
        float *base = m_samples.data() + have * 2;
        // Left and right are written into the same buffer at offsets 0 and 1 with stride 2, which
        // interleaves them; at most 4096 frames are written per call.
        fluid_synth_write_float(fs(m_synth), block, base, 0, 2, base, 1, 2);
        have += block;
    }
}

bool BuiltInSynth::writeWav(const std::filesystem::path &path, double endMs)
{
    renderUntil(endMs);
    return writeWavFile(path, m_samples, 2, m_rate);
}

bool writeWavFile(const std::filesystem::path &path, const std::vector<float> &interleaved, int channels,
                  int sampleRate)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Two bytes per 16-bit sample; the RIFF size field is this plus the 36 header bytes that
    // follow it.
    const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float f : interleaved) {
        // Samples are clamped to -1..1 and scaled to ±32767, so 0.5 becomes 16384 (rounded) and
        // 1.5 becomes 32767.
        const long v = std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return static_cast<bool>(out);
}

} // namespace qx
