#pragma once
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Switches the scene to its touch objects, hides the desktop ones and, in the premium edition, the
/// objects that only the edition with ads shows. Acts once, at start.
class PlatformModifier final : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> mobileObjects;
    std::vector<eng::Ref<eng::GameObject>> pcObjects;
    std::vector<eng::Ref<eng::GameObject>> nonPremiumObjects;

    static void Describe(eng::TypeInfo<PlatformModifier>& t);

protected:
    void OnStart() override;

private:
    void TogglePremiumContent();
    void ToggleMobileObjects(bool newValue);
    void TogglePCObjects(bool newValue);
    void ToggleNonPreObjects(bool newValue);
};
