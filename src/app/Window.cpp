/*
 * Runs the game in a desktop window: it opens SDL, gives the renderer to the engine, starts the
 * game and loops until a quit request, a closed window or a failed scene load. One pass of the
 * loop handles the waiting events, steps the world, draws the game with the developer pages on
 * top, presents, and then waits to hold the frame rate. The graphics device and DevGui both use
 * the SDL renderer, so they are shut down before RunWindow returns and the renderer is destroyed.
 */
#include "app/AutoPlayer.h"
#include "app/FrontEnd.h"
#include "devtools/DeveloperPages.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/Audio.h"
#include "engine/gui/DevGui.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Graphics.h"
#include "engine/render/SdlRenderDevice.h"
#include "persistence/SaveStatus.h"
#include "platform/UrlOpener.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <memory>
#include <string>

namespace app {
namespace {
constexpr int kStartWidth = 1280, kStartHeight = 720;

// Cleans up on any return from RunWindow, early ones included. The renderer goes before its
// window, and SDL itself last; handles that were never created are skipped.
struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Sdl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// The player sees why the game cannot start before it closes; the terminal has the same line.
void ShowStartFailure(SDL_Window* window, const std::string& error) {
    // Message boxes do not wrap: long paths and parser texts are broken at spaces.
    std::string wrapped;
    size_t column = 0;
    for (char c : error) {
        // The first space at or past column 80 becomes the line break. With spaces at columns 78
        // and 84, the first stays and the second breaks, giving a line of 84 characters; a longer
        // word is never split.
        if (c == ' ' && column >= 80) {
            wrapped += '\n';
            column = 0;
            continue;
        }
        wrapped += c;
        column = c == '\n' ? 0 : column + 1;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ski cannot start", wrapped.c_str(), window);
}

// Told once, and the game goes on: closing the notice is all the player has to do.
void NoticeSaveFailure() {
    // The page has to know its own number to remove itself, but AddPage returns that number only
    // after the lambda is made. The shared int is filled in afterwards and read when the button is
    // pressed.
    auto page = std::make_shared<int>(0);
    const std::string reason = SaveStatus::LastFailure();
    *page = engine::DevGui::AddPage([page, reason] {
        const ImGuiViewport* view = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(ImVec2(view->WorkPos.x + view->WorkSize.x * 0.5f, view->WorkPos.y + 24.f),
                                ImGuiCond_Appearing, ImVec2(0.5f, 0.f));
        ImGui::Begin("Progress cannot be saved", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse);
        ImGui::TextUnformatted("Your progress cannot be saved, so it may be lost when the game closes.");
        ImGui::TextUnformatted(reason.c_str());
        if (ImGui::Button("Play on")) engine::DevGui::RemovePage(*page);
        ImGui::End();
    });
}

void ToggleFullscreen(SDL_Window* window) {
    // The desktop fullscreen mask also contains the plain fullscreen bit, so either kind counts as
    // full and switches back to a window.
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}
}  // namespace

// Returns 0 after a normal run, 1 when SDL, the window or the renderer cannot be made, and
// otherwise the code of a failed game start or scene load.
int RunWindow(const Options& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "ski: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    Sdl sdl;
    sdl.window = SDL_CreateWindow("Ski", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth, kStartHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl.window) {
        std::fprintf(stderr, "ski: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The fallback does not ask for vertical sync, so the wait at the end of the loop may be all
    // that paces it.
    if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
        std::fprintf(stderr, "ski: no renderer for the window: %s\n", SDL_GetError());
        return 1;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) SDL_JoystickOpen(i);
    // Typed text is for the on-screen keyboard only, which switches it on while it is open.
    SDL_StopTextInput();

    auto& graphics = engine::Graphics::Get();
    graphics.SetDevice(std::make_unique<engine::SdlRenderDevice>(sdl.renderer));
    engine::Audio::Open();
    engine::DevGui::Init(sdl.window, sdl.renderer);
    // SDL hands the link to the desktop's opener as one argument, with no shell between.
    platform::UrlOpener::Install([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) engine::Debug::LogWarningF("The browser did not open: {}", SDL_GetError());
    });

    int code = 0;
    std::string error;
    // The exit code is 2 unless StartGame writes another into failure.
    if (int failure = 2; !StartGame(options, error, &failure)) {
        std::fprintf(stderr, "ski: %s\n", error.c_str());
        ShowStartFailure(sdl.window, error);
        code = failure;
    } else {
        auto& world = engine::World::Get();
        // The automatic player feeds each next frame's touches itself, as it does headless.
        if (options.autoplay) InstallAutoPlayer(options);
        if (options.developerPages) DeveloperPages::Open();
        int frame = 0;
        const uint64_t frequency = SDL_GetPerformanceFrequency();
        // Taken after loading, so the first step does not include the time StartGame took.
        uint64_t last = SDL_GetPerformanceCounter();
        bool running = true;
        bool toldSaveFailure = false;
        while (running && !engine::Application::QuitRequested()) {
            if (!options.autoplay) engine::Input::BeginFrame();
            int ww = 0, wh = 0, pw = 0, ph = 0;
            // Window size and output size differ on high-density displays: a 1280x720 window may
            // have 2560x1440 pixels. Input handling gets both.
            SDL_GetWindowSize(sdl.window, &ww, &wh);
            SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph);
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                if (e.type == SDL_WINDOWEVENT) {
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
                    // Touches after a resize or a fullscreen switch in the same batch map to the new size.
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        SDL_GetWindowSize(sdl.window, &ww, &wh);
                        SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph);
                    }
                    // Minimised or left for another window: the game goes to the background.
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        world.ApplicationPause(true);
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        world.ApplicationPause(false);
                }
                if (e.type == SDL_JOYDEVICEADDED) SDL_JoystickOpen(e.jdevice.which);
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    ToggleFullscreen(sdl.window);
                    SDL_GetWindowSize(sdl.window, &ww, &wh);
                    SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph);
                    continue;
                }
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
                    DeveloperPages::Toggle();
                    continue;
                }
                // The developer pages see an event before the game does, and one they take goes no
                // further. F11 and F12 are handled above and reach neither.
                if (engine::DevGui::ProcessEvent(e)) continue;
                engine::SdlInput::Handle(e, ww, wh, pw, ph);
            }
            if (!running) break;
            const uint64_t now = SDL_GetPerformanceCounter();
            // The counters are subtracted as integers before the division, so a long uptime costs
            // no precision: 166,667 ticks at 10,000,000 per second give about 0.0167 s.
            const float dt = float(double(now - last) / double(frequency));
            last = now;
            world.Step(dt);
            NotifyFrameObserver(++frame);
            if (const auto& failure = world.SceneLoadFailure()) {
                ShowStartFailure(sdl.window, *failure);
                code = 2;
                break;
            }
            if (!toldSaveFailure && SaveStatus::FailureCount() > 0) {
                NoticeSaveFailure();
                toldSaveFailure = true;
            }
            // The game's drawing is flushed first so that the developer pages land on top of it.
            graphics.device().Flush();
            engine::DevGui::Draw();
            SDL_RenderPresent(sdl.renderer);
            // Hold the game's frame rate when the display runs faster.
            if (int fps = engine::Time::targetFrameRate(); fps > 0) {
                const double spent = double(SDL_GetPerformanceCounter() - last) / double(frequency);
                // At 60 fps a frame has 16.67 ms; if 10 ms are spent, presenting included, 6.67 ms
                // remain and the delay is cut to 6. A millisecond or less is not waited for.
                const double wait = 1.0 / fps - spent;
                if (wait > 0.001) SDL_Delay(Uint32(wait * 1000.0));
            }
        }
        // A failed scene load comes through here too, so the world is told to quit before it is
        // shut down.
        world.ApplicationQuit();
        engine::World::Shutdown();
    }
    engine::DevGui::Shutdown();
    graphics.SetDevice(nullptr);
    engine::Audio::Close();
    return code;
}

}  // namespace app
