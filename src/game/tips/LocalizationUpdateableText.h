#pragma once
#include <string>

#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

namespace eng {
class LocalizedText;
}

/// Points the two tip labels at entries of one localization table.
class LocalizationUpdateableText final : public eng::Component {
public:
    eng::Ref<eng::LocalizedText> rewardedLocalizedStringEvent;
    eng::Ref<eng::LocalizedText> normalLocalizedStringEvent;
    eng::Ref<eng::LocalizedText> roomLocalizedStringEvent;  // the tips panel's line naming a room
    std::string tableName = "UI Text";

    /// The rewarded tip's label shows entry `tipID` of `tableName` in the current language.
    void SetRewardedTipText(const std::string& tipID);
    /// The normal tip's label shows entry `tipID` of `tableName` in the current language.
    void SetNormalTipText(const std::string& tipID);
    /// The room line shows entry `roomID` of `tableName`; an empty id hides the line.
    void SetRewardedTipRoom(const std::string& roomID);

    static void Describe(eng::TypeInfo<LocalizationUpdateableText>& t);
};
