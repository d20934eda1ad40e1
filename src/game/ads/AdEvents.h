#pragma once
#include <functional>
#include <string>

#include "platform/adsdk/Ads.h"

/// Subscribes the six logged event handlers of a rewarded or app-open ad;
/// `what` starts each line
/// ("Rewarded ad", "App open ad"). `onClosed` and `onFailed` run after their
/// lines.
void RegisterLoggedAdEvents(eng::Component& unit, const eng::ads::AdHandle& ad, const std::string& what,
                            std::function<void()> onClosed, std::function<void()> onFailed);
