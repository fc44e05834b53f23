// A new player picks another slope and starting skier in the real game scene: the world is rebuilt
// from that slope's curves, music, avalanche and sky, the run starts with that skier, and both
// choices are there again at the next launch.
#include "AppFixture.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefKeys.h"

#include "core/PlayerForm.h"
#include "core/SkiGameManager.h"
#include "items/ItemManager.h"
#include "items/Slope.h"
#include "world/Terrain.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include "engine/Time.h"

namespace {

using State = SkiGameManager::State;

class SlopeChoiceTest : public apptest::GameTest {
protected:
    static ItemSet& Set(const char* name) { return *ItemManager::Instance()->GetItemSet(name); }
};

TEST_F(SlopeChoiceTest, AnotherSlopeAndStartingSkierShapeTheRun) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance()->state() == State::Title; }));
    ASSERT_NE(Slope::Instance(), nullptr);
    EXPECT_EQ(Slope::Instance()->Name(), "Slope_01");

    // As the shop will: owned, then equipped on the title.
    GameState::SetInt("Slope_02", 1);
    GameState::SetInt("StartingSkier_Quick", 1);
    ItemSet& slopes = Set("slope");
    slopes.SetCurrentIndex(slopes.IndexOf("Slope_02"));
    Set("starting_skier").SetCurrentIndex(Set("starting_skier").IndexOf("StartingSkier_Quick"));
    ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance()->state() == State::Title; }));

    SkiGameManager* gm = SkiGameManager::Instance();
    const Slope* slope = Slope::Instance();
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->Name(), "Slope_02");
    const Terrain* game = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    ASSERT_TRUE(game && game->initialCurveParams);
    EXPECT_EQ(game->initialCurveParams->name(), "ForestStart");
    ASSERT_FALSE(game->curveParamsList.empty());
    EXPECT_EQ(game->curveParamsList.front()->name(), "ForestDescent");
    EXPECT_EQ(Terrain::GetTerrainForLayer(TerrainLayer::Background1)->initialCurveParams->name(), "ForestRidge");
    EXPECT_EQ(gm->gameMusicClip.Name(), "music_game_forest");
    EXPECT_EQ(gm->titleMusicClip.Name(), "music_title_forest");
    EXPECT_EQ(gm->leaderboardId, "high_scores_forest");
    ASSERT_NE(slope->SkyBox(), nullptr);
    EXPECT_EQ(slope->SkyBox()->name(), "Sky_forest");
    EXPECT_EQ(slope->theme, "forest");
    EXPECT_EQ(engine::FindObjectsOfType<Slope>().size(), 1u) << "the first slope's copy is gone";

    gm->StartSkiing();
    const float start = engine::Time::time();
    ASSERT_TRUE(StepUntil([] { return PlayerForm::Current() != nullptr; }));
    EXPECT_LT(engine::Time::time() - start, 1.f) << "the quick starter sets off sooner than the classic one";
    ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance()->state() == State::Playing; }));

    // The next launch finds both choices.
    engine::World::Shutdown();
    Forget();
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance()->state() == State::Title; }));
    EXPECT_EQ(Slope::Instance()->Name(), "Slope_02");
    EXPECT_EQ(StartingSkier::Instance()->Name(), "StartingSkier_Quick");
    EXPECT_EQ(Terrain::GetTerrainForLayer(TerrainLayer::Game)->initialCurveParams->name(), "ForestStart");
}

}  // namespace

namespace {

// Every slope of the catalog builds its own world and every starting skier sets off in its own form.
TEST_F(SlopeChoiceTest, EverySlopeAndStartingSkierPlays) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    ASSERT_TRUE(StepUntil([] { return SkiGameManager::Instance()->state() == State::Title; }));
    auto playFromTitle = [] {
        SkiGameManager::Instance()->Restart(SkiGameManager::RestartMode::Title);
        if (!StepUntil([] { return SkiGameManager::Instance()->state() == State::Title; })) return false;
        // None of these runs is one that starts with the buff offer, which waits for the player.
        platform::PlayerPrefs::SetInt(prefkeys::kShowBuff, 0);
        SkiGameManager::Instance()->StartSkiing();
        return StepUntil([] { return SkiGameManager::Instance()->state() == State::Playing && PlayerForm::Current(); });
    };
    ItemSet& slopes = Set("slope");
    for (size_t i = 0; i < slopes.items.size(); ++i) {
        const Item* item = slopes.items[i].Get();
        const auto* template_ = dynamic_cast<const Slope*>(item);
        if (!template_ || template_->lockedUntilUpdate) continue;
        SCOPED_TRACE(item->Name());
        GameState::SetInt(item->Name(), 1);
        slopes.SetCurrentIndex(int(i));
        ASSERT_TRUE(playFromTitle());
        EXPECT_EQ(Slope::Instance()->Name(), item->Name());
        EXPECT_EQ(Terrain::GetTerrainForLayer(TerrainLayer::Game)->initialCurveParams.Get(), template_->initialCurveParams.Get());
        EXPECT_EQ(SkiGameManager::Instance()->gameMusicClip.Name(), template_->gameMusicClip.Name());
        // The theme retextures the world: the glacier's snow is ice.
        auto snow = engine::Material::Find("world/slope_snow");
        ASSERT_TRUE(snow && snow->mainTexture());
        EXPECT_EQ(snow->mainTexture()->name() == "world_snow_ice", template_->theme == "glacier") << snow->mainTexture()->name();
    }
    ItemSet& skiers = Set("starting_skier");
    for (size_t i = 0; i < skiers.items.size(); ++i) {
        const auto* skier = dynamic_cast<const StartingSkier*>(skiers.items[i].Get());
        ASSERT_NE(skier, nullptr);
        SCOPED_TRACE(skier->Name());
        GameState::SetInt(skier->Name(), 1);
        skiers.SetCurrentIndex(int(i));
        ASSERT_TRUE(playFromTitle());
        EXPECT_EQ(StartingSkier::Instance()->Name(), skier->Name());
        EXPECT_EQ(PlayerForm::Current()->gameObject().name(), skier->skier->gameObject().name());
    }
}

}  // namespace
