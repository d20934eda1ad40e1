#pragma once
#include <set>
#include <vector>

#include "platform/adsdk/Ads.h"
#include "platform/uikit/ScreenLayer.h"

namespace eng::ads {

/// The strip a banner ad of `size` takes at the top or bottom edge of a `screenW` x `screenH` screen:
/// centred, at its designed size scaled with the screen's height, narrowed to fit a portrait screen.
Rect BannerRect(float screenW, float screenH, AdSize size, AdPosition position);

/// The ads on the screen, the top layer over the UI: banners on their edges (the layout keeps clear of
/// them), and the full-screen ad on show, which takes every press, touch, key and button until it closes.
/// Any of them closes it; a finger that closed it is taken until it lifts. The window and the runner feed
/// the same input, so an ad closes the same way in both.
class AdScreen final : public Subsystem, public ScreenLayer {
public:
    void EdgeCovers(float screenW, float screenH, std::vector<EdgeCover>& out) const override;
    void TakeInput(Input& input) override;
    void Draw(const Engine& engine, std::vector<UIDrawCmd>& out) const override;

private:
    std::set<int> takenTouches_;
};

}  // namespace eng::ads
