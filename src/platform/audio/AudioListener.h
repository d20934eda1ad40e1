#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// The ears of the game, on the player's camera: 3D sounds are heard from its position and heading.
/// With several enabled, the one enabled last hears.
class AudioListener final : public Component {
public:
    static void Describe(TypeInfo<AudioListener>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
