// The distance spawner's brackets, the signs' numbers, the trajectory's row and the weighted
// spawner's fall-through when a spawn is refused.
#include "world/SecondarySpawners.h"

#include "WorldTest.h"

#include "core/ManagerLinks.h"
#include "core/PlayerForm.h"
#include "core/Pool.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include <map>
#include <optional>

namespace {

// Serves as the current player form: it has a transform the tests can move about, while AsPlayer
// gives null, so no full Player is needed.
class TestForm : public PlayerForm {
public:
    Player* AsPlayer() override { return nullptr; }
    void MakeCurrent() { SetCurrent(this); }
};

// Adds a pool, a primary spawn manager and a current player form to the plain world. The fixtures
// further down build on it and call its SetUp and TearDown from their own.
class SecondarySpawnerTest : public worldtest::WorldTest {
protected:
    platform_test::TempFolder root;
    SpawnManager* manager = nullptr;
    TestForm* player = nullptr;

    void SetUp() override {
        // Folders, preferences and game state are reset before the world is built, so nothing
        // created in it can pick up values left by the test before.
        platform::Folders::Configure(root.path());
        platform::PlayerPrefs::ResetForTesting();
        GameState::ResetForTesting();
        WorldTest::SetUp();
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        auto* go = engine::GameObject::Create("SpawnManager");
        // The object stays inactive until isPrimary is set, so the manager first wakes with the
        // flag in place. The tests build their own components in the same order.
        go->SetActive(false);
        manager = go->AddComponent<SpawnManager>();
        manager->isPrimary = true;
        go->SetActive(true);
        player = engine::GameObject::Create("Player")->AddComponent<TestForm>();
        player->MakeCurrent();
    }
    void TearDown() override {
        // The world goes first, while the folders still point at root. The folder setting is
        // dropped last, and root itself, being a member, is destroyed only after TearDown.
        WorldTest::TearDown();
        GameState::ResetForTesting();
        CloudFileManager::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
    }
    // The rule has no prefab. That is enough for an entry that is only queued, but a test that
    // wants something placed must add one, as the weighted spawner's test does.
    SpawnParams* Rule(const std::string& name, int radius = 2) {
        auto* p = engine::GameObject::Create(name, &holder->transform())->AddComponent<SpawnParams>();
        p->radius = radius;
        return p;
    }
    std::vector<int> QueuedAt() const {
        std::vector<int> xs;
        for (const auto& q : manager->QueuedSpawns()) xs.push_back(q.minPosX);
        return xs;
    }
};

TEST_F(SecondarySpawnerTest, DistanceSignsAreQueuedOneIntervalAheadByBracket) {
    auto* go = engine::GameObject::Create("Distances");
    go->SetActive(false);
    auto* spawner = go->AddComponent<DistanceSpawner>();
    spawner->spawnParams = Rule("Sign");
    // The first bracket gives steps of 1000 up to 5000; the second takes over from there with
    // steps of 2500, hence 7500, 10000 and 12500 in the expected list.
    spawner->brackets = {{5000, 1000}, {0, 2500}};
    go->SetActive(true);
    // The camera passes each queued mark in turn; the queue is read, not walked (no terrain).
    std::vector<int> seen;
    for (int step = 0; step < 8; ++step) {
        // Standing on the last queued mark makes the spawner queue the next one: from 0 it queues
        // 1000, from 5000 it queues 7500. Eight steps therefore give eight marks.
        const int at = seen.empty() ? 0 : seen.back();
        camera->transform().SetPosition(engine::Vector3(float(at), 0.f, -10.f));
        engine::World::Get().Step(0.02f);
        seen = QueuedAt();
    }
    EXPECT_EQ(seen, (std::vector<int>{1000, 2000, 3000, 4000, 5000, 7500, 10000, 12500}));
    // A rebuilt world starts again at the first interval.
    spawner->Restart();
    EXPECT_EQ(spawner->NextPosX(), 1000);
}

TEST_F(SecondarySpawnerTest, SignsShowTheirMarkOrTheBestDistanceRoundedUp) {
    // The state must exist before the best distance can be stored in it, so the assertion stops
    // the test here if it does not.
    GameState::Synchronise();
    ASSERT_TRUE(GameState::IsInstantiated());
    GameState::SetFloat("best_distance", 812.3f);
    struct Case {
        float x;
        bool best;
        const char* text;
    };
    // A plain sign rounds its x down to a multiple of 500: 1234 gives 1000 and 499 gives 0, where
    // rounding to the nearest would give 500. A best sign ignores its own x of 10 and rounds 812.3
    // up to 813.
    for (Case c : {Case{1234.f, false, "1000m"}, Case{499.f, false, "0m"}, Case{500.f, false, "500m"}, Case{10.f, true, "813m"}}) {
        auto* go = engine::GameObject::Create("Sign");
        go->SetActive(false);
        go->transform().SetPosition(engine::Vector3(c.x, 0.f, 0.f));
        auto* text = go->AddComponent<engine::TextMesh>();
        auto* sign = go->AddComponent<DistanceSign>();
        sign->textMesh = text;
        sign->best = c.best;
        // The text is checked with no Step in between, so the sign writes it during activation.
        // Position, text mesh and flag all have to be set by then.
        go->SetActive(true);
        EXPECT_EQ(text->text, c.text) << c.x << (c.best ? " best" : "");
    }
}

TEST_F(SecondarySpawnerTest, TheWeightedSpawnerFallsThroughARefusedEntry) {
    // "first" has nothing to place, so it is refused; whatever the shuffle, "second" is placed and
    // held still.
    auto* placed = engine::GameObject::Create("Placed", &holder->transform());
    // The collider is there so the test can see it switched off on the placed copy, which is how
    // "held still" shows.
    placed->AddComponent<CircleCollider>();
    SpawnParams* refused = Rule("first");
    SpawnParams* accepted = Rule("second");
    accepted->prefabs.emplace_back(placed);
    auto* go = engine::GameObject::Create("Random");
    go->SetActive(false);
    auto* spawner = go->AddComponent<RandomSpawner>();
    // The weights put "first" in three of the four shuffled places, so a draw is more likely to
    // meet the refused entry before the accepted one.
    spawner->items = {{refused, 3}, {accepted, 1}};
    // With the spawn checks waived, the empty prefab list is what gets "first" refused, not a
    // limit or a distance.
    spawner->spawnFlags = SpawnManager::SpawnFlags::IgnoreAll;
    go->SetActive(true);  // no run under way: nothing is tried
    EXPECT_EQ(spawner->ShuffledCount(), 0u);
    for (int seed = 0; seed < 8; ++seed) {
        engine::Random::InitState(uint32_t(seed));
        engine::GameObject* got = spawner->TrySpawn();
        ASSERT_NE(got, nullptr) << seed;
        // The placed copy keeps its prefab's name, so the name tells which entry was used.
        EXPECT_EQ(got->name(), "Placed");
        EXPECT_FALSE(got->GetComponent<CircleCollider>()->enabled());
        // The object goes back to the pool and the world steps once, so the next seed does not
        // start with this one still out.
        Pool::Despawn(got);
        engine::World::Get().Step(0.02f);
    }
    EXPECT_EQ(spawner->ShuffledCount(), 4u);  // each entry as often as its weighting
}

// A trail's pick-ups as (x, y) pairs, in the order placed.
std::vector<std::pair<float, float>> TrailOf(const CollectableSpawner& spawner) {
    std::vector<std::pair<float, float>> at;
    // A ref whose object has been destroyed reads null and is left out, so the result can be
    // shorter than Collectables().
    for (const auto& ref : spawner.Collectables())
        if (const engine::GameObject* go = ref.Get()) at.emplace_back(go->transform().position().x, go->transform().position().y);
    return at;
}

class CollectableSpawnerTest : public SecondarySpawnerTest {
protected:
    // Runs tune while the trail is still inactive, so its settings are in place when it wakes.
    // Callers step the world before they read the pick-ups.
    CollectableSpawner* MakeTrail(const std::function<void(CollectableSpawner&)>& tune) {
        auto* coin = engine::GameObject::Create("Coin", &holder->transform());
        auto* go = engine::GameObject::Create("Trail");
        go->SetActive(false);
        auto* trail = go->AddComponent<CollectableSpawner>();
        trail->collectablePrefab = coin;
        tune(*trail);
        go->SetActive(true);
        return trail;
    }
};

TEST_F(CollectableSpawnerTest, TheTrailRunsFromAheadOfThePlayerToItsReachAboveTheSlope) {
    using Trail = std::vector<std::pair<float, float>>;
    struct Case {
        const char* name;
        bool terrain;  // a flat slope at height 5
        float playerY;
        float groupChance, separation, heightOffset;
        int maxCollectables;
        Trail expected;
    };
    // The player stands at x 0, so each x is also the distance ahead. With a group chance of 1 the
    // pick-ups follow 3 apart from 20, the first at 23; with 0 the separation of 10 applies,
    // giving 30, 40 and 50. On the slope the height is 5 + 3 = 8 even with an offset of 4. Without
    // one it is the player's 10 plus 4, and stays at 14 rather than climbing to 18 and 22.
    const Case cases[] = {
        // Runs: evenly spaced, from 20 ahead to 50 ahead, 3 above the slope.
        {"runs", true, 0.f, 1.f, 10.f, 0.f, 20, {{23, 8}, {26, 8}, {29, 8}, {32, 8}, {35, 8}, {38, 8}, {41, 8}, {44, 8}, {47, 8}, {50, 8}}},
        // Gaps between the runs; the slope still sets the height.
        {"gaps", true, 0.f, 0.f, 10.f, 4.f, 20, {{30, 8}, {40, 8}, {50, 8}}},
        // No slope: the height steps within the player's band.
        {"no slope", false, 10.f, 0.f, 10.f, 4.f, 20, {{30, 14}, {40, 14}, {50, 14}}},
        // The count is capped.
        {"capped", true, 0.f, 1.f, 10.f, 0.f, 4, {{23, 8}, {26, 8}, {29, 8}, {32, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecondarySpawnerTest::SetUp();  // a fresh world for each case
        if (c.terrain) MakeFlat(5.f);
        // SetUp has just replaced the player and the manager, so the player can only be moved
        // after it.
        player->transform().SetPosition(engine::Vector3(0.f, c.playerY, 0.f));
        auto* trail = MakeTrail([&](CollectableSpawner& t) {
            t.groupChance = c.groupChance;
            // Equal minimum and maximum take the chance out of the separation, and the next line
            // does the same for the height.
            t.minSeparation = t.maxSeparation = c.separation;
            t.minHeightOffset = t.maxHeightOffset = c.heightOffset;
            t.maxCollectables = c.maxCollectables;
        });
        engine::World::Get().Step(0.02f);
        // The pairs are compared exactly, which works because whole numbers this small have no
        // rounding error in a float.
        EXPECT_EQ(TrailOf(*trail), c.expected);
    }
}

TEST_F(CollectableSpawnerTest, TheTrailStopsWhereTheSlopeEndsAndIsDestroyedBehindThePlayerAndWhenDisabled) {
    Terrain* terrain = MakeFlat(0.f);
    engine::World::Get().Step(0.02f);  // the slope as far ahead of the camera as it reaches
    // Finds the last whole x that still has a height, by probing one unit further until GetHeight
    // fails. The height in h is not used.
    float end = 0.f, h = 0.f;
    while (terrain->GetHeight(end + 1.f, h)) end += 1.f;
    // Runs of 3 from 20 ahead: the first lies on the slope, the next past its end.
    player->transform().SetPosition(engine::Vector3(end - 23.f, 0.f, 0.f));
    auto* trail = MakeTrail([](CollectableSpawner& t) { t.groupChance = 1.f; });
    engine::World::Get().Step(0.02f);
    // The player is 23 short of the end, so the trail starts at end - 3. Its first pick-up lands
    // on end itself, and the next, at end + 3, has no slope under it.
    ASSERT_EQ(TrailOf(*trail).size(), 1u);
    EXPECT_FLOAT_EQ(TrailOf(*trail)[0].first, end);

    // Back on the slope, the trail goes on from its last pick-up; once the player is more than 50
    // past one it is destroyed.
    player->transform().SetPosition(engine::Vector3(0.f, 0.f, 0.f));
    // Switching the object off and on starts a new trail from the player's new place. Ten pick-ups
    // is the same count as the full run from 23 to 50 in the case table.
    trail->gameObject().SetActive(false);
    trail->gameObject().SetActive(true);
    engine::World::Get().Step(0.02f);
    const auto first = TrailOf(*trail);
    ASSERT_EQ(first.size(), 10u);
    // Held as a Ref because it reads false once the object is destroyed; a plain pointer would
    // dangle.
    engine::Ref<engine::GameObject> oldest = trail->Collectables().front();
    // Only the oldest is past the limit of 50: the next pick-up, 3 further on, is 47.5 behind the
    // player.
    player->transform().SetPosition(engine::Vector3(first.front().first + 50.5f, 0.f, 0.f));
    engine::World::Get().Step(0.02f);
    engine::World::Get().Step(0.02f);
    EXPECT_FALSE(oldest);
    for (const auto& [x, y] : TrailOf(*trail)) EXPECT_LE(player->transform().position().x - x, 50.f);

    // Copied before the trail is disabled, because the trail empties its own list. The copies show
    // that the objects were destroyed and not merely forgotten.
    std::vector<engine::Ref<engine::GameObject>> placed = trail->Collectables();
    ASSERT_FALSE(placed.empty());
    trail->SetEnabled(false);
    engine::World::Get().Step(0.02f);
    EXPECT_TRUE(trail->Collectables().empty());
    for (const auto& ref : placed) EXPECT_FALSE(ref);
}

// Answers the item questions from the fields equipped and suit, so a test changes what is in use
// by assigning to them and raises itemChanged itself.
class UnlockableObjectTest : public SecondarySpawnerTest {
protected:
    std::string equipped;
    std::optional<int> suit;
    engine::Event<> itemChanged;

    void SetUp() override {
        SecondarySpawnerTest::SetUp();
        auto& items = ManagerLinks::Get().items;
        items.itemEquipped = [this](const std::string& name) { return name == equipped; };
        items.suitTabSetIndex = [this] { return suit; };
        items.itemChangedEvent = [this] { return &itemChanged; };
    }
    void TearDown() override {
        // The links outlive the fixture and the lambdas hold its this pointer, so they must be
        // cleared before it is destroyed.
        auto& items = ManagerLinks::Get().items;
        items.itemEquipped = nullptr;
        items.suitTabSetIndex = nullptr;
        items.itemChangedEvent = nullptr;
        SecondarySpawnerTest::TearDown();
    }
    // The looks are made and assigned before activation, which is when the prop first decides what
    // to show. Without a locked look, lockedObject stays empty.
    UnlockableObject* MakeProp(const std::string& item, float x, bool withLockedLook = true, float chance = 1.f) {
        auto* go = engine::GameObject::Create("Prop");
        go->SetActive(false);
        go->transform().SetPosition(engine::Vector3(x, 0.f, 0.f));
        auto* prop = go->AddComponent<UnlockableObject>();
        prop->requiredItem = item;
        prop->chance = chance;
        prop->unlockedObject = engine::GameObject::Create("Unlocked", &go->transform());
        if (withLockedLook) prop->lockedObject = engine::GameObject::Create("Locked", &go->transform());
        go->SetActive(true);
        return prop;
    }
    // An empty ref counts as not shown. activeSelf looks at the object's own switch and not at its
    // parents'.
    static bool Shows(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(UnlockableObjectTest, ThePropShowsOnlyWhileItsItemIsInUse) {
    struct Case {
        const char* name;
        std::string item, equipped;
        std::optional<int> suit;
        float x;
        bool unlocked;
    };
    // The suit cases leave equipped empty, so the suit alone decides: 4 unlocks rockets and 3
    // cabin boosts. At x 0 even an equipped item does not unlock the prop, so the other cases
    // stand at 40.
    const Case cases[] = {
        {"item equipped", "Powerup_Rockets", "Powerup_Rockets", std::nullopt, 40.f, true},
        {"another item equipped", "Powerup_Rockets", "Powerup_Gold", std::nullopt, 40.f, false},
        {"in the start area", "Powerup_Rockets", "Powerup_Rockets", std::nullopt, 0.f, false},
        {"fiery suit brings rockets", "Powerup_Rockets", "", 4, 40.f, true},
        {"festive suit brings cabin boosts", "Powerup_CabinBoosts", "", 3, 40.f, true},
        {"festive suit brings no rockets", "Powerup_Rockets", "", 3, 40.f, false},
        {"a suit brings nothing else", "Powerup_Gold", "", 4, 40.f, false},
    };
    for (const Case& c : cases) {
        // Both fields are set before the prop is made, since it is checked right after activation
        // with no Step or event.
        equipped = c.equipped;
        suit = c.suit;
        UnlockableObject* prop = MakeProp(c.item, c.x);
        EXPECT_EQ(prop->Unlocked(), c.unlocked) << c.name;
        EXPECT_EQ(Shows(prop->unlockedObject), c.unlocked) << c.name;
        EXPECT_EQ(Shows(prop->lockedObject), !c.unlocked) << c.name;
    }
}

TEST_F(UnlockableObjectTest, ThePropFollowsTheShopAndItsChanceWhileEnabled) {
    UnlockableObject* prop = MakeProp("Powerup_CabinBoosts", 40.f, false);
    EXPECT_FALSE(Shows(prop->unlockedObject));
    equipped = "Powerup_CabinBoosts";
    // No Step runs in this test, so the event is what makes the prop look at the equipped item
    // again.
    itemChanged();
    EXPECT_TRUE(Shows(prop->unlockedObject));
    equipped.clear();
    itemChanged();
    EXPECT_FALSE(Shows(prop->unlockedObject));
    // Disabled, it no longer listens.
    prop->SetEnabled(false);
    // The item is in use again, so a prop that still listened would show itself here.
    equipped = "Powerup_CabinBoosts";
    itemChanged();
    EXPECT_FALSE(Shows(prop->unlockedObject));
    EXPECT_FALSE(itemChanged.HasSubscribers());

    // With an even chance, about half of the props placed show.
    int shown = 0;
    // The item is still equipped from above, so only the chance decides. The mean is 200 with a
    // standard deviation of 10, which puts both limits five deviations away.
    for (int i = 0; i < 400; ++i) shown += MakeProp("Powerup_CabinBoosts", 40.f, true, 0.5f)->Unlocked() ? 1 : 0;
    EXPECT_GT(shown, 150);
    EXPECT_LT(shown, 250);
}

}  // namespace
