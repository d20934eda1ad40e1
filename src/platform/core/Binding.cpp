#include "platform/core/Binding.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace eng {

namespace {

/// Resolves operation arguments against the live scenes at call time.
class LiveContext final : public LoadContext {
public:
    explicit LiveContext(Engine& e) : LoadContext(&e, "binding") { immediate_ = true; }
    GameObject* FindObject(const std::string& ref) override {
        bool ambiguous = false;
        GameObject* o = engine()->FindObject(ref, &ambiguous);
        if (!o) Fail(ambiguous ? "object name '" + ref + "' is ambiguous" : "no object '" + ref + "'");
        return o;
    }
};

}  // namespace

Component* FindBoundComponent(GameObject& obj, const std::string& type, std::string& error) {
    for (auto& c : obj.components()) {
        if (!c->IsAlive()) continue;
        if (c->described() && c->type().name == type) return c.get();
    }
    error = "object '" + obj.Path() + "' has no component '" + type + "'";
    return nullptr;
}

bool BoundCall::Invoke(Engine& engine, const std::optional<json>& eventValue) const {
    // The operation may load a scene; its own object must outlive the call.
    Engine::HookScope hooks(engine);
    GameObject* obj = target.get();
    if (!obj) {
        engine.log.Error("binding target '" + targetName + "' no longer exists");
        return false;
    }
    std::string err;
    Component* comp = FindBoundComponent(*obj, component, err);
    if (!comp) {
        engine.log.Error(err);
        return false;
    }
    const OpDesc* op = comp->type().FindOp(call);
    if (!op) {
        engine.log.Error("component '" + component + "' has no operation '" + call + "'");
        return false;
    }
    std::vector<json> a = args;
    if (!argsGiven && op->arity == 1 && eventValue) a = {*eventValue};
    LiveContext ctx(engine);
    err = op->invoke(comp->type().cast(comp), a, ctx, nullptr);
    if (!err.empty()) {
        engine.log.Error(component + "." + call + ": " + err);
        return false;
    }
    return true;
}

void Binding::Invoke(Engine& engine, const std::optional<json>& eventValue) const {
    // A call may unload the scene that holds this binding; copy first.
    const std::vector<BoundCall> copy = calls;
    for (auto& c : copy) c.Invoke(engine, eventValue);
}

}  // namespace eng
