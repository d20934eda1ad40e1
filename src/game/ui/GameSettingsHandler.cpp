#include "game/ui/GameSettingsHandler.h"

#include "game/ads/Banner.h"
#include "game/ads/IntersititalAd.h"
#include "game/core/GameFreeze.h"
#include "game/core/GameRegistry.h"
#include "game/core/PlayerPrefsHandler.h"
#include "game/gameplay/GameManager.h"
#include "game/interactables/Paper.h"
#include "game/tips/TipsManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSettings.h"

namespace {

void SetShown(eng::Panel& p, bool shown) {
    p.alpha = shown ? 1.0f : 0.0f;
    p.blocksInput = shown;
}

// The note being read (or flying in), or null.
Paper* OpenPaper(eng::Engine& engine) {
    for (eng::Scene* s : engine.scenes())
        for (eng::GameObject* o : s->Objects())
            if (Paper* p = o->GetComponent<Paper>(); p && p->isPaperClosed) return p;
    return nullptr;
}

}  // namespace

void GameSettingsHandler::OnCreate() {
    for (auto* p : {&Settings, &Loading, &Gameplay, &Tips, &Cinematic, &Gameover, &RewardedTip})
        if (*p) SetShown(**p, false);
}

void GameSettingsHandler::OnStart() {
    SetFogSetting();
}

void GameSettingsHandler::OnDestroy() {
    // A pause that leaves with its scene does not hold the next scene frozen.
    GameFreeze& freeze = GameFreeze::Of(engine());
    if (freeze.Held(GameFreeze::Holder::Panels)) freeze.Release(GameFreeze::Holder::Panels);
}

void GameSettingsHandler::SetFogSetting() {
    if (auto* render = engine().Get<eng::RenderSettings>())
        render->fogEnabled = prefs().GetInt(PlayerPrefsHandler::PKEY_SETTINGS_FOG) != 0;
}

void GameSettingsHandler::ToggleCanvasGroup(eng::Ref<eng::Panel> canvasGroup, bool freezeGame) {
    eng::Panel* panel = canvasGroup.get();
    if (!panel) {
        log().Warning("ToggleCanvasGroup without a panel");
        return;
    }
    GameRegistry* registry = GameRegistry::Live();
    if (panel->alpha == 0.0f) {
        // The note's sheet is drawn over every panel: it is put away rather than left on top of one.
        if (canvasGroup != Gameplay && canvasGroup != Loading)
            if (Paper* paper = OpenPaper(engine())) paper->Interact();
        SetShown(*panel, true);
        if (freezeGame) GameFreeze::Of(engine()).Hold(GameFreeze::Holder::Panels);
        const bool wantsPointer = canvasGroup == Settings || canvasGroup == RewardedTip ||
                                  canvasGroup == Tips || canvasGroup == Gameover;
        if (wantsPointer && registry) registry->ChangeCursor(true);
    } else {
        SetShown(*panel, false);
        if (!freezeGame) GameFreeze::Of(engine()).Release(GameFreeze::Holder::Panels);
        if (registry) registry->ChangeCursor(false);
    }
    // A strip of advertising across the top would break the cinematic's letterbox.
    if (canvasGroup == Cinematic && banner) {
        if (Cinematic->alpha != 0.0f)
            banner->HideAd();
        else
            banner->ShowAd();
    }
    if (canvasGroup == Gameover) {
        if (!(registry && registry->isPremium) && interstitialAd) interstitialAd->ShowAd();
        prefs().SetInt("FinishedGameOneTime", 1);
    }
}

void GameSettingsHandler::ToggleSettings() {
    if (!Settings) return;
    ToggleCanvasGroup(Settings, Settings->alpha != 1.0f);
}

void GameSettingsHandler::ToggleTipPanel(bool newValue) {
    ToggleCanvasGroup(RewardedTip, newValue);
    if (Gameplay) SetShown(*Gameplay, !newValue);
}

void GameSettingsHandler::OnUpdate() {
    GameRegistry* registry = GameRegistry::Live();
    if (!registry || !registry->GameStarted()) return;
    if (input().GetKeyDown(eng::Key::Escape)) {
        Back();
    } else if (input().GetKeyDown(eng::Key::F1)) {
        if (!RewardedTip || !Gameplay) return;
        // The key works as the bulb and the offer's Back button do: only where they could be pressed
        // (the HUD alone, or the offer on top), and the HUD gives way to the offer and comes back with
        // its close, or the player would be left with neither.
        for (const eng::Ref<eng::Panel>* p : {&Settings, &Loading, &Tips, &Cinematic, &Gameover})
            if (*p && (*p)->alpha != 0.0f) return;
        const bool opening = RewardedTip->alpha == 0.0f;
        if (opening && Gameplay->alpha == 0.0f) return;
        ToggleCanvasGroup(RewardedTip, RewardedTip->alpha != 1.0f);
        SetShown(*Gameplay, !opening);
    }
}

void GameSettingsHandler::Back() {
    auto shown = [](const eng::Ref<eng::Panel>& p) { return p && p->alpha != 0.0f; };
    // The game over offers only its own buttons; behind it there is nothing to go back to.
    if (shown(Gameover)) return;
    // The top-most first, as its own close control would: the tip page and the tips drawn over the pause.
    if (shown(Tips)) {
        if (GameRegistry* registry = GameRegistry::Live()) registry->CloseRewardedTip();
        return;
    }
    if (shown(RewardedTip)) {
        ToggleTipPanel(false);
        return;
    }
    if (!shown(Settings))
        if (Paper* paper = OpenPaper(engine())) {
            paper->Interact();
            return;
        }
    ToggleSettings();
}

void GameSettingsHandler::OnLateUpdate() {
    // A tip is a line for the play: over a pause, a tip page or the game over it would cross their titles.
    if (!normalTip) return;
    bool covered = false;
    for (const eng::Ref<eng::Panel>* p : {&Settings, &Loading, &Tips, &Cinematic, &Gameover, &RewardedTip})
        if (*p && (*p)->alpha != 0.0f) covered = true;
    normalTip->alpha = covered ? 0.0f : 1.0f;
}

void GameSettingsHandler::Describe(eng::TypeInfo<GameSettingsHandler>& t) {
    t.Field<&GameSettingsHandler::Settings>("Settings")
        .Field<&GameSettingsHandler::Loading>("Loading")
        .Field<&GameSettingsHandler::Gameplay>("Gameplay")
        .Field<&GameSettingsHandler::Tips>("Tips")
        .Field<&GameSettingsHandler::Cinematic>("Cinematic")
        .Field<&GameSettingsHandler::Gameover>("Gameover")
        .Field<&GameSettingsHandler::RewardedTip>("RewardedTip")
        .Field<&GameSettingsHandler::interstitialAd>("interstitialAd")
        .Field<&GameSettingsHandler::banner>("banner")
        .Field<&GameSettingsHandler::normalTip>("normalTip")
        .Op<&GameSettingsHandler::ToggleCanvasGroup>("ToggleCanvasGroup")
        .Op<&GameSettingsHandler::ToggleSettings>("ToggleSettings")
        .Op<&GameSettingsHandler::ToggleTipPanel>("ToggleTipPanel");
}
