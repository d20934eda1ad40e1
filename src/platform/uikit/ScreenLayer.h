#pragma once
#include <vector>

#include "platform/uikit/UIDrawCmd.h"

namespace eng {

class Engine;
class Input;

/// A strip along the top or bottom edge of the screen that a layer above the UI keeps covered.
struct EdgeCover {
    Rect rect;
    bool top = true;
};

/// Something shown above every canvas (a service implements it; the UI finds it among the engine's
/// services). It may cover strips of the screen's edges, which the layout keeps placed elements clear of,
/// and it sees the frame's input before any control does.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    /// The edge strips it covers on a `screenW` x `screenH` screen now, in a stable order.
    virtual void EdgeCovers(float screenW, float screenH, std::vector<EdgeCover>& out) const = 0;
    /// Takes what it wants of this frame's input; what it takes reaches nothing under it.
    virtual void TakeInput(Input& input) = 0;
    /// Appends what it shows this frame, drawn after (over) every canvas.
    virtual void Draw(const Engine& engine, std::vector<UIDrawCmd>& out) const = 0;
};

/// The engine's screen layers, in the order of its services.
std::vector<ScreenLayer*> ScreenLayers(const Engine& engine);

}  // namespace eng
