#include "game/player/CrouchToggle.h"

void CrouchToggle::Toggle() {
    eng::FirstPersonController* move = playerController.get();
    if (!move) return;
    // The request, not the posture: under a low ceiling the player stays down until there is room, and
    // the picture already says that standing was asked for.
    move->crouchRequested = !move->crouchRequested;
    if (eng::Image* image = buttonImage.get())
        image->sprite = move->crouchRequested ? crouchingSprite : standingSprite;
}

void CrouchToggle::Describe(eng::TypeInfo<CrouchToggle>& t) {
    t.Field<&CrouchToggle::playerController>("playerController")
        .Field<&CrouchToggle::buttonImage>("buttonImage")
        .Field<&CrouchToggle::standingSprite>("standingSprite")
        .Field<&CrouchToggle::crouchingSprite>("crouchingSprite")
        .Op<&CrouchToggle::Toggle>("Toggle");
}
