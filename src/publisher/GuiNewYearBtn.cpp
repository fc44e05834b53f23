/*
 * Adds the panel holding the button to the title's menu list if the season is open at Start,
 * pulses the button each frame, and on a press marks the New Year push as showing before asking
 * ChannelHooks to pop it.
 */
#include "publisher/GuiNewYearBtn.h"

#include "core/SkiGameManager.h"
#include "core/TransitionPanel.h"
#include "publisher/ChannelHooks.h"
#include "publisher/SeasonTime.h"

#include <algorithm>

void GuiNewYearBtn::Fields(engine::FieldVisitor& f) {
    GUIButton::Fields(f);
    f("scaleNode", scaleNode);
}

// Outside the season the button's panel stays out of the menu, so it never slides in.
void GuiNewYearBtn::Start() {
    SkiGameManager* gm = SkiGameManager::Instance();
    TransitionPanel* panel = nullptr;
    // The search starts at the button itself and climbs to the nearest ancestor with a panel,
    // ending at the root if there is none.
    for (engine::Transform* t = &transform(); t && !panel; t = t->parent()) panel = t->gameObject().GetComponent<TransitionPanel>();
    if (!gm || !panel || !NewYearCNTime::isActive()) return;
    auto& menu = gm->m_mainMenuButton;
    // Listing the panel twice would make the menu handle it twice.
    const bool listed = std::any_of(menu.begin(), menu.end(), [&](const auto& ref) { return ref.Get() == panel; });
    if (!listed) menu.push_back(panel);
    // If the title is already up, the panel is shown at once instead of waiting for the menu's
    // next entrance.
    if (gm->state() == SkiGameManager::State::Title) panel->Show();
}

void GuiNewYearBtn::Click(engine::Vector3 position) {
    SkiGameManager* gm = SkiGameManager::Instance();
    ChannelHooks* hooks = ChannelHooks::Instance();
    if (!gm || !hooks || gm->panduanPingbi() || gm->menuBar()) return;
    GUIButton::Click(position);
    hooks->SetShowing(ChannelHooks::Panel::NewYearPush, true);
    hooks->hideandpop();
}

void GuiNewYearBtn::Update() {
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->UpdateButtonPulsing(scaleNode.Get(), kPulsePeriod, kPulseAmount);
}
