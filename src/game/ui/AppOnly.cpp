/*
 * Deactivates its own object at start when the options say web page.
 */
#include "game/ui/AppOnly.h"

#include "platform/engine/Engine.h"

void AppOnly::OnStart() {
    if (engine().options().webPage) gameObject().SetActive(false);
}

void AppOnly::Describe(eng::TypeInfo<AppOnly>&) {}
