#pragma once
#include "platform/core/EngineCore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace eng {

/// Another live `T` among the objects kept across scene loads, or null. A component whose scene comes back
/// with every load asks this to leave the first copy, the one that survives, to do the work alone.
template <class T>
T* SurvivingCopy(EngineCore& engine, const T& self) {
    for (GameObject* o : engine.persistentScene().Objects())
        if (T* other = o->GetComponent<T>(); other && other != &self && other->IsAlive()) return other;
    return nullptr;
}

}  // namespace eng
