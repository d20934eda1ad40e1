#pragma once
#include <string>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"
#include "platform/ui/UI.h"

/// One rewarded tip: its pictures and the localization entry of its text.
struct TipList {
    std::string tipName;  // for designers only
    int imageCount = 1;   // 1, 2 or 3; anything else shows three
    std::string tipKeyName;
    std::vector<eng::Sprite> tipSprites;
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
