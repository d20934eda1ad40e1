#pragma once
#include <SDL.h>

#include <string>

namespace eng {
class Engine;
}

namespace app {

/// The developer's inspector on the desktop (F3): a window over the game listing the live objects of the
/// loaded scenes; a click on one shows its described components and fields, whose numbers and switches
/// can be edited in place (as a scene file sets them, within their limits). The page keeps the text
/// overlay.
class Inspector {
public:
    /// Starts on the window's GL context; false where it cannot draw there.
    bool Init(SDL_Window* window, SDL_GLContext context, bool gles);
    ~Inspector();
    void Toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    /// True when the event is the inspector's alone (F3, or the pointer or keys over its window).
    bool Handle(const SDL_Event& e);
    /// Draws it over the frame just drawn, before the frame is shown or read.
    void Draw(eng::Engine& engine);

private:
    void Fields(eng::Engine& engine);
    bool started_ = false;
    bool visible_ = false;
    std::string selected_;
    std::string refusal_;
};

}  // namespace app
