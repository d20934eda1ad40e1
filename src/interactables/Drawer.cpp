/*
 * Slides a drawer between two positions on one local axis, x when XorZ is true and z otherwise.
 * Each Interact reverses the direction, even in mid-slide.
 */
#include "interactables/Drawer.h"

void Drawer::OnStart() {
    const eng::Vec3 p = transform().localPosition();
    // The pose at start counts as closed and replaces any earlier closedPos. openedPos is a
    // coordinate on the same axis, not a distance from here.
    closedPos = XorZ ? p.x : p.z;
}

void Drawer::Interact() {
    // The slide under way gives way to the new one, which starts from where the drawer got to.
    slide_.Kill();
    const float to = drawerStatus ? closedPos : openedPos;
    slide_ = XorZ ? eng::Tween::LocalMoveX(gameObject(), to, animationTime)
                  : eng::Tween::LocalMoveZ(gameObject(), to, animationTime);
    slide_.SetEase(eng::Ease::Linear);
    if (drawerSource) drawerSource->PlayOneShot(drawerStatus ? drawerClose : drawerOpen);
    // Flipped last, because the target and the sound above are both chosen from the old state.
    drawerStatus = !drawerStatus;
}

void Drawer::Describe(eng::TypeInfo<Drawer>& t) {
    t.Field("closedPos", &Drawer::closedPos)
        .Field("openedPos", &Drawer::openedPos)
        .Field("drawerStatus", &Drawer::drawerStatus)
        .Field("animationTime", &Drawer::animationTime)
        .Field("XorZ", &Drawer::XorZ)
        .Field("drawerSource", &Drawer::drawerSource)
        .Field("drawerOpen", &Drawer::drawerOpen)
        .Field("drawerClose", &Drawer::drawerClose)
        .Op("Interact", &Drawer::Interact);
}

HE_REGISTER_COMPONENT(Drawer)
