#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

class PlayerHandler;
class PlayerItemHandler;

/// The HUD's words for what the player is doing: the target's name under the crosshair, the carried item's
/// name and picture by the drop button, and a short notice of each step (an item put down, the screws or
/// keys still to go).
class InteractionHud final : public eng::Component {
public:
    eng::Ref<PlayerHandler> playerHandler;
    eng::Ref<PlayerItemHandler> playerItemHandler;
    eng::Ref<eng::Label> targetName;
    eng::Ref<eng::GameObject> heldItem;  // the group shown while something is carried
    eng::Ref<eng::Label> heldName;
    eng::Ref<eng::Image> heldIcon;
    eng::Ref<eng::Label> notice;
    float noticeTime = 3.0f;  // seconds of play a notice stays

    /// Shows `text` as the notice for `noticeTime` (the last half second fading), replacing any other, and
    /// logs it.
    void ShowNotice(const std::string& text);
    /// Shows entry `entry` of the "UI Text" table as the notice, "{n}" and "{total}" in it replaced.
    void ShowNoticeEntry(const std::string& entry, int n = 0, int total = 0);

    static void Describe(eng::TypeInfo<InteractionHud>& t);

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void ShowTarget();
    void ShowHeld();
    eng::Ref<eng::GameObject> lastHeld_;
    float noticeLeft_ = 0;
};
