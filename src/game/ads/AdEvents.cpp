/*
 * Connects an ad's events to log lines and, for closing and failing to open, to the caller's
 * follow-up.
 */
#include "game/ads/AdEvents.h"

#include <fmt/format.h>

void RegisterLoggedAdEvents(eng::Component& unit, const eng::ads::AdHandle& ad, const std::string& what,
                            std::function<void()> onClosed, std::function<void()> onFailed) {
    // The handlers keep a pointer to the unit's log rather than to the unit, so that log must
    // outlive the ad's events.
    eng::Log* log = &unit.log();
    ad->OnAdPaid = [log, what](eng::ads::AdValue v) {
        log->Info(fmt::format("{} paid {} {}.", what, v.value, v.currencyCode));
    };
    ad->OnAdImpressionRecorded = [log, what] { log->Info(what + " recorded an impression."); };
    ad->OnAdClicked = [log, what] { log->Info(what + " was clicked."); };
    ad->OnAdFullScreenContentOpened = [log, what] { log->Info(what + " full screen content opened."); };
    ad->OnAdFullScreenContentClosed = [log, what, onClosed] {
        log->Info(what + " full screen content closed.");
        // An empty follow-up is allowed; without the test, calling an empty std::function would
        // throw.
        if (onClosed) onClosed();
    };
    ad->OnAdFullScreenContentFailed = [log, what, onFailed](eng::ads::AdError e) {
        log->Error(what + " failed to open full screen content with error : " + e.ToString());
        if (onFailed) onFailed();
    };
}
