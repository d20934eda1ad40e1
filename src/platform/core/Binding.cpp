#include "platform/core/Binding.h"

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

void Codec<BoundCall>::Read(const json& j, BoundCall& v, LoadContext& c) {
    if (!j.is_object()) return c.Fail("expected a call {target, component, call, args}, got " + j.dump());
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "call" && it.key() != "args")
            return c.Fail("unknown key '" + it.key() + "' in a bound call");
    if (!j.contains("target") || !j["target"].is_string()) return c.Fail("a bound call needs a \"target\"");
    if (!j.contains("component") || !j["component"].is_string())
        return c.Fail("a bound call needs a \"component\"");
    if (!j.contains("call") || !j["call"].is_string()) return c.Fail("a bound call needs a \"call\"");
    v.targetName = j["target"].get<std::string>();
    v.component = j["component"].get<std::string>();
    v.call = j["call"].get<std::string>();
    v.argsGiven = j.contains("args");
    v.args.clear();
    if (v.argsGiven) {
        if (!j["args"].is_array()) return c.Fail("\"args\" must be a list");
        for (auto& a : j["args"]) v.args.push_back(a);
    }
    c.Defer([&v, &c] {
        GameObject* o = c.FindObject(v.targetName);
        if (!o) return;
        v.target = o;
        std::string err;
        Component* comp = FindBoundComponent(*o, v.component, err);
        if (!comp) return c.Fail(err);
        const OpDesc* op = comp->type().FindOp(v.call);
        if (!op) return c.Fail("component '" + v.component + "' has no operation '" + v.call + "'");
        if (v.argsGiven || op->arity == 0) {
            // Check the arguments convert; object references among them resolve here too.
            c.Defer([&v, &c, op] {
                const std::string e = op->check(v.args, c);
                if (!e.empty()) c.Fail(e);
            });
        } else if (op->arity != 1) {
            c.Fail("operation '" + v.call + "' takes " + std::to_string(op->arity) +
                   " arguments; give \"args\"");
        }
    });
}

json Codec<BoundCall>::Write(const BoundCall& v) {
    json j = {{"target", v.targetName}, {"component", v.component}, {"call", v.call}};
    if (v.argsGiven) j["args"] = v.args;
    return j;
}

void Codec<Binding>::Read(const json& j, Binding& v, LoadContext& c) {
    if (j.is_object()) {
        v.calls.resize(1);
        return Codec<BoundCall>::Read(j, v.calls[0], c);
    }
    Codec<std::vector<BoundCall>>::Read(j, v.calls, c);
}

json Codec<Binding>::Write(const Binding& v) {
    return Codec<std::vector<BoundCall>>::Write(v.calls);
}

}  // namespace eng
