/*
 * Write stamps a line and hands it to the sinks in the order they were added. While startup lasts
 * it also stores the line, and AddSink replays the stored lines to a newcomer before registering
 * it. LogCapture is one such sink, whose callback points back at the capture, so its destructor
 * must unhook it.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

void Log::Write(LogLevel level, std::string text, bool aid) {
    // Until SetClock is given its functions, lines carry frame 0 and time 0.
    LogLine line{level, frame_ ? frame_() : 0, time_ ? time_() : 0.0, std::move(text), aid};
    if (echo_) std::fprintf(stderr, "%s\n", Format(line).c_str());
    // Once the store is full, later lines still reach the present sinks but are not replayed to
    // new ones.
    if (startup_ && early_.size() < kMaxEarly) early_.push_back(line);
    // A sink may add or remove sinks; iterate over a copy.
    auto sinks = sinks_;
    // Because of the copy, a sink removed by another during this loop still receives this line.
    for (auto& [id, sink] : sinks) sink(line);
}

int Log::AddSink(Sink sink) {
    if (startup_)
        for (const LogLine& line : early_) sink(line);
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::EndStartup() {
    startup_ = false;
    early_.clear();
    // clear alone would keep the vector's memory.
    early_.shrink_to_fit();
}

int Log::AddStdoutSink() {
    return AddSink([](const LogLine& l) {
        std::printf("%s\n", Format(l).c_str());
        // stdout to a file or a pipe is block-buffered: without this a log followed live shows nothing.
        std::fflush(stdout);
    });
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::SetClock(std::function<long()> frame, std::function<double()> time) {
    frame_ = std::move(frame);
    time_ = std::move(time);
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?";
}

std::string Log::Format(const LogLine& line) {
    return fmt::format("[{} f={} t={:.3f}] {}", LevelName(line.level), line.frame, line.time, line.text);
}

LogCapture::LogCapture(Log& log) : log_(log), logAlive_(log.Lifetime()) {
    // Added in the body, when lines_ already exists, because AddSink may call the sink at once
    // with the startup lines.
    id_ = log_.AddSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() {
    // log_ is a plain reference and dangles once the log is gone; the token tells whether it may
    // still be used.
    if (!logAlive_.expired()) log_.RemoveSink(id_);
}

bool LogCapture::Contains(const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

int LogCapture::Count(const std::string& text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

}  // namespace eng
