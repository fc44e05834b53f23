// The challenges screen over time after a run: complete rows are collected as stars one by one, a
// full level runs the promotion with its rewards, the freed places fill with new challenges, and the
// banner queues completions during a run. Each frame's step is the clock.
#include "core/SkiGameManagerFixture.h"
#include "gui/ChallengeSkip.h"
#include "gui/GUIAchievementList.h"
#include "gui/GUIButton.h"
#include "gui/GUIAchievements.h"
#include "gui/GUIDropShadowText.h"
#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"
#include "scoring/LevelManager.h"

#include "core/ManagerLinks.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

#include <string>
#include <vector>

using namespace gmtest;
using engine::GameObject;
using engine::Vector3;
using ScreenState = GUIAchievements::State;

namespace {

// A rank level that needs this many completed challenges.
LevelManager::LevelDescriptor Level(int pointsToComplete, std::string name = {}) {
    LevelManager::LevelDescriptor level;
    level.pointsToComplete = pointsToComplete;
    level.name = std::move(name);
    return level;
}

// Builds the level manager, five challenges, the list, the screen and the banner by hand, then
// creates the game manager and links them to it. Tests complete challenges through the achievement
// manager and watch what the GUI does over time.
class ChallengeScreenTest : public GameManagerTest {
protected:
    GameObject* templates2 = nullptr;
    LevelManager* levels = nullptr;
    AchievementManager* manager = nullptr;
    GUIAchievementList* list = nullptr;
    GUIAchievements* screen = nullptr;
    GUIAchievementComplete* banner = nullptr;

    void SetUp() override {
        GameManagerTest::SetUp();
        auto* camObject = GameObject::Create("GUICamera");
        auto* gui = camObject->AddComponent<engine::Camera>();
        gui->orthographicSize = 7.5f;
        camObject->transform().SetPosition(Vector3(0.f, 0.f, -10.f));
        templates2 = GameObject::Create("ScreenTemplates");
        // What hangs under this object serves as a prefab or a challenge template, and stays
        // inactive in the hierarchy with it.
        templates2->SetActive(false);

        levels = GameObject::Create("Levels")->AddComponent<LevelManager>();
        // The first level fills with two completed challenges, the second with three. The screen
        // shows one star for each.
        levels->levelDescriptors = {Level(2, "L1"), Level(3, "L2")};
        levels->scoreMultipliers = {{1, 4, {}, {}}, {2, 5, {}, {}}};
        // Together with the multipliers above, this gives the promotion to level 2 its two
        // rewards.
        levels->coinBonuses = {{2, 100, {}}};

        auto* go = GameObject::Create("Challenges");
        // Inactive while it is filled, so the manager already holds all five challenges when its
        // object is switched on.
        go->SetActive(false);
        manager = go->AddComponent<AchievementManager>();
        // Five challenges for three active places: "a", "b" and "c" come first, which leaves "d"
        // and "e" to fill places that are freed.
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            auto* t = GameObject::Create(name, &templates2->transform())->AddComponent<Achievement_Count>();
            t->description = std::string("CH_") + name;
            manager->achievements.emplace_back(t);
        }
        go->SetActive(true);

        list = MakeList();
        screen = MakeScreen();
        banner = GameObject::Create("Banner")->AddComponent<GUIAchievementComplete>();
        banner->nameText = Text("BannerText", &banner->gameObject());
        // Comes last because the callback hands the manager to objects that must exist by then.
        // The row prefab needs it as well as the live objects.
        MakeManager([&](SkiGameManager& m) {
            m.guiCamera = gui;
            for (auto* needs : {&list->gameManager, &list->entryPrefab->gameManager, &screen->gameManager, &banner->gameManager})
                *needs = &m;
        });
    }

    GUIDropShadowText* Text(const std::string& name, GameObject* parent) {
        auto* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
        // Switched off until the text mesh and the renderer are in place, so the drop shadow text
        // is never active without them.
        go->SetActive(false);
        go->AddComponent<engine::TextMesh>();
        go->AddComponent<engine::MeshRenderer>();
        auto* text = go->AddComponent<GUIDropShadowText>();
        go->SetActive(true);
        return text;
    }
    GUIAchievementList* MakeList() {
        auto* entry = GameObject::Create("Entry", &templates2->transform());
        auto* e = entry->AddComponent<GUIAchievementEntry>();
        e->starSprite = GameObject::Create("Star", &entry->transform());
        e->nameText = Text("Name", entry);
        // The field named DoneButton holds the button that skips a challenge.
        e->DoneButton = GameObject::Create("Skip", &entry->transform())->AddComponent<GUIButton>();
        auto* go = GameObject::Create("List");
        auto* l = go->AddComponent<GUIAchievementList>();
        l->entryPrefab = e;
        return l;
    }
    // The prefabs nest: the screen refers to the level-up panel, which refers to the reward
    // window. Only the screen itself is made outside the inactive templates.
    GUIAchievements* MakeScreen() {
        auto* star = GameObject::Create("Star", &templates2->transform())->AddComponent<GUIStar>();
        auto* levelUp = GameObject::Create("LevelUp", &templates2->transform());
        auto* up = levelUp->AddComponent<GUILevelUp>();
        auto* window = GameObject::Create("Window", &templates2->transform());
        auto* w = window->AddComponent<GUIRewardWindow>();
        w->coinCountNode = GameObject::Create("Coins", &window->transform());
        w->coinCountText = Text("CoinText", w->coinCountNode.Get());
        w->descriptionText = Text("Description", window);
        up->rewardWindowPrefab = w;
        auto* go = GameObject::Create("Screen");
        auto* s = go->AddComponent<GUIAchievements>();
        s->starPrefab = star;
        s->guiLevelUpPrefab = up;
        s->levelNameText = Text("LevelName", go);
        return s;
    }
    // The first `n` active challenges reach their goal.
    void Complete(int n) {
        // At least n challenges must be active, all of them Achievement_Count. One count reaches
        // the goal unless a test has raised requiredCount, in which case it is only progress.
        for (int i = 0; i < n; ++i)
            dynamic_cast<Achievement_Count*>(manager->ActiveAchievements()[size_t(i)].Get())->IncrementCount(1);
    }
    int LitStars() const {
        int n = 0;
        for (const auto& s : screen->Stars()) n += s->Active();
        return n;
    }
    // Steps of 0.05 s mean that a change can show up to one step late, so the tests read the state
    // a little to either side of each expected moment.
    void RunFor(float seconds) { Run(seconds, 0.05f); }
};

TEST_F(ChallengeScreenTest, CollectingFillsTheLevelRunsThePromotionAndSlidesNewChallengesIn) {
    manager->CountCompletedAchievements();
    levels->Load();
    manager->PopulateActiveAchievements();
    // Exactly the two stars that level 1 needs, so collecting both rows must lead to a promotion.
    Complete(2);
    // The coins are compared with this starting count, so the test doesn't depend on what the
    // player already has.
    const int coins = GameState::CoinCount();
    screen->Show();
    EXPECT_EQ(screen->GetState(), ScreenState::Showing);
    EXPECT_EQ(screen->Stars().size(), 2u);
    // Stops just short of the 2 s opening wait. The next run goes to 2.05 s, just past it.
    RunFor(1.9f);
    EXPECT_EQ(screen->GetState(), ScreenState::Showing);
    RunFor(0.15f);  // the opening wait is over: the first row's star flies
    EXPECT_EQ(screen->GetState(), ScreenState::ShowingAchievementCompletion);
    RunFor(0.5f);
    EXPECT_EQ(screen->GetState(), ScreenState::ShowingNewStar);
    // The first star has landed: it is lit, its challenge is counted, and its row has left the
    // list, which drops from three rows to two.
    EXPECT_EQ(LitStars(), 1);
    EXPECT_EQ(manager->CompletedAchievementCount(), 1);
    EXPECT_EQ(list->Entries().size(), 2u);
    RunFor(1.f);  // the second row, then the level is full
    RunFor(0.5f);
    EXPECT_EQ(screen->GetState(), ScreenState::ShowingLevelUp);
    EXPECT_EQ(levels->CurrentLevel(), 2);
    GUILevelUp* promotion = screen->LevelUpPanel();
    ASSERT_NE(promotion, nullptr);
    // Gives the panel a moment to gather its rewards before they are read.
    RunFor(0.1f);
    // The combo limit and the coin bonus, in that order: 2 s, 1.5 s each, 1 s of counting, 5 s.
    ASSERT_EQ(promotion->Rewards().size(), 2u);
    EXPECT_EQ(promotion->Rewards()[1].coins, 100);
    // 2 + 2 * 1.5 + 1 + 5 = 11 seconds for two rewards.
    EXPECT_FLOAT_EQ(promotion->Duration(), 11.f);
    // Now 6.1 s into the panel, just past the 2 + 3 + 1 seconds that end the counting, so the
    // whole bonus must be in.
    RunFor(6.f);
    EXPECT_EQ(GameState::CoinCount(), coins + 100);
    // Brings the panel to 12.6 s, beyond its 11, so it must have closed and made way for the new
    // level.
    RunFor(6.5f);
    EXPECT_EQ(screen->LevelUpPanel(), nullptr);
    EXPECT_EQ(screen->Stars().size(), 3u);  // the new level's stars, none lit
    EXPECT_EQ(LitStars(), 0);
    RunFor(2.f);  // the freed places fill one every half second
    EXPECT_EQ(screen->GetState(), ScreenState::Idle);
    std::vector<std::string> rows;
    for (const auto& e : list->Entries()) rows.push_back(e->AchievementName());
    // "c" was never completed and keeps its place ahead of the two newcomers. "a" and "b" were
    // collected and don't return.
    EXPECT_EQ(rows, (std::vector<std::string>{"c", "d", "e"}));
    screen->Hide();
    EXPECT_FALSE(screen->IsShowing());
}

TEST_F(ChallengeScreenTest, ACloseDuringCollectingIsIgnoredAndAFullLevelLeavesRowsWaiting) {
    // A level that needs no challenges has no stars, so a complete row has nowhere to go.
    levels->levelDescriptors = {Level(0, "L1")};
    levels->Load(0);
    manager->PopulateActiveAchievements();
    Complete(1);
    screen->Show();
    RunFor(2.2f);
    // No star to fill: nothing is collected and the set is refilled around the complete row.
    EXPECT_EQ(screen->GetState(), ScreenState::Idle);
    EXPECT_EQ(manager->CompletedActiveAchievementCount(), 1);
    EXPECT_EQ(list->Entries().size(), 3u);
    // With the screen idle a close works at once, unlike the one at the end of this test.
    screen->Hide();
    EXPECT_FALSE(screen->IsShowing());

    // Now there are stars to fill, and the challenge completed above is still waiting, so the same
    // opening starts to collect it.
    levels->levelDescriptors = {Level(3, "L1")};
    levels->Load(0);
    screen->Show();
    RunFor(2.2f);
    EXPECT_EQ(screen->GetState(), ScreenState::ShowingAchievementCompletion);
    // The star is in flight, so the close must have no effect.
    screen->Hide();
    EXPECT_TRUE(screen->IsShowing());
}

TEST_F(ChallengeScreenTest, ARowOffersItsSkipOnlyForAnOpenChallengeSeenBeforeWhileTheDaysSkipsLast) {
    std::vector<std::string> skipped;
    // Records the names passed on by a skip, for the click at the end of the test.
    ManagerLinks::Get().publisher.skipChallenge = [&](const std::string& name) { skipped.push_back(name); };
    manager->PopulateActiveAchievements();
    Complete(1);  // "a" is complete and never offered; the open ones are
    // The first case meets every condition for an offer. Each later one changes a single setting,
    // so a failure points to the rule that broke.
    struct Case {
        const char* name;
        bool afterRun, seenBefore;
        int skipsUsed;
        bool closeVideo;
        bool offered;  // for the open rows
    };
    const Case cases[] = {
        {"the screen after a run", true, true, 0, false, true},
        {"first listed: the new mark instead", true, false, 0, false, false},
        {"before the run's screen", false, true, 0, false, false},
        {"both of the day's skips used", true, true, 2, false, false},
        {"one used", true, true, 1, false, true},
        {"the video offers off", true, true, 0, true, false},
        {"the run's own list", true, true, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->CanShowAchievement = c.afterRun;
        gm->IsCloseVideoAD = c.closeVideo;
        // The stored number runs one ahead of the skips used: 1 for none, 3 when both are gone.
        platform::PlayerPrefs::SetInt(prefkeys::kChallengeSkipTimes, 1 + c.skipsUsed);
        // Stamped with the present time, so the count above belongs to the current day.
        platform::PlayerPrefs::SetString(prefkeys::kChallengeSkipTime,
                                         platform::DateTime::UtcNow().ToIso8601());
        for (const auto& a : manager->ActiveAchievements()) a->SetIsNew(!c.seenBefore);
        // The list is taken down and given 0.6 s to go, so that each case judges rows shown under
        // its own settings.
        list->Hide(true);
        RunFor(0.6f);
        // The name is compared as a std::string, because two char pointers would compare by
        // address. This case differs from the first only in where the list is shown.
        list->Show(c.name == std::string("the run's own list") ? GUIAchievementList::ShowPosition::MiddleLeft
                                                               : GUIAchievementList::ShowPosition::MiddleCenter,
                   true);
        // Only "a" is complete, so two rows guarantee that at least one open row is checked.
        ASSERT_GE(list->Entries().size(), 2u);
        for (const auto& e : list->Entries()) {
            const bool open = !e->GetAchievement()->IsComplete();
            EXPECT_EQ(e->DoneButton->gameObject().activeSelf(), c.offered && open) << e->AchievementName();
        }
    }
    gm->IsCloseVideoAD = false;
    list->Hide(true);
    RunFor(0.6f);
    // The last case left the other settings as an offer needs them. Showing the list in the centre
    // is enough to bring the buttons back.
    list->Show(GUIAchievementList::ShowPosition::MiddleCenter, true);
    for (const auto& e : list->Entries())
        if (!e->GetAchievement()->IsComplete()) {
            e->DoneButton->OnClick();
            // One click only, so exactly one skip may be recorded.
            break;
        }
    // Must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0], "a");
}

TEST_F(ChallengeScreenTest, BannersQueueAndTheListDropsThem) {
    manager->PopulateActiveAchievements();
    // Completions raise banners during a run, so one has to be under way before the challenges are
    // completed.
    StartPlaying();
    Complete(2);
    EXPECT_TRUE(banner->IsShowing());
    // Two completions, one of them already on screen, leave one waiting.
    EXPECT_EQ(banner->QueuedCount(), 1u);
    EXPECT_EQ(banner->nameText->Text(), "[CH_a]");
    RunFor(4.1f);  // 3.5 s on screen, 0.5 s sliding out, then the next
    EXPECT_TRUE(banner->IsShowing());
    EXPECT_EQ(banner->nameText->Text(), "[CH_b]");
    // The second banner has been up for only about 0.1 s of its 3.5, so it is the list that takes
    // it down, not the clock.
    list->Show(GUIAchievementList::ShowPosition::MiddleLeft, true);
    EXPECT_FALSE(banner->IsShowing());
    EXPECT_EQ(banner->QueuedCount(), 0u);
}

// The run's list rewrites a row when its challenge's progress changes what the row says.
TEST_F(ChallengeScreenTest, TheRunsListFollowsItsChallengesProgress) {
    manager->PopulateActiveAchievements();
    StartPlaying();
    // Raised before the list is shown, so the single count below is progress, one of three, and
    // doesn't complete the challenge.
    dynamic_cast<Achievement_Count*>(manager->ActiveAchievements()[0].Get())->requiredCount = 3;
    list->Show(GUIAchievementList::ShowPosition::MiddleLeft, true);
    RunFor(0.1f);
    ASSERT_FALSE(list->Entries().empty());
    // The same row is read before and after the progress, so its text must change in place.
    GUIAchievementEntry* row = list->Entries()[0].Get();
    // Complete(1) advances the first active challenge, so the row being watched has to be that
    // one.
    ASSERT_EQ(row->AchievementName(), "a");
    EXPECT_EQ(row->nameText->Text(), "[CH_a]");
    Complete(1);
    RunFor(0.1f);
    EXPECT_EQ(row->nameText->Text(), "[ACHIEVEMENT_COUNT_TO_GO]");
    // Without new progress the row must keep its text.
    RunFor(0.1f);
    EXPECT_EQ(row->nameText->Text(), "[ACHIEVEMENT_COUNT_TO_GO]");
}

}  // namespace
