// The effects around a moving body: a trail adds a point per distance moved and keeps its newest;
// a boost trail fades over its life; the surface effect starts its slide sound once, lets its trail
// particles linger, spaces its landing sounds and obeys the effects switch; the glide and backflip
// trails follow the ratios their drivers give.
#include "world/PlayerEffects.h"

#include "core/SoundWorldFixture.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;

class PlayerEffectsTest : public SoundWorldTest {
protected:
    std::shared_ptr<engine::AudioClip> slide = Tone("slide", 8000);  // a second at 8 kHz
    std::shared_ptr<engine::AudioClip> thud = Tone("thud", 800);     // a tenth of a second

    static void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(dt);
    }
    // An active object carrying T, set up by `tune` before it wakes.
    template <class T>
    static T* Make(const char* name, const std::function<void(T&)>& tune = {}, engine::Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        if (tune) tune(*c);
        go->SetActive(true);
        return c;
    }
    // A surface effect with its own quiet source, a groove trail and both emitters.
    FXSurfaceEffect* MakeSurfaceEffect(const std::function<void(FXSurfaceEffect&)>& tune = {}) {
        auto* go = GameObject::Create("SurfaceEffect");
        go->SetActive(false);
        go->AddComponent<AudioSource>()->playOnAwake = false;
        auto* effect = go->AddComponent<FXSurfaceEffect>();
        effect->trail = Make<FXTrail>("Groove", {}, &go->transform());
        effect->particles = Make<engine::ParticleEmitter>("Spray", {}, &go->transform());
        effect->trailParticles = Make<engine::ParticleEmitter>("Puffs", {}, &go->transform());
        if (tune) tune(*effect);
        go->SetActive(true);
        return effect;
    }
    static AudioSource* SourceOf(const engine::Component& c) { return c.gameObject().GetComponent<AudioSource>(); }
};

TEST_F(PlayerEffectsTest, ATrailAddsAPointPerMinimumDistanceAndKeepsItsNewestFifty) {
    FXTrail* trail = Make<FXTrail>("Trail");
    ASSERT_EQ(trail->SegmentCount(), 1);
    // 0.1 a frame against 0.25 between points: a point every third frame.
    for (int frame = 1; frame <= 150; ++frame) {
        trail->transform().SetPosition(Vector3(0.1f * float(frame), 0.f, 0.f));
        Frames(1);
        if (frame <= 9) {
            EXPECT_EQ(trail->SegmentCount(), 1 + frame / 3) << "frame " << frame;
        }
    }
    EXPECT_EQ(trail->SegmentCount(), 50);
    const engine::LineRenderer* line = trail->Line();
    ASSERT_EQ(line->positions.size(), 50u);
    EXPECT_NEAR(line->positions.front().x, 15.f, 1e-4f);  // the newest, at the object
    // The start's point was dropped; each point followed the object until the next came, so the
    // oldest, added at 0.3, stands at 0.5.
    EXPECT_NEAR(line->positions.back().x, 0.5f, 1e-4f);
    EXPECT_NEAR(line->positions[48].x, 0.8f, 1e-4f);
    // Between points only the newest follows the object; the line shows it at the next point.
    trail->transform().SetPosition(Vector3(15.1f, 0.f, 0.f));
    Frames(1);
    EXPECT_EQ(trail->SegmentCount(), 50);
    EXPECT_NEAR(line->positions.front().x, 15.f, 1e-4f);
}

TEST_F(PlayerEffectsTest, ABoostTrailFadesOverItsLifeThenSwitchesItselfOff) {
    struct Case {
        float lifeTime;
        int frames;  // of 0.05 s
        bool active;
        float alpha;
    };
    for (const Case c : {Case{1.f, 10, true, 0.5f}, Case{1.f, 21, false, 0.f}, Case{0.f, 100, true, 1.f}}) {
        FXBoostTrail* trail = Make<FXBoostTrail>("Boost", [&](FXBoostTrail& t) { t.lifeTime = c.lifeTime; });
        Frames(c.frames);
        EXPECT_EQ(trail->gameObject().activeSelf(), c.active) << "life " << c.lifeTime << ", frames " << c.frames;
        if (c.active) {
            EXPECT_NEAR(trail->Line()->startColor.a, c.alpha, 0.01f) << "life " << c.lifeTime;
            EXPECT_NEAR(trail->Line()->endColor.a, c.alpha, 0.01f) << "life " << c.lifeTime;
        }
        engine::Destroy(&trail->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerEffectsTest, TheSurfaceEffectStartsSwitchedOffAndShowsItsPartsExactlyWhileActive) {
    FXSurfaceEffect* effect = MakeSurfaceEffect([&](FXSurfaceEffect& e) { e.slideSound = slide; });
    AudioSource* source = SourceOf(*effect);
    EXPECT_FALSE(effect->Active());
    EXPECT_FALSE(effect->particles->emit);
    EXPECT_FALSE(effect->trail->gameObject().activeSelf());
    EXPECT_FALSE(source->isPlaying());

    effect->SetActive(true);
    EXPECT_TRUE(effect->particles->emit);
    EXPECT_TRUE(effect->trailParticles->emit);
    EXPECT_TRUE(effect->trail->gameObject().activeSelf());
    ASSERT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    effect->SetTrailScale(0.25f);
    EXPECT_FLOAT_EQ(effect->trail->StartWidth(), 0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.25f);

    // Switched on again, the slide sound plays on from where it is.
    Frames(6);
    const int at = source->timeSamples();
    ASSERT_GT(at, 0);
    effect->SetActive(true);
    EXPECT_GE(source->timeSamples(), at);

    effect->SetActive(false);
    EXPECT_FALSE(effect->particles->emit);
    EXPECT_FALSE(effect->trail->gameObject().activeSelf());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(PlayerEffectsTest, TrailParticlesLingerForTheirDelayAndAQuickReturnLeavesNoGap) {
    FXSurfaceEffect* effect = MakeSurfaceEffect();
    engine::ParticleEmitter* puffs = effect->trailParticles.Get();
    effect->SetActive(true);
    effect->SetActive(false);
    Frames(10);  // half the delay
    EXPECT_TRUE(puffs->emit);
    effect->SetActive(true);
    Frames(30);  // past the first switch-off's delay
    EXPECT_TRUE(puffs->emit);
    effect->SetActive(false);
    Frames(19);
    EXPECT_TRUE(puffs->emit);
    Frames(2);
    EXPECT_FALSE(puffs->emit);
}

TEST_F(PlayerEffectsTest, LandingSoundsKeepTheirSpacing) {
    struct Case {
        int gapFrames;  // of 0.05 s between two landings
        bool second;
    };
    for (const Case c : {Case{6, false}, Case{12, true}}) {
        FXSurfaceEffect* effect = MakeSurfaceEffect([&](FXSurfaceEffect& e) { e.landSound = thud; });
        AudioSource* source = SourceOf(*effect);
        Frames(12);  // the first landing comes after the spacing too
        effect->Land(12.f);
        EXPECT_TRUE(source->isPlaying()) << "first landing";
        Frames(c.gapFrames);
        ASSERT_FALSE(source->isPlaying());  // the thud is over
        effect->Land(12.f);
        EXPECT_EQ(source->isPlaying(), c.second) << c.gapFrames * 0.05f << " s apart";
        engine::Destroy(&effect->gameObject());
        Frames(1);
    }
}

TEST_F(PlayerEffectsTest, WithEffectsOffNoClipStartsAndTheSlideComesBackWhenTheyComeOn) {
    FXSurfaceEffect* effect = MakeSurfaceEffect([&](FXSurfaceEffect& e) {
        e.slideSound = slide;
        e.jumpSound = thud;
        e.landSound = thud;
    });
    AudioSource* source = SourceOf(*effect);
    Frames(12);
    sound->SetSFXEnabled(false);
    effect->SetActive(true);
    effect->Jump();
    effect->Land(12.f);
    EXPECT_FALSE(source->isPlaying());
    sound->SetSFXEnabled(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip.Get(), slide);
    sound->SetSFXEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(PlayerEffectsTest, TheGlideTrailShowsWhileTheRatioIsAboveNothing) {
    auto* go = GameObject::Create("AirEffect");
    go->SetActive(false);
    auto* air = go->AddComponent<FXAirEffect>();
    air->glideTrail = Make<FXTrail>("Glide", {}, &go->transform());
    air->glideTrailMaxStartWidth = 2.f;
    auto* audio = go->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    air->glideAudio = audio;
    go->SetActive(true);
    EXPECT_FALSE(air->glideTrail->gameObject().activeSelf());

    struct Case {
        float ratio;
        bool shown;
        float width, volume;
    };
    for (const Case c : {Case{0.5f, true, 1.f, 0.5f}, Case{1.f, true, 2.f, 1.f}, Case{0.f, false, 2.f, 1.f},
                         Case{-1.f, false, 2.f, 1.f}, Case{0.25f, true, 0.5f, 0.25f}}) {
        air->SetGlidingRatio(c.ratio);
        EXPECT_EQ(air->glideTrail->gameObject().activeSelf(), c.shown) << "ratio " << c.ratio;
        EXPECT_FLOAT_EQ(air->glideTrail->StartWidth(), c.width) << "ratio " << c.ratio;
        EXPECT_FLOAT_EQ(audio->volume, c.volume) << "ratio " << c.ratio;  // kept when the glide ends
    }
}

TEST_F(PlayerEffectsTest, TheBackflipTrailWidensAtOnceAndNarrowsOverHalfASecond) {
    auto* go = GameObject::Create("BackflipEffect");
    go->SetActive(false);
    auto* flip = go->AddComponent<FXBackflipEffect>();
    flip->backflipTrail = Make<FXTrail>("Backflip", {}, &go->transform());
    flip->backflipMaxStartWidth = 2.f;
    go->SetActive(true);
    EXPECT_FALSE(flip->backflipTrail->gameObject().activeSelf());

    flip->SetBackflipRatio(1.f);
    Frames(1);
    EXPECT_TRUE(flip->backflipTrail->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(flip->backflipTrail->StartWidth(), 2.f);
    flip->SetBackflipRatio(0.f);
    Frames(5);  // 0.25 s at 2 a second
    EXPECT_NEAR(flip->BackflipRatio(), 0.5f, 1e-4f);
    EXPECT_NEAR(flip->backflipTrail->StartWidth(), 1.f, 1e-4f);
    EXPECT_TRUE(flip->backflipTrail->gameObject().activeSelf());
    Frames(5);
    EXPECT_FLOAT_EQ(flip->BackflipRatio(), 0.f);
    EXPECT_FALSE(flip->backflipTrail->gameObject().activeSelf());
    // A smaller target while the trail narrows stops the narrowing there.
    flip->SetBackflipRatio(1.f);
    Frames(1);
    flip->SetBackflipRatio(0.8f);
    Frames(5);
    EXPECT_FLOAT_EQ(flip->BackflipRatio(), 0.8f);
}

}  // namespace
