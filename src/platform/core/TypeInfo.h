#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Error.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace eng {

using json = nlohmann::json;
class Engine;
class EngineCore;

/// Where values are read from and how references are found: a scene load (references resolved after
/// every object exists) or an immediate call from the runner.
class LoadContext {
public:
    LoadContext(EngineCore* core, std::string file) : core_(core), file_(std::move(file)) {}
    virtual ~LoadContext() = default;

    /// Looks an object up by "a/b/c" path or unique name; sets an error and returns null when there is none
    /// or when a bare name is ambiguous.
    virtual GameObject* FindObject(const std::string& ref) = 0;

    /// Runs `fix` once every object exists (at once when the context is immediate).
    void Defer(std::function<void()> fix);
    void RunDeferred();
    bool immediate() const { return immediate_; }

    void Fail(const std::string& detail);
    /// Keeps a failure whose place is already known (a syntax error's line).
    void Fail(const Error& error);
    bool failed() const { return failure_.failed(); }
    /// The first failure with its place: "FILE:LINE: object 'a/b', component 'T', field 'f': what went
    /// wrong".
    const std::string& error() const { return error_; }
    const Error& failure() const { return failure_; }
    /// The first failure's "what went wrong" alone.
    const std::string& detail() const { return failure_.what(); }

    /// The place errors name: file, object, component, field.
    void At(std::string object, std::string component, std::string field);
    void AtField(std::string field) { field_ = std::move(field); }
    /// The file (a prefab's, say; null: the context's own) and the value in it that the next errors point
    /// at; its line is looked for (LineOf) only when an error is reported. Both must outlive the context.
    void AtSource(const std::string* file, const void* node) {
        sourceFile_ = file;
        sourceNode_ = node;
        value_ = nullptr;
    }
    /// Where a record or list being read puts its part of the field's name ("layers[2].freq"): Into adds a
    /// part, Out takes it away again.
    size_t IntoField(const std::string& key);
    size_t IntoIndex(size_t index);
    void OutOf(size_t mark) { field_.resize(mark); }
    /// The value being read: an error names its line (LineOf) rather than the one AtSource gave.
    void AtValue(const json* value) { value_ = value; }
    EngineCore* core() const { return core_; }
    Engine* engine() const;
    const std::string& file() const { return file_; }

protected:
    /// The line (from 1) of a value AtSource pointed at, or 0 where the context does not know it.
    virtual int LineOf(const void* /*node*/) const { return 0; }
    bool immediate_ = false;

public:
    /// A context that resolves at once through `parent` and reports its errors there.
    class Immediate;

private:
    EngineCore* core_;
    std::string file_, object_, component_, field_;
    const std::string* sourceFile_ = nullptr;
    const void* sourceNode_ = nullptr;
    std::string error_;
    Error failure_;
    const json* value_ = nullptr;  // compared, never read: it may be a copy that is gone
    std::vector<std::function<void()>> deferred_;
};

class LoadContext::Immediate final : public LoadContext {
public:
    explicit Immediate(LoadContext& parent) : LoadContext(parent.core(), parent.file()), parent_(parent) {
        immediate_ = true;
    }
    GameObject* FindObject(const std::string& ref) override {
        GameObject* o = parent_.FindObject(ref);
        if (!o) Fail(parent_.failed() ? parent_.error() : "no object '" + ref + "'");
        return o;
    }

private:
    LoadContext& parent_;
};

struct TypeDesc;

/// The value kinds a field or an operation parameter can hold. How each kind is read from scene data and
/// written to the state dump is written once, in Codecs.cpp; a C++ type names its kind through ValueOf<T>
/// (Codecs.h and the headers of the types themselves). A module's own value type (an audio clip, a curve, a
/// picture) is a Custom kind that brings its reader and writer along, so core knows nothing of it.
enum class ValueKind : unsigned char {
    Bool,
    Int,
    Float,
    String,
    Vector,        // 2 to 4 floats
    Enum,          // a named enum: its name in scene data, or its number
    LayerMask,     // a number of bits, or a list of layers
    ObjectRef,     // Ref<GameObject>: an object's path or unique name
    ComponentRef,  // a handle to a component found on a named object
    List,          // std::vector<T>
    Map,           // std::map<std::string, T>: an object of values
    Optional,      // std::optional<T>: left out or null for none
    Array,         // std::array<T, N>
    Record,        // a plain struct with a static Describe
    SharedRecord,  // std::shared_ptr to a record that renderers share, filled in place (materials)
    FloatMap,      // std::map<std::string, float>
    Custom,        // read and written by the functions its ValueType names
    BoundCall,     // one call a scene wires to an event
    Binding,       // the calls of one event
    State,         // run-time state: shown in the dump, never set from a scene
};

/// What the code of a kind needs to reach into a value of one C++ type: plain functions, no captures.
/// Only the members of the value's kind are set.
struct ValueType {
    ValueKind kind;
    size_t count = 0;                         // Vector: components; Array: elements; Enum: names
    const char* const* names = nullptr;       // Enum
    int (*getInt)(const void*) = nullptr;     // Enum
    void (*setInt)(void*, int) = nullptr;     // Enum
    float* (*floats)(void*) = nullptr;        // Vector
    const ValueType* element = nullptr;       // List, Array, Map, Optional
    size_t (*size)(const void*) = nullptr;    // List
    void (*resize)(void*, size_t) = nullptr;  // List
    void* (*at)(void*, size_t) = nullptr;     // List, Array
    const TypeDesc& (*record)() = nullptr;    // Record, SharedRecord
    void* (*make)(void*) = nullptr;           // SharedRecord, Optional: the instance, made when there is none
    const void* (*get)(const void*) = nullptr;  // SharedRecord, Optional: the instance or null
    void (*reset)(void*) = nullptr;             // SharedRecord, Optional, ComponentRef, Map: to none
    void* (*insert)(void*, const std::string&) = nullptr;  // Map: the value under a key, made if new
    void (*each)(const void*, void*, void (*)(void*, const std::string&, const void*)) = nullptr;  // Map
    Component* (*find)(GameObject&) = nullptr;             // ComponentRef: the component the handle takes
    void (*set)(void*, Component*) = nullptr;              // ComponentRef
    const Component* (*component)(const void*) = nullptr;  // ComponentRef: the live target or null
    const std::type_info* componentType = nullptr;         // ComponentRef: named in errors when registered
    const char* what = nullptr;                            // ComponentRef: what errors call it otherwise;
                                                           // State: why a scene cannot set it
    bool nullAllowed = false;                              // State: null passes as "nothing set"
    bool oneOrMore = false;                                // List: a lone value is a list of one; never empty
    json (*dump)(const void*) = nullptr;                   // State, Custom
    void (*read)(const json&, void*, LoadContext&) = nullptr;  // Custom
};

/// The kind of a C++ type; specialised for each type a field may hold.
template <class T, class Enable = void>
struct ValueOf;

template <class T>
concept HasValueType = requires {
    { ValueOf<T>::type } -> std::convertible_to<const ValueType&>;
};

/// Reads `value` of `type` from scene data; a failure goes to `c` (references may resolve later, through
/// c.Defer, so `value` must stay where it is until c.RunDeferred).
void ReadValue(const ValueType& type, const json& j, void* value, LoadContext& c);
/// The value as the state dump shows it.
json WriteValue(const ValueType& type, const void* value);
/// A value as an error message quotes it: at most about `limit` characters, however large or deep it is.
std::string Excerpt(const json& j, size_t limit = 80);

/// The typed front of ReadValue and WriteValue (Write needs <nlohmann/json.hpp> where it is called).
template <HasValueType T>
struct Codec {
    static void Read(const json& j, T& v, LoadContext& c) { ReadValue(ValueOf<T>::type, j, &v, c); }
    template <class J = json>
    static J Write(const T& v) {
        return WriteValue(ValueOf<T>::type, &v);
    }
};

/// A described field. `self` is what TypeDesc::cast gives for a component (its Component*), or the record.
/// The values a number, or each component of a vector, may take.
struct Limits {
    float min = -3.4e38f;
    float max = 3.4e38f;
    bool minExcluded = false;  // min itself is refused (a pitch of 0, say)
};

struct FieldDesc {
    std::string name;
    const ValueType* type = nullptr;
    void* (*at)(void* self) = nullptr;
    Limits limits{};

    /// Reads the value, then refuses one outside the field's limits.
    void read(void* self, const json& j, LoadContext& c) const;
    json write(const void* self) const;
};

/// One call of an operation: the operation's code asks for its arguments in turn and hands back its result.
class OpCall {
public:
    OpCall(const std::vector<json>& args, LoadContext& c, json* result, bool checkOnly)
        : args_(args), c_(c), result_(result), checkOnly_(checkOnly) {}
    /// Reads argument `index` into `out`; false (with the error kept) when it does not convert.
    bool Read(size_t index, const ValueType& type, void* out);
    void Return(const ValueType& type, const void* value);
    bool checkOnly() const { return checkOnly_; }
    const std::string& error() const { return error_; }

private:
    const std::vector<json>& args_;
    LoadContext& c_;
    json* result_;
    bool checkOnly_;
    std::string error_;
};

struct OpDesc {
    std::string name;
    int arity = 0;
    /// Reads the arguments through the call and, unless it only checks, calls the component's function.
    void (*run)(void* self, OpCall& call) = nullptr;

    /// Converts the arguments and calls; returns an error text (empty on success). `result` gets the
    /// return value where it has a value kind.
    std::string invoke(void* self, const std::vector<json>& args, LoadContext& ctx, json* result) const;
    /// Checks that the arguments convert, without calling.
    std::string check(const std::vector<json>& args, LoadContext& ctx) const;
};

struct TypeDesc {
    std::string name;
    std::type_index type{typeid(void)};
    std::unique_ptr<Component> (*create)() = nullptr;  // null for records and abstract types
    void* (*cast)(Component*) = nullptr;               // component -> the `self` its fields and ops take
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;
    /// A record's check once all its fields are read: what one field cannot say alone (a key one kind of
    /// layer needs, two values that must agree). It fails through the context.
    void (*check)(void* self, const json& j, LoadContext& c) = nullptr;

    const FieldDesc* FindField(const std::string& n) const;
    const OpDesc* FindOp(const std::string& n) const;
    /// All fields of `self` as a JSON object, in declaration order.
    json Dump(const void* self) const;
};

namespace detail {
template <class M>
struct MemberOf;
template <class V, class C>
struct MemberOf<V C::*> {
    using Value = V;
    using Class = C;
};

template <class F>
struct FunctionOf;
template <class R, class C, class... A>
struct FunctionOf<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
};
template <class R, class C, class... A>
struct FunctionOf<R (C::*)(A...) const> : FunctionOf<R (C::*)(A...)> {};
}  // namespace detail

/// Builder that a type's static Describe(TypeInfo<T>&) fills with its fields and operations:
///   t.Base<Collider>().Field<&Door::open>("open").Op<&Door::Open>("Open");
template <class T>
class TypeInfo {
    static constexpr bool kComponent = std::is_base_of_v<Component, T>;

public:
    explicit TypeInfo(TypeDesc& d) : d_(d) {}

    template <auto M>
    TypeInfo& Field(const char* name, Limits limits = {}) {
        using V = typename detail::MemberOf<decltype(M)>::Value;
        static_assert(std::is_base_of_v<typename detail::MemberOf<decltype(M)>::Class, T>);
        static_assert(HasValueType<V>, "no value kind for this field's type");
        d_.fields.push_back(FieldDesc{name, &ValueOf<V>::type,
                                      [](void* self) -> void* { return &(Self(self)->*M); }, limits});
        return *this;
    }

    /// Includes the fields and operations of a described component base class, before this type's own.
    template <class B>
    TypeInfo& Base() {
        static_assert(kComponent && std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>,
                      "bases are described for components");
        // A component's fields reach their members from its Component*, so a base's entries serve as they
        // are.
        TypeInfo<B> base(d_);
        B::Describe(base);
        return *this;
    }

    /// Names the record's check (TypeDesc::check): a `void Check(const json& data, LoadContext&)` member,
    /// given the record's data as read.
    template <auto F>
    TypeInfo& Check() {
        static_assert(!kComponent, "checks are described for records");
        d_.check = [](void* self, const json& j, LoadContext& c) { (Self(self)->*F)(j, c); };
        return *this;
    }

    template <auto F>
    TypeInfo& Op(const char* name) {
        static_assert(kComponent, "operations are described for components");
        using Args = typename detail::FunctionOf<decltype(F)>::Args;
        d_.ops.push_back(OpDesc{name, static_cast<int>(std::tuple_size_v<Args>), &Run<F>});
        return *this;
    }

    static T* Self(void* self) {
        if constexpr (kComponent)
            return static_cast<T*>(static_cast<Component*>(self));
        else
            return static_cast<T*>(self);
    }

private:
    template <auto F>
    static void Run(void* self, OpCall& call) {
        using R = std::decay_t<typename detail::FunctionOf<decltype(F)>::Result>;
        using Args = typename detail::FunctionOf<decltype(F)>::Args;
        Args args{};
        const bool read = [&]<size_t... I>(std::index_sequence<I...>) {
            static_assert((HasValueType<std::tuple_element_t<I, Args>> && ...),
                          "no value kind for an operation parameter");
            return (call.Read(I, ValueOf<std::tuple_element_t<I, Args>>::type, &std::get<I>(args)) && ...);
        }
        (std::make_index_sequence<std::tuple_size_v<Args>>{});
        if (!read || call.checkOnly()) return;
        auto invoke = [self](auto&... a) { return (Self(self)->*F)(a...); };
        if constexpr (std::is_void_v<R>) {
            std::apply(invoke, args);
        } else {
            const R r = std::apply(invoke, args);
            if constexpr (HasValueType<R>) call.Return(ValueOf<R>::type, &r);
        }
    }

    TypeDesc& d_;
};

/// Every described component type, by name and by C++ type.
class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(std::unique_ptr<TypeDesc> d);
    const TypeDesc* Find(const std::string& name) const;
    const TypeDesc* Find(std::type_index t) const;
    std::vector<std::string> Names() const;
    /// Creates a component of the described type, ready to be added to an object.
    std::unique_ptr<Component> Create(const TypeDesc& d) const;
    /// Marks a component created outside Create (AddComponent<T>) with its description.
    static void Stamp(Component& c, const TypeDesc& d) { c.type_ = &d; }

private:
    std::unordered_map<std::string, std::unique_ptr<TypeDesc>> byName_;
    std::unordered_map<std::type_index, const TypeDesc*> byType_;
    std::vector<std::unique_ptr<TypeDesc>> shadowed_;
};

template <class T>
const TypeDesc& DescribeType(const char* name) {
    static const TypeDesc* desc = [name] {
        auto d = std::make_unique<TypeDesc>();
        d->name = name;
        d->type = typeid(T);
        if constexpr (std::is_base_of_v<Component, T>) {
            if constexpr (!std::is_abstract_v<T>)
                d->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
            d->cast = [](Component* c) -> void* { return c; };
        }
        TypeInfo<T> info(*d);
        T::Describe(info);
        const TypeDesc* raw = d.get();
        if constexpr (std::is_base_of_v<Component, T>)
            TypeRegistry::Get().Add(std::move(d));
        else
            d.release();  // records live for the program
        return raw;
    }();
    return *desc;
}

/// The description of a record type (a plain struct with a static Describe).
template <class T>
concept DescribedRecord = !std::is_base_of_v<Component, T> && requires(TypeInfo<T> & t) {
    T::Describe(t);
};

template <class T>
const TypeDesc& RecordDesc() {
    return DescribeType<T>(typeid(T).name());
}

}  // namespace eng
