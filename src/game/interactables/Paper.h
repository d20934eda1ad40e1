#pragma once
#include "game/core/IInteractable.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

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
    /// The HUD's sheet with the note's text, shown once the copy has arrived: the copy itself is drawn at
    /// the scene's low resolution and under the flashlight, where no handwriting survives.
    eng::Ref<eng::GameObject> Sheet;
    bool isPaperClosed = false;  // true while the paper is open for reading
    eng::Ref<GameplayCanvasHandler> gameplayCanvasHandler;

    /// Opens the paper when it is at rest (copy flies in over 1 s, HUD switches to reading, close button
    /// once it arrived) and closes it when it is read (HUD back at once; copy flies back over 1 s, then
    /// vanishes and the paper can be targeted again).
    void Interact() override;

    static void Describe(eng::TypeInfo<Paper>& t);

    /// The sheet's text size as a share of the screen's shorter side, in screen pixels between the bounds;
    /// the sheet is at most that many text sizes wide (some fifty letters a line) and keeps one as margin.
    static constexpr float kSheetTextShare = 0.04f;
    static constexpr float kSheetTextMin = 16, kSheetTextMax = 44;
    static constexpr float kSheetEms = 24;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Open();
    void Close();
    void FitSheet();
};
