#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// On a step of the tips that a player could miss in its room (the crate with the vent behind it, the
/// boarded door): the line a rewarded tip shows when this step is the next one, naming the thing and its
/// room instead of the room alone.
class TipStepLine final : public eng::Component {
public:
    std::string lineKeyName;  // localization entry of the line

    static void Describe(eng::TypeInfo<TipStepLine>& t);
};
