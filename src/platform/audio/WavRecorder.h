#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/OpenALOutput.h"

namespace eng {

/// Records the mix into a 16-bit stereo WAV file through a loopback output: each frame renders as
/// many samples as the frame's real time covers, so a scripted run always records the same sound.
class WavRecorder {
public:
    static constexpr int kSampleRate = 44100;
    /// Null with the reason in `error` when the file or the loopback output cannot be opened.
    static std::unique_ptr<WavRecorder> Open(const std::string& path, std::string& error);
    /// Finishes the file's header.
    ~WavRecorder();

    OpenALOutput& output() { return *output_; }
    /// Renders `seconds` of the output into the file.
    void Advance(double seconds);
    double seconds() const { return static_cast<double>(frames_) / kSampleRate; }

private:
    WavRecorder() = default;
    void WriteHeader();

    std::unique_ptr<OpenALOutput> output_;
    std::FILE* file_ = nullptr;
    double owed_ = 0;  // frames due but not yet rendered (fractions carry to the next call)
    uint64_t frames_ = 0;
    std::vector<float> scratch_;
};

}  // namespace eng
