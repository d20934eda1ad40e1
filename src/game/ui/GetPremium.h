#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// The control that offers the premium edition; neither the premium edition nor a build without the
/// edition's address shows it.
class GetPremium final : public eng::Component {
public:
    /// Opens the premium edition's page (a build setting) with the system.
    void GoToPremium();

    static void Describe(eng::TypeInfo<GetPremium>& t);

protected:
    void OnStart() override;
};
