#pragma once
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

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
struct Codec<bool> {
    static void Read(const json& j, bool& v, LoadContext& c) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<long>() == 0 || j.get<long>() == 1))
            v = j.get<long>() == 1;
        else
            c.Fail("expected a bool, got " + j.dump());
    }
    static json Write(bool v) { return v; }
};

template <>
struct Codec<int> {
    static void Read(const json& j, int& v, LoadContext& c) {
        // Range first: a wider number must not wrap or (as a float) convert with undefined behaviour.
        if (j.is_number_unsigned()
                ? j.get<uint64_t>() <= INT32_MAX
                : j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX)
            v = static_cast<int>(j.get<int64_t>());
        else if (j.is_number_float() && j.get<double>() >= INT32_MIN && j.get<double>() <= INT32_MAX &&
                 j.get<double>() == std::trunc(j.get<double>()))
            v = static_cast<int>(j.get<double>());
        else
            c.Fail("expected an integer, got " + j.dump());
    }
    static json Write(int v) { return v; }
};

template <>
struct Codec<float> {
    static void Read(const json& j, float& v, LoadContext& c) {
        if (j.is_number() && std::fabs(j.get<double>()) <= FLT_MAX)
            v = static_cast<float>(j.get<double>());
        else
            c.Fail("expected a number, got " + j.dump());
    }
    static json Write(float v) { return v; }
};

template <>
struct Codec<std::string> {
    static void Read(const json& j, std::string& v, LoadContext& c) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            c.Fail("expected a string, got " + j.dump());
    }
    static json Write(const std::string& v) { return v; }
};

template <int N, class V>
struct VecCodec {
    static void Read(const json& j, V& v, LoadContext& c) {
        static const char* axes[] = {"x", "y", "z", "w"};
        if (j.is_array() && j.size() == N) {
            for (int i = 0; i < N; ++i) {
                if (!j[i].is_number()) return c.Fail("expected a " + std::to_string(N) + "-component vector");
                v[i] = j[i].get<float>();
            }
        } else if (j.is_object()) {
            for (int i = 0; i < N; ++i) {
                auto it = j.find(axes[i]);
                if (it == j.end() || !it->is_number())
                    return c.Fail("expected a " + std::to_string(N) + "-component vector, missing " +
                                  axes[i]);
                v[i] = it->get<float>();
            }
        } else {
            c.Fail("expected a " + std::to_string(N) + "-component vector, got " + j.dump());
        }
    }
    static json Write(const V& v) {
        json a = json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct Codec<Vec2> : VecCodec<2, Vec2> {};
template <>
struct Codec<Vec3> : VecCodec<3, Vec3> {};
template <>
struct Codec<Vec4> : VecCodec<4, Vec4> {};

template <NamedEnum E>
struct Codec<E> {
    static void Read(const json& j, E& v, LoadContext& c) {
        const auto& names = EnumNames<E>::names;
        if (j.is_number_integer()) {
            // Out-of-range numbers are kept (components log them), but not ones that would wrap to a name.
            int n = 0;
            Codec<int>::Read(j, n, c);
            if (!c.failed()) v = static_cast<E>(n);
            return;
        }
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
        }
        std::string list;
        for (auto n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        c.Fail("expected one of " + list + ", got " + j.dump());
    }
    static json Write(E v) {
        const auto& names = EnumNames<E>::names;
        const auto i = static_cast<size_t>(v);
        if (i < names.size()) return std::string(names[i]);
        return static_cast<int>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const json& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) return c.Fail("expected a list, got " + j.dump());
        v.clear();
        v.resize(j.size());  // sized before reading: deferred references point into it
        for (size_t i = 0; i < j.size() && !c.failed(); ++i) Codec<T>::Read(j[i], v[i], c);
    }
    static json Write(const std::vector<T>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
    static void Read(const json& j, std::array<T, N>& v, LoadContext& c) {
        if (!j.is_array() || j.size() != N)
            return c.Fail("expected a list of " + std::to_string(N) + ", got " + j.dump());
        for (size_t i = 0; i < N && !c.failed(); ++i) Codec<T>::Read(j[i], v[i], c);
    }
    static json Write(const std::array<T, N>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(Codec<T>::Write(e));
        return a;
    }
};

/// A reference to an object: its path ("House/Hall/Door") or unique name; null for none.
template <>
struct Codec<Ref<GameObject>> {
    static void Read(const json& j, Ref<GameObject>& v, LoadContext& c) {
        if (j.is_null()) return v.reset();
        if (!j.is_string()) return c.Fail("expected an object name or path, got " + j.dump());
        c.Defer([&v, &c, name = j.get<std::string>()] { v = c.FindObject(name); });
    }
    static json Write(const Ref<GameObject>& v) {
        if (auto* o = v.get()) return o->Path();
        return nullptr;
    }
};

std::string ComponentNameForError(std::type_index t);

/// A reference to a component: the object's path or name; the component is the first of the field's type.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const json& j, Ref<T>& v, LoadContext& c) {
        if (j.is_null()) return v.reset();
        if (!j.is_string()) return c.Fail("expected an object name or path, got " + j.dump());
        c.Defer([&v, &c, name = j.get<std::string>()] {
            GameObject* o = c.FindObject(name);
            if (!o) return;
            T* comp = o->GetComponent<T>();
            if (!comp) return c.Fail("object '" + name + "' has no " + ComponentNameForError(typeid(T)));
            v = comp;
        });
    }
    static json Write(const Ref<T>& v) {
        if (auto* p = v.get()) return p->gameObject().Path();
        return nullptr;
    }
};

template <DescribedRecord T>
struct Codec<T> {
    static void Read(const json& j, T& v, LoadContext& c) {
        if (!j.is_object()) return c.Fail("expected a record object, got " + j.dump());
        const TypeDesc& d = RecordDesc<T>();
        for (auto it = j.begin(); it != j.end() && !c.failed(); ++it) {
            const FieldDesc* f = d.FindField(it.key());
            if (!f) return c.Fail("unknown record field '" + it.key() + "'");
            f->read(&v, it.value(), c);
        }
    }
    static json Write(const T& v) { return RecordDesc<T>().Dump(&v); }
};

/// A set of layers: a number with one bit per layer, or a list of layer numbers.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask Only(std::initializer_list<int> layers) {
        LayerMask m{0};
        for (int l : layers) m.bits |= 1u << l;
        return m;
    }
};
template <>
struct Codec<LayerMask> {
    static void Read(const json& j, LayerMask& v, LoadContext& c) {
        if (j.is_number_integer()) {
            v.bits = static_cast<uint32_t>(j.get<int64_t>());
        } else if (j.is_array()) {
            v.bits = 0;
            for (auto& e : j) {
                if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() > 31)
                    return c.Fail("expected layer numbers 0-31, got " + e.dump());
                v.bits |= 1u << e.get<int64_t>();
            }
        } else {
            c.Fail("expected a layer mask, got " + j.dump());
        }
    }
    static json Write(const LayerMask& v) { return v.bits; }
};

}  // namespace eng

#define HE_ENUM_NAMES(E, ...)                              \
    template <>                                            \
    struct eng::EnumNames<E> {                             \
        static constexpr std::array names = {__VA_ARGS__}; \
    }
