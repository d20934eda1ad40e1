/*
 * Makes this group of interactable components known to the engine's registry, each under a text
 * name, and gives the navigation mesh the game's rule about openings. It holds no state of its
 * own.
 */
#include "game/Modules.h"

#include "game/interactables/BasementHatch.h"
#include "game/interactables/BasicDoor.h"
#include "game/interactables/BlockedDoor.h"
#include "game/interactables/DirtForShoveling.h"
#include "game/interactables/Drawer.h"
#include "game/interactables/Fireplace.h"
#include "game/interactables/GameEndingDoor.h"
#include "game/interactables/HidingSpot.h"
#include "game/interactables/InteractionRules.h"
#include "game/interactables/IronBarsToSawOff.h"
#include "game/interactables/LockKeySlot.h"
#include "game/interactables/LockSystemWithKey.h"
#include "game/interactables/MoveableObject.h"
#include "game/interactables/Paper.h"
#include "game/interactables/Screw.h"
#include "game/interactables/Valve.h"
#include "game/interactables/VentDoor.h"
#include "game/interactables/WardrobeDoor.h"
#include "game/interactables/WirelessDoorPanel.h"
#include "platform/nav/NavMeshWorld.h"

// A new interactable needs its header included above and a line here. Each string equals its class
// name; anything that finds a component by name depends on that spelling, so renaming a class does
// not by itself call for a new string.
void RegisterInteractables(eng::Registry& r) {
    r.AddComponent<BasementHatch>("BasementHatch");
    r.AddComponent<BasicDoor>("BasicDoor");
    r.AddComponent<BlockedDoor>("BlockedDoor");
    r.AddComponent<DirtForShoveling>("DirtForShoveling");
    r.AddComponent<Drawer>("Drawer");
    r.AddComponent<Fireplace>("Fireplace");
    r.AddComponent<GameEndingDoor>("GameEndingDoor");
    r.AddComponent<IronBarsToSawOff>("IronBarsToSawOff");
    r.AddComponent<LockKeySlot>("LockKeySlot");
    r.AddComponent<LockSystemWithKey>("LockSystemWithKey");
    r.AddComponent<MoveableObject>("MoveableObject");
    r.AddComponent<Paper>("Paper");
    r.AddComponent<Screw>("Screw");
    r.AddComponent<Valve>("Valve");
    r.AddComponent<VentDoor>("VentDoor");
    r.AddComponent<WardrobeDoor>("WardrobeDoor");
    r.AddComponent<WirelessDoorPanel>("WirelessDoorPanel");
    // Passes the function itself, not a result, for the navigation mesh to call. It goes to
    // NavMeshWorld directly and not through the registry passed in.
    eng::NavMeshWorld::AddOpeningRule(interaction::OpensAWay);
    r.AddComponent<HidingSpot>("HidingSpot");
}
