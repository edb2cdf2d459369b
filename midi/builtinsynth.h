// The built-in General MIDI synthesizer (FluidSynth with a SoundFont). It
// sounds through the machine's audio when a driver works, stays silent but
// working when none does, and can render into memory at a given clock for
// writing a WAV file.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx {

class BuiltInSynth {
public:
    struct Options {
        std::filesystem::path soundFont;
        bool liveAudio = true;
        // Set: offline rendering; every message is applied at this time (ms).
        std::function<double()> offlineClock;
        int sampleRate = 44100;
        // Audio drivers to try for live sound, in order; empty: the usual ones.
        std::vector<std::string> audioDrivers;
    };

    // Null when the synthesizer or its SoundFont cannot be loaded; whyNot
    // then says why, naming the SoundFont (whole) when it is the cause.
    static std::unique_ptr<BuiltInSynth> create(const Options &options, QString *whyNot = nullptr);
    ~BuiltInSynth();
    BuiltInSynth(const BuiltInSynth &) = delete;
    BuiltInSynth &operator=(const BuiltInSynth &) = delete;

    // One short message (status, data 1, data 2 packed low byte first).
    // 0 on success, else a device result code.
    int send(uint32_t message);
    // Offline: the message applied at the given time (ms), which is not
    // before the sound rendered so far.
    int sendAt(double ms, uint32_t message);

    // Why the SoundFont cannot be used before trying it (it is not there);
    // empty when it is there.
    static QString missingSoundFont(const std::filesystem::path &soundFont);

    bool hasLiveAudio() const { return m_driver != nullptr; }
    // Live sound was asked for and no audio driver would start: the
    // synthesizer works but nothing is heard.
    bool audioFailed() const { return m_audioFailed; }
    bool isOffline() const { return static_cast<bool>(m_clock); }
    int sampleRate() const { return m_rate; }
    // The program selected on a channel (-1 when unknown).
    int program(int channel) const;

    // Offline: renders the sound up to the given time (ms since the clock's 0).
    void renderUntil(double ms);
    // Interleaved stereo samples rendered so far.
    const std::vector<float> &samples() const { return m_samples; }
    // Renders up to endMs and writes 16-bit stereo PCM.
    bool writeWav(const std::filesystem::path &path, double endMs);

private:
    BuiltInSynth() = default;
    void *m_settings = nullptr; // fluid_settings_t
    void *m_synth = nullptr;    // fluid_synth_t
    void *m_driver = nullptr;   // fluid_audio_driver_t
    std::function<double()> m_clock;
    int m_rate = 44100;
    bool m_audioFailed = false;
    std::vector<float> m_samples;
};

// The name the dynamic loader finds the synthesizer library by.
std::string SynthLibraryName();
// Why the synthesizer library could not be opened, naming it and with the
// dynamic loader's reason; empty when it was opened (or not tried yet).
std::string SynthLibraryFailure();

// Writes interleaved float samples (-1..1) as 16-bit PCM.
bool writeWavFile(const std::filesystem::path &path, const std::vector<float> &interleaved, int channels,
                  int sampleRate);

} // namespace qx
