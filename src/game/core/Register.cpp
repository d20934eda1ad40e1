#include "game/Modules.h"

#include "game/core/GlobalSingleton.h"

void RegisterGameCore(eng::Registry& r) {
    r.AddComponent<GlobalSingleton>("GlobalSingleton");
}
