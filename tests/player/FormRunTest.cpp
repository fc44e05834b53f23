// The game's own templates in play: a rider mounts a penguin, is thrown off, crashes onto the belly
// and gets up, the same way each time for one seed; the chain of followers on the recorded path;
// hazards that the form is immune to or that freeze it.
#include "PlayerFixture.h"

#include "player/Follower.h"
#include "player/Hazard.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierMountTrigger.h"
#include "player/PlayerSkierMounted.h"

#include <cstdlib>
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

}  // namespace
