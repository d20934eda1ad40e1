/*
 * Exposes the step's one field, lineKeyName, by name.
 */
#include "game/tips/TipStepLine.h"

void TipStepLine::Describe(eng::TypeInfo<TipStepLine>& t) {
    t.Field<&TipStepLine::lineKeyName>("lineKeyName");
}
