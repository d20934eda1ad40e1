#pragma once
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// A way shut until something elsewhere in the house happens (a panel pressed, the fireplace lit), which no
/// carried item opens. The object is not yet usable, but the view ray still names it and a use is answered
/// with this refusal, so a player learns it waits for something and not for a tool.
class WaitingLock final : public eng::Component {
public:
    int tipIndex = 11;                   // the normal tip that answers a use
    eng::Ref<eng::GameObject> openedBy;  // reports its work done once the way is open; unset waits for good

    /// True until `openedBy` reports its work done.
    bool Holds() const;
    /// Asks for the refusal tip while the lock holds; nothing after.
    void Refuse();

    static void Describe(eng::TypeInfo<WaitingLock>& t);
};
