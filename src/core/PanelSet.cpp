/*
 * Shows and hides groups of transition panels, choosing panel by panel from the object's name and
 * the Moment passed in. Show and SnapShow ask ChannelFilterSkips, then settle whether the
 * free-slope button or the restart button belongs on screen. Hide and SnapHide apply no such
 * rules. Empty references in a group are passed over.
 */
#include "core/PanelSet.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {
const engine::Vector3 kFreeMapButtonOnScreen(0.85f, 0.24f, 0.f);

// The on-screen position's x and y change; its depth stays.
void PlaceOnScreen(TransitionPanel& panel, float x, float y) {
    engine::Vector3 at = panel.OnScreenPosition();
    at.x = x;
    at.y = y;
    panel.SetOnScreenPosition(at);
}

const std::string& NameOf(const engine::Ref<TouchButton>& button) {
    static const std::string none;
    const TouchButton* b = button.Get();
    return b ? b->gameObject().name() : none;
}
}  // namespace

void PanelSet::Fields(engine::FieldVisitor& f) {
    f("moreGameButton", moreGameButton);
    f("forumButton", forumButton);
    f("scoreButton", scoreButton);
    f("onInitialiseShowTransitions", onInitialiseShowTransitions);
    f("onTutorialsShowingHideTransitions", onTutorialsShowingHideTransitions);
    f("onTutorialsViewedShowTransitions", onTutorialsViewedShowTransitions);
    f("onShopVisibleTransitions", onShopVisibleTransitions);
    f("onShopHiddenTransitions", onShopHiddenTransitions);
    f("onStartHideTransitions", onStartHideTransitions);
    f("onPlayShowTransitions", onPlayShowTransitions);
    f("onCreditsShowTransitions", onCreditsShowTransitions);
    f("onPlayHideTransitions", onPlayHideTransitions);
    f("onPauseShowTransitions", onPauseShowTransitions);
    f("onPauseHideTransitions", onPauseHideTransitions);
    f("onFinishShowTransitions", onFinishShowTransitions);
    f("onFinishHideTransitions", onFinishHideTransitions);
    f("onShowLeaderboardShowTransitions", onShowLeaderboardShowTransitions);
    f("onShowEndShopHideTransitions", onShowEndShopHideTransitions);
    f("onRestartHideTransitions", onRestartHideTransitions);
    f("onPopupShowTransitions", onPopupShowTransitions);
    f("onPopupHideTransitions", onPopupHideTransitions);
    f("onPromptHideTransitions", onPromptHideTransitions);
    f("onQuitHideTransitions", onQuitHideTransitions);
    f("onSettingsHideTransitions", onSettingsHideTransitions);
}

// The channel's buttons that this build never shows; the more-games button only on the carriers
// whose SDK offers more games.
bool PanelSet::ChannelFilterSkips(const std::string& name, bool initialFilter, const Moment& moment) const {
    // Matching goes by object name, so a panel in any group that shares a name with one of these
    // buttons is skipped; an unassigned button matches nothing.
    for (const auto* button : {&moreGameButton, &forumButton, &scoreButton})
        if (button->Get() && name == NameOf(*button)) return true;
    if (name == "DuoKuMoreGameButton" || name == "TelecomLogin" || name == "duihuanbutton") return true;
    if (name != "DuoKuGameButton") return false;
    // The first show leaves this button out without asking for the channel.
    if (initialFilter) return true;
    const std::string code = moment.channel ? moment.channel() : std::string();
    const bool moreGames = code == "CMCC" || code == "CT" || code == "CU";
    // Traces the carrier channel for which the filter keeps the more-games button hidden.
    if (moreGames) engine::Debug::Log("----moregame--" + code);
    // True means skip: CMCC, CT and CU give false and let the button appear, while another code,
    // or no channel callback at all, keeps it out.
    return !moreGames;
}

void PanelSet::Show(const Group& group, const Moment& moment) const {
    // Groups are recognised by address, so callers must pass the member itself; a copy would get
    // neither special case.
    const bool initialFilter = &group == &onInitialiseShowTransitions;
    const bool resultsFilter = &group == &onShowLeaderboardShowTransitions;
    for (const auto& ref : group) {
        TransitionPanel* panel = ref.Get();
        if (!panel) continue;
        const std::string& name = panel->gameObject().name();
        if (initialFilter && name == kFreeMapButton) panel->SetOnScreenPosition(kFreeMapButtonOnScreen);
        if (ChannelFilterSkips(name, initialFilter, moment)) continue;
        if (resultsFilter) {
            // After a free-slope run the results offer another free slope instead of a restart; after a
            // normal run they never offer one.
            if (name == kFreeMapButton) {
                if (!moment.freeMapRun) continue;
                // Only the height changes here, to 0.2; a later show of the button in another
                // group puts it back at 0.24.
                PlaceOnScreen(*panel, panel->OnScreenPosition().x, 0.2f);
            } else if (name == kRestartButton && moment.freeMapRun) {
                continue;
            }
            panel->Show();
            // Leaving here keeps the rules below away from the results: freeMapOffered is not
            // consulted and the height of 0.2 is not overwritten.
            continue;
        }
        panel->Show();
        // Outside the results the panel is shown first and then told to hide, rather than being
        // skipped before Show.
        if (name == kFreeMapButton && !moment.freeMapOffered) panel->Hide();
        if (!initialFilter && moment.freeMapRun && name == kRestartButton) panel->Hide();
        if (!initialFilter && name == kFreeMapButton) panel->SetOnScreenPosition(kFreeMapButtonOnScreen);
    }
}

void PanelSet::SnapShow(const Group& group, const Moment& moment) const {
    for (const auto& ref : group) {
        TransitionPanel* panel = ref.Get();
        if (!panel) continue;
        const std::string& name = panel->gameObject().name();
        // The filter is told this is not the first show, even for the initial group, so the
        // carrier code decides on DuoKuGameButton.
        if (ChannelFilterSkips(name, false, moment)) continue;
        // These two checks are opposites: a free-slope run shows the free-slope button and drops
        // restart, a normal run does the reverse. freeMapOffered plays no part.
        if (name == kFreeMapButton && !moment.freeMapRun) continue;
        if (name == kRestartButton && moment.freeMapRun) continue;
        panel->Show();
    }
}

// Takes no Moment, because panels that the filter kept back are hidden along with the rest.
void PanelSet::Hide(const Group& group) {
    for (const auto& ref : group)
        if (auto* panel = ref.Get()) panel->Hide();
}

void PanelSet::SnapHide(const Group& group) {
    for (const auto& ref : group)
        if (auto* panel = ref.Get()) panel->SnapHide();
}
