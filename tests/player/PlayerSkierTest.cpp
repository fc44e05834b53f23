// The skier form against the physics: the jump, the rotation under the touch, landing, backflips,
// hard landings and piledrives, and the damage that slows the rider or knocks it into another form.
#include "PlayerFixture.h"

#include <cmath>

using namespace playertest;
namespace m = engine::math;

namespace {

class SkierFormTest : public PlayerTest {
protected:
    PlayerSkier* prefab = nullptr;
    PlayerSkier* tumble = nullptr;

    void SetUp() override {
        PlayerTest::SetUp();
        tumble = MakeSkierTemplate("Tumble");
        prefab = MakeSkierTemplate("Skier", [&](PlayerSkier& f, Skier&, CircleCollider&) {
            f.initialInvulnerabilityTime = 0.f;
            f.collisionSkierPrefab = tumble;
        });
    }
};

TEST_F(SkierFormTest, ATapJumpsAndTheFlightRaisesTakeoffThenLanding) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 0.5f, 0.f));
    ASSERT_TRUE(StepUntil([&] { return s->Collider()->OnGround(); }));
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(Player::Instance(), s);
    // A form spawned on the ground raises neither a take-off nor a landing.
    EXPECT_EQ(Count("land"), 0);
    EXPECT_EQ(Count("takeoff"), 0);
    s->SetLiftInput(1.f);
    Step();
    s->SetLiftInput(0.f);
    ASSERT_TRUE(StepUntil([&] { return !s->Collider()->OnGround(); }));
    Step();
    EXPECT_EQ(Count("takeoff"), 1);
    ASSERT_TRUE(StepUntil([&] { return s->Collider()->OnGround(); }));
    Step();
    EXPECT_EQ(Count("land"), 1);
    EXPECT_EQ(Count("hard"), 0);
    EXPECT_EQ(Count("backflip"), 0);
}

TEST_F(SkierFormTest, HoldingInTheAirTurnsTheRiderBackwardsIntoABackflip) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 60.f, 0.f));
    s->Collider()->velocity = Vector3(10.f, 0.f, 0.f);
    s->SetLiftInput(1.f);
    float turned = 0.f, last = s->transform().EulerZ();
    ASSERT_TRUE(StepUntil([&] {
        const float z = s->transform().EulerZ();
        turned += m::Repeat360(z - last);
        last = z;
        return Count("backflip") > 0 || s->Collider()->OnGround();
    }));
    EXPECT_EQ(Count("backflip"), 1);
    EXPECT_GT(turned, 270.f);
    EXPECT_FALSE(s->Collider()->OnGround());
    // The flip counts once, not again at the landing.
    s->SetLiftInput(0.f);
    s->transform().SetEulerZ(0.f);
    ASSERT_TRUE(StepUntil([&] { return s->Collider()->OnGround(); }));
    Step();
    EXPECT_EQ(Count("backflip"), 1);
}

TEST_F(SkierFormTest, AFlipStillFlaggedAtTheTouchdownCountsThere) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 20.f, 0.f), 200.f);
    s->Collider()->velocity = Vector3(0.f);
    Step();  // in the air, in the upside-down sector
    ASSERT_TRUE(s->state().flippedInAir);
    s->transform().SetEulerZ(10.f);
    GeometryUtils::ContactInfo touchdown;
    touchdown.normal = Vector3(0.f, 1.f, 0.f);
    touchdown.normalSpeed = -2.f;
    s->OnCollision(touchdown);
    EXPECT_EQ(Count("backflip"), 1);
    EXPECT_EQ(Count("contact"), 1);
    EXPECT_FALSE(s->state().flippedInAir);
}

TEST_F(SkierFormTest, LandingOnTheHeadTumblesTheRiderIntoItsCollisionForm) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 3.f, 0.f), 180.f);
    s->Collider()->velocity = Vector3(12.f, -25.f, 0.f);
    engine::Ref<PlayerSkier> first = s;
    ASSERT_TRUE(StepUntil([&] { return Player::Instance() != first.Get() && Player::Instance(); }));
    EXPECT_EQ(Player::Instance()->gameObject().name(), "Tumble");
    EXPECT_EQ(Count("damage-change"), 1);
    // The rider had been turned onto its head: the terrain drives it head first, which without a
    // piledrive form knocks it over instead; it is no hard landing.
    EXPECT_EQ(Count("hard"), 0);
    EXPECT_FALSE(first->gameObject().activeSelf());
}

struct ContactCase {
    const char* name;
    float riderAngle;     // the rider's rotation; the surface normal is world up
    float speedInto;      // into the surface
    bool onLine;          // a line collider rather than the terrain
    std::string category; // of that line
    float invulnerable;   // seconds of timed invulnerability left
    std::vector<std::string> expected;
};

TEST_F(SkierFormTest, ContactsAreSoftHardOrPiledrives) {
    LineCollider* line = MakeLine({{-50, -5, 0}, {50, -5, 0}});
    LineCollider* cloud = MakeLine({{-50, -6, 0}, {50, -6, 0}}, [](LineCollider& l) { l.category = "cloud"; });
    // Without piledrive or collision templates every damage is a loss of speed on the same form.
    PlayerSkier* plain = MakeSkierTemplate("Plain", [](PlayerSkier& f, Skier&, CircleCollider&) {
        f.initialInvulnerabilityTime = 0.f;
    });
    const std::vector<ContactCase> cases = {
        {"gentle", 0.f, 5.f, false, "", 0.f, {"contact"}},
        {"soft", 0.f, 15.f, false, "", 0.f, {"contact"}},
        {"fast is hard", 0.f, 25.f, false, "", 0.f, {"hard", "damage"}},
        {"tilted 140 is hard", 140.f, 5.f, false, "", 0.f, {"hard", "damage"}},
        {"155 fast on the terrain piledrives", 155.f, 25.f, false, "", 0.f, {"damage"}},
        {"155 fast on a line is hard", 155.f, 25.f, true, "", 0.f, {"hard", "damage"}},
        {"hard on a cloud does nothing", 140.f, 25.f, true, "cloud", 0.f, {}},
        {"invulnerable after a change", 140.f, 25.f, false, "", 0.5f, {"contact"}},
    };
    for (const auto& c : cases) {
        PlayerSkier* s = Spawn(*plain, Vector3(0.f, 20.f, 0.f), c.riderAngle);
        s->Collider()->velocity = Vector3(10.f, 0.f, 0.f);
        s->SetInvulnerabilityTimer(c.invulnerable);
        events.clear();
        GeometryUtils::ContactInfo contact;
        contact.normal = Vector3(0.f, 1.f, 0.f);
        contact.normalSpeed = -c.speedInto;
        contact.distance = 0.f;
        if (c.onLine) contact.collider = c.category == "cloud" ? cloud : line;
        s->OnCollision(contact);
        EXPECT_EQ(events, c.expected) << c.name;
        Pool::Despawn(&s->gameObject());
        Step();
    }
}

TEST_F(SkierFormTest, AtSuperBlueOnlyTheAngleMakesALandingHard) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 20.f, 0.f));
    s->ignitionLevelOverride = FlamePowerup::Level::SuperBlue;
    GeometryUtils::ContactInfo contact;
    contact.normal = Vector3(0.f, 1.f, 0.f);
    contact.normalSpeed = -60.f;
    s->OnCollision(contact);
    EXPECT_EQ(Count("hard"), 0);
    EXPECT_EQ(Count("contact"), 1);
}

TEST_F(SkierFormTest, DamageKeepsTheFormAndSlowsIt) {
    PlayerSkier* plain = MakeSkierTemplate("Plain");
    PlayerSkier* s = Spawn(*plain, Vector3(0.f, 20.f, 0.f));
    s->Collider()->velocity = Vector3(30.f, 40.f, 0.f);
    // Invulnerable for a second after it appears, unless the hit ignores that.
    s->TakeDamage(20.f, Player::DamageFlags::None);
    EXPECT_EQ(Count("damage"), 0);
    s->TakeDamage(20.f, Player::DamageFlags::IgnoreInvulnerability);
    EXPECT_EQ(Count("damage"), 1);
    EXPECT_NEAR(glm::length(s->Collider()->velocity), 30.f, 1e-4f);
    EXPECT_NEAR(s->Collider()->velocity.x / s->Collider()->velocity.y, 0.75f, 1e-5f);
    // A rider at rest stays at rest and still reports the damage, itself twice.
    s->Collider()->velocity = Vector3(0.f);
    s->TakeDamage(20.f, Player::DamageFlags::IgnoreInvulnerability);
    EXPECT_EQ(Count("damage"), 2);
    EXPECT_EQ(s->Collider()->velocity, Vector3(0.f));
}

TEST_F(SkierFormTest, TheKnockBackTurnsThirtyDegreesUpFromTheTravel) {
    struct Case {
        float kick;
        Vector3 velocity;
        float impact;
        float expectedSpeed;
    };
    const std::vector<Case> cases = {
        {0.f, {30.f, 0.f, 0.f}, 20.f, 10.f},
        {0.f, {10.f, 0.f, 0.f}, 20.f, 0.f},  // never negative
        // With a kick the speed is (speed + kick - impact) x speed / (speed + kick).
        {10.f, {30.f, 0.f, 0.f}, 20.f, 20.f * 30.f / 40.f},
    };
    for (const auto& c : cases) {
        PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 20.f, 0.f));
        s->collisionKickSpeed = c.kick;
        s->Collider()->velocity = c.velocity;
        s->TakeDamage(c.impact, Player::DamageFlags::IgnoreInvulnerability);
        Player* next = Player::Instance();
        ASSERT_NE(next, s);
        ASSERT_NE(next, nullptr);
        const Vector3 v = next->Collider()->velocity;
        EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-3f) << c.kick;
        if (c.expectedSpeed > 0.f) {
            EXPECT_NEAR(std::atan2(v.y, v.x) * m::kRad2Deg, 30.f, 1e-3f);
        }
        Pool::Despawn(&next->gameObject());
        Step();
    }
}

TEST_F(SkierFormTest, FreezingIsRefusedWithoutAFrozenForm) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 20.f, 0.f));
    s->Freeze();
    EXPECT_EQ(Count("ignorefreeze"), 1);
    EXPECT_EQ(Player::Instance(), s);
}

}  // namespace
