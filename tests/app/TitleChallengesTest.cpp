// The challenges screen in the real game scene: the title's challenges button opens it over the
// title and closes it (the back key too, rather than leaving the game), and its starting-skier
// tiles show the skiers that rank levels bring.
#include "AppFixture.h"

#include "core/SkiGameManager.h"
#include "gui/GUIAchievements.h"
#include "gui/GUIAchievementsButton.h"
#include "items/ItemManager.h"
#include "items/ItemSet.h"
#include "items/StartingSkier.h"
#include "scoring/Achievement.h"

#include "engine/Application.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;

class TitleChallengesTest : public apptest::GameTest {
protected:
    void StartOnTitle() {
        ReadTheTutorial();
        std::string error;
        ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
        ASSERT_TRUE(StepUntil([] { return Gm().state() == State::Title; }));
        Frames(45);
    }
    static GUIAchievementsButton& Button() {
        auto* go = engine::GameObject::Find("/GUI/Menu/Buttons/ChallengesButton");
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<GUIAchievementsButton>();
    }
    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(TitleChallengesTest, TheButtonOpensTheScreenOverTheTitleAndTheButtonOrTheBackKeyClosesIt) {
    StartOnTitle();
    GUIAchievements& screen = *GUIAchievements::Instance();
    GUIAchievementsButton& button = Button();
    ASSERT_TRUE(button.gameObject().activeInHierarchy()) << "the title shows the button";
    enum class Way { Button, BackKey };
    for (Way way : {Way::Button, Way::BackKey}) {
        SCOPED_TRACE(way == Way::Button ? "closed by the button" : "closed by the back key");
        Gm().SetShowSettingsGUI(true);
        button.Click(engine::Vector3(0.f));
        EXPECT_TRUE(screen.IsShowing());
        EXPECT_FALSE(Gm().ShowSettingsGUI()) << "the screen opens alone";
        Frames(45 * 3);  // to the idle screen, where it can close
        EXPECT_EQ(screen.GetState(), GUIAchievements::State::Idle);
        EXPECT_TRUE(Shown(button.activeImage));
        EXPECT_FALSE(Shown(button.inactiveImage));
        if (way == Way::Button) {
            button.Click(engine::Vector3(0.f));
        } else {
            PressBack();
        }
        Frames(2);
        EXPECT_FALSE(screen.IsShowing());
        EXPECT_FALSE(engine::Application::QuitRequested()) << "the back key closed the screen, not the game";
        EXPECT_EQ(Gm().state(), State::Title);
        EXPECT_FALSE(Shown(button.activeImage));
        EXPECT_TRUE(Shown(button.inactiveImage));
        Frames(45);
    }
}

TEST_F(TitleChallengesTest, TheStartingSkierTilesShowTheSkiersOfTheRankLevel) {
    StartOnTitle();
    GUIAchievements& screen = *GUIAchievements::Instance();
    const ItemSet& skiers = *ItemManager::Instance()->GetItemSet("starting_skier");
    const auto& tiles = screen.StartingSkierTiles();
    // Every skier but the first has a tile, in the catalog's order, a separation apart.
    ASSERT_EQ(tiles.size(), skiers.items.size() - 1);
    for (size_t k = 0; k < tiles.size(); ++k) {
        auto* tile = dynamic_cast<GUIStartingSkier*>(tiles[k].Get());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->startingSkier.Get(), skiers.items[k + 1].Get());
        EXPECT_EQ(&tile->transform().parent()->gameObject(), &screen.gameObject());
        const engine::Vector3 step = tiles[k]->transform().localPosition() - tiles[0]->transform().localPosition();
        EXPECT_NEAR(step.x, float(k) * screen.startingSkierSeparation.x, 1e-4f);
    }
    // A new player's screen, opened from the title: the coin-sold penguin only.
    Button().Click(engine::Vector3(0.f));
    Frames(2);
    for (const auto& ref : tiles) {
        auto* tile = static_cast<GUIStartingSkier*>(ref.Get());
        const bool lit = tile->startingSkier->Name() == "StartingSkier_Penguin";
        EXPECT_EQ(Shown(tile->activeSprite), lit) << tile->startingSkier->Name();
        EXPECT_EQ(Shown(tile->inactiveSprite), !lit) << tile->startingSkier->Name();
    }
    struct Case {
        int level;
        std::vector<std::string> lit;  // the skiers whose tiles are lit
    };
    // The penguin is sold for coins (no level); the quick and the sleeping skiers come at 2 and 3.
    const Case cases[] = {{1, {"StartingSkier_Penguin"}},
                          {2, {"StartingSkier_Penguin", "StartingSkier_Quick"}},
                          {3, {"StartingSkier_Penguin", "StartingSkier_Quick", "StartingSkier_Sleeping"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (size_t k = 0; k < tiles.size(); ++k) {
            auto* tile = static_cast<GUIStartingSkier*>(tiles[k].Get());
            const std::string& name = tile->startingSkier->Name();
            const bool lit = std::find(c.lit.begin(), c.lit.end(), name) != c.lit.end();
            ChallengeItemLinks::Get().showStartingSkierTile(*tile, c.level);
            // The screen itself is closed: what each tile would show.
            EXPECT_EQ(tile->activeSprite->activeSelf(), lit) << name;
            EXPECT_EQ(tile->inactiveSprite->activeSelf(), !lit) << name;
            EXPECT_EQ(tile->newSprite->activeSelf(), lit && tile->startingSkier->IsNew()) << name << ": new only while lit";
        }
    }
}

}  // namespace
