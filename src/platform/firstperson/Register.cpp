/*
 * Registers the first-person components and the touch controls they read under the names scenes
 * use; the strings must stay in step with scene data.
 */
#include "platform/Modules.h"

#include "platform/firstperson/CameraLook.h"
#include "platform/firstperson/FirstPersonController.h"
#include "platform/firstperson/TouchLookArea.h"
#include "platform/firstperson/TouchStick.h"

void eng::RegisterFirstPerson(Registry& r) {
    r.AddComponent<CameraLook>("CameraLook");
    r.AddComponent<FirstPersonController>("FirstPersonController");
    r.AddComponent<TouchLookArea>("TouchLookArea");
    r.AddComponent<TouchStick>("TouchStick");
}
