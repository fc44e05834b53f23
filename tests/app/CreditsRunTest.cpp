// The credits run of a new version, in the real game scene: a player with no challenges left sees the
// credits roll along the slope. A catch in the middle of them, and the restart that tears the world
// down, leave them owed to the next run; only credits seen to the end are done for that version.
#include "AppFixture.h"

#include "core/AppInfo.h"
#include "core/SkiGameManager.h"
#include "scoring/AchievementManager.h"
#include "world/SecondarySpawners.h"

namespace {

using State = SkiGameManager::State;

class CreditsRunTest : public apptest::GameTest {
protected:
    // A player who has done every challenge starts a run.
    static void StartWithoutChallenges() {
        AchievementManager::Instance()->ClearActiveAchievements();
        Gm().StartSkiing();
        ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Playing; }));
    }
    static void CatchAndRestart() {
        Gm().toFinish();
        ASSERT_TRUE(StepUntil([] {
            if (Gm().state() == State::NameEntry && Gm().StateTimer() > 1.5f) Gm().FinishNameEntry();
            return Gm().state() == State::ShowingLeaderboard;
        }));
        Gm().Restart(SkiGameManager::RestartMode::Title);
        ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    }
};

TEST_F(CreditsRunTest, ACatchInTheMiddleOfTheCreditsLeavesThemToTheNextRun) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
    CreditsSpawner* credits = CreditsSpawner::Instance();
    ASSERT_NE(credits, nullptr);
    ASSERT_GT(credits->entries.size(), 1u);

    StartWithoutChallenges();
    EXPECT_TRUE(credits->EnableSpawning());
    ASSERT_TRUE(StepUntil([&] { return credits->PlacedCount() > 0; }, 45 * 60)) << "the first sign comes along the slope";
    CatchAndRestart();
    EXPECT_NE(GameState::GetString("credits_version"), AppInfo::Version()) << "not seen to the end";

    StartWithoutChallenges();
    EXPECT_TRUE(credits->EnableSpawning()) << "the next run plays them again";
    EXPECT_LE(credits->PlacedCount(), 1u) << "from the first sign";

    // Seen to the end (the last sign gone behind): done for this version.
    credits->entries.clear();
    ASSERT_TRUE(StepUntil([&] { return !credits->EnableSpawning(); }));
    EXPECT_EQ(GameState::GetString("credits_version"), AppInfo::Version());
    CatchAndRestart();
    StartWithoutChallenges();
    EXPECT_FALSE(credits->EnableSpawning());
}

}  // namespace
