#pragma once
#include "platform/engine/Engine.h"

/// Who holds game time frozen. The pausing panels, the connectivity gate's block and a full-screen ad each
/// take their own hold; game time runs again (time scale 1) only once none is left, so one of them letting
/// go never runs the game behind another.
class GameFreeze final : public eng::Subsystem {
public:
    enum class Holder { Panels, Gate, Ad };

    /// Freezes game time (time scale 0) and keeps it frozen until `holder` lets go.
    void Hold(Holder holder);
    /// `holder` lets go: the time scale becomes 1 unless another holder still keeps it at 0.
    void Release(Holder holder);
    bool Held(Holder holder) const { return (held_ & Bit(holder)) != 0; }
    bool HeldByAnyone() const { return held_ != 0; }

    /// The engine's arbiter (every engine has one).
    static GameFreeze& Of(eng::Engine& engine);

    void OnSceneActivated(eng::Scene&) override;

private:
    static unsigned Bit(Holder h) { return 1u << static_cast<unsigned>(h); }
    unsigned held_ = 0;
    bool listening_ = false;
};
