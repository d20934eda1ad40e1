/*
 * Runs the developer overlay on a small scene and compares the text lines it produces, then edits
 * component fields through DevOverlay::SetField. The first test is one sequence: each selection,
 * and the destroyed object, shapes what the later lines expect. The second compares full dumps of
 * a component taken before and after each edit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/DevOverlay.h"
#include "support/TestSupport.h"

namespace eng {
namespace {

const char* kScene = R"({"name": "overlay", "objects": [
  {"name": "Room", "children": [
    {"name": "Lamp", "components": [{"type": "Light", "range": 4.5, "flicker": 0.25}]},
    {"name": "Shelf", "active": false}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "UIRect"}, {"type": "Label", "text": "a very long title that goes on and on past any column the overlay has room for"}]}]}
]})";

// Matches the whole line, so the two spaces before a field name count and "Light" is found only as
// a line of its own.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RenderOverlay, ListsLiveObjectsAndTheSelectedOnesDescribedFields) {
    test::Harness h;
    ASSERT_EQ(h.Load(kScene), "");
    DevOverlay overlay;
    EXPECT_TRUE(overlay.Build(*h.engine).empty()) << "hidden until F3";
    overlay.Toggle();

    // A line is a two-character marker, "> " for the selected object and blanks for the others,
    // then two spaces per level of depth. Lamp, one level down, therefore starts after four
    // spaces. An inactive object stays listed, marked as off.
    EXPECT_EQ(overlay.ObjectLines(*h.engine, 10),
              (std::vector<std::string>{"> Room", "    Lamp", "    Shelf (off)", "  Hud", "    Title"}));
    overlay.Select(*h.engine, 1);
    EXPECT_EQ(overlay.selected(), "Room/Lamp");
    const auto fields = overlay.FieldLines(*h.engine);
    EXPECT_TRUE(Has(fields, "Light")) << ::testing::PrintToString(fields);
    EXPECT_TRUE(Has(fields, "  range: 4.5"));
    EXPECT_TRUE(Has(fields, "  flicker: 0.25"));

    overlay.Select(*h.engine, 3);
    for (const std::string& l : overlay.FieldLines(*h.engine)) EXPECT_LE(l.size(), 60u) << l;
    overlay.Select(*h.engine, 100);
    EXPECT_EQ(overlay.selected(), "Hud/Title") << "the selection stops at the last object";

    // A destroyed selection falls back to the first object; a short window keeps the selection in view.
    h.Find("Hud")->scene().Destroy(h.Find("Hud"));
    h.Frames(1);
    EXPECT_EQ(overlay.ObjectLines(*h.engine, 2), (std::vector<std::string>{"> Room", "    Lamp"}));
    overlay.Select(*h.engine, 2);
    // With room for two lines and the third object selected, the window moves down by one and Room
    // drops out at the top.
    EXPECT_EQ(overlay.ObjectLines(*h.engine, 2), (std::vector<std::string>{"    Lamp", ">   Shelf (off)"}));
    EXPECT_FALSE(overlay.Build(*h.engine).empty());
}

// The inspector edits a number as a scene file sets it: in its limits, of its kind, or not at all.
TEST(RenderOverlay, AnEditedFieldTakesAValueTheSceneFileWouldAndKeepsItsOwnOtherwise) {
    test::Harness h;
    ASSERT_EQ(h.Load(kScene), "");
    Component& light = *h.Find("Room/Lamp")->components().front();
    const struct {
        const char* field;
        // Held as JSON so that the table can also offer a value of the wrong kind, such as text
        // for a number.
        json value;
        bool taken;
    } cases[] = {
        {"range", 2.5, true},    {"range", -1, false},   {"spotAngle", 200, false},
        {"range", "far", false}, {"nonsense", 1, false}, {"flicker", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // The whole component is dumped, so a refused edit that changed some other field would be
        // noticed too.
        const json before = light.type().Dump(light.type().cast(&light));
        const std::string why = DevOverlay::SetField(*h.engine, light, c.field, c.value);
        const json after = light.type().Dump(light.type().cast(&light));
        // An empty answer means the value was taken; otherwise it holds the reason for the
        // refusal.
        EXPECT_EQ(why.empty(), c.taken) << why;
        if (c.taken) {
            EXPECT_EQ(after[c.field], c.value);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

}  // namespace
}  // namespace eng
