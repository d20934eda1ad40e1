// Any text as a scene file, built into an engine that knows every engine and game component.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One engine for the whole run: a built scene that is never activated leaves nothing behind in it.
    static eng::Engine* engine = new eng::Engine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Scene scene(*engine, "fuzz", 2);
    eng::BuildSceneFromText(*engine, scene, text, "fuzz.json");
    scene.Unload();
    return 0;
}
