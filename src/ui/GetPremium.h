#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// The control that offers the premium edition; the premium edition itself does not show it.
class GetPremium final : public eng::Component {
public:
    /// Opens the premium edition's store page (a build setting) with the system.
    void GoToPremium();

    static void Describe(eng::TypeInfo<GetPremium>& t);

protected:
    void OnStart() override;
};
