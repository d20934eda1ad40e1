#pragma once
#include <vector>

#include "platform/camera/RetroEffect.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Applies the stored particle and frame-rate choices when the gameplay scene starts.
class GraphicSettingsSetter final : public eng::Component {
public:
    std::vector<eng::Ref<eng::RetroEffect>> psxCamera;
    std::vector<eng::Ref<eng::GameObject>> particles;

    static void Describe(eng::TypeInfo<GraphicSettingsSetter>& t);

protected:
    void OnStart() override;

private:
    bool GetParticleSettingData();
    void SetParticleSetting(bool newValue);
    int GetFrameRateData();
    void SetFrameRateSetting(int newValue);
};
