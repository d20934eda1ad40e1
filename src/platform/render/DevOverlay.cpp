/*
 * Turns the live objects of the engine's scenes into text rows, and those rows into draw commands.
 * The selection is held as a path rather than a pointer and is looked up in a freshly built list
 * on each call, so no stale object is kept between frames. Build takes its rows from ObjectLines
 * and FieldLines and sets them in two columns. SetField stands apart from the drawing: it writes
 * one described field and rolls it back on failure.
 */
#include "platform/render/DevOverlay.h"

#include <algorithm>

#include "platform/core/Codecs.h"
#include "platform/core/Lookup.h"
#include "platform/engine/Engine.h"

namespace eng {

namespace {

constexpr size_t kMaxValue = 60;

// The order, scene by scene, is what Select steps through and what the rows show, so the users of
// a selection index must all build their list here.
std::vector<const GameObject*> LiveObjects(const Engine& engine) {
    std::vector<const GameObject*> out;
    for (Scene* s : engine.scenes())
        for (const GameObject* o : s->Objects())
            if (o->IsAlive()) out.push_back(o);
    return out;
}

// Counts the ancestors: a root gives 0, its grandchild 2, which ObjectLines indents by four
// spaces.
int Depth(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

std::string Cut(std::string s) {
    // The limit includes the dots: a 75-byte row keeps its first 57 bytes and ends up 60 long.
    if (s.size() > kMaxValue) s = s.substr(0, kMaxValue - 3) + "...";
    return s;
}

// A path that matches nothing gives 0, so an empty selection or one whose object has gone falls
// back to the first object.
int IndexOf(const std::vector<const GameObject*>& objs, const std::string& path) {
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i]->Path() == path) return static_cast<int>(i);
    return 0;
}

// An edit reads its value at once, against the live scenes.
class EditContext final : public LoadContext {
public:
    explicit EditContext(Engine& e) : LoadContext(&e, "inspector") { immediate_ = true; }
    GameObject* FindObject(const std::string& ref) override {
        const Found<GameObject> f = LookupObject(*engine(), ref);
        // Failing the context is what makes SetField restore the old value when a reference does
        // not resolve.
        if (!f) Fail(f.why);
        return f.value;
    }
};

}  // namespace

std::string DevOverlay::SetField(Engine& engine, Component& component, const std::string& field,
                                 const json& value) {
    if (!component.described()) return "the component is not described";
    const FieldDesc* f = component.type().FindField(field);
    if (!f) return "no field '" + field + "'";
    EditContext ctx(engine);
    ctx.At(component.gameObject().Path(), component.type().name, field);
    // A refused value is put back as it was.
    const json before = f->write(component.type().cast(&component));
    // The read may already have changed the field by the time the failure shows, hence the copy
    // taken before it.
    f->read(component.type().cast(&component), value, ctx);
    if (!ctx.failed()) return {};
    // The undo gets its own context, so that ctx still holds the reason for the refusal returned
    // below.
    EditContext undo(engine);
    f->read(component.type().cast(&component), before, undo);
    return ctx.detail();
}

void DevOverlay::Select(const Engine& engine, int delta) {
    const auto objs = LiveObjects(engine);
    if (objs.empty()) return;
    // With five objects, index 4 and a delta of 3 give 7, clamped to 4. The early return above is
    // needed because an empty list would make the upper bound -1, below the lower one.
    const int i = std::clamp(IndexOf(objs, selected_) + delta, 0, static_cast<int>(objs.size()) - 1);
    selected_ = objs[static_cast<size_t>(i)]->Path();
}

const GameObject* DevOverlay::Selected(const Engine& engine) const {
    const auto objs = LiveObjects(engine);
    return objs.empty() ? nullptr : objs[static_cast<size_t>(IndexOf(objs, selected_))];
}

std::vector<std::string> DevOverlay::ObjectLines(const Engine& engine, int maxRows) const {
    const auto objs = LiveObjects(engine);
    std::vector<std::string> out;
    if (objs.empty() || maxRows <= 0) return out;
    // A window of rows that keeps the selection in view, a third of the way down.
    const int sel = IndexOf(objs, selected_), n = static_cast<int>(objs.size());
    // With 30 objects and 12 rows, selection 20 starts the window at 16, selection 2 at 0 and
    // selection 29 at 18, so the last page stays full.
    const int first = std::clamp(sel - maxRows / 3, 0, std::max(0, n - maxRows));
    for (int i = first; i < std::min(n, first + maxRows); ++i) {
        const GameObject& o = *objs[static_cast<size_t>(i)];
        std::string row =
            (i == sel ? "> " : "  ") + std::string(static_cast<size_t>(Depth(o)) * 2, ' ') + o.name;
        if (!o.activeInHierarchy()) row += " (off)";
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> DevOverlay::FieldLines(const Engine& engine) const {
    std::vector<std::string> out;
    const GameObject* o = Selected(engine);
    if (!o) return out;
    out.push_back(o->Path() + "  layer " + std::to_string(o->layer()) + "  tag " + o->tag());
    out.push_back("  position: " + Codec<Vec3>::Write(o->transform.position()).dump());
    for (const auto& c : o->components()) {
        if (!c->IsAlive() || !c->described()) continue;
        out.push_back(c->type().name + (c->enabled() ? "" : " (disabled)"));
        const json fields = c->type().Dump(c->type().cast(c.get()));
        for (auto it = fields.begin(); it != fields.end(); ++it)
            out.push_back(Cut("  " + it.key() + ": " + it.value().dump()));
    }
    return out;
}

std::vector<UIDrawCmd> DevOverlay::Build(const Engine& engine) const {
    std::vector<UIDrawCmd> out;
    if (!visible_) return out;
    const float sw = static_cast<float>(engine.screen.width), sh = static_cast<float>(engine.screen.height);
    const float size = std::max(9.0f, sh / 48), line = size * 1.25f, pad = size;
    const int rows = std::max(1, static_cast<int>((sh - 2 * pad) / line));
    out.push_back({UIDrawCmd::Kind::Rect, {0, 0, sw, sh}, {0, 0, 0, 0.72f}, {}, {}, 0, {}, nullptr});
    // Rows past the bottom are dropped. The object list arrives already windowed to fit, so this
    // cuts the field list. The leading '>' that ObjectLines writes picks the highlight colour.
    auto column = [&](const std::vector<std::string>& lines, float x, float w, Vec4 colour) {
        for (size_t i = 0; i < lines.size() && static_cast<int>(i) < rows; ++i)
            out.push_back({UIDrawCmd::Kind::Text,
                           {x, pad + static_cast<float>(i) * line, w, line},
                           lines[i][0] == '>' ? Vec4{1, 0.85f, 0.4f, 1} : colour,
                           {},
                           lines[i],
                           size,
                           Label::Align::Left,
                           nullptr});
    };
    column(ObjectLines(engine, rows), pad, sw * 0.4f - pad, {0.85f, 0.85f, 0.85f, 1});
    column(FieldLines(engine), sw * 0.4f, sw * 0.6f - pad, {0.75f, 0.9f, 0.75f, 1});
    return out;
}

}  // namespace eng
