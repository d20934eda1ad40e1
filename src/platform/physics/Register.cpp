/*
 * Registers the physics components by name and adds the physics world as a simulation-stage
 * subsystem, which is how components find it through the engine.
 */
#include "platform/Modules.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void eng::RegisterPhysics(Registry& r) {
    r.AddComponent<CharacterController>("CharacterController");
    r.AddComponent<BoxCollider>("BoxCollider");
    r.AddComponent<CapsuleCollider>("CapsuleCollider");
    r.AddComponent<MeshCollider>("MeshCollider");
    r.AddComponent<Rigidbody>("Rigidbody");
    r.AddSubsystem<PhysicsWorld>(Stage::Simulation);
}
