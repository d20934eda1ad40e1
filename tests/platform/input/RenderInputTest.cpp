/*
 * Hands hand-built SDL events to SdlInput and checks what comes out in the engine's Input, the
 * AppEvents hooks, the ads and the pad focus. Small builders make the events, and Handle takes
 * them one at a time. Keys, axes, presses and touches are read after h.Frames has run, while quit,
 * resize and app notifications are read straight after Handle. Where touches are followed over
 * time, SdlInput::BeginFrame comes before each engine frame. Tests that need an engine build their
 * own Harness, so no state passes between them; they share only the HUD scene text.
 */
#include <gtest/gtest.h>

#include "platform/adsdk/Ads.h"
#include "platform/device/AppEvents.h"
#include "platform/input/SdlInput.h"
#include "platform/uikit/UI.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

// Only the scancode is filled in and keysym.sym stays 0, so these tests pass only while keys are
// recognised by physical position, not by the layout's key code.
SDL_Event KeyEvent(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL_Event is a union, so the type decides which member may be written. Any type but motion is
// filled in as a left button event, and xrel and yrel are then ignored.
SDL_Event Mouse(Uint32 type, int x, int y, int xrel = 0, int yrel = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = xrel;
        e.motion.yrel = yrel;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not in pixels; the id ties later
// moves and the lift to the same finger.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The two data fields carry the new width and height for a size change; the other window events
// used here leave them 0.
SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

// Three buttons in a row, at x -400, 0 and 400, so moving the focus right has a known order. Only
// Middle shows the crouch sprite, which is how the X button's binding finds it.
const char* kHud = R"({"name": "hud", "objects": [
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "components": [{"type": "UIRect", "anchoredPosition": [-400, 0]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Middle", "components": [{"type": "UIRect"}, {"type": "Image", "sprite": "crouch"}, {"type": "Button"}]},
    {"name": "Right", "components": [{"type": "UIRect", "anchoredPosition": [400, 0]}, {"type": "Image"}, {"type": "Button"}]}]}
]})";

TEST(RenderInput, ScancodesMapToTheGameKeys) {
    // Several scancodes may share one key: right shift counts as LeftShift and the keypad's Enter
    // as Enter. A scancode with no game key, such as F12, must give Unknown.
    const std::pair<SDL_Scancode, Key> cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_E, Key::E},
        {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_9, Key::Num9},
        {SDL_SCANCODE_0, Key::Num0},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_AC_BACK, Key::Back},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_RSHIFT, Key::LeftShift},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_F12, Key::Unknown},
    };
    for (auto& [sc, k] : cases) EXPECT_EQ(KeyFromScancode(sc), k) << SDL_GetScancodeName(sc);
}

TEST(RenderInput, KeysAxesAndTheBackButtonReachTheEngine) {
    test::Harness h;
    SdlInput in(*h.engine);
    in.Handle(KeyEvent(SDL_SCANCODE_W, true));
    in.Handle(KeyEvent(SDL_SCANCODE_D, true));
    in.Handle(KeyEvent(SDL_SCANCODE_AC_BACK, true));
    h.Frames(1);
    Input& i = h.engine->input;
    EXPECT_FLOAT_EQ(i.GetAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(i.GetAxis("Horizontal"), 1);
    EXPECT_TRUE(i.GetKeyDown(Key::Escape)) << "the phone's back button is Escape";
    in.Handle(KeyEvent(SDL_SCANCODE_W, true, true));  // auto-repeat is not a new press
    // Letting go of D brings Horizontal back to 0, while W, still down, stays held without
    // counting as newly pressed.
    in.Handle(KeyEvent(SDL_SCANCODE_D, false));
    h.Frames(1);
    EXPECT_FALSE(i.GetKeyDown(Key::W));
    EXPECT_TRUE(i.GetKey(Key::W));
    EXPECT_FLOAT_EQ(i.GetAxis("Horizontal"), 0);
    // The braces set the union's first member, the type, and zero the rest. No frame runs before
    // the check, so Handle itself must record the request.
    in.Handle(SDL_Event{SDL_QUIT});
    EXPECT_TRUE(in.quitRequested());
}

TEST(RenderInput, MouseLooksWhenLockedAndPressesWhenFree) {
    test::Harness h;
    ASSERT_EQ(h.Load(kHud), "");
    SdlInput in(*h.engine);
    in.SetWindowSize(2560, 1440);  // twice the game's 1280 x 720 screen
    Input& i = h.engine->input;
    i.cursorLocked = true;
    // The axes follow the relative motion, not the position: 30 becomes 3 and -10 becomes 1. The
    // vertical sign flips because SDL's y grows downwards.
    in.Handle(Mouse(SDL_MOUSEMOTION, 100, 100, 30, -10));
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1280, 720));
    h.Frames(1);
    EXPECT_FLOAT_EQ(i.GetAxis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(i.GetAxis("Mouse Y"), 1) << "moving up looks up";
    EXPECT_TRUE(i.presses().empty()) << "a locked cursor does not press the HUD";

    i.cursorLocked = false;
    // With the cursor free the same kind of motion must leave the look axes at 0, so using the HUD
    // does not turn the view.
    in.Handle(Mouse(SDL_MOUSEMOTION, 10, 10, 5, 5));
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1280, 720));
    in.BeginFrame(1 / 60.f);
    h.Frames(1);
    EXPECT_FLOAT_EQ(i.GetAxis("Mouse X"), 0);
    ASSERT_EQ(i.presses().size(), 1u);
    // The window is twice as large each way, so 1280 * 1280 / 2560 = 640 and 720 * 720 / 1440 =
    // 360.
    EXPECT_EQ(i.presses()[0], Vec2(640, 360)) << "window points land on the game's screen";
    ASSERT_EQ(i.touches().size(), 1u);
    EXPECT_EQ(i.touches()[0].phase, Touch::Phase::Began);
    // No event arrives before this frame, yet the touch must stay listed and pass from Began to
    // Stationary.
    in.BeginFrame(1 / 60.f);
    h.Frames(1);
    ASSERT_EQ(i.touches().size(), 1u) << "a held button stays a touch";
    EXPECT_EQ(i.touches()[0].phase, Touch::Phase::Stationary);
    // The release is reported as Ended for one frame, so game code can react to it, and the touch
    // is gone in the next.
    in.Handle(Mouse(SDL_MOUSEBUTTONUP, 1300, 720));
    in.BeginFrame(1 / 60.f);
    h.Frames(1);
    ASSERT_EQ(i.touches().size(), 1u);
    EXPECT_EQ(i.touches()[0].phase, Touch::Phase::Ended);
    in.BeginFrame(1 / 60.f);
    h.Frames(1);
    EXPECT_TRUE(i.touches().empty());
}

TEST(RenderInput, FingersBecomeTouchesAndPresses) {
    test::Harness h;
    SdlInput in(*h.engine);
    // The window matches the game's screen here, so a finger at 0.25, 0.5 lands on 0.25 * 1280 =
    // 320 and 0.5 * 720 = 360.
    in.SetWindowSize(1280, 720);
    Input& i = h.engine->input;
    in.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    in.Handle(Finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f));
    in.BeginFrame(1 / 60.f);
    h.Frames(1);
    EXPECT_EQ(i.presses().size(), 2u);
    ASSERT_EQ(i.touches().size(), 2u);
    EXPECT_EQ(i.touches()[0].position, Vec2(320, 360));
    in.Handle(Finger(SDL_FINGERMOTION, 7, 0.3f, 0.5f));
    // A lifted finger keeps its place in the list for the frame that reports Ended, so two touches
    // are still expected.
    in.Handle(Finger(SDL_FINGERUP, 8, 0.75f, 0.5f));
    in.Handle(Finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f));  // a finger never seen going down
    in.BeginFrame(1 / 60.f);
    h.Frames(1);
    ASSERT_EQ(i.touches().size(), 2u);
    EXPECT_EQ(i.touches()[0].phase, Touch::Phase::Moved);
    EXPECT_EQ(i.touches()[1].phase, Touch::Phase::Ended);
    // Presses last for the frame of the finger going down; moving or lifting adds none.
    EXPECT_TRUE(i.presses().empty());
}

TEST(RenderInput, WindowNotificationsAndResizes) {
    test::Harness h;
    SdlInput in(*h.engine);
    std::vector<AppEvent> seen;
    auto* events = h.engine->Get<AppEvents>();
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(h.Load(kHud), "");
    // The hook belongs to the Hud canvas, and the returned id is what Unsubscribe needs later.
    const int id = events->Subscribe(*h.Get<Canvas>("Hud"), [&](AppEvent e) { seen.push_back(e); });
    in.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    in.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    in.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));  // not minimised before: no foreground notice
    in.Handle(SDL_Event{SDL_APP_WILLENTERBACKGROUND});
    in.Handle(SDL_Event{SDL_APP_DIDENTERFOREGROUND});
    EXPECT_EQ(seen, (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::FocusGained,
                                           AppEvent::WillEnterBackground, AppEvent::DidEnterForeground}));
    EXPECT_TRUE(h.logs->Contains("App state: WillEnterBackground"));
    events->Unsubscribe(id);
    // The hook is gone, so the count stays at 4, but inBackground must still follow the window
    // with nobody listening.
    in.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(events->inBackground());

    int w = 0, hh = 0;
    // With no resize waiting, TakeResize returns false; after a size change it hands the size over
    // a single time.
    EXPECT_FALSE(in.TakeResize(w, hh));
    in.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    ASSERT_TRUE(in.TakeResize(w, hh));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(hh, 600);
    EXPECT_FALSE(in.TakeResize(w, hh)) << "taken once";
}

TEST(RenderInput, TheAdsHearEachMoveToTheBackgroundAndBackOnce) {
    test::Harness h;
    SdlInput in(*h.engine);
    ASSERT_EQ(h.Load(kHud), "");
    auto* sdk = h.engine->Get<ads::AdsSdk>();
    ASSERT_NE(sdk, nullptr);
    std::vector<ads::AppState> heard;
    sdk->SubscribeAppState(*h.Get<Canvas>("Hud"), [&](ads::AppState s) { heard.push_back(s); });
    // Each call delivers its events together and then runs one frame, so a batch stands for what
    // SDL reports within a single frame.
    auto send = [&](std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) in.Handle(e);
        h.Frames(1);
    };
    using S = ads::AppState;
    // Both changes fall in one frame and must still be heard as two, in order, not cancelled out.
    send({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(heard, (std::vector<S>{S::Background, S::Foreground})) << "another window took the focus";
    heard.clear();
    // Minimising loses the focus too; on the way back the focus may come before or after the restore.
    send({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)});
    // Four window events over two frames must give one Background and one Foreground, so repeated
    // causes of the same state are merged.
    send({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(heard, (std::vector<S>{S::Background, S::Foreground}));
    heard.clear();
    send({SDL_Event{SDL_APP_WILLENTERBACKGROUND}, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    send({SDL_Event{SDL_APP_DIDENTERFOREGROUND}, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_EQ(heard, (std::vector<S>{S::Background, S::Foreground})) << "a phone's suspend and resume";
    heard.clear();
    send({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(heard.empty()) << "already in the foreground";
}

TEST(RenderInput, HooksOfDestroyedOwnersAreDropped) {
    test::Harness h;
    ASSERT_EQ(h.Load(kHud), "");
    auto* events = h.engine->Get<AppEvents>();
    int calls = 0;
    events->Subscribe(*h.Get<Image>("Left"), [&](AppEvent) { ++calls; });
    int selfCalls = 0, selfId = 0;
    // The id is captured by reference because Subscribe returns it only after the hook has been
    // made; it is set by the time Notify calls the hook.
    selfId = events->Subscribe(*h.Get<Image>("Right"), [&](AppEvent) {
        ++selfCalls;
        events->Unsubscribe(selfId);
    });
    // The second hook removes itself during this call, so Notify must cope with its subscriptions
    // changing while it goes through them.
    events->Notify(AppEvent::FocusLost);
    // No frame runs between the destruction and the next Notify, so the hook must fall silent at
    // once; calls therefore stays at 1.
    h.engine->activeScene()->Destroy(h.Find("Left"));
    events->Notify(AppEvent::FocusGained);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(selfCalls, 1) << "a hook may unsubscribe itself";
}

// Only the type tells a press from a release, as cbutton.state is left 0.
SDL_Event Pad(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

TEST(RenderInput, GamepadButtonsPlayTheirBindingsAndTheDpadDrivesTheMenu) {
    test::Harness h;
    ASSERT_EQ(h.Load(kHud), "");
    SdlInput in(*h.engine);
    Input& i = h.engine->input;
    // Press and release arrive in the same frame, so what follows relies on the press being seen
    // even though the button is no longer held.
    auto tap = [&](SDL_GameControllerButton b) {
        in.Handle(Pad(b, true));
        in.Handle(Pad(b, false));
        h.Frames(1);
    };
    // Without a focus, A interacts, B drops and Start pauses, as E, G and Escape do.
    in.Handle(Pad(SDL_CONTROLLER_BUTTON_A, true));
    in.Handle(Pad(SDL_CONTROLLER_BUTTON_B, true));
    in.Handle(Pad(SDL_CONTROLLER_BUTTON_START, true));
    h.Frames(1);
    EXPECT_TRUE(i.GetKeyDown(Key::E));
    EXPECT_TRUE(i.GetKeyDown(Key::G));
    EXPECT_TRUE(i.GetKeyDown(Key::Escape));
    EXPECT_TRUE(i.GetActionDown("Interact"));
    // Releasing the button must release the key it stands for, or E would stay held.
    in.Handle(Pad(SDL_CONTROLLER_BUTTON_A, false));
    h.Frames(1);
    EXPECT_FALSE(i.GetKey(Key::E));

    // X presses the HUD's crouch button.
    tap(SDL_CONTROLLER_BUTTON_X);
    ASSERT_EQ(i.presses().size(), 1u);
    // The press lands on the centre of Middle, the button showing the crouch sprite.
    EXPECT_EQ(i.presses()[0], h.Get<UIRect>("Middle")->ScreenRect().Center());

    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_NE(in.focused(), nullptr);
    EXPECT_EQ(in.focused()->name, "Left") << "the first move focuses the top-left control";
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // From Left, the first two taps go to Middle and Right; this third one finds nothing further
    // right and must not wrap round.
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(in.focused()->name, "Right") << "and stays at the edge";
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(i.GetKeyDown(Key::E)) << "with a focus, A presses it instead of interacting";
    ASSERT_EQ(i.presses().size(), 1u);
    EXPECT_EQ(i.presses()[0], h.Get<UIRect>("Right")->ScreenRect().Center());
    in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    // The focus is dropped inside Handle, before any frame runs.
    EXPECT_EQ(in.focused(), nullptr) << "the mouse takes over from the pad";
}

// A full-screen ad takes every button: the one that closes it reaches nothing under it.
TEST(RenderInput, AGamepadButtonOnAFullScreenAdClosesItAlone) {
    // These buttons cover the different routes: A plays a key, X presses a HUD button, Y has no
    // action without a focus, and the D-pad moves the focus.
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X,
                                       SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
        SCOPED_TRACE(PadButtonName(b));
        test::Harness h;
        ASSERT_EQ(h.Load(kHud), "");
        auto* sdk = h.engine->Get<ads::AdsSdk>();
        // Without this the ad could close by itself, and the check below would not show that the
        // button did it.
        sdk->settings.autoClose = false;
        ads::AdHandle ad;
        sdk->LoadInterstitial(*h.Get<Canvas>("Hud"), "unit", {}, [&](ads::AdHandle a, auto) { ad = a; });
        // The handle arrives through the load callback, so time has to pass before the ad can be
        // shown.
        h.Seconds(1);
        ASSERT_TRUE(ad);
        ad->Show();
        h.Frames(1);
        ASSERT_TRUE(sdk->showing());
        SdlInput in(*h.engine);
        in.Handle(Pad(b, true));
        h.Frames(1);
        EXPECT_FALSE(sdk->showing());
        // Checked after the very frame in which the ad closes, when the same button press could
        // otherwise still reach the HUD.
        EXPECT_TRUE(h.engine->input.presses().empty());
        EXPECT_FALSE(h.engine->input.GetKey(Key::E));
        EXPECT_EQ(in.focused(), nullptr);
    }
}

}  // namespace
}  // namespace eng
