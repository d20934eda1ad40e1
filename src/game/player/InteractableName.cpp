/*
 * Resolves an object's display name through the UI text lookup, with the entry itself as fallback.
 */
#include "game/player/InteractableName.h"

#include "game/core/UIText.h"

std::string InteractableName::Text() {
    return ui::Text(engine(), entry, entry);
}

std::string NameOf(eng::GameObject* object) {
    auto* name = object ? object->GetComponent<InteractableName>() : nullptr;
    // A null object, a missing component and an empty entry all give "".
    return name && !name->entry.empty() ? name->Text() : std::string();
}

void InteractableName::Describe(eng::TypeInfo<InteractableName>& t) {
    t.Field<&InteractableName::entry>("entry")
        .Field<&InteractableName::icon>("icon")
        .Field<&InteractableName::hint>("hint");
}
