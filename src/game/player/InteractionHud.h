#pragma once
#include <deque>
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

class PlayerHandler;
class PlayerItemHandler;

/// The HUD's words for what the player is doing: the target's name under the crosshair, the carried item's
/// name and picture by the drop button, and a short notice of each step (an item put down or used up, what a
/// tool just taken is for, the screws or keys still to go).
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
    float seenAlpha = 0.6f;   // the name of what is seen beyond reach is drawn this faint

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
    void Display(const std::string& text);
    /// A notice that comes with another step's: shown once the one up has been read (1.5 s).
    void FollowNotice(const std::string& text);
    eng::Ref<eng::GameObject> lastHeld_;
    float noticeLeft_ = 0;
    std::deque<std::string> queued_;
};
