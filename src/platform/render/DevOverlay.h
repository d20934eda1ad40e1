#pragma once
#include <string>
#include <vector>

#include "platform/render/UIDraw.h"

namespace eng {

/// The developer's inspector (F3): the live objects of the loaded scenes on the left, the described fields
/// of the selected one on the right, drawn over the game with the UI's own text.
class DevOverlay {
public:
    void Toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    /// Moves the selection by `delta` objects, clamped to the list.
    void Select(const Engine& engine, int delta);
    /// The selected object's path; empty before the first move (the first object is shown).
    const std::string& selected() const { return selected_; }

    /// The lines the overlay shows now: object rows ("> " marks the selection, two spaces per depth,
    /// "(off)" for objects inactive in the hierarchy) and, after an empty row, "Type" and "  field: value"
    /// rows of the selected object. Long values are cut with "...".
    std::vector<std::string> ObjectLines(const Engine& engine, int maxRows) const;
    std::vector<std::string> FieldLines(const Engine& engine) const;
    /// What to draw this frame in screen pixels; empty while hidden.
    std::vector<UIDrawCmd> Build(const Engine& engine) const;

    /// Sets described field `field` of `component` from `value` as a scene file would (its kind, its
    /// limits, references by path); returns why it was refused, or the empty string.
    static std::string SetField(Engine& engine, Component& component, const std::string& field,
                                const json& value);

private:
    const GameObject* Selected(const Engine& engine) const;
    bool visible_ = false;
    std::string selected_;
};

}  // namespace eng
