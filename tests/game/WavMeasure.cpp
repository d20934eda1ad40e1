/*
 * Reads 16-bit PCM WAV files and measures their level, quiet stretches, onsets and spectrum. Read
 * fills a Recording whose two channels have equal length, and the measurements address it by times
 * in seconds, which Index turns into sample positions. Spectrum averages the power of overlapping
 * frames; BandPower and MirrorCorrelation work on its result and need the recording's sample rate
 * to turn bins into hertz. Nothing is kept between calls.
 */
#include "WavMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numeric>

namespace wav {

namespace {

// Little-endian. The top byte is made unsigned before the shift, since from 128 up it would not
// fit a signed int.
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Clamped to 0 and to the sample count, so a time past the end gives one past the last sample,
// usable as the end of a range but not as an index.
size_t Index(const Recording& r, double t) {
    return static_cast<size_t>(std::clamp(t * r.sampleRate, 0.0, static_cast<double>(r.left.size())));
}

// Any channel other than 0 or 1 gives the mean of both sides.
double Sample(const Recording& r, size_t i, int channel) {
    if (channel == 0) return r.left[i];
    if (channel == 1) return r.right[i];
    return 0.5 * (r.left[i] + r.right[i]);
}

// In-place radix-2 transform without scaling; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the input in bit-reversed order. j counts with its bits mirrored, for n = 8 as 4, 2, 6,
    // 1, 5, 3, 7, and i < j swaps each pair just once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of half the length, so the passes must run from
    // short to long.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * M_PI / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

}  // namespace

// Returns an empty string on success, otherwise a message. The format chunk must precede the data:
// until it is read, bits is 0 and the data chunk is refused.
std::string Read(const std::string& path, Recording& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read " + path;
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return path + ": not a WAV file";
    int channels = 0, bits = 0;
    for (size_t p = 12; p + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<long>(p), b.begin() + static_cast<long>(p) + 4);
        const size_t len = U32(&b[p + 4]);
        const size_t body = p + 8;
        if (id == "fmt " && len >= 16 && body + 16 <= b.size()) {
            if (U16(&b[body]) != 1) return path + ": not integer PCM";
            channels = U16(&b[body + 2]);
            out.sampleRate = static_cast<int>(U32(&b[body + 4]));
            bits = U16(&b[body + 14]);
        } else if (id == "data") {
            if (bits != 16 || (channels != 1 && channels != 2))
                return path + ": expected 16-bit mono or stereo";
            // The stated length is cut to the bytes present, and an incomplete last frame is
            // dropped: with 402 bytes left in a stereo file, 100 frames are read.
            const size_t frames = std::min(len, b.size() - body) / (2 * static_cast<size_t>(channels));
            out.left.resize(frames);
            out.right.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                const unsigned char* s = &b[body + i * 2 * static_cast<size_t>(channels)];
                // The cast to int16_t restores the sign, so samples run from -1 to just below 1.
                out.left[i] = static_cast<int16_t>(U16(s)) / 32768.0f;
                out.right[i] = channels == 2 ? static_cast<int16_t>(U16(s + 2)) / 32768.0f : out.left[i];
            }
            return "";
        }
        // Chunks are padded to an even length: one of 5 bytes takes up 6.
        p = body + len + (len & 1);
    }
    return path + ": no sample data";
}

// Silence gives -200 rather than minus infinity, so results can be compared and subtracted.
double Db(double rms) {
    return rms > 0 ? 20 * std::log10(rms) : -200;
}

double Rms(const Recording& r, double from, double to, int channel) {
    const size_t a = Index(r, from), b = Index(r, to);
    if (b <= a) return 0;
    double e = 0;
    for (size_t i = a; i < b; ++i) e += Sample(r, i, channel) * Sample(r, i, channel);
    return std::sqrt(e / static_cast<double>(b - a));
}

// Whole windows only: 0 to 1 s in windows of 0.3 s gives three values. The 1e-9 keeps rounding in
// the repeated sum from losing the last window. The window must be above 0 for the loop to end.
std::vector<double> WindowRms(const Recording& r, double from, double to, double window, int channel) {
    std::vector<double> out;
    for (double t = from; t + window <= to + 1e-9; t += window) out.push_back(Rms(r, t, t + window, channel));
    return out;
}

// Counts in windows of 50 ms, so the result is a multiple of 0.05 s, and a single window at or
// above the floor starts the count afresh.
double LongestQuiet(const Recording& r, double from, double to, double floorDb) {
    double longest = 0, run = 0;
    for (double v : WindowRms(r, from, to, 0.05)) {
        run = Db(v) < floorDb ? run + 0.05 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

std::vector<double> Onsets(const Recording& r, double from, double to) {
    // Energy of 10 ms frames after a 150 Hz one-pole high-pass; an onset is a frame far above the median
    // of the half second before it (taken from before `from` too), at least 120 ms after the last one.
    const double hop = 0.01, look = 0.5;
    const double start = std::max(0.0, from - look);
    // Share of the low-pass value kept per sample, about 0.98 at 48000 Hz. Subtracting that
    // low-pass from the input gives the high-pass.
    const double k = std::exp(-2 * M_PI * 150.0 / r.sampleRate);
    std::vector<double> energy;
    const size_t a = Index(r, start), b = Index(r, to), step = static_cast<size_t>(hop * r.sampleRate);
    double lp = 0, e = 0;
    for (size_t i = a, n = 0; i < b; ++i) {
        const double x = Sample(r, i, 2);
        lp = k * lp + (1 - k) * x;
        e += (x - lp) * (x - lp);
        if (++n == step) {
            energy.push_back(e / static_cast<double>(step));
            e = 0;
            n = 0;
        }
    }
    std::vector<double> out;
    const auto behind = static_cast<size_t>(look / hop);
    // Far enough back that an onset at the very start passes the 120 ms test.
    double last = -1;
    for (size_t i = 1; i < energy.size(); ++i) {
        const double t = start + static_cast<double>(i) * hop;
        if (t < from) continue;
        // The history is 50 frames, or fewer near the start; as i begins at 1 it holds at least
        // one.
        const size_t b0 = i > behind ? i - behind : 0;
        std::vector<double> before(energy.begin() + static_cast<long>(b0),
                                   energy.begin() + static_cast<long>(i));
        std::nth_element(before.begin(), before.begin() + static_cast<long>(before.size() / 2), before.end());
        const double median = before[before.size() / 2];
        // The small constant keeps near-silence from counting when the median is 0, and the energy
        // must still be rising, so the decay of a sound is no onset.
        if (energy[i] > 6 * median + 1e-12 && energy[i] > energy[i - 1] && t - last > 0.12) {
            out.push_back(t);
            last = t;
        }
    }
    return out;
}

// Each frame has twice as many samples as there are bins, so bins must be a power of two for Fft.
// Bin i lies at i * sampleRate / (2 * bins).
std::vector<double> Spectrum(const Recording& r, double from, double to, int bins) {
    const size_t n = static_cast<size_t>(bins) * 2;
    std::vector<double> power(static_cast<size_t>(bins), 0.0);
    std::vector<double> hann(n);
    for (size_t i = 0; i < n; ++i)
        hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    const size_t a = Index(r, from), b = Index(r, to);
    int frames = 0;
    std::vector<std::complex<double>> buf(n);
    // Frames overlap by half and only full ones are used; a range shorter than one frame leaves
    // all powers at 0.
    for (size_t s = a; s + n <= b; s += n / 2, ++frames) {
        for (size_t i = 0; i < n; ++i) buf[i] = Sample(r, s + i, 2) * hann[i];
        Fft(buf);
        for (size_t i = 0; i < power.size(); ++i) power[i] += std::norm(buf[i]);
    }
    if (frames > 0)
        for (double& p : power) p /= frames;
    return power;
}

// The low edge is included and the high edge is not, so adjoining bands share no bin. At 48000 Hz
// with 1024 bins a bin is 23.4 Hz wide, and 100 to 200 Hz sums bins 5 to 8.
double BandPower(const std::vector<double>& spectrum, int sampleRate, double lowHz, double highHz) {
    const double hzPerBin = sampleRate / 2.0 / static_cast<double>(spectrum.size());
    double sum = 0;
    for (size_t i = 0; i < spectrum.size(); ++i) {
        const double f = static_cast<double>(i) * hzPerBin;
        if (f >= lowHz && f < highHz) sum += spectrum[i];
    }
    return sum;
}

// Gives a correlation from -1 to 1, near 1 when the spectrum above foldHz mirrors the one below
// it. It is 0 when fewer than three pairs fit or one side is flat.
double MirrorCorrelation(const std::vector<double>& spectrum, int sampleRate, double foldHz, double fromHz,
                         double toHz) {
    // The fine structure is compared, not the overall slope: log power minus its average over 200 Hz
    // around. An image is the same sound's spectrum flipped, ripple for ripple, even for noise.
    const double hzPerBin = sampleRate / 2.0 / static_cast<double>(spectrum.size());
    const auto n = static_cast<long>(spectrum.size());
    std::vector<double> logp(spectrum.size()), fine(spectrum.size(), 0.0);
    for (size_t i = 0; i < spectrum.size(); ++i) logp[i] = std::log10(spectrum[i] + 1e-20);
    // With bins of 23.4 Hz this is 4, an average over 9 bins.
    const long half = std::max(2L, std::lround(100 / hzPerBin));
    for (long i = half; i + half < n; ++i) {
        double sum = 0;
        for (long k = i - half; k <= i + half; ++k) sum += logp[static_cast<size_t>(k)];
        fine[static_cast<size_t>(i)] = logp[static_cast<size_t>(i)] - sum / static_cast<double>(2 * half + 1);
    }
    std::vector<double> below, above;
    // Pairs bins at equal distance on both sides of the fold: for 8000 Hz and d = 500, bins 320
    // and 363 at that width.
    for (double d = fromHz; d <= toHz; d += hzPerBin) {
        const long lo = std::lround((foldHz - d) / hzPerBin), hi = std::lround((foldHz + d) / hzPerBin);
        // Bins near the edges have no average around them. Both sides move outward as d grows, so
        // no later pair would fit either.
        if (lo < half || hi + half >= n) break;
        below.push_back(fine[static_cast<size_t>(lo)]);
        above.push_back(fine[static_cast<size_t>(hi)]);
    }
    if (below.size() < 3) return 0;
    const double m = static_cast<double>(below.size());
    const double mb = std::accumulate(below.begin(), below.end(), 0.0) / m;
    const double ma = std::accumulate(above.begin(), above.end(), 0.0) / m;
    double sab = 0, sbb = 0, saa = 0;
    for (size_t i = 0; i < below.size(); ++i) {
        sab += (below[i] - mb) * (above[i] - ma);
        sbb += (below[i] - mb) * (below[i] - mb);
        saa += (above[i] - ma) * (above[i] - ma);
    }
    return sbb > 0 && saa > 0 ? sab / std::sqrt(sbb * saa) : 0;
}

}  // namespace wav
