#include "game/player/InteractionHud.h"

#include <algorithm>

#include "game/player/GameplayCanvasHandler.h"
#include "game/player/InteractableName.h"
#include "game/player/PlayerHandler.h"
#include "game/player/PlayerItemHandler.h"
#include "game/ui/UIText.h"
#include "platform/core/Layers.h"
#include "platform/engine/Engine.h"

namespace {

constexpr float kNoticeFade = 0.5f;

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
        if (noticeLeft_ <= 0) notice->gameObject().SetActive(false);
        notice->SetAlpha(std::clamp(noticeLeft_ / kNoticeFade, 0.0f, 1.0f));
    }
}

void InteractionHud::ShowTarget() {
    PlayerHandler* player = playerHandler.get();
    eng::GameObject* target = player && player->interactableObject ? player->hitObject.get() : nullptr;
    // A paper being read has the screen to itself.
    const GameplayCanvasHandler* canvas = player ? player->gameplayCanvasHandler.get() : nullptr;
    if (canvas && canvas->disableInteractButtons) target = nullptr;
    Show(targetName.get(), NameOf(target));
}

void InteractionHud::ShowHeld() {
    eng::GameObject* item = playerItemHandler ? playerItemHandler->ItemInHand.get() : nullptr;
    // An item that left the hand and still lies in the world was put down (by a swap or a drop); one that
    // was used up has left the world.
    eng::GameObject* before = lastHeld_.get();
    if (before && before != item && before->activeInHierarchy() &&
        before->layer() == eng::layers::kInteractable) {
        std::string text = ui::Text(engine(), "Notice_PutDown", "{item} put down");
        ui::Fill(text, "{item}", NameOf(before));
        if (!NameOf(before).empty()) ShowNotice(text);
    }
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
    if (!notice || text.empty()) return;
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
        .Op<&InteractionHud::ShowNotice>("ShowNotice")
        .Op<&InteractionHud::ShowNoticeEntry>("ShowNoticeEntry");
}
