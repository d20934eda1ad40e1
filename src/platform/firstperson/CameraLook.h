#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

class TouchLookArea;

/// Turns its object left and right (yaw) and the camera below it up and down (pitch, clamped) from the
/// "Mouse X"/"Mouse Y" axes and a drag on the look area, times sensitivity and the player's speed factor
/// (up and down swapped when inverted). It starts from the rotations the
/// transforms hold each frame, so turns made by others stand. Disabled, it does nothing.
class CameraLook final : public Component {
public:
    /// Degrees per unit of look input.
    float sensitivity = 2;
    /// The player's own look speed, a factor of `sensitivity`.
    float speedFactor = 1;
    /// Looking up and down swapped, as some players hold a stick.
    bool invertY = false;
    float minPitch = -80;
    float maxPitch = 80;
    Ref<TouchLookArea> lookArea;
    /// The object that pitches; by default the first camera below this object.
    Ref<GameObject> cameraObject;

    static void Describe(TypeInfo<CameraLook>& t);

protected:
    void OnUpdate() override;
};

/// The first object below `root` (not `root` itself) that carries a camera, or null.
GameObject* FindCameraBelow(GameObject& root);

}  // namespace eng
