#include "game/player/InteractionHud.h"

#include <algorithm>

#include "game/core/UIText.h"
#include "game/player/GameplayCanvasHandler.h"
#include "game/player/InteractableName.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "platform/core/Layers.h"
#include "platform/engine/Engine.h"

namespace {

constexpr float kNoticeFade = 0.5f;
constexpr float kNoticeReadTime = 1.5f;  // seconds a notice stays before the next one waiting

void Show(eng::Label* label, const std::string& text) {
    if (!label) return;
    if (label->text != text) label->SetText(text);
    if (label->gameObject().activeSelf() != !text.empty()) label->gameObject().SetActive(!text.empty());
}

}  // namespace

void InteractionHud::OnStart() {
    Show(targetName.get(), "");
    if (heldItem) heldItem->SetActive(false);
    if (notice) notice->gameObject().SetActive(false);
}

void InteractionHud::OnLateUpdate() {
    ShowTarget();
    ShowHeld();
    if (noticeLeft_ > 0 && notice) {
        noticeLeft_ -= time().deltaTime;
        if (!queued_.empty() && noticeTime - noticeLeft_ >= kNoticeReadTime) {
            Display(queued_.front());
            queued_.pop_front();
        } else if (noticeLeft_ <= 0) {
            notice->gameObject().SetActive(false);
        }
        notice->SetAlpha(std::clamp(noticeLeft_ / kNoticeFade, 0.0f, 1.0f));
    }
}

void InteractionHud::ShowTarget() {
    PlayerHandler* player = playerHandler.get();
    eng::GameObject* target =
        player && (player->interactableObject || player->waitingLock) ? player->hitObject.get() : nullptr;
    // Out of reach the name is greyed: it is there to be walked to, not used from here.
    eng::GameObject* seen = player && !target ? player->seenObject.get() : nullptr;
    // A paper being read has the screen to itself.
    const GameplayCanvasHandler* canvas = player ? player->gameplayCanvasHandler.get() : nullptr;
    if (canvas && canvas->disableInteractButtons) target = seen = nullptr;
    Show(targetName.get(), NameOf(target ? target : seen));
    if (targetName) targetName->SetAlpha(seen ? seenAlpha : 1.0f);
}

void InteractionHud::ShowHeld() {
    eng::GameObject* item = playerItemHandler ? playerItemHandler->ItemInHand.get() : nullptr;
    // An item that left the hand and still lies in the world was put down (by a swap or a drop); one that
    // was used up has left the world.
    eng::GameObject* before = lastHeld_.get();
    if (before && before != item && !NameOf(before).empty()) {
        const bool putDown = before->activeInHierarchy() && before->layer() == eng::layers::kInteractable;
        // Used up, it left the world: the player need not look for it again, nor for more of its work.
        const bool usedUp = !before->activeInHierarchy();
        if (putDown || usedUp) {
            std::string text = putDown ? ui::Text(engine(), "Notice_PutDown", "{item} put down")
                                       : ui::Text(engine(), "Notice_UsedUp", "{item} has done its job");
            ui::Fill(text, "{item}", NameOf(before));
            // A tool used up by a step follows that step's own words (the last screw out).
            if (usedUp)
                FollowNotice(text);
            else
                ShowNotice(text);
        }
    }
    if (item && item != before)
        if (auto* name = item->GetComponent<InteractableName>(); name && !name->hint.empty())
            FollowNotice(ui::Text(engine(), name->hint, name->hint));
    lastHeld_ = item;
    // Beside the drop button and only with it: hidden in a wardrobe, the item is out of the player's hands.
    const eng::GameObject* drop = playerItemHandler ? playerItemHandler->dropItemButton.get() : nullptr;
    const bool show = item && (!drop || drop->activeInHierarchy());
    if (heldItem && heldItem->activeSelf() != show) heldItem->SetActive(show);
    if (!item) return;
    Show(heldName.get(), NameOf(item));
    if (heldIcon)
        if (auto* name = item->GetComponent<InteractableName>()) heldIcon->sprite = name->icon;
}

void InteractionHud::ShowNotice(const std::string& text) {
    if (notice && !text.empty()) Display(text);
}

void InteractionHud::FollowNotice(const std::string& text) {
    if (!notice || text.empty()) return;
    if (noticeLeft_ > 0 && noticeTime - noticeLeft_ < kNoticeReadTime)
        queued_.push_back(text);
    else
        Display(text);
}

void InteractionHud::Display(const std::string& text) {
    log().Info("Notice: " + text);
    notice->SetText(text);
    notice->SetAlpha(1.0f);
    notice->gameObject().SetActive(true);
    noticeLeft_ = noticeTime;
}

void InteractionHud::ShowNoticeEntry(const std::string& entry, int n, int total) {
    std::string text = ui::Text(engine(), entry, entry);
    ui::Fill(text, "{n}", std::to_string(n));
    ui::Fill(text, "{total}", std::to_string(total));
    ShowNotice(text);
}

void InteractionHud::Describe(eng::TypeInfo<InteractionHud>& t) {
    t.Field<&InteractionHud::playerHandler>("playerHandler")
        .Field<&InteractionHud::playerItemHandler>("playerItemHandler")
        .Field<&InteractionHud::targetName>("targetName")
        .Field<&InteractionHud::heldItem>("heldItem")
        .Field<&InteractionHud::heldName>("heldName")
        .Field<&InteractionHud::heldIcon>("heldIcon")
        .Field<&InteractionHud::notice>("notice")
        .Field<&InteractionHud::noticeTime>("noticeTime")
        .Field<&InteractionHud::seenAlpha>("seenAlpha")
        .Op<&InteractionHud::ShowNotice>("ShowNotice")
        .Op<&InteractionHud::ShowNoticeEntry>("ShowNoticeEntry");
}
