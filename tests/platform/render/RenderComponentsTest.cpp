/*
 * Loads one small JSON scene into a test harness and checks the mesh, light and particle
 * components it creates. Tests fetch components by object name, change them directly or through
 * their bound operations, and run the engine forward when time matters. Light intensity and
 * falloff are computed from their arguments, so those checks need no frames.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "runner/StateDump.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// Handle gives no material and Lamp no kind, range or flicker, so the scene also covers components
// that rely on defaults.
const char* kScene = R"({"name": "render", "objects": [
  {"name": "Door", "position": [0, 0, 3], "components": [
     {"type": "MeshRenderer", "shape": "door",
      "material": {"color": [0.5, 0.4, 0.3, 1], "texture": "wood", "seed": 4, "emissive": [0, 0, 0]}}]},
  {"name": "Handle", "components": [{"type": "MeshRenderer", "shape": "sphere"}]},
  {"name": "Fire", "position": [1, 0, 0], "components": [
     {"type": "ParticleEmitter", "kind": "Fire", "rate": 30, "lifetime": 0.5, "maxParticles": 10},
     {"type": "Light", "kind": "Point", "intensity": 2, "range": 5, "flicker": 0.8}]},
  {"name": "Lamp", "components": [{"type": "Light", "intensity": 1.5}]}
]})";

TEST(RenderComponents, SceneFieldsLoadAndTheHighlightSwitchActsOnTheInstance) {
    test::Harness h;
    ASSERT_EQ(h.Load(kScene), "");
    auto* door = h.Get<MeshRenderer>("Door");
    auto* handle = h.Get<MeshRenderer>("Handle");
    ASSERT_TRUE(door && handle);
    EXPECT_EQ(door->shape, "door");
    EXPECT_EQ(door->material->texture, "wood");
    EXPECT_EQ(door->material->seed, 4);
    EXPECT_NE(door->material, handle->material) << "each renderer owns its instance";

    // As the highlighter does it: keyword and float on, then off again.
    door->SetKeyword("UNLIT", true);
    // Enabling the keyword twice must store it once, as the size check below shows; otherwise a
    // single disable could leave a copy behind.
    door->SetKeyword("UNLIT", true);
    door->SetFloat("UNLIT", 1);
    EXPECT_TRUE(door->material->Unlit());
    EXPECT_EQ(door->material->keywords.size(), 1u);
    EXPECT_FALSE(handle->material->Unlit());
    door->SetKeyword("UNLIT", false);
    door->SetFloat("UNLIT", 0);
    EXPECT_FALSE(door->material->Unlit());

    // A second renderer given the instance lights up with it; a null instance is refused.
    handle->SetMaterial(door->material);
    // If null cleared or replaced the material, Handle would no longer share Door's instance and
    // the next switch would not show on it.
    handle->SetMaterial(nullptr);
    door->SetKeyword("UNLIT", true);
    EXPECT_TRUE(handle->material->Unlit());

    const std::string dump = runner::DumpState(*h.engine).dump();
    EXPECT_NE(dump.find("UNLIT"), std::string::npos) << "the state dump shows the switch";
}

TEST(RenderComponents, BoundOperationsReachTheMaterial) {
    test::Harness h;
    ASSERT_EQ(h.Load(kScene), "");
    auto* door = h.Get<MeshRenderer>("Door");
    const OpDesc* setKeyword = door->type().FindOp("SetKeyword");
    const OpDesc* setFloat = door->type().FindOp("SetFloat");
    ASSERT_TRUE(setKeyword && setFloat);
    // Operations need a load context even outside a load. The arguments here are plain values, so
    // object lookup can return null.
    struct Ctx : LoadContext {
        Ctx() : LoadContext(nullptr, "test") { immediate_ = true; }
        GameObject* FindObject(const std::string&) override { return nullptr; }
    } ctx;
    EXPECT_EQ(setKeyword->invoke(door, {"UNLIT", true}, ctx, nullptr), "");
    EXPECT_EQ(setFloat->invoke(door, {"Glow", 0.25}, ctx, nullptr), "");
    EXPECT_TRUE(door->material->IsKeywordEnabled("UNLIT"));
    EXPECT_FLOAT_EQ(door->material->GetFloat("Glow"), 0.25f);
}

// An unknown field is an error and not silently skipped, so the misspelt "colour" fails the load.
// The message names the object as well as the field.
TEST(RenderComponents, BadMaterialFieldsFailTheLoadNamingTheField) {
    test::Harness h;
    const std::string err = h.Load(R"({"name": "bad", "objects": [{"name": "Box", "components": [
        {"type": "MeshRenderer", "material": {"colour": [1, 1, 1, 1]}}]}]})");
    EXPECT_NE(err.find("colour"), std::string::npos) << err;
    EXPECT_NE(err.find("Box"), std::string::npos) << err;
}

TEST(RenderComponents, FlickerWaversWithinItsAmountAndFalloffEndsAtTheRange) {
    test::Harness h;
    ASSERT_EQ(h.Load(kScene), "");
    const Light* fire = h.Get<Light>("Fire");
    const Light* lamp = h.Get<Light>("Lamp");
    float lo = 1e9f, hi = 0;
    // Samples about 9.6 seconds in steps of 0.016. With intensity 2 and flicker 0.8 the light must
    // stay between 2 * (1 - 0.8) = 0.4 and 2.
    for (int i = 0; i < 600; ++i) {
        const double t = i * 0.016;
        EXPECT_FLOAT_EQ(lamp->IntensityAt(t), 1.5f) << "a steady lamp";
        lo = std::min(lo, fire->IntensityAt(t));
        hi = std::max(hi, fire->IntensityAt(t));
    }
    EXPECT_GE(lo, 2 * (1 - 0.8f));
    EXPECT_LE(hi, 2.0f);
    EXPECT_GT(hi - lo, 0.4f) << "a fire visibly wavers";

    EXPECT_FLOAT_EQ(LightFalloff(0, 5), 1);
    EXPECT_EQ(LightFalloff(5, 5), 0);
    EXPECT_EQ(LightFalloff(7, 5), 0);
    // A range of zero gives no light, even though the formula could otherwise divide by it.
    EXPECT_EQ(LightFalloff(1, 0), 0);
    // Falloff may stay level but must not rise with distance, checked in steps of 0.25 up to the
    // range.
    for (float d = 0; d < 5; d += 0.25f) EXPECT_GE(LightFalloff(d, 5), LightFalloff(d + 0.25f, 5));
}

TEST(RenderComponents, ParticlesRiseStayBoundedFreezeWhenPausedAndStopWhenSwitchedOff) {
    test::Harness h;
    ASSERT_EQ(h.Load(kScene), "");
    auto* fire = h.Get<ParticleEmitter>("Fire");
    h.Seconds(1);
    ASSERT_FALSE(fire->particles().empty());
    // A rate of 30 per second with a life of 0.5 seconds would keep about 15 alive, so the limit
    // of 10 is what holds here.
    EXPECT_LE(fire->particles().size(), 10u);
    for (const Particle& p : fire->particles()) {
        EXPECT_GT(p.velocity.y, 0) << "flames go up";
        EXPECT_NEAR(p.position.x, 1, 0.5f) << "born at the emitter";
        EXPECT_LT(p.age, p.life);
    }
    h.engine->time.timeScale = 0;
    // Takes a copy; a reference would follow the particle and make the comparison below
    // meaningless.
    const auto frozen = fire->particles().front().position;
    h.Frames(10);
    EXPECT_EQ(fire->particles().front().position, frozen);
    h.engine->time.timeScale = 1;

    // The switch is set per engine, and the flames are checked after one frame has run. Once it is
    // back on, the emitter fills again by itself.
    ParticleEmitter::SetParticlesEnabled(*h.engine, false);
    h.Frames(1);
    EXPECT_TRUE(fire->particles().empty());
    EXPECT_FALSE(ParticleEmitter::ParticlesEnabled(*h.engine));
    ParticleEmitter::SetParticlesEnabled(*h.engine, true);
    h.Seconds(0.5f);
    EXPECT_FALSE(fire->particles().empty());

    // No frame runs between this call and the check, so deactivating has to clear the particles at
    // once.
    fire->gameObject().SetActive(false);
    EXPECT_TRUE(fire->particles().empty()) << "a hidden fire leaves no flames hanging";
}

}  // namespace
}  // namespace eng
