/*
 * Draws a Dear ImGui window over the game, with a tree of live objects on the left and the picked
 * object's fields on the right. Init must succeed before anything is drawn; after that events go
 * through Handle and each visible frame through Draw, which calls Fields. The objects are
 * collected anew for each use and the selection is kept as a path, so no object pointer outlives a
 * frame. Edits go through DevOverlay::SetField, and the text it returns on a refusal is kept for
 * display.
 */
#include "app/Inspector.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Codecs.h"
#include "platform/engine/Engine.h"
#include "platform/render/DevOverlay.h"

namespace app {

namespace {

// Counts the parents up to the root, so a root object gives 0; Draw turns this into the indent.
int Depth(const eng::GameObject& o) {
    int d = 0;
    for (const eng::GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// The pointers are good only while the scenes stay as they are, so use the list at once and do not
// store it.
std::vector<eng::GameObject*> LiveObjects(eng::Engine& engine) {
    std::vector<eng::GameObject*> out;
    for (eng::Scene* s : engine.scenes())
        for (eng::GameObject* o : s->Objects())
            if (o->IsAlive()) out.push_back(o);
    return out;
}

}  // namespace

bool Inspector::Init(SDL_Window* window, SDL_GLContext context, bool gles) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the developer's layout is written beside the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    // The GLSL version line has to suit the context that was opened: ES 3.0 or desktop 3.3 core.
    // The && skips the renderer when the SDL part fails.
    started_ = ImGui_ImplSDL2_InitForOpenGL(window, context) &&
               ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core");
    return started_;
}

Inspector::~Inspector() {
    // Without a context Init never ran and there is nothing to release. The backends go before the
    // ImGui context, which holds their data, and the GL context must still exist for the
    // renderer's shutdown.
    if (!ImGui::GetCurrentContext()) return;
    if (started_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
}

bool Inspector::Handle(const SDL_Event& e) {
    // Tested before visibility, since F3 must also open a hidden inspector.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F3) {
        Toggle();
        return true;
    }
    if (!visible_ || !started_) return false;
    // ImGui is fed each event while visible, even one reported as not consumed. The capture flags
    // then decide whether the game should miss a pointer or key event; other kinds, such as a
    // resize, return false.
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void Inspector::Draw(eng::Engine& engine) {
    if (!visible_ || !started_) return;
    // Both backends start their frame before ImGui::NewFrame, which reads the display size and
    // input they set.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Applied once, so the window stays where the developer moves it. On a 1280x720 display it
    // starts 760 by 704; on one 600 wide it takes 584.
    ImGui::SetNextWindowPos({8, 8}, ImGuiCond_Once);
    ImGui::SetNextWindowSize({std::min(760.0f, screen.x - 16), screen.y - 16}, ImGuiCond_Once);
    if (ImGui::Begin("Inspector (F3)")) {
        const std::vector<eng::GameObject*> objects = LiveObjects(engine);
        ImGui::BeginChild("objects", {ImGui::GetContentRegionAvail().x * 0.4f, 0}, true);
        for (eng::GameObject* o : objects) {
            const std::string path = o->Path();
            ImGui::PushID(path.c_str());
            // Indent treats 0 as its default spacing, so the added 1 keeps roots at the edge:
            // depth 0 gives 1, depth 2 gives 25. Unindent below must use the same amount.
            ImGui::Indent(static_cast<float>(Depth(*o)) * 12 + 1);
            if (!o->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4{0.55f, 0.55f, 0.55f, 1});
            if (ImGui::Selectable(o->name.c_str(), path == selected_)) {
                // A refusal belongs to the object edited before, so a new pick drops it.
                selected_ = path;
                refusal_.clear();
            }
            if (!o->activeInHierarchy()) ImGui::PopStyleColor();
            ImGui::Unindent(static_cast<float>(Depth(*o)) * 12 + 1);
            ImGui::PopID();
        }
        ImGui::EndChild();
        ImGui::SameLine();
        ImGui::BeginChild("fields", {0, 0}, true);
        Fields(engine);
        ImGui::EndChild();
    }
    // End is due even when Begin returned false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::Fields(eng::Engine& engine) {
    // The path is looked up again on each frame; if the object is gone, the hint below appears
    // instead of a stale pointer being used.
    eng::GameObject* o = nullptr;
    for (eng::GameObject* c : LiveObjects(engine))
        if (c->Path() == selected_) o = c;
    if (!o) {
        ImGui::TextDisabled("Click an object to see its components and fields.");
        return;
    }
    ImGui::TextUnformatted(selected_.c_str());
    ImGui::Text("layer %d   tag %s%s", o->layer(), o->tag().c_str(),
                o->activeInHierarchy() ? "" : "   (off)");
    ImGui::TextUnformatted(
        ("position " + eng::Codec<eng::Vec3>::Write(o->transform.position()).dump()).c_str());
    if (!refusal_.empty()) ImGui::TextColored({1, 0.45f, 0.35f, 1}, "%s", refusal_.c_str());
    int index = 0;
    for (const auto& c : o->components()) {
        if (!c->IsAlive() || !c->described()) continue;
        // Two components of one type can share a title, so the index keeps their widgets' ids
        // apart.
        ImGui::PushID(index++);
        const std::string title = c->type().name + (c->enabled() ? "" : " (disabled)");
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            // Dumped afresh each frame, so the widgets follow the running game. They edit local
            // copies, and SetField carries a change back.
            const eng::json fields = c->type().Dump(c->type().cast(c.get()));
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                const std::string& name = it.key();
                const eng::json& v = it.value();
                std::string why;
                // Integers come first because is_number is true for them too.
                if (v.is_number_integer()) {
                    int n = v.get<int>();
                    // Typed text counts only on Enter, so typing 120 does not set 1 and 12 on the
                    // way.
                    if (ImGui::InputInt(name.c_str(), &n, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue))
                        why = eng::DevOverlay::SetField(engine, *c, name, n);
                } else if (v.is_number()) {
                    float f = v.get<float>();
                    // A pixel of drag moves a hundredth of the value, so large and small numbers both move.
                    const float speed = std::max(0.001f, std::abs(f) * 0.01f);
                    // A value of 50 moves 0.5 a pixel; at 0 the floor of 0.001 still lets it move.
                    // The bounds 0, 0 mean no limit in the widget itself.
                    if (ImGui::DragFloat(name.c_str(), &f, speed, 0, 0, "%.3f"))
                        why = eng::DevOverlay::SetField(engine, *c, name, f);
                } else if (v.is_boolean()) {
                    bool b = v.get<bool>();
                    if (ImGui::Checkbox(name.c_str(), &b))
                        why = eng::DevOverlay::SetField(engine, *c, name, b);
                } else {
                    std::string text = v.dump();
                    // 117 characters plus the dots make 120.
                    if (text.size() > 120) text = text.substr(0, 117) + "...";
                    ImGui::TextWrapped("%s: %s", name.c_str(), text.c_str());
                }
                if (!why.empty()) refusal_ = c->type().name + "." + name + ": " + why;
            }
        }
        ImGui::PopID();
    }
}

}  // namespace app
