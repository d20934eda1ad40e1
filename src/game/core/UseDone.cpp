/*
 * Finds completion flags by their described names, so callers need not know the component types;
 * one flag set on one component is enough.
 */
#include "game/core/UseDone.h"

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

bool ReportsDone(const eng::GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->described()) continue;
        for (const char* flag : {"ObjectInteracted", "keyInserted", "KillerRelease"})
            if (const eng::FieldDesc* f = c->type().FindField(flag);
                f && f->write(c->type().cast(c.get())) == true)
                return true;
    }
    return false;
}
