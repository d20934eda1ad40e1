/*
 * Checks which menu objects are shown or hidden for the build at hand: touch against desktop
 * controls, objects that belong to the edition with ads, the premium offer and the Quit control.
 * Each case builds a harness with its engine options, loads a scene, runs one frame and reads
 * activeSelf. The edition, the store address and the web page switch are engine options, so they
 * must be set before the harness exists. PlatformModifier also depends on a registry in the scene
 * for its ad objects, which is why one scene comes without it.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ui/GetPremium.h"
#include "platform/device/Device.h"
#include "support/TestSupport.h"

namespace {

// The same scene without its registry, as the main menu would be.
std::string WithoutRegistry() {
    // The two ad objects start in opposite states, BannerSpot off and MoreHidesOffer on. With a
    // registry and ads they would end up the other way round, so finding both unchanged shows that
    // neither was touched.
    return R"({"name": "menu_platform_noreg", "objects": [
        {"name": "TouchStick"}, {"name": "DesktopPlayer"}, {"name": "BannerSpot", "active": false},
        {"name": "MoreHidesOffer"},
        {"name": "Platform", "components": [{"type": "PlatformModifier", "mobileObjects": ["TouchStick"],
          "pcObjects": ["DesktopPlayer"], "nonPremiumObjects": ["BannerSpot", "MoreHidesOffer"]}]}]})";
}

eng::EngineOptions Edition(bool premium) {
    eng::EngineOptions o;
    o.premiumEdition = premium;
    return o;
}

TEST(PlatformModifier, TouchSideOnDesktopSideOffWithOneLinePerTouchObject) {
    test::Harness h;
    ASSERT_EQ(h.LoadFixture("menu_platform.json"), "");
    h.Frames(1);
    EXPECT_TRUE(h.Find("TouchStick")->activeSelf());
    EXPECT_TRUE(h.Find("TouchLook")->activeSelf());
    EXPECT_FALSE(h.Find("DesktopPlayer")->activeSelf());
    EXPECT_EQ(h.logs->Count("TouchStick Status: True"), 1);
    EXPECT_EQ(h.logs->Count("TouchLook Status: True"), 1);
    // The total over all status lines equals the two touch objects, so nothing is logged for the
    // desktop or ad objects.
    EXPECT_EQ(h.logs->Count(" Status: "), 2);
}

TEST(PlatformModifier, PremiumEditionHidesTheAdOnlyObjects) {
    // BannerSpot follows the edition, while MoreHidesOffer is off in both rounds: this component
    // may hide it, but showing it is left to others.
    for (bool premium : {false, true}) {
        test::Harness h(Edition(premium));
        ASSERT_EQ(h.LoadFixture("menu_platform.json"), "");
        h.Frames(1);
        EXPECT_EQ(h.Find("BannerSpot")->activeSelf(), !premium) << premium;
        EXPECT_FALSE(h.Find("MoreHidesOffer")->activeSelf()) << "never shown by this component";
    }
}

TEST(PlatformModifier, WithoutARegistryTheAdOnlyObjectsKeepTheirSceneState) {
    // The premium edition is on, yet it has no effect on the ad objects here; the desktop player
    // is still switched off, so that part works without a registry.
    test::Harness h(Edition(true));
    ASSERT_EQ(h.Load(WithoutRegistry()), "");
    h.Frames(1);
    EXPECT_FALSE(h.Find("BannerSpot")->activeSelf());
    EXPECT_TRUE(h.Find("MoreHidesOffer")->activeSelf());
    EXPECT_FALSE(h.Find("DesktopPlayer")->activeSelf());
}

TEST(PlatformModifier, EmptyTouchListLogsNothing) {
    test::Harness h;
    ASSERT_EQ(
        h.Load(
            R"({"name": "empty", "objects": [{"name": "Platform", "components": [{"type": "PlatformModifier"}]}]})"),
        "");
    h.Frames(1);
    EXPECT_EQ(h.logs->Count(" Status: "), 0);
}

TEST(GetPremium, ThePremiumEditionOffersNeitherItselfNorToRemoveAds) {
    for (bool premium : {false, true}) {
        SCOPED_TRACE(premium ? "premium" : "with ads");
        eng::EngineOptions o = Edition(premium);
        o.storeURL = "https://store.example.com/p";
        test::Harness offer(o);
        ASSERT_EQ(
            offer.Load(
                R"({"name": "m", "objects": [{"name": "Offer", "components": [{"type": "GetPremium"}]}]})"),
            "");
        offer.Frames(1);
        EXPECT_EQ(offer.Find("Offer")->activeSelf(), !premium);
        // A second scene in its own harness checks the settings row for the same edition. Tips
        // must stay visible in both rounds, so hiding RemoveAds may not take the rest of the
        // settings with it.
        test::Harness settings(Edition(premium));
        ASSERT_EQ(settings.LoadFixture("menu_play_settings.json", 1), "");
        settings.Frames(1);
        EXPECT_EQ(settings.Find("RemoveAds")->activeSelf(), !premium);
        EXPECT_TRUE(settings.Find("Tips")->activeSelf());
    }
}

TEST(GetPremium, OpensTheAddressTheBuildGives) {
    eng::EngineOptions o;
    o.storeURL = "https://games.example.com/house/premium/";
    test::Harness h(o);
    ASSERT_EQ(
        h.Load(R"({"name": "p", "objects": [{"name": "Offer", "components": [{"type": "GetPremium"}]}]})"),
        "");
    auto* device = h.engine->Get<eng::Device>();
    // Called directly and without running a frame: the address must reach the device within the
    // call, once and unaltered.
    h.Get<GetPremium>("Offer")->GoToPremium();
    ASSERT_EQ(device->openedURLs().size(), 1u);
    EXPECT_EQ(device->openedURLs()[0], o.storeURL);
}

// The menu's two controls that depend on what was built: the offer of the premium edition needs an
// address to lead to, and Quit is an app's, not a browser page's.
TEST(GetPremium, OfferAndQuitFollowTheBuild) {
    // The last two fields are expected results. Quit is the opposite of webPage in every row,
    // whatever the edition; the offer is off in both premium rows although they have an address.
    struct Case {
        bool premium, webPage;
        const char* store;
        bool offer, quit;
    } cases[] = {
        {false, false, "", false, true},  // the desktop by default
        {false, false, "https://store.example.com/p", true, true},
        {true, false, "https://store.example.com/p", false, true},
        {false, true, "premium/", true, false},  // the page with ads
        {true, true, "premium/", false, false},  // the premium page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "premium " << c.premium << ", page " << c.webPage << ", '" << c.store << "'");
        eng::EngineOptions o = Edition(c.premium);
        o.webPage = c.webPage;
        o.storeURL = c.store;
        test::Harness h(o);
        ASSERT_EQ(h.Load(R"({"name": "m", "objects": [
            {"name": "Offer", "components": [{"type": "GetPremium"}]},
            {"name": "Quit", "components": [{"type": "AppOnly"}]}]})"),
                  "");
        h.Frames(1);
        EXPECT_EQ(h.Find("Offer")->activeSelf(), c.offer);
        EXPECT_EQ(h.Find("Quit")->activeSelf(), c.quit);
    }
}

}  // namespace
