// When a form may mount, what its sockets take, and how each form that waits for the player is left:
// by its timers, by taps, by jumps.
#include "PlayerFixture.h"

#include "player/AttachNode.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMountTrigger.h"
#include "player/PlayerSkierMounted.h"
#include "player/PlayerSnowball.h"

using namespace playertest;
using Mask = AttachmentGroupMask;
using Group = AttachmentGroup;

namespace {

class FormRulesTest : public PlayerTest {
public:
    // The template that the mounted, sliding, frozen, piledriven and snowball forms return to. The
    // tests recognise it by its category "skier".
    PlayerSkier* skier = nullptr;

    void SetUp() override {
        PlayerTest::SetUp();
        skier = MakeSkierTemplate("Skier", [](PlayerSkier& f, Skier&, CircleCollider&) {
            f.allowedMountCategories = {"penguin"};
        });
    }

    // Builds a bare form: no sockets, and default timings unless tune sets them. Several tests
    // below measure those defaults.
    template <class T>
    T* MakeForm(const std::string& name, const std::function<void(T&)>& tune = {}) {
        auto* go = GameObject::Create(name, &holder->transform());
        if constexpr (std::is_base_of_v<PlayerSkier, T>) go->AddComponent<Skier>();
        go->AddComponent<CircleCollider>();
        auto* form = go->AddComponent<T>();
        if (tune) tune(*form);
        return form;
    }
    // Appends to the form's list, so the order of the calls is the order of the sockets. It is
    // used on spawned forms, not on templates.
    AttachNode* AddSocket(Player& form, Mask mask, bool allowOverwrite = false) {
        auto* node = GameObject::Create("Socket", &form.transform())->AddComponent<AttachNode>();
        node->attachmentGroupMask = mask;
        node->allowOverwrite = allowOverwrite;
        form.attachNodes.push_back(node);
        return node;
    }
    // The name doubles as the category. Passing false for detached leaves detachedPrefab unset,
    // which makes an attachment with nothing to leave behind.
    Attachment* MakeAttachment(const std::string& name, Group group, bool detached = true) {
        auto* a = GameObject::Create(name, &holder->transform())->AddComponent<Attachment>();
        a->attachmentGroup = group;
        a->attachmentCategory = name;
        if (detached) a->detachedPrefab = GameObject::Create(name + "Left", &holder->transform());
        return a;
    }
    PlayerSkierMountTrigger* MakeTrigger(const std::function<void(PlayerSkierMountTrigger&)>& tune = {}) {
        auto* go = GameObject::Create("Penguin");
        // Switched off while it is being filled in, so the trigger comes alive at the end with its
        // category, prefab and tuning already set. Unlike the templates it stands in the world
        // itself, not under holder.
        go->SetActive(false);
        auto* t = go->AddComponent<PlayerSkierMountTrigger>();
        t->mountCategory = "penguin";
        t->prefab = MakeForm<PlayerSkierMounted>("Mounted", [&](PlayerSkierMounted& m) { m.skierPrefab = skier; });
        if (tune) tune(*t);
        go->SetActive(true);
        return t;
    }
    void StepFor(float seconds) {
        // Rounds up so that the simulated time does not fall short: with a step of 0.02 s, 0.25 s
        // would take 13 steps.
        const int steps = int(std::ceil(seconds / engine::Time::fixedDeltaTime()));
        for (int i = 0; i < steps; ++i) Step();
    }
    // A press and a release with no step between them. Several calls in a row therefore happen at
    // one instant, which is what the tap limits are tested with.
    void Tap(Player& p) {
        p.SetLiftInput(1.f);
        p.SetLiftInput(0.f);
    }
};

TEST_F(FormRulesTest, MountRules) {
    struct Case {
        const char* what;
        // triggerFresh skips the wait that ages the trigger. The other three set the rider's
        // protection and the two ways around it.
        bool invulnerable, instantMount, allowInstantRemount, triggerFresh;
        const char* category;
        bool mounts;
    };
    const Case cases[] = {
        {"a settled rider mounts its category", false, false, false, false, "penguin", true},
        {"another category is refused", false, false, false, false, "yeti", false},
        {"a fresh form waits out its invulnerability", true, false, false, false, "penguin", false},
        {"...unless the trigger mounts instantly", true, true, false, false, "penguin", true},
        {"...or the form remounts instantly", true, false, true, false, "penguin", true},
        {"a trigger younger than its delay is passed", false, false, false, true, "penguin", false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // Set on the template before the rider is spawned from it.
        skier->allowInstantRemount = c.allowInstantRemount;
        auto* trigger = MakeTrigger([&](PlayerSkierMountTrigger& t) {
            t.instantMount = c.instantMount;
            t.mountCategory = c.category;
        });
        // The wait comes before the rider exists, so it ages the trigger alone and leaves the
        // rider's own timers out of it.
        if (!c.triggerFresh) StepFor(1.1f);
        PlayerSkier* s = Spawn(*skier, Vector3(0.f, 0.5f, 0.f));
        // Set by hand in both directions, so the result does not depend on the invulnerability a
        // newly spawned rider starts with.
        s->SetInvulnerabilityTimer(c.invulnerable ? 1.f : 0.f);
        EXPECT_EQ(s->CanMount(*trigger, false), c.mounts) << c.what;
        // A reference that turns null when its object is destroyed. The raw pointer could not be
        // tested for that.
        engine::Ref<PlayerSkierMountTrigger> left(trigger);
        Player* after = s->TryMount(*trigger, true);
        EXPECT_EQ(after != nullptr, c.mounts) << c.what;
        // The trigger's removal is looked for after a step, not right after TryMount.
        Step();
        EXPECT_EQ(left.Get() == nullptr, c.mounts) << c.what << ": a mounted trigger leaves the world";
        if (c.mounts) {
            EXPECT_TRUE(dynamic_cast<PlayerSkierMounted*>(Player::Instance())) << c.what;
        }
    }
}

TEST_F(FormRulesTest, ABellySlideMountsOnlyInstantTriggersAndTheFrozenNever) {
    auto* belly = MakeForm<PlayerSkierBellyslide>("Belly", [&](PlayerSkierBellyslide& b) { b.allowedMountCategories = {"penguin"}; });
    auto* frozen = MakeForm<PlayerSkierFrozen>("Frozen", [&](PlayerSkierFrozen& f) { f.allowedMountCategories = {"penguin"}; });
    auto* slow = MakeTrigger();
    auto* instant = MakeTrigger([](PlayerSkierMountTrigger& t) { t.instantMount = true; });
    auto* b = Pool::Spawn(belly, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
    // The second argument differs on purpose. The slow trigger is refused even with true and the
    // instant one accepted even with false, so the trigger's instantMount is what decides.
    EXPECT_FALSE(b->CanMount(*slow, true));
    EXPECT_TRUE(b->CanMount(*instant, false));
    Pool::Despawn(b);
    auto* f = Pool::Spawn(frozen, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
    EXPECT_FALSE(f->CanMount(*instant, true));
}

TEST_F(FormRulesTest, SocketRules) {
    PlayerSkier* s = Spawn(*skier, Vector3(0.f, 0.5f, 0.f));
    // The arms come first in the list and take small as well as medium things. The first small one
    // goes there although the pocket is free, which sets up the push-out below.
    AttachNode* arms = AddSocket(*s, Mask::SmallMedium);
    AttachNode* pocket = AddSocket(*s, Mask::Small);
    Attachment* small = MakeAttachment("small", Group::Small);
    Attachment* medium = MakeAttachment("medium", Group::Medium);
    Attachment* hand = MakeAttachment("hand", Group::Hand);
    EXPECT_TRUE(arms->CanAttach(*small));
    EXPECT_TRUE(arms->CanAttach(*medium));
    EXPECT_FALSE(arms->CanAttach(*hand));

    ASSERT_TRUE(s->TryAttach(*small, false));
    EXPECT_EQ(arms->Prefab(), small);
    // A higher group takes the socket and the small one moves to the free pocket.
    ASSERT_TRUE(s->TryAttach(*medium, false));
    EXPECT_EQ(arms->attachment()->attachmentCategory, "medium");
    ASSERT_TRUE(pocket->attachment());
    EXPECT_EQ(pocket->attachment()->attachmentCategory, "small");
    // With the pocket full a further small one is refused by the medium one.
    Pool::Despawn(pocket->attachment());
    // Despawning the attachment leaves the socket to be emptied separately. After this the arms
    // hold the medium one and the pocket is free for one more small one.
    pocket->Detach();
    ASSERT_TRUE(s->TryAttach(*small, false));
    EXPECT_FALSE(s->TryAttach(*small, false));
    arms->allowOverwrite = true;
    EXPECT_TRUE(s->TryAttach(*small, false)) << "an overwriting socket takes it";

    // A knocked-off passenger locks attaching for the reattach delay; "skier" riders stay on.
    AttachNode* seat = AddSocket(*s, Mask::Large);
    Attachment* rider = MakeAttachment("skier", Group::Large);
    ASSERT_TRUE(s->TryAttach(*rider, false));
    EXPECT_TRUE(s->DetachFirstPassenger()) << "the small one in the arms goes";
    // Exact equality holds because no step has run since the knock-off, so the timer has not begun
    // to count down.
    EXPECT_EQ(s->AttachTimer(), s->reattachDelay);
    EXPECT_TRUE(s->IsInvulnerable());
    EXPECT_FALSE(s->TryAttach(*small, false));
    EXPECT_TRUE(seat->attachment()) << "a skier is never knocked off";
    Attachment* ghost = MakeAttachment("ghost", Group::Small, false);
    // Outlasts the attach lock; without the wait the ghost would be refused just as the small one
    // was.
    StepFor(1.1f);
    // Both sockets are emptied so that the ghost and the seated skier are the only passengers. A
    // small one left in the pocket could be knocked off and hide the result.
    arms->Detach();
    pocket->Detach();
    ASSERT_TRUE(s->TryAttach(*ghost, false));
    EXPECT_FALSE(s->DetachFirstPassenger()) << "a passenger with nothing to leave behind stays";
}

TEST_F(FormRulesTest, AnAutoDetachingAttachmentDropsAfterItsDelayUnlessReattached) {
    PlayerSkier* s = Spawn(*skier, Vector3(0.f, 0.5f, 0.f));
    AttachNode* head = AddSocket(*s, Mask::HeadGear);
    Attachment* hat = MakeAttachment("hat", Group::HeadGear);
    hat->autoDetachDelay = 1.f;
    ASSERT_TRUE(s->TryAttach(*hat, false));
    StepFor(0.6f);
    // At the check after the next wait 1.2 s have passed since the first attach but only 0.6 s
    // since this one. The hat still being there shows that the delay began again; another 0.6 s
    // takes it past 1 s.
    head->Attach(*head->Pop());  // restarts the delay
    StepFor(0.6f);
    EXPECT_TRUE(head->attachment());
    StepFor(0.6f);
    EXPECT_FALSE(head->attachment());
    EXPECT_EQ(Pool::GetTable(hat->detachedPrefab.Get())->ActiveCount(), 1);
}

TEST_F(FormRulesTest, MountedExitTimers) {
    struct Case {
        const char* what;
        // In both limits -1 switches the rule off, so each row tests one way out by itself.
        int maxJumps;
        float detachDelay;
        int jumps;
        float wait;
        bool letGo;
    };
    const Case cases[] = {
        {"a mount of 3 jumps lets go after the third without landing", 3, -1.f, 3, 0.2f, true},
        {"two jumps are not enough", 3, -1.f, 2, 0.2f, false},
        {"an unlimited mount never tires of jumping", -1, -1.f, 6, 0.2f, false},
        {"a timed mount lets go at its time", -1, 8.f, 0, 8.05f, true},
        {"...and not before", -1, 8.f, 0, 7.8f, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        int detachEvents = 0;
        // The handler writes to a local of this loop pass, so it has to be removed before the pass
        // ends.
        PlayerSkierMounted::OnMountDetach.Add(this, [&](PlayerSkierMounted*) { ++detachEvents; });
        auto* prefab = MakeForm<PlayerSkierMounted>("Mounted", [&](PlayerSkierMounted& m) {
            m.skierPrefab = skier;
            m.maxJumpsUntilDetach = c.maxJumps;
            m.detachDelay = c.detachDelay;
        });
        // Jumps count in the air only: a landing rests the mount.
        auto* mounted = Pool::Spawn(prefab, Vector3(0.f, c.jumps > 0 ? 200.f : 0.5f, 0.f), {1, 0, 0, 0});
        for (int i = 0; i < c.jumps; ++i) mounted->OnJump();
        StepFor(c.wait);
        const bool gone = dynamic_cast<PlayerSkierMounted*>(Player::Instance()) == nullptr;
        EXPECT_EQ(gone, c.letGo) << c.what;
        // The event belongs to running out of jumps. The timed row lets go as well but must report
        // 0, and six jumps on an unlimited mount report 0 too.
        EXPECT_EQ(detachEvents, c.maxJumps > 0 && c.jumps >= c.maxJumps ? 1 : 0) << c.what;
        PlayerSkierMounted::OnMountDetach.Remove(this);
    }
}

TEST_F(FormRulesTest, TheBellySlideGetsUpByTapsAtMostOncePerDelay) {
    auto* prefab = MakeForm<PlayerSkierBellyslide>("Belly", [&](PlayerSkierBellyslide& b) {
        b.skierPrefab = skier;
        b.detachDelay = 1.f;
        // Two counted taps take off the full second, but one leaves about half. If the three quick
        // taps below all counted, they would take 1.5 and the slide would already be getting up.
        b.detachDecayPerTap = 0.5f;
        b.getUpDuration = 0.5f;
    });
    auto* b = Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
    Step();
    // Three presses inside one 0.2 s window count once.
    Tap(*b);
    Tap(*b);
    Tap(*b);
    EXPECT_FALSE(b->GettingUp());
    StepFor(0.25f);
    Tap(*b);
    EXPECT_TRUE(b->GettingUp()) << "1 - 0.5 - time on the ground - 0.5";
    // Just past the get-up duration of 0.5 s, so the change back to a skier has happened.
    StepFor(0.55f);
    EXPECT_EQ(Player::Instance()->Category(), "skier");
    // The last tap ended with the input at 0, so the 1 read here was not left by the player's
    // release.
    EXPECT_EQ(Player::Instance()->LiftInput(), 1.f);
}

TEST_F(FormRulesTest, IceBreaksByItselfAfterItsTimeBurningYellow) {
    int breakouts = 0;
    PlayerSkierFrozen::OnPlayerBreakOut.Add(this, [&](Player*) { ++breakouts; });
    auto* prefab = MakeForm<PlayerSkierFrozen>("Frozen", [&](PlayerSkierFrozen& f) { f.skierPrefab = skier; });
    auto* f = Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
    // Stops just short of the ten seconds so that the next lines can show both sides: still frozen
    // here, and free after one tap and a moment more.
    StepFor(9.9f);
    EXPECT_EQ(Player::Instance(), f);
    Tap(*f);
    EXPECT_NEAR(f->FreezeTimer(), 0.f, 0.1f);
    StepFor(0.1f);
    EXPECT_EQ(breakouts, 1);
    EXPECT_EQ(Player::Instance()->Category(), "skier");
    PlayerSkierFrozen::OnPlayerBreakOut.Remove(this);
}

TEST_F(FormRulesTest, APiledrivenRiderGetsUpAfterItsDelayAndTapsCountOnlyEvery0_2s) {
    auto* prefab = MakeForm<PlayerPiledrive>("Piledrive", [&](PlayerPiledrive& p) { p.skierPrefab = skier; });
    auto* p = Pool::Spawn(prefab, Vector3(0.f, 0.5f, 0.f), {1, 0, 0, 0});
    Tap(*p);
    // No step has run and the tap is not counted, so the timer still holds its full starting
    // value.
    EXPECT_FLOAT_EQ(p->RecoverTimer(), 3.f) << "the first tap counts only 0.2 s after the spawn";
    StepFor(0.25f);
    Tap(*p);
    Tap(*p);
    // Of the two taps one counts, giving 3 - 0.25 - 0.1 = 2.65. Had both counted, the result would
    // be 2.55, which lies outside the tolerance.
    EXPECT_NEAR(p->RecoverTimer(), 3.f - 0.25f - 0.1f, 0.05f);
    EXPECT_TRUE(p->IsInvulnerable());
    EXPECT_TRUE(p->CanDieByAvalanche());
    // Longer than the 2.65 s or so that are left, with a small margin for rounding to whole steps.
    StepFor(2.7f);
    ASSERT_NE(Player::Instance(), p);
    EXPECT_EQ(Player::Instance()->Category(), "skier");
}

TEST_F(FormRulesTest, ASnowballBreaksWhenSlowOrOld) {
    // One pass starts the ball at speed 5 and the other at 30, on either side of the speed at
    // which it breaks. The fresh setup keeps the skier from the first pass out of the second.
    for (bool slow : {true, false}) {
        TearDown();
        SetUp();
        auto* prefab = MakeForm<PlayerSnowball>("Ball", [&](PlayerSnowball& b) { b.ball.skierPrefab = skier; });
        prefab->gameObject().AddComponent<::Snowball>();
        auto* b = Pool::Spawn(prefab, Vector3(0.f, 300.f, 0.f), {1, 0, 0, 0});
        b->Collider()->velocity = Vector3(slow ? 5.f : 30.f, 0.f, 0.f);
        Step();
        EXPECT_EQ(Player::Instance() != b, slow) << "a slow ball breaks in its first step";
        // The slow ball has already turned into a skier, so the age checks apply to the fast one
        // alone: it is whole after about 9.8 s and gone after about 10.1 s.
        if (slow) continue;
        StepFor(9.8f);
        EXPECT_EQ(Player::Instance(), b);
        StepFor(0.3f);
        EXPECT_EQ(Player::Instance()->Category(), "skier");
    }
}

}  // namespace
