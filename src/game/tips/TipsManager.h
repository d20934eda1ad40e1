#pragma once
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

class GamePanels;
class LocalizationUpdateableText;
class HouseRoom;
class PlayerItemHandler;
struct TipList;
class TipsDataHandler;

/// Presents tips: a normal tip is a localized line that grows in, stays and leaves; a rewarded tip opens
/// the frozen tips panel with one to three pictures and a localized text.
class TipsManager final : public eng::Component {
public:
    eng::Ref<GamePanels> gameSettingsHandler;
    eng::Ref<eng::Image> tipImage1, tipImage2, tipImage3;
    eng::Ref<eng::Image> tipFrame1, tipFrame2, tipFrame3;
    eng::Ref<LocalizationUpdateableText> tipText;
    eng::Ref<TipsDataHandler> tipsData;
    eng::Ref<eng::UIRect> normalTipText;
    int preparedTipID = 0;
    std::vector<eng::Ref<HouseRoom>> rooms;         // where the rewarded tips can send the player
    eng::Ref<PlayerItemHandler> playerItemHandler;  // a step's item in the hand is done

    /// Switches the line to normal tip `tipIndex` at once and animates it in after `delay`, out after
    /// `stayTime`. An index outside the catalogue logs a warning and shows nothing.
    void GetNotRewardedTip(int tipIndex, float stayTime, float delay);
    /// Remembers which rewarded tip the next reward shows.
    void prepareTipAward(int rewardedTipId);
    /// Toggles the tips panel (freezing) and fills it with the prepared tip, with a line naming the room of
    /// the tip's next step (none once every step is done). A prepared index outside the catalogue logs a
    /// warning and leaves panel and time alone.
    void GetRewardedTip();
    /// Closes the tips panel (resuming) and toggles the HUD back.
    void CloseRewardedTip();

    static void Describe(eng::TypeInfo<TipsManager>& t);

private:
    void MultipleTipsHandler(int rewardedTipId);
    const HouseRoom* NextStepRoom(const TipList& entry, const eng::GameObject*& step) const;
    void SetRewardedTipImage(int ImageNumber, const eng::Sprite& tipSprite);
    eng::Task SetNormalTipAnimation(float textStayTime, float delay);
    int normalTipsShown_ = 0;  // the latest normal tip owns the line's exit
};
