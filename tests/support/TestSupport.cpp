#include "support/TestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/SceneLoader.h"
#include "runner/Runner.h"

namespace test {

namespace {
// CTest runs every test in a process of its own, many at once: each process gets its own temporary folder,
// so tests that write files under ::testing::TempDir() never share one.
struct PrivateTempDir {
    std::string dir;
    PrivateTempDir() {
        char tmpl[] = "/tmp/he-test-XXXXXX";
        if (const char* d = ::mkdtemp(tmpl)) {
            dir = d;
            ::setenv("TEST_TMPDIR", d, 1);
        }
    }
    ~PrivateTempDir() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
} privateTempDir;
}  // namespace

Harness::Harness(eng::EngineOptions o) {
    engine = std::make_unique<eng::Engine>(std::move(o));
    logs = std::make_unique<eng::LogCapture>(engine->log);
}

std::string Harness::Load(const std::string& sceneJson, int index) {
    // The folder is private to this process (see PrivateTempDir), so the scene keeps a plain name.
    const std::string path = ::testing::TempDir() + "fixture-" + std::to_string(index) + ".json";
    {
        std::ofstream out(path);
        out << sceneJson;
    }
    eng::Error err;
    engine->LoadSceneFile(path, index, &err);
    return err.text();
}

std::string Harness::LoadFixture(const std::string& name, int index) {
    eng::Error err;
    engine->LoadSceneFile(FixturePath(name), index, &err);
    return err.text();
}

void Harness::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine->Frame(dt);
}

void Harness::Seconds(float s, float dt) {
    const int n = static_cast<int>(s / dt + 0.5f);
    Frames(n, dt);
}

eng::GameObject* Harness::Find(const std::string& p) const {
    return engine->FindObject(p);
}

std::string FixturePath(const std::string& name) {
    return std::string(HE_SOURCE_DIR) + "/tests/fixtures/" + name;
}

std::string RunLine(eng::Engine& engine, const std::string& line) {
    runner::Scenario scenario(engine, 1.0f / 60.0f, "t");
    const runner::Result r = scenario.RunText(line);
    if (r.code() == 0) return "";
    const std::string message = r.error.text();
    return message.rfind("t:1: ", 0) == 0 ? message.substr(5) : message;
}

}  // namespace test
