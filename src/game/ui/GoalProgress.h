#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

class GameEndingDoor;

/// The pause panel's reminder of what the play is for: how many of the exit door's slots hold their key,
/// kept current (and in the current language) while the panel is open.
class GoalProgress final : public eng::Component {
public:
    eng::Ref<GameEndingDoor> exitDoor;
    eng::Ref<eng::Label> progress;

    static void Describe(eng::TypeInfo<GoalProgress>& t);

protected:
    void OnUpdate() override;

private:
    struct Shown {
        int filled = -1, total = -1, language = -2;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
};
