#pragma once
#include "platform/core/Binding.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// The player's health: whole points from `startingHealth` (taken at creation) down to 0.
class PlayerHealth final : public Component {
public:
    int startingHealth = 100;
    int currentHealth = 100;
    /// Runs once per hit taken, after the health went down; the event's value is the health left.
    Binding onDamaged;

    /// Takes `amount` points off, never below 0, then notifies onDamaged, even when already at 0. A negative
    /// amount is logged and ignored.
    void Damage(int amount);
    bool isDead() const { return currentHealth <= 0; }

    static void Describe(TypeInfo<PlayerHealth>& t);

protected:
    void OnCreate() override;
};

}  // namespace eng
