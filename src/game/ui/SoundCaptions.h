#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/SoundCaption.h"
#include "platform/core/Codecs.h"
#include "platform/core/Component.h"

/// Captions of what a player would hear, for one who cannot (or plays a muted phone): every sounding voice
/// whose clip or source names a caption and that is loud enough where the player stands gets a line on the
/// HUD, with the side it comes from ("Heavy footsteps, behind"), for as long as it sounds and a little
/// after; a sound with an ending caption shows that when it stops ("Chase music ends"). Off unless the
/// player switched them on (the stored "Settings_Captions"). Each new caption is logged as
/// "Caption shown: TEXT".
class SoundCaptions final : public eng::Component {
public:
    /// The caption rows, each with a UIRect, a Label and optionally an Image behind the words; the first is
    /// the bottom row, where the newest caption goes.
    std::vector<eng::Ref<eng::GameObject>> lines;
    /// Controls the captions must leave clear while they are active: the captions sit at the bottom of the
    /// screen between these, or above them where the gap is too narrow for a row of words (a phone held
    /// upright, a note's Back button).
    std::vector<eng::Ref<eng::GameObject>> keepClearOf;
    float minLoudness = 0.1f;  // distance fading below which a sound is too faint to caption
    float linger = 1;          // seconds a caption stays after its sound, so footsteps read as one
    float minShown = 2;        // seconds a caption stays at least, so a short sound can be read
    float endShown = 2.5f;     // seconds an ending caption stays
    bool captionsOn = false;   // read from the store at creation

    /// Switches the captions on or off now (the stored setting is the caller's).
    void SetCaptionsOn(bool on);
    /// The rows' texts, bottom first; "" for an empty row.
    std::vector<std::string> Shown() const;

    /// A caption's text for a side: "← Heavy footsteps, left", "Heavy footsteps, right →", "Chase music".
    static std::string Compose(const std::string& what, eng::SoundSide side, const std::string& sideWord);
    static const char* SideEntry(eng::SoundSide side);

    static void Describe(eng::TypeInfo<SoundCaptions>& t);

    /// The captions' text size as a share of the screen's shorter side, in screen pixels between the
    /// bounds; a row is at most that many text sizes wide and takes its width of the gap at the bottom,
    /// or the screen's width when the gap holds fewer.
    static constexpr float kTextShare = 0.04f;
    static constexpr float kTextMin = 16, kTextMax = 40;
    static constexpr float kMaxEms = 22, kMinEms = 13;
    static constexpr float kRowEms = 1.45f;
    /// Bearings across the floor closer than this cosine (about 15°) are one place.
    static constexpr float kSamePlace = 0.966f;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    struct Entry {
        std::string caption;     // the entry shown
        std::string captionEnd;  // what follows once the sound stops
        std::string origin;      // for an ending caption: the caption it ends
        uintptr_t source = 0;    // which source it is heard from (identity only)
        eng::SoundSide side = eng::SoundSide::Around;
        eng::Vec3 direction{0};  // as last heard
        double since = 0, heardAt = 0;
        bool ending = false;
        std::string text;
    };
    void Track(double now);
    void Layout(size_t rows);
    void HideRows();

    std::vector<Entry> entries_;
    std::set<std::string> logged_;  // the texts shown in the last frame
};
