#pragma once
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace test {

/// An engine with an in-memory store, a log capture and a fixed 1/60 s frame.
struct Harness {
    explicit Harness(eng::EngineOptions o = {});
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::LogCapture> logs;

    /// Loads a scene from JSON text as the only scene; returns the loader's error ("" when it loaded).
    std::string Load(const std::string& sceneJson, int index = 2);
    /// Loads a fixture file from tests/fixtures.
    std::string LoadFixture(const std::string& name, int index = 2);
    void Frames(int n, float dt = 1.0f / 60.0f);
    void Seconds(float s, float dt = 1.0f / 60.0f);
    eng::GameObject* Find(const std::string& pathOrName) const;
    template <class T>
    T* Get(const std::string& object) const {
        auto* o = Find(object);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

std::string FixturePath(const std::string& name);

/// Checks and plays one runner line on `engine` as a script would; "" when it ran, else what the runner
/// says is wrong (without the file and line).
std::string RunLine(eng::Engine& engine, const std::string& line);

}  // namespace test
