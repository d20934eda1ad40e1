#pragma once
#include "platform/core/Math.h"

namespace eng {

class GameObject;

/// Placement of an object relative to its parent; world values are derived through the parent chain.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerToQuat(e)); }
    void SetLocalScale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    /// World scale, ignoring any skew from rotated non-uniform parents.
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    /// Turns the object so that its forward axis points at `target`, with world up.
    void LookAt(const Vec3& target);

    /// Grows whenever this transform or an ancestor's changes; lets physics and rendering skip still objects.
    unsigned long Version() const { return version_; }
    /// The latest version given to any transform: unchanged means nothing anywhere has moved.
    static unsigned long Clock();

    GameObject& gameObject() const { return owner_; }

private:
    void Touch();
    GameObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    unsigned long version_ = 1;
};

/// Rotation whose forward (+Z) axis points along `dir`, with world up; identity for a zero direction.
Quat LookRotation(const Vec3& dir, const Vec3& up = Vec3(0, 1, 0));

}  // namespace eng
