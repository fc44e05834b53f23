// The distance spawner's brackets, the signs' numbers, the trajectory's row and the weighted
// spawner's fall-through when a spawn is refused.
#include "world/SecondarySpawners.h"

#include "WorldTest.h"

#include "core/PlayerForm.h"
#include "core/Pool.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include <map>

namespace {

class TestForm : public PlayerForm {
public:
    Player* AsPlayer() override { return nullptr; }
    void MakeCurrent() { SetCurrent(this); }
};

class SecondarySpawnerTest : public worldtest::WorldTest {
protected:
    platform_test::TempFolder root;
    SpawnManager* manager = nullptr;
    TestForm* player = nullptr;

    void SetUp() override {
        platform::Folders::Configure(root.path());
        platform::PlayerPrefs::ResetForTesting();
        GameState::ResetForTesting();
        WorldTest::SetUp();
        engine::GameObject::Create("Pool")->AddComponent<Pool>();
        auto* go = engine::GameObject::Create("SpawnManager");
        go->SetActive(false);
        manager = go->AddComponent<SpawnManager>();
        manager->isPrimary = true;
        go->SetActive(true);
        player = engine::GameObject::Create("Player")->AddComponent<TestForm>();
        player->MakeCurrent();
    }
    void TearDown() override {
        WorldTest::TearDown();
        GameState::ResetForTesting();
        CloudFileManager::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
    }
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
    spawner->brackets = {{5000, 1000}, {0, 2500}};
    go->SetActive(true);
    // The camera passes each queued mark in turn; the queue is read, not walked (no terrain).
    std::vector<int> seen;
    for (int step = 0; step < 8; ++step) {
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
    GameState::Synchronise();
    ASSERT_TRUE(GameState::IsInstantiated());
    GameState::SetFloat("best_distance", 812.3f);
    struct Case {
        float x;
        bool best;
        const char* text;
    };
    for (Case c : {Case{1234.f, false, "1000m"}, Case{499.f, false, "0m"}, Case{500.f, false, "500m"}, Case{10.f, true, "813m"}}) {
        auto* go = engine::GameObject::Create("Sign");
        go->SetActive(false);
        go->transform().SetPosition(engine::Vector3(c.x, 0.f, 0.f));
        auto* text = go->AddComponent<engine::TextMesh>();
        auto* sign = go->AddComponent<DistanceSign>();
        sign->textMesh = text;
        sign->best = c.best;
        go->SetActive(true);
        EXPECT_EQ(text->text, c.text) << c.x << (c.best ? " best" : "");
    }
}

TEST_F(SecondarySpawnerTest, TheWeightedSpawnerFallsThroughARefusedEntry) {
    // "first" has nothing to place, so it is refused; whatever the shuffle, "second" is placed and
    // held still.
    auto* placed = engine::GameObject::Create("Placed", &holder->transform());
    placed->AddComponent<CircleCollider>();
    SpawnParams* refused = Rule("first");
    SpawnParams* accepted = Rule("second");
    accepted->prefabs.emplace_back(placed);
    auto* go = engine::GameObject::Create("Random");
    go->SetActive(false);
    auto* spawner = go->AddComponent<RandomSpawner>();
    spawner->items = {{refused, 3}, {accepted, 1}};
    spawner->spawnFlags = SpawnManager::SpawnFlags::IgnoreAll;
    go->SetActive(true);  // no run under way: nothing is tried
    EXPECT_EQ(spawner->ShuffledCount(), 0u);
    for (int seed = 0; seed < 8; ++seed) {
        engine::Random::InitState(uint32_t(seed));
        engine::GameObject* got = spawner->TrySpawn();
        ASSERT_NE(got, nullptr) << seed;
        EXPECT_EQ(got->name(), "Placed");
        EXPECT_FALSE(got->GetComponent<CircleCollider>()->enabled());
        Pool::Despawn(got);
        engine::World::Get().Step(0.02f);
    }
    EXPECT_EQ(spawner->ShuffledCount(), 4u);  // each entry as often as its weighting
}

}  // namespace
