/*
 * Chooses the camera to view from by scanning the objects of the engine's scenes, and registers
 * the camera's fields by name.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"

namespace eng {

Camera* Camera::Main(const Engine& engine) {
    // Stays null when no camera qualifies; the strict depth comparison below keeps the first found
    // among equals.
    Camera* best = nullptr;
    for (Scene* s : engine.scenes())
        for (GameObject* o : s->Objects())
            if (auto* c = o->GetComponent<Camera>();
                c && c->isActiveAndEnabled() && o->CompareTag("MainCamera"))
                if (!best || c->depth > best->depth) best = c;
    return best;
}

void Camera::Describe(TypeInfo<Camera>& t) {
    t.Field<&Camera::fieldOfView>("fieldOfView")
        .Field<&Camera::nearClip>("nearClip")
        .Field<&Camera::farClip>("farClip")
        .Field<&Camera::depth>("depth")
        .Field<&Camera::backgroundColor>("backgroundColor");
}

}  // namespace eng
