#pragma once
#include "game/core/IInteractable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/time/Tween.h"

/// A drawer that slides open and shut without limit, and stays usable while it slides.
class Drawer final : public eng::Component, public IInteractable {
public:
    float closedPos = 0;
    float openedPos = 0;
    bool drawerStatus = false;   // open, or opening
    float animationTime = 0.5f;  // designer range 0-1 s
    bool XorZ = false;           // slides along local X when true, local Z otherwise
    eng::Ref<eng::AudioSource> drawerSource;
    eng::ClipRef drawerOpen;
    eng::ClipRef drawerClose;

    /// Slides from wherever it is towards the other end over `animationTime` with that end's sound.
    void Interact() override;

    static void Describe(eng::TypeInfo<Drawer>& t);

protected:
    void OnStart() override;

private:
    eng::Tween slide_;
};
