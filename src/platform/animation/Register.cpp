/*
 * Adds the Animator component to the registry under the name "Animator".
 */
#include "platform/Modules.h"

#include "platform/animation/Animator.h"

void eng::RegisterAnimation(Registry& r) {
    r.AddComponent<Animator>("Animator");
}
