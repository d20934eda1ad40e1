/*
 * Places and draws the ads that AdsSdk holds and turns presses into closing the full-screen one.
 * Banner size and position go through BannerRect both for the layout (EdgeCovers) and for drawing,
 * so the space kept clear matches the strip drawn. Its only own state is the set of finger ids an
 * ad has taken, kept from one TakeInput to the next. Without an AdsSdk in the engine there are no
 * covers and nothing is drawn.
 */
#include "platform/adsdk/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace eng::ads {

// For a 320 x 50 banner on 1920 x 1080, k is min(3, 6) = 3, so the strip is 960 x 150 at x = 480.
// On 720 x 1280 the width decides: k is 2.25 and the strip is 720 x 112.5.
Rect BannerRect(float sw, float sh, AdSize size, AdPosition position) {
    const float w0 = static_cast<float>(std::max(size.width, 1)),
                h0 = static_cast<float>(std::max(size.height, 0));
    // Three design pixels per banner pixel on a 1080-high screen; never wider than the screen.
    const float k = std::min(sh / 1080.0f * 3, sw / w0);
    const float w = w0 * k, h = h0 * k;
    return {(sw - w) / 2, position == AdPosition::Top ? 0 : sh - h, w, h};
}

void AdScreen::EdgeCovers(float sw, float sh, std::vector<EdgeCover>& out) const {
    const AdsSdk* sdk = engine().Get<AdsSdk>();
    if (!sdk) return;
    for (const auto& b : sdk->banners())
        if (b && b->visible())
            out.push_back({BannerRect(sw, sh, b->size(), b->position()), b->position() == AdPosition::Top});
}

void AdScreen::TakeInput(Input& in) {
    // A taken finger's lifting is taken too; then its id is free for a new touch.
    std::vector<int> lifted;
    for (const Touch& t : in.touches())
        if (t.phase == Touch::Phase::Ended && takenTouches_.count(t.id)) lifted.push_back(t.id);
    // This runs before the check for an ad on show, because a finger may still be down after the
    // ad it closed has gone.
    for (int id : takenTouches_) in.TakeTouch(id);
    for (int id : lifted) takenTouches_.erase(id);
    AdsSdk* sdk = engine().Get<AdsSdk>();
    if (!sdk || !sdk->showing()) return;
    bool pressed = in.TakePresses();
    // Ids are gathered first, so that no touch is taken while the touch list is being walked.
    std::vector<int> began;
    for (const Touch& t : in.touches())
        if (t.phase == Touch::Phase::Began) began.push_back(t.id);
    for (int id : began) {
        pressed = true;
        // A finger lifted within the same frame (a tap) has nothing more to take.
        const bool lifts = std::any_of(in.touches().begin(), in.touches().end(), [&](const Touch& u) {
            return u.id == id && u.phase == Touch::Phase::Ended;
        });
        in.TakeTouch(id);
        if (!lifts) takenTouches_.insert(id);
    }
    if (pressed) sdk->Close();
}

void AdScreen::Draw(const Engine& engine, std::vector<UIDrawCmd>& cmds) const {
    const AdsSdk* sdk = engine.Get<AdsSdk>();
    if (!sdk) return;
    const float sw = static_cast<float>(engine.screen.width), sh = static_cast<float>(engine.screen.height);
    const float k = sh / 1080.0f;
    for (const auto& b : sdk->banners()) {
        if (!b || !b->visible()) continue;
        const Rect r = BannerRect(sw, sh, b->size(), b->position());
        cmds.push_back({UIDrawCmd::Kind::Rect, r, {0.9f, 0.9f, 0.88f, 1}, {}, {}, 0, {}, nullptr});
        cmds.push_back({UIDrawCmd::Kind::Text,
                        r,
                        {0.1f, 0.1f, 0.1f, 1},
                        {},
                        "Advertisement",
                        r.h * 0.4f,
                        TextAlign::Center,
                        nullptr});
    }
    // Added after the banners, so the full-screen panel comes later in the draw list than the
    // strips.
    const AdHandle ad = sdk->showing();
    if (!ad) return;
    cmds.push_back({UIDrawCmd::Kind::Rect, {0, 0, sw, sh}, {0.05f, 0.06f, 0.08f, 1}, {}, {}, 0, {}, nullptr});
    std::string text = std::string(FormatName(ad->format())) + " advertisement";
    // The countdown is rounded up: 4.2 seconds left reads "5 s", and the line goes away at 0.
    if (ad->format() == AdFormat::Rewarded && sdk->rewardCountdown() > 0)
        text += "\nReward in " + std::to_string(static_cast<int>(std::ceil(sdk->rewardCountdown()))) + " s";
    cmds.push_back({UIDrawCmd::Kind::Text,
                    {0, sh * 0.3f, sw, sh * 0.4f},
                    {0.9f, 0.9f, 0.9f, 1},
                    {},
                    text,
                    64 * k,
                    TextAlign::Center,
                    nullptr});
    // Only a picture: TakeInput tests no position, so a press anywhere closes the ad.
    cmds.push_back({UIDrawCmd::Kind::Image,
                    {sw - 120 * k, 30 * k, 80 * k, 80 * k},
                    {0.9f, 0.9f, 0.9f, 1},
                    "close",
                    {},
                    0,
                    {},
                    nullptr});
}

}  // namespace eng::ads
