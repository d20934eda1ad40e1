#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Gives a fresh installation its starting volumes and keeps the screen awake while the app runs.
class FirstTimeHandler final : public eng::Component {
public:
    static void Describe(eng::TypeInfo<FirstTimeHandler>& t);

protected:
    /// Writes the first-run keys only when "Game_FirstTime" is absent; always asks for a never-sleeping
    /// screen.
    void OnCreate() override;
};
