/*
 * Keeps each object's placement relative to its parent and works out world values on demand by
 * walking up the parent chain, with nothing cached. World setters convert into the parent's frame
 * and go through the local setters, which store the value and then stamp the whole subtree with
 * one new version from the shared clock.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace eng {

namespace {
// One clock for all transforms: a version compares across objects.
unsigned long g_clock = 1;
}  // namespace

// A move of this transform moves everything below it; stamping the subtree here keeps Version() a plain
// read, which physics does for every collider on every query.
void Transform::Touch() {
    // Taken once, so the whole subtree shares one version; the first move of any transform gives
    // 2, above the starting 1.
    const unsigned long v = ++g_clock;
    auto stamp = [v](auto&& self, GameObject& o) -> void {
        o.transform.version_ = v;
        for (GameObject* c : o.children()) self(self, *c);
    };
    stamp(stamp, owner_);
}

unsigned long Transform::Clock() {
    return g_clock;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Normalized because the matrix and inverse computations below expect a unit quaternion.
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

// Scaling the rotation's columns applies scale first, then rotation, then translation: with scale
// (2,1,1), no rotation and position (5,0,0), the point (1,0,0) lands at (7,0,0).
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::mat4_cast(localRotation_);
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

glm::mat4 Transform::WorldMatrix() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform.WorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::position() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform.TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform.rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform.lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& pos) {
    const GameObject* p = owner_.parent();
    SetLocalPosition(p ? p->transform.InverseTransformPoint(pos) : pos);
}

void Transform::SetRotation(const Quat& q) {
    const GameObject* p = owner_.parent();
    // World rotation is parent * local, so the parent's inverse must multiply from the left.
    SetLocalRotation(p ? glm::inverse(p->transform.rotation()) * q : q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& target) {
    const Vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d));
}

Quat LookRotation(const Vec3& dirIn, const Vec3& upIn) {
    if (glm::dot(dirIn, dirIn) < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(dirIn);
    Vec3 up = upIn;
    // A direction within about 0.8 degrees of `up` would make the cross product below nearly zero
    // and unfit to normalize.
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
    const Vec3 r = glm::normalize(glm::cross(up, f));
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace eng
