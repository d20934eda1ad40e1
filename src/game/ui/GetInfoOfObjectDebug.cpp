/*
 * Writes two reports on its object to the log, one at start and one after a wait, so that a change
 * made by other code in between shows up as a difference. The start hook launches a coroutine,
 * which builds each report afresh from the object's current state.
 */
#include "game/ui/GetInfoOfObjectDebug.h"

#include <cmath>

#include "platform/uikit/UI.h"

namespace {

// Rounding comes before the zero test, since only then has a tiny negative become -0.0, which
// compares equal to 0 and is replaced by plain 0.
float TwoDecimals(float v) {
    const float r = std::round(v * 100.0f) / 100.0f;
    return r == 0.0f ? 0.0f : r;  // -0.001 would otherwise print as "-0.00"
}

}  // namespace

std::string GetInfoOfObjectDebug::VectorText(const eng::Vec3& v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", TwoDecimals(v.x), TwoDecimals(v.y), TwoDecimals(v.z));
}

std::string GetInfoOfObjectDebug::ReportLine() const {
    const eng::GameObject& o = gameObject();
    // The layout rectangle is part of the object's own placement, so it sits at the same world position.
    const std::string position = VectorText(o.transform.position());
    return "Transform: " + position + " Rect Transform: " + position +
           " Scale: " + VectorText(o.transform.localScale()) + " Name: " + o.name +
           " Status: " + (o.activeSelf() ? "True" : "False");
}

void GetInfoOfObjectDebug::OnStart() {
    if (!gameObject().GetComponent<eng::UIRect>())
        log().Error("GetInfoOfObjectDebug on '" + gameObject().name + "', which has no UIRect");
    // Runs even after the error above, because the report reads the transform and not the UIRect.
    StartCoroutine(DebugInfo());
}

eng::Task GetInfoOfObjectDebug::DebugInfo() {
    using eng::LogLevel;
    log().Aid(LogLevel::Warning, "------------OBJECT DEBUG (" + gameObject().name + ")------------");
    log().Aid(LogLevel::Warning, "Start");
    log().Aid(LogLevel::Info, ReportLine());
    co_await eng::WaitSeconds{4.0f};
    log().Aid(LogLevel::Warning, "4 Seconds Later.");
    log().Aid(LogLevel::Info, ReportLine());
    log().Aid(LogLevel::Warning, "------------OBJECT DEBUG------------");
}

void GetInfoOfObjectDebug::Describe(eng::TypeInfo<GetInfoOfObjectDebug>&) {}
