#pragma once
#include "platform/core/Component.h"

/// The chosen level as the player's parts read it; the GameDifficultyManager sets it.
class Difficulty : public eng::Component {
public:
    /// No hide limit and a gameplay interstitial now and then.
    bool IsGhostMode = false;
};
