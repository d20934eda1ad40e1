/*
 * Registers the game's UI components with the engine's registry, each class under a string that
 * matches its class name. The component headers and the calls follow the same alphabetical order,
 * one call to a header, so a gap in either list is easy to spot.
 */
#include "game/Modules.h"

#include "game/ui/AppOnly.h"
#include "game/ui/CaptionsSetting.h"
#include "game/ui/GameSettingsHandler.h"
#include "game/ui/GetInfoOfObjectDebug.h"
#include "game/ui/GetPremium.h"
#include "game/ui/GoalProgress.h"
#include "game/ui/GraphicSettingsHandler.h"
#include "game/ui/GraphicSettingsSetter.h"
#include "game/ui/InternetRequired.h"
#include "game/ui/LanguageSettingsHandler.h"
#include "game/ui/LoadingHandler.h"
#include "game/ui/LookSettingsHandler.h"
#include "game/ui/MenuHandler.h"
#include "game/ui/PlatformModifier.h"
#include "game/ui/PlaySettingsHandler.h"
#include "game/ui/ResolutionHandler.h"
#include "game/ui/SoundCaptions.h"

// A new component needs both its header above and a call here. The compiler checks the class in
// the angle brackets but not the string beside it, so a misspelt name still builds. Renaming a
// class does not change the string it is registered under.
void RegisterGameUi(eng::Registry& r) {
    r.AddComponent<AppOnly>("AppOnly");
    r.AddComponent<CaptionsSetting>("CaptionsSetting");
    r.AddComponent<GameSettingsHandler>("GameSettingsHandler");
    r.AddComponent<GetInfoOfObjectDebug>("GetInfoOfObjectDebug");
    r.AddComponent<GetPremium>("GetPremium");
    r.AddComponent<GoalProgress>("GoalProgress");
    r.AddComponent<GraphicSettingsHandler>("GraphicSettingsHandler");
    r.AddComponent<GraphicSettingsSetter>("GraphicSettingsSetter");
    r.AddComponent<InternetRequired>("InternetRequired");
    r.AddComponent<LanguageSettingsHandler>("LanguageSettingsHandler");
    r.AddComponent<LoadingHandler>("LoadingHandler");
    r.AddComponent<LookSettingsHandler>("LookSettingsHandler");
    r.AddComponent<MenuHandler>("MenuHandler");
    r.AddComponent<PlatformModifier>("PlatformModifier");
    r.AddComponent<PlaySettingsHandler>("PlaySettingsHandler");
    r.AddComponent<ResolutionHandler>("ResolutionHandler");
    r.AddComponent<SoundCaptions>("SoundCaptions");
}
