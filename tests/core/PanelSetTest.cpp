// The sliding groups' shows and hides on their own: the results' choice between another free slope
// and a restart, the first title's stricter filter, the snap show of what the results would show,
// and groups whose panels are gone.
#include "core/PanelSet.h"

#include "SkiGameManagerFakes.h"

#include <gtest/gtest.h>

using gmtest::Gm7Panel;

namespace {

class PanelSetTest : public ::testing::Test {
protected:
    PanelSet panels;
    int channelAsks = 0;
    std::string channelCode;

    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }

    Gm7Panel* Panel(const std::string& name, engine::Vector3 onScreen = engine::Vector3(0.5f, 0.5f, 3.f)) {
        auto* panel = engine::GameObject::Create(name)->AddComponent<Gm7Panel>();
        panel->onScreen = onScreen;
        return panel;
    }
    PanelSet::Moment Moment(bool freeMapRun, bool freeMapOffered = true) {
        PanelSet::Moment moment;
        moment.freeMapRun = freeMapRun;
        moment.freeMapOffered = freeMapOffered;
        moment.channel = [this] {
            ++channelAsks;
            return channelCode;
        };
        return moment;
    }
};

TEST_F(PanelSetTest, TheResultsOfferAnotherFreeSlopeOrARestart) {
    struct Case {
        const char* name;
        bool freeMapRun;
        bool shown;
    };
    const Case cases[] = {
        {PanelSet::kFreeMapButton, true, true},  {PanelSet::kFreeMapButton, false, false},
        {PanelSet::kRestartButton, true, false}, {PanelSet::kRestartButton, false, true},
        {"ResultsPanel", true, true},            {"ResultsPanel", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.freeMapRun ? " after a free-slope run" : " after a normal run"));
        Gm7Panel* panel = Panel(c.name);
        panels.onShowLeaderboardShowTransitions = {panel};
        // The results ignore whether the title may offer the free-slope button.
        panels.Show(panels.onShowLeaderboardShowTransitions, Moment(c.freeMapRun, false));
        EXPECT_EQ(panel->showing, c.shown);
        // A skipped member is left exactly as it was; a shown one is shown once and never hidden.
        EXPECT_EQ(panel->shows, c.shown ? 1 : 0);
        EXPECT_EQ(panel->hides, 0);
        // The free-slope button rises to the results' row, keeping its x and depth.
        const float y = std::string(c.name) == PanelSet::kFreeMapButton && c.shown ? 0.2f : 0.5f;
        EXPECT_FLOAT_EQ(panel->onScreen.x, 0.5f);
        EXPECT_FLOAT_EQ(panel->onScreen.y, y);
        EXPECT_FLOAT_EQ(panel->onScreen.z, 3.f);
    }
}

TEST_F(PanelSetTest, TheFirstTitlesFilterIsStricter) {
    channelCode = "CMCC";
    Gm7Panel* carrier = Panel("DuoKuGameButton");
    Gm7Panel* freeMap = Panel(PanelSet::kFreeMapButton);
    Gm7Panel* restart = Panel(PanelSet::kRestartButton);
    panels.onInitialiseShowTransitions = {carrier, freeMap, restart};
    panels.Show(panels.onInitialiseShowTransitions, Moment(true, false));
    // The carrier's more-games button never shows on the first title, so its channel is not asked.
    EXPECT_EQ(carrier->shows, 0);
    EXPECT_EQ(channelAsks, 0);
    // The free-slope button takes its title place even while it is not offered yet.
    EXPECT_FALSE(freeMap->showing);
    EXPECT_FLOAT_EQ(freeMap->onScreen.x, 0.85f);
    EXPECT_FLOAT_EQ(freeMap->onScreen.y, 0.24f);
    // A free-slope run does not hide the first title's restart button.
    EXPECT_TRUE(restart->showing);

    // Any later group shows the carrier's button on a carrier with more games.
    panels.onShopHiddenTransitions = {carrier};
    panels.Show(panels.onShopHiddenTransitions, Moment(false));
    EXPECT_TRUE(carrier->showing);
    EXPECT_EQ(channelAsks, 1);
}

TEST_F(PanelSetTest, TheSnapShowTakesWhatTheResultsWouldShow) {
    for (const bool freeMapRun : {false, true}) {
        SCOPED_TRACE(freeMapRun ? "after a free-slope run" : "after a normal run");
        Gm7Panel* freeMap = Panel(PanelSet::kFreeMapButton);
        Gm7Panel* restart = Panel(PanelSet::kRestartButton);
        Gm7Panel* login = Panel("TelecomLogin");
        Gm7Panel* board = Panel("ResultsPanel");
        const PanelSet::Group group = {freeMap, restart, login, board};
        panels.SnapShow(group, Moment(freeMapRun));
        EXPECT_EQ(freeMap->showing, freeMapRun);
        EXPECT_EQ(restart->showing, !freeMapRun);
        EXPECT_FALSE(login->showing);
        EXPECT_TRUE(board->showing);
        PanelSet::SnapHide(group);
        for (const Gm7Panel* panel : {freeMap, restart, login, board}) EXPECT_FALSE(panel->showing);
    }
}

TEST_F(PanelSetTest, AGroupWhosePanelsAreGoneStillShowsAndHidesTheRest) {
    Gm7Panel* gone = Panel("Gone");
    Gm7Panel* kept = Panel("Kept");
    panels.onPauseShowTransitions = {gone, kept, nullptr};
    engine::DestroyImmediate(&gone->gameObject());
    panels.Show(panels.onPauseShowTransitions, Moment(false));
    EXPECT_TRUE(kept->showing);
    PanelSet::Hide(panels.onPauseShowTransitions);
    EXPECT_FALSE(kept->showing);
    panels.SnapShow(panels.onPauseShowTransitions, Moment(false));
    PanelSet::SnapHide(panels.onPauseShowTransitions);
    EXPECT_EQ(kept->hides, 2);
}

}  // namespace
