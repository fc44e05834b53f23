// The flame's levels, its burn time that waits for the ground, and the speed it gives.
#include "player/FlamePowerup.h"

#include "world/WorldTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;
using Level = FlamePowerup::Level;

// Lights a flame on a body over a flat slope and reads back its level, its timer and what it does
// to the body's speed. Make builds the slope, the body and the flame, and has to come before
// anything else in a test. Tests with a table of cases rebuild the world after each row, since a
// burning flame and its raised top speed would spill into the next.
class FlameTest : public worldtest::WorldTest {
protected:
    CircleCollider* body = nullptr;
    FlamePowerup* flame = nullptr;

    // A body on a flat slope at y = 0 (on the ground when `grounded`, else high in the air).
    void Make(bool grounded, Vector3 velocity, const std::function<void(FlamePowerup&)>& tune = {}) {
        MakeFlat(0.f);
        body = MakeBody(Vector3(0.f, grounded ? 0.5f : 50.f, 0.f), velocity, [](CircleCollider& b) {
            b.gravity = grounded_gravity;
            b.maxSpeed = 20.f;
        });
        // The flame is added and tuned while the object is inactive, so it wakes with the tuned
        // values.
        body->gameObject().SetActive(false);
        flame = body->gameObject().AddComponent<FlamePowerup>();
        if (tune) tune(*flame);
        body->gameObject().SetActive(true);
        flame->SetCollider(body);
        if (grounded) Step();  // the first contact
    }
    // Used for bodies in the air too, which is what brings them down to the slope.
    static constexpr float grounded_gravity = -10.f;
};

TEST_F(FlameTest, IgnitionsClimbTheLadder) {
    struct Case {
        const char* what;
        std::vector<Level> requests;
        Level expected;
        bool unavailableRed = false;
    };
    // Four requests for yellow go yellow, red, blue and blue again. In the last row the second
    // yellow would climb to red, which is unavailable, so yellow burns on.
    const Case cases[] = {
        {"an unlit form lights the level asked for", {Level::Yellow}, Level::Yellow},
        {"again while burning climbs one", {Level::Yellow, Level::Yellow}, Level::Red},
        {"and stops at blue", {Level::Yellow, Level::Yellow, Level::Yellow, Level::Yellow}, Level::Blue},
        {"a higher request jumps there", {Level::Yellow, Level::Blue}, Level::Blue},
        {"only an explicit request reaches super blue", {Level::Red, Level::SuperBlue}, Level::SuperBlue},
        {"super blue only refills", {Level::SuperBlue, Level::Yellow, Level::Red}, Level::SuperBlue},
        {"a missing level keeps the burning one", {Level::Yellow, Level::Yellow}, Level::Yellow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(true, Vector3(0.f), [&](FlamePowerup& f) { f.redFlame.available = !c.unavailableRed; });
        // Each request succeeds, also one that cannot climb, because the flame that is burning is
        // refilled.
        for (Level l : c.requests) EXPECT_TRUE(flame->Ignite(l));
        EXPECT_EQ(flame->IgnitionLevel(), c.expected);
        EXPECT_TRUE(flame->IsIgnited());
        // The bonus of 5 is there once, however many ignitions led to the level.
        EXPECT_FLOAT_EQ(body->maxSpeed, 20.f + 5.f);
        TearDown();
        SetUp();
    }
}

TEST_F(FlameTest, NothingAvailableFailsUnlit) {
    Make(true, Vector3(0.f), [](FlamePowerup& f) { f.redFlame.available = false; });
    EXPECT_FALSE(flame->CanIgniteToLevel(Level::Red));
    // An unlit form does not fall back to another level when the one asked for is unavailable.
    EXPECT_FALSE(flame->Ignite(Level::Red));
    EXPECT_FALSE(flame->IsIgnited());
    EXPECT_FLOAT_EQ(body->maxSpeed, 20.f);
}

TEST_F(FlameTest, BurnTimeWaitsForTheGroundThenRunsOut) {
    Make(false, Vector3(1.f, 0.f, 0.f));
    ASSERT_TRUE(flame->Ignite(Level::Yellow));
    // The first 20 steps of the fall are enough to show that the timer does not move before the
    // landing.
    for (int i = 0; i < 20 && !body->OnGround(); ++i) {
        EXPECT_FLOAT_EQ(flame->FlameTimer(), 3.f) << "the timer stands still in the air";
        Step();
    }
    // Falling from 50 takes over three seconds: the flame outlived its duration in the air.
    while (!body->OnGround()) Step();
    EXPECT_TRUE(flame->IsIgnited());
    const float dt = engine::Time::fixedDeltaTime();
    // Three seconds of burn time and two steps to spare, so a flame that does not go out fails the
    // test instead of hanging it.
    for (float t = 0.f; t < 3.f + 2.f * dt && flame->IsIgnited(); t += dt) Step();
    EXPECT_FALSE(flame->IsIgnited());
    EXPECT_EQ(flame->IgnitionLevel(), Level::None);
    EXPECT_FLOAT_EQ(body->maxSpeed, 20.f);
}

TEST_F(FlameTest, DouseStartsTheCountdownInTheAir) {
    Make(false, Vector3(1.f, 0.f, 0.f));
    flame->Ignite(Level::Yellow);
    flame->Douse();
    Step();
    // One step in the air is enough: without the dousing the timer would still read 3.
    EXPECT_LT(flame->FlameTimer(), 3.f);
    EXPECT_TRUE(flame->IsDwindling());
    // A flame that is running out can still be lit again.
    EXPECT_TRUE(flame->CanIgniteToLevel(Level::Yellow));
}

TEST_F(FlameTest, MinimumSpeedAtIgnition) {
    struct Case {
        const char* what;
        bool grounded;
        Vector3 velocity;
        Vector3 expected;
    };
    // The minimum is 0.65 of the top speed with the flame's bonus in it, 20 + 5, which gives
    // 16.25.
    const float s = 25.f * 0.65f;
    // In the air the direction is kept: (3, 4) has length 5 and is scaled by 16.25 / 5 = 3.25 to
    // (9.75, 13). A velocity of zero has no direction to scale, so it stays zero.
    const Case cases[] = {
        {"slow on the ground: along the slope", true, Vector3(2.f, 0.f, 0.f), Vector3(s, 0.f, 0.f)},
        {"fast on the ground keeps its velocity", true, Vector3(20.f, 0.f, 0.f), Vector3(20.f, 0.f, 0.f)},
        {"slow in the air: scaled up", false, Vector3(3.f, 4.f, 0.f), Vector3(3.f, 4.f, 0.f) * (s / 5.f)},
        {"standing still in the air stays still", false, Vector3(0.f), Vector3(0.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.grounded, c.velocity);
        if (c.grounded) body->velocity = c.velocity;  // the settling step may have changed it
        flame->Ignite(Level::Yellow);
        EXPECT_NEAR(body->velocity.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(body->velocity.y, c.expected.y, 1e-3f);
        TearDown();
        SetUp();
    }
}

TEST_F(FlameTest, ChargeStagesStartAndStopOnce) {
    auto* stage1 = engine::GameObject::Create("Stage1", &holder->transform())->AddComponent<engine::ParticleEmitter>();
    auto* stage2 = engine::GameObject::Create("Stage2", &holder->transform())->AddComponent<engine::ParticleEmitter>();
    Make(true, Vector3(0.f), [&](FlamePowerup& f) {
        f.stage1ParticlesPrefab = stage1;
        f.stage2ParticlesPrefab = stage2;
    });
    EXPECT_FALSE(flame->IsEmitting());
    flame->PreIgnite(0.4f);
    EXPECT_TRUE(flame->IsEmitting());
    flame->PreIgnite(0.7f);
    // The charge may also fall: at 0.2 the particles of both stages have to stop.
    flame->PreIgnite(0.2f);
    EXPECT_FALSE(flame->IsEmitting());
    // Charged fully again, so that there is something for the ignition to clear.
    flame->PreIgnite(1.f);
    flame->Ignite(Level::Yellow);
    EXPECT_FALSE(flame->IsEmitting()) << "lighting clears the charge";
}

}  // namespace
