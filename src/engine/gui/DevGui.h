#pragma once
// The developer GUI host: Dear ImGui drawn over the game in the window. Pages are functions that
// issue ImGui calls; they run once per drawn frame while a host is up (never headless).
#include <functional>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace engine {

class DevGui {
public:
    using Page = std::function<void()>;
    // Returns an id for RemovePage.
    static int AddPage(Page draw);
    static void RemovePage(int id);

    // ---- the window front end ----
    static bool Init(SDL_Window* window, SDL_Renderer* renderer);
    static void Shutdown();
    // True when ImGui takes the event (the pointer is over a page, or a page has the keyboard);
    // releases are never taken.
    static bool ProcessEvent(const SDL_Event& e);
    // A new ImGui frame, every page, drawn over what the renderer holds.
    static void Draw();
};

}  // namespace engine
