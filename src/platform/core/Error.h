#pragma once
#include <iosfwd>
#include <string>
#include <utility>

namespace eng {

/// Why loading, building or running something failed, with the place it concerns: the file, the line
/// (0 when the place has none) and the field. A default Error is success. Every loader, builder and runner
/// step that can fail returns one, so a message reads the same wherever it comes from:
///   "assets/audio/clips.json:41: clip 'door', field 'layers[2].freq': expected a number, got "x""
class [[nodiscard]] Error {
public:
    Error() = default;
    /// A failure with no place of its own.
    explicit Error(std::string what) : what_(std::move(what)) {}
    Error(std::string file, int line, std::string where, std::string what)
        : file_(std::move(file)), where_(std::move(where)), what_(std::move(what)), line_(line) {}

    bool ok() const { return what_.empty(); }
    bool failed() const { return !what_.empty(); }

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    /// The place inside the file: "object 'a/b', component 'T', field 'f'", or "".
    const std::string& where() const { return where_; }
    /// What went wrong, without the place.
    const std::string& what() const { return what_; }
    /// The whole message: "FILE:LINE: WHERE: WHAT", leaving out what is not known; "" on success.
    std::string text() const;

private:
    std::string file_, where_, what_;
    int line_ = 0;
};

/// Writes text(): a test's or a tool's message.
std::ostream& operator<<(std::ostream& out, const Error& e);

}  // namespace eng
