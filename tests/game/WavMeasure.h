#pragma once
// Measures what a recorded WAV sounds like: levels per channel, silent stretches, onsets and the spectrum.
#include <string>
#include <vector>

namespace wav {

struct Recording {
    int sampleRate = 0;
    std::vector<float> left, right;  // within [-1, 1]
    double seconds() const { return sampleRate ? static_cast<double>(left.size()) / sampleRate : 0; }
};

/// Reads a 16-bit PCM WAV (mono or stereo); "" or why it could not.
std::string Read(const std::string& path, Recording& out);

/// dBFS of a root-mean-square level; -200 for digital silence.
double Db(double rms);
/// RMS of samples [from, to) seconds of one channel (0 left, 1 right, 2 the two together).
double Rms(const Recording& r, double from, double to, int channel = 2);
/// RMS per window of `window` seconds over [from, to), one channel.
std::vector<double> WindowRms(const Recording& r, double from, double to, double window, int channel = 2);
/// The longest run of seconds within [from, to) whose 50 ms windows all stay below `floorDb`.
double LongestQuiet(const Recording& r, double from, double to, double floorDb);

/// Times (s) where a short burst rises well above what came just before: footfalls, knocks, clicks.
/// The signal is high-passed first so a rumbling bed does not hide them.
std::vector<double> Onsets(const Recording& r, double from, double to);

/// Mean power spectrum of the two channels together over [from, to): `bins` values from 0 to the Nyquist
/// frequency, each the power at bin * sampleRate / (2 * bins) Hz.
std::vector<double> Spectrum(const Recording& r, double from, double to, int bins = 2048);
/// Power between two frequencies, from a Spectrum.
double BandPower(const std::vector<double>& spectrum, int sampleRate, double lowHz, double highHz);
/// How closely the band above `foldHz` mirrors the band below it (Pearson correlation of log power at
/// foldHz - d and foldHz + d for d from `fromHz` to `toHz`): near 1 for images of a sound made at 2 × foldHz
/// and played faster, low or negative for a sound made at the full rate.
double MirrorCorrelation(const std::vector<double>& spectrum, int sampleRate, double foldHz, double fromHz,
                         double toHz);

}  // namespace wav
