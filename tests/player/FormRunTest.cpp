// The game's own templates in play: a rider mounts a penguin, is thrown off, crashes onto the belly
// and gets up, the same way each time for one seed; the chain of followers on the recorded path;
// hazards that the form is immune to or that freeze it; rails and fences; each form's way out; the
// slopes' level objects meeting a rider.
#include "PlayerFixture.h"

#include "player/Flyer.h"
#include "player/Follower.h"
#include "player/LevelHazards.h"
#include "player/LevelTriggers.h"
#include "world/LineCollider.h"
#include "player/Hazard.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierMountTrigger.h"
#include "player/PlayerSkierMounted.h"

#include <cstdlib>
#include <set>
#include <sstream>

using namespace playertest;

namespace {

class FormRunTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        const char* data = std::getenv("SKI_DATA");
        engine::World::Get().SetDataPath(data ? data : "data");
    }
    GameObject* Load(const std::string& path) {
        std::string error;
        GameObject* t = engine::World::Get().LoadTemplate(path, &error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    void StepFor(float seconds) {
        const int steps = int(std::ceil(seconds / engine::Time::fixedDeltaTime()));
        for (int i = 0; i < steps; ++i) Step();
    }
    // The camera keeps the player in view, so the slope goes on ahead of it.
    void Step() {
        PlayerTest::Step();
        if (const Player* p = Player::Instance()) MoveCamera(p->transform().position().x);
    }

    // Mount, thrown by a hit, a crash onto the belly, taps to get up: the forms and where they were.
    std::string PlayOnce(uint64_t seed) {
        TearDown();
        SetUp();
        engine::Random::InitState(seed);
        std::ostringstream log;
        GameObject* skier = Load("player/Skier");
        GameObject* penguin = Load("animals/Penguin");
        if (!skier || !penguin) return "no templates";
        Pool::Spawn(skier, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
        StepFor(1.2f);  // the rider settles and its invulnerability runs out
        GameObject* mount = Pool::Spawn(penguin, Player::Instance()->transform().position() + Vector3(30.f, 0.f, 0.f), {1, 0, 0, 0});
        StepFor(1.1f);  // the penguin becomes mountable
        // The rider catches the penguin up.
        mount->transform().SetPosition(Player::Instance()->transform().position() + Vector3(0.5f, 0.f, 0.f));
        auto note = [&](const char* when) {
            const Player* p = Player::Instance();
            log << when << ':' << (p ? p->Category() : "none") << '@' << int(std::round((p ? p->transform().position().x : 0.f) * 10.f))
                << ' ';
        };
        StepUntil([] { return Player::Instance() && Player::Instance()->Category() == "penguin"; }, 200);
        note("mounted");
        StepFor(1.2f);
        Player::Instance()->TakeDamage(5.f, Player::DamageFlags::None);
        note("thrown");
        StepFor(1.2f);
        Player::Instance()->TakeDamage(5.f, Player::DamageFlags::None);
        note("crashed");
        StepFor(0.5f);
        for (int i = 0; i < 4 && Player::Instance()->Category() == "bellyslide"; ++i) {
            Player::Instance()->SetLiftInput(1.f);
            Player::Instance()->SetLiftInput(0.f);
            StepFor(0.3f);
        }
        StepUntil([] { return Player::Instance() && Player::Instance()->Category() == "skier"; }, 100);
        note("up");
        return log.str();
    }
};

TEST_F(FormRunTest, MountedThrownBellySlidingAndUpAgainTheSameWayForOneSeed) {
    std::vector<std::string> dismounts;
    Player::OnPlayerDismount.Add(this, [&](PlayerSkierMounted* m, Player* p) { dismounts.push_back(m->Category() + ">" + p->Category()); });
    const std::string first = PlayOnce(42);
    const std::string second = PlayOnce(42);
    Player::OnPlayerDismount.Remove(this);
    EXPECT_NE(first.find("mounted:penguin"), std::string::npos) << first;
    EXPECT_NE(first.find("thrown:skier"), std::string::npos) << first;
    EXPECT_NE(first.find("crashed:bellyslide"), std::string::npos) << first;
    EXPECT_NE(first.find("up:skier"), std::string::npos) << first;
    EXPECT_EQ(first, second);
    EXPECT_EQ(dismounts, (std::vector<std::string>{"penguin>skier", "penguin>skier"}));
}

TEST_F(FormRunTest, FollowersWalkTheLeadersPathAtTheirDistance) {
    auto* leaderPrefab = MakeSkierTemplate("Leader", [](PlayerSkier& f, Skier&, CircleCollider& body) {
        body.gravity = 0.f;
        f.maxFollowDistance = 20.f;
        f.minFollowPositionHistorySeparation = 0.5f;
    });
    auto* linkObject = GameObject::Create("Follower", &holder->transform());
    auto* link = GameObject::Create("Link", &linkObject->transform());
    auto* followerPrefab = linkObject->AddComponent<Follower>();
    followerPrefab->followDistance = 2.f;
    followerPrefab->chainVisualNode = link;
    PlayerSkier* leader = Spawn(*leaderPrefab, Vector3(0.f, 5.f, 0.f));
    Follower* a = Pool::Spawn(followerPrefab, Vector3(0.f, 5.f, 0.f), {1, 0, 0, 0});
    Follower* b = Pool::Spawn(followerPrefab, Vector3(0.f, 5.f, 0.f), {1, 0, 0, 0});
    auto* farPrefab = GameObject::Create("Far", &holder->transform())->AddComponent<Follower>();
    farPrefab->followDistance = 50.f;
    Follower* c = Pool::Spawn(farPrefab, Vector3(-50.f, 5.f, 0.f), {1, 0, 0, 0});
    leader->PushFollowers({a, b});
    // The leader is moved by hand here, not by its body.
    leader->Collider()->SetEnabled(false);
    leader->skier()->SetEnabled(false);
    // Walk the leader along a straight line, one recorded point per frame.
    for (int i = 1; i <= 20; ++i) {
        leader->transform().SetPosition(Vector3(float(i) * 0.5f, 5.f, 0.f));
        Step();
    }
    EXPECT_NEAR(a->transform().position().x, 10.f - 2.f, 1e-3f);
    EXPECT_NEAR(b->transform().position().x, 10.f - 4.f, 1e-3f);
    EXPECT_NEAR(b->chainVisualNode->transform().position().x, 7.f, 1e-3f) << "halfway to the link in front";
    EXPECT_NEAR(a->transform().up().y, 1.f, 1e-3f) << "upright on a level path";
    EXPECT_NEAR(leader->LookAtPos().x, b->transform().position().x, 1e-6f);
    // A follower past the end of the recorded path stays where it stands.
    leader->PushFollowers({c});
    leader->transform().SetPosition(Vector3(10.5f, 5.f, 0.f));
    Step();
    EXPECT_FLOAT_EQ(c->transform().position().x, -50.f);
    EXPECT_EQ(leader->LookAtPos(), c->transform().position());
}

TEST_F(FormRunTest, ImmunitiesAndFreezingCloudsStillLetTheHazardReact) {
    int hits = 0, ignoredFreezes = 0;
    Player::OnPlayerHitHazard.Add(this, [&](Player*, Hazard*) { ++hits; });
    Player::OnPlayerIgnoreFreeze.Add(this, [&](Player*) { ++ignoredFreezes; });
    auto* prefab = MakeSkierTemplate("Skier", [](PlayerSkier& f, Skier&, CircleCollider&) {
        f.hazardImmunities = {"rock"};
        f.initialInvulnerabilityTime = 0.f;
    });
    PlayerSkier* s = Spawn(*prefab, Vector3(0.f, 0.5f, 0.f));
    s->Collider()->velocity = Vector3(10.f, 0.f, 0.f);
    auto makeHazard = [](const std::string& category) {
        auto* h = GameObject::Create(category)->AddComponent<Hazard>();
        h->category = category;
        h->speedImpact = 4.f;
        return h;
    };
    Hazard* rock = makeHazard("rock");
    s->Hit(*rock);
    EXPECT_FLOAT_EQ(s->Collider()->velocity.x, 10.f) << "immune: no damage";
    EXPECT_FALSE(rock->gameObject().activeSelf()) << "the hazard still reacts";
    Hazard* cloud = makeHazard("freezing_cloud");
    s->Hit(*cloud);
    EXPECT_EQ(ignoredFreezes, 1) << "no frozen form: the freeze is refused";
    EXPECT_FLOAT_EQ(s->Collider()->velocity.x, 10.f);
    Hazard* tree = makeHazard("tree");
    s->Hit(*tree);
    EXPECT_FLOAT_EQ(s->Collider()->velocity.x, 6.f);
    EXPECT_EQ(hits, 3);
    Player::OnPlayerHitHazard.Remove(this);
    Player::OnPlayerIgnoreFreeze.Remove(this);
}


// A rider dropped onto a rail or a snow fence: it grinds along it, or, landing harder than the fence
// bears, snaps a gap in it and carries on through as a skier.
struct LineCase {
    const char* name;
    const char* object;
    float fallSpeed;  // downwards, as the rider meets the line
    bool breaks;
};

class RailTest : public FormRunTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RailTest, GrindOrSnap) {
    const LineCase& c = GetParam();
    GameObject* skier = Load("player/Skier");
    GameObject* object = Load(c.object);
    ASSERT_TRUE(skier && object);
    GameObject* placed = Pool::Spawn(object, Vector3(20.f, 0.f, 0.f), {1, 0, 0, 0});
    LineCollider* line = placed->GetComponent<LineCollider>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Lines().size(), 1u);
    const float top = line->Lines()[0]->pointA.y;
    // Just above the line's left half, moving right and falling at the case's speed.
    Pool::Spawn(skier, Vector3(14.f, top + 0.7f, 0.f), {1, 0, 0, 0});
    Player* rider = Player::Instance();
    ASSERT_NE(rider, nullptr);
    rider->Collider()->velocity = Vector3(8.f, -c.fallSpeed, 0.f);
    bool rode = false;
    for (int i = 0; i < 60 && Player::Instance(); ++i) {
        Step();
        const CircleCollider* body = Player::Instance()->Collider();
        if (body->OnGround() && body->GroundContactInfo().collider.Get() == line) rode = true;
    }
    EXPECT_EQ(Count("break"), c.breaks ? 1 : 0);
    EXPECT_EQ(rode, !c.breaks) << "a line that holds is ridden";
    EXPECT_EQ(line->Lines().size(), c.breaks ? 2u : 1u) << "a snapped board leaves its two ends";
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_EQ(Player::Instance()->Category(), "skier") << "a skier goes through a fence unhurt";
}

INSTANTIATE_TEST_SUITE_P(Lines, RailTest,
                         ::testing::Values(LineCase{"RailGrind", "world/Rail", 6.f, false},
                                           LineCase{"RailHoldsAHardLanding", "world/Rail", 24.f, false},
                                           LineCase{"FenceRidden", "world/Fence", 5.f, false},
                                           LineCase{"FenceSnapped", "world/Fence", 24.f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each waiting form left alone or tapped, and the glider on the snow: the form it ends in and when.
struct WayOutCase {
    const char* name;
    const char* form;
    Vector3 velocity;
    float height;     // above the snow at the start
    bool tap;         // the player hammers the screen
    float minTime, maxTime;  // seconds until the rider skis again
};

class WayOutTest : public FormRunTest, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(WayOutTest, BackOnSkis) {
    const WayOutCase& c = GetParam();
    GameObject* form = Load(c.form);
    ASSERT_NE(form, nullptr);
    Pool::Spawn(form, Vector3(0.f, 0.6f + c.height, 0.f), {1, 0, 0, 0});
    ASSERT_NE(Player::Instance(), nullptr);
    Player::Instance()->Collider()->velocity = c.velocity;
    float t = 0.f;
    int step = 0;
    const float dt = engine::Time::fixedDeltaTime();
    while (t < c.maxTime + 1.f) {
        Player* p = Player::Instance();
        if (p && p->Category() == "skier") break;
        if (p && c.tap) p->SetLiftInput(step % 3 == 0 ? 1.f : 0.f);
        if (p && !c.tap && p->Category() == "flier") p->SetLiftInput(0.f);
        Step();
        t += dt;
        ++step;
    }
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_EQ(Player::Instance()->Category(), "skier");
    EXPECT_GE(t, c.minTime);
    EXPECT_LE(t, c.maxTime);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WayOutTest,
    ::testing::Values(
        // Ten seconds in the ice, or each counted tap (one per 0.2 s) takes a tenth off.
        WayOutCase{"FrozenLeftAlone", "player/SkierFrozen", Vector3(0.f), 0.f, false, 9.8f, 10.2f},
        WayOutCase{"FrozenTapped", "player/SkierFrozen", Vector3(0.f), 0.f, true, 5.f, 8.f},
        WayOutCase{"PiledriveLeftAlone", "player/SkierPiledrive", Vector3(0.f), 0.f, false, 2.8f, 3.2f},
        WayOutCase{"PiledriveTapped", "player/SkierPiledrive", Vector3(0.f), 0.f, true, 1.5f, 2.8f},
        // A ball bursts once it slows to its breaking speed.
        WayOutCase{"SnowballSlow", "player/SkierSnowball", Vector3(4.f, 0.f, 0.f), 0.f, false, 0.f, 0.1f},
        // A glider comes down on the flat and its rider skis on.
        WayOutCase{"GliderLands", "player/SkierGlider", Vector3(15.f, 0.f, 0.f), 6.f, false, 0.3f, 8.f}),
    [](const auto& info) { return std::string(info.param.name); });

// The objects the slopes place, each met by a rider as a player meets it.
TEST_F(FormRunTest, TheSlopesLevelObjectsMeetARider) {
    GameObject* skier = Load("player/Skier");
    ASSERT_NE(skier, nullptr);
    std::set<std::string> seen;  // the forms the rider took on the way
    auto rideInto = [&](const char* path, const Vector3& offset) -> GameObject* {
        seen.clear();
        TearDown();
        SetUp();
        GameObject* s = Load("player/Skier");
        GameObject* object = Load(path);
        if (!s || !object) return nullptr;
        Pool::Spawn(s, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
        StepFor(1.1f);  // past the rider's first invulnerable second
        Player* p = Player::Instance();
        GameObject* placed = Pool::Spawn(object, p->transform().position() + offset, {1, 0, 0, 0});
        p->Collider()->velocity = Vector3(6.f, 0.f, 0.f);
        for (int i = 0; i < 50; ++i) {
            PlayerTest::Step();
            engine::World::Get().Step(0.f);  // the hazards' frame steps
            if (const Player* now = Player::Instance()) seen.insert(now->Category());
        }
        return placed;
    };

    rideInto("hazards/FreezingCloud", Vector3(1.f, 0.f, 0.f));
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_EQ(Player::Instance()->Category(), "frozen") << "a freezing cloud freezes the rider";

    rideInto("hazards/IcePond", Vector3(1.f, -0.5f, 0.f));
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_EQ(Player::Instance()->Category(), "frozen") << "riding onto an ice pond freezes the rider";

    GameObject* drift = rideInto("hazards/SnowDrift", Vector3(1.f, 0.f, 0.f));
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_EQ(Player::Instance()->Category(), "snowball");
    EXPECT_FALSE(drift->activeSelf()) << "the drift is ploughed away";

    // The glider can be taken a second after it is placed.
    rideInto("animals/Glider", Vector3(16.f, 0.f, 0.f));
    EXPECT_TRUE(seen.count("flier")) << "a rider takes the glider";

    GameObject* rock = rideInto("hazards/Rock", Vector3(1.f, 0.f, 0.f));
    ASSERT_NE(rock, nullptr);
    EXPECT_FALSE(rock->transform().Find("Boulder")->gameObject().activeSelf()) << "a hit boulder breaks";
    EXPECT_TRUE(rock->transform().Find("Rubble")->gameObject().activeSelf()) << "and leaves its rubble";

    int effects = 0;
    EffectTrigger::OnPlayerTriggerEffect.Add(this, [&](Player*, EffectTrigger*) { ++effects; });
    GameObject* snowman = rideInto("hazards/Snowman", Vector3(1.f, -4.f, 0.f));
    EffectTrigger::OnPlayerTriggerEffect.Remove(this);
    ASSERT_NE(snowman, nullptr);
    EXPECT_EQ(effects, 1) << "the snowman's hat flies off once";
    EXPECT_FALSE(snowman->transform().Find("Hat")->gameObject().activeSelf());
}

// A glider in an updraft's column sinks less than one in still air beside it.
TEST_F(FormRunTest, AnUpdraftLiftsAGliderInItsColumn) {
    GameObject* glider = Load("player/SkierGlider");
    GameObject* updraft = Load("world/Updraft");
    ASSERT_TRUE(glider && updraft);
    Pool::Spawn(updraft, Vector3(10.f, 0.f, 0.f), {1, 0, 0, 0});
    auto heightAfterGliding = [&](float x) {
        Player* flyer = Pool::Spawn(glider, Vector3(x, 8.f, 0.f), {1, 0, 0, 0})->GetComponent<Player>();
        flyer->Collider()->velocity = Vector3(18.f, 0.f, 0.f);  // its cruising speed
        for (int i = 0; i < 10; ++i) PlayerTest::Step();
        const float y = flyer->transform().position().y;
        Pool::Despawn(&flyer->gameObject());
        PlayerTest::Step();
        return y;
    };
    const float lifted = heightAfterGliding(8.f);
    const float stillAir = heightAfterGliding(60.f);
    EXPECT_GT(lifted, stillAir + 0.5f);
}

// The starting skier's default attachment goes on without the attach event that scores a pickup.
TEST_F(FormRunTest, TheDefaultAttachmentGoesOnQuietly) {
    GameObject* skier = Load("player/Skier");
    GameObject* hat = Load("attachments/Hat");
    ASSERT_TRUE(skier && hat);
    Pool::Spawn(skier, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
    int attachEvents = 0;
    Player::OnPlayerAttach.Add(this, [&](Player*, Attachment*) { ++attachEvents; });
    EXPECT_TRUE(Player::Instance()->AttachQuietly(*hat));
    Player::OnPlayerAttach.Remove(this);
    EXPECT_EQ(attachEvents, 0);
    EXPECT_TRUE(Player::Instance()->HasAttachment("hat"));
    EXPECT_FALSE(Player::Instance()->AttachQuietly(*skier)) << "a template without an Attachment attaches nothing";
}

}  // namespace
