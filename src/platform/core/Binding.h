#pragma once
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Codecs.h"

namespace eng {

/// One call that a scene wires to a control, an animation event or a notification:
/// {"target": OBJECT, "component": TYPE, "call": OPERATION, "args": [...]}.
/// With no "args", an operation of one parameter receives the event's own value (a slider's value, a
/// toggle's state), where the event has one.
struct BoundCall {
    Ref<GameObject> target;
    std::string targetName;
    std::string component;
    std::string call;
    std::vector<json> args;
    bool argsGiven = false;

    /// Calls the operation; returns false (and logs an error) when the target is gone.
    bool Invoke(EngineCore& engine, const std::optional<json>& eventValue = std::nullopt) const;
};

/// The calls of one event, invoked in order.
struct Binding {
    std::vector<BoundCall> calls;
    void Invoke(EngineCore& engine, const std::optional<json>& eventValue = std::nullopt) const;
    bool empty() const { return calls.empty(); }
};

template <>
struct ValueOf<BoundCall> {
    static constexpr ValueType type{ValueKind::BoundCall};
};
template <>
struct ValueOf<Binding> {
    static constexpr ValueType type{ValueKind::Binding};
};

/// LookupComponent (Lookup.h) for callers that want the reason in an out-parameter.
Component* FindBoundComponent(GameObject& obj, const std::string& type, std::string& error);

}  // namespace eng
