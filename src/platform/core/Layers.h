#pragma once
#include <cstdint>
#include <initializer_list>

namespace eng {

/// The layer numbers an object can be on, and the ones the game and its scenes give a meaning. Scene files
/// write the numbers ("layer": 7, "layerMask": [0, 7, 8]); code names them through this header only.
namespace layers {

inline constexpr int kCount = 32;  // 0..31, one bit each in a LayerMask
inline constexpr int kLast = kCount - 1;

/// Where every object starts; also what an object that must stop being a target goes back to (an open
/// note, a turned valve wheel, the objects the killer's release has not handed out yet).
inline constexpr int kDefault = 0;
/// Scene furniture the navigation bake leaves out (the basement steps, the stair cover, the killer's door):
/// only the scenes use it, through the surface's excludeLayers.
inline constexpr int kNavIgnored = 2;
/// The only layer whose objects the player's view ray accepts as something to use.
inline constexpr int kInteractable = 7;
/// Used up, busy in a move, or carried: the view ray stops at it but never takes it as a target.
inline constexpr int kInert = 8;

}  // namespace layers

/// A set of layers, for ray casts and bakes; every layer by default.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    bool Contains(int layer) const { return layer >= 0 && layer < layers::kCount && (bits >> layer) & 1u; }
    static LayerMask Only(std::initializer_list<int> list) {
        LayerMask m{0};
        for (int l : list) m.bits |= 1u << l;
        return m;
    }
};

}  // namespace eng
