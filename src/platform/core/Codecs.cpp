// How every value kind is read from scene data and written to the state dump: the one place that knows
// the file format of a field.
#include "platform/core/Codecs.h"

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Binding.h"
#include "platform/core/Lookup.h"

namespace eng {

namespace {

// Accepts true, false and the integers 0 and 1. Anything else, such as 2, 1.0 or "true", fails and
// leaves v as it was.
void ReadBool(const json& j, bool& v, LoadContext& c) {
    if (j.is_boolean())
        v = j.get<bool>();
    else if (j.is_number_integer() && (j.get<long>() == 0 || j.get<long>() == 1))
        v = j.get<long>() == 1;
    else
        c.Fail("expected a bool, got " + Excerpt(j));
}

// Whole numbers pass in either JSON form: 3 and 3.0 both give 3, while 3.5 and 3000000000 fail and
// leave v unchanged. Unsigned values are tested on their own because is_number_integer is true for
// them too, and one above INT64_MAX would read as a negative int64_t.
void ReadInt(const json& j, int& v, LoadContext& c) {
    // Range first: a wider number must not wrap or (as a float) convert with undefined behaviour.
    if (j.is_number_unsigned()
            ? j.get<uint64_t>() <= INT32_MAX
            : j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX)
        v = static_cast<int>(j.get<int64_t>());
    else if (j.is_number_float() && j.get<double>() >= INT32_MIN && j.get<double>() <= INT32_MAX &&
             j.get<double>() == std::trunc(j.get<double>()))
        v = static_cast<int>(j.get<double>());
    else
        c.Fail("expected an integer, got " + Excerpt(j));
}

void ReadFloat(const json& j, float& v, LoadContext& c) {
    // Compared as a double, before narrowing: 1e39 fits a double but not a float, so it fails here
    // instead of reaching the cast.
    if (j.is_number() && std::fabs(j.get<double>()) <= FLT_MAX)
        v = static_cast<float>(j.get<double>());
    else
        c.Fail("expected a number, got " + Excerpt(j));
}

void ReadString(const json& j, std::string& v, LoadContext& c) {
    if (j.is_string())
        v = j.get<std::string>();
    else
        c.Fail("expected a string, got " + Excerpt(j));
}

// Takes [1, 2, 3] or {"x": 1, "y": 2, "z": 3} for n = 3; n may be at most 4, the number of axis
// names. Components are stored as they are checked, so a bad third one leaves the first two
// already written.
void ReadVector(const json& j, float* v, size_t n, LoadContext& c) {
    static const char* axes[] = {"x", "y", "z", "w"};
    const std::string what = "expected a " + std::to_string(n) + "-component vector";
    if (j.is_array() && j.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            // Written as a negated <= so that a NaN, for which each comparison is false, fails as
            // well.
            if (!j[i].is_number() || !(std::fabs(j[i].get<double>()) <= FLT_MAX))
                return c.Fail(what + ", got " + Excerpt(j));
            v[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        for (size_t i = 0; i < n; ++i) {
            auto it = j.find(axes[i]);
            if (it == j.end() || !it->is_number() || !(std::fabs(it->get<double>()) <= FLT_MAX))
                return c.Fail(what + ", missing or bad " + axes[i]);
            v[i] = it->get<float>();
        }
    } else {
        c.Fail(what + ", got " + Excerpt(j));
    }
}

void ReadEnum(const ValueType& t, const json& j, void* v, LoadContext& c) {
    if (j.is_number_integer()) {
        // Out-of-range numbers are kept (components log them), but not ones that would wrap to a name.
        int n = 0;
        // Read through ReadInt because a plain cast would wrap 4294967296 to 0, the first name.
        // After a failure n is still 0, so it must not be stored.
        ReadInt(j, n, c);
        if (!c.failed()) t.setInt(v, n);
        return;
    }
    if (j.is_string()) {
        // The position in the table is the enum's value, so the names must follow the enumerators
        // from 0 without gaps.
        for (size_t i = 0; i < t.count; ++i)
            if (j.get<std::string>() == t.names[i]) return t.setInt(v, static_cast<int>(i));
    }
    std::string list;
    for (size_t i = 0; i < t.count; ++i) list += (list.empty() ? "" : ", ") + std::string(t.names[i]);
    c.Fail("expected one of " + list + ", got " + Excerpt(j));
}

// A negative n turns into a huge size_t, so one comparison covers both ends. With three names, 1
// is written as names[1], while -1 and 7 are written as numbers, which ReadEnum takes back.
json WriteEnum(const ValueType& t, const void* v) {
    const int n = t.getInt(v);
    const auto i = static_cast<size_t>(n);
    if (i < t.count) return std::string(t.names[i]);
    return n;
}

// The two forms differ in meaning: 3 is the bit pattern for layers 0 and 1, while [3] is layer 3
// alone, bits = 8. An empty list gives an empty mask.
void ReadLayerMask(const json& j, LayerMask& v, LoadContext& c) {
    if (j.is_number_integer()) {
        // Passing through int64_t lets -1 stand for all 32 bits set.
        v.bits = static_cast<uint32_t>(j.get<int64_t>());
    } else if (j.is_array()) {
        v.bits = 0;
        for (auto& e : j) {
            // The range is checked before the shift, since shifting a 32-bit value by a negative
            // amount or by 32 or more is undefined.
            if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() > layers::kLast)
                return c.Fail("expected layer numbers 0-31, got " + Excerpt(e));
            v.bits |= 1u << e.get<int64_t>();
        }
    } else {
        c.Fail("expected a layer mask, got " + Excerpt(j));
    }
}

void ReadObjectRef(const json& j, Ref<GameObject>& v, LoadContext& c) {
    if (j.is_null()) return v.reset();
    if (!j.is_string()) return c.Fail("expected an object name or path, got " + Excerpt(j));
    // Deferred so that data may name an object created later in the load. The name is copied, but
    // v is held by reference: the field must stay at its address until this runs.
    c.Defer([&v, &c, name = j.get<std::string>()] { v = c.FindObject(name); });
}

// Serves error messages only: the registered type name if there is one, then the descriptor's own
// text, then a general phrase.
std::string ComponentName(const ValueType& t) {
    if (t.componentType)
        if (const TypeDesc* d = TypeRegistry::Get().Find(std::type_index(*t.componentType))) return d->name;
    return t.what ? t.what : "component of the required type";
}

void ReadComponentRef(const ValueType& t, const json& j, void* v, LoadContext& c) {
    if (j.is_null()) return t.reset(v);
    if (!j.is_string()) return c.Fail("expected an object name or path, got " + Excerpt(j));
    // Besides v, this holds the descriptor t by reference, so t must live until the deferred work
    // has run; a static ValueOf<T>::type does.
    c.Defer([&t, v, &c, name = j.get<std::string>()] {
        GameObject* o = c.FindObject(name);
        if (!o) return;
        Component* comp = t.find(*o);
        if (!comp) return c.Fail("object '" + name + "' has no " + ComponentName(t));
        t.set(v, comp);
    });
}

void ReadList(const ValueType& t, const json& j, void* v, LoadContext& c) {
    // For a OneOrMore field, 440 is read as if it were [440]. An array always counts as the list
    // itself, never as its single element.
    if (t.oneOrMore && !j.is_array()) {
        t.resize(v, 1);
        return ReadValue(*t.element, j, t.at(v, 0), c);
    }
    if (!j.is_array()) return c.Fail("expected a list, got " + Excerpt(j));
    // An empty list is refused to keep OneOrMore's promise that it is never empty.
    if (t.oneOrMore && j.empty()) return c.Fail("expected a value or a list of values, got []");
    // Emptied first so that each element starts from its default. Going straight from three
    // records to two would keep the old ones, and fields absent from the data would show their
    // earlier values.
    t.resize(v, 0);
    t.resize(v, j.size());  // sized before reading: deferred references point into it
    for (size_t i = 0; i < j.size() && !c.failed(); ++i) {
        const size_t mark = c.IntoIndex(i);
        ReadValue(*t.element, j[i], t.at(v, i), c);
        c.OutOf(mark);
    }
}

// The length is fixed, so the data must match it exactly. Elements are filled in place without a
// reset: a record element keeps its earlier value in each field that the data omits.
void ReadArray(const ValueType& t, const json& j, void* v, LoadContext& c) {
    if (!j.is_array() || j.size() != t.count)
        return c.Fail("expected a list of " + std::to_string(t.count) + ", got " + Excerpt(j));
    for (size_t i = 0; i < t.count && !c.failed(); ++i) {
        const size_t mark = c.IntoIndex(i);
        ReadValue(*t.element, j[i], t.at(v, i), c);
        c.OutOf(mark);
    }
}

json WriteElements(const ValueType& t, const void* v, size_t n) {
    json a = json::array();
    // The at accessor exists only for mutable pointers; the cast adds no write, as the element is
    // only read.
    for (size_t i = 0; i < n; ++i) a.push_back(WriteValue(*t.element, t.at(const_cast<void*>(v), i)));
    return a;
}

// Reads just the keys present, so fields left out keep the values already in v. An unknown key is
// an error, which catches a misspelt field name that would otherwise leave its default in place
// unnoticed.
void ReadRecord(const TypeDesc& d, const json& j, void* v, LoadContext& c) {
    if (!j.is_object()) return c.Fail("expected a record object, got " + Excerpt(j));
    for (auto it = j.begin(); it != j.end() && !c.failed(); ++it) {
        const FieldDesc* f = d.FindField(it.key());
        // The position moves to the offending value before Fail is called.
        if (!f) return c.AtValue(&it.value()), c.Fail("unknown field '" + it.key() + "'");
        const size_t mark = c.IntoField(it.key());
        f->read(v, it.value(), c);
        c.OutOf(mark);
    }
    // Runs after the last field so that it can judge fields together. Outside immediate mode,
    // references in the record may still be waiting to resolve at this point.
    if (d.check && !c.failed()) {
        c.AtValue(&j);
        d.check(v, j, c);
    }
}

void ReadMap(const ValueType& t, const json& j, void* v, LoadContext& c) {
    if (!j.is_object()) return c.Fail("expected an object of named values, got " + Excerpt(j));
    t.reset(v);
    for (auto it = j.begin(); it != j.end() && !c.failed(); ++it) {
        const size_t mark = c.IntoField(it.key());
        // insert returns an address inside a std::map, which stays valid as more keys are added;
        // deferred references in the value depend on that.
        ReadValue(*t.element, it.value(), t.insert(v, it.key()), c);
        c.OutOf(mark);
    }
}

json WriteMap(const ValueType& t, const void* v) {
    // The each callback is a plain function pointer and cannot capture, so the output object and
    // element type travel through its void* context.
    struct Out {
        const ValueType& element;
        json o = json::object();
    } out{*t.element};
    t.each(v, &out, [](void* ctx, const std::string& k, const void* x) {
        auto& o = *static_cast<Out*>(ctx);
        o.o[k] = WriteValue(o.element, x);
    });
    return std::move(out.o);
}

// Replaces the whole map: keys absent from the data are gone afterwards. A bad entry stops the
// loop and leaves the entries read before it.
void ReadFloatMap(const json& j, std::map<std::string, float>& v, LoadContext& c) {
    if (!j.is_object()) return c.Fail("expected an object of numbers, got " + Excerpt(j));
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_number() || !(std::fabs(it->get<double>()) <= FLT_MAX))
            return c.AtValue(&*it), c.Fail("expected a number for '" + it.key() + "'");
        v[it.key()] = it->get<float>();
    }
}

json WriteFloatMap(const std::map<std::string, float>& v) {
    json o = json::object();
    for (auto& [k, x] : v) o[k] = x;
    return o;
}

// Works in stages. The keys and their JSON types are checked and copied at once; the object,
// component and operation are matched in a deferred step, and the arguments in another one queued
// from there.
void ReadBoundCall(const json& j, BoundCall& v, LoadContext& c) {
    if (!j.is_object()) return c.Fail("expected a call {target, component, call, args}, got " + Excerpt(j));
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
    // "args": [] counts as given. For a one-parameter operation that fails the later check with a
    // count of 0, while leaving "args" out is accepted and waits for the event's value.
    v.argsGiven = j.contains("args");
    v.args.clear();
    if (v.argsGiven) {
        if (!j["args"].is_array()) return c.Fail("\"args\" must be a list");
        for (auto& a : j["args"]) v.args.push_back(a);
    }
    // Holds v by reference, so the vector it sits in must not be resized before this runs;
    // ReadBinding and ReadList set the size before reading.
    c.Defer([&v, &c] {
        GameObject* o = c.FindObject(v.targetName);
        if (!o) return;
        v.target = o;
        const Found<Component> comp = LookupComponent(*o, v.component);
        if (!comp) return c.Fail(comp.why);
        const OpDesc* op = comp->type().FindOp(v.call);
        if (!op) return c.Fail("component '" + v.component + "' has no operation '" + v.call + "'");
        // An operation without parameters is checked too: v.args is then empty and matches its
        // arity of 0.
        if (v.argsGiven || op->arity == 0) {
            // Check the arguments convert; object references among them resolve here too.
            c.Defer([&v, &c, op] {
                const std::string e = op->check(v.args, c);
                if (!e.empty()) c.Fail(e);
            });
        } else if (op->arity != 1) {
            // One parameter without "args" is accepted, as BoundCall::Invoke can fill it from the
            // event; two or more have no such source.
            c.Fail("operation '" + v.call + "' takes " + std::to_string(op->arity) +
                   " arguments; give \"args\"");
        }
    });
}

// Writes the names as the data gave them, not the target's current path, so the result is the same
// after the target is gone. "args" is left out when it was not given, which keeps that distinction
// on reading back.
json WriteBoundCall(const BoundCall& v) {
    json j = {{"target", v.targetName}, {"component", v.component}, {"call", v.call}};
    if (v.argsGiven) j["args"] = v.args;
    return j;
}

void ReadBinding(const json& j, Binding& v, LoadContext& c) {
    if (j.is_object()) {
        // Sized before the element's address is taken, because ReadBoundCall defers work that
        // points into it.
        v.calls.resize(1);
        return ReadBoundCall(j, v.calls[0], c);
    }
    Codec<std::vector<BoundCall>>::Read(j, v.calls, c);
}

// An unchecked cast: the descriptor's kind is the only statement of what v points to, so kind and
// real type must agree.
template <class T>
T& As(void* v) {
    return *static_cast<T*>(v);
}
template <class T>
const T& As(const void* v) {
    return *static_cast<const T*>(v);
}

}  // namespace

// Dispatches on the kind and recurses through element types. v must point to a live object of the
// type t describes. A failed read can leave v partly written, so callers have to look at
// c.failed() before using it.
void ReadValue(const ValueType& t, const json& j, void* v, LoadContext& c) {
    c.AtValue(&j);
    switch (t.kind) {
        case ValueKind::Bool:
            return ReadBool(j, As<bool>(v), c);
        case ValueKind::Int:
            return ReadInt(j, As<int>(v), c);
        case ValueKind::Float:
            return ReadFloat(j, As<float>(v), c);
        case ValueKind::String:
            return ReadString(j, As<std::string>(v), c);
        case ValueKind::Vector:
            return ReadVector(j, t.floats(v), t.count, c);
        case ValueKind::Enum:
            return ReadEnum(t, j, v, c);
        case ValueKind::LayerMask:
            return ReadLayerMask(j, As<LayerMask>(v), c);
        case ValueKind::ObjectRef:
            return ReadObjectRef(j, As<Ref<GameObject>>(v), c);
        case ValueKind::ComponentRef:
            return ReadComponentRef(t, j, v, c);
        case ValueKind::List:
            return ReadList(t, j, v, c);
        case ValueKind::Array:
            return ReadArray(t, j, v, c);
        case ValueKind::Map:
            return ReadMap(t, j, v, c);
        case ValueKind::Optional:
            if (j.is_null()) return t.reset(v);
            // make creates the value only if there is none, so a record already held is updated in
            // place and not replaced.
            return ReadValue(*t.element, j, t.make(v), c);
        case ValueKind::Record:
            return ReadRecord(t.record(), j, v, c);
        case ValueKind::SharedRecord:
            if (j.is_null()) return t.reset(v);
            // Filling the existing instance makes the change visible to its other owners, whereas
            // null above drops only this owner's pointer.
            return ReadRecord(t.record(), j, t.make(v), c);
        case ValueKind::FloatMap:
            return ReadFloatMap(j, As<std::map<std::string, float>>(v), c);
        case ValueKind::Custom:
            return t.read(j, v, c);
        case ValueKind::BoundCall:
            return ReadBoundCall(j, As<BoundCall>(v), c);
        case ValueKind::Binding:
            return ReadBinding(j, As<Binding>(v), c);
        case ValueKind::State:
            // State is written to the dump but not loaded: only null passes, where allowed, and
            // any other value fails with the descriptor's own message.
            if (t.nullAllowed && j.is_null()) return;
            return c.Fail(t.what);
    }
}

// Counterpart of ReadValue, with the same demand that t matches v. The form may differ from the
// input: an enum given as a number comes out as its name, and a layer list as a bit mask.
json WriteValue(const ValueType& t, const void* v) {
    switch (t.kind) {
        case ValueKind::Bool:
            return As<bool>(v);
        case ValueKind::Int:
            return As<int>(v);
        case ValueKind::Float:
            return As<float>(v);
        case ValueKind::String:
            return As<std::string>(v);
        case ValueKind::Vector: {
            const float* f = t.floats(const_cast<void*>(v));
            json a = json::array();
            for (size_t i = 0; i < t.count; ++i) a.push_back(f[i]);
            return a;
        }
        case ValueKind::Enum:
            return WriteEnum(t, v);
        case ValueKind::LayerMask:
            return As<LayerMask>(v).bits;
        case ValueKind::ObjectRef:
            // A reference that is unset or whose object is gone becomes null, which ReadObjectRef
            // accepts as none.
            if (auto* o = As<Ref<GameObject>>(v).get()) return o->Path();
            return nullptr;
        case ValueKind::ComponentRef:
            // Only the owner's path is written; the component type follows from the field when it
            // is read back.
            if (const Component* p = t.component(v)) return p->gameObject().Path();
            return nullptr;
        case ValueKind::List:
            return WriteElements(t, v, t.size(v));
        case ValueKind::Array:
            return WriteElements(t, v, t.count);
        case ValueKind::Map:
            return WriteMap(t, v);
        case ValueKind::Optional:
            if (const void* p = t.get(v)) return WriteValue(*t.element, p);
            return nullptr;
        case ValueKind::Record:
            return t.record().Dump(v);
        case ValueKind::SharedRecord:
            if (const void* p = t.get(v)) return t.record().Dump(p);
            return nullptr;
        case ValueKind::FloatMap:
            return WriteFloatMap(As<std::map<std::string, float>>(v));
        case ValueKind::BoundCall:
            return WriteBoundCall(As<BoundCall>(v));
        case ValueKind::Binding: {
            json a = json::array();
            // A binding given as a single call object is still written as a list of one.
            for (auto& call : As<Binding>(v).calls) a.push_back(WriteBoundCall(call));
            return a;
        }
        case ValueKind::State:
        case ValueKind::Custom:
            return t.dump(v);
    }
    return nullptr;
}

namespace {

// The first number of `v` outside `limits`, through lists and optional values; false when all lie inside.
bool Outside(const ValueType& type, const void* v, const Limits& limits, float& bad) {
    const auto outside = [&](float x) {
        // The comma expression records the value and yields true in one step. With min 0 and
        // minExcluded, 0 is outside and 0.5 is not; max itself is always allowed.
        if (x < limits.min || x > limits.max || (limits.minExcluded && x == limits.min)) return bad = x, true;
        return false;
    };
    switch (type.kind) {
        case ValueKind::Float:
            return outside(*static_cast<const float*>(v));
        case ValueKind::Int:
            return outside(static_cast<float>(*static_cast<const int*>(v)));
        case ValueKind::Vector: {
            const float* f = type.floats(const_cast<void*>(v));
            for (size_t i = 0; i < type.count; ++i)
                if (outside(f[i])) return true;
            return false;
        }
        case ValueKind::Optional:
            if (const void* p = type.get(v)) return Outside(*type.element, p, limits, bad);
            return false;
        case ValueKind::List:
            for (size_t i = 0; i < type.size(v); ++i)
                if (Outside(*type.element, type.at(const_cast<void*>(v), i), limits, bad)) return true;
            return false;
        // Limits have no effect on the remaining kinds, Array and Map among them; a new numeric
        // kind needs a case of its own above.
        default:
            return false;
    }
}

}  // namespace

// Reads first and then checks the stored value, so limits apply after conversion, and an
// out-of-range number is already in the field when the failure is raised.
void FieldDesc::read(void* self, const json& j, LoadContext& c) const {
    void* v = at(self);
    ReadValue(*type, j, v, c);
    // Bounds at or beyond 3.4e38 either way, just inside FLT_MAX, count as no limit and skip the
    // search.
    if (c.failed() || (limits.min <= -3.4e38f && limits.max >= 3.4e38f && !limits.minExcluded)) return;
    float bad = 0;
    if (!Outside(*type, v, limits, bad)) return;
    // Reading a list moved the position to its last element, so it is set back to the whole field.
    c.AtValue(&j);
    // With limits 0.5 to 1.5, the value 2.5 gives "2.5 is out of range: at least 0.5, at most
    // 1.5".
    c.Fail(fmt::format("{} is out of range: {} {}{}", bad, limits.minExcluded ? "above" : "at least",
                       limits.min, limits.max < 3.4e38f ? fmt::format(", at most {}", limits.max) : ""));
}

std::string Excerpt(const json& j, size_t limit) {
    // Written by hand, depth first with a budget: the library's dump recurses without bound.
    std::string out;
    // A lambda cannot name itself, so it receives itself as self in order to recurse.
    const auto add = [&](const auto& self, const json& v, int depth) -> void {
        if (out.size() > limit) return;
        if (v.is_array() || v.is_object()) {
            const bool array = v.is_array();
            out += array ? '[' : '{';
            // The outermost value has depth 0, so a ninth nested level prints as [...] or {...}.
            // Empty containers need no shortening and stay [] or {}.
            if (depth >= 8 && !v.empty()) {
                out += "...";
            } else {
                bool first = true;
                for (auto it = v.begin(); it != v.end() && out.size() <= limit; ++it) {
                    if (!first) out += ", ";
                    first = false;
                    if (!array) out += json(it.key()).dump() + ": ";
                    self(self, *it, depth + 1);
                }
            }
            out += array ? ']' : '}';
        } else if (v.is_string()) {
            const std::string& text = v.get_ref<const std::string&>();
            // Cutting at a byte count can split a UTF-8 character, and the default handler would
            // throw on it; replace substitutes a marker.
            out += json(text.size() > limit ? text.substr(0, limit) + "..." : text)
                       .dump(-1, ' ', false, json::error_handler_t::replace);
        } else {
            out += v.dump();
        }
    };
    add(add, j, 0);
    // The loops stop only once the limit is passed, so the rest is trimmed here. With limit 10,
    // the string abcdefghijkl ends as an opening quote, abcdefghi and "...": at most limit + 3
    // bytes.
    if (out.size() > limit) out = out.substr(0, limit) + "...";
    return out;
}

json FieldDesc::write(const void* self) const {
    return WriteValue(*type, at(const_cast<void*>(self)));
}

// Converts one argument into out. The first error sticks: later reads return false without
// touching out, so an operation can read all its arguments and test the outcome once. index must
// be below the arity, which RunOp has matched to the argument count.
bool OpCall::Read(size_t index, const ValueType& type, void* out) {
    if (!error_.empty()) return false;
    // Messages count from 1, so index 0 is reported as "argument 1".
    const std::string arg = "argument " + std::to_string(index + 1);
    c_.AtField(arg);
    ReadValue(type, args_[index], out, c_);
    if (c_.failed()) {
        error_ = arg + ": " + c_.detail();
        return false;
    }
    return true;
}

void OpCall::Return(const ValueType& type, const void* value) {
    // result_ is null when the caller has no use for the value, as in BoundCall::Invoke and
    // OpDesc::check.
    if (result_) *result_ = WriteValue(type, value);
}

namespace {

std::string RunOp(const OpDesc& op, void* self, const std::vector<json>& args, LoadContext& c, json* result,
                  bool checkOnly) {
    // Must come before run, because OpCall::Read indexes the arguments without a bounds check.
    if (args.size() != static_cast<size_t>(op.arity))
        return "operation '" + op.name + "' takes " + std::to_string(op.arity) + " argument(s), got " +
               std::to_string(args.size());
    OpCall call(args, c, result, checkOnly);
    op.run(self, call);
    // An empty string means success for invoke and check alike, so a failure always has to carry
    // text.
    if (!call.error().empty()) return "operation '" + op.name + "': " + call.error();
    return {};
}

}  // namespace

// self must already be cast to the type the operation belongs to, as BoundCall::Invoke does
// through type().cast.
std::string OpDesc::invoke(void* self, const std::vector<json>& args, LoadContext& ctx, json* result) const {
    return RunOp(*this, self, args, ctx, result, false);
}

std::string OpDesc::check(const std::vector<json>& args, LoadContext& ctx) const {
    LoadContext::Immediate now(ctx);  // arguments are read into temporaries: resolve them at once
    // No object exists during a check, so self is null and run must not use it while the
    // check-only flag is set.
    return RunOp(*this, nullptr, args, now, nullptr, true);
}

}  // namespace eng
