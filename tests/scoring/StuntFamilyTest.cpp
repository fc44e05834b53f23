// The stunts turn the player's events into points, combo increases and stunt names: each case
// raises the events in order and reads the run score, the combo and the names shown.
#include "scoring/ScoringFixture.h"
#include "scoring/Stunts.h"

#include "player/Attachment.h"
#include "player/Avalanche.h"
#include "player/Collectable.h"
#include "player/Hazard.h"
#include "player/LevelTriggers.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMounted.h"
#include "player/Skier.h"
#include "world/LineCollider.h"

using namespace scoringtest;
using engine::Vector3;

namespace {

// Runs stunts against hand-raised player events and checks what the player would gain: score,
// combo and displayed names. Stunts are first added as templates, then the stunt manager takes
// them over, then a form is made and the events are raised on it. Contact stunts answer to events
// alone, while glides and avalanche rides also need simulated time, which the helpers run in fixed
// steps. Most behaviour sits in tables that RunCases plays one world at a time; the tests outside
// the tables check ignitions, callbacks and the run's distance.
class StuntFamilyTest : public StuntTest {
public:
    LineCollider* MakeLine(const std::string& category) {
        auto* line = engine::GameObject::Create("Line")->AddComponent<LineCollider>();
        line->category = category;
        return line;
    }
    // A null line stands for touching something that is no line, which is how a case leaves a rail
    // without taking off. The default normal points up, as for a surface under the player.
    static GeometryUtils::ContactInfo Contact(LineCollider* line, Vector3 normal = Vector3(0.f, 1.f, 0.f)) {
        GeometryUtils::ContactInfo c;
        c.distance = 0.f;
        c.normal = normal;
        c.collider = line;
        return c;
    }
    // The event is raised directly, so no form has to move to the coin; only the coin's x and its
    // chain flag vary between cases.
    void Collect(float x, const std::string& category = "ground", bool chains = true) {
        auto* go = engine::GameObject::Create("Coin");
        go->transform().SetPosition(Vector3(x, 0.f, 0.f));
        auto* coin = go->AddComponent<Collectable>();
        coin->category = category;
        coin->allowChains = chains;
        Collectable::OnPlayerCollect(form, coin);
    }
    void Glide(bool on, float seconds) {
        // The flag stays as set after the call, so consecutive calls with true form one unbroken
        // glide.
        form->gliding = on;
        Run(seconds, engine::Time::fixedDeltaTime());
    }
    // Each case in a fresh world: its stunts, a cap of 4, a skier form, then its events.
    template <class Cases>
    void RunCases(const Cases& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            TearDown();
            SetUp();
            // Templates come before the manager because MakeStuntManager gathers the children of
            // the template object once; a stunt added later would not be in its list.
            c.stunts(*this);
            MakeStuntManager(4);
            MakeForm();
            // Taken after the setup, so the expected points are only what the events add.
            const float before = Score();
            c.events(*this);
            EXPECT_FLOAT_EQ(Score() - before, c.points);
            EXPECT_EQ(stunts->Combo(), c.combo);
            EXPECT_EQ(names, c.names);
        }
    }
};

// The points are the score after the combo multiplier, whereas the names carry the points before
// it. Two stunts named +50 that raise the combo to 1 and then 2 therefore give 50 + 100.
struct Case {
    const char* name;
    std::function<void(StuntFamilyTest&)> stunts;
    std::function<void(StuntFamilyTest&)> events;
    float points;
    int combo;
    std::vector<std::string> names;
};

// A backflip stunt with the default descriptor's score and texts.
void Backflips(StuntFamilyTest& t, std::vector<std::string> descriptions = {}) {
    // An empty list replaces any default texts, which makes the stunt name the flips by their
    // number.
    t.AddStunt<Stunt_Backflip>([&](Stunt_Backflip& s) { s.defaultDescriptor.descriptions = descriptions; });
}
void GlideLevels(StuntFamilyTest& t) {
    // Both levels keep the same default values. A build-up takes 3 s, as the glide test further
    // down shows with a ratio of 0.5 after 1.5 s.
    t.AddStunt<Stunt_Glide>([](Stunt_Glide& s) { s.defaultDescriptor.glideLevels.resize(2); });
}
void LineStunts(StuntFamilyTest& t, bool allowTakeoff) {
    LineContactStunt::LineDescriptor rail;
    rail.colliderCategory = "rail";
    // The forms in these cases stand still, so any minimum speed above zero would reject the
    // contact.
    rail.minSpeed = 0.f;
    rail.allowTakeoff = allowTakeoff;
    rail.defaultDescriptor.description = "Rail slide!";
    t.AddStunt<Stunt_LineSlide>([&](Stunt_LineSlide& s) { s.lineDescriptors = {rail}; });
    // The slide already holds its own copy of the descriptor, so changing the text here affects
    // only the ceiling tap.
    rail.defaultDescriptor.description = "Ceiling tap!";
    t.AddStunt<Stunt_CeilingTap>([&](Stunt_CeilingTap& s) { s.lineDescriptors = {rail}; });
}

TEST_F(StuntFamilyTest, EventsInOrderGivePointsComboAndNames) {
    const Case cases[] = {
        {"two flips score 50 x 2 at combo 2", [](auto& t) { Backflips(t); },
         [](auto& t) {
             // Two flips are worth 2 x 50 = 100 and raise the combo by 2 before the score is
             // multiplied: 100 x 2 = 200. They count as one stunt, so one name is shown.
             Player::OnPlayerBackflip(t.form);
             Player::OnPlayerBackflip(t.form);
             Player::OnPlayerLand(t.form);
         },
         200, 2, {"2 [Backflips!] +100"}},
        {"flips name themselves from the list, then by number", [](auto& t) { Backflips(t, {"Backflip!", "Double!", "Triple!"}); },
         [](auto& t) {
             Player::OnPlayerBackflip(t.form);
             Player::OnPlayerLand(t.form);
             // Five flips are more than the three texts, so the name falls back to the number. The
             // combo would go from 1 to 6 but stops at the cap of 4, and 250 x 4 = 1000 joins the
             // 50 of the first landing.
             for (int i = 0; i < 5; ++i) Player::OnPlayerBackflip(t.form);
             Player::OnPlayerLand(t.form);
         },
         50 + 250 * 4, 4, {"[Backflip!] +50", "5 [Backflips!] +250"}},
        {"damage before landing discards the flips", [](auto& t) { Backflips(t); },
         [](auto& t) {
             Player::OnPlayerBackflip(t.form);
             // The landing that follows must find no flips left, or they would score after the
             // damage.
             Player::OnPlayerTakeDamage(t.form, t.form);
             Player::OnPlayerLand(t.form);
         },
         0, 0, {}},
        {"a mount after flips scores them on the form that flipped", [](auto& t) { Backflips(t); },
         [](auto& t) {
             Player::OnPlayerBackflip(t.form);
             // No landing is raised: the mount itself settles the flips, on the form passed as the
             // previous one.
             Player::OnPlayerMount(t.form, t.form);
         },
         50, 1, {"1 [Backflips!] +50"}},
        {"a 7 s glide ignites twice, then the flame has no further level", GlideLevels,
         [](auto& t) {
             // The two ignitions score 200 x 1 and 200 x 2. The lower maximum takes effect through
             // the form's CanIgniteToLevel and Ignite.
             t.form->maxLevel = FlameLevel::Red;
             t.Glide(true, 7.f);
         },
         200 + 400, 2, {"[Re-entry!] +200", "[Re-entry!] +200"}},
        {"a glide broken for 0.2 s keeps its time", GlideLevels,
         [](auto& t) {
             // The two parts add up to 3.1 s, just past the 3 s needed, so this scores only if the
             // gap did not clear the time.
             t.Glide(true, 2.8f);
             t.Glide(false, 0.2f);
             t.Glide(true, 0.3f);
         },
         200, 1, {"[Re-entry!] +200"}},
        {"a glide broken for 0.3 s starts again", GlideLevels,
         [](auto& t) {
             t.Glide(true, 2.8f);
             // One tenth more than the gap above is too long. Only the last 0.3 s counts, far
             // short of 3 s.
             t.Glide(false, 0.3f);
             t.Glide(true, 0.3f);
         },
         0, 0, {}},
        {"a landing resets the glide", GlideLevels,
         [](auto& t) {
             t.Glide(true, 2.8f);
             // There is no gap in the gliding here, so it is the landing alone that throws away
             // the 2.8 s.
             Player::OnPlayerLand(t.form);
             t.Glide(true, 0.3f);
         },
         0, 0, {}},
        {"the sixth coin of a chain scores and ignites; the seventh starts a new chain",
         [](auto& t) { t.template AddStunt<Stunt_Collect>([](Stunt_Collect& s) { s.chainScores.resize(1); }); },
         [](auto& t) {
             // This coin lies 5 units before the next and must not join the chain, otherwise the
             // chain would be full one coin early. The six that count lie at 0, 1.5 and so on up
             // to 7.5.
             t.Collect(-5.f);
             for (int i = 0; i < 6; ++i) t.Collect(float(i) * 1.5f);
             // At 9 it is as close as the others, but the full chain has been used up. The single
             // recorded ignition shows that it neither scores nor ignites again.
             t.Collect(9.f);
             EXPECT_EQ(t.form->ignitions, std::vector<int>{1});
         },
         50, 1, {"[Gold rush!] +50"}},
        {"coins too far apart, or not chaining, make no chain",
         [](auto& t) { t.template AddStunt<Stunt_Collect>([](Stunt_Collect& s) { s.chainScores.resize(1); }); },
         [](auto& t) {
             // A spacing of 2 breaks the chain where 1.5 held it. The second row is only 1 apart,
             // so there it is the chain flag that prevents the score.
             for (int i = 0; i < 6; ++i) t.Collect(float(i) * 2.f);
             for (int i = 0; i < 6; ++i) t.Collect(20.f + float(i), "ground", false);
         },
         0, 0, {}},
        {"a chain does not carry over to pick-ups far behind, as at the top of the next run",
         [](auto& t) { t.template AddStunt<Stunt_Collect>([](Stunt_Collect& s) { s.chainScores.resize(1); }); },
         [](auto& t) {
             // Ten coins in two groups of five, neither of which reaches six. The step from 504
             // back to 0 is negative, so a test that looked only for a gap that is too large would
             // wrongly join them.
             for (int i = 0; i < 5; ++i) t.Collect(500.f + float(i));
             for (int i = 0; i < 5; ++i) t.Collect(float(i));
         },
         0, 0, {}},
        {"leaving a rail scores both line stunts", [](auto& t) { LineStunts(t, false); },
         [](auto& t) {
             LineCollider* rail = t.MakeLine("rail");
             Player::OnPlayerContact(t.form, Contact(rail));
             // Touching something other than the rail ends the contact, and both stunts score
             // then: 50 x 1 for the slide and 50 x 2 for the tap.
             Player::OnPlayerContact(t.form, Contact(nullptr));
         },
         50 + 100, 2, {"[Rail slide!] +50", "[Ceiling tap!] +50"}},
        {"a takeoff from a rail without allowTakeoff scores only the ceiling tap", [](auto& t) { LineStunts(t, false); },
         [](auto& t) {
             Player::OnPlayerContact(t.form, Contact(t.MakeLine("rail")));
             // Both stunts hold the same flag, but only the slide obeys it.
             Player::OnPlayerTakeoff(t.form);
         },
         50, 1, {"[Ceiling tap!] +50"}},
        {"moving from rail to rail scores once; a downward line is no slide", [](auto& t) { LineStunts(t, true); },
         [](auto& t) {
             Player::OnPlayerContact(t.form, Contact(t.MakeLine("rail")));
             // A second rail straight after the first continues the same contact, so nothing is
             // scored until the takeoff.
             Player::OnPlayerContact(t.form, Contact(t.MakeLine("rail")));
             Player::OnPlayerTakeoff(t.form);
             // The normal points down this time, and neither stunt scores again at the takeoff
             // after it.
             Player::OnPlayerContact(t.form, Contact(t.MakeLine("rail"), Vector3(0.f, -1.f, 0.f)));
             Player::OnPlayerTakeoff(t.form);
         },
         50 + 100, 2, {"[Rail slide!] +50", "[Ceiling tap!] +50"}},
        {"a rail left too slowly scores nothing",
         [](auto& t) {
             t.template AddStunt<Stunt_LineSlide>([](Stunt_LineSlide& s) {
                 // The minimum speed keeps its default, unlike in LineStunts, and the form has not
                 // moved at all.
                 s.lineDescriptors.resize(1);
                 s.lineDescriptors[0].colliderCategory = "rail";
             });
         },
         [](auto& t) {
             Player::OnPlayerContact(t.form, Contact(t.MakeLine("rail")));
             Player::OnPlayerTakeoff(t.form);
         },
         0, 0, {}},
        {"breaking a fence scores its line",
         [](auto& t) {
             t.template AddStunt<Stunt_BreakLine>([](Stunt_BreakLine& s) {
                 s.lineDescriptors.resize(1);
                 s.lineDescriptors[0].colliderCategory = "fence";
                 s.lineDescriptors[0].defaultDescriptor.description = "Smash!";
             });
         },
         [](auto& t) {
             Player::OnPlayerBreakLine(t.form, Contact(t.MakeLine("fence")));
             // No descriptor names a rope, so this break adds neither points nor combo.
             Player::OnPlayerBreakLine(t.form, Contact(t.MakeLine("rope")));
         },
         50, 1, {"[Smash!] +50"}},
        {"a mount in the air scores the air entry of its category",
         [](auto& t) {
             t.template AddStunt<Stunt_Mount>([](Stunt_Mount& s) {
                 s.mountDescriptors.resize(1);
                 s.mountDescriptors[0].mountCategory = "penguin";
                 s.mountDescriptors[0].air = {"Penguin air!", 150.f};
             });
         },
         [](auto& t) {
             // MakeForm replaces the current form, so the skier is kept aside to act as the
             // previous one.
             FakeForm* skier = t.form;
             t.MakeForm("penguin");
             Player::OnPlayerMount(skier, t.form);
             // The target is now a skier, for which there is no descriptor, so the score stays at
             // 150. Without a collider these forms count as being in the air.
             Player::OnPlayerMount(skier, skier);
         },
         150, 1, {"[Penguin air!] +150"}},
        {"hazards are smashed only when invulnerable, or immune where only immunities count",
         [](auto& t) {
             t.template AddStunt<Stunt_SmashHazard>([](Stunt_SmashHazard& s) {
                 s.hazardDescriptors.resize(2);
                 s.hazardDescriptors[0].hazardCategory = "rock";
                 s.hazardDescriptors[1].hazardCategory = "tree";
                 s.hazardDescriptors[1].immunitiesOnly = true;
                 s.hazardDescriptors[1].description = "Timber!";
             });
         },
         [](auto& t) {
             auto hazard = [](const std::string& category) {
                 auto* h = engine::GameObject::Create("Hazard")->AddComponent<Hazard>();
                 h->category = category;
                 return h;
             };
             // Of the four hits the first fails because the form is vulnerable, and the second
             // scores 100 x 1. The third fails because the tree accepts only an immunity, even
             // though the form is invulnerable by then. The fourth has that immunity and scores
             // 100 x 2.
             Player::OnPlayerHitHazard(t.form, hazard("rock"));
             t.form->invulnerable = true;
             Player::OnPlayerHitHazard(t.form, hazard("rock"));
             Player::OnPlayerHitHazard(t.form, hazard("tree"));
             t.form->hazardImmunities = {"tree"};
             Player::OnPlayerHitHazard(t.form, hazard("tree"));
         },
         100 + 200, 2, {"[Smashing!] +100", "[Timber!] +100"}},
        {"every descriptor of the trigger's category scores",
         [](auto& t) {
             t.template AddStunt<Stunt_TriggerEffect>([](Stunt_TriggerEffect& s) {
                 // The first two descriptors keep their default category, which the trigger below
                 // matches, so one event scores twice: 200 x 1 and 200 x 2. The third is renamed
                 // to show that a different category stays out.
                 s.triggerDescriptors.resize(3);
                 s.triggerDescriptors[2].category = "other";
             });
         },
         [](auto& t) {
             auto* trigger = engine::GameObject::Create("Trigger")->AddComponent<EffectTrigger>();
             trigger->effectCategory = "snowman_hat";
             EffectTrigger::OnPlayerTriggerEffect(t.form, trigger);
         },
         200 + 400, 2, {"[Hat Trick!] +200", "[Hat Trick!] +200"}},
        {"riding the avalanche scores on escaping after 0.5 s, not after 0.4 s",
         [](auto& t) { t.template AddStunt<Stunt_RideAvalanche>(); },
         [](auto& t) {
             auto* avalanche = engine::GameObject::Create("Avalanche")->AddComponent<Avalanche>();
             // With its own component disabled the avalanche does not act by itself, so only the
             // form's position decides whether it rides.
             avalanche->SetEnabled(false);
             auto ride = [&](float seconds) {
                 // At x = 5 the form is riding and at x = 30 it has escaped. The score comes with
                 // the escape, so each ride needs the short run after the second move.
                 t.form->transform().SetPosition(Vector3(5.f, 0.f, 0.f));
                 t.Run(seconds, engine::Time::fixedDeltaTime());
                 t.form->transform().SetPosition(Vector3(30.f, 0.f, 0.f));
                 t.Run(0.1f, engine::Time::fixedDeltaTime());
             };
             ride(0.4f);
             ride(0.6f);
         },
         400, 1, {"[White Powder Rush!] +400"}},
    };
    RunCases(cases);
}

TEST_F(StuntFamilyTest, BackflipsIgniteByCountAndTellTheLanding) {
    Backflips(*this);
    MakeStuntManager(8);
    MakeForm();
    std::vector<std::pair<int, std::string>> landed;
    Stunt_Backflip::OnBackflipLanded.Add(this, [&](int n, std::string category) { landed.emplace_back(n, category); });
    // The groups ask for minimum levels 1, 2, 3 and 3: the flip count sets the level, and a fourth
    // flip asks for no more than a third. The fake form records the request even when it refuses
    // to ignite.
    for (int flips : {1, 2, 3, 4}) {
        for (int i = 0; i < flips; ++i) Player::OnPlayerBackflip(form);
        Player::OnPlayerLand(form);
    }
    // The event is static and outlives the test, while the listener holds references to local
    // variables, so it has to be removed before they go out of scope.
    Stunt_Backflip::OnBackflipLanded.Remove(this);
    EXPECT_EQ(form->ignitions, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(landed.size(), 4u);
    EXPECT_EQ(landed[1], std::make_pair(2, std::string("skier")));
}

TEST_F(StuntFamilyTest, GlideShowsItsBuildUpAndTellsTheIgnition) {
    GlideLevels(*this);
    MakeStuntManager(4);
    MakeForm();
    std::vector<int> ignited;
    Stunt_Glide::OnGlideIgnite.Add(this, [&](Player*, FlameLevel level) { ignited.push_back(int(level)); });
    // Half of the 3 s build-up. The tolerance of 0.05 leaves room for the fixed steps not falling
    // exactly on 1.5 s.
    Glide(true, 1.5f);
    ASSERT_FALSE(form->preIgnites.empty());
    EXPECT_NEAR(form->preIgnites.back(), 0.5f, 0.05f);
    // This continues the same glide to 3.1 s, enough for one ignition and too short for a second.
    Glide(true, 1.6f);
    Stunt_Glide::OnGlideIgnite.Remove(this);
    EXPECT_EQ(ignited, std::vector<int>{0});
    // A shrugged-off freeze puts the flame out.
    Player::OnPlayerIgnoreFreeze(form);
    EXPECT_EQ(form->douses, 1);
    // The build-up shown is cleared as well, by a ratio of 0.
    EXPECT_EQ(form->preIgnites.back(), 0.f);
}

}  // namespace

namespace {

// The forms the stunts tell apart: mounted, frozen and belly-slide forms, with no body of their own.
template <class F>
F* MakeFormOf(const std::string& mountCategory = {}) {
    auto* go = engine::GameObject::Create("Form");
    // The object stays inactive until the category is set, so the form has it by the time it is
    // activated. Forms without that field skip the assignment at compile time and ignore the
    // argument.
    go->SetActive(false);
    F* form = go->AddComponent<F>();
    if constexpr (requires { form->mountCategory; }) form->mountCategory = mountCategory;
    go->SetActive(true);
    return form;
}

}  // namespace

namespace {

TEST_F(StuntFamilyTest, MountsFormsAndDoorsPickTheirDescriptors) {
    const Case cases[] = {
        {"a flip while frozen is not counted", [](auto& t) { Backflips(t); },
         [](auto& t) {
             // The flip is dropped when it is raised, so the landing of the ordinary form has
             // nothing to score.
             Player::OnPlayerBackflip(MakeFormOf<PlayerSkierFrozen>("penguin"));
             Player::OnPlayerLand(t.form);
         },
         0, 0, {}},
        {"a flip on a mount names itself from the mount's descriptor",
         [](auto& t) {
             t.template AddStunt<Stunt_Backflip>([](Stunt_Backflip& s) {
                 // Only the penguin has a descriptor. Its flip scores 80 x 1 under its own text,
                 // while the yeti falls back to the default of 50, named by number and multiplied
                 // by the combo of 2, for 180 in all.
                 s.mountDescriptors.resize(1);
                 s.mountDescriptors[0].mountCategory = "penguin";
                 s.mountDescriptors[0].descriptions = {"Penguin flip!"};
                 s.mountDescriptors[0].score = 80.f;
             });
         },
         [](auto&) {
             auto* penguin = MakeFormOf<PlayerSkierMounted>("penguin");
             Player::OnPlayerBackflip(penguin);
             Player::OnPlayerLand(penguin);
             auto* yeti = MakeFormOf<PlayerSkierMounted>("yeti");
             Player::OnPlayerBackflip(yeti);
             Player::OnPlayerLand(yeti);
         },
         80 + 100, 2, {"[Penguin flip!] +80", "1 [Backflips!] +50"}},
        {"a transfer in the air scores the air transfer",
         [](auto& t) {
             t.template AddStunt<Stunt_Mount>([](Stunt_Mount& s) {
                 // Only the air transfer entry is filled in. It is chosen because the previous
                 // form is a mount too; coming from a skier, the air entry would apply, as in the
                 // earlier mount case.
                 s.mountDescriptors.resize(1);
                 s.mountDescriptors[0].mountCategory = "yeti";
                 s.mountDescriptors[0].airTransfer = {"Air transfer!", 300.f};
             });
         },
         [](auto&) { Player::OnPlayerMount(MakeFormOf<PlayerSkierMounted>("penguin"), MakeFormOf<PlayerSkierMounted>("yeti")); },
         300, 1, {"[Air transfer!] +300"}},
        {"an attachment scores by its category",
         [](auto& t) {
             t.template AddStunt<Stunt_Attach>([](Stunt_Attach& s) {
                 s.attachmentDescriptors.resize(1);
                 s.attachmentDescriptors[0].attachmentCategory = "passenger";
             });
         },
         [](auto& t) {
             auto* go = engine::GameObject::Create("Passenger");
             go->SetActive(false);
             auto* passenger = go->AddComponent<Attachment>();
             passenger->attachmentCategory = "passenger";
             Player::OnPlayerAttach(t.form, passenger);
             // The same object is attached again under a category without a descriptor, so only
             // the first attachment scores.
             passenger->attachmentCategory = "hat";
             Player::OnPlayerAttach(t.form, passenger);
         },
         100, 1, {"[Taxi!] +100"}},
        {"a belly-slide on a rail is no slide", [](auto& t) { LineStunts(t, true); },
         [](auto& t) {
             // The contact and takeoff are those that score for a skier, and takeoffs are allowed
             // here, so the kind of form alone rules both stunts out.
             auto* belly = MakeFormOf<PlayerSkierBellyslide>();
             Player::OnPlayerContact(belly, Contact(t.MakeLine("rail")));
             Player::OnPlayerTakeoff(belly);
         },
         0, 0, {}},
    };
    RunCases(cases);
}

TEST_F(StuntFamilyTest, ADoorScoresForAMountFromTenMetres) {
    AddStunt<Stunt_PassThroughDoor>([](Stunt_PassThroughDoor& s) {
        s.mountDescriptors.resize(1);
        s.mountDescriptors[0].mountCategory = "yeti";
    });
    MakeStuntManager(4);
    // The door stunt depends on the distance of the run, so a run has to be under way before the
    // rides.
    StartPlaying();
    auto* door = engine::GameObject::Create("Door")->AddComponent<DoorTrigger>();
    auto* yeti = MakeFormOf<PlayerSkierMounted>("yeti");
    int told = 0;
    Stunt_PassThroughDoor::OnPassThroughDoor.Add(this, [&](Player*, const Stunt_PassThroughDoor::MountDescriptor*) { ++told; });
    auto ride = [&](float metres) {
        // The run's distance follows the player form, now the yeti.
        yeti->transform().SetPosition(gm->StartPos() + Vector3(metres, 0.f, 0.f));
        // The frame brings the measured distance up to date before the door opens.
        Frame();
        const float before = Score();
        DoorTrigger::OnPlayerOpenDoor(yeti, door);
        return Score() - before;
    };
    EXPECT_FLOAT_EQ(ride(9.5f), 0.f);
    EXPECT_EQ(told, 0);
    // The limit of 10 m is inclusive. The callback is raised only with a score: it stayed at 0
    // after 9.5 m and is 1 now.
    EXPECT_FLOAT_EQ(ride(10.f), 100.f);
    EXPECT_EQ(told, 1);
    // A skier on foot opens doors for nothing.
    const float before = Score();
    DoorTrigger::OnPlayerOpenDoor(MakeForm(), door);
    EXPECT_FLOAT_EQ(Score(), before);
    Stunt_PassThroughDoor::OnPassThroughDoor.Remove(this);
}

}  // namespace
