// The title's opening: the world shows through a fading overlay once the game manager asks, then the
// frost over the logo is eaten away after its delay, with the slope's burst only while the logo's
// panel shows; replays wait for the first fade-in, and a slope that shares a burst shares its instance.
#include "core/SkiGameManagerFixture.h"
#include "gui/GUITitle.h"
#include "gui/GUITransitionAnimator.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace gmtest;

namespace {

class TitleTest : public GameManagerTest {
protected:
    GUITitle* title = nullptr;
    engine::MeshRenderer* world = nullptr;
    engine::MeshRenderer* frost = nullptr;
    GUITransitionAnimator* panel = nullptr;
    engine::GameObject* burstTemplate = nullptr;

    void SetUp() override {
        GameManagerTest::SetUp();
        auto* panelObject = engine::GameObject::Create("TitlePanel");
        panel = panelObject->AddComponent<GUITransitionAnimator>();
        frost = Overlay("Frost", *panelObject);
        burstTemplate = engine::GameObject::Create("SnowBurst", &templates->transform());
        burstTemplate->AddComponent<engine::ParticleEmitter>();
        // The game manager polls the title in its fading-in state, as the game wires it.
        ManagerLinks::Get().screens.titleFadeIn = [this] { title->FadeIn(); };
        ManagerLinks::Get().screens.titleFinishedTransition = [this] { return title->FinishedTransition(); };

        auto* titleObject = engine::GameObject::Create("Title");
        titleObject->SetActive(false);
        title = titleObject->AddComponent<GUITitle>();
        world = Overlay("WorldOverlay", *titleObject);
        title->worldOverlay = world;
        title->titleOverlay = frost;
        title->transitionAnimator = panel;
        titleObject->SetActive(true);
    }
    static engine::MeshRenderer* Overlay(const char* name, engine::GameObject& parent) {
        auto* r = engine::GameObject::Create(name, &parent.transform())->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(engine::Material::Create(name));
        return r;
    }
    float WorldAlpha() const { return world->sharedMaterial()->GetColor("_TintColor").a; }
    float Cutoff() const { return frost->sharedMaterial()->Cutoff(); }
    // The manager, given to the title as the scene gives it.
    void StartManager() {
        MakeManager();
        title->gameManager = gm;
    }
};

TEST_F(TitleTest, TheWorldFadesInWhenAskedAndTheTitleWaitsForIt) {
    Run(0.5f);  // no manager yet: nobody asks for the fade
    EXPECT_TRUE(world->enabled());
    EXPECT_EQ(WorldAlpha(), 1.f);
    EXPECT_FALSE(title->FinishedTransition());
    StartManager();  // builds the world and asks for the fade
    EXPECT_EQ(gm->state(), State::FadingIn);
    Run(0.5f);
    EXPECT_GT(WorldAlpha(), 0.3f);
    EXPECT_LT(WorldAlpha(), 0.7f);
    EXPECT_EQ(gm->state(), State::FadingIn);
    Run(0.6f);
    EXPECT_FALSE(world->enabled());  // no frame is drawn at alpha 0
    EXPECT_TRUE(title->FinishedTransition());
    EXPECT_EQ(gm->state(), State::Title);
}

TEST_F(TitleTest, TheLogoClearsAfterItsDelayWithTheBurstOnlyWhileItsPanelShows) {
    title->SetTitleParticles(burstTemplate, nullptr, 2.f, 1.5f);
    engine::ParticleEmitter* burst = title->TitleParticles();
    ASSERT_NE(burst, nullptr);
    EXPECT_FALSE(burst->emit);
    StartManager();
    ASSERT_TRUE(RunUntil(State::Title));
    EXPECT_NEAR(Cutoff(), 0.05f, 1e-4f);
    Run(1.9f);
    EXPECT_TRUE(frost->enabled());
    EXPECT_NEAR(Cutoff(), 0.05f, 1e-4f);
    Run(0.9f);  // halfway through the erode
    EXPECT_GT(Cutoff(), 0.3f);
    EXPECT_LT(Cutoff(), 0.8f);
    Run(1.f);
    EXPECT_FALSE(frost->enabled());
    // A replay (a new slope) with the panel hidden: no burst, but the logo clears again.
    panel->SnapHide();
    title->ShowTitleErrode();
    EXPECT_TRUE(frost->enabled());
    EXPECT_NEAR(Cutoff(), 0.05f, 1e-4f);
    bool burst_ = false;
    for (float t = 0.f; t < 4.f; t += 1.f / 60.f) {
        Frame();
        burst_ = burst_ || burst->emit;
    }
    EXPECT_FALSE(burst_);
    EXPECT_FALSE(frost->enabled());
}

TEST_F(TitleTest, AReplayBeforeTheFirstFadeInEndsDoesNothingAndABurstOfTheSameNameIsKept) {
    title->ShowTitleErrode();
    EXPECT_FALSE(title->FinishedTransition());
    title->SetTitleParticles(burstTemplate, nullptr, 2.f, 1.5f);
    engine::ParticleEmitter* first = title->TitleParticles();
    title->SetTitleParticles(burstTemplate, nullptr, 0.5f, 0.25f);
    EXPECT_EQ(title->TitleParticles(), first);
    EXPECT_EQ(title->TitleErodeDelay(), 0.5f);
    EXPECT_EQ(title->TitleErodeDuration(), 0.25f);
}

}  // namespace
