#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "player/IInteractable.h"

class GameplayCanvasHandler;

/// A note that can be read: a copy flies from where it lies to a reading pose in front of the camera and
/// back; the game keeps running meanwhile.
class Paper final : public eng::Component, public IInteractable {
public:
    eng::Ref<eng::GameObject> paperStart;
    eng::Ref<eng::GameObject> paperEnd;
    eng::Ref<eng::GameObject> paperTransform;
    eng::Ref<eng::GameObject> CloseButton;
    eng::Ref<eng::GameObject> Crosshair;
    eng::Ref<eng::GameObject> Particle;
    bool isPaperClosed = false;  // true while the paper is open for reading
    eng::Ref<GameplayCanvasHandler> gameplayCanvasHandler;

    /// Opens the paper when it is at rest (copy flies in over 1 s, HUD switches to reading, close button
    /// once it arrived) and closes it when it is read (HUD back at once; copy flies back over 1 s, then
    /// vanishes and the paper can be targeted again).
    void Interact() override;

    static void Describe(eng::TypeInfo<Paper>& t);

protected:
    void OnCreate() override;

private:
    void Open();
    void Close();
};
