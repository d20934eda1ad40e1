#include "game/ui/SoundCaptions.h"

#include <algorithm>
#include <map>
#include <set>

#include "game/core/PlayerPrefsHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/localization/Localization.h"
#include "platform/prefs/PrefStore.h"
#include "platform/uikit/UI.h"

namespace {

// The way across the floor to a sound: its side does not depend on how high it is.
eng::Vec3 Across(const eng::Vec3& d) {
    const eng::Vec3 flat(d.x, 0, d.z);
    const float n = glm::length(flat);
    return n > 1e-4f ? flat / n : eng::Vec3(0);
}

}  // namespace

void SoundCaptions::OnCreate() {
    captionsOn = prefs().GetInt(PlayerPrefsHandler::PKEY_SETTINGS_CAPTIONS) == 1;
    HideRows();
}

void SoundCaptions::SetCaptionsOn(bool on) {
    captionsOn = on;
    if (!on) {
        entries_.clear();
        logged_.clear();
        HideRows();
    }
}

const char* SoundCaptions::SideEntry(eng::SoundSide side) {
    switch (side) {
        case eng::SoundSide::Ahead:
            return "Caption_Side_Ahead";
        case eng::SoundSide::Right:
            return "Caption_Side_Right";
        case eng::SoundSide::Behind:
            return "Caption_Side_Behind";
        case eng::SoundSide::Left:
            return "Caption_Side_Left";
        default:
            return "";
    }
}

std::string SoundCaptions::Compose(const std::string& what, eng::SoundSide side,
                                   const std::string& sideWord) {
    switch (side) {
        case eng::SoundSide::Around:
            return what;
        case eng::SoundSide::Left:
            return "\u2190 " + what + ", " + sideWord;
        case eng::SoundSide::Right:
            return what + ", " + sideWord + " \u2192";
        default:
            return what + ", " + sideWord;
    }
}

void SoundCaptions::Track(double now) {
    auto* audio = engine().Get<eng::AudioSystem>();
    if (!audio) return;
    // The loudest voice of each caption and source speaks for it: two steps overlapping are one caption.
    std::map<std::pair<std::string, uintptr_t>, eng::CaptionedVoice> heard;
    for (eng::CaptionedVoice& v : audio->CaptionedVoices()) {
        if (v.loudness < minLoudness) continue;
        auto key = std::pair{v.caption, reinterpret_cast<uintptr_t>(v.source)};
        auto it = heard.find(key);
        if (it == heard.end() || it->second.loudness < v.loudness) heard[key] = std::move(v);
    }
    // Not structured bindings: the web build's compiler cannot capture those in the lambdas below.
    for (const auto& one : heard) {
        const auto& key = one.first;
        const eng::CaptionedVoice& v = one.second;
        // A sound starting again takes the place of the ending it had shown.
        std::erase_if(entries_, [&](const Entry& e) {
            return e.ending && e.source == key.second && e.origin == key.first;
        });
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return !e.ending && e.source == key.second && e.caption == key.first;
        });
        if (it == entries_.end()) {
            Entry e;
            e.caption = key.first;
            e.captionEnd = v.captionEnd;
            e.source = key.second;
            e.since = now;
            // A new sound from where another is heard (the killer's steps under its motor) starts on that
            // one's side, so the two never name different sides for one place.
            for (const Entry& other : entries_)
                if (!other.ending && other.side != eng::SoundSide::Around &&
                    glm::dot(Across(other.direction), Across(v.direction)) > kSamePlace)
                    e.side = other.side;
            entries_.push_back(std::move(e));
            it = entries_.end() - 1;
        }
        it->heardAt = now;
        it->direction = v.direction;
        it->side = eng::SideOf(v.direction, v.spatialBlend, it->side);
    }
    std::vector<Entry> endings;
    std::erase_if(entries_, [&](const Entry& e) {
        if (e.ending) return now - e.since >= endShown;
        if (now - e.heardAt <= linger || now - e.since < minShown) return false;
        if (!e.captionEnd.empty()) {
            Entry end;
            end.caption = e.captionEnd;
            end.origin = e.caption;
            end.source = e.source;
            end.side = e.side;
            end.since = end.heardAt = now;
            end.ending = true;
            endings.push_back(std::move(end));
        }
        return true;
    });
    for (Entry& e : endings) entries_.push_back(std::move(e));

    auto* loc = engine().Get<eng::Localization>();
    auto text = [&](const std::string& entry) { return loc ? loc->GetString("UI Text", entry) : entry; };
    // The same words from two sources at once (the killer's blow sounds on two of its own) are one caption.
    std::set<std::string> texts;
    for (Entry& e : entries_) {
        const char* sideEntry = SideEntry(e.side);
        e.text = Compose(text(e.caption), e.side, *sideEntry ? text(sideEntry) : "");
        if (texts.insert(e.text).second && !logged_.count(e.text)) log().Info("Caption shown: " + e.text);
    }
    logged_ = std::move(texts);
}

void SoundCaptions::HideRows() {
    for (auto& row : lines)
        if (row) row->SetActive(false);
}

void SoundCaptions::Layout(size_t rows) {
    const float sw = static_cast<float>(engine().screen.width),
                sh = static_cast<float>(engine().screen.height);
    const auto* canvas = gameObject().GetComponentInParent<eng::Canvas>();
    const float k = canvas ? canvas->ScaleFactor() : 1.0f;
    if (sw <= 0 || sh <= 0 || k <= 0) return;
    const float em = std::clamp(std::min(sw, sh) * kTextShare, kTextMin, kTextMax);
    const float margin = em / 2;
    const eng::Rect safe = eng::SafeArea(engine());
    const float rowH = em * kRowEms;
    // Laid out for every row, shown or not, so the rows in use do not jump as captions come and go.
    const float blockH = rowH * static_cast<float>(lines.size());
    std::vector<eng::Rect> clear;
    for (auto& o : keepClearOf)
        if (const auto* ui = o && o->activeInHierarchy() ? o->GetComponent<eng::UIRect>() : nullptr)
            clear.push_back(ui->ScreenRect());
    auto across = [](const eng::Rect& r, float y0, float y1) { return r.y < y1 && r.y + r.h > y0; };
    // The gap the controls at the bottom leave about the middle of the screen.
    const float middle = sw / 2;
    float bottom = safe.y + safe.h - margin;
    float left = safe.x, right = safe.x + safe.w;
    for (const eng::Rect& r : clear) {
        if (!across(r, bottom - blockH, bottom)) continue;
        if (r.x + r.w <= middle)
            left = std::max(left, r.x + r.w);
        else if (r.x >= middle)
            right = std::min(right, r.x);
        else
            left = right = middle;  // across the middle (a note's Back button): no gap beside it
    }
    float width = std::min(2 * (std::min(middle - left, right - middle) - margin), em * kMaxEms);
    if (width < em * kMinEms) {
        // Too narrow for words between the controls: across the screen, above every control it would cover.
        width = std::min(safe.w - 2 * margin, em * kMaxEms);
        const float x0 = middle - width / 2, x1 = middle + width / 2;
        for (bool moved = true; moved;) {
            moved = false;
            for (const eng::Rect& r : clear)
                if (r.x < x1 && r.x + r.w > x0 && across(r, bottom - blockH, bottom) &&
                    r.y - margin < bottom) {
                    bottom = r.y - margin;
                    moved = true;
                }
        }
    }
    for (size_t i = 0; i < rows && i < lines.size(); ++i) {
        eng::GameObject* row = lines[i].get();
        auto* ui = row ? row->GetComponent<eng::UIRect>() : nullptr;
        if (!ui) continue;
        // Placed in screen pixels from the screen's bottom-left, whatever the canvas's scale.
        ui->anchorMin = ui->anchorMax = ui->pivot = eng::Vec2(0, 0);
        ui->safeArea = false;
        ui->anchoredPosition = eng::Vec2(middle - width / 2, sh - bottom + rowH * static_cast<float>(i)) / k;
        ui->sizeDelta = eng::Vec2(width, rowH) / k;
        if (auto* label = row->GetComponent<eng::Label>(); label && ui->ScreenScale().y > 0)
            label->fontSize = em / ui->ScreenScale().y;
    }
}

void SoundCaptions::OnLateUpdate() {
    if (!captionsOn) return;
    const double now = time().unscaledTime;
    Track(now);
    // Over a pausing panel the game is not being played; its captions wait under it.
    if (time().timeScale <= 0) {
        HideRows();
        return;
    }
    // The newest on the bottom row, older ones above, as many as there are rows.
    std::vector<const Entry*> order;
    for (const Entry& e : entries_) order.push_back(&e);
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry* a, const Entry* b) { return a->since > b->since; });
    std::set<std::string> seen;
    std::erase_if(order, [&](const Entry* e) { return !seen.insert(e->text).second; });
    const size_t rows = std::min(order.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        eng::GameObject* row = lines[i].get();
        if (!row) continue;
        row->SetActive(i < rows);
        if (i >= rows) continue;
        if (auto* label = row->GetComponent<eng::Label>()) label->SetText(order[i]->text);
    }
    Layout(rows);
}

std::vector<std::string> SoundCaptions::Shown() const {
    std::vector<std::string> out;
    for (const auto& row : lines) {
        const auto* label = row ? row->GetComponent<eng::Label>() : nullptr;
        out.push_back(label && row->activeSelf() ? label->text : "");
    }
    return out;
}

void SoundCaptions::Describe(eng::TypeInfo<SoundCaptions>& t) {
    t.Field<&SoundCaptions::lines>("lines")
        .Field<&SoundCaptions::keepClearOf>("keepClearOf")
        .Field<&SoundCaptions::minLoudness>("minLoudness")
        .Field<&SoundCaptions::linger>("linger")
        .Field<&SoundCaptions::minShown>("minShown")
        .Field<&SoundCaptions::endShown>("endShown")
        .Field<&SoundCaptions::captionsOn>("captionsOn")
        .Op<&SoundCaptions::SetCaptionsOn>("SetCaptionsOn");
}
