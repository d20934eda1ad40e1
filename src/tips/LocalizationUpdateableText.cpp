/*
 * Shows a tip by pointing one of two localized texts at the entry `tipID` of the table both share,
 * and describes its fields and setters by name.
 */
#include "tips/LocalizationUpdateableText.h"

#include "platform/kits/LocalizedText.h"

void LocalizationUpdateableText::SetRewardedTipText(const std::string& tipID) {
    // With no target set the call does nothing, so either text may be absent.
    if (rewardedLocalizedStringEvent) rewardedLocalizedStringEvent->SetReference(tableName, tipID);
}

void LocalizationUpdateableText::SetNormalTipText(const std::string& tipID) {
    if (normalLocalizedStringEvent) normalLocalizedStringEvent->SetReference(tableName, tipID);
}

void LocalizationUpdateableText::Describe(eng::TypeInfo<LocalizationUpdateableText>& t) {
    // These strings are separate from the C++ names, so renaming a member does not change them.
    t.Field("rewardedLocalizedStringEvent", &LocalizationUpdateableText::rewardedLocalizedStringEvent)
        .Field("normalLocalizedStringEvent", &LocalizationUpdateableText::normalLocalizedStringEvent)
        .Field("tableName", &LocalizationUpdateableText::tableName)
        .Op("SetRewardedTipText", &LocalizationUpdateableText::SetRewardedTipText)
        .Op("SetNormalTipText", &LocalizationUpdateableText::SetNormalTipText);
}

HE_REGISTER_COMPONENT(LocalizationUpdateableText)
