/*
 * Registers the LocalizedText component by name and adds the Localization subsystem to the
 * Simulation stage.
 */
#include "platform/Modules.h"

#include "platform/localization/Localization.h"
#include "platform/localization/LocalizedText.h"

void eng::RegisterLocalization(Registry& r) {
    r.AddComponent<LocalizedText>("LocalizedText");
    r.AddSubsystem<Localization>(Stage::Simulation);
}
