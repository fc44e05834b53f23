// The free slope trial: which locked slopes are offered, what each video result does, and the owned
// slope coming back after the trial run.
#include "core/SkiGameManagerFixture.h"
#include "items/CurrMapItem.h"
#include "items/GUIFreeMap.h"
#include "items/ItemLinks.h"
#include "items/ItemManager.h"

#include <optional>

using namespace gmtest;

namespace {

enum class Video { NotReady, Closed, Watched };

// Provides a catalog of seven slopes with only the first owned and equipped. Tests make the
// manager and then the panel themselves, since MakePanel copies the manager's pointer.
class FreeMapTest : public GameManagerTest {
protected:
    ItemLinks savedItemLinks;
    ItemSet* slopes = nullptr;
    GUIFreeMap* panel = nullptr;
    // Read by the links at the moment they are called, so a test can change it after SetUp.
    Video video = Video::Watched;
    std::vector<std::string> toasts;
    int videosShown = 0;

    void SetUp() override {
        GameManagerTest::SetUp();
        GameState::Load();
        savedItemLinks = ItemLinks::Get();
        auto& links = ItemLinks::Get();
        links.videoReady = [this] { return video != Video::NotReady; };
        // The result is reported before this returns, so everything the video causes has happened
        // by the time the press on the play button comes back.
        links.showVideo = [this](std::function<void(bool)> done) {
            ++videosShown;
            done(video == Video::Watched);
        };
        // Keeps only the second of the three texts, the one the cases compare.
        links.videoToast = [this](const std::string&, const std::string& line1, const std::string&) { toasts.push_back(line1); };

        auto* catalog = engine::GameObject::Create("ItemManager");
        catalog->SetActive(false);
        auto* manager = catalog->AddComponent<ItemManager>();
        auto* setObject = engine::GameObject::Create("slope", &catalog->transform());
        slopes = setObject->AddComponent<ItemSet>();
        // The order is part of the test: offers follow the catalog's order, and Slope_07 stands
        // second because that place is never offered.
        for (const char* name : {"Slope_01", "Slope_07", "Slope_02", "Slope_03", "Slope_China1", "Slope_04", "Slope_05"})
            slopes->items.push_back(engine::GameObject::Create(name, &setObject->transform())->AddComponent<Item_Product>());
        manager->itemSets.push_back(slopes);
        catalog->SetActive(true);
        // Ownership is a number stored under the slope's own name; the other six have none and
        // count as locked.
        GameState::SetInt("Slope_01", 1);
        slopes->SetCurrentIndex(0);
    }
    // The links capture this fixture, so they are put back before it is destroyed.
    void TearDown() override {
        ItemLinks::Get() = savedItemLinks;
        GameManagerTest::TearDown();
    }
    void MakePanel() {
        auto* object = engine::GameObject::Create("FreeMap");
        object->SetActive(false);
        panel = object->AddComponent<GUIFreeMap>();
        panel->gameManager = gm;
        panel->PlayButtonList.emplace_back(engine::GameObject::Create("Play", &object->transform())->AddComponent<CurrMapItem>());
        object->SetActive(true);
    }
    std::string Equipped() const { return slopes->CurrentItem() ? slopes->CurrentItem()->Name() : std::string(); }
};

TEST_F(FreeMapTest, UpToFourLockedSlopesAreOfferedInTheirOrder) {
    MakeManager();
    MakePanel();
    EXPECT_TRUE(panel->HaveFreeMap());
    // The catalog's second slope is never offered; the fifth locked one waits for a free slot.
    EXPECT_EQ(panel->CurrtShowMapItem(), (std::vector<std::string>{"Slope_02", "Slope_03", "Slope_China1", "Slope_04"}));
    // Owning Slope_03 takes it out of the offer, the later ones move up, and Slope_05 gets the
    // fourth place.
    GameState::SetInt("Slope_03", 1);
    EXPECT_TRUE(panel->HaveFreeMap());
    EXPECT_EQ(panel->CurrtShowMapItem(), (std::vector<std::string>{"Slope_02", "Slope_China1", "Slope_04", "Slope_05"}));
    // Slope_07 is still locked after this, yet nothing is left to offer, so a locked slope in the
    // second place does not count.
    for (const char* owned : {"Slope_02", "Slope_China1", "Slope_04", "Slope_05"}) GameState::SetInt(owned, 1);
    EXPECT_FALSE(panel->HaveFreeMap());
    EXPECT_TRUE(panel->CurrtShowMapItem().empty());
}

// Each case starts afresh from the owned slope. Without a ready video no video is shown and a
// toast appears; closed early, one is shown and another toast appears; both leave the free-slope
// screen open.
TEST_F(FreeMapTest, OnlyAWatchedVideoTriesTheSlopeForOneRun) {
    struct Case {
        const char* name;
        Video video;
        const char* toast;  // nullptr: none
        bool tried;
    };
    const Case cases[] = {
        {"no video ready", Video::NotReady, "暂无可播放视频", false},
        {"closed early", Video::Closed, "没有获得奖励", false},
        {"watched", Video::Watched, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's manager and panel are destroyed at once, so two of either never run side
        // by side when the new ones are made.
        if (gm) engine::DestroyImmediate(&gm->gameObject());
        if (panel) engine::DestroyImmediate(&panel->gameObject());
        panel = nullptr;
        slopes->SetCurrentIndex(0);
        toasts.clear();
        videosShown = 0;
        video = c.video;
        MakeManager();
        MakePanel();
        ASSERT_TRUE(RunUntil(State::Title));
        gm->SetShowFreeMap(true);
        ASSERT_EQ(gm->state(), State::FreeMap);
        ASSERT_TRUE(panel->HaveFreeMap());
        CurrMapItem* play = panel->PlayButtonList.front().Get();
        // The button is told directly which slope it stands for, just before the press; Slope_03
        // is locked, so equipping it can only come from the trial.
        play->slopeName = "Slope_03";
        play->Click(engine::Vector3(0.f));
        EXPECT_EQ(videosShown, c.video == Video::NotReady ? 0 : 1);
        EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        if (!c.tried) {
            EXPECT_EQ(Equipped(), "Slope_01");
            EXPECT_EQ(gm->state(), State::FreeMap);
            continue;
        }
        // The locked slope is equipped for a free-slope run that starts at once.
        EXPECT_EQ(Equipped(), "Slope_03");
        EXPECT_EQ(gm->state(), State::FreeMapSpawning);
        EXPECT_TRUE(gm->IsFreeMap);
        ASSERT_TRUE(RunUntil(State::Playing));
        // Back on the title after the run, the owned slope is equipped again.
        gm->Restart(SkiGameManager::RestartMode::Title);
        ASSERT_TRUE(RunUntil(State::Title));
        EXPECT_EQ(Equipped(), "Slope_01");
        EXPECT_EQ(GameState::GetInt("Slope_03"), 0);  // and the tried slope is still not owned
    }
}

}  // namespace
