#pragma once
#include <memory>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

/// Lights a targeted object up by switching its material instance to the unlit look.
class ObjectHighlighter final : public eng::Component {
public:
    std::shared_ptr<eng::Material> materialForHighlight;
    eng::Ref<eng::MeshRenderer> secondRenderer;
    eng::Ref<eng::MeshRenderer> thirdRenderer;
    bool unlit = false;

    /// On: "UNLIT" keyword and float set, every call. Off: cleared, only when it was on.
    void ToggleUnlit(bool newValue);
    /// Same as ToggleUnlit(playerLooking), for UI bindings.
    void PlayerPoint(bool playerLooking);

    static void Describe(eng::TypeInfo<ObjectHighlighter>& t);

protected:
    void OnStart() override;
};
