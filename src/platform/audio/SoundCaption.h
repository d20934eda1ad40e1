#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace eng {

class AudioSource;

/// Where a sound is heard from, as a caption names it; Around for one that plays in the head (music).
enum class SoundSide { Around, Ahead, Right, Behind, Left };

/// The side of a sound from its direction in the listener's level frame (x right, y up, z forward along
/// the view turned level) and its spatial blend: under a half, or with no way across the floor, Around;
/// else by the angle from the view, Ahead within 45°, Behind beyond 135°, Left or Right between. A sound
/// keeps its `previous` side until it is 10° past that side's edge, so one on an edge does not flicker
/// between two words; straight above or below it keeps it too.
SoundSide SideOf(Vec3 direction, float spatialBlend, SoundSide previous = SoundSide::Around);

/// One voice with a caption, as the listener hears it now.
struct CaptionedVoice {
    std::string caption;     // a string-table entry: the source's, else its clip's
    std::string captionEnd;  // shown once the sound has stopped; "" for none
    const AudioSource* source = nullptr;
    uint64_t voiceId = 0;
    Vec3 direction{0};  // unit, in the listener's level frame; 0 in the head or at the listener
    float spatialBlend = 0;
    /// Distance fading times the one-shot's scale: how loud it is where the player stands, whatever the
    /// player set the volumes to (a muted phone still shows what a player would hear).
    float loudness = 0;
};

}  // namespace eng
