/*
 * Pulls the mix from a loopback output and writes it as 16-bit stereo PCM. Open writes a header
 * with a length of zero, Advance appends samples and counts them in frames_, and the destructor
 * goes back to the start and writes the header again with the real length. The file is therefore
 * complete only once the recorder is destroyed.
 */
#include "platform/audio/WavRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

// Shifting puts the lowest byte first, the order WAV fields need, on any host.
void Put32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

}  // namespace

std::unique_ptr<WavRecorder> WavRecorder::Open(const std::string& path, std::string& error) {
    std::unique_ptr<WavRecorder> r(new WavRecorder());
    r->output_ = OpenALOutput::OpenLoopback(kSampleRate, error);
    if (!r->output_) return nullptr;
    r->file_ = std::fopen(path.c_str(), "wb");
    if (!r->file_) {
        error = "cannot write " + path;
        return nullptr;
    }
    r->WriteHeader();
    return r;
}

WavRecorder::~WavRecorder() {
    // Open also destroys a recorder whose output or file failed to open; there is nothing to
    // finish then.
    if (!file_) return;
    std::fseek(file_, 0, SEEK_SET);
    WriteHeader();
    std::fclose(file_);
}

void WavRecorder::WriteHeader() {
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(frames_ * 4, 0xFFFFFFF0u));
    std::fwrite("RIFF", 1, 4, file_);
    Put32(file_, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(file_, 16);
    Put16(file_, 1);  // integer PCM
    Put16(file_, 2);
    Put32(file_, kSampleRate);
    Put32(file_, kSampleRate * 4);
    Put16(file_, 4);
    Put16(file_, 16);
    std::fwrite("data", 1, 4, file_);
    Put32(file_, data);
}

void WavRecorder::Advance(double seconds) {
    // For 0.0101 s, 445.41 frames fall due: 445 are rendered now and 0.41 waits for the next call,
    // so dropped fractions do not build up into drift.
    owed_ += seconds * kSampleRate;
    const auto frames = static_cast<int>(std::floor(owed_));
    if (frames <= 0) return;
    owed_ -= frames;
    scratch_.resize(static_cast<size_t>(frames) * 2);
    output_->Render(scratch_.data(), frames);
    std::vector<int16_t> pcm(scratch_.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(scratch_[i], -1.0f, 1.0f) * 32767));
    std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), file_);
    frames_ += static_cast<uint64_t>(frames);
}

}  // namespace eng
