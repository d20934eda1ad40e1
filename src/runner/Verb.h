#pragma once
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Error.h"
#include "platform/input/Input.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace runner {

struct Play;

/// The one way the runner reads a word of a script: the whole word must be the value ("0.5s" is a
/// mistake, not 0.5), numbers are finite and within float's (or a 64-bit integer's) range.
std::optional<float> ReadNumber(std::string_view word);
std::optional<long long> ReadInteger(std::string_view word);

inline constexpr float kAnyNumber = std::numeric_limits<float>::max();
inline constexpr long long kAnyInteger = std::numeric_limits<long long>::max();

/// A line's words after its verb, read through the readers above. A reader gives nothing for a word that
/// is missing, malformed or out of range, so a check is one expression over the words it needs.
class Args {
public:
    explicit Args(std::vector<std::string> words, std::string rest = {});
    size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    const std::string& operator[](size_t i) const { return words_[i]; }
    const std::vector<std::string>& words() const { return words_; }
    /// The text after the verb as written, spaces included.
    const std::string& rest() const { return rest_; }

    std::optional<float> Number(size_t i, float lo = -kAnyNumber, float hi = kAnyNumber) const;
    std::optional<long long> Integer(size_t i, long long lo, long long hi) const;
    std::optional<eng::Key> KeyName(size_t i) const;
    /// The position of word `i` among `choices`.
    std::optional<size_t> OneOf(size_t i, std::initializer_list<std::string_view> choices) const;

private:
    std::vector<std::string> words_;
    std::string rest_;
};

/// What running a line came to: it ran, the line cannot run as written (exit 2: the script is wrong) or a
/// check of the game did not hold (exit 1: the game is wrong).
struct Result {
    enum class Kind { Ok, Bad, Failed };
    Kind kind = Kind::Ok;
    eng::Error error;  // why, when not Ok; the script's file and line once the runner has placed it
    static Result Ok() { return {}; }
    static Result Bad(std::string why) { return {Kind::Bad, eng::Error(std::move(why))}; }
    static Result Failed(std::string why) { return {Kind::Failed, eng::Error(std::move(why))}; }
    /// The exit code the headless runner ends with: 0 ran, 1 the game is wrong, 2 the script is.
    int code() const { return kind == Kind::Ok ? 0 : kind == Kind::Failed ? 1 : 2; }
};

/// One runner verb. `check` sees only the words and runs for every line before the first frame, so a
/// script with a wrong line never starts; `run` may take the words as checked.
struct Verb {
    std::string usage;
    /// False when the line cannot run; `why` may say more than the usage does.
    bool (*check)(const Args& args, std::string& why) = nullptr;
    Result (*run)(Play& play, const Args& args) = nullptr;
    /// A player has this (a key, a touch, a look at the log); after `player-only` the others are refused.
    bool player = true;
};

using VerbTable = std::map<std::string, Verb, std::less<>>;

/// Every verb the runner knows; a test may add one of its own and take it out again.
VerbTable& Verbs();

// Checks of verbs that take their words as they come.
bool NoWords(const Args& args, std::string& why);
bool OneWord(const Args& args, std::string& why);
bool SomeWords(const Args& args, std::string& why);

/// The named object of the loaded scenes, or null with `why` saying what was missing or ambiguous.
eng::GameObject* FindObject(eng::Engine& engine, const std::string& name, std::string& why);

// The verbs, by the part of the game they reach.
void AddScriptVerbs(VerbTable& verbs);   // frames, input, UI, bound calls, expectations, dumps
void AddServiceVerbs(VerbTable& verbs);  // device, network, ads, app state, audio, held keys, stored prefs
void AddStagingVerbs(VerbTable& verbs);  // place, enable
void AddSoakVerbs(VerbTable& verbs);     // reload-soak, wait-usable
void AddMonkeyVerbs(VerbTable& verbs);   // monkey
void AddSimVerbs(VerbTable& verbs);      // sim-play

}  // namespace runner
