#pragma once
#include "platform/core/GameObject.h"

/// Whether `o` says its own use is done: a component's "ObjectInteracted", a slot's "keyInserted" or the
/// killer's "KillerRelease" set.
bool ReportsDone(const eng::GameObject& o);
