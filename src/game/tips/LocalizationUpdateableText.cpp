/*
 * Forwards tip entry ids to three localized labels, all looked up in the one table named by
 * tableName. Each label is optional, and a call for an unset one does nothing.
 */
#include "game/tips/LocalizationUpdateableText.h"

#include "platform/localization/LocalizedText.h"

void LocalizationUpdateableText::SetRewardedTipText(const std::string& tipID) {
    if (rewardedLocalizedStringEvent) rewardedLocalizedStringEvent->SetReference(tableName, tipID);
}

void LocalizationUpdateableText::SetNormalTipText(const std::string& tipID) {
    if (normalLocalizedStringEvent) normalLocalizedStringEvent->SetReference(tableName, tipID);
}

void LocalizationUpdateableText::SetRewardedTipRoom(const std::string& roomID) {
    if (!roomLocalizedStringEvent) return;
    // The label's whole object is switched, and on before the new reference is set. TipsManager
    // passes an empty id when the next step has neither a room nor a line of its own, so an old
    // room name does not linger.
    roomLocalizedStringEvent->gameObject().SetActive(!roomID.empty());
    if (!roomID.empty()) roomLocalizedStringEvent->SetReference(tableName, roomID);
}

void LocalizationUpdateableText::Describe(eng::TypeInfo<LocalizationUpdateableText>& t) {
    t.Field<&LocalizationUpdateableText::rewardedLocalizedStringEvent>("rewardedLocalizedStringEvent")
        .Field<&LocalizationUpdateableText::normalLocalizedStringEvent>("normalLocalizedStringEvent")
        .Field<&LocalizationUpdateableText::roomLocalizedStringEvent>("roomLocalizedStringEvent")
        .Field<&LocalizationUpdateableText::tableName>("tableName")
        .Op<&LocalizationUpdateableText::SetRewardedTipText>("SetRewardedTipText")
        .Op<&LocalizationUpdateableText::SetNormalTipText>("SetNormalTipText")
        .Op<&LocalizationUpdateableText::SetRewardedTipRoom>("SetRewardedTipRoom");
}
