/*
 * Adds the UI component types to a registry under fixed string names, and the UI system at the
 * interface stage.
 */
#include "platform/Modules.h"

#include "platform/uikit/UI.h"

void eng::RegisterUiKit(Registry& r) {
    r.AddComponent<Canvas>("Canvas");
    r.AddComponent<UIRect>("UIRect");
    r.AddComponent<Panel>("Panel");
    r.AddComponent<Image>("Image");
    r.AddComponent<Label>("Label");
    r.AddComponent<Button>("Button");
    r.AddComponent<Slider>("Slider");
    r.AddComponent<Toggle>("Toggle");
    r.AddSubsystem<UISystem>(Stage::Interface);
}
