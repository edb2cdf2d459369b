// Reading a rendered WAV file back and measuring it: level, onsets, pitch
// and a coarse spectrum.
#pragma once

#include <filesystem>
#include <vector>

namespace qx::test {

struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<float> mono; // channels averaged, -1..1
};

// 16-bit PCM only; an empty Wav when the file is not one.
Wav readWav(const std::filesystem::path &path);

// Root mean square of the samples from t0 to t1 (ms).
double rms(const Wav &w, double t0, double t1);
// Onset times (ms) in [t0, t1): where the level of the signal's changes (a
// first difference, which stresses attacks) jumps well above what it was
// just before.
std::vector<double> onsets(const Wav &w, double t0, double t1);
// The fundamental frequency (Hz) of the sound from t0 to t1 (autocorrelation).
double pitch(const Wav &w, double t0, double t1);
// Magnitudes at the first n multiples of f (Hz), scaled so that they add to 1.
std::vector<double> harmonics(const Wav &w, double t0, double t1, double f, int n);

} // namespace qx::test
