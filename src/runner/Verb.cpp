/*
 * Reads script words into typed values and builds the shared table of verbs. The readers report
 * failure as an empty optional, so a verb's check can test a word and its run can repeat the same
 * call and dereference it.
 */
#include "runner/Verb.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/Lookup.h"
#include "platform/engine/Engine.h"

namespace runner {

std::optional<float> ReadNumber(std::string_view word) {
    const std::string s(word);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // refuse a good word.
    errno = 0;
    const float v = std::strtof(s.c_str(), &end);
    // "1e50" is caught by ERANGE; "inf" and "nan" parse without an error and need the isfinite
    // test.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long long> ReadInteger(std::string_view word) {
    const std::string s(word);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    // With base 10 fixed, "010" reads as 10, and "0x10" stops at the x and is refused.
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE) return std::nullopt;
    return v;
}

Args::Args(std::vector<std::string> words, std::string rest)
    : words_(std::move(words)), rest_(std::move(rest)) {}

std::optional<float> Args::Number(size_t i, float lo, float hi) const {
    if (i >= words_.size()) return std::nullopt;
    const auto v = ReadNumber(words_[i]);
    // Both bounds are inclusive, which is why CheckWaitUsable adds its own test for more than 0.
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

std::optional<long long> Args::Integer(size_t i, long long lo, long long hi) const {
    if (i >= words_.size()) return std::nullopt;
    const auto v = ReadInteger(words_[i]);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

std::optional<eng::Key> Args::KeyName(size_t i) const {
    if (i >= words_.size()) return std::nullopt;
    const eng::Key k = eng::KeyFromName(words_[i]);
    if (k == eng::Key::Unknown) return std::nullopt;
    return k;
}

std::optional<size_t> Args::OneOf(size_t i, std::initializer_list<std::string_view> choices) const {
    if (i >= words_.size()) return std::nullopt;
    size_t k = 0;
    for (std::string_view c : choices) {
        // The first choice gives 0, as "on" does in CheckEnable, so callers must test the optional
        // and not the number in it.
        if (words_[i] == c) return k;
        ++k;
    }
    return std::nullopt;
}

bool NoWords(const Args& a, std::string&) {
    return a.empty();
}
bool OneWord(const Args& a, std::string&) {
    return a.size() == 1;
}
bool SomeWords(const Args& a, std::string&) {
    return !a.empty();
}

VerbTable& Verbs() {
    // The lambda runs once, on the first call; later calls return the same table, with any changes
    // made to it.
    static VerbTable table = [] {
        VerbTable t;
        AddScriptVerbs(t);
        AddServiceVerbs(t);
        AddStagingVerbs(t);
        AddSoakVerbs(t);
        AddMonkeyVerbs(t);
        AddSimVerbs(t);
        return t;
    }();
    return table;
}

eng::GameObject* FindObject(eng::Engine& engine, const std::string& name, std::string& why) {
    const eng::Found<eng::GameObject> found = eng::LookupObject(engine, name);
    // On success `why` keeps whatever it held before.
    if (!found) why = found.why;
    return found.value;
}

}  // namespace runner
