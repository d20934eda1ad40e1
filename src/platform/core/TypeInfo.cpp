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
    deferred_.push_back([this, fix = std::move(fix), o = object_, c = component_, f = field_, s = sourceFile_,
                         n = sourceNode_, v = value_] {
        At(o, c, f);
        AtSource(s, n);
        value_ = v;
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

void LoadContext::Fail(const Error& error) {
    if (failed() || error.ok()) return;
    failure_ = error;
    error_ = failure_.text();
}

size_t LoadContext::IntoField(const std::string& key) {
    const size_t mark = field_.size();
    field_ += (field_.empty() ? "" : ".") + key;
    return mark;
}

size_t LoadContext::IntoIndex(size_t index) {
    const size_t mark = field_.size();
    field_ += "[" + std::to_string(index) + "]";
    return mark;
}

void LoadContext::Fail(const std::string& detail) {
    if (failed()) return;
    std::string where;
    const auto add = [&](const char* what, const std::string& name) {
        if (!name.empty()) where += (where.empty() ? "" : ", ") + std::string(what) + " '" + name + "'";
    };
    add("object", object_);
    add("component", component_);
    add("field", field_);
    // The value being read, else the one the place points at; lines are looked for only now.
    int line = value_ ? LineOf(value_) : 0;
    if (line == 0 && sourceNode_) line = LineOf(sourceNode_);
    failure_ = Error(sourceFile_ ? *sourceFile_ : file_, line, where, detail.empty() ? "failed" : detail);
    error_ = failure_.text();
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
