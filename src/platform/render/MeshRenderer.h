#pragma once
#include <memory>
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace eng {

/// Draws its object as a primitive ("box", "cylinder", "plane", "sphere"), an articulated "figure" posed
/// from the object's animation, or a composite prop from assets/props (a door, a wardrobe, a candle...).
/// The object's transform places and sizes it; the material is this renderer's own instance.
class MeshRenderer final : public Component {
public:
    std::string shape = "box";
    std::shared_ptr<Material> material = std::make_shared<Material>();
    /// Lights and fog do not reach it; for skies and glowing windows.
    bool receiveLight = true;

    /// Switches a keyword on this renderer's material instance (shared renderers see it too).
    void SetKeyword(const std::string& name, bool on);
    /// Sets a float property on this renderer's material instance.
    void SetFloat(const std::string& name, float value);
    /// Draws with `shared` from now on, so several renderers light up together; null is ignored.
    void SetMaterial(std::shared_ptr<Material> shared);

    static void Describe(TypeInfo<MeshRenderer>& t);
};

}  // namespace eng
