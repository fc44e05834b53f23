// The spawn manager's walk over a flat slope: rules, the queue and spans to the x positions where
// objects appear, then direct spawns, culling, teardown and refused scene data.
#include "WorldTest.h"

#include "core/Pool.h"
#include "core/PoolRef.h"
#include "world/SpawnManager.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

using engine::GameObject;
using engine::Vector3;
using Flags = SpawnManager::SpawnFlags;

namespace {

// The tests fill this by position, as in {"a", 2, 100.f}, so the order of the fields matters and a
// new one belongs at the end. Fields left out keep their defaults, which accept any slope and any
// distance.
struct Rule {
    std::string name;
    int radius = 2;
    float separation = 10.f;
    int maxActive = 10;
    int requiredDistance = 0;
    bool groupable = false;
    float groupChance = 0.5f;
    float minSlope = -90.f;
    bool dynamic = false;
};

class SpawnManagerTest : public worldtest::WorldTest {
protected:
    Terrain* terrain = nullptr;
    SpawnManager* manager = nullptr;
    // Filled by MakeRule and read by Spawned. The pointers lead into the current world, so the map
    // must be emptied when a test builds a second one.
    std::map<std::string, SpawnParams*> rules;

    void SetUp() override {
        WorldTest::SetUp();
        GameObject::Create("Pool")->AddComponent<Pool>();
        terrain = MakeFlat(0.f);
    }

    SpawnParams* MakeRule(const Rule& r) {
        auto* prefab = GameObject::Create(r.name, &holder->transform());
        auto* go = GameObject::Create(r.name + " rule", &holder->transform());
        auto* p = go->AddComponent<SpawnParams>();
        p->prefabs.push_back(prefab);
        p->radius = r.radius;
        // Equal limits make the separation fixed, so the tests can name exact positions.
        p->minSeparation = p->maxSeparation = r.separation;
        p->maxActiveSpawns = r.maxActive;
        p->requiredDistance = r.requiredDistance;
        p->groupable = r.groupable;
        p->groupChance = r.groupChance;
        p->minSlope = r.minSlope;
        p->dynamic = r.dynamic;
        rules[r.name] = p;
        return p;
    }

    // The manager is switched on only when its rules and its queue are in place. Rules that are
    // only queued need not be in the list.
    SpawnManager* MakeManager(std::vector<SpawnParams*> list, std::vector<SpawnManager::QueuedSpawn> queue = {}) {
        auto* go = GameObject::Create("SpawnManager");
        go->SetActive(false);
        auto* s = go->AddComponent<SpawnManager>();
        s->isPrimary = true;
        // The walk runs this far past the right edge, so a right edge of 30 takes it to 40.
        s->spawnDistance = 10;
        for (auto* p : list) s->spawnParamsList.push_back(p);
        s->initialQueuedSpawns = std::move(queue);
        go->SetActive(true);
        return s;
    }

    // Every live object of the rules, as "name@x", in x order.
    std::vector<std::string> Spawned() const {
        std::vector<std::pair<float, std::string>> found;
        for (auto& [name, rule] : rules)
            for (auto& ref : Pool::GetTable(rule->prefabs[0].Get())->ActiveObjects())
                if (GameObject* go = ref.Get(); go && go->activeSelf())
                    found.push_back({go->transform().position().x, name});
        // Pairs sort by x first and by name where two share an x, so the result does not depend on
        // the order of the tables.
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& [x, name] : found) out.push_back(name + "@" + std::to_string(int(x)));
        return out;
    }
};

// The walk starts 5 left of the screen's left edge (10 here) and runs to its right edge (30) + 10.
TEST_F(SpawnManagerTest, TheWalkPlacesRulesQueuedSpawnsAndSpans) {
    struct Case {
        const char* what;
        std::vector<Rule> list;
        std::vector<std::pair<std::string, int>> queue;  // rule, minPosX (rules made if not listed)
        std::vector<std::pair<float, float>> spans;
        std::vector<std::string> expected;
    };
    // The walk starts at 5 and a radius of 2 puts the first "a" at 7, then 17, 27 and 37; 47 would
    // be past 40. That first "a" fills the ground up to 9, so "b" with radius 3 comes at 12. Group
    // members stand 2 * 2 = 4 apart, 7, 11 and 15, where the limit of 3 ends the group.
    const Case cases[] = {
        {"a new rule spawns at the first room, then every separation",
         {{"a"}}, {}, {}, {"a@7", "a@17", "a@27", "a@37"}},
        {"a second rule keeps its own radius clear of the first spawn's",
         {{"a", 2, 100.f}, {"b", 3, 100.f}}, {}, {}, {"a@7", "b@12"}},
        {"a group places members every 2r until the limit stops it",
         {{"g", 2, 10.f, 3, 0, true, 1.f}}, {}, {}, {"g@7", "g@11", "g@15"}},
        {"a queued entry caps the rules' room, then the cursor jumps to it",
         {{"a", 2, 5.f}}, {{"q", 20}}, {},
         {"a@7", "a@12", "q@20", "a@24", "a@29", "a@34", "a@39"}},
        {"queued entries at one x come in the order they were queued",
         {}, {{"q1", 20}, {"q2", 20}}, {}, {"q1@20", "q2@24"}},
        {"a span reached by the walk moves the room past its end",
         {{"a", 2, 5.f}}, {}, {{10.f, 20.f}}, {"a@7", "a@22", "a@27", "a@32", "a@37"}},
        {"the slope test refuses flat ground", {{"steep", 2, 5.f, 10, 0, false, 0.5f, 30.f}}, {}, {}, {}},
        {"nothing left of the required distance", {{"far", 2, 5.f, 10, 25}}, {}, {}, {"far@25", "far@30", "far@35"}},
    };
    for (const Case& c : cases) {
        // The test framework has already run SetUp once and runs TearDown again after the loop, so
        // both must stand being repeated.
        SetUp();
        std::vector<SpawnParams*> list;
        for (const Rule& r : c.list) list.push_back(MakeRule(r));
        std::vector<SpawnManager::QueuedSpawn> queue;
        for (auto& [name, x] : c.queue) {
            // A rule made here goes into the queue but not into the manager's list, so "q" appears
            // once. With radius 2 it needs the ground from 18, which rules out an "a" at 17; the
            // next "a" fits at 22 + 2 = 24.
            SpawnParams* p = rules.count(name) ? rules[name] : MakeRule({name});
            queue.push_back({p, Flags::None, x});
        }
        manager = MakeManager(list, queue);
        // Spans are added before the walk begins. For the one from 10 to 20, the "a" at 7 ends at
        // 9 and still fits, while the next has to wait until 20 + 2 = 22.
        for (auto& [a, b] : c.spans) manager->AddSpawnAvoidance(Vector3(a, 0.f, 0.f), Vector3(b, 0.f, 0.f));
        manager->UpdateSpawning(*terrain, 10, 30);
        EXPECT_EQ(Spawned(), c.expected) << c.what;
        // The walk must reach its end even where nothing was placed, as with the slope test.
        EXPECT_GE(manager->CurrentPosX(), 40) << c.what;
        TearDown();
        // The rules were destroyed with the world, and a name left here would be taken for a live
        // rule in the next case.
        rules.clear();
    }
}

TEST_F(SpawnManagerTest, ASpanEndingWithinTheFilledRoomIsIgnored) {
    manager = MakeManager({MakeRule({"a", 2, 100.f})});
    manager->UpdateSpawning(*terrain, 10, 30);
    // The only object stands at 7 with radius 2, so the ground is filled up to 9.
    ASSERT_EQ(manager->MinSpawnPosX(), 9);
    // An end at 9.5 is still ignored and one at 10 is kept, so the end is compared in whole units.
    manager->AddSpawnAvoidance(Vector3(0.f), Vector3(9.5f, 0.f, 0.f));
    EXPECT_TRUE(manager->SpawnAvoidances().empty());
    manager->AddSpawnAvoidance(Vector3(0.f), Vector3(10.f, 0.f, 0.f));
    EXPECT_EQ(manager->SpawnAvoidances().size(), 1u);
}

TEST_F(SpawnManagerTest, DirectSpawnsKeepTheLimitUnlessToldAndAlwaysTheBlacklist) {
    SpawnParams* rule = MakeRule({"a", 2, 5.f, 1});
    manager = MakeManager({});
    EXPECT_TRUE(manager->ManualSpawn(rule, Vector3(5.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::None));
    // The first object is still active and uses up the limit of 1. The rotation is the identity,
    // with w first.
    EXPECT_FALSE(manager->ManualSpawn(rule, Vector3(6.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::None)) << "limit of 1";
    EXPECT_TRUE(manager->ManualSpawn(rule, Vector3(7.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll));
    rule->requiredDistance = 100;
    // Lifting the spawn limit leaves the required distance in force, and 8 is short of 100.
    EXPECT_FALSE(manager->ManualSpawn(rule, Vector3(8.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreSpawnLimit));
    EXPECT_TRUE(manager->ManualSpawn(rule, Vector3(8.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll));
    // The flat slope's only curve is named "flat": no flag gets past the blacklist.
    rule->blackListCurves = {"flat"};
    rule->blackListCurveDistance = 10;
    EXPECT_FALSE(manager->ManualSpawn(rule, Vector3(9.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll));
    // A static object keeps its own room free of the walk.
    rule->blackListCurves.clear();
    // Only now does the prefab become static, so the earlier direct spawns left no span behind.
    rule->prefabs[0]->SetStatic(true);
    // The rule list is empty, so this walk places nothing. It moves the front to 40, and the
    // object at 60 is then ahead of it.
    manager->UpdateSpawning(*terrain, 10, 30);
    EXPECT_TRUE(manager->ManualSpawn(rule, Vector3(60.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll));
    ASSERT_EQ(manager->SpawnAvoidances().size(), 1u);
    // The span is the object's x less and plus its radius of 2.
    EXPECT_FLOAT_EQ(manager->SpawnAvoidances()[0].startPos.x, 58.f);
    EXPECT_FLOAT_EQ(manager->SpawnAvoidances()[0].endPos.x, 62.f);
}

TEST_F(SpawnManagerTest, CullingRecyclesBehindAndMovingObjectsAhead) {
    SpawnParams* still = MakeRule({"still", 2, 5.f});
    SpawnParams* moving = MakeRule({"moving", 2, 5.f, 10, 0, false, 0.5f, -90.f, true});
    manager = MakeManager({});
    // Each pair stands one unit to either side of a limit: 49 and 51 around 50, then 601 and 599
    // around 600. The two far ahead belong to the dynamic rule.
    GameObject* behind = manager->ManualSpawn(still, Vector3(49.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll);
    GameObject* kept = manager->ManualSpawn(still, Vector3(51.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll);
    GameObject* ahead = manager->ManualSpawn(moving, Vector3(601.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll);
    GameObject* near = manager->ManualSpawn(moving, Vector3(599.f, 0.f, 0.f), {1, 0, 0, 0}, Flags::IgnoreAll);
    // Left edge 100 - cull distance 50; right edge 200 + max(spawnDistance 10, 400).
    manager->UpdateCulling(100, 200);
    // Culled objects go back to the pool switched off and are not destroyed, so these pointers can
    // still be read.
    EXPECT_FALSE(behind->activeSelf());
    EXPECT_TRUE(kept->activeSelf());
    EXPECT_FALSE(ahead->activeSelf());
    EXPECT_TRUE(near->activeSelf());
}

TEST_F(SpawnManagerTest, DisablingRemovesEveryObjectAndStartsTheWalkAfresh) {
    manager = MakeManager({MakeRule({"a"})});
    manager->UpdateSpawning(*terrain, 10, 30);
    ASSERT_EQ(Spawned().size(), 4u);
    // Spawned objects lie under the manager's container and carry their prefab's name, so a path
    // finds one of them.
    PoolRef first(GameObject::Find(manager->Container()->name() + "/a"));
    // The handle must hold an object now, or the check for null further down would prove nothing.
    ASSERT_TRUE(first.Ref());
    manager->SetEnabled(false);
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(first.Ref(), nullptr) << "a handle reads empty once its object is removed";
    EXPECT_EQ(manager->CurrentPosX(), SpawnManager::kNotStarted);
    manager->SetEnabled(true);
    manager->UpdateSpawning(*terrain, 20, 40);
    // The walk starts again at 20 - 5 = 15, so the first object is at 17. Had it gone on from its
    // old front past 40, the ground up to there would have stayed empty.
    EXPECT_EQ(Spawned(), (std::vector<std::string>{"a@17", "a@27", "a@37", "a@47"}));
}

TEST_F(SpawnManagerTest, ASeedQueuesAtTheWalkFrontOnlyDuringARun) {
    SpawnParams* rule = MakeRule({"a"});
    manager = MakeManager({});
    auto* go = GameObject::Create("Seed");
    go->SetActive(false);
    go->transform().SetPosition(Vector3(300.f, 0.f, 0.f));
    auto* seed = go->AddComponent<SpawnSeed>();
    seed->spawnParams = rule;
    // Rule and count are both set, so the empty queue comes from there being no run and not from a
    // seed without data.
    seed->count = 2;
    go->SetActive(true);
    // No game manager, so no run has started.
    EXPECT_TRUE(manager->QueuedSpawns().empty());
    // The blocker needs no run: it adds its span as soon as it is created. It stands at the origin
    // and the span ends at 10.
    auto* blocker = GameObject::Create("Blocker")->AddComponent<SpawnBlocker>();
    (void)blocker;
    ASSERT_EQ(manager->SpawnAvoidances().size(), 1u);
    EXPECT_FLOAT_EQ(manager->SpawnAvoidances()[0].endPos.x, 10.f);
}

TEST_F(SpawnManagerTest, BadSpawnDataIsRefusedNamingTheObjectAndField) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ski-spawn-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    engine::World::Get().SetDataPath(dir.string());
    struct Case {
        const char* rule;
        const char* expected;
    };
    // Each rule is the inside of a JSON component and breaks one thing only. A bad field is
    // reported with the object, the type and the field, a missing template with the object and the
    // template's name.
    const Case cases[] = {
        {R"("prefabs": [{"template": "Thing"}], "radius": -1)", "/Rule: SpawnParams.radius: must not be negative"},
        {R"("prefabs": [])", "/Rule: SpawnParams.prefabs: must name at least one template"},
        {R"("prefabs": [{"template": "Missing"}])", "/Rule: template: template 'Missing'"},
        {R"("prefabs": [{"template": "Thing"}], "minSeparation": 5, "maxSeparation": 1)",
         "/Rule: SpawnParams.maxSeparation"},
    };
    // This template really exists, so the cases that use it can fail only on the field they set.
    // It also has to be written before the first load.
    std::ofstream(dir / "templates/Thing.json") << R"({ "components": [] })";
    for (const Case& c : cases) {
        // The stream is a temporary, closed at the end of the statement, so the whole scene is on
        // disk before it is loaded.
        std::ofstream(dir / "scenes/bad.json")
            << R"({"objects": [{"name": "Rule", "components": [{"type": "SpawnParams", )" << c.rule << "}]}]}";
        std::string error;
        EXPECT_FALSE(engine::World::Get().LoadSceneNow("bad", &error)) << c.rule;
        // Looks for the expected text anywhere in the message, so the message may say more before
        // or after it.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

}  // namespace
