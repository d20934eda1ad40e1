/*
 * Collects input events in queues and turns them into one stable picture per frame. The Queue
 * methods touch nothing that readers see until BeginFrame replays the keys and actions in arrival
 * order and moves the other queues into place. Held axes are the exception: they are written
 * directly and last until set again. After BeginFrame, a layer over the UI can still take presses
 * or touches out of the current frame, which hides them from whoever reads later.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>

namespace eng {

namespace {
struct KeyNameEntry {
    Key key;
    const char* name;
};
// Names longer than one character; letters and digits are computed instead.
constexpr std::array kNames = {
    KeyNameEntry{Key::Escape, "Escape"},
    KeyNameEntry{Key::F1, "F1"},
    KeyNameEntry{Key::F2, "F2"},
    KeyNameEntry{Key::Space, "Space"},
    KeyNameEntry{Key::Enter, "Enter"},
    KeyNameEntry{Key::Tab, "Tab"},
    KeyNameEntry{Key::LeftShift, "LeftShift"},
    KeyNameEntry{Key::LeftControl, "LeftControl"},
    KeyNameEntry{Key::Up, "Up"},
    KeyNameEntry{Key::Down, "Down"},
    KeyNameEntry{Key::Left, "Left"},
    KeyNameEntry{Key::Right, "Right"},
    KeyNameEntry{Key::Back, "Back"},
};
}  // namespace

// Single letters match in either case, longer names exactly: "e" gives Key::E, but "escape" gives
// Unknown.
Key KeyFromName(const std::string& name) {
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
    }
    for (auto& e : kNames)
        if (name == e.name) return e.key;
    return Key::Unknown;
}

std::string KeyName(Key k) {
    const int i = static_cast<int>(k);
    if (k >= Key::A && k <= Key::Z)
        return std::string(1, static_cast<char>('A' + (i - static_cast<int>(Key::A))));
    if (k >= Key::Num0 && k <= Key::Num9)
        return std::string(1, static_cast<char>('0' + (i - static_cast<int>(Key::Num0))));
    for (auto& e : kNames)
        if (e.key == k) return e.name;
    return "Unknown";
}

// Adds this frame's motion, the held value and the bound keys. A stick at 0.6 with a positive key
// down makes 1.6, clamped to 1; keys on both sides cancel out. An axis without a key binding skips
// the clamp, so mouse motion can exceed 1.
float Input::GetAxis(const std::string& name) const {
    float v = 0;
    if (auto it = axes_.find(name); it != axes_.end()) v += it->second;
    if (auto it = heldAxes_.find(name); it != heldAxes_.end()) v += it->second;
    // The keys bound to an axis feed it, clamped with what else moves it.
    if (const ActionMap::Axis* keys = bindings.KeyAxis(name)) {
        auto any = [&](const std::vector<Key>& ks) {
            return std::any_of(ks.begin(), ks.end(), [&](Key k) { return GetKey(k); });
        };
        v += (any(keys->positive) ? 1.f : 0.f) - (any(keys->negative) ? 1.f : 0.f);
        v = std::clamp(v, -1.0f, 1.0f);
    }
    return v;
}

void Input::QueueKeyDown(Key k) {
    // Mapped in both QueueKeyDown and QueueKeyUp, so that the release finds the key its press put
    // in held_.
    queuedKeys_.emplace_back(k == Key::Back ? Key::Escape : k, true);
}
void Input::QueueKeyUp(Key k) {
    queuedKeys_.emplace_back(k == Key::Back ? Key::Escape : k, false);
}
void Input::QueueAction(const std::string& action, bool down) {
    queuedActions_.emplace_back(action, down);
}
void Input::QueueAxisDelta(const std::string& axis, float d) {
    // Summed, since several motion events can arrive within a frame: 2 and then 3 read as 5.
    queuedAxes_[axis] += d;
}
void Input::SetHeldAxis(const std::string& axis, float value) {
    heldAxes_[axis] = value;
}
void Input::QueueTouch(const Touch& t) {
    queuedTouches_.push_back(t);
}
void Input::QueuePress(Vec2 p) {
    queuedPresses_.push_back(p);
}

// Keys that went down earlier and are still held stay held. A taken key leaves held_ too, so its
// later release finds nothing there and raises no GetKeyUp.
bool Input::TakePresses() {
    bool any = !presses_.empty() || !down_.empty() || blindPresses_ > 0;
    presses_.clear();
    blindPresses_ = 0;
    for (Key k : down_) {
        held_.erase(k);
        up_.erase(k);  // a tap of the key within the frame goes whole
    }
    down_.clear();
    any = any || !actionsDown_.empty();
    for (const std::string& a : actionsDown_) {
        actionsHeld_.erase(a);
        actionsUp_.erase(a);
    }
    actionsDown_.clear();
    return any;
}

void Input::TakeTouch(int id) {
    // Affects this frame's list alone; an event queued later for the same finger appears again.
    std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
}

void Input::BeginFrame() {
    down_.clear();
    up_.clear();
    for (auto [k, pressed] : queuedKeys_) {
        if (pressed) {
            // A press of a key already held is no new press. A release followed by a press in one
            // frame puts the key in both up_ and down_ and leaves it held.
            if (!held_.count(k)) down_.insert(k);
            held_.insert(k);
        } else if (held_.erase(k)) {
            up_.insert(k);
        }
    }
    queuedKeys_.clear();
    actionsDown_.clear();
    actionsUp_.clear();
    for (auto& [a, pressed] : queuedActions_) {
        if (pressed) {
            if (!actionsHeld_.count(a)) actionsDown_.insert(a);
            actionsHeld_.insert(a);
        } else if (actionsHeld_.erase(a)) {
            actionsUp_.insert(a);
        }
    }
    queuedActions_.clear();
    axes_ = std::move(queuedAxes_);
    // A moved-from container has unspecified contents, so it is cleared before the next frame's
    // events go in.
    queuedAxes_.clear();
    touches_ = std::move(queuedTouches_);
    queuedTouches_.clear();
    presses_ = std::move(queuedPresses_);
    queuedPresses_.clear();
    blindPresses_ = queuedBlindPresses_;
    queuedBlindPresses_ = 0;
}

}  // namespace eng
