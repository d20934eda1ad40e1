#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

/// What the player calls a usable object: its short name, shown under the crosshair while it is the target
/// and beside the drop button while it is carried, with the picture of it the HUD shows then.
class InteractableName final : public eng::Component {
public:
    std::string entry;  // the name's entry in the "UI Text" table
    eng::Sprite icon;   // for an item: its picture on the HUD while carried
    std::string hint;   // for a tool: the entry of what it is for, told once it is taken

    /// The name in the current language; the entry itself until the tables are in.
    std::string Text();

    static void Describe(eng::TypeInfo<InteractableName>& t);
};

/// The name of `object` in the current language, or "" when it has none.
std::string NameOf(eng::GameObject* object);
