/*
 * Shows, hides and re-pictures the HUD's interact button on request. The button starts hidden;
 * choosing an icon also shows it, unless disableInteractButtons, set through
 * ToggleInteractableButton, holds it back.
 */
#include "game/player/GameplayCanvasHandler.h"

void GameplayCanvasHandler::OnCreate() {
    if (interactButton) interactButton->SetActive(false);
}

void GameplayCanvasHandler::ChangeInteractableButton(InteractableDisplayType::displayType type) {
    // The index must fit both the enum and the sprite list: Slide is 6, so it needs seven sprites,
    // and with fewer the old icon stays.
    const int index = static_cast<int>(type);
    if (index >= 0 && index <= static_cast<int>(InteractableDisplayType::displayType::Slide) &&
        index < static_cast<int>(interactSprites.size())) {
        if (interactButtonImg) interactButtonImg->sprite = interactSprites[static_cast<size_t>(index)];
    } else {
        log().Info("Something fucked up the code");
    }
    // Reached for a rejected type too, so the button can still appear with its old icon.
    if (!disableInteractButtons && interactButton) interactButton->SetActive(true);
}

void GameplayCanvasHandler::ToggleInteractButton(bool newValue) {
    if (interactButton) interactButton->SetActive(newValue);
}

void GameplayCanvasHandler::ToggleInteractableButton(bool newValue) {
    if (interactButton) interactButton->SetActive(newValue);
    disableInteractButtons = !newValue;
}

void GameplayCanvasHandler::Describe(eng::TypeInfo<GameplayCanvasHandler>& t) {
    t.Field<&GameplayCanvasHandler::interactButtonImg>("interactButtonImg")
        .Field<&GameplayCanvasHandler::interactButton>("interactButton")
        .Field<&GameplayCanvasHandler::interactSprites>("interactSprites")
        .Field<&GameplayCanvasHandler::disableInteractButtons>("disableInteractButtons")
        .Op<&GameplayCanvasHandler::ChangeInteractableButton>("ChangeInteractableButton")
        .Op<&GameplayCanvasHandler::ToggleInteractButton>("ToggleInteractButton")
        .Op<&GameplayCanvasHandler::ToggleInteractableButton>("ToggleInteractableButton");
}
