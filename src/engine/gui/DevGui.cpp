/*
 * Keeps a list of page callbacks and runs them inside one Dear ImGui frame on an SDL renderer. The
 * list lives apart from the ImGui context, so pages can be added before Init and stay registered
 * after Shutdown. Init must succeed before ProcessEvent or Draw do anything; until then they
 * return at once.
 */
#include "engine/gui/DevGui.h"

#include "engine/Log.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <exception>
#include <vector>

namespace engine {
namespace {
struct PageEntry {
    int id;
    DevGui::Page draw;
};
struct State {
    std::vector<PageEntry> pages;
    int nextId = 1;
    bool up = false;
};
// Built on first use, so AddPage works even during static initialization.
State& S() {
    static State s;
    return s;
}
}  // namespace

int DevGui::AddPage(Page draw) {
    auto& s = S();
    s.pages.push_back({s.nextId, std::move(draw)});
    return s.nextId++;
}

// An unknown id removes nothing.
void DevGui::RemovePage(int id) { std::erase_if(S().pages, [id](const PageEntry& p) { return p.id == id; }); }


// A second call while running returns true and changes nothing. The context has to exist before
// GetIO and before the two backends start.
bool DevGui::Init(SDL_Window* window, SDL_Renderer* renderer) {
    auto& s = S();
    if (s.up) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    // Pages show players' names and texts: Chinese glyphs too.
    const char* chineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    // The file is opened as a test first because ImGui asserts on a font it cannot load. Without
    // it, ImGui falls back to its built-in font.
    if (SDL_RWops* probe = SDL_RWFromFile(chineseFont, "rb")) {
        SDL_RWclose(probe);
        ImFontConfig config;
        // No horizontal oversampling keeps the atlas small, which matters with thousands of
        // Chinese glyphs.
        config.OversampleH = 1;
        io.Fonts->AddFontFromFileTTF(chineseFont, 16.f, &config, io.Fonts->GetGlyphRangesChineseFull());
    }
    if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
        Debug::LogError("Developer GUI: ImGui could not start on this renderer");
        ImGui::DestroyContext();
        return false;
    }
    ImGui::StyleColorsDark();
    s.up = true;
    return true;
}

void DevGui::Shutdown() {
    auto& s = S();
    if (!s.up) return;
    // The backends keep their data in the context, so they go before it.
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    s.up = false;
}

bool DevGui::ProcessEvent(const SDL_Event& e) {
    if (!S().up) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    // Releases always reach the game too: a press it took must end there.
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DevGui::Draw() {
    auto& s = S();
    if (!s.up) return;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // A page may add or remove pages while it runs.
    auto pages = s.pages;
    for (auto& p : pages) {
        try {
            p.draw();
        } catch (const std::exception& e) {
            // The exception stops here so that the remaining pages run and Render still closes the
            // frame.
            Debug::LogException(fmt::format("Developer page: {}", e.what()));
        }
    }
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
