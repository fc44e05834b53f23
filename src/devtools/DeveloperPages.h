#pragma once
// The host of the developer pages: one ImGui window over the game with a tab per page that may open
// now. The window front end opens and closes it with F12 (or --developer-pages at start); a headless
// run never builds it. The pages keep what was typed into them until the process ends.
#include "devtools/DebugMenu.h"

#include <memory>
#include <vector>

class DeveloperPages {
public:
    static void Toggle();
    static void Open();
    static void Close();
    static bool IsOpen();
    // The pages in tab order (made at the first use).
    static const std::vector<std::unique_ptr<DebugMenu>>& Pages();
    // Each page's per-frame work, while the host is open.
    static void Update();
    // The ImGui window; called by the developer GUI each drawn frame.
    static void Draw();
};
