// In the real scene a backflip's points reach the score through the level's combo cap, and the HUD
// shows the stunt's name and points, the combo and the score.
#include "AppFixture.h"
#include "core/SkiGameManager.h"
#include "gui/GUIComboThermometer.h"
#include "gui/GUIScore.h"
#include "player/Player.h"
#include "scoring/Comment.h"
#include "scoring/CommentManager.h"
#include "scoring/StuntManager.h"
#include "world/SecondarySpawners.h"

#include "engine/GameObject.h"

namespace {

using State = SkiGameManager::State;
using StuntHudTest = apptest::GameTest;

TEST_F(StuntHudTest, BackflipsScoreThroughTheComboAndShowOnTheHud) {
    std::string error;
    ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
    SkiGameManager* gm = SkiGameManager::Instance();
    ASSERT_NE(gm, nullptr);
    auto& world = engine::World::Get();
    for (int i = 0; i < 120 && gm->state() != State::Title; ++i) world.Step(1.f / 60.f);
    gm->StartSkiing();
    for (int i = 0; i < 400 && gm->state() != State::Playing; ++i) world.Step(1.f / 60.f);
    ASSERT_EQ(gm->state(), State::Playing);
    StuntManager* stunts = StuntManager::Instance();
    ASSERT_NE(stunts, nullptr);
    EXPECT_EQ(stunts->MaxCombo(), 4);  // the first rank level's cap

    Player* player = Player::Instance();
    ASSERT_NE(player, nullptr);
    // While the credits roll (a first start plays them) the thermometer keeps quiet.
    CreditsSpawner* credits = CreditsSpawner::Instance();
    ASSERT_NE(credits, nullptr);
    credits->SetEnableSpawning(true);
    stunts->AddScore(10.f, "", 2);
    EXPECT_EQ(GUIComboThermometer::Instance()->LastCombo(), 0);
    Player::OnPlayerTakeDamage(player, player);
    credits->SetEnableSpawning(false);
    world.Step(1.f / 60.f);

    // The commentator stays quiet here: stunt names give way while it speaks.
    if (CommentManager* comments = CommentManager::Instance())
        for (const auto& comment : comments->ActiveComments())
            if (comment) comment->gameObject().SetActive(false);
    const float before = gm->CurrentScore();
    Player::OnPlayerBackflip(player);
    Player::OnPlayerBackflip(player);
    Player::OnPlayerLand(player);
    EXPECT_EQ(stunts->Combo(), 2);
    EXPECT_GE(gm->CurrentScore() - before, 2.f * 200.f);
    world.Step(1.f / 60.f);

    GUIScore* score = GUIScore::Instance();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->styleText->Text(), "双后空翻！");  // Chinese by default
    EXPECT_EQ(score->styleScoreText->Text(), "+200");
    GUIComboThermometer* thermometer = GUIComboThermometer::Instance();
    ASSERT_NE(thermometer, nullptr);
    EXPECT_EQ(thermometer->comboText->Text(), "x2");
    EXPECT_TRUE(thermometer->transitionAnimator->IsShowing());
    EXPECT_EQ(thermometer->ActiveFrameIndex(), 2);

    // A crash breaks the combo.
    Player::OnPlayerTakeDamage(player, player);
    EXPECT_EQ(stunts->Combo(), 0);
}

}  // namespace
