#include "game/tips/TipsManager.h"

#include "game/core/GamePanels.h"
#include "game/core/UseDone.h"
#include "game/player/PickableObjects.h"
#include "game/player/PlayerItemHandler.h"
#include "game/tips/HouseRoom.h"
#include "game/tips/LocalizationUpdateableText.h"
#include "game/tips/TipStepLine.h"
#include "game/tips/TipsDataHandler.h"
#include "platform/engine/Engine.h"
#include "platform/time/Tween.h"

namespace {

eng::Tween FadeLabel(eng::Label& label, float to, float duration) {
    eng::Label* l = &label;
    return eng::Tween::Value(
        label, [l] { return l->color.w; }, [l](float a) { l->SetAlpha(a); }, to, duration);
}

// Behind the player: an item in the hand or used up (it goes out of the world only once picked up; one
// not yet reachable waits switched off or inert), or an object whose use is done, as it says itself or by
// having gone inert (sawn bars, a pressed panel).
bool StepDone(const eng::GameObject& o, const PlayerItemHandler* hand) {
    if (auto* item = o.GetComponent<PickableObjects>())
        return (hand && hand->ItemInHand.get() == &o) || (item->ObjectInteracted && !o.activeInHierarchy());
    return o.layer() == eng::layers::kInert || ReportsDone(o);
}

}  // namespace

void TipsManager::GetNotRewardedTip(int tipIndex, float stayTime, float delay) {
    if (!tipsData || tipIndex < 0 || tipIndex >= static_cast<int>(tipsData->normalTipLists.size())) {
        log().Warning(fmt::format("Normal tip {} is not in the catalogue", tipIndex));
        return;
    }
    if (tipText)
        tipText->SetNormalTipText(tipsData->normalTipLists[static_cast<size_t>(tipIndex)].tipKeyName);
    StartCoroutine(SetNormalTipAnimation(stayTime, delay));
}

eng::Task TipsManager::SetNormalTipAnimation(float textStayTime, float delay) {
    const int mine = ++normalTipsShown_;
    if (delay > 0) co_await eng::WaitSeconds{delay};
    if (!normalTipText) co_return;
    eng::GameObject& textObject = normalTipText->gameObject();
    eng::Label* label = textObject.GetComponent<eng::Label>();
    // Only the scale tweens of an earlier tip are cut short; a fade of its already under way runs on.
    if (textObject.activeInHierarchy()) eng::Tween::Kill(textObject);
    textObject.SetActive(true);
    textObject.transform.SetLocalScale(eng::Vec3(0.0f));
    if (label) label->SetAlpha(0.0f);
    eng::Tween::Scale(textObject, 1.0f, 1.0f);
    if (label) FadeLabel(*label, 1.0f, 1.5f);
    co_await eng::WaitSeconds{textStayTime};
    // A newer tip has the line now and leaves at its own time: a refusal read just after another stays
    // its full time rather than going with the one it replaced.
    if (!normalTipText || mine != normalTipsShown_) co_return;
    if (label) FadeLabel(*label, 0.0f, 1.5f);
    eng::Tween::Scale(textObject, 0.0f, 1.0f);
}

void TipsManager::prepareTipAward(int rewardedTipId) {
    preparedTipID = rewardedTipId;
}

void TipsManager::GetRewardedTip() {
    if (!tipsData || preparedTipID < 0 || preparedTipID >= static_cast<int>(tipsData->tipList.size())) {
        log().Warning(fmt::format("Rewarded tip {} is not in the catalogue", preparedTipID));
        return;
    }
    if (gameSettingsHandler) gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Tips, true);
    const TipList& entry = tipsData->tipList[static_cast<size_t>(preparedTipID)];
    if (tipText) tipText->SetRewardedTipText(entry.tipKeyName);
    const eng::GameObject* step = nullptr;
    const HouseRoom* room = NextStepRoom(entry, step);
    std::string line = room ? room->roomKeyName : "";
    if (const auto* own = step ? step->GetComponent<TipStepLine>() : nullptr;
        own && !own->lineKeyName.empty())
        line = own->lineKeyName;
    if (tipText) tipText->SetRewardedTipRoom(line);
    if (room)
        log().Info(fmt::format("Rewarded tip {}: next {} in {}", preparedTipID, step->Path(),
                               room->gameObject().name));
    MultipleTipsHandler(preparedTipID);
    const int shown = entry.imageCount == 1 ? 1 : entry.imageCount == 2 ? 2 : 3;
    for (int slot = 1; slot <= shown; ++slot) {
        if (static_cast<size_t>(slot) > entry.tipSprites.size()) {
            log().Warning(fmt::format("Rewarded tip {} has no picture for slot {}", preparedTipID, slot));
            break;
        }
        SetRewardedTipImage(slot, entry.tipSprites[static_cast<size_t>(slot - 1)]);
    }
}

void TipsManager::CloseRewardedTip() {
    if (!gameSettingsHandler) return;
    gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Tips, false);
    gameSettingsHandler->ToggleCanvasGroup(gameSettingsHandler->Gameplay, false);
}

const HouseRoom* TipsManager::NextStepRoom(const TipList& entry, const eng::GameObject*& step) const {
    // The steps run in the house's order from the start, so the first one not done is the one the player
    // can take now: a later one may wait behind it (the bathroom's valve behind bars that need the saw). An
    // item is followed by what it is for, and once that is done it needs no fetching, wherever it lies.
    step = nullptr;
    const auto& steps = entry.tipSteps;
    for (size_t i = 0; i < steps.size() && !step; ++i) {
        if (!steps[i] || StepDone(*steps[i], playerItemHandler.get())) continue;
        const bool item = steps[i]->GetComponent<PickableObjects>() != nullptr;
        if (item && i + 1 < steps.size() && steps[i + 1] && StepDone(*steps[i + 1], playerItemHandler.get()))
            continue;
        step = steps[i].get();
    }
    if (!step) return nullptr;
    const eng::Vec3 at = step->transform.position();
    for (const eng::Ref<HouseRoom>& room : rooms)
        if (room && room->Contains(at)) return room.get();
    return nullptr;
}

void TipsManager::MultipleTipsHandler(int rewardedTipId) {
    const int n = tipsData->tipList[static_cast<size_t>(rewardedTipId)].imageCount;
    const int shown = n == 1 ? 1 : n == 2 ? 2 : 3;
    const eng::Ref<eng::Image>* images[] = {&tipImage1, &tipImage2, &tipImage3};
    const eng::Ref<eng::Image>* frames[] = {&tipFrame1, &tipFrame2, &tipFrame3};
    for (int i = 0; i < 3; ++i) {
        const bool on = i < shown;
        if (*images[i]) (*images[i])->gameObject().SetActive(on);
        if (*frames[i]) (*frames[i])->gameObject().SetActive(on);
    }
}

void TipsManager::SetRewardedTipImage(int ImageNumber, const eng::Sprite& tipSprite) {
    eng::Image* slot = ImageNumber == 1   ? tipImage1.get()
                       : ImageNumber == 2 ? tipImage2.get()
                       : ImageNumber == 3 ? tipImage3.get()
                                          : nullptr;
    if (slot) slot->sprite = tipSprite;
}

void TipsManager::Describe(eng::TypeInfo<TipsManager>& t) {
    t.Field<&TipsManager::gameSettingsHandler>("gameSettingsHandler")
        .Field<&TipsManager::tipImage1>("tipImage1")
        .Field<&TipsManager::tipImage2>("tipImage2")
        .Field<&TipsManager::tipImage3>("tipImage3")
        .Field<&TipsManager::tipFrame1>("tipFrame1")
        .Field<&TipsManager::tipFrame2>("tipFrame2")
        .Field<&TipsManager::tipFrame3>("tipFrame3")
        .Field<&TipsManager::tipText>("tipText")
        .Field<&TipsManager::tipsData>("tipsData")
        .Field<&TipsManager::normalTipText>("normalTipText")
        .Field<&TipsManager::preparedTipID>("preparedTipID")
        .Field<&TipsManager::rooms>("rooms")
        .Field<&TipsManager::playerItemHandler>("playerItemHandler")
        .Op<&TipsManager::GetNotRewardedTip>("GetNotRewardedTip")
        .Op<&TipsManager::prepareTipAward>("prepareTipAward")
        .Op<&TipsManager::GetRewardedTip>("GetRewardedTip")
        .Op<&TipsManager::CloseRewardedTip>("CloseRewardedTip");
}
