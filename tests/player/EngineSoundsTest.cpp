// A vehicle's engine loop: the take-off ramp, the air loop by height, and the ground loop picked up
// where it was left on landing.
#include "PlayerFixture.h"

#include "player/EngineSounds.h"

#include "core/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Runs the engine sounds on a body that either rests on a flat slope or floats at a chosen height,
// and reads the results from its audio source. The fixed step of 0.05 seconds turns step counts
// into times, 20 steps to a second, and the expected values rely on it. The sound manager is made
// before the vehicle and switches the effects on and off.
class EngineSoundsTest : public playertest::PlayerTest {
protected:
    // Ten seconds are longer than the ground loop plays in these tests, so its position does not
    // wrap round and can be compared directly.
    std::shared_ptr<engine::AudioClip> ground = Loop("ground", 10);
    std::shared_ptr<engine::AudioClip> air = Loop("air", 1);
    SoundManager* sound = nullptr;
    CircleCollider* body = nullptr;
    EngineSounds* engineSounds = nullptr;
    engine::AudioSource* source = nullptr;

    void SetUp() override {
        PlayerTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.05f);
        sound = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    }
    static std::shared_ptr<engine::AudioClip> Loop(const char* name, int seconds) {
        return engine::AudioClip::Create(name, std::vector<int16_t>(size_t(8000 * seconds), int16_t(500)), 1, 8000);
    }
    // A snowmobile floating with its centre `height` above the flat slope, or resting on it (0).
    void MakeVehicle(float height) {
        body = MakeBody(Vector3(5.f, height > 0.f ? height : 0.5f, 0.f), Vector3(0.f), [&](CircleCollider& b) {
            // Without gravity the body keeps the height it was given, and with it the pitch under
            // test.
            if (height > 0.f) b.gravity = 0.f;
            GameObject& go = b.gameObject();
            source = go.AddComponent<engine::AudioSource>();
            // Leaves starting the sound to the engine component.
            source->playOnAwake = false;
            engineSounds = go.AddComponent<EngineSounds>();
            engineSounds->groundLoopSound = ground;
            engineSounds->airLoopSound = air;
            engineSounds->circleCollider = &b;
        });
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
};

TEST_F(EngineSoundsTest, HalfwayUpTheTakeOffRampPitchRisesAndVolumeFalls) {
    MakeVehicle(50.f);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->clip.Get(), ground);
    Steps(10);  // half a second in the air
    EXPECT_NEAR(source->pitch, 1.25f, 1e-4f);
    EXPECT_NEAR(source->volume, 0.775f, 1e-4f);
}

TEST_F(EngineSoundsTest, AfterTheRampTheAirLoopPitchFollowsTheHeightAboveTheSlope) {
    struct Case {
        float height;
        float pitch;
    };
    for (const Case& c : {Case{5.f, 0.75f}, Case{55.f, 1.f}, Case{150.f, 1.25f}}) {
        SCOPED_TRACE(c.height);
        MakeVehicle(c.height);
        // 1.1 seconds, just past the one second ramp.
        Steps(22);
        EXPECT_EQ(source->clip.Get(), air);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_NEAR(source->pitch, c.pitch, 1e-3f);
        EXPECT_FLOAT_EQ(source->volume, 1.f);
        engine::DestroyImmediate(&body->gameObject());
    }
}

TEST_F(EngineSoundsTest, LandingPicksTheGroundLoopUpWhereItWasLeft) {
    MakeVehicle(0.f);
    Steps(10);
    ASSERT_TRUE(body->OnGround());
    EXPECT_EQ(source->clip.Get(), ground);
    EXPECT_FLOAT_EQ(source->pitch, 1.f);
    EXPECT_GT(source->volume, 0.8f);

    body->gravity = 0.f;
    body->transform().SetPosition(Vector3(5.f, 30.f, 0.f));
    int groundPlayedTo = 0;  // the ground loop's position in the last frame before the air loop took over
    // The position is noted in each frame before the switch, because afterwards the source reports
    // the air loop's position.
    ASSERT_TRUE(StepUntil([&] {
        if (source->clip.Get() != ground) return true;
        groundPlayedTo = source->timeSamples();
        return false;
    }, 40));
    ASSERT_EQ(source->clip.Get(), air);
    // More than one second into the loop, so a restart from the beginning could not pass for a
    // resume.
    ASSERT_GT(groundPlayedTo, 8000);
    Steps(20);

    body->gravity = -10.f;
    body->transform().SetPosition(Vector3(5.f, 0.5f, 0.f));
    ASSERT_TRUE(StepUntil([&] { return source->clip.Get() == ground; }, 40));
    // One step plays 8000 * 0.05 = 400 samples at normal pitch; two steps of difference are
    // allowed.
    EXPECT_NEAR(source->timeSamples(), groundPlayedTo, 2 * 400);
}

TEST_F(EngineSoundsTest, WithEffectsOffTheEngineIsSilent) {
    MakeVehicle(0.f);
    Step();
    // Shows that the silence below comes from the switch and not from an engine that never
    // started.
    ASSERT_TRUE(source->isPlaying());
    sound->SetSFXEnabled(false);
    Step();
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
