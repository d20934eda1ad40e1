/*
 * Runs the calls that scene data binds to events. Each call starts from its stored target
 * reference, looks up the component and then the operation by name, and hands over the JSON
 * arguments for conversion. Component and operation are looked up again on every call. A failure
 * is logged and ends only that call, so the rest of the binding still runs.
 */
#include "platform/core/Binding.h"

#include <nlohmann/json.hpp>

#include "platform/core/EngineCore.h"
#include "platform/core/Lookup.h"

namespace eng {

namespace {

/// Resolves operation arguments against the live scenes at call time.
class LiveContext final : public LoadContext {
public:
    // Immediate, because arguments are read into temporaries and a reference resolved later would
    // have nowhere to go.
    explicit LiveContext(EngineCore& e) : LoadContext(&e, "binding") { immediate_ = true; }
    GameObject* FindObject(const std::string& ref) override {
        const Found<GameObject> f = LookupObject(*core(), ref);
        if (!f) Fail(f.why);
        return f.value;
    }
};

}  // namespace

Component* FindBoundComponent(GameObject& obj, const std::string& type, std::string& error) {
    Found<Component> f = LookupComponent(obj, type);
    if (!f) error = std::move(f.why);
    return f.value;
}

bool BoundCall::Invoke(EngineCore& engine, const std::optional<json>& eventValue) const {
    // The operation may load a scene; its own object must outlive the call.
    EngineCore::HookScope hooks(engine);
    GameObject* obj = target.get();
    if (!obj) {
        engine.log.Error("binding target '" + targetName + "' no longer exists");
        return false;
    }
    const Found<Component> found = LookupComponent(*obj, component);
    if (!found) {
        engine.log.Error(found.why);
        return false;
    }
    Component* comp = found.value;
    const OpDesc* op = comp->type().FindOp(call);
    if (!op) {
        engine.log.Error("component '" + component + "' has no operation '" + call + "'");
        return false;
    }
    std::vector<json> a = args;
    // A slider at 0.5 wired without "args" to a one-parameter operation passes [0.5]; given args,
    // even an empty list, keep the event's value out.
    if (!argsGiven && op->arity == 1 && eventValue) a = {*eventValue};
    LiveContext ctx(engine);
    // The null result pointer discards whatever the operation returns.
    const std::string err = op->invoke(comp->type().cast(comp), a, ctx, nullptr);
    if (!err.empty()) {
        engine.log.Error(component + "." + call + ": " + err);
        return false;
    }
    return true;
}

void Binding::Invoke(EngineCore& engine, const std::optional<json>& eventValue) const {
    // A call may unload the scene that holds this binding; copy first.
    const std::vector<BoundCall> copy = calls;
    for (auto& c : copy) c.Invoke(engine, eventValue);
}

}  // namespace eng
