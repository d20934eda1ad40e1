/*
 * Registers the camera components by name and puts the virtual camera system in the camera stage.
 */
#include "platform/Modules.h"

#include "platform/camera/RetroEffect.h"
#include "platform/camera/VirtualCamera.h"

void eng::RegisterCamera(Registry& r) {
    r.AddComponent<RetroEffect>("RetroEffect");
    r.AddComponent<VirtualCamera>("VirtualCamera");
    r.AddSubsystem<VirtualCameraSystem>(Stage::Camera);
}
