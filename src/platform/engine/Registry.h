#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/TypeInfo.h"

namespace eng {

class Subsystem;

/// Where a service runs in each of the frame's shares (Engine.h). Services of one stage run in the order
/// they were added.
enum class Stage {
    Camera,      // the virtual cameras settle the view before anything listens or draws from it
    Interface,   // UI presses are taken before anything else reads the frame's input
    Simulation,  // physics, held keys, texts, navigation, devices, the ads and the game's services
    Audio,       // after the view moved: the listener hears from where the camera is
    Render,      // last, after animation and audio
};

struct SubsystemFactory {
    std::type_index type;
    Stage stage;
    std::function<std::unique_ptr<Subsystem>()> create;
};

/// What the modules add to every Engine: their component types, by the names scenes use, and their
/// services. Each module has one Register<Module>(Registry&) function (platform/Modules.h, game/Modules.h);
/// adding the same type twice is harmless.
class Registry {
public:
    /// The registry every Engine is built from.
    static Registry& Get();

    template <class T>
    Registry& AddComponent(const char* name) {
        DescribeType<T>(name);
        return *this;
    }
    /// Every Engine built afterwards creates one S.
    template <class S>
    Registry& AddSubsystem(Stage stage) {
        for (auto& f : subsystems_)
            if (f.type == typeid(S)) return *this;
        subsystems_.push_back(
            {typeid(S), stage, []() -> std::unique_ptr<Subsystem> { return std::make_unique<S>(); }});
        return *this;
    }
    const std::vector<SubsystemFactory>& subsystems() const { return subsystems_; }

private:
    std::vector<SubsystemFactory> subsystems_;
};

}  // namespace eng
