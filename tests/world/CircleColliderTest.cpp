/*
 * Drops round bodies onto a flat line, or lets them fly on a layer without terrain, and checks how
 * a simulation step changes their velocity, contact records and drawn position. A test builds a
 * body, runs a step and can read velocity and contact state at once. The transform shows the step
 * before, so a position is checked after one more step. The expected heights follow from a body
 * resting with its centre at y = 0.5 on the line at y = 0.
 */
#include "WorldTest.h"

#include <cmath>

using engine::Vector3;
using Contact = GeometryUtils::ContactInfo;

namespace {

// A flat line collider at y = 0 over a terrain far below; bodies fall onto the line.
class CircleColliderTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        MakeFlat(-20.f);
        // The terrain has to exist first, because a line collider builds its segments on being
        // enabled and gets none without a terrain on its layer.
        ground = MakeLine({{-10, 0, 0}, {10, 0, 0}});
    }
    // The centre starts 0.1 above its resting height, so at speed 10 a single step lands it.
    // Gravity is cleared before tune runs, so a test can still set its own value.
    CircleCollider* Drop(const Vector3& velocity, const std::function<void(CircleCollider&)>& tune = {}) {
        return MakeBody({0.f, 0.6f, 0.f}, velocity, [&](CircleCollider& b) {
            b.gravity = 0.f;
            if (tune) tune(b);
        });
    }
    LineCollider* ground = nullptr;
};

TEST_F(CircleColliderTest, ContactResponseOfBounceAndReflect) {
    struct Case {
        const char* what;
        float vx, bounce, reflect, lineBounce, lineReflect;
        Vector3 expected;
    };
    // The impact speed is 10, and the factors of body and line are summed before use. Bounce 0.5 +
    // 0.5 gives 10 upwards. Reflect 0.25 + 0.25 adds 0.5 * 10 = 5 to the sliding speed, so 3
    // becomes 8; with -3 it becomes -8. Without sliding there is no sign to follow, and the
    // tangent gives +5.
    for (const Case& c : {
             Case{"the normal part is removed", 3, 0, 0, 0, 0, {3, 0, 0}},
             Case{"bounce 1 mirrors it", 3, 1, 0, 0, 0, {3, 10, 0}},
             Case{"the line's bounce adds to the body's", 3, 0.5f, 0, 0.5f, 0, {3, 10, 0}},
             Case{"reflect turns impact into sliding speed", 3, 0, 0.5f, 0, 0, {8, 0, 0}},
             Case{"... in the direction the body slides", -3, 0, 0.5f, 0, 0, {-8, 0, 0}},
             Case{"... or along the surface's tangent without sliding", 0, 0, 0.5f, 0, 0, {5, 0, 0}},
             Case{"the line's reflect adds to the body's", 3, 0, 0.25f, 0, 0.25f, {8, 0, 0}},
         }) {
        SCOPED_TRACE(c.what);
        ground->bounce = c.lineBounce;
        ground->reflect = c.lineReflect;
        CircleCollider* body = Drop({c.vx, -10, 0}, [&](CircleCollider& b) {
            b.bounce = c.bounce;
            b.reflect = c.reflect;
        });
        Step();
        EXPECT_NEAR(body->velocity.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(body->velocity.y, c.expected.y, 1e-4f);
        // Removed at once, so that the next case drops its body into a world without this one.
        engine::DestroyImmediate(&body->gameObject());
    }
}

TEST_F(CircleColliderTest, ContactIsReportedWithItsSpeedAngleAndCollider) {
    CircleCollider* body = Drop({0, -10, 0});
    std::vector<Contact> seen;
    body->OnCollision.Add(this, [&](Contact c) { seen.push_back(c); });
    Step();
    ASSERT_EQ(seen.size(), 1u);
    // The speed along the normal is negative on approach. Falling straight down against a normal
    // that points up makes the angle 180.
    EXPECT_NEAR(seen[0].normalSpeed, -10.f, 1e-4f);
    EXPECT_NEAR(seen[0].angle, 180.f, 1e-3f);
    EXPECT_EQ(seen[0].collider.Get(), ground);
    EXPECT_NEAR(seen[0].position.y, 0.5f, 1e-5f);
    EXPECT_TRUE(body->OnGround());
    EXPECT_FALSE(body->OnCeiling());
    EXPECT_TRUE(body->GroundContactInfo().IsValid());
    Step();  // drawing trails the simulation by a step
    EXPECT_NEAR(body->transform().position().y, 0.5f, 1e-4f) << "resting where it touched";
}

TEST_F(CircleColliderTest, PreCollisionAnswerOfTheLastCallbackDecides) {
    struct Case {
        std::vector<bool> answers;
        bool responds;
    };
    // The answers are not combined: {false, true} responds and {true, false} does not, so order
    // matters. With no callback the contact is handled as usual.
    for (const Case& c : {Case{{false}, false}, Case{{false, true}, true}, Case{{true, false}, false}, Case{{}, true}}) {
        CircleCollider* body = Drop({0, -10, 0});
        int collisions = 0;
        body->OnCollision.Add(this, [&](Contact) { ++collisions; });
        static int keys[4];
        for (size_t i = 0; i < c.answers.size(); ++i) {
            bool answer = c.answers[i];
            // Each callback has its own key address and holds its answer by value, since it runs
            // in Step, after the loop variable is gone.
            body->OnPreCollision.Add(&keys[i], [answer](Contact) { return answer; });
        }
        Step();
        EXPECT_EQ(collisions, c.responds ? 1 : 0);
        EXPECT_EQ(body->OnGround(), c.responds);
        Step();
        if (!c.responds) {
            EXPECT_LT(body->transform().position().y, 0.5f) << "passed through, unrecorded";
        }
        engine::DestroyImmediate(&body->gameObject());
    }
}

TEST_F(CircleColliderTest, WithoutCollisionStepsOrATerrainTheBodyMovesFreely) {
    CircleCollider* none = Drop({0, -10, 0}, [](CircleCollider& b) { b.maxCollisionSteps = 0; });
    // No terrain was made on this layer, so the body finds nothing to hit even though the line
    // lies in its path.
    CircleCollider* away = Drop({0, -10, 0}, [](CircleCollider& b) { b.terrainLayer = TerrainLayer::Background2; });
    Step();
    Step();  // drawn: the first step's result
    const float dt = engine::Time::fixedDeltaTime();
    EXPECT_NEAR(none->transform().position().y, 0.6f - 10.f * dt, 1e-5f);
    EXPECT_NEAR(away->transform().position().y, 0.6f - 10.f * dt, 1e-5f);
}

TEST_F(CircleColliderTest, SpeedIsCappedAfterTheMove) {
    CircleCollider* body = MakeBody({0, 5, 0}, {40, 30, 0}, [](CircleCollider& b) {
        b.gravity = 0.f;
        b.maxSpeed = 10.f;
        b.terrainLayer = TerrainLayer::Background2;
    });
    Step();
    // Kept before the second step runs, so the checks below judge what the first one left: (40,
    // 30) has length 50 and is scaled to (8, 6), which keeps the direction at 4 / 3.
    const Vector3 capped = body->velocity;
    Step();  // drawn: the first step's result
    const float dt = engine::Time::fixedDeltaTime();
    EXPECT_NEAR(body->transform().position().x, 40.f * dt, 1e-4f) << "the move uses the uncapped velocity";
    body->velocity = capped;
    EXPECT_NEAR(glm::length(body->velocity), 10.f, 1e-4f);
    EXPECT_NEAR(body->velocity.x / body->velocity.y, 4.f / 3.f, 1e-4f);
}

TEST_F(CircleColliderTest, GravitySuctionAndDragShapeTheVelocity) {
    CircleCollider* falling = MakeBody({0, 5, 0}, {10, 0, 0}, [](CircleCollider& b) {
        b.drag = 0.1f;
        b.terrainLayer = TerrainLayer::Background2;
    });
    Step();
    const float dt = engine::Time::fixedDeltaTime();
    // Gravity is added before drag, and drag takes its share once per step, not per second: the
    // fall speed is 10 * dt * 0.9 and the 10 sideways becomes 9.
    EXPECT_NEAR(falling->velocity.y, -10.f * dt * 0.9f, 1e-5f);
    EXPECT_NEAR(falling->velocity.x, 9.f, 1e-5f);

    CircleCollider* resting = Drop({0, -10, 0}, [](CircleCollider& b) { b.suction = 20.f; });
    Step();  // lands
    ASSERT_TRUE(resting->OnGround());
    // With gravity off and no vertical speed left, whatever UpdateVelocity adds to y comes from
    // suction alone.
    resting->velocity = Vector3(4, 0, 0);
    resting->UpdateVelocity();
    EXPECT_NEAR(resting->velocity.y, -20.f * engine::Time::deltaTime(), 1e-5f) << "pulled along the ground normal";
}

TEST_F(CircleColliderTest, GroundGraceTimeAndARestingBodyKeepsItsRecord) {
    // 0.125 and 0.25 are exact in binary, so the comparison at the threshold has no rounding: 0.25
    // still counts as on the ground, and one step later does not.
    engine::Time::SetFixedDeltaTime(0.125f);
    CircleCollider* body = MakeBody({0, 0.55f, 0}, {0, -1, 0}, [](CircleCollider& b) {
        b.gravity = 0.f;
        b.groundContactTimeThreshold = 0.25f;
    });
    Step();  // lands at 0 and stops
    ASSERT_EQ(body->velocity, Vector3(0.f));
    Step();  // 0.25 after the contact: still on the ground
    EXPECT_TRUE(body->OnGround());
    Step();
    EXPECT_FALSE(body->OnGround());
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(body->GroundContactInfo().IsValid()) << "a body that does not move keeps its ground record";
    EXPECT_NEAR(body->transform().position().y, 0.5f, 1e-6f);
}

TEST_F(CircleColliderTest, AJumpLeavesTheGroundFromTheNextStepOn) {
    CircleCollider* body = Drop({0, -10, 0}, [](CircleCollider& b) { b.gravity = -10.f; });
    Step();
    ASSERT_TRUE(body->OnGround());
    // Landing has removed the vertical speed, so the impulse alone gives 12. OnGround is checked
    // after the following step, not right after the jump.
    body->ApplyJumpImpulse({0, 12, 0});
    EXPECT_NEAR(body->velocity.y, 12.f, 1e-4f);
    Step();
    EXPECT_FALSE(body->OnGround());
    Step();
    EXPECT_GT(body->transform().position().y, 0.5f);
}

TEST_F(CircleColliderTest, DrawingTrailsTheSimulationByUpToOneStep) {
    const float dt = engine::Time::fixedDeltaTime();
    CircleCollider* body = MakeBody({0, 0, 0}, {10, 0, 0}, [](CircleCollider& b) {
        b.gravity = 0.f;
        b.terrainLayer = TerrainLayer::Background2;
    });
    Step();
    EXPECT_NEAR(body->transform().position().x, 0.f, 1e-5f) << "right after a step: the step before";
    engine::World::Get().Step(dt * 0.5f);
    // The simulation already stands at 10 * dt. Half a step of frame time draws the body halfway
    // between there and its start, without simulating again.
    EXPECT_NEAR(body->transform().position().x, 10.f * dt * 0.5f, 1e-4f);
    engine::World::Get().Step(dt * 0.5f);  // the next step
    EXPECT_NEAR(body->transform().position().x, 10.f * dt, 1e-4f);
}

TEST_F(CircleColliderTest, EnablingRestoresTheInitialState) {
    CircleCollider* body = Drop({1, -10, 0});
    Step();
    ASSERT_TRUE(body->OnGround());
    body->gameObject().SetActive(false);
    body->transform().SetPosition({3, 4, 0});
    body->gameObject().SetActive(true);
    // Landing had reduced the velocity to (1, 0, 0); enabling brings back the one the body was
    // created with and drops its contacts.
    EXPECT_EQ(body->velocity, Vector3(1, -10, 0));
    EXPECT_FALSE(body->OnGround());
    EXPECT_FALSE(body->LastContactInfo().IsValid());
    Step();
    // The body moves at speed 1, yet the first drawn x is exactly 3: drawing starts at the new
    // place and does not blend from the old one.
    EXPECT_NEAR(body->transform().position().x, 3.f, 1e-5f) << "drawn from where it was re-enabled";
}

}  // namespace
