/*
 * Picks the material to light up at start, then switches its unlit look on and off as the player's
 * aim comes and goes.
 */
#include "game/player/ObjectHighlighter.h"

void ObjectHighlighter::OnStart() {
    // The object's own renderer comes first; a child's is used only if that leaves no material. A
    // material set beforehand stays when the object has no renderer of its own.
    if (auto* own = gameObject().GetComponent<eng::MeshRenderer>()) materialForHighlight = own->material;
    if (!materialForHighlight)
        if (auto* child = gameObject().GetComponentInChildren<eng::MeshRenderer>(true))
            materialForHighlight = child->material;
    // Further parts of the same visual share the instance so the whole object lights up together.
    if (secondRenderer) secondRenderer->SetMaterial(materialForHighlight);
    if (thirdRenderer) thirdRenderer->SetMaterial(materialForHighlight);
}

void ObjectHighlighter::ToggleUnlit(bool newValue) {
    if (newValue) {
        if (materialForHighlight) {
            materialForHighlight->SetKeyword("UNLIT", true);
            materialForHighlight->SetFloat("UNLIT", 1.0f);
        }
        unlit = true;
    } else if (unlit) {
        // PlayerHandler switches off the listed highlighters it isn't aiming at frame after frame;
        // the unlit check spares those already dark the material writes.
        if (materialForHighlight) {
            materialForHighlight->SetKeyword("UNLIT", false);
            materialForHighlight->SetFloat("UNLIT", 0.0f);
        }
        unlit = false;
    }
}

void ObjectHighlighter::PlayerPoint(bool playerLooking) {
    ToggleUnlit(playerLooking);
}

void ObjectHighlighter::Describe(eng::TypeInfo<ObjectHighlighter>& t) {
    t.Field<&ObjectHighlighter::materialForHighlight>("materialForHighlight")
        .Field<&ObjectHighlighter::secondRenderer>("secondRenderer")
        .Field<&ObjectHighlighter::thirdRenderer>("thirdRenderer")
        .Field<&ObjectHighlighter::unlit>("unlit")
        .Op<&ObjectHighlighter::ToggleUnlit>("ToggleUnlit")
        .Op<&ObjectHighlighter::PlayerPoint>("PlayerPoint");
}
