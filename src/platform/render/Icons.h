#pragma once
#include <string>

#include "platform/render/TextureGen.h"

namespace eng {

/// The generated icon a sprite name stands for ("pickup", "use", "unscrew", "remove", "slide", "hide",
/// "leave", "drop", "crouch", "stand", "pause", "tips", "close", "crosshair", the touch stick's "stick" ring
/// and "knob", the look area's "look"), matched loosely ("Icon_PickUp" is "pickup"); the pictures of carried
/// items and of tips by their prefix ("item_key", "tip_vent": "key", "screwdriver", "crowbar", "saw",
/// "shovel", "matches", "vent", "valve", "hatch", "fireplace", "padlock", "bars", "keyslot"); the empty
/// string when the name means none, and the sprite is drawn as a plain rectangle.
std::string IconForSprite(const std::string& spriteName);
/// White shapes on transparent, `size` pixels square, anti-aliased; tinted by the image's colour.
/// An unknown icon is a filled square.
Pixels GenerateIcon(const std::string& icon, int size = 64);

}  // namespace eng
