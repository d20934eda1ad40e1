#include "platform/core/TypeInfo.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Codecs.h"
#include "platform/core/EngineCore.h"

namespace eng {

Engine* LoadContext::engine() const {
    return core_ ? &core_->engine() : nullptr;
}

void LoadContext::Defer(std::function<void()> fix) {
    if (immediate_) return fix();
    // The fix runs later; errors still name the place that asked for it.
    deferred_.push_back(
        [this, fix = std::move(fix), o = object_, c = component_, f = field_, s = source_, l = line_] {
            At(o, c, f);
            AtLine(s, l);
            fix();
        });
}

void LoadContext::RunDeferred() {
    // Fixes may add fixes (a binding's target resolves, then its arguments).
    for (size_t i = 0; i < deferred_.size() && !failed(); ++i) {
        auto f = std::move(deferred_[i]);
        f();
    }
    deferred_.clear();
}

void LoadContext::At(std::string object, std::string component, std::string field) {
    object_ = std::move(object);
    component_ = std::move(component);
    field_ = std::move(field);
}

void LoadContext::Fail(const std::string& detail) {
    if (failed()) return;
    std::string where = source_.empty() ? file_ : source_;
    if (line_ > 0) where += ":" + std::to_string(line_);
    if (!object_.empty()) where += ": object '" + object_ + "'";
    if (!component_.empty()) where += ", component '" + component_ + "'";
    if (!field_.empty()) where += ", field '" + field_ + "'";
    error_ = where + ": " + detail;
    detail_ = detail;
}

const FieldDesc* TypeDesc::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpDesc* TypeDesc::FindOp(const std::string& n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

json TypeDesc::Dump(const void* self) const {
    json out = json::object();
    for (auto& f : fields) out[f.name] = f.write(self);
    return out;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry r;
    return r;
}

void TypeRegistry::Add(std::unique_ptr<TypeDesc> d) {
    byType_[d->type] = d.get();
    if (byName_.count(d->name)) {
        // Two types under one scene name make scene files ambiguous; the first keeps the name, and both
        // descriptions stay alive because their types still point at them. Runs before main: no log yet.
        std::fprintf(stderr, "component type name '%s' is registered twice; scenes get the first\n",
                     d->name.c_str());
        shadowed_.push_back(std::move(d));
        return;
    }
    byName_[d->name] = std::move(d);
}

const TypeDesc* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeDesc* TypeRegistry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> n;
    for (auto& [k, v] : byName_) n.push_back(k);
    std::sort(n.begin(), n.end());
    return n;
}

std::unique_ptr<Component> TypeRegistry::Create(const TypeDesc& d) const {
    if (!d.create) return nullptr;
    auto c = d.create();
    c->type_ = &d;
    return c;
}

}  // namespace eng
