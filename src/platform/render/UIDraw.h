#pragma once
#include <string>
#include <vector>

#include "platform/uikit/UI.h"

namespace eng {

/// Everything the UI shows this frame, back to front: canvases by sort order, each depth first with a parent
/// before its children (the order in which presses find the topmost element). Invisible elements (inactive,
/// or under a panel at alpha 0) are left out. `focused` gets a highlight frame (gamepad navigation).
std::vector<UIDrawCmd> BuildUIDrawList(const Engine& engine, const GameObject* focused = nullptr);
/// The whole screen over the scene: the UI's draw list, then the screen layers above it (an ad on show).
std::vector<UIDrawCmd> BuildScreenDrawList(const Engine& engine, const GameObject* focused = nullptr);

/// The icon an image shows: its sprite's, or for an unnamed sprite the one a widget on it or above it draws
/// it with (the touch stick's ring and knob, the look area's arrows); empty for a plain rectangle.
std::string IconForImage(const GameObject& o, const Image& image);

/// Whether the command covers what is under it completely: a plain rectangle (no icon, no text) at full
/// alpha.
bool IsOpaque(const UIDrawCmd& cmd);
/// `area` less every rectangle of `holes`: rectangles that do not overlap, covering exactly what is left.
std::vector<Rect> Uncovered(const Rect& area, const std::vector<Rect>& holes);

/// Where the game's screen (`screenW` x `screenH`) shows inside a window of `outW` x `outH`: as large as
/// fits, centred, bars on the sides that do not match.
Rect LetterboxViewport(int outW, int outH, int screenW, int screenH);
/// A window point (pixels, origin top-left) in the game's screen pixels.
Vec2 WindowToScreen(Vec2 windowPoint, int outW, int outH, int screenW, int screenH);

}  // namespace eng
