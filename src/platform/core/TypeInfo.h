#pragma once
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace eng {

using json = nlohmann::json;
class Engine;

/// Where values are read from and how references are found: a scene load (references resolved after
/// every object exists) or an immediate call from the runner.
class LoadContext {
public:
    LoadContext(Engine* engine, std::string file) : engine_(engine), file_(std::move(file)) {}
    virtual ~LoadContext() = default;

    /// Looks an object up by "a/b/c" path or unique name; sets an error and returns null when there is none
    /// or when a bare name is ambiguous.
    virtual GameObject* FindObject(const std::string& ref) = 0;

    /// Runs `fix` once every object exists (at once when the context is immediate).
    void Defer(std::function<void()> fix);
    void RunDeferred();
    bool immediate() const { return immediate_; }

    void Fail(const std::string& detail);
    bool failed() const { return !error_.empty(); }
    /// The first failure with its place: "FILE: object 'a/b', component 'T', field 'f': what went wrong".
    const std::string& error() const { return error_; }
    /// The first failure's "what went wrong" alone.
    const std::string& detail() const { return detail_; }

    /// The place errors name: file, object, component, field.
    void At(std::string object, std::string component, std::string field);
    void AtField(std::string field) { field_ = std::move(field); }
    Engine* engine() const { return engine_; }
    const std::string& file() const { return file_; }

protected:
    bool immediate_ = false;

public:
    /// A context that resolves at once through `parent` and reports its errors there.
    class Immediate;

private:
    Engine* engine_;
    std::string file_, object_, component_, field_;
    std::string error_, detail_;
    std::vector<std::function<void()>> deferred_;
};

class LoadContext::Immediate final : public LoadContext {
public:
    explicit Immediate(LoadContext& parent) : LoadContext(parent.engine(), parent.file()), parent_(parent) {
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

/// How a field kind is read from scene data and written to the state dump. Specialise for new kinds.
template <class T, class Enable = void>
struct Codec;

template <class T>
concept HasCodec = requires(const T& v, T& m, const json& j, LoadContext& c) {
    Codec<T>::Read(j, m, c);
    { Codec<T>::Write(v) } -> std::convertible_to<json>;
};

struct FieldDesc {
    std::string name;
    std::function<void(void* self, const json& value, LoadContext& ctx)> read;
    std::function<json(const void* self)> write;
};

struct OpDesc {
    std::string name;
    int arity = 0;
    /// Converts the arguments and calls; returns an error text (empty on success). `result` gets the
    /// return value where it has a codec.
    std::function<std::string(void* self, const std::vector<json>& args, LoadContext& ctx, json* result)>
        invoke;
    /// Checks that the arguments convert, without calling.
    std::function<std::string(const std::vector<json>& args, LoadContext& ctx)> check;
};

struct TypeDesc {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;  // null for records
    std::function<void*(Component*)> cast;               // component -> concrete type
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;

    const FieldDesc* FindField(const std::string& n) const;
    const OpDesc* FindOp(const std::string& n) const;
    /// All fields of `self` as a JSON object, in declaration order.
    json Dump(const void* self) const;
};

/// Builder that a type's static Describe(TypeInfo<T>&) fills with its fields and operations.
template <class T>
class TypeInfo {
public:
    explicit TypeInfo(TypeDesc& d) : d_(d) {}

    template <class M, class C>
    TypeInfo& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(HasCodec<M>, "no codec for this field kind");
        d_.fields.push_back(FieldDesc{name,
                                      [member](void* self, const json& j, LoadContext& c) {
                                          Codec<M>::Read(j, static_cast<T*>(self)->*member, c);
                                      },
                                      [member](const void* self) -> json {
                                          return Codec<M>::Write(static_cast<const T*>(self)->*member);
                                      }});
        return *this;
    }

    /// Includes the fields and operations of a described base class.
    template <class B>
    TypeInfo& Base() {
        static_assert(std::is_base_of_v<B, T>);
        TypeDesc bd;
        TypeInfo<B> bi(bd);
        B::Describe(bi);
        for (auto& f : bd.fields) {
            d_.fields.push_back(FieldDesc{f.name,
                                          [r = f.read](void* self, const json& j, LoadContext& c) {
                                              r(static_cast<B*>(static_cast<T*>(self)), j, c);
                                          },
                                          [w = f.write](const void* self) {
                                              return w(static_cast<const B*>(static_cast<const T*>(self)));
                                          }});
        }
        for (auto& o : bd.ops) {
            d_.ops.push_back(
                OpDesc{o.name, o.arity,
                       [inv = o.invoke](void* self, const std::vector<json>& a, LoadContext& c, json* r) {
                           return inv(static_cast<B*>(static_cast<T*>(self)), a, c, r);
                       },
                       o.check});
        }
        return *this;
    }

    template <class R, class C, class... A>
    TypeInfo& Op(const char* name, R (C::*fn)(A...)) {
        return AddOp<R, A...>(name, [fn](T* self, A... a) -> R { return (self->*fn)(a...); });
    }
    template <class R, class C, class... A>
    TypeInfo& Op(const char* name, R (C::*fn)(A...) const) {
        return AddOp<R, A...>(name, [fn](T* self, A... a) -> R { return (self->*fn)(a...); });
    }

private:
    template <class R, class... A, class F>
    TypeInfo& AddOp(const char* name, F call) {
        static_assert((HasCodec<std::decay_t<A>> && ...), "no codec for an operation parameter");
        OpDesc op;
        op.name = name;
        op.arity = sizeof...(A);
        op.check = [name](const std::vector<json>& args, LoadContext& c) -> std::string {
            LoadContext::Immediate now(c);  // arguments are read into temporaries: resolve them at once
            return ConvertArgs<A...>(name, args, now, [](auto&&...) {});
        };
        op.invoke = [name, call](void* self, const std::vector<json>& args, LoadContext& c,
                                 json* result) -> std::string {
            return ConvertArgs<A...>(name, args, c, [&](auto&&... v) {
                if constexpr (std::is_void_v<R>) {
                    call(static_cast<T*>(self), v...);
                } else {
                    auto r = call(static_cast<T*>(self), v...);
                    if constexpr (HasCodec<std::decay_t<R>>) {
                        if (result) *result = Codec<std::decay_t<R>>::Write(r);
                    }
                }
            });
        };
        d_.ops.push_back(std::move(op));
        return *this;
    }

    template <class... A, class K>
    static std::string ConvertArgs(const char* name, const std::vector<json>& args, LoadContext& c, K&& k) {
        if (args.size() != sizeof...(A))
            return std::string("operation '") + name + "' takes " + std::to_string(sizeof...(A)) +
                   " argument(s), got " + std::to_string(args.size());
        std::tuple<std::decay_t<A>...> values{};
        std::string err;
        ReadArgs(args, c, values, err, std::index_sequence_for<A...>{});
        if (!err.empty()) return std::string("operation '") + name + "': " + err;
        std::apply(k, values);
        return {};
    }

    template <class Tuple, size_t... I>
    static void ReadArgs(const std::vector<json>& args, LoadContext& c, Tuple& t, std::string& err,
                         std::index_sequence<I...>) {
        (ReadArg<I>(args, c, t, err), ...);
    }
    template <size_t I, class Tuple>
    static void ReadArg(const std::vector<json>& args, LoadContext& c, Tuple& t, std::string& err) {
        if (!err.empty()) return;
        using V = std::tuple_element_t<I, Tuple>;
        c.AtField("argument " + std::to_string(I + 1));
        Codec<V>::Read(args[I], std::get<I>(t), c);
        if (c.failed()) err = "argument " + std::to_string(I + 1) + ": " + c.detail();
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
            if constexpr (!std::is_abstract_v<T>) d->create = [] { return std::make_unique<T>(); };
            d->cast = [](Component* c) -> void* { return static_cast<T*>(c); };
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

/// Registers a component type under its C++ name; put it in the type's .cpp file.
#define HE_REGISTER_COMPONENT(T)                                                            \
    namespace {                                                                             \
    [[maybe_unused]] const ::eng::TypeDesc& he_registered_##T = ::eng::DescribeType<T>(#T); \
    }
