#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {

/// Draws a glTF binary model (`"model": "assets/models/x.glb"`) at its object: its meshes, materials and
/// base-colour textures, and a skinned mesh posed by an Animator on the same object (its clips by name).
/// The file is read once however many renderers show it; one that cannot be read is named in a warning
/// and nothing is drawn.
class ModelRenderer final : public Component {
public:
    std::string model;
    /// Multiplies the model's own colours.
    Vec4 color{1, 1, 1, 1};
    /// Lights and fog do not reach it.
    bool receiveLight = true;

    static void Describe(TypeInfo<ModelRenderer>& t);
};

}  // namespace eng
