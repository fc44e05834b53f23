#pragma once
// The game manager's sliding groups: which panels come in and go out at each step of the game (the
// first title, the tutorials, the shop, a run's start, play, pause, the end of a run, the results, a
// restart, popups, the prompt and quit boxes), as scene data names them, and the shows and hides over a
// group. A show passes every panel through the channel's filter: the buttons this build never shows
// stay out, the free-slope button waits until it is offered, and the results offer either another free
// slope or a restart. The game manager owns one and says what the filter needs to know.
#include "core/TouchButton.h"
#include "core/TransitionPanel.h"

#include "engine/Fields.h"

#include <functional>
#include <string>
#include <vector>

class PanelSet {
public:
    using Group = std::vector<engine::Ref<TransitionPanel>>;

    Group onInitialiseShowTransitions;
    Group onTutorialsShowingHideTransitions;
    Group onTutorialsViewedShowTransitions;
    Group onShopVisibleTransitions;
    Group onShopHiddenTransitions;
    Group onStartHideTransitions;
    Group onPlayShowTransitions;
    Group onCreditsShowTransitions;
    Group onPlayHideTransitions;
    Group onPauseShowTransitions;
    Group onPauseHideTransitions;
    Group onFinishShowTransitions;
    Group onFinishHideTransitions;
    Group onShowLeaderboardShowTransitions;
    Group onShowEndShopHideTransitions;
    Group onRestartHideTransitions;
    Group onPopupShowTransitions;
    Group onPopupHideTransitions;
    Group onPromptHideTransitions;
    Group onQuitHideTransitions;
    Group onSettingsHideTransitions;  // what the settings and other-games panels stand in place of

    // Named by the channel filter: the results and menus never show them in this build.
    engine::Ref<TouchButton> moreGameButton, forumButton, scoreButton;

    static constexpr const char* kFreeMapButton = "FreeMapButton";
    static constexpr const char* kRestartButton = "RestartButton";

    // What a show needs to know besides the group.
    struct Moment {
        bool freeMapRun = false;      // the run that ended was on a free slope
        bool freeMapOffered = false;  // the device has seen enough results screens for the free-slope button
        std::function<std::string()> channel;  // the publish channel's code, asked only when a button needs it
    };

    // Declares the groups and the filter's buttons under their scene-data names.
    void Fields(engine::FieldVisitor& f);

    // Slides a group in through the filter; the first title's and the results' groups have rules of
    // their own.
    void Show(const Group& group, const Moment& moment) const;
    // Slides in what the results screen would show, at once.
    void SnapShow(const Group& group, const Moment& moment) const;
    static void Hide(const Group& group);
    static void SnapHide(const Group& group);

    // True when the filter keeps the named panel out of a show (the first title's filter is stricter).
    bool ChannelFilterSkips(const std::string& name, bool initialFilter, const Moment& moment) const;
};
