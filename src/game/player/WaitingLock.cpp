/*
 * Answers a use with a tip for as long as openedBy has not reported done. Nothing is cached: Holds
 * asks again on each call, so Refuse falls silent without being told.
 */
#include "game/player/WaitingLock.h"

#include "game/core/GameRegistry.h"
#include "game/core/UseDone.h"

bool WaitingLock::Holds() const {
    return !openedBy || !ReportsDone(*openedBy);
}

void WaitingLock::Refuse() {
    if (!Holds()) return;
    // As long as every other refusal stays.
    if (GameRegistry* registry = GameRegistry::Live()) registry->GetNormalTipMessage(tipIndex, 7.0f, 0.0f);
}

void WaitingLock::Describe(eng::TypeInfo<WaitingLock>& t) {
    t.Field<&WaitingLock::tipIndex>("tipIndex")
        .Field<&WaitingLock::openedBy>("openedBy")
        .Op<&WaitingLock::Refuse>("Refuse");
}
