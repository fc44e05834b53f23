// Every change of form against one recording target form: where the new form stands, the velocity
// it takes, what becomes of the hat it wore and of its followers, whether the flame comes along, the
// events in order, and that no form is the player while the change is under way.
#include "PlayerFixture.h"

#include "player/AttachNode.h"
#include "player/Follower.h"
#include "player/Hazard.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMounted.h"
#include "player/PlayerSnowball.h"

#include "core/FollowCamera.h"

#include "engine/Registry.h"

using namespace playertest;
using Level = FlamePowerup::Level;

namespace {

// The form every change leads to here: it writes down the ignitions it is given.
class RecordingForm : public PlayerSkier {
public:
    // Holds the last level passed to Ignite since the form was enabled. None therefore means that
    // the change lit nothing.
    Level ignited = Level::None;
    // The base version is not called, so nothing really burns here. A second call overwrites the
    // first, which leaves the last level for the row's flame check.
    bool Ignite(Level level) override {
        ignited = level;
        return true;
    }

protected:
    // The reset comes after the base has enabled, so an ignition made while the base enables is
    // forgotten and what the change does afterwards remains. It also clears a level left from an
    // earlier use of the same object.
    void OnEnable() override {
        PlayerSkier::OnEnable();
        ignited = Level::None;
    }
};

// Sits before the form on its object: sees who is the player just before the form is enabled.
class InstanceProbe : public engine::Behaviour {
public:
    // Static because the probe that matters sits on a form the test has no pointer to until the
    // change is over. It sums over all probes, so the loop zeroes it after the old form has
    // spawned and just before the change runs.
    static inline int enabledWithAPlayer = 0;

protected:
    void OnEnable() override {
        if (Player::Instance()) ++enabledWithAPlayer;
    }
};


// How the hat ends up, read from two checks together. Carried: the new form wears it and no
// detached hat is active. Dropped: it is not worn and one detached hat is in the world. Lost:
// neither.
enum class Kept { Carried, Dropped, Lost };

class FormChangeTest : public PlayerTest {
public:
    // The template the changes lead to. MakeForm reads it, so it must be null while the target
    // itself is being built and set before any old form is made.
    RecordingForm* target = nullptr;
    Attachment* hat = nullptr;
    GameObject* hatLeft = nullptr;  // the hat's detached template
    Follower* followerPrefab = nullptr;

    // Runs once for the test framework and again for each row, so whatever it leaves unset keeps
    // the previous row's value. The base goes first because the templates are parented to holder.
    void SetUp() override {
        PlayerTest::SetUp();
        engine::RegisterComponent<RecordingForm>("RecordingForm");
        engine::RegisterComponent<InstanceProbe>("InstanceProbe");
        hatLeft = GameObject::Create("HatLeft", &holder->transform());
        auto* hatObject = GameObject::Create("Hat", &holder->transform());
        hat = hatObject->AddComponent<Attachment>();
        hat->attachmentCategory = "hat";
        hat->detachedPrefab = hatLeft;
        auto* followerObject = GameObject::Create("Follower", &holder->transform());
        followerPrefab = followerObject->AddComponent<Follower>();
        // On a repeated SetUp this still points at the previous row's template. MakeForm would
        // push that stale pointer into allowedLeaders, so it is cleared before the new target is
        // built.
        target = nullptr;
        target = MakeForm<RecordingForm>("Target", [](RecordingForm&, CircleCollider& body) { body.radius = 1.f; });
        // The lose-leader row names no target of its own. It reaches the recording form through
        // the old form's followerPrefab and this link.
        followerPrefab->leaderPrefab = target;
        Listen();
    }
    // Unsubscribing first keeps anything raised while the base tears down out of the events list.
    void TearDown() override {
        Unlisten();
        PlayerTest::TearDown();
    }

    // A form template with a Skier (for the skier forms), a body and one hat socket.
    template <class T>
    T* MakeForm(const std::string& name, const std::function<void(T&, CircleCollider&)>& tune = {}) {
        // Shared by the target and the old forms. The tune callback runs last and so can override
        // the defaults set here. It gets the form and its collider, and an empty function is
        // skipped.
        auto* go = GameObject::Create(name, &holder->transform());
        // Must be added before the form. The probe has to look at Player::Instance() before the
        // form's own OnEnable runs, or it could count the new form itself as a leftover player.
        go->AddComponent<InstanceProbe>();
        if constexpr (std::is_base_of_v<PlayerSkier, T>) go->AddComponent<Skier>();
        auto* body = go->AddComponent<CircleCollider>();
        auto* form = go->AddComponent<T>();
        // This becomes attachNodes[0], the one socket that Wears looks at.
        auto* socket = GameObject::Create("Head", &go->transform())->AddComponent<AttachNode>();
        socket->attachmentGroupMask = AttachmentGroupMask::HeadGear;
        form->attachNodes.push_back(socket);
        // With no invulnerable time the damage rows can hit the old form after a single step. The
        // collision row passes no flag that would get it past invulnerability.
        form->initialInvulnerabilityTime = 0.f;
        // Gives the old form a level to hand on. In the table Red then means the level came along,
        // None that it was left behind, and Yellow that the change chose its own.
        form->ignitionLevelOverride = Level::Red;
        form->maxFollowDistance = 10.f;
        form->followerPrefab = followerPrefab;
        // Skipped for the target, which is still null while it is being built. The old forms list
        // it so that the follow row's TryFollow may accept it.
        if (target) form->allowedLeaders.push_back(target);
        if (tune) tune(*form, *body);
        return form;
    }

    // Objects of this prefab that are really in play. An entry can be switched off and still stand
    // in the pool's active list, so those are taken away: two entries with one inactive give 2 - 1
    // = 1.
    int ActiveCount(GameObject* prefab) const { return Pool::GetTable(prefab)->ActiveCount() - FreeDespawned(prefab); }
    int FreeDespawned(GameObject* prefab) const {
        int n = 0;
        // The reference is tested before it is used, because an entry's object may already be
        // gone. Such an entry is not subtracted.
        for (auto& r : Pool::GetTable(prefab)->ActiveObjects())
            if (r.Get() && !r->activeSelf()) ++n;
        return n;
    }
    // Tells whether the first socket is filled, not with what. A form without sockets, or whose
    // first socket is gone, counts as wearing nothing.
    bool Wears(const Player& p) const {
        const AttachNode* node = p.attachNodes.empty() ? nullptr : p.attachNodes[0].Get();
        return node && node->attachment();
    }

private:
    // The handlers are keyed by the fixture so that Unlisten can take them off again. Both get-up
    // events write the same word, and the row tells which form it was. The "damage-change" and
    // "contact" entries are not written here.
    void Listen() {
        Player::OnPlayerMount.Add(this, [this](Player*, Player*) { events.push_back("mount"); });
        Player::OnPlayerFollow.Add(this, [this](Player*) { events.push_back("follow"); });
        Player::OnPlayerFreeze.Add(this, [this](Player*, PlayerSkierFrozen*) { events.push_back("freeze"); });
        Player::OnPlayerSnowball.Add(this, [this](Player*, PlayerSnowball*) { events.push_back("snowball"); });
        Player::OnPlayerDismount.Add(this, [this](PlayerSkierMounted*, Player*) { events.push_back("dismount"); });
        PlayerPiledrive::OnPlayerGetUp.Add(this, [this](PlayerPiledrive*, Player*) { events.push_back("getup"); });
        PlayerSkierBellyslide::OnPlayerGetUp.Add(this, [this](PlayerSkierBellyslide*, Player*) { events.push_back("getup"); });
        PlayerSkierFrozen::OnPlayerBreakOut.Add(this, [this](Player*) { events.push_back("breakout"); });
    }
    // Must mirror Listen entry for entry. These events are static and outlive the fixture, so a
    // handler left behind would write into a destroyed events list.
    void Unlisten() {
        Player::OnPlayerMount.Remove(this);
        Player::OnPlayerFollow.Remove(this);
        Player::OnPlayerFreeze.Remove(this);
        Player::OnPlayerSnowball.Remove(this);
        Player::OnPlayerDismount.Remove(this);
        PlayerPiledrive::OnPlayerGetUp.Remove(this);
        PlayerSkierBellyslide::OnPlayerGetUp.Remove(this);
        PlayerSkierFrozen::OnPlayerBreakOut.Remove(this);
    }
};

// Runs one table of changes through one procedure: build and settle the old form, give it a known
// velocity, a hat and a follower, run the change, then compare the new form with the values noted
// beforehand.
TEST_F(FormChangeTest, EveryChangeCarriesWhatItShould) {
    struct Row {
        const char* change;
        std::function<Player*(FormChangeTest&)> makeOld;     // the old form's template, spawned and settled
        std::function<Player*(FormChangeTest&, Player&)> act;  // runs the change; answers the form after it
        // The x part leaves out the drift of a settling step, which is checked through settled.
        // The y part must match within 0.05.
        Vector3 offset;          // new position - old position
        // Gets the old form as well as its velocity because some changes kick along that form's
        // own axes. It is evaluated before the change, while the old form is still active.
        std::function<Vector3(const Player& old, Vector3 v)> velocity;
        Kept hat;
        bool followersKept;      // the old follower is still in the new form's chain
        Level flame;
        std::vector<std::string> events;
        // When true, the camera's offset must grow by the old look-at point minus the new one.
        // When false, it must not change at all.
        bool cameraOffset = false;  // the camera is kept from jumping
        bool settled = false;       // one physics step of the new body at once
    };
    const Vector3 v0(10.f, -1.f, 0.f);
    auto same = [](const Player&, Vector3 v) { return v; };
    // Takes tune as auto, so callers pass a typed std::function; a bare {} would have no type to
    // deduce. An empty one is skipped by MakeForm.
    auto skierOld = [](FormChangeTest& t, auto tune) -> Player* {
        auto* prefab = t.MakeForm<PlayerSkier>("Old", tune);
        return Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    };
    // Builds an expected velocity from a forward and an upward kick. For an unrotated form,
    // kick(20, 10, true) turns (10, -1) into (30, 9), while keepV false gives (20, 10). The inner
    // lambda copies its values because it outlives this call.
    auto kick = [](float fwd, float up, bool keepV) {
        return [=](const Player& old, Vector3 v) {
            return (keepV ? v : Vector3(0.f)) + old.transform().right() * fwd + old.transform().up() * up;
        };
    };
    const Row rows[] = {
        {"mount",
         [&](FormChangeTest& t) { return skierOld(t, std::function<void(PlayerSkier&, CircleCollider&)>{}); },
         [](FormChangeTest& t, Player& old) {
             return old.Mount(*t.target, old.transform().position(), old.transform().rotation(), false, Vector3(0.f),
                              nullptr, true, true);
         },
         Vector3(0.f, 0.5f, 0.f), same, Kept::Carried, false, Level::Red, {"mount"}, true, true},
        {"follow",
         [&](FormChangeTest& t) { return skierOld(t, std::function<void(PlayerSkier&, CircleCollider&)>{}); },
         [](FormChangeTest& t, Player& old) {
             // TryFollow takes the new place from this transform, so the offset expected below is
             // the same (3, 0.5).
             auto* source = GameObject::Create("Source");
             source->transform().SetPosition(old.transform().position() + Vector3(3.f, 0.5f, 0.f));
             return old.TryFollow(t.target, source->transform());
         },
         Vector3(3.f, 0.5f, 0.f), same, Kept::Carried, true, Level::Red, {"follow"}, true, true},
        {"lose leader",
         [&](FormChangeTest& t) { return skierOld(t, std::function<void(PlayerSkier&, CircleCollider&)>{}); },
         [](FormChangeTest&, Player& old) { return old.TryLoseLeader(); },
         Vector3(-2.f, 0.5f, 0.f), same, Kept::Carried, false, Level::None, {}, true, true},
        {"freeze",
         [&](FormChangeTest& t) {
             return skierOld(t, std::function<void(PlayerSkier&, CircleCollider&)>(
                                    [&t](PlayerSkier& f, CircleCollider&) { f.frozenPlayerPrefab = t.target; }));
         },
         [](FormChangeTest&, Player& old) {
             old.Freeze();
             // Freeze's result is not used. The new form is picked up as the current player, as in
             // the other rows whose call hands back no form.
             return Player::Instance();
         },
         Vector3(0.f, 0.5f, 0.f), same, Kept::Carried, false, Level::None, {"damage-change", "freeze"}},
        {"snowball",
         [&](FormChangeTest& t) {
             return skierOld(t, std::function<void(PlayerSkier&, CircleCollider&)>(
                                    [&t](PlayerSkier& f, CircleCollider&) { f.snowballPlayerPrefab = t.target; }));
         },
         [](FormChangeTest&, Player& old) {
             auto* hazard = GameObject::Create("Ball trigger")->AddComponent<Hazard>();
             // Disable makes the reaction visible: the hazard's object must be inactive once the
             // snowball change has used it.
             hazard->onHit = Hazard::OnHitBehaviour::Disable;
             old.Snowball(*hazard);
             EXPECT_FALSE(hazard->gameObject().activeSelf()) << "the trigger reacts as a hit hazard";
             return Player::Instance();
         },
         Vector3(0.f, 0.5f, 0.f), same, Kept::Dropped, false, Level::None, {"damage-change", "snowball"}},
        {"damage collision",
         [&](FormChangeTest& t) {
             return skierOld(t, std::function<void(PlayerSkier&, CircleCollider&)>(
                                    [&t](PlayerSkier& f, CircleCollider&) { f.collisionSkierPrefab = t.target; }));
         },
         [](FormChangeTest&, Player& old) {
             old.TakeDamage(4.f, Player::DamageFlags::None);
             return Player::Instance();
         },
         Vector3(0.f),
         [](const Player&, Vector3 v) {
             // The hit costs 4 units of speed and turns the rest by 30 degrees. For (10, -1) the
             // speed is about 10.05, so 6.05 remains, and the turned velocity is about (5.5, 2.5).
             const float s = glm::length(v);
             return (engine::math::AngleAxisZ(30.f) * (v / s)) * (s - 4.f);
         },
         Kept::Carried, false, Level::None, {"damage-change"}},
        {"piledrive",
         [&](FormChangeTest& t) {
             return skierOld(t, std::function<void(PlayerSkier&, CircleCollider&)>(
                                    [&t](PlayerSkier& f, CircleCollider&) { f.piledrivePlayerPrefab = t.target; }));
         },
         [](FormChangeTest&, Player& old) {
             // The damage of 20 exceeds the speed of about 10.05, and the new form is expected to
             // stand still. The Piledrive flag selects this form instead of the collision one.
             old.TakeDamage(20.f, Player::DamageFlags::IgnoreInvulnerability | Player::DamageFlags::Piledrive);
             return Player::Instance();
         },
         Vector3(0.f), [](const Player&, Vector3) { return Vector3(0.f); }, Kept::Dropped, false, Level::None,
         {"damage-change"}},
        {"piledrive recovery",
         [](FormChangeTest& t) -> Player* {
             auto* prefab = t.MakeForm<PlayerPiledrive>("Old", [&t](PlayerPiledrive& f, CircleCollider&) { f.skierPrefab = t.target; });
             return Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
         },
         [](FormChangeTest&, Player& old) {
             static_cast<PlayerPiledrive&>(old).GetUp();
             return Player::Instance();
         },
         Vector3(0.f, 0.1f, 0.f), kick(20.f, 10.f, false), Kept::Lost, false, Level::None, {"getup"}},
        {"belly-slide get-up",
         [](FormChangeTest& t) -> Player* {
             auto* prefab = t.MakeForm<PlayerSkierBellyslide>("Old", [&t](PlayerSkierBellyslide& f, CircleCollider&) { f.skierPrefab = t.target; });
             return Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
         },
         [](FormChangeTest&, Player& old) {
             // Calls the last step of getting up directly, so the taps and the get-up time play no
             // part in this row. The cast holds because makeOld spawned this type.
             static_cast<PlayerSkierBellyslide&>(old).FinishGettingUp();
             return Player::Instance();
         },
         Vector3(0.f, 0.1f, 0.f), kick(20.f, 10.f, true), Kept::Lost, false, Level::Red, {"getup"}, true, false},
        {"break-out",
         [](FormChangeTest& t) -> Player* {
             auto* prefab = t.MakeForm<PlayerSkierFrozen>("Old", [&t](PlayerSkierFrozen& f, CircleCollider&) { f.skierPrefab = t.target; });
             return Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
         },
         [](FormChangeTest&, Player& old) {
             // Expects Yellow although the old form was set to Red, which shows that breaking out
             // lights a level of its own.
             static_cast<PlayerSkierFrozen&>(old).BreakOut();
             return Player::Instance();
         },
         Vector3(0.f), kick(20.f, 10.f, true), Kept::Carried, false, Level::Yellow, {"breakout"}},
        {"dismount",
         [](FormChangeTest& t) -> Player* {
             auto* prefab = t.MakeForm<PlayerSkierMounted>("Old", [&t](PlayerSkierMounted& f, CircleCollider&) {
                 f.skierPrefab = t.target;
                 // This is the 5 in the row's kick: (10, -1) becomes (15, -1) for a level rider.
                 f.speedKickOnDetach = 5.f;
             });
             return Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
         },
         [](FormChangeTest&, Player& old) { return static_cast<PlayerSkierMounted&>(old).Detach(nullptr, false, false); },
         Vector3(0.f), kick(5.f, 0.f, true), Kept::Carried, false, Level::None, {"dismount"}},
        {"snowball break",
         [](FormChangeTest& t) -> Player* {
             auto* prefab = t.MakeForm<PlayerSnowball>("Old", [&t](PlayerSnowball& f, CircleCollider&) {
                 f.ball.skierPrefab = t.target;
                 // A speed cannot fall below -1, so the ball does not break for being slow during
                 // the settling step and BreakSnowball is what ends it.
                 f.ball.minSpeedToBreak = -1.f;
             });
             prefab->gameObject().AddComponent<::Snowball>();
             return Pool::Spawn(prefab, Vector3(0.f, 1.f, 0.f), {1, 0, 0, 0});
         },
         [](FormChangeTest&, Player& old) {
             static_cast<PlayerSnowball&>(old).BreakSnowball();
             return Player::Instance();
         },
         Vector3(0.f), same, Kept::Carried, false, Level::Red, {}},
    };
    for (const Row& row : rows) {
        // The framework has already called SetUp once and will call TearDown once more at the end.
        // Tearing down first keeps the pairs matched and gives each row a fresh world, so no
        // pooled object or player carries over.
        TearDown();
        SetUp();
        FollowCamera* followCamera = GameObject::Create("Follow")->AddComponent<FollowCamera>();
        Player* old = row.makeOld(*this);
        ASSERT_TRUE(old) << row.change;
        // One step lets the body find the ground, which the next check requires. The velocity is
        // set after it, so the change starts from exactly v0.
        Step();
        ASSERT_TRUE(old->Collider()->OnGround()) << row.change;
        old->Collider()->velocity = v0;
        ASSERT_TRUE(old->TryAttach(*hat, false)) << row.change;
        // Placed 2 behind and 0.5 above the old form. The lose-leader row expects the new form at
        // this very offset, where the follower stood.
        Follower* follower = Pool::Spawn(followerPrefab, old->transform().position() + Vector3(-2.f, 0.5f, 0.f), {1, 0, 0, 0});
        old->PushFollowers({follower});
        // Position, expected velocity, camera offset and look-at point are all noted before the
        // change, which switches the old form off.
        const Vector3 oldPos = old->transform().position();
        const Vector3 expectedV = row.velocity(*old, v0);
        // Spawning, settling and attaching may already have written events. Clearing here leaves
        // those of the change itself.
        events.clear();
        InstanceProbe::enabledWithAPlayer = 0;
        const Vector3 offsetBefore = followCamera->PlayerChangeOffset();
        const Vector3 lookBefore = old->LookAtPos();

        Player* next = row.act(*this, *old);
        ASSERT_TRUE(next) << row.change;
        auto* form = dynamic_cast<RecordingForm*>(next);
        // Shows that the new form was spawned from the target template and not from some other
        // prefab the old form knows.
        ASSERT_TRUE(form) << row.change;
        EXPECT_EQ(Player::Instance(), next) << row.change;
        EXPECT_EQ(InstanceProbe::enabledWithAPlayer, 0) << row.change << ": the old form was the player still";
        EXPECT_FALSE(old->gameObject().activeSelf()) << row.change;
        // The settling step moves the new body 10/22.5 units along x here.
        const float moved = next->transform().position().x - oldPos.x - row.offset.x;
        // Follow, for example: the new form stands about 3.44 further on, the offset takes 3 away,
        // and 0.44 is left for the settling step. The tolerance of 0.1 is tight enough to tell a
        // settled row from an unsettled one.
        EXPECT_NEAR(moved, row.settled ? 10.f / 22.5f : 0.f, 0.1f) << row.change;
        const Vector3 cameraShift = followCamera->PlayerChangeOffset() - offsetBefore;
        const Vector3 expectedShift = row.cameraOffset ? lookBefore - next->LookAtPos() : Vector3(0.f);
        EXPECT_NEAR(glm::length(cameraShift - expectedShift), 0.f, 1e-4f) << row.change;
        EXPECT_NEAR(next->transform().position().y - oldPos.y, row.offset.y, 0.05f) << row.change;
        // A tolerance of 1 leaves room for what the settling step does to the velocity, yet still
        // separates the kicks of 5, 10 and 20.
        EXPECT_NEAR(next->Collider()->velocity.x, expectedV.x, 1.f) << row.change;
        EXPECT_NEAR(next->Collider()->velocity.y, expectedV.y, 1.f) << row.change;
        EXPECT_EQ(Wears(*next), row.hat == Kept::Carried) << row.change;
        EXPECT_EQ(ActiveCount(hatLeft), row.hat == Kept::Dropped ? 1 : 0) << row.change << ": hats left in the world";
        // Looks for the very follower pushed above. A new form with some other follower in its
        // chain does not count as having kept it.
        const bool followerKept = std::any_of(next->Followers().begin(), next->Followers().end(),
                                              [&](const engine::Ref<Follower>& f) { return f.Get() == follower; });
        EXPECT_EQ(followerKept, row.followersKept) << row.change;
        EXPECT_EQ(form->ignited, row.flame) << row.change;
        // The settling step's own contact is no part of the change.
        std::erase(events, std::string("contact"));
        EXPECT_EQ(events, row.events) << row.change;
    }
}

}  // namespace
