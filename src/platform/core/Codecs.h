#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/TypeInfo.h"

namespace eng {

/// Names for an enum's values; specialise with HE_ENUM_NAMES. Scene data may give the name or the number.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

template <>
struct ValueOf<bool> {
    static constexpr ValueType type{ValueKind::Bool};
};
template <>
struct ValueOf<int> {
    static constexpr ValueType type{ValueKind::Int};
};
template <>
struct ValueOf<float> {
    static constexpr ValueType type{ValueKind::Float};
};
template <>
struct ValueOf<std::string> {
    static constexpr ValueType type{ValueKind::String};
};

template <class V>
struct ValueOf<
    V, std::enable_if_t<std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> || std::is_same_v<V, Vec4>>> {
    static constexpr ValueType type{.kind = ValueKind::Vector, .count = V::length(), .floats = [](void* v) {
                                        return &static_cast<V*>(v)->x;
                                    }};
};

template <NamedEnum E>
struct ValueOf<E> {
    static constexpr ValueType type{
        .kind = ValueKind::Enum,
        .count = EnumNames<E>::names.size(),
        .names = EnumNames<E>::names.data(),
        .getInt = [](const void* v) { return static_cast<int>(*static_cast<const E*>(v)); },
        .setInt = [](void* v, int n) { *static_cast<E*>(v) = static_cast<E>(n); }};
};

template <HasValueType T>
struct ValueOf<std::vector<T>> {
    static constexpr ValueType type{
        .kind = ValueKind::List,
        .element = &ValueOf<T>::type,
        .size = [](const void* v) { return static_cast<const std::vector<T>*>(v)->size(); },
        .resize = [](void* v, size_t n) { static_cast<std::vector<T>*>(v)->resize(n); },
        .at = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(v))[i]; }};
};

/// A list that data may also give as its one value alone ("freq": 440 or [440, 660]); never empty.
template <class T>
struct OneOrMore {
    std::vector<T> values;
};

template <HasValueType T>
struct ValueOf<OneOrMore<T>> {
    static constexpr ValueType type{
        .kind = ValueKind::List,
        .element = &ValueOf<T>::type,
        .size = [](const void* v) { return static_cast<const OneOrMore<T>*>(v)->values.size(); },
        .resize = [](void* v, size_t n) { static_cast<OneOrMore<T>*>(v)->values.resize(n); },
        .at = [](void* v, size_t i) -> void* { return &static_cast<OneOrMore<T>*>(v)->values[i]; },
        .oneOrMore = true};
};

/// An object of values by key; scene data names each key.
template <HasValueType T>
requires(!std::is_same_v<T, float>) struct ValueOf<std::map<std::string, T>> {
    using Map = std::map<std::string, T>;
    static constexpr ValueType type{
        .kind = ValueKind::Map,
        .element = &ValueOf<T>::type,
        .reset = [](void* v) { static_cast<Map*>(v)->clear(); },
        .insert = [](void* v, const std::string& k) -> void* { return &(*static_cast<Map*>(v))[k]; },
        .each =
            [](const void* v, void* ctx, void (*fn)(void*, const std::string&, const void*)) {
                for (auto& [k, x] : *static_cast<const Map*>(v)) fn(ctx, k, &x);
            }};
};

/// A value that may be left out: a missing key or null is none.
template <HasValueType T>
struct ValueOf<std::optional<T>> {
    static constexpr ValueType type{.kind = ValueKind::Optional,
                                    .element = &ValueOf<T>::type,
                                    .make = [](void* v) -> void* {
                                        auto& o = *static_cast<std::optional<T>*>(v);
                                        if (!o) o.emplace();
                                        return &*o;
                                    },
                                    .get = [](const void* v) -> const void* {
                                        auto& o = *static_cast<const std::optional<T>*>(v);
                                        return o ? &*o : nullptr;
                                    },
                                    .reset = [](void* v) { static_cast<std::optional<T>*>(v)->reset(); }};
};

template <HasValueType T, size_t N>
struct ValueOf<std::array<T, N>> {
    static constexpr ValueType type{
        .kind = ValueKind::Array,
        .count = N,
        .element = &ValueOf<T>::type,
        .at = [](void* v, size_t i) -> void* { return &(*static_cast<std::array<T, N>*>(v))[i]; }};
};

/// A reference to an object: its path ("House/Hall/Door") or unique name; null for none.
template <>
struct ValueOf<Ref<GameObject>> {
    static constexpr ValueType type{ValueKind::ObjectRef};
};

/// A reference to a component: the object's path or name; the component is the first of the field's type.
template <class T>
struct ValueOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr ValueType type{
        .kind = ValueKind::ComponentRef,
        .reset = [](void* v) { static_cast<Ref<T>*>(v)->reset(); },
        .find = [](GameObject& o) -> Component* { return o.GetComponent<T>(); },
        .set = [](void* v, Component* c) { *static_cast<Ref<T>*>(v) = static_cast<T*>(c); },
        .component = [](const void* v) -> const Component* { return static_cast<const Ref<T>*>(v)->get(); },
        .componentType = &typeid(T)};
};

template <DescribedRecord T>
struct ValueOf<T> {
    static constexpr ValueType type{.kind = ValueKind::Record, .record = &RecordDesc<T>};
};

/// A record instance that several owners may share: scene data fills the instance in place.
template <DescribedRecord T>
struct ValueOf<std::shared_ptr<T>> {
    static constexpr ValueType type{
        .kind = ValueKind::SharedRecord,
        .record = &RecordDesc<T>,
        .make = [](void* v) -> void* {
            auto& p = *static_cast<std::shared_ptr<T>*>(v);
            if (!p) p = std::make_shared<T>();
            return p.get();
        },
        .get = [](const void* v) -> const void* { return static_cast<const std::shared_ptr<T>*>(v)->get(); },
        .reset = [](void* v) { static_cast<std::shared_ptr<T>*>(v)->reset(); }};
};

template <>
struct ValueOf<std::map<std::string, float>> {
    static constexpr ValueType type{ValueKind::FloatMap};
};

/// In scene data a layer mask is a number with one bit per layer, or a list of layer numbers.
template <>
struct ValueOf<LayerMask> {
    static constexpr ValueType type{ValueKind::LayerMask};
};

}  // namespace eng

#define HE_ENUM_NAMES(E, ...)                              \
    template <>                                            \
    struct eng::EnumNames<E> {                             \
        static constexpr std::array names = {__VA_ARGS__}; \
    }
