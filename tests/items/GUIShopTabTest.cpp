// The shop's carousel on a clock of its own: where the tiles stand, which item a position selects,
// and how taps, drags and flings glide with a constant deceleration to rest exactly on an item,
// whatever the frame times.
#include "items/GUIShopTab.h"

#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

double g_now = 0.0;
double FakeNow() { return g_now; }

class GUIShopTabTest : public ::testing::Test {
protected:
    platform_test::TempFolder root;
    GUIShopTab* tab = nullptr;

    void SetUp() override {
        platform::Folders::Configure(root.path());
        engine::World::Reset();
        GameState::Synchronise();  // the tiles' new marks live in the profile
        g_now = 100.0;
        GUIShopTab::SetClock(&FakeNow);
        // Two sets of 3 and 2 items.
        auto* catalog = engine::GameObject::Create("Catalog");
        catalog->SetActive(false);
        std::vector<ItemSet*> sets;
        int n = 0;
        for (int length : {3, 2}) {
            auto* set = engine::GameObject::Create("Set" + std::to_string(sets.size()))->AddComponent<ItemSet>();
            for (int i = 0; i < length; ++i)
                set->items.emplace_back(engine::GameObject::Create("Item" + std::to_string(n++), &catalog->transform())->AddComponent<Item>());
            sets.push_back(set);
        }
        tab = engine::GameObject::Create("Tab")->AddComponent<GUIShopTab>();
        tab->Setup(nullptr, sets);
        tab->SetShow(true);
    }
    void TearDown() override {
        GUIShopTab::SetClock(nullptr);
        engine::World::Shutdown();
        GameState::ResetForTesting();
        CloudFileManager::ResetForTesting();
        platform::PlayerPrefs::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
    }
    // Frames of uneven length until the carousel rests; false when it turned round or never rested.
    bool GlideToRest(std::string& why) {
        const float steps[] = {1.f / 60.f, 1.f / 30.f, 1.f / 45.f, 0.1f, 1.f / 120.f};
        const float startSign = tab->Speed() > 0.f ? 1.f : (tab->Speed() < 0.f ? -1.f : 0.f);
        for (int i = 0; i < 2000; ++i) {
            g_now += steps[i % 5];
            tab->Glide();
            if (tab->Speed() * startSign < 0.f) {
                why = "the speed changed sign";
                return false;
            }
            if (tab->Speed() == 0.f) return true;
        }
        why = "it never came to rest";
        return false;
    }
};

TEST_F(GUIShopTabTest, TilesStandAfterTheirSetTitlesAndAPositionSelectsTheNearest) {
    const float expected[] = {4, 10, 16, 26, 32};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(tab->CalculateItemPos(i), expected[i]) << i;
    EXPECT_FLOAT_EQ(tab->MinPos(), 4.f);
    EXPECT_FLOAT_EQ(tab->MaxPos(), 32.f);
    struct Case {
        float pos, threshold, setThreshold;
        int item;
    } cases[] = {
        {20.9f, 3, 2, 2}, {21.1f, 3, 2, 3},  // the sets' boundary lies 3 + 2 after item 2
        {12.9f, 3, 2, 1}, {13.1f, 3, 2, 2},  {0.f, 3, 2, 0},   {99.f, 3, 2, 4},
        {10.f, 0, 0, 2},                     // the first item beyond
        {10.f, 6, 4, 1},  {12.f, 6, 4, 1},   // the last at or before
        {27.f, 0, 0, 4},  {27.f, 6, 4, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tab->FindNearestItem(c.pos, c.threshold, c.setThreshold), c.item) << c.pos << " " << c.threshold;
}

TEST_F(GUIShopTabTest, TapsDragsAndFlingsGlideToRestExactlyOnAnItem) {
    struct Case {
        const char* name;
        int from;
        float tapX;          // a tap at this distance from the centre, or
        float dragX, dragDt;  // a drag by this much over this time, then a release
        int to;
        float minStartSpeed;  // the glide's speed right after the release, in its direction
    };
    const Case cases[] = {
        {"a tap on the next tile", 0, 6.f, 0, 0, 1, 40.f},
        {"a tap two tiles left", 2, -12.f, 0, 0, 0, 40.f},
        {"a tap on the centre tile", 1, 0.f, 0, 0, 1, 0.f},
        {"a slow drag released still settles back", 0, 0, -2.f, 10.f, 0, 20.f},
        {"a slow drag past half a tile settles on the next", 0, 0, -3.5f, 10.f, 1, 20.f},
        {"a release at 16 aims past the next tile's point", 1, 0, -1.6f, 0.1f, 2, 20.f},
        {"a hard fling runs to the far end", 0, 0, -20.f, 0.1f, 4, 20.f},
        {"a fling back at the first end stays on it", 0, 0, 3.f, 0.05f, 0, 0.f},
        {"a fling on at the last end stays on it", 4, 0, -3.f, 0.05f, 4, 0.f},
        {"a backward fling moves at least one tile", 3, 0, 1.2f, 0.1f, 2, 20.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab->SnapToItemIndex(c.from);
        tab->Glide();
        const float start = tab->Position();
        tab->Click(engine::Vector3(c.tapX, 0.f, 0.f));
        if (c.dragDt > 0.f) {
            g_now += c.dragDt;
            tab->Drag(engine::Vector3(c.dragX, 0.f, 0.f));
        }
        tab->Release();
        const float target = tab->CalculateItemPos(c.to);
        EXPECT_FLOAT_EQ(tab->TargetPosition(), target);
        if (c.minStartSpeed > 0.f) {
            const float direction = target > tab->Position() ? 1.f : -1.f;
            EXPECT_GE(tab->Speed() * direction, c.minStartSpeed);
        }
        std::string why;
        EXPECT_TRUE(GlideToRest(why)) << why;
        EXPECT_EQ(tab->Position(), target) << "from " << start;
        EXPECT_EQ(tab->SelectedItemIndex(), c.to);
    }
}

TEST_F(GUIShopTabTest, ALockedCarouselNeitherFollowsNorFlingsAndIsNotLeftPressed) {
    tab->SnapToItemIndex(1);
    tab->SetLocked(true);
    tab->Click(engine::Vector3(0.f));
    g_now += 0.1;
    tab->Drag(engine::Vector3(-5.f, 0.f, 0.f));
    tab->Release();
    EXPECT_FLOAT_EQ(tab->Position(), 10.f) << "a drag does not move it";
    EXPECT_FALSE(tab->Pressed()) << "the finger that let go while it was locked leaves no press behind";
    tab->SetLocked(false);
    tab->MoveRight();
    std::string why;
    EXPECT_TRUE(GlideToRest(why)) << why;
    EXPECT_EQ(tab->SelectedItemIndex(), 2);
}

}  // namespace
