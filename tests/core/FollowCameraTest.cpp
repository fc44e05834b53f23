// The follow camera's framing by avalanche distance and the height of the slope ahead, its swap
// correction, shakes and their sources, and the near-view test.
#include "core/SkiGameManagerFixture.h"

#include "core/CameraUtils.h"
#include "core/FXCameraShake.h"
#include "core/FollowCamera.h"
#include "core/ManagerLinks.h"
#include "core/ShakeEmitter.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::GameObject;
using engine::Vector3;

// Checks each component on its own, so a failure names the axis that is off.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Runs a FollowCamera in an otherwise empty world. The avalanche and the slope are faked through
// ManagerLinks by callbacks that read the fields below, so a test changes the surroundings by
// setting a field, even between frames.
class FollowCameraTest : public ::testing::Test {
protected:
    engine::Camera* camera = nullptr;
    FollowCamera* follow = nullptr;
    std::optional<float> avalancheDistance;  // none: no avalanche
    std::optional<float> slopeHeight;        // none: no game-layer terrain
    // The last point the camera asked the slope height for, kept so that a test can check how far
    // ahead it looks.
    Vector3 heightAskedAt{0.f};

    void SetUp() override {
        engine::World::Reset();
        engine::Time::SetTimeScale(1.f);
        // ManagerLinks is shared by the whole process, so the current links are saved before two
        // of them are replaced.
        m_links = ManagerLinks::Get();
        auto& world = ManagerLinks::Get().world;
        world.avalancheDistance = [this](const Vector3&) { return avalancheDistance; };
        world.cameraHeight = [this](const Vector3& at, float& height) {
            heightAskedAt = at;
            // Returning false means there is no terrain; height is then left untouched.
            if (!slopeHeight) return false;
            height = *slopeHeight;
            return true;
        };
        auto* go = GameObject::Create("Main Camera");
        // The object stays inactive while it is put together, so the camera is already marked as
        // the main one when the components become active.
        go->SetActive(false);
        camera = go->AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        follow = go->AddComponent<FollowCamera>();
        go->SetActive(true);
    }
    void TearDown() override {
        // The callbacks hold this fixture's address, so they must be gone before the fixture is.
        ManagerLinks::Get() = m_links;
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.f);
        engine::World::Reset();
    }

    // Adds another skier on each call; a test that wants a fresh one destroys the old one first or
    // resets the world.
    PlayerForm* PlacePlayer(const Vector3& at) {
        auto* go = GameObject::Create("Skier");
        go->transform().SetPosition(at);
        return go->AddComponent<gmtest::StandInForm>();
    }
    void Frame(float dt = 1.f / 60.f) { engine::World::Get().Step(dt); }
    Vector3 CameraPos() const { return camera->transform().position(); }

private:
    ManagerLinks m_links;
};

// The framing is the camera's offset from the skier, blended twice: between far and close by
// avalanche distance (far at 100, close at 20), and between ground and air by slope height (ground
// at 0 or less, air from 50).
TEST_F(FollowCameraTest, FramingBlendsByAvalancheDistanceAndTheHeightOfTheSlopeAhead) {
    struct Case {
        std::optional<float> avalanche, height;
        Vector3 framing;
    };
    // For avalanche 60 and height 25 both blends are halfway: z is -15 on the ground and -90 in
    // the air, which gives -52.5. With the avalanche at 100 the same height gives (-10 - 80) / 2 =
    // -45.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {10.f, 0.f, -10.f}},    // no avalanche: the far ground framing
        {std::nullopt, 50.f, {40.f, -30.f, -80.f}},          // and the far air framing
        {std::nullopt, 80.f, {40.f, -30.f, -80.f}},
        {60.f, std::nullopt, {10.f, 0.f, -15.f}},            // halfway between close and far
        {20.f, std::nullopt, {10.f, 0.f, -20.f}},
        {5.f, std::nullopt, {10.f, 0.f, -20.f}},
        {100.f, 25.f, {25.f, -15.f, -45.f}},                 // half the air framing
        {60.f, 25.f, {25.f, -15.f, -52.5f}},
        {150.f, -10.f, {10.f, 0.f, -10.f}},                  // slope ahead above the skier
    };
    const Vector3 skier(30.f, 4.f, 0.f);
    PlacePlayer(skier);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "avalanche " << c.avalanche.value_or(-1.f) << ", height " << c.height.value_or(-1.f));
        avalancheDistance = c.avalanche;
        slopeHeight = c.height;
        // Snap skips the filtering, so each case gets its final framing at once and owes nothing
        // to the case before.
        follow->Snap();
        ExpectNear(CameraPos(), skier + c.framing);
        // The height is asked for 20 units ahead of the skier, not beneath him.
        ExpectNear(heightAskedAt, skier + Vector3(20.f, 0.f, 0.f));
    }
}

// The air framing puts the camera 30 below the skier. At height 20 that is y = -10 and the ground
// is still in view; at 150 it is y = 120, so the camera has to move back along z to show the
// ground as well.
TEST_F(FollowCameraTest, AHighFlightBacksTheCameraOffUntilTheGroundUnderTheSkierShows) {
    camera->orthographic = false;
    camera->fieldOfView = 44.f;
    slopeHeight = 80.f;  // the full air framing, (40, -30, -80)
    // Flat ground at height 0, whatever layer or x is asked for.
    ManagerLinks::Get().world.height = [](int, float, float& h) {
        h = 0.f;
        return true;
    };
    struct Case {
        float skierHeight;
        bool backsOff;
    };
    for (const Case c : {Case{20.f, false}, Case{150.f, true}, Case{400.f, true}}) {
        SCOPED_TRACE(c.skierHeight);
        const Vector3 skier(30.f, c.skierHeight, 0.f);
        auto* form = PlacePlayer(skier);
        follow->Snap();
        const Vector3 ground = camera->WorldToViewportPoint(Vector3(skier.x, 0.f, 0.f));
        const Vector3 seen = camera->WorldToViewportPoint(skier);
        // Viewport y is 0 at the bottom edge and 1 at the top, so the ground keeps a margin of a
        // twentieth of the screen while the skier stays below the top.
        EXPECT_GE(ground.y, 0.05f);
        EXPECT_LE(seen.y, 1.f);
        // The small tolerance keeps rounding from counting as backing off.
        EXPECT_EQ(CameraPos().z < -80.f - 1e-3f, c.backsOff) << CameraPos().z;
        // Leaves z out of the comparison: backing off must not alter the sideways or vertical
        // framing.
        ExpectNear(Vector3(CameraPos().x, CameraPos().y, 0.f), skier + Vector3(40.f, -30.f, 0.f));
        engine::DestroyImmediate(&form->gameObject());
    }
}

TEST_F(FollowCameraTest, OnANarrowScreenTheFramingLooksAheadByTheViewsShareOfTheWidth) {
    slopeHeight = 80.f;
    const Vector3 skier(30.f, 4.f, 0.f);
    PlacePlayer(skier);
    for (float aspect : {16.f / 9.f, 2.4f, 0.5f}) {
        SCOPED_TRACE(aspect);
        // The height stays at 720 and only the width varies: 0.5 gives 360 x 720.
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(int(720 * aspect), 720));
        follow->Snap();
        // The look-ahead scales with the aspect's share of 16:9 and is capped at the full 40.
        // Aspect 0.5 gives 40 * 0.28125 = 11.25, while 2.4 stays at 40.
        ExpectNear(CameraPos(), skier + Vector3(40.f * std::min(1.f, aspect * 9.f / 16.f), -30.f, -80.f));
    }
    // The device is global and TearDown does not reset it, so the default one is put back for
    // later tests.
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>());
}

TEST_F(FollowCameraTest, WithoutAPlayerTheCameraHoldsItsPointWithTheIdleFraming) {
    PlayerForm* player = PlacePlayer(Vector3(30.f, 4.f, 0.f));
    Frame();
    engine::DestroyImmediate(&player->gameObject());
    // Two seconds of frames let the filtered framing settle on the idle offset around the skier's
    // last position.
    for (int i = 0; i < 120; ++i) Frame();
    ExpectNear(CameraPos(), Vector3(30.f, 4.f, 0.f) + follow->idleOffset, 1e-2f);
}

TEST_F(FollowCameraTest, FramingChangesAreFilteredAndTheSkiersHeightIsSmoothed) {
    PlayerForm* player = PlacePlayer(Vector3(0.f, 0.f, 0.f));
    Frame();
    avalancheDistance = 20.f;  // the avalanche closes in: the framing pushes in over time
    player->transform().SetPosition(Vector3(1.f, 10.f, 0.f));
    Frame();
    const Vector3 p = CameraPos();
    // The framing's x is 10 both near and far from an avalanche, so the running filter cannot blur
    // this check.
    EXPECT_FLOAT_EQ(p.x, 1.f + 10.f);           // x follows the skier at once
    EXPECT_GT(p.y, 0.f);                         // y only part of the way up
    EXPECT_LT(p.y, 10.f);
    EXPECT_LT(p.z, -10.f);                       // pushing in, but not there yet
    EXPECT_GT(p.z, -20.f);
    for (int i = 0; i < 240; ++i) Frame();
    ExpectNear(CameraPos(), Vector3(11.f, 10.f, -20.f), 1e-2f);
}

TEST_F(FollowCameraTest, AFormSwapGlidesInsteadOfCutting) {
    PlayerForm* player = PlacePlayer(Vector3(0.f, 0.f, 0.f));
    Frame();
    const float framingX = CameraPos().x;
    player->transform().SetPosition(Vector3(5.f, 0.f, 0.f));
    // Tells the camera that the skier's jump of 5 came from a swap. Since x otherwise follows at
    // once, the camera would cut by 5 in one frame; the correction hides the jump and fades out
    // within the next second.
    follow->AddPlayerChangeOffset(Vector3(5.f, 0.f, 0.f));
    Frame();
    const float first = CameraPos().x - framingX;
    EXPECT_GT(first, 0.f);
    EXPECT_LT(first, 5.f);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(CameraPos().x - framingX, 5.f, 1e-3f);
}

TEST_F(FollowCameraTest, AWeakerShakeThanTheRunningOneIsIgnored) {
    PlacePlayer(Vector3(0.f, 0.f, 0.f));
    Frame();
    follow->Shake(1.f, 2.f);
    for (int i = 0; i < 30; ++i) Frame();
    // The strength falls off evenly: half of the 1 s shake has run, so 2 is down to 1.
    ASSERT_NEAR(follow->ShakeStrength(), 1.f, 1e-3f);
    follow->Shake(1.f, 1.f);
    EXPECT_NEAR(follow->ShakeStrength(), 1.f, 1e-3f);
    // A new shake is measured against what is left of the running one, so 1.5 beats the remaining
    // 1 although the first shake began at 2.
    follow->Shake(1.f, 1.5f);
    EXPECT_NEAR(follow->ShakeStrength(), 1.5f, 1e-3f);
    // 70 frames are about 1.17 s, longer than the 1 s the shake lasts.
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_LE(follow->ShakeStrength(), 0.f);
    follow->Shake(0.5f, 0.1f);  // anything goes once the last one has run out
    EXPECT_NEAR(follow->ShakeStrength(), 0.1f, 1e-6f);
}

TEST_F(FollowCameraTest, DuringAPauseTheCameraHoldsStillAndTheShakeDoesNotDecay) {
    PlacePlayer(Vector3(0.f, 0.f, 0.f));
    Frame();
    follow->Shake(1.f, 3.f);
    Frame();
    // The world still steps with a full dt; only the time scale tells the camera that the game is
    // paused.
    engine::Time::SetTimeScale(0.f);
    const Vector3 held = CameraPos();
    const float strength = follow->ShakeStrength();
    for (int i = 0; i < 30; ++i) Frame();
    // An exact match is asked for, since even a slight shake offset would move the camera.
    EXPECT_EQ(CameraPos(), held);
    EXPECT_FLOAT_EQ(follow->ShakeStrength(), strength);
}

TEST_F(FollowCameraTest, AShakeSourceShakesByItsDistanceInThePlaneOfTheSlope) {
    struct Case {
        Vector3 at;  // from the camera
        float strength;
    };
    // Strength is magnitude * (1 - distance / radius), with the distance taken in x and y only.
    // The offset (3, 4) is 5 away, so 2 * (1 - 5 / 10) = 1, and a z of 50 changes nothing. Past
    // the radius it stays at 0 rather than going negative.
    const Case cases[] = {
        {{0.f, 0.f, 0.f}, 2.f}, {{3.f, 4.f, 0.f}, 1.f}, {{3.f, 4.f, 50.f}, 1.f}, {{10.f, 0.f, 0.f}, 0.f}, {{0.f, -12.f, 0.f}, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
        // A new world for each case, so no shake is left from the last one. TearDown has to come
        // first: it restores the real links before SetUp saves them again.
        TearDown();
        SetUp();
        camera->transform().SetPosition(Vector3(7.f, 1.f, -10.f));
        auto* go = GameObject::Create("Boom");
        go->SetActive(false);
        go->transform().SetPosition(camera->transform().position() + c.at);
        auto* shake = go->AddComponent<FXCameraShake>();
        shake->magnitude = 2.f;
        shake->radius = 10.f;
        // Activation fires the shake at once, so magnitude and radius must be set before it; no
        // frame is stepped before the check.
        go->SetActive(true);
        EXPECT_NEAR(follow->ShakeStrength(), c.strength, 1e-4f);
        EXPECT_FALSE(go->activeSelf());  // a one-shot source switches itself off
    }
}

TEST_F(FollowCameraTest, APersistentShakeSourceKeepsShaking) {
    auto* go = GameObject::Create("Rumble");
    go->SetActive(false);
    auto* shake = go->AddComponent<FXCameraShake>();
    shake->persistent = true;
    shake->duration = 0.2f;
    go->SetActive(true);
    // One second is five times the source's duration, so a single shake would have run out long
    // before.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(go->activeSelf());
    EXPECT_GT(follow->ShakeStrength(), 0.5f);
}

TEST_F(FollowCameraTest, ShakingTheDeviceSwitchesTheEmitterOnUntilAWhileAfter) {
    auto* go = GameObject::Create("Snow");
    auto* emitter = go->AddComponent<engine::ParticleEmitter>();
    emitter->emit = false;
    go->AddComponent<ShakeEmitter>();
    // A device at rest still reports gravity, and that alone must not count as shaking.
    engine::Input::SetAcceleration(Vector3(0.f, -1.f, 0.f));
    Frame();
    EXPECT_FALSE(emitter->emit);
    engine::Input::SetAcceleration(Vector3(2.f, -1.f, 0.f));
    Frame();
    EXPECT_TRUE(emitter->emit);
    engine::Input::SetAcceleration(Vector3(0.f, -1.f, 0.f));
    // The emitter is still on 1 s after the shaking stops and off by about 2.2 s (130 frames), so
    // the hold time lies between the two.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(emitter->emit);
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_FALSE(emitter->emit);
}

TEST_F(FollowCameraTest, PointsCountAsNearTheViewUpToAScreenLeftAndBelowButNotBeyondTheRightOrTop) {
    struct Case {
        float x, y;
        bool visible;
    };
    // The view itself spans 0 to 1, but points count from -1 to 1 on both axes. That adds a screen
    // to the left and below, where 1.1 is already out on the other sides.
    const Case cases[] = {
        {-0.5f, 0.2f, true}, {1.2f, 0.5f, false}, {0.5f, 0.5f, true},    {-0.999f, -0.999f, true},
        {0.999f, 0.999f, true}, {0.5f, 1.1f, false}, {-1.1f, 0.5f, false}, {0.5f, -1.1f, false},
    };
    for (bool orthographic : {true, false}) {
        camera->orthographic = orthographic;
        camera->transform().SetPosition(Vector3(40.f, 3.f, -30.f));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (orthographic ? "orthographic " : "perspective ") << c.x << ", " << c.y);
            // Viewport points are turned into world points at depth 30, in front of the camera,
            // for the test to map back. No frame is stepped, so the follow logic cannot move the
            // camera in between.
            const Vector3 world = camera->ViewportToWorldPoint(Vector3(c.x, c.y, 30.f));
            EXPECT_EQ(CameraUtils::IsPointVisible(world), c.visible);
        }
    }
}

}  // namespace
