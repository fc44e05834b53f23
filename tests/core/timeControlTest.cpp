// The real-time tickers that hang on the game manager's per-frame event.
#include "core/timeControl.h"

#include "SkiGameManagerFixture.h"

#include <memory>

using namespace gmtest;

namespace {

class TickerTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        MakeManager();
    }
    // One manager frame of `seconds` of real time.
    void Tick(float seconds) { Frame(seconds); }
};

TEST_F(TickerTest, RepeatingTickerKeepsTheFractionAndCountsWholeSeconds) {
    struct Case {
        float interval;
        std::vector<float> frames;
        int fires;
        int step;
        float kept;
    };
    const std::vector<Case> cases = {
        // A long frame fires once and drops the whole seconds beyond the first firing.
        {1.f, {3.5f}, 1, 3, 0.5f},
        // The kept remainder is the count's fraction, not the count minus the interval.
        {1.5f, {0.8f, 0.8f}, 1, 1, 0.6f},
        // Exactly the interval does not fire: the count must exceed it.
        {1.f, {0.5f, 0.5f}, 0, 0, 1.f},
    };
    for (const auto& c : cases) {
        int fires = 0;
        timeControl ticker([&] { ++fires; }, c.interval);
        ticker.start();
        for (float f : c.frames) Tick(f);
        EXPECT_EQ(fires, c.fires) << c.interval;
        EXPECT_EQ(ticker.Step(), c.step) << c.interval;
        EXPECT_NEAR(ticker.Count(), c.kept, 1e-4f) << c.interval;
        ticker.stop();
    }
}

TEST_F(TickerTest, FiresOnTheFirstFrameBeyondTheInterval) {
    int fires = 0;
    timeControl ticker([&] { ++fires; }, 1.f);
    ticker.start();
    int frames = 0;
    while (fires == 0 && frames < 200) {
        Tick(1.f / 64.f);  // exact in binary: 64 frames make exactly one second
        ++frames;
    }
    EXPECT_EQ(frames, 65);
}

TEST_F(TickerTest, StartingTwiceAdvancesTwicePerFrameAndOneStopRemovesOne) {
    timeControl ticker(nullptr, 100.f);
    ticker.start();
    ticker.start();
    Tick(0.25f);
    EXPECT_NEAR(ticker.Count(), 0.5f, 1e-5f);
    ticker.stop();
    Tick(0.25f);
    EXPECT_NEAR(ticker.Count(), 0.75f, 1e-5f);
    ticker.stop();
    Tick(0.25f);
    EXPECT_NEAR(ticker.Count(), 0.75f, 1e-5f);
}

TEST_F(TickerTest, OneShotStopsAfterItsCallbackAndWithoutOneNeverStops) {
    int fires = 0;
    timeControlOnce once([&] { ++fires; }, 1.f);
    once.start();
    Tick(1.2f);
    Tick(1.2f);
    EXPECT_EQ(fires, 1);
    EXPECT_NEAR(once.Count(), 0.2f, 1e-5f);

    timeControlOnce silent(nullptr, 1.f);
    silent.start();
    Tick(1.2f);
    Tick(1.2f);
    // Still registered: each firing takes the interval off the count.
    EXPECT_NEAR(silent.Count(), 0.4f, 1e-5f);
}

TEST_F(TickerTest, TickersRunWhileTheTimeScaleIsZero) {
    int fires = 0;
    timeControl ticker([&] { ++fires; }, 1.f);
    ticker.start();
    engine::Time::SetTimeScale(0.f);
    Run(2.1f, 0.1f);
    EXPECT_EQ(fires, 2);
}

TEST_F(TickerTest, RegistrationsSurviveAWorldResetAndATickerGoneLeavesNothingBehind) {
    int fires = 0;
    auto ticker = std::make_unique<timeControl>([&] { ++fires; }, 0.5f);
    ticker->start();
    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    Tick(0.6f);
    EXPECT_EQ(fires, 1);
    ticker.reset();
    EXPECT_FALSE(gm->m_updateEvent.HasSubscribers());
    Tick(0.6f);
}

}  // namespace
