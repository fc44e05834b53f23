// The signs at the start of the run in the real game scene: the slope's sign stands on the snow of
// the title and cycles the slopes when touched; the starting skier's sign comes with a second
// unlocked starting skier and cycles those; touches count only on the title.
#include "AppFixture.h"

#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "gui/GUITitleSign.h"
#include "items/ItemManager.h"
#include "items/Slope.h"
#include "world/Terrain.h"

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace {

using State = SkiGameManager::State;

// Brings the real game scene to the title with its signs raised; the tests then call Click on the
// signs directly and step the world to see the outcome.
class TitleSignsTest : public apptest::GameTest {
protected:
    // Each frame is 1/45 s, so 30 of them cover two thirds of a second.
    static void Steps(int frames) {
        for (int i = 0; i < frames; ++i) engine::World::Get().Step(1.f / 45.f);
    }
    static bool OnTitle() { return SkiGameManager::Instance()->state() == State::Title; }
    static ItemSet& Set(const char* name) { return *ItemManager::Instance()->GetItemSet(name); }
    // Reads the badge's own active flag, not its parents', and a sign without a badge counts as
    // showing none.
    static bool BadgeShown(const GUITitleSign& sign) { return sign.newSprite && sign.newSprite->activeSelf(); }
    void StartOnTitle() {
        ReadTheTutorial();  // the signs wait while a tutorial shows
        std::string error;
        ASSERT_TRUE(app::StartGame(GameOptions(), error)) << error;
        ASSERT_TRUE(StepUntil(OnTitle));
        // The slope test needs the slide finished, since it expects the pivot back at its local
        // origin.
        Steps(30);  // the raise's slide
    }
};

TEST_F(TitleSignsTest, TheSlopeSignStandsOnTheSnowAndCyclesTheSlopes) {
    StartOnTitle();
    const Slope* first = Slope::Instance();
    ASSERT_NE(first, nullptr);
    GUITitleSign* sign = first->Sign();
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->Showing());
    EXPECT_TRUE(BadgeShown(*sign)) << "a slope never skied is new";
    EXPECT_EQ(sign->slopeName->text, "高山雪道");
    ASSERT_TRUE(sign->HasSnappedToTerrain());
    const engine::Vector3 at = sign->transform().position();
    float height = 0.f;
    engine::Vector3 normal(0.f);
    // The terrain is sampled at the sign's own position, so the height check holds for whatever
    // start curve was built.
    ASSERT_TRUE(Terrain::GetTerrainForLayer(TerrainLayer::Game)->GetHeightAndNormal(at, height, normal));
    EXPECT_NEAR(at.y, height, 1e-3f);
    EXPECT_FLOAT_EQ(at.x, first->slopeSignPosition.x);
    // The root stands on the snow and its child pivot does the moving, so a pivot offset near zero
    // means the raise has ended.
    EXPECT_LT(glm::length(sign->pivot->transform().localPosition()), 1e-2f) << "raised to the local origin";

    // A restart builds a new start curve; the sign settles on it.
    SkiGameManager::Instance()->Restart(SkiGameManager::RestartMode::Title);
    ASSERT_TRUE(StepUntil(OnTitle));
    Steps(2);
    // The sign object outlives the restart and only the ground under it changes, so the height is
    // sampled again.
    ASSERT_EQ(first->Sign(), sign);
    ASSERT_TRUE(Terrain::GetTerrainForLayer(TerrainLayer::Game)->GetHeightAndNormal(sign->transform().position(), height, normal));
    EXPECT_NEAR(sign->transform().position().y, height, 1e-3f);

    // Copied into a string because the click replaces the slope object, and neither first nor sign
    // may be used after that.
    const std::string firstName = first->Name();
    sign->Click(sign->transform().position());
    ASSERT_TRUE(StepUntil(OnTitle));
    const Slope* next = Slope::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->Name(), firstName);
    ASSERT_NE(next->Sign(), nullptr);
    // The count covers the whole scene, so a leftover sign would make it 2.
    EXPECT_EQ(engine::FindObjectsOfType<GUITitleSign>().size(), 1u) << "the old slope's sign went with its copy";
    EXPECT_TRUE(next->Sign()->Showing()) << "the new slope's sign rises once its world is built";
}

TEST_F(TitleSignsTest, ASecondStartingSkierBringsItsSignWhichCyclesTheUnlockedOnes) {
    StartOnTitle();
    StartingSkier* classic = StartingSkier::Instance();
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->Sign(), nullptr) << "one unlocked starting skier has no sign";
    // Asking again changes nothing, which ties the missing sign to what is unlocked rather than to
    // when the update ran.
    classic->UpdateSign();
    EXPECT_EQ(classic->Sign(), nullptr);

    // Storing 1 under the skier's name unlocks it; the direct UpdateSign call then makes the sign
    // at once, without a restart.
    GameState::SetInt("StartingSkier_Penguin", 1);
    classic->UpdateSign();
    GUITitleSign* sign = classic->Sign();
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(dynamic_cast<GUIStartingSkierSign*>(sign), nullptr);
    // The place is the skier's own sign position plus the slope's offset. Only x is compared,
    // because the height comes from the terrain.
    const engine::Vector3 placed = classic->signPosition + Slope::Instance()->startingSkierSignOffset;
    EXPECT_FLOAT_EQ(sign->transform().position().x, placed.x);
    Steps(2);
    EXPECT_TRUE(sign->HasSnappedToTerrain());
    EXPECT_TRUE(sign->Showing());

    // The locked Quick starter is skipped.
    sign->Click(sign->transform().position());
    Steps(1);
    // The click swaps the current starting skier, so the instance and its sign are fetched anew.
    StartingSkier* penguin = StartingSkier::Instance();
    ASSERT_NE(penguin, nullptr);
    EXPECT_EQ(penguin->Name(), "StartingSkier_Penguin");
    ASSERT_NE(penguin->Sign(), nullptr);
    EXPECT_EQ(penguin->Sign()->slopeName->text, "企鹅伙伴");
    // With two skiers unlocked the cycle is Classic, Penguin, Classic: this second click wraps
    // round.
    penguin->Sign()->Click(penguin->Sign()->transform().position());
    Steps(1);
    EXPECT_EQ(StartingSkier::Instance()->Name(), "StartingSkier_Classic");
}

TEST_F(TitleSignsTest, SignsIgnoreTouchesOnceARunStartsAndRaiseAndDropOnlyOnChange) {
    StartOnTitle();
    GUITitleSign* sign = Slope::Instance()->Sign();
    ASSERT_NE(sign, nullptr);
    ASSERT_TRUE(sign->Showing());
    const std::string slope = Slope::Instance()->Name();

    // Leaves the title, after which a click must not get as far as changing the slope.
    SkiGameManager::Instance()->StartSkiing();
    Steps(1);
    sign->Click(sign->transform().position());
    Steps(2);
    EXPECT_EQ(Slope::Instance()->Name(), slope) << "no slope change once the run has started";

    // The show effect is spawned once per raise and handed back on the drop.
    sign->SetShowing(false);
    EXPECT_FALSE(sign->Showing());
    EXPECT_FALSE(BadgeShown(*sign));
    // The drop has an effect of its own, so the pointer is set even while the sign is down.
    engine::GameObject* dropEffect = sign->CurrentEffect();
    ASSERT_NE(dropEffect, nullptr);
    sign->SetShowing(true);
    engine::GameObject* raiseEffect = sign->CurrentEffect();
    sign->SetShowing(true);
    EXPECT_EQ(sign->CurrentEffect(), raiseEffect) << "writing the same value does nothing";
    EXPECT_TRUE(BadgeShown(*sign));

    // While down the new state is only stored.
    sign->SnapShowing(false);
    sign->UpdateNewState(false, true);
    EXPECT_FALSE(BadgeShown(*sign));
    // The raise applies the stored state. The badge showed on the previous raise, so its absence
    // now proves the new value was used.
    sign->SetShowing(true);
    EXPECT_FALSE(BadgeShown(*sign)) << "a used slope shows no badge";
}

TEST_F(TitleSignsTest, ASignLeftBehindByARunStopsDrawingTillTheTitleComesBack) {
    StartOnTitle();
    GUITitleSign* sign = Slope::Instance()->Sign();
    ASSERT_NE(sign, nullptr);
    // Passing true takes in inactive children too, so the list's size is the count to expect when
    // the whole sign draws.
    const auto renderers = sign->gameObject().GetComponentsInChildren<engine::Renderer>(true);
    ASSERT_GE(renderers.size(), 2u) << "the board and the slope's name";
    // Each enabled renderer adds 1, so 0 means that nothing of the sign draws.
    auto enabled = [&] {
        int n = 0;
        for (const engine::Renderer* r : renderers) n += r->enabled();
        return n;
    };
    EXPECT_FALSE(sign->LeftBehind());
    EXPECT_EQ(enabled(), int(renderers.size()));

    SkiGameManager::Instance()->StartSkiing();
    // The sign rests only once it is far behind, so the run gets up to 45 * 60 = 2700 steps to
    // leave it there.
    ASSERT_TRUE(StepUntil([&] { return sign->LeftBehind(); }, 45 * 60)) << "the run leaves the sign behind";
    EXPECT_EQ(enabled(), 0);
    // Viewport x goes from 0 at the left edge to 1 at the right, so a value below -1 is over one
    // full width past the left edge.
    const engine::Vector3 view = engine::Camera::main()->WorldToViewportPoint(sign->transform().position());
    EXPECT_LT(view.x, -1.f) << "only a sign more than a screen off the view rests";

    SkiGameManager::Instance()->Restart(SkiGameManager::RestartMode::Title);
    ASSERT_TRUE(StepUntil(OnTitle));
    Steps(2);
    // It must be the same object, or the renderers collected above would not be this sign's.
    ASSERT_EQ(Slope::Instance()->Sign(), sign);
    EXPECT_FALSE(sign->LeftBehind());
    EXPECT_EQ(enabled(), int(renderers.size())) << "back on the title the sign draws again";
}

}  // namespace
