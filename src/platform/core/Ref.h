#pragma once
#include <memory>

namespace eng {

/// Base of everything a handle can point at; its life token expires when it is destroyed.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<char> LifeToken() const { return life_; }
    /// False once the engine has destroyed the object (or marked it for destruction this frame).
    bool IsAlive() const { return !destroyed_; }

protected:
    friend class Scene;
    friend class GameObject;
    void MarkDestroyed() { destroyed_ = true; }

private:
    std::shared_ptr<char> life_;
    bool destroyed_ = false;
};

/// A handle to an object or component: reads as null once its target was destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const {
        return (ptr_ && !life_.expired() && static_cast<const Object*>(ptr_)->IsAlive()) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace eng
