/*
 * Keeps a point count that accepted hits lower, clamped at zero, before listeners receive what is
 * left as a JSON value.
 */
#include "platform/ai/PlayerHealth.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace eng {

void PlayerHealth::OnCreate() {
    currentHealth = std::max(startingHealth, 0);
}

void PlayerHealth::Damage(int amount) {
    if (amount < 0) {
        log().Warning(
            fmt::format("PlayerHealth on '{}' ignored a negative damage of {}", gameObject().name, amount));
        return;
    }
    // With 20 left, a hit of 34 gives max(-14, 0) = 0; a hit of 0 changes nothing yet still
    // notifies.
    currentHealth = std::max(currentHealth - amount, 0);
    onDamaged.Invoke(engine(), json(currentHealth));
}

void PlayerHealth::Describe(TypeInfo<PlayerHealth>& t) {
    t.Field<&PlayerHealth::startingHealth>("startingHealth")
        .Field<&PlayerHealth::currentHealth>("currentHealth")
        .Field<&PlayerHealth::onDamaged>("onDamaged")
        .Op<&PlayerHealth::Damage>("Damage")
        .Op<&PlayerHealth::isDead>("isDead");
}

}  // namespace eng
