/*
 * Decodes a RIFF/WAVE byte string into one mono float track by averaging the channels, then
 * measures stretches of it given in milliseconds: RMS level, onset times from spectral flux, pitch
 * from autocorrelation and normalised harmonic magnitudes from Goertzel filters. Every measure
 * turns its millisecond bounds into sample indices with the same clamping helper, so bounds before
 * zero or past the end shrink the range instead of reading outside mono. The measures read only
 * the rate and mono fields of the Wav that readWav returns, and for an empty Wav rms and pitch
 * give 0 and onsets gives no times.
 */
#include "tests/midi/wavtools.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>

namespace qx::test {

namespace {

// Reads four bytes at at as a little-endian value, the byte order of every RIFF field. Each byte
// goes through uint8_t first so that a negative char does not sign-extend into the high bits. The
// caller keeps at+3 inside b.
uint32_t le32(const std::string &b, size_t at)
{
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t le16(const std::string &b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Floors ms to a sample index, mapping negative times to 0 and times past the end to the sample
// count, so [index(t0), index(t1)) always lies inside mono. At 44100 Hz, 10 ms gives 441.
size_t index(const Wav &w, double ms)
{
    return std::min(w.mono.size(), static_cast<size_t>(std::max(0.0, ms) * w.rate / 1000.0));
}

} // namespace

Wav readWav(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    // Input shorter than the 12-byte RIFF header, or without both tags, gives an empty Wav with
    // rate 0.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return w;
    // Stays 0 until a fmt chunk is read, so a data chunk that comes before fmt, or sample data
    // that is not 16-bit, is skipped and mono stays empty.
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = le32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            // Only format tag 1 (integer PCM) is accepted, and any other tag discards everything
            // read so far.
            if (le16(b, body) != 1)
                return Wav();
            w.channels = le16(b, body + 2);
            w.rate = static_cast<int>(le32(b, body + 4));
            bits = le16(b, body + 14);
        } else if (id == "data" && bits == 16 && w.channels > 0) {
            // The frame count takes the smaller of the declared chunk size and the bytes actually
            // present, so a truncated file gives fewer frames. For example, 4000 bytes of stereo
            // data gives 4000 / 4 = 1000 frames.
            const size_t frames = std::min<size_t>(size, b.size() - body) / (2 * w.channels);
            w.mono.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                double sum = 0;
                for (int c = 0; c < w.channels; ++c)
                    sum += static_cast<int16_t>(le16(b, body + 2 * (f * w.channels + c))) / 32768.0;
                w.mono[f] = static_cast<float>(sum / w.channels);
            }
        }
        // Chunks are word-aligned, so an odd size is followed by one pad byte: a size of 7
        // advances to body + 8.
        at = body + size + (size & 1);
    }
    return w;
}

double rms(const Wav &w, double t0, double t1)
{
    const size_t a = index(w, t0), b = index(w, t1);
    // An empty or inverted range returns 0 instead of dividing by zero.
    if (b <= a)
        return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(w.mono[i]) * w.mono[i];
    return std::sqrt(sum / double(b - a));
}

namespace {

// In-place radix-2 FFT of a power-of-two length.
void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    // Bit-reversal reordering. j follows the reversed counterpart of i by adding one from the top
    // bit down, and each pair is swapped once, only when i < j. For n = 8, i = 1 (001) pairs with
    // j = 4 (100).
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    const double pi = std::acos(-1.0);
    for (size_t len = 2; len <= n; len <<= 1) {
        // The negative exponent makes this the forward transform, and each pass doubles the
        // butterfly span.
        const std::complex<double> step = std::polar(1.0, -2 * pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

std::vector<double> onsets(const Wav &w, double t0, double t1)
{
    // Spectral flux: how much the log spectrum grows from one frame to the
    // next (1024-sample frames every 2 ms); an onset is a peak of it well
    // above the flux around it.
    const size_t n = 1024, hop = static_cast<size_t>(w.rate / 500);
    const size_t a = index(w, t0), b = index(w, t1);
    const double pi = std::acos(-1.0);
    std::vector<double> flux, times, prev;
    // Only whole 1024-sample frames ending by b are used, so a range shorter than n yields no
    // onsets.
    for (size_t start = a; start + n <= b; start += hop) {
        std::vector<std::complex<double>> x(n);
        for (size_t k = 0; k < n; ++k)
            x[k] = w.mono[start + k] * (0.5 - 0.5 * std::cos(2 * pi * double(k) / double(n - 1)));
        fft(x);
        std::vector<double> mag(n / 2);
        for (size_t k = 0; k < n / 2; ++k)
            mag[k] = std::log1p(1000.0 * std::abs(x[k]));
        double f = 0;
        // Only rises are summed, so decays add nothing. The first frame has no previous spectrum
        // and its flux stays 0.
        if (!prev.empty())
            for (size_t k = 0; k < n / 2; ++k)
                f += std::max(0.0, mag[k] - prev[k]);
        prev = std::move(mag);
        flux.push_back(f);
        // The frame's centre is where the flux of an attack shows.
        times.push_back(1000.0 * double(start + n / 2) / w.rate);
    }
    std::vector<double> found;
    const size_t half = 10; // 20 ms either side
    for (size_t i = 1; i < flux.size(); ++i) {
        const size_t lo = i > half ? i - half : 0, hi = std::min(flux.size(), i + half + 1);
        bool peak = true;
        std::vector<double> around;
        for (size_t k = lo; k < hi; ++k) {
            // Ties go to the earlier frame, so a flat top of equal flux values reports only its
            // first frame.
            if (k != i && (flux[k] > flux[i] || (flux[k] == flux[i] && k < i)))
                peak = false;
            around.push_back(flux[k]);
        }
        std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
        // The median includes frame i itself. A flux of 5 passes against a median of 2 but not
        // against a median of 3, and the floor of 1.0 rejects faint noise.
        if (peak && flux[i] > 2.0 * around[around.size() / 2] && flux[i] > 1.0)
            found.push_back(times[i]);
    }
    return found;
}

double pitch(const Wav &w, double t0, double t1)
{
    const size_t a = index(w, t0), b = index(w, t1);
    // Lags cover 40–2000 Hz. At 44100 Hz that is 22 to 1102 samples.
    const int minLag = w.rate / 2000, maxLag = w.rate / 40;
    if (b <= a + 2 * size_t(maxLag))
        return 0;
    // Every lag sums the same n products, so longer lags are not penalised for having shorter
    // sums.
    const size_t n = b - a - maxLag;
    std::vector<double> r(maxLag + 1, 0.0);
    for (int lag = 0; lag <= maxLag; ++lag) {
        double s = 0;
        for (size_t i = 0; i < n; ++i)
            s += double(w.mono[a + i]) * w.mono[a + i + lag];
        r[lag] = s;
    }
    if (r[0] <= 0)
        return 0;
    // The first lag whose correlation comes close to the best one: the
    // period, not a multiple of it.
    double best = 0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max(best, r[lag]);
    for (int lag = minLag + 1; lag < maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Parabolic refinement of the peak.
            const double y0 = r[lag - 1], y1 = r[lag], y2 = r[lag + 1];
            const double den = y0 - 2 * y1 + y2;
            // This is the vertex offset of a parabola through the three points, and it is 0 when
            // they are collinear. With y0=8, y1=10, y2=9: den=-3, shift≈0.167, so at lag 100 and
            // 44100 Hz the result is about 440.3 Hz.
            const double shift = den != 0 ? 0.5 * (y0 - y2) / den : 0;
            return w.rate / (lag + shift);
        }
    return 0;
}

std::vector<double> harmonics(const Wav &w, double t0, double t1, double f, int n)
{
    const size_t a = index(w, t0), b = index(w, t1);
    std::vector<double> mags;
    const double pi = std::acos(-1.0);
    for (int h = 1; h <= n; ++h) {
        // Goertzel with a Hann window.
        const double omega = 2 * pi * f * h / w.rate;
        const double coeff = 2 * std::cos(omega);
        double s1 = 0, s2 = 0;
        const size_t len = b - a;
        for (size_t i = 0; i < len; ++i) {
            const double win = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(len - 1));
            const double s = w.mono[a + i] * win + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        // The bin's magnitude comes from the last two filter states. The max keeps small negative
        // rounding out of the square root.
        mags.push_back(std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)));
    }
    const double total = std::accumulate(mags.begin(), mags.end(), 0.0);
    // All-zero magnitudes, as for silence, are returned unscaled instead of being divided by zero.
    if (total > 0)
        for (double &m : mags)
            m /= total;
    return mags;
}

} // namespace qx::test
