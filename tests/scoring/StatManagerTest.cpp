// The run statistics: each case starts a run, raises the events a run would, and reads what the
// statistics store holds afterwards.
#include "scoring/StatManager.h"
#include "scoring/ScoringFixture.h"
#include "scoring/Stunts.h"

#include "persistence/GameState.h"
#include "player/Attachment.h"
#include "player/Hazard.h"
#include "player/LevelTriggers.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSkierFrozen.h"
#include "world/LineCollider.h"

#include <functional>
#include <string>
#include <vector>

using namespace scoringtest;
using engine::Vector3;

namespace {

// Feeds run events to the statistics manager and compares the stored totals before and after.
// Spawn and Mount create a form through At and raise the matching event, while Reach and Die move
// that form so that the game manager's distance is current when a stretch of travel closes. All
// helpers share the inherited form pointer, which has to be null whenever the world that owned the
// form is gone. A run must be started before events are raised, and the table test rebuilds the
// whole world for each case.
class StatManagerTest : public StuntTest {
public:
    StatManager* stats = nullptr;

    void SetUp() override {
        StuntTest::SetUp();
        // The table test calls SetUp repeatedly on one fixture object, so the pointer still holds
        // the form of the previous case. Left as it was, the next At would deactivate a form of a
        // world that has been torn down.
        form = nullptr;
        auto* go = engine::GameObject::Create("StatManager");
        stats = go->AddComponent<StatManager>();
        stats->gameManager = gm;
        auto describe = [](std::string key, std::string variant, StatDescriptorMode mode, std::string text) {
            StatDescriptor d;
            d.key = std::move(key);
            d.variant = std::move(variant);
            d.mode = mode;
            d.description = std::move(text);
            return d;
        };
        // The order matters: the improvement test reads the travel descriptor as element 0.
        stats->statDescriptors = {describe("travel", "skier", StatDescriptorMode::Session, "on skis"),
                                  describe("jump", "", StatDescriptorMode::Instance, "longest jump"),
                                  describe("backflip", "", StatDescriptorMode::Session, "backflips")};
        Frame();  // its first start subscribes it
    }

    // A run under way: the run's start step has run, and the game manager measures the distance of
    // whichever form is the player.
    void StartRun() {
        // Only the first run of a world starts straight from the title; a second StartRun in the
        // same test has to go back there first.
        if (gm->state() != SkiGameManager::State::Title) Restart();
        StartPlaying();
    }
    // Back to the title; the world's rebuild takes the forms with it.
    void Restart() {
        gm->Restart(SkiGameManager::RestartMode::Title);
        form = nullptr;
    }

    // A form of the category at x; the previous one is put away, as a change of form does.
    FakeForm* At(const std::string& category, float x) {
        // The old form is only deactivated, not destroyed, so it can still be passed as the
        // previous form of a mount or damage event.
        if (form) form->gameObject().SetActive(false);
        FakeForm* f = MakeForm(category);
        f->transform().SetPosition(Vector3(x, 0.f, 0.f));
        return f;
    }
    void Spawn(const std::string& category, float x) { gm->OnPlayerSpawn(At(category, x)); }
    void Mount(const std::string& category, float x) {
        // The old form is kept first because At overwrites the pointer. Passing form and At in the
        // same call would leave it to the compiler which is evaluated first.
        Player* previous = form;
        Player::OnPlayerMount(previous, At(category, x));
    }
    void Dismount() { Player::OnPlayerDismount(nullptr, form); }
    // The form reaches x, which the game manager takes as the run's distance.
    void Reach(float x) {
        form->transform().SetPosition(Vector3(x, 0.f, 0.f));
        // The frame lets the game manager measure the new position; an event raised without it
        // would be counted at the old distance.
        Frame();
    }
    void Die(float distance) {
        // The form moves before the catch, so the last stretch ends at this distance and not at
        // the previous one.
        Reach(distance);
        gm->OnDieByAvalanche(form);
    }
    // In the air from x0 to x1 (a form without a collider never touches the ground), then gone.
    void Jump(float x0, float x1) {
        // Call At first, since Jump uses the current form and clears it at the end. The steps at
        // x0 set the start of the jump and those at x1 its far end. Deactivating the form ends it,
        // and the last 0.1 s gives the statistics steps in which to notice.
        form->transform().SetPosition(Vector3(x0, 0.f, 0.f));
        Run(0.2f, engine::Time::fixedDeltaTime());
        form->transform().SetPosition(Vector3(x1, 0.f, 0.f));
        Run(0.2f, engine::Time::fixedDeltaTime());
        form->gameObject().SetActive(false);
        form = nullptr;
        Run(0.1f, engine::Time::fixedDeltaTime());
    }
    template <class T>
    T* Thing() {
        return engine::GameObject::Create(typeid(T).name())->AddComponent<T>();
    }
};

// The total is what the case adds to the store, not the value stored. An empty variant reads the
// total kept for the key as a whole.
struct Expect {
    std::string key, variant;
    int total;
};
struct Case {
    const char* name;
    std::function<void(StatManagerTest&)> events;
    std::vector<Expect> expects;
};

TEST_F(StatManagerTest, EachStatisticCountsWhatItsEventSays) {
    const std::vector<Case> cases = {
        {"a mount from the skier counts the mount and no transfer",
         [](StatManagerTest& t) { t.Spawn("skier", 0.f); t.Mount("penguin", 30.f); },
         {{"mount", "penguin", 1}, {"mount", "", 1}, {"transfer", "skier_penguin", 0}, {"travel", "skier", 30}}},
        {"transfers count up on one category and start again on another",
         [](StatManagerTest& t) {
             // The first mount leaves a skier and is no transfer. The next two penguins add 1 and
             // then 2, which makes 3, and the yeti begins again at 1. The mount total takes all
             // four.
             t.Spawn("skier", 0.f);
             t.Mount("penguin", 10.f);
             t.Mount("penguin", 20.f);
             t.Mount("penguin", 30.f);
             t.Mount("yeti", 40.f);
         },
         {{"transfer", "penguin_penguin", 1 + 2}, {"transfer", "penguin_yeti", 1}, {"mount", "", 4}}},
        {"a dismount starts the transfer count again",
         [](StatManagerTest& t) {
             // The second penguin adds 1. The dismount clears the count, so the third adds 1
             // again; without the reset it would add 2 and the total would be 3.
             t.Spawn("skier", 0.f);
             t.Mount("penguin", 10.f);
             t.Mount("penguin", 20.f);
             t.Dismount();
             t.Mount("penguin", 30.f);
         },
         {{"transfer", "penguin_penguin", 1 + 1}}},
        {"travel counts each form's stretch once, and the catch ends the last one at the run's distance",
         [](StatManagerTest& t) {
             // The skier's 0 to 100.5 counts 100, the penguin's 100.5 to 220 counts 119, and the
             // last 220 to 260.9 counts 40. Each stretch drops its own fraction, so the overall
             // total is 259 and not 260.
             t.Spawn("skier", 0.f);
             t.Mount("penguin", 100.5f);
             // Kept in a variable for the same reason as in Mount: At replaces the form.
             Player* before = t.form;
             Player::OnPlayerTakeDamage(before, t.At("penguin", 150.f));  // the same category: one stretch
             t.Mount("skier", 220.f);
             t.Die(260.9f);
         },
         {{"travel", "skier", 100 + 40}, {"travel", "penguin", 119}, {"travel", "", 259}}},
        {"a restart after the catch counts nothing twice",
         [](StatManagerTest& t) {
             t.Spawn("skier", 0.f);
             // The catch closes the stretch, so the restart finds none open and the total stays 80
             // instead of reaching 160.
             t.Die(80.f);
             t.Restart();
         },
         {{"travel", "skier", 80}}},
        {"a restart during a run counts the stretch under way",
         [](StatManagerTest& t) {
             t.Spawn("skier", 0.f);
             // No catch closes this stretch; the restart itself has to add the 45.
             t.Reach(45.f);
             t.Restart();
         },
         {{"travel", "skier", 45}}},
        {"jumps count their whole units of length, a jump under one unit nothing",
         [](StatManagerTest& t) {
             // The first jump is 0.9 long and adds 0, the second is 12.7 long and adds 12.
             t.At("skier", 5.f);
             t.Jump(5.f, 5.9f);
             t.At("skier", 10.f);
             t.Jump(10.f, 22.7f);
         },
         {{"jump", "skier", 12}}},
        {"backflips, hazards, lines, freezes and piledrives count under their categories",
         [](StatManagerTest& t) {
             t.Spawn("skier", 0.f);
             // The event carries the number of flips, so one landing adds 2.
             Stunt_Backflip::OnBackflipLanded(2, "skier");
             auto* rock = t.Thing<Hazard>();
             rock->category = "rock";
             Player::OnPlayerHitHazard(t.form, rock);
             auto* line = t.Thing<LineCollider>();
             line->category = "rope";
             GeometryUtils::ContactInfo contact;
             contact.collider = line;
             Player::OnPlayerBreakLine(t.form, contact);
             auto* ice = t.Thing<PlayerSkierFrozen>();
             // A freeze is filed under the mount category of the frozen form, not under the
             // category of the form that was hit.
             ice->mountCategory = "penguin";
             Player::OnPlayerFreeze(t.form, ice);
             // A piledrive has no event of its own here: it is told by the kind of form that
             // damage turns the player into.
             Player::OnPlayerTakeDamage(t.form, t.Thing<PlayerPiledrive>());
         },
         {{"backflip", "skier", 2}, {"hithazard", "rock", 1}, {"breakline", "rope", 1}, {"freeze", "penguin", 1},
          {"piledrive", "", 1}}},
        {"a door counts from 10 m of run on",
         [](StatManagerTest& t) {
             t.Spawn("skier", 0.f);
             auto* door = t.Thing<DoorTrigger>();
             // At 9 m the door is ignored and at exactly 10 m it counts, so the limit is
             // inclusive. The count goes under the player's category.
             t.Reach(9.f);
             DoorTrigger::OnPlayerOpenDoor(t.form, door);
             t.Reach(10.f);
             DoorTrigger::OnPlayerOpenDoor(t.form, door);
         },
         {{"passthrough", "skier", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already set up one world, so each pass tears that down before
        // building its own. The last world is left for the framework's final TearDown.
        TearDown();
        SetUp();
        StartRun();
        // The saved profile outlives the world between cases, so each case reads what it added.
        std::vector<int> before;
        for (const Expect& e : c.expects) before.push_back(GameState::GetStatTotal(e.key, e.variant));
        c.events(*this);
        for (size_t i = 0; i < c.expects.size(); ++i) {
            const Expect& e = c.expects[i];
            EXPECT_EQ(GameState::GetStatTotal(e.key, e.variant) - before[i], e.total) << e.key << " / " << e.variant;
        }
    }
}

TEST_F(StatManagerTest, AStatisticImprovesOnlyAboveItsValueAtTheRunsStartAndAboveOne) {
    StartRun();
    Spawn("skier", 0.f);
    Die(300.f);
    Stunt_Backflip::OnBackflipLanded(1, "skier");  // 1 is never an improvement
    std::vector<std::string> improved;
    for (const StatDescriptor* d : stats->ImprovedStats()) improved.push_back(d->description);
    EXPECT_EQ(improved, std::vector<std::string>{"on skis"});

    // The next run has to beat 300 m; a shorter one improves nothing, a longer one the best.
    StartRun();
    Spawn("skier", 0.f);
    Die(200.f);
    EXPECT_TRUE(stats->ImprovedStats().empty());
    // The store keeps the best run, so 200 after 300 leaves the value at 300.
    EXPECT_EQ(stats->statDescriptors[0].Value(), 300);
    StartRun();
    Spawn("skier", 0.f);
    Die(420.f);
    ASSERT_EQ(stats->ImprovedStats().size(), 1u);
    EXPECT_EQ(stats->statDescriptors[0].Value(), 420);
    // The start value is the one the run began with; the new best of 420 must not move it, or the
    // improvement would vanish as soon as it was stored.
    EXPECT_EQ(stats->statDescriptors[0].SessionStartValue(), 300);
}

}  // namespace
