// What the slope's objects do to the player: pickups with and without the magnet, hazard shapes,
// hurdles, trigger latches, doors and boosters.
#include "PlayerFixture.h"

#include "player/Booster.h"
#include "player/CoinMagnet.h"
#include "player/Collectable.h"
#include "player/LevelHazards.h"
#include "player/LevelTriggers.h"
#include "player/PlayerSkierMounted.h"

#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

using namespace playertest;

namespace {

// Holds one live player, free of gravity, so that a test can set it beside an object, run a
// physics step and read which events the object raised or which state it reached.
class LevelObjectsTest : public PlayerTest {
public:
    PlayerSkier* prefab = nullptr;
    PlayerSkier* player = nullptr;

    void SetUp() override {
        PlayerTest::SetUp();
        // The body radius of 0.5 enters the distances used below: an object's reach of 1 becomes
        // 1.5 from centre to centre. No invulnerability time after the spawn can mask a hit in the
        // first steps.
        prefab = MakeSkierTemplate("Skier", [](PlayerSkier& f, Skier&, CircleCollider& b) {
            b.radius = 0.5f;
            f.initialInvulnerabilityTime = 0.f;
        });
        player = Spawn(*prefab, Vector3(0.f, 0.5f, 0.f));
        ASSERT_EQ(Player::Instance(), player);
        // Without gravity the player does not fall between steps, so the positions given to
        // MovePlayer hold, even those high above the ground.
        player->Collider()->gravity = 0.f;
    }

    template <class T>
    T* Place(const Vector3& position, const std::function<void(T&)>& tune = {}) {
        auto* go = GameObject::Create("Object");
        // The object is inactive while it is built, so tune sets its fields before the component
        // is first enabled. This matters for values fixed at that moment, such as a coin's pickup
        // radius.
        go->SetActive(false);
        go->transform().SetPosition(position);
        auto* c = go->AddComponent<T>();
        if (tune) tune(*c);
        go->SetActive(true);
        return c;
    }
    // The body lays the player's position each step: it is moved by being placed anew.
    void MovePlayer(const Vector3& p) {
        player->transform().SetPosition(p);
        // The collider is switched off and on only after the transform has moved, because enabling
        // it is what makes the body start from the new position.
        player->Collider()->SetEnabled(false);
        player->Collider()->SetEnabled(true);
    }
    // A coin that stays behind, deactivated, when it is collected.
    Collectable* Coin(const Vector3& p) {
        // Since the object is kept, a test can still ask the returned pointer for its active flag
        // after the pickup.
        return Place<Collectable>(p, [](Collectable& c) { c.despawnOnCollect = false; });
    }
};

TEST_F(LevelObjectsTest, PickupsWithAndWithoutTheMagnet) {
    int collected = 0;
    // The handler refers to a local counter and is keyed by the fixture, so it has to be removed
    // before the test returns.
    Collectable::OnPlayerCollect.Add(this, [&](Player*, Collectable*) { ++collected; });

    // No magnet: the plain radius plus the body's.
    auto* near = Coin(Vector3(1.4f, 0.5f, 0.f));
    // At 6 units this coin is outside the plain reach of 1 + 0.5, yet inside the magnet's later
    // radius of 10, which is what tells the two radii apart below.
    auto* far = Coin(Vector3(6.f, 0.5f, 0.f));
    Step();
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(near->gameObject().activeSelf());
    EXPECT_TRUE(far->gameObject().activeSelf());

    // A coin enabled before the magnet keeps its plain radius; one enabled after reaches further.
    auto* magnet = Place<CoinMagnet>(Vector3(0.f), [](CoinMagnet& m) { m.attractionRadius = 10.f; });
    // At 8 units only the magnet's radius can reach it.
    auto* late = Coin(Vector3(8.f, 0.5f, 0.f));
    EXPECT_FLOAT_EQ(far->PickupRadius(), 1.f);
    EXPECT_FLOAT_EQ(late->PickupRadius(), 10.f);
    Step();
    EXPECT_FALSE(far->MovingToPlayer());
    EXPECT_TRUE(late->MovingToPlayer());
    // An empty flight list alone could also mean a dropped coin; the count of 2, the near coin
    // plus this one, shows that it arrived.
    EXPECT_TRUE(StepUntil([&] { return magnet->CoinsInFlight() == 0; }, 60));
    EXPECT_EQ(collected, 2);
    // The early coin, reached at last, is still handed to the magnet rather than collected at once.
    MovePlayer(Vector3(5.f, 0.5f, 0.f));
    // The player at 5 is 1 unit from the coin at 6, within its plain reach of 1.5.
    Step();
    EXPECT_TRUE(far->MovingToPlayer());
    EXPECT_TRUE(StepUntil([&] { return magnet->CoinsInFlight() == 0; }, 60));
    EXPECT_EQ(collected, 3);

    // A player that disappears drops the coins in flight where they are, uncollected.
    auto* lost = Coin(Vector3(14.f, 0.5f, 0.f));
    // The coin at 14 is 9 units from the player at 5, so one step puts it in flight without
    // bringing it home.
    Step();
    ASSERT_EQ(magnet->CoinsInFlight(), 1);
    Pool::Despawn(&player->gameObject());
    Step();
    EXPECT_EQ(magnet->CoinsInFlight(), 0);
    // A collected coin would be inactive, so the active flag and the unchanged count together
    // prove the drop.
    EXPECT_TRUE(lost->gameObject().activeSelf());
    EXPECT_EQ(collected, 3);
    Collectable::OnPlayerCollect.Remove(this);
}

TEST_F(LevelObjectsTest, TheMagnetReadsNoneOnceDestroyed) {
    auto* magnet = Place<CoinMagnet>(Vector3(0.f));
    EXPECT_EQ(CoinMagnet::Instance(), magnet);
    engine::DestroyImmediate(&magnet->gameObject());
    EXPECT_EQ(CoinMagnet::Instance(), nullptr);
}

TEST_F(LevelObjectsTest, HazardShapes) {
    struct Case {
        const char* what;
        bool circle;
        Vector3 offset;  // of the player from the hazard
        bool hit;
    };
    // The box cases differ from a circle in two ways. At 0.6 along x the player's radius of 0.5
    // would overlap the box if it counted. The corner point lies farther out, about 0.64 from the
    // centre, and is still inside.
    const Case cases[] = {
        {"a circle counts the player's radius", true, Vector3(1.4f, 0.f, 0.f), true},
        {"just beyond both radii", true, Vector3(1.6f, 0.f, 0.f), false},
        {"a box takes the centre only", false, Vector3(0.6f, 0.f, 0.f), false},
        {"near its corner is inside", false, Vector3(0.45f, 0.45f, 0.f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int hits = 0;
        Player::OnPlayerHitHazard.Add(this, [&](Player*, Hazard*) { ++hits; });
        const Vector3 at(20.f, 0.5f, 0.f);
        // One branch is cast to the base so that the conditional has a common type; the other
        // pointer then converts by itself.
        Hazard* hazard = c.circle ? static_cast<Hazard*>(Place<Hazard_Circle>(at)) : Place<Hazard_Rect>(at);
        // The contact should only raise its event, because the same player goes on to the next
        // case.
        hazard->onHit = Hazard::OnHitBehaviour::Nothing;
        MovePlayer(at + c.offset);
        Step();
        // Only whether a hit came is compared, not how many were raised.
        EXPECT_EQ(hits > 0, c.hit);
        Player::OnPlayerHitHazard.Remove(this);
        // The next hazard stands at the same point, so this one must be gone before it is placed.
        engine::DestroyImmediate(&hazard->gameObject());
    }
}

TEST_F(LevelObjectsTest, Hurdles) {
    struct Case {
        const char* what;
        // A line is crossed between two successive positions: 9 to 11 passes x = 10, and 11 to 13
        // passes x = 12.
        std::vector<Vector3> path;  // the player's positions, one per physics step
        bool landBetween;
        bool jumped;
    };
    // The hurdle's lines stand at x = 10 and x = 12, in the air above the ground.
    const Case cases[] = {
        {"across both lines in the air", {{9, 3, 0}, {11, 3, 0}, {13, 3, 0}}, false, true},
        {"a landing between cancels it", {{9, 3, 0}, {11, 3, 0}, {13, 3, 0}}, true, false},
        {"moving left never counts", {{13, 3, 0}, {11, 3, 0}, {9, 3, 0}}, false, false},
        {"the lines reach beyond their ends", {{9, 30, 0}, {11, 30, 0}, {13, 30, 0}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int jumps = 0;
        Hurdle::OnJump.Add(this, [&](Player*, Hurdle*, bool) { ++jumps; });
        auto* hurdle = Place<Hurdle>(Vector3(0.f), [](Hurdle& h) {
            h.needAir = false;  // the player is held in place, not flying
            h.canBeInsideCaves = false;
            // The lines span y from 2 to 4, so a path at y = 3 meets them directly, while one at y
            // = 30 can count only if they are extended.
            h.line1Start = Vector3(10, 2, 0), h.line1End = Vector3(10, 4, 0);
            h.line2Start = Vector3(12, 2, 0), h.line2End = Vector3(12, 4, 0);
        });
        for (size_t i = 0; i < c.path.size(); ++i) {
            MovePlayer(c.path[i]);
            Step();
            // The landing is raised by hand after the second position, when the player is at x =
            // 11, past the first line and short of the second.
            if (i == 1 && c.landBetween) Player::OnPlayerLand(player);
        }
        EXPECT_EQ(jumps, c.jumped ? 1 : 0);
        Hurdle::OnJump.Remove(this);
        // A hurdle left standing would add its own jumps to the next case.
        engine::DestroyImmediate(&hurdle->gameObject());
    }
}

TEST_F(LevelObjectsTest, AHurdleDestroyedMidJumpLeavesTheLandingEvent) {
    Hurdle::OnJump.Add(this, [](Player*, Hurdle*, bool) {});
    auto* hurdle = Place<Hurdle>(Vector3(0.f), [](Hurdle& h) {
        h.needAir = false;
        h.canBeInsideCaves = false;
        // Only the first line is set, since the jump is meant to stay unfinished.
        h.line1Start = Vector3(10, 0, 0), h.line1End = Vector3(10, 4, 0);
    });
    MovePlayer({9, 3, 0});
    Step();
    MovePlayer({11, 3, 0});
    Step();
    // Without a jump under way the hurdle would have no landing to wait for, and the rest would
    // prove nothing.
    ASSERT_TRUE(hurdle->InProgress());
    engine::DestroyImmediate(&hurdle->gameObject());
    Player::OnPlayerLand(player);  // under ASan, a dangling handler would show here
    Hurdle::OnJump.Remove(this);
}

TEST_F(LevelObjectsTest, TriggersFireOncePerEntry) {
    int boosts = 0;
    BoostTrigger::OnPlayerBoost.Add(this, [&](Player*) { ++boosts; });
    Place<BoostTrigger>(Vector3(0.f, 0.5f, 0.f));  // the player stands inside it when it is enabled
    Step();
    Step();
    // The second step inside must not raise the event again: the trigger stays latched until the
    // player leaves.
    EXPECT_EQ(boosts, 1) << "raised whether or not the flame lit";
    MovePlayer({10, 0.5f, 0});
    // The trigger needs a step with the player outside to release its latch; going away and back
    // between two steps would look like one unbroken stay.
    Step();
    MovePlayer({0, 0.5f, 0});
    Step();
    EXPECT_EQ(boosts, 2);
    BoostTrigger::OnPlayerBoost.Remove(this);
}

TEST_F(LevelObjectsTest, DoorStates) {
    auto* pivot = GameObject::Create("Pivot");
    // The pivot exists before the door because the tuning function hands it over while the door is
    // still inactive.
    auto* door = Place<DoorTrigger>(Vector3(30.f, 0.5f, 0.f), [&](DoorTrigger& d) { d.doorPivot = pivot; });
    int opened = 0;
    DoorTrigger::OnPlayerOpenDoor.Add(this, [&](Player*, DoorTrigger*) { ++opened; });
    EXPECT_EQ(door->state(), DoorTrigger::State::Closed);
    MovePlayer({30, 0.5f, 0});
    Step();
    EXPECT_EQ(door->state(), DoorTrigger::State::Opening);
    EXPECT_EQ(opened, 1);
    // The swing takes time, so the door is given 20 steps to finish before its state is read.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(door->state(), DoorTrigger::State::Open);
    EXPECT_NEAR(engine::math::EulerAngles(pivot->transform().localRotation()).y, 0.f, 1e-3f);
    // This calls the door directly, with no new entry by the player.
    door->OpenDoor();
    EXPECT_EQ(door->state(), DoorTrigger::State::Opening) << "an open door swings again";
    DoorTrigger::OnPlayerOpenDoor.Remove(this);
}

// Booster counts live in the game state: a profile in a folder of its own.
class BoosterTest : public LevelObjectsTest {
public:
    platform_test::TempFolder root;
    void SetUp() override {
        // The folder is chosen before the game state loads, and the state is loaded before the
        // base fixture spawns the player.
        platform::Folders::Configure(root.path());
        GameState::ResetForTesting();
        GameState::Load();
        LevelObjectsTest::SetUp();
    }
    void TearDown() override {
        // The player and the world go first, while the state still exists. The folder setting is
        // cleared last, after the resets, and the temporary folder itself outlives them as a
        // member of the fixture.
        LevelObjectsTest::TearDown();
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
    }
};

TEST_F(BoosterTest, NoStockNoUse) {
    auto* flamePrefab = GameObject::Create("Flame", &holder->transform())->AddComponent<FlamePowerup>();
    auto* burning = MakeSkierTemplate("Burning", [&](PlayerSkier& f, Skier&, CircleCollider&) { f.flamePowerupPrefab = flamePrefab; });
    // The fixture's player has no flame prefab to ignite, so a form that has one takes its place.
    Pool::Despawn(&player->gameObject());
    player = Spawn(*burning, Vector3(0.f, 0.5f, 0.f));
    auto* go = GameObject::Create("Booster_SuperBlueBoost");
    auto* boost = go->AddComponent<Booster_Ignition>();

    boost->SetCurrentCount(0);
    // CanUse does not look at the stock here: it answers yes at 0, and Use is what refuses.
    EXPECT_TRUE(boost->CanUse());
    EXPECT_FALSE(boost->Use());
    EXPECT_EQ(boost->CurrentCount(), 0) << "never below 0";
    EXPECT_EQ(player->IgnitionLevel(), FlamePowerup::Level::None);

    boost->SetCurrentCount(2);
    EXPECT_TRUE(boost->Use());
    EXPECT_EQ(player->IgnitionLevel(), FlamePowerup::Level::SuperBlue);
    // A successful use takes one from the stock, 2 to 1, and adds one to the uses of this game.
    // The refused use below changes neither the stock nor the flame.
    EXPECT_EQ(boost->CurrentCount(), 1);
    EXPECT_EQ(boost->UsesSinceGameStarted(), 1);
    EXPECT_FALSE(boost->CanUse()) << "already at super blue";
    EXPECT_FALSE(boost->Use());
    EXPECT_EQ(boost->CurrentCount(), 1);
    // The end of a game clears the count of uses through a message to the object.
    go->SendMessage("OnGameStopped");
    EXPECT_EQ(boost->UsesSinceGameStarted(), 0);
}

}  // namespace

namespace {

TEST_F(BoosterTest, TheRocketClampsItsPitchAndGivesAMinimumForwardSpeed) {
    auto* go = GameObject::Create("Rocket", &holder->transform());
    go->AddComponent<Skier>();
    go->AddComponent<CircleCollider>()->gravity = 0.f;
    // The form is assembled by hand because MakeSkierTemplate would add a plain PlayerSkier
    // instead of the mounted form.
    auto* rocketForm = go->AddComponent<PlayerSkierMounted>();
    rocketForm->mountCategory = "rocket";
    auto* rocket = go->AddComponent<PocketRocket>();
    rocket->speed = 80.f;

    auto* boosterObject = GameObject::Create("Booster_PocketRocket");
    auto* booster = boosterObject->AddComponent<Booster_Mount>();
    booster->playerPrefab = rocketForm;
    // This matches the mountCategory given to the form above, so the booster refuses a player
    // already riding one.
    booster->excludedCategories = {"rocket"};
    booster->SetCurrentCount(3);

    // 80 degrees nose down, slow, in the air: the rocket starts 60 degrees down at 10 units/s along
    // its nose.
    MovePlayer(Vector3(0.f, 30.f, 0.f));
    player->transform().SetRotation(engine::math::AngleAxisZ(-80.f));
    ASSERT_TRUE(booster->Use());
    // Using the booster replaces the player's form, so the current one is fetched again rather
    // than read through the old pointer.
    auto* mounted = dynamic_cast<PlayerSkierMounted*>(Player::Instance());
    ASSERT_NE(mounted, nullptr);
    // The angle is reported between 0 and 360, so 60 degrees nose down reads as 300.
    EXPECT_NEAR(engine::math::EulerZ(mounted->transform().rotation()), 300.f, 0.5f);
    const Vector3 nose = mounted->transform().right();
    EXPECT_NEAR(glm::dot(mounted->Collider()->velocity, nose), 10.f, 1e-3f);
    EXPECT_FALSE(booster->CanUse()) << "a rocket cannot take another rocket";
    EXPECT_EQ(booster->CurrentCount(), 2);

    // Half a second later it launches along its motion at its speed.
    for (int i = 0; i < 40; ++i) engine::World::Get().Step(1.f / 60.f);
    EXPECT_TRUE(rocket->Launched());
    EXPECT_GT(glm::length(mounted->Collider()->velocity), 40.f);
}

}  // namespace
