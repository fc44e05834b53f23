/*
 * Keeps one shared set of debug pages and shows them as tabs of a single ImGui window. Opening
 * registers a callback with DevGui that updates the pages and then draws the window, and closing
 * takes it away again. The id of that registration doubles as the open flag, so a repeated Open or
 * Close does nothing.
 */
#include "devtools/DeveloperPages.h"

#include "devtools/DebugMenu_Gift.h"

#include "engine/gui/DevGui.h"

#include <imgui.h>

namespace {
struct Host {
    std::vector<std::unique_ptr<DebugMenu>> pages;
    int guiPage = 0;  // the developer GUI's id for the window; 0 while closed
};
Host& H() {
    static Host host;
    // The list is filled once and not emptied afterwards, so later calls skip this and the pages
    // keep their state while the window is closed.
    if (host.pages.empty()) {
        host.pages.push_back(std::make_unique<DebugMenu_Cheats>());
        host.pages.push_back(std::make_unique<DebugMenu_Gift>());
        host.pages.push_back(std::make_unique<DebugMenu_Locale>());
        host.pages.push_back(std::make_unique<DebugMenu_Profiles>());
        host.pages.push_back(std::make_unique<DebugMenu_Reset>());
        host.pages.push_back(std::make_unique<DebugMenu_TestFlightFeedback>());
    }
    return host;
}
}  // namespace

const std::vector<std::unique_ptr<DebugMenu>>& DeveloperPages::Pages() { return H().pages; }
bool DeveloperPages::IsOpen() { return H().guiPage != 0; }

void DeveloperPages::Open() {
    Host& host = H();
    if (host.guiPage) return;
    host.guiPage = engine::DevGui::AddPage([] {
        Update();
        Draw();
    });
}

void DeveloperPages::Close() {
    Host& host = H();
    if (!host.guiPage) return;
    engine::DevGui::RemovePage(host.guiPage);
    host.guiPage = 0;
    // Draw is what refreshes Active, and it stops with the callback, so the tab shown last would
    // otherwise stay marked as active.
    for (auto& page : host.pages) page->Active = false;
}

void DeveloperPages::Toggle() { IsOpen() ? Close() : Open(); }

void DeveloperPages::Update() {
    for (auto& page : H().pages) page->Update();
}

void DeveloperPages::Draw() {
    ImGui::SetNextWindowPos(ImVec2(20.f, 20.f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(720.f, 560.f), ImGuiCond_FirstUseEver);
    // ImGui clears this when the window's close button is clicked. It is acted on only after End,
    // once the window is finished.
    bool open = true;
    if (ImGui::Begin("Developer pages (F12)", &open)) {
        if (ImGui::BeginTabBar("pages")) {
            bool any = false;
            for (auto& page : H().pages) {
                // The profiles and feedback pages stay while they are shown: their own rules say so.
                if (!page->IsAvailable()) {
                    page->Active = false;
                    continue;
                }
                any = true;
                const bool shown = ImGui::BeginTabItem(page->Name().c_str());
                page->Active = shown;
                if (shown) {
                    page->Draw();
                    ImGui::EndTabItem();
                }
            }
            ImGui::EndTabBar();
            if (!any) ImGui::TextUnformatted("The pages open on the title screen, once no tutorial is showing itself.");
        }
    }
    // ImGui wants End after every Begin, even one that returned false; EndTabBar and EndTabItem
    // are called only after a true result.
    ImGui::End();
    if (!open) Close();
}
