#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Remembers the native resolution on the first run and sets three quarters of it whenever its scene is
/// created.
class ResolutionHandler final : public eng::Component {
public:
    int defResHeight = 0;
    int defResWidth = 0;

    static void Describe(eng::TypeInfo<ResolutionHandler>& t);

protected:
    void OnCreate() override;
};
