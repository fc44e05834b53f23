// The cutscene panel: its clips run on real time, so they finish while the game stands still, and the
// panel turns itself off once its hide clip has ended.
#include "gui/GUICutscene.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Animation.h"

#include <gtest/gtest.h>

namespace {

// The bar's height stands for a clip's progress: the show clip takes it from 0 to 1 in 0.5 s and
// the hide clip back to 0 in 0.4 s, so a test can read from BarY() how far the panel has got.
class GUICutsceneTest : public ::testing::Test {
protected:
    engine::GameObject* panel = nullptr;
    engine::GameObject* bar = nullptr;
    GUICutscene* cutscene = nullptr;

    void SetUp() override {
        engine::World::Reset();
        panel = engine::GameObject::Create("Cutscene");
        // Switched off while it is put together, so that the cutscene component wakes with its
        // clips already on the Animation beside it.
        panel->SetActive(false);
        bar = engine::GameObject::Create("Bar", &panel->transform());
        auto* animation = panel->AddComponent<engine::Animation>();
        animation->playAutomatically = false;
        animation->AddClip(Slide("cutscene_show", 0.f, 1.f, 0.5f));
        animation->AddClip(Slide("cutscene_hide", 1.f, 0.f, 0.4f));
        cutscene = panel->AddComponent<GUICutscene>();
        panel->SetActive(true);  // wakes up hidden
    }
    void TearDown() override {
        // One test stops time, so the scale is put back before the next test runs.
        engine::Time::SetTimeScale(1.f);
        engine::World::Reset();
    }
    // The curve names its target by the child's name, so it has to match the "Bar" object made in
    // SetUp.
    static std::shared_ptr<engine::AnimationClip> Slide(const char* name, float from, float to, float length) {
        auto clip = engine::AnimationClip::Create(name);
        clip->SetCurve("Bar", "localPosition.y", engine::AnimationCurve::Linear({{0.f, from}, {length, to}}));
        return clip;
    }
    float BarY() const { return bar->transform().localPosition().y; }
    void Run(float seconds) {
        // The small margin absorbs rounding in the summed steps: 0.25 s gives 15 steps of 1/60 s
        // and not a sixteenth.
        for (float t = 0.f; t < seconds - 1e-4f; t += 1.f / 60.f) engine::World::Get().Step(1.f / 60.f);
    }
};

TEST_F(GUICutsceneTest, ShowsAndHidesOnRealTimeWhileTheGameStandsStill) {
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(GUICutscene::Instance(), cutscene);
    engine::Time::SetTimeScale(0.f);
    cutscene->Show();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(BarY(), 0.f);  // the first pose at once
    Run(0.25f);
    EXPECT_NEAR(BarY(), 0.5f, 0.05f);
    // 0.75 s in all, well past the 0.5 s clip, so the bar must rest at exactly 1.
    Run(0.5f);
    EXPECT_FLOAT_EQ(BarY(), 1.f);  // ended, and stays on its last pose
    EXPECT_TRUE(cutscene->Showing());
    EXPECT_FALSE(cutscene->Playing());
    EXPECT_TRUE(panel->activeSelf());

    cutscene->Hide();
    EXPECT_FALSE(cutscene->Showing());
    // Half of the 0.4 s hide clip: the bar is midway and the panel has to be on still, or the clip
    // would not be seen to its end.
    Run(0.2f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NEAR(BarY(), 0.5f, 0.05f);
    Run(0.3f);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(GUICutsceneTest, AHideBeforeAnyShowDoesNothingAndASecondShowDoesNotRestart) {
    cutscene->Hide();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(cutscene->Playing());

    cutscene->Show();
    Run(0.25f);
    const float halfway = BarY();
    cutscene->Show();
    // No step ran between the two calls, so a restart would show here as the bar jumping back to
    // 0.
    EXPECT_FLOAT_EQ(BarY(), halfway);
    Run(0.5f);
    EXPECT_FLOAT_EQ(BarY(), 1.f);
}

TEST_F(GUICutsceneTest, AMissingClipIsLoggedAndLeavesNothingPlaying) {
    cutscene->showAnim = "no_such_clip";
    cutscene->Show();
    EXPECT_FALSE(cutscene->Playing());
    // The panel counts as showing even with no clip to play, which is what lets the Hide below run
    // its own clip and turn the panel off.
    EXPECT_TRUE(cutscene->Showing());
    cutscene->Hide();
    Run(0.5f);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
