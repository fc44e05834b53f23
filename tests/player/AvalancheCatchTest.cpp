// The avalanche's catch of a skier on the snow, through the game manager: the second chance, the
// revive offer or the end of the run.
#include "AvalancheFixture.h"

#include "engine/Time.h"

namespace avalanchetest {
namespace {

// Plays a run through the game manager, lets an avalanche overrun the skier and counts which
// listener or link fires. SetUp only prepares the skier templates and the revive links. Each test
// then makes its manager, so that the configuration is in place before the manager wakes, and
// starts the run. The counters are fixture members that add up over all the catches of one run.
class AvalancheCatchTest : public AvalancheTest {
protected:
    PlayerSkier* skier = nullptr;
    PlayerSkier* secondChance = nullptr;
    int secondChances = 0, deaths = 0, reviveOffers = 0;

    void SetUp() override {
        AvalancheTest::SetUp();
        skier = MakeSkierTemplate("Skier");
        secondChance = MakeSkierTemplate("SecondChanceSkier");
        startingSkier.skier = &skier->gameObject();
        // Replaced after the base SetUp has saved the original links, so the base TearDown puts
        // them back.
        ManagerLinks::Get().publisher.reviveOffered = [] { return true; };
        ManagerLinks::Get().publisher.showRevive = [this] { ++reviveOffers; };
    }

    SkiGameManager* MakeListenedManager(const std::function<void(SkiGameManager&)>& configure = {}) {
        MakeManager(configure);
        gm->OnSecondChance.Add(this, [this](Player*) { ++secondChances; });
        gm->OnDieByAvalanche.Add(this, [this](Player*) { ++deaths; });
        return gm;
    }
    // A run with the skier standing on the snow and a fast avalanche just behind it.
    void PlayWithAvalancheBehind() {
        StartPlaying();
        // Up to two seconds for the form to get its collider and touch the snow, so that the
        // position read next is one on the slope.
        ASSERT_TRUE(StepFor(2.f, [] {
            auto* p = Player::Instance();
            return p && p->Collider() && p->Collider()->OnGround();
        }));
        const Vector3 at = PlayerForm::Current()->transform().position();
        // Equal speeds make the distance to the player irrelevant. At 60 units a second the 8 unit
        // gap to a standing skier closes in about 0.13 seconds.
        Place(*MakeAvalancheTemplate([](Avalanche& a) { a.closeSpeed = a.farSpeed = 60.f; }), at - Vector3(8.f, 0.f, 0.f));
    }
    // Steps with the view over the skier until `done`.
    bool FollowUntil(const std::function<bool()>& done, float seconds = 5.f) {
        return StepFor(seconds, [&] {
            // The avalanche waits while it is past the right edge of the view, so the camera has
            // to move along before each step. With no current form the view stays where it was.
            if (PlayerForm* p = PlayerForm::Current()) MoveCamera(p->transform().position().x);
            return done();
        });
    }
};

TEST_F(AvalancheCatchTest, TheCatchGivesTheSecondChanceTheReviveOfferOrTheEndOfTheRun) {
    struct Case {
        bool secondChanceSet;
        bool secondChanceUsed;
        State state;
        int secondChances, deaths, reviveOffers;
    };
    // The counts cover the whole run. In the last row the first catch offers the revive, buying it
    // raises the second chance event, and the second catch ends the run: 1, 1, 1.
    const Case cases[] = {
        {true, false, State::Playing, 1, 0, 0},
        {true, true, State::Finished, 1, 1, 0},
        {false, false, State::Revive, 0, 0, 1},
        {false, true, State::Finished, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second chance " << (c.secondChanceSet ? "set" : "unset") << ", "
                                        << (c.secondChanceUsed ? "used" : "unused"));
        // The test framework has already run SetUp once, so each row tears down first; the last
        // row is left for the framework's own TearDown.
        TearDown();
        SetUp();
        // SetUp does not clear these, so they would carry over from the row before.
        secondChances = deaths = reviveOffers = 0;
        MakeListenedManager([&](SkiGameManager& m) {
            if (c.secondChanceSet) m.secondChancePlayerPrefab = secondChance;
        });
        PlayWithAvalancheBehind();
        // Stops at whichever outcome the first catch brings, so a wrong one shows in the counts
        // below and not as a timeout.
        ASSERT_TRUE(FollowUntil([&] { return secondChances + reviveOffers + deaths > 0; }));
        if (c.secondChanceUsed) {
            if (!c.secondChanceSet) {
                // The revive video was watched: the run goes on in a new form.
                gm->buyThenFuhuo();
                engine::Time::SetTimeScale(1.f);
            }
            // Both ways of going on must have spent the second chance, or the next catch could not
            // be the final one.
            ASSERT_TRUE(gm->SecondChanceUsed());
            ASSERT_TRUE(FollowUntil([&] { return deaths > 0; }));
        }
        EXPECT_EQ(gm->state(), c.state);
        EXPECT_EQ(secondChances, c.secondChances);
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(reviveOffers, c.reviveOffers);
        if (c.state == State::Playing) {
            ASSERT_NE(Player::Instance(), nullptr);
            EXPECT_EQ(Player::Instance()->gameObject().name(), "SecondChanceSkier");
        }
        if (c.state == State::Finished) {
            EXPECT_EQ(PlayerForm::Current(), nullptr);
        }
    }
}

TEST_F(AvalancheCatchTest, ARunInAvalancheModeEndsByItselfAndARestartTakesTheAvalancheAway) {
    Avalanche* prefab = MakeAvalancheTemplate([](Avalanche& a) { a.closeSpeed = a.farSpeed = 60.f; });
    ManagerLinks::Get().publisher.reviveOffered = nullptr;  // no revive offer to make
    MakeListenedManager([&](SkiGameManager& m) {
        m.mode = SkiGameManager::Mode::Avalanche;
        m.avalanchePrefab = &prefab->gameObject();
        m.avalancheStartDistance = -30.f;
    });
    StartPlaying();
    Avalanche* a = Avalanche::Instance();
    ASSERT_NE(a, nullptr);
    // The avalanche may already have moved when Playing is reached: the 15 units of slack from its
    // start at -30 allow a quarter of a second at 60 units a second.
    EXPECT_LT(a->transform().position().x, gm->StartPos().x - 15.f);
    EXPECT_EQ(a->transform().position().z, PlayerForm::Current()->transform().position().z);

    EXPECT_TRUE(FollowUntil([&] { return gm->state() == State::Finished; }, 10.f));
    EXPECT_EQ(deaths, 1);

    gm->Restart(SkiGameManager::RestartMode::QuickTitle);
    Step();
    EXPECT_EQ(Avalanche::Instance(), nullptr);
    // Instance alone would not prove the removal, as an avalanche can exist without being the
    // instance.
    EXPECT_TRUE(engine::FindObjectsOfType<Avalanche>().empty());
}

TEST_F(AvalancheCatchTest, AFormThatIsImmuneRidesThroughTheAvalanche) {
    skier->immuneToAvalanche = true;
    MakeListenedManager();
    PlayWithAvalancheBehind();
    bool held = false;
    // False is the wanted result: two seconds passed without the state leaving Playing.
    EXPECT_FALSE(FollowUntil([&] {
        if (PlayerForm* p = PlayerForm::Current()) held |= Avalanche::Instance()->Contains(p->transform().position());
        return gm->state() != State::Playing;
    }, 2.f));
    // Without this the test would also pass if the avalanche never reached the skier.
    EXPECT_TRUE(held);
    EXPECT_EQ(deaths + secondChances + reviveOffers, 0);
}

}  // namespace
}  // namespace avalanchetest
