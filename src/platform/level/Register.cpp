/*
 * Registers RoomShell under the type name "RoomShell".
 */
#include "platform/Modules.h"

#include "platform/level/RoomShell.h"

void eng::RegisterLevel(Registry& r) {
    r.AddComponent<RoomShell>("RoomShell");
}
