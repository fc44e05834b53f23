/*
 * Steps a skier over a flat floor at height 0 and checks how the lift input turns into jumps and
 * air rotation, and how ground contact changes suction, drag and heading. The tests build the
 * skier through the fixture, often let it land, set the input and then step, because input acts
 * during a step. One shared counter, fed by the jump event, tells a jump from mere upward motion;
 * the rest is read from the collider and the transform. The slope test replaces the floor with a
 * 45 degree line.
 */
#include "player/Skier.h"

#include "world/WorldTest.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class SkierTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        MakeFlat(0.f);
    }
    // The skier shapes the velocity before its body sweeps: it comes first on the object.
    Skier* MakeSkier(const Vector3& position, const std::function<void(Skier&)>& tune = {}) {
        auto* go = GameObject::Create("Skier");
        // Inactive while it is put together, so tune's values are in place before the components
        // are enabled.
        go->SetActive(false);
        go->transform().SetPosition(position);
        auto* skier = go->AddComponent<Skier>();
        go->AddComponent<CircleCollider>();
        if (tune) tune(*skier);
        go->SetActive(true);
        // The counter belongs to the fixture: making a second skier clears it, and from then on
        // the jumps of both add up in it.
        jumps = 0;
        skier->OnJump.Add(this, [this] { ++jumps; });
        return skier;
    }
    // Steps until the body touches the ground.
    void Land(Skier& s, int limit = 100) {
        // Takes no step when the body is already grounded; the limit ends the loop for a body that
        // does not come down, and the assert then reports it.
        for (int i = 0; i < limit && !s.Collider()->OnGround(); ++i) Step();
        ASSERT_TRUE(s.Collider()->OnGround());
    }
    int jumps = 0;
};

TEST_F(SkierTest, OnlyANewPressJumpsAndTheRequestLastsOneStep) {
    Skier* s = MakeSkier({0, 0.6f, 0});
    Land(*s);
    s->SetLiftInput(1.f);
    Step();
    EXPECT_EQ(jumps, 1);
    // The jump sets 10 upward and gravity of 10 already acts within the same step, so one step's
    // worth is taken off.
    EXPECT_NEAR(s->Collider()->velocity.y, 10.f - 10.f * engine::Time::fixedDeltaTime(), 0.2f)
        << "the impulse at no forward speed is minJumpImpulse";
    Step();
    EXPECT_FALSE(s->Collider()->OnGround());

    // Held through the landing: no second jump.
    Land(*s);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(jumps, 1);

    // Pressed in the air: dropped at the end of the step, so the landing does not jump either.
    s->SetLiftInput(0.f);
    // The impulse goes straight to the collider, past the skier, so it raises no jump event and
    // the count stays at 1. The release before it makes the later 1 a new press.
    s->Collider()->ApplyJumpImpulse({0, 10, 0});
    Step();
    Step();
    ASSERT_FALSE(s->Collider()->OnGround());
    s->SetLiftInput(1.f);
    Step();
    Land(*s);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(jumps, 1);
}

TEST_F(SkierTest, AirJumpsNeedTheirSpacingSinceLeavingTheGround) {
    Skier* s = MakeSkier({0, 0.6f, 0}, [](Skier& k) { k.timeBetweenAirJumps = 0.3f; });
    Land(*s);
    s->SetLiftInput(1.f);
    Step();  // jumps off the ground
    ASSERT_EQ(jumps, 1);
    s->SetLiftInput(0.f);
    Step();
    s->SetLiftInput(1.f);  // 0.09 s in the air: too soon
    Step();
    EXPECT_EQ(jumps, 1);
    s->SetLiftInput(0.f);
    // These steps carry the time since leaving the ground past the 0.3 s spacing, with the input
    // released so that the next 1 is a fresh press.
    for (int i = 0; i < 6; ++i) Step();
    s->SetLiftInput(1.f);
    Step();
    EXPECT_EQ(jumps, 2);
}

TEST_F(SkierTest, NoAirJumpsWithoutSpacing) {
    // timeBetweenAirJumps keeps its default here, and a press in mid-air then gives no jump.
    Skier* s = MakeSkier({0, 3.f, 0});
    Step();
    s->SetLiftInput(1.f);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(jumps, 0);
}

TEST_F(SkierTest, SuctionAndDragRampInOverAQuarterSecondOnTheGround) {
    Skier* s = MakeSkier({0, 0.6f, 0}, [](Skier& k) {
        k.groundSuction = 8.f;
        k.groundDrag = 0.02f;
        k.airDrag = 0.01f;
    });
    // Still zero because the skier writes the drag during a step, not when it is enabled.
    EXPECT_EQ(s->Collider()->drag, 0.f);
    Step();
    EXPECT_FLOAT_EQ(s->Collider()->drag, 0.01f) << "in the air";
    Land(*s);
    const float dt = engine::Time::fixedDeltaTime();
    std::vector<float> suction;
    for (int i = 0; i < 8; ++i) {
        Step();
        suction.push_back(s->Collider()->suction);
    }
    // The ramp gains 4 * dt per step, a full ratio in 0.25 s. The first step after landing still
    // counts zero, so entry i holds i steps: entry 2 is 2 * 4 * dt * 8.
    EXPECT_FLOAT_EQ(suction[0], 0.f);
    EXPECT_NEAR(suction[1], 4.f * dt * 8.f, 1e-4f);
    EXPECT_NEAR(suction[2], 8.f * dt * 8.f, 1e-4f);
    EXPECT_FLOAT_EQ(suction[7], 8.f) << "fully settled after a quarter second";
    EXPECT_FLOAT_EQ(s->Collider()->drag, 0.02f);

    s->SetLiftInput(1.f);
    Step();
    EXPECT_EQ(s->Collider()->suction, 0.f) << "holding the input lets go of the ground";
}

TEST_F(SkierTest, OnTheGroundItAlignsWithTheSurfaceAndIsPushedDownhill) {
    // The fixture's floor at 0 would cut through the slope, so the world is built again with a
    // floor at -20, below the line's lower end at -10.
    engine::World::Reset();
    WorldTest::SetUp();
    MakeFlat(-20.f);
    MakeLine({{-10, 10, 0}, {10, -10, 0}});  // 45 degrees downhill
    Skier* s = MakeSkier({-4.f, 5.f, 0}, [](Skier& k) {
        k.groundAcceleration = 20.f;
        k.groundSuction = 5.f;
    });
    Land(*s);
    // Leaves time for the rotation to settle: -45 + 5 is -40, which EulerZ reports as 320.
    for (int i = 0; i < 20; ++i) Step();
    // Up along the normal (rotation -45) turned 5 degrees counter-clockwise.
    EXPECT_NEAR(s->transform().EulerZ(), 320.f, 1.f);
    const Vector3 v = s->Collider()->velocity;
    EXPECT_GT(v.x, 10.f);
    EXPECT_NEAR(v.x, -v.y, 0.5f) << "sliding along the slope";
    EXPECT_TRUE(s->Collider()->OnGround());
}

TEST_F(SkierTest, InTheAirInputTurnsItBackAndGravityTipsItForward) {
    Skier* held = MakeSkier({0, 8.f, 0});
    Skier* free = MakeSkier({3, 8.f, 0});
    held->SetLiftInput(1.f);
    for (int i = 0; i < 12; ++i) Step();  // a little over the half-second ramp
    // Angles wrap at 360, so a turn back reads between 0 and 180 and a tip forward reads above
    // 180.
    EXPECT_GT(held->transform().EulerZ(), 10.f);
    EXPECT_LT(held->transform().EulerZ(), 180.f);
    EXPECT_GT(free->transform().EulerZ(), 180.f) << "tipping forward turns it clockwise";
    EXPECT_TRUE(held->IsRotatingFromInput());
    EXPECT_FLOAT_EQ(held->AirInputRatio(), 1.f);
    EXPECT_FALSE(free->IsRotatingFromInput());
}

TEST_F(SkierTest, GlidesWhenFastAndMovingAlongItsSkis) {
    Skier* s = MakeSkier({0, 9.f, 0});
    s->Collider()->velocity = Vector3(30, 0, 0);
    Step();
    EXPECT_TRUE(s->IsGliding());
    // Same direction as before, so the lower speed alone ends the glide.
    s->Collider()->velocity = Vector3(10, 0, 0);
    Step();
    EXPECT_FALSE(s->IsGliding()) << "too slow";
}

TEST_F(SkierTest, AllSkiersListsTheEnabledOnes) {
    Skier* a = MakeSkier({0, 3, 0});
    Skier* b = MakeSkier({2, 3, 0});
    ASSERT_EQ(Skier::AllSkiers().size(), 2u);
    a->gameObject().SetActive(false);
    ASSERT_EQ(Skier::AllSkiers().size(), 1u);
    EXPECT_EQ(Skier::AllSkiers()[0].Get(), b);
}

TEST_F(SkierTest, TheInitialSpeedLimitNeedsACurrentPlayer) {
    Skier* s = MakeSkier({0, 3, 0}, [](Skier& k) {
        k.initialSpeedLimit = 5.f;
        k.initialSpeedLimitDuration = 2.f;
    });
    // No player exists in this world, so the limit of 5 is not applied and the collider keeps 300.
    EXPECT_FLOAT_EQ(s->Collider()->maxSpeed, 300.f);
}

}  // namespace
