/*
 * Slides a drawer between two positions on one local axis. OnStart takes the shut position from
 * the scene, so the drawer has to be placed shut; Interact flips drawerStatus as a slide starts,
 * not when it ends, so a use in mid-slide turns the drawer back.
 */
#include "game/interactables/Drawer.h"

void Drawer::OnStart() {
    const eng::Vec3 p = transform().localPosition();
    closedPos = XorZ ? p.x : p.z;
}

void Drawer::Interact() {
    // The slide under way gives way to the new one, which starts from where the drawer got to.
    slide_.Kill();
    // drawerStatus still holds the state before this use: with closedPos 0.1 and openedPos 0.5, a
    // shut drawer heads for 0.5.
    const float to = drawerStatus ? closedPos : openedPos;
    slide_ = XorZ ? eng::Tween::LocalMoveX(gameObject(), to, animationTime)
                  : eng::Tween::LocalMoveZ(gameObject(), to, animationTime);
    slide_.SetEase(eng::Ease::Linear);
    if (drawerSource) drawerSource->PlayOneShot(drawerStatus ? drawerClose : drawerOpen);
    drawerStatus = !drawerStatus;
}

void Drawer::Describe(eng::TypeInfo<Drawer>& t) {
    t.Field<&Drawer::closedPos>("closedPos")
        .Field<&Drawer::openedPos>("openedPos")
        .Field<&Drawer::drawerStatus>("drawerStatus")
        .Field<&Drawer::animationTime>("animationTime")
        .Field<&Drawer::XorZ>("XorZ")
        .Field<&Drawer::drawerSource>("drawerSource")
        .Field<&Drawer::drawerOpen>("drawerOpen")
        .Field<&Drawer::drawerClose>("drawerClose")
        .Op<&Drawer::Interact>("Interact");
}
