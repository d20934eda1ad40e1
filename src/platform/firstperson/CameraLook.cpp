/*
 * Turns look input into two separate rotations: yaw on this object and pitch on the camera below
 * it. Mouse axes and the touch drag are summed before scaling, so both share sensitivity and
 * inversion.
 */
#include "platform/firstperson/CameraLook.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/firstperson/TouchLookArea.h"
#include "platform/render/Camera.h"

namespace eng {

// Searches depth first in child order; a child that is no longer alive is skipped with everything
// below it.
GameObject* FindCameraBelow(GameObject& root) {
    for (GameObject* c : root.children()) {
        if (!c->IsAlive()) continue;
        if (c->GetComponent<eng::Camera>()) return c;
        if (GameObject* deeper = FindCameraBelow(*c)) return deeper;
    }
    return nullptr;
}

void CameraLook::OnUpdate() {
    Vec2 look(input().GetAxis("Mouse X"), input().GetAxis("Mouse Y"));
    if (TouchLookArea* area = lookArea.get()) look += area->delta();
    look *= sensitivity * speedFactor;
    if (invertY) look.y = -look.y;
    if (look.x == 0 && look.y == 0) return;  // untouched rotations stay exactly as others left them

    Transform& body = transform();
    // Only yaw is carried over: the object's own local pitch and roll become zero whenever look
    // input arrives.
    const float yaw = body.localEulerAngles().y + look.x;
    body.SetLocalRotation(EulerToQuat({0, yaw, 0}));

    GameObject* cam = cameraObject.get();
    if (!cam) cam = FindCameraBelow(gameObject());
    // A camera on this very object is left alone, as the pitch rotation would overwrite the yaw
    // just set.
    if (!cam || cam == &gameObject()) return;
    // Positive pitch looks down, so moving the mouse up lowers it.
    const float pitch = WrapAngle180(cam->transform.localEulerAngles().x);
    cam->transform.SetLocalRotation(EulerToQuat({std::clamp(pitch - look.y, minPitch, maxPitch), 0, 0}));
}

void CameraLook::Describe(TypeInfo<CameraLook>& t) {
    t.Field<&CameraLook::sensitivity>("sensitivity")
        .Field<&CameraLook::speedFactor>("speedFactor")
        .Field<&CameraLook::invertY>("invertY")
        .Field<&CameraLook::minPitch>("minPitch")
        .Field<&CameraLook::maxPitch>("maxPitch")
        .Field<&CameraLook::lookArea>("lookArea")
        .Field<&CameraLook::cameraObject>("cameraObject")
        .Op<&CameraLook::SetEnabled>("SetEnabled");
}

}  // namespace eng
