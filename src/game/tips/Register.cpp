/*
 * Registers the tips components with the engine under their class names. TipList and normalTipList
 * are absent because they are plain structs inside TipsDataHandler's lists.
 */
#include "game/Modules.h"

#include "game/tips/HouseRoom.h"
#include "game/tips/LocalizationUpdateableText.h"
#include "game/tips/TipStepLine.h"
#include "game/tips/TipsDataHandler.h"
#include "game/tips/TipsManager.h"

void RegisterTips(eng::Registry& r) {
    r.AddComponent<HouseRoom>("HouseRoom");
    r.AddComponent<LocalizationUpdateableText>("LocalizationUpdateableText");
    r.AddComponent<TipStepLine>("TipStepLine");
    r.AddComponent<TipsDataHandler>("TipsDataHandler");
    r.AddComponent<TipsManager>("TipsManager");
}
