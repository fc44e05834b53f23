// What every form shares: being the player, invulnerability, the line-break rule, the avalanche's
// reach and the recorded path.
#include "PlayerFixture.h"

using namespace playertest;

namespace {

class PlayerBaseTest : public PlayerTest {
protected:
    PlayerSkier* prefab = nullptr;
    void SetUp() override {
        PlayerTest::SetUp();
        prefab = MakeSkierTemplate("Skier");
    }
};

TEST_F(PlayerBaseTest, TheEnabledFormIsThePlayerUntilItIsDespawned) {
    EXPECT_EQ(Player::Instance(), nullptr);
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 5.f, 0.f));
    EXPECT_EQ(Player::Instance(), s);
    EXPECT_FALSE(s->IsDisabling());
    EXPECT_EQ(s->Category(), "skier");
    Pool::Despawn(&s->gameObject());
    EXPECT_EQ(Player::Instance(), nullptr);
    EXPECT_TRUE(s->IsDisabling());
}

TEST_F(PlayerBaseTest, InvulnerableForItsFirstSecondOnTheFixedStep) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 30.f, 0.f));
    EXPECT_TRUE(s->IsInvulnerable());
    const int steps = int(std::ceil(1.f / engine::Time::fixedDeltaTime()));
    for (int i = 0; i < steps - 1; ++i) Step();
    EXPECT_TRUE(s->IsInvulnerable());
    Step();
    EXPECT_FALSE(s->IsInvulnerable());
    // No flame: no ignition, and the timed invulnerability is left alone.
    s->SetInvulnerabilityTimer(0.5f);
    EXPECT_FALSE(s->Ignite());
    EXPECT_EQ(s->InvulnerabilityTimer(), 0.5f);
    EXPECT_EQ(s->IgnitionLevel(), FlamePowerup::Level::None);
}

TEST_F(PlayerBaseTest, ALineBreaksOnlyWhenItCanAndTheBodyIsInTheAir) {
    struct Case {
        bool breakable;
        float maxSpeed;
        bool breaks;
    };
    GameObject* debris = GameObject::Create("Debris", &holder->transform());
    // A line without a break effect stays whole, so no break is reported and the body lands on it.
    const std::vector<Case> cases = {{true, 5.f, true}, {false, 5.f, false}, {true, 1000.f, false}};
    for (const auto& c : cases) {
        // In view of the camera: far off screen bodies only rest on the terrain's surface.
        LineCollider* line = MakeLine({{-5, 4, 0}, {5, 4, 0}}, [&](LineCollider& l) {
            l.maxSpeed = c.maxSpeed;
            if (c.breakable) l.breakEffect = debris;
        });
        PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 5.f, 0.f));
        s->Collider()->velocity = Vector3(0.f, -20.f, 0.f);
        events.clear();
        for (int i = 0; i < 10; ++i) Step();
        EXPECT_EQ(Count("break"), c.breaks ? 1 : 0) << c.breakable << " " << c.maxSpeed;
        EXPECT_EQ(s->transform().position().y < 3.f, c.breaks) << c.breakable << " " << c.maxSpeed;
        Pool::Despawn(&s->gameObject());
        engine::Destroy(&line->gameObject());
        Step();
    }
}

TEST_F(PlayerBaseTest, OnlyAFormStandingOnTheTerrainCanBeCaught) {
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 0.6f, 0.f));
    EXPECT_FALSE(s->CanDieByAvalanche());  // not yet on the ground
    ASSERT_TRUE(StepUntil([&] { return s->Collider()->OnGround(); }));
    EXPECT_TRUE(s->CanDieByAvalanche());
    s->immuneToAvalanche = true;
    EXPECT_FALSE(s->CanDieByAvalanche());
    s->immuneToAvalanche = false;

    MakeLine({{3, 3, 0}, {8, 3, 0}});
    PlayerSkier* onRoof = Spawn(*prefab, Vector3(5.f, 3.6f, 0.f));
    ASSERT_TRUE(StepUntil([&] { return onRoof->Collider()->OnGround(); }));
    EXPECT_FALSE(onRoof->CanDieByAvalanche());
}

TEST_F(PlayerBaseTest, ThePathIsARingOfPositionsApart) {
    PlayerSkier* leader = MakeSkierTemplate("Leader", [](PlayerSkier& f, Skier&, CircleCollider& b) {
        f.maxFollowDistance = 2.f;
        f.minFollowPositionHistorySeparation = 0.5f;
        b.gravity = 0.f;
    });
    PlayerSkier* s = Spawn(*leader, Vector3(0.f, 5.f, 0.f));
    EXPECT_EQ(s->PositionHistoryCapacity(), 4);
    s->Collider()->velocity = Vector3(0.f);
    Step();
    EXPECT_EQ(s->PositionHistoryCount(), 1);
    // Standing still records nothing more.
    Step();
    EXPECT_EQ(s->PositionHistoryCount(), 1);
    s->Collider()->velocity = Vector3(3.f, 0.f, 0.f);
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(s->PositionHistoryCount(), 4);
    for (int k = 0; k + 1 < 4; ++k) {
        const float apart = s->PositionHistoryAt(k).x - s->PositionHistoryAt(k + 1).x;
        EXPECT_GE(apart, 0.5f - 1e-4f);
        EXPECT_LT(apart, 0.5f + 3.f * engine::Time::fixedDeltaTime());
    }
    // The ring wraps: the newest entry replaces the oldest.
    s->AddPositionToHistory(Vector3(100.f, 0.f, 0.f));
    EXPECT_EQ(s->PositionHistoryAt(0).x, 100.f);
    EXPECT_EQ(s->PositionHistoryCount(), 4);
    // A form that keeps no history records nothing.
    PlayerSkier* plain = Spawn(*prefab, Vector3(2.f, 5.f, 0.f));
    Step();
    EXPECT_EQ(plain->PositionHistoryCapacity(), 0);
    EXPECT_EQ(plain->PositionHistoryCount(), 0);
}

}  // namespace
