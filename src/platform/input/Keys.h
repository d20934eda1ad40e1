/*
 * Defines the engine's own key codes, independent of the window library, and their conversion to
 * and from text.
 */
#pragma once
#include <string>

namespace eng {

// A to Z and Num0 to Num9 must stay unbroken and in order: the name conversions compute them by
// offset, as in A + 2 for "C".
enum class Key {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Escape,
    F1,
    F2,
    Space,
    Enter,
    Tab,
    LeftShift,
    LeftControl,
    Up,
    Down,
    Left,
    Right,
    Back
};

/// "E", "Escape", "F1", "Space"... ; Unknown for an unknown name.
Key KeyFromName(const std::string& name);
std::string KeyName(Key k);

}  // namespace eng
