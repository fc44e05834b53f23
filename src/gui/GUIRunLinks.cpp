// The in-run HUD as the game manager reaches it: the score with its stunt names, and the coins.
#include "core/ManagerLinks.h"
#include "gui/GUICoinCount.h"
#include "gui/GUIScore.h"

namespace {

[[maybe_unused]] const bool linked = [] {
    auto& screens = ManagerLinks::Get().screens;
    screens.setScore = [](float score, bool highlight) {
        if (GUIScore* gui = GUIScore::Instance()) gui->SetScore(score, highlight);
    };
    screens.addStyle = [](float points, int combo, const std::string& description) {
        if (GUIScore* gui = GUIScore::Instance()) gui->AddStyle(points, combo, description);
    };
    screens.breakCombo = [] {
        if (GUIScore* gui = GUIScore::Instance()) gui->BreakCombo();
    };
    screens.showAddedCoinCount = [](int amount) {
        if (GUICoinCount* coins = GUICoinCount::Instance()) coins->ShowAddedCoinCount(amount);
    };
    return true;
}();

}  // namespace
