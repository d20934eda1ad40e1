// Any text as a scene file, loaded into an engine that knows every engine and game component and, when it
// loads, played for a few frames: the navigation bake, the physics step and every component's first update
// run on what was built.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "game/Modules.h"
#include "platform/engine/Engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterModules();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (fuzz::PrivateFolder("scene") / "fuzz.json").string();
    // A fresh engine now and then: what survives scene loads (objects kept across loads) cannot pile up.
    static std::unique_ptr<eng::Engine> engine;
    static int uses = 0;
    if (!engine || ++uses % 256 == 0) engine = std::make_unique<eng::Engine>();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (engine->LoadSceneFile(path, 2))
        for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60.0f);
    return 0;
}
