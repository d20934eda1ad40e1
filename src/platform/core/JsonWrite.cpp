#include "platform/core/JsonWrite.h"

namespace eng {

namespace {

constexpr size_t kWidth = 110;
constexpr int kIndent = 2;

template <class J>
std::string Scalar(const J& j) {
    return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

template <class J>
bool NumberList(const J& j) {
    if (!j.is_array()) return false;
    for (const auto& e : j)
        if (!e.is_number()) return false;
    return true;
}

// A container whose members are all plain values, so one line shows it whole.
template <class J>
bool Flat(const J& j) {
    for (const auto& e : j)
        if (e.is_structured() && !NumberList(e)) return false;
    return true;
}

template <class J>
std::string OneLine(const J& j) {
    std::string out;
    const bool object = j.is_object();
    out += object ? '{' : '[';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (object) out += Scalar(J(it.key())) + ": ";
        out += it->is_structured() ? OneLine(*it) : Scalar(*it);
    }
    out += object ? '}' : ']';
    return out;
}

template <class J>
void Write(const J& j, size_t column, int depth, std::string& out) {
    if (!j.is_structured()) {
        out += Scalar(j);
        return;
    }
    if (j.empty() || NumberList(j)) {
        out += OneLine(j);
        return;
    }
    if (Flat(j)) {
        std::string line = OneLine(j);
        if (column + line.size() <= kWidth) {
            out += line;
            return;
        }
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
