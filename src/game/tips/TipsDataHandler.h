#pragma once
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/uikit/UI.h"

/// One rewarded tip: its pictures and the localization entry of its text.
struct TipList {
    std::string tipName;  // for designers only
    int imageCount = 1;   // 1, 2 or 3; anything else shows three
    std::string tipKeyName;
    std::vector<eng::Sprite> tipSprites;
    // What the tip leads the player through, in the order it is done; the tips panel names the room of
    // the step after the furthest one done.
    std::vector<eng::Ref<eng::GameObject>> tipSteps;
    static void Describe(eng::TypeInfo<TipList>& t);
};

/// One normal tip: the localization entry of its line.
struct normalTipList {
    std::string tipName;  // for designers only
    std::string tipKeyName;
    static void Describe(eng::TypeInfo<normalTipList>& t);
};

/// The tip catalogue, filled in the scene and only read by the game.
class TipsDataHandler final : public eng::Component {
public:
    std::vector<TipList> tipList;
    std::vector<normalTipList> normalTipLists;

    static void Describe(eng::TypeInfo<TipsDataHandler>& t);
};
