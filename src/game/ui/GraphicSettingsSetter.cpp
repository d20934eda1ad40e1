/*
 * Reads the stored choices once at start and passes them to the scene: particles to the listed
 * objects and to the emitters in general, the frame rate to each active camera effect as its cap.
 */
#include "game/ui/GraphicSettingsSetter.h"

#include "game/core/PlayerPrefsHandler.h"
#include "platform/engine/Engine.h"
#include "platform/render/ParticleEmitter.h"

void GraphicSettingsSetter::OnStart() {
    SetParticleSetting(GetParticleSettingData());
    SetFrameRateSetting(GetFrameRateData());
}

bool GraphicSettingsSetter::GetParticleSettingData() {
    // With nothing stored, particles are on and the cap below is 60, the same defaults the
    // settings handler uses.
    if (!prefs().HasKey(PlayerPrefsHandler::PKE_SETTINGS_PARTICLE)) return true;
    // Any value but 0 counts as on, even one the settings label shows as an error.
    return prefs().GetInt(PlayerPrefsHandler::PKE_SETTINGS_PARTICLE) != 0;
}

void GraphicSettingsSetter::SetParticleSetting(bool newValue) {
    for (auto& p : particles)
        if (p) p->SetActive(newValue);
    // Emitters not listed here (item glints, dust) follow the same choice.
    eng::ParticleEmitter::SetParticlesEnabled(engine(), newValue);
}

int GraphicSettingsSetter::GetFrameRateData() {
    if (!prefs().HasKey(PlayerPrefsHandler::PKE_SETTINGS_FRAMERATE)) return 60;
    const int stored = prefs().GetInt(PlayerPrefsHandler::PKE_SETTINGS_FRAMERATE);
    SetFrameRateSetting(stored);
    return stored;
}

void GraphicSettingsSetter::SetFrameRateSetting(int newValue) {
    for (auto& effect : psxCamera) {
        // Only the effect's own flag counts: an effect under an inactive parent still takes the cap.
        if (!effect || !effect->gameObject().activeSelf()) continue;
        // The cap is set before ApplyChanges, so the call works with the new value; -1 is passed
        // on unchanged.
        effect->frameRateCap = newValue;
        effect->ApplyChanges();
    }
}

void GraphicSettingsSetter::Describe(eng::TypeInfo<GraphicSettingsSetter>& t) {
    t.Field<&GraphicSettingsSetter::psxCamera>("psxCamera")
        .Field<&GraphicSettingsSetter::particles>("particles");
}
