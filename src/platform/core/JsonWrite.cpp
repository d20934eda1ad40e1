/*
 * Write puts a value on one line where the rules allow it, and otherwise opens it and calls itself
 * for each member with the column where that member starts. OneLineSize counts exactly what
 * OneLine would append, so a change to the separators or quoting of one must be made in the other.
 */
#include "platform/core/JsonWrite.h"

namespace eng {

namespace {

constexpr size_t kWidth = 110;
constexpr int kIndent = 1;

template <class J>
std::string Scalar(const J& j) {
    // The replace handler keeps dump from throwing on text that is not valid UTF-8.
    return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

template <class J>
bool NumberList(const J& j) {
    if (!j.is_array()) return false;
    for (const auto& e : j)
        if (!e.is_number()) return false;
    return true;
}

// The length of the one-line form, or anything beyond `limit` once it is known to pass it, so a large
// value is not written out whole to learn that it does not fit.
template <class J>
size_t OneLineSize(const J& j, size_t limit) {
    if (!j.is_structured()) return Scalar(j).size();
    // Two for the brackets, then two for each ", " and each ": ". The list [1, 22] counts 2 + 1 +
    // 2 + 2 = 7.
    size_t n = 2;
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) n += 2;
        first = false;
        if (j.is_object()) n += Scalar(J(it.key())).size() + 2;
        // The sizes are unsigned, so the remaining limit stops at 0 instead of wrapping to a huge
        // one.
        n += OneLineSize(*it, limit > n ? limit - n : 0);
        if (n > limit) return n;
    }
    return n;
}

template <class J>
void OneLine(const J& j, std::string& out) {
    if (!j.is_structured()) {
        out += Scalar(j);
        return;
    }
    const bool object = j.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (object) out += Scalar(J(it.key())) + ": ";
        OneLine(*it, out);
    }
    out += object ? '}' : ']';
}

template <class J>
void Write(const J& j, size_t column, int depth, std::string& out) {
    const size_t room = column < kWidth ? kWidth - column : 0;
    // The cheap tests come first; empty values and number lists stay on one line even when no room
    // is left.
    if (!j.is_structured() || j.empty() || NumberList(j) || OneLineSize(j, room) <= room) {
        OneLine(j, out);
        return;
    }
    const bool object = j.is_object();
    const std::string pad(static_cast<size_t>((depth + 1) * kIndent), ' ');
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        size_t col = pad.size();
        if (object) {
            // At depth 0 the key "a" takes 5 characters after an indent of 1, so its value starts
            // at column 6 and is passed 7, leaving 103 of the 110.
            const std::string key = Scalar(J(it.key())) + ": ";
            out += key;
            col += key.size();
        }
        // The comma that may follow counts against the line.
        Write(*it, col + 1, depth + 1, out);
    }
    out += '\n' + std::string(static_cast<size_t>(depth * kIndent), ' ') + (object ? '}' : ']');
}

template <class J>
std::string WriteAll(const J& j) {
    std::string out;
    Write(j, 0, 0, out);
    return out;
}

}  // namespace

std::string WriteJson(const nlohmann::json& j) {
    return WriteAll(j);
}

std::string WriteJson(const nlohmann::ordered_json& j) {
    return WriteAll(j);
}

}  // namespace eng
