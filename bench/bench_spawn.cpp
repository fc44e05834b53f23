// The spawn managers' frame: four layers, thirty rules and about two hundred live objects, with the
// view moving down the slope as in a run, and the heap allocations such a frame makes once the pool
// holds enough objects.
#include "core/Pool.h"
#include "world/SpawnManager.h"
#include "world/Terrain.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "CountingNew.h"

namespace {

using engine::GameObject;
using engine::Vector3;

struct Spawning {
    engine::Camera* camera = nullptr;
    std::vector<Terrain*> terrains;
    std::vector<SpawnManager*> managers;
    float x = 0.f;

    Spawning() {
        engine::World::Reset();
        engine::Debug::SetEchoLevel(engine::LogType::Error);
        engine::Random::InitState(42);
        engine::Time::SetFixedDeltaTime(1.f / 22.5f);
        GameObject::Create("Pool")->AddComponent<Pool>();
        auto* cam = GameObject::Create("Main Camera");
        cam->SetActive(false);
        camera = cam->AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        camera->orthographicSize = 12.f;
        cam->transform().SetPosition({0.f, 0.f, -40.f});
        cam->SetActive(true);
        for (const char* t : {"world/TerrainGame", "world/TerrainForeground1", "world/TerrainBackground1",
                              "world/TerrainBackground2"}) {
            GameObject* prefab = engine::World::Get().LoadTemplate(t);
            if (!prefab) std::abort();
            terrains.push_back(engine::Instantiate(*prefab)->GetComponent<Terrain>());
        }
        for (Terrain* t : terrains) t->GenerateInitialChunks();

        // Thirty rules over the four layers: bare objects, every slope, 20 to 40 apart.
        auto* store = GameObject::Create("Rules");
        store->SetActive(false);
        const TerrainLayer layers[] = {TerrainLayer::Game, TerrainLayer::Foreground1, TerrainLayer::Background1,
                                       TerrainLayer::Background2};
        for (int l = 0; l < 4; ++l) {
            auto* go = GameObject::Create("Spawner");
            go->SetActive(false);
            auto* m = go->AddComponent<SpawnManager>();
            m->terrainLayer = layers[l];
            m->isPrimary = l == 0;
            for (int r = 0; r < (l < 2 ? 8 : 7); ++r) {
                auto* prefab = GameObject::Create("Thing", &store->transform());
                auto* rule = GameObject::Create("Rule", &store->transform())->AddComponent<SpawnParams>();
                rule->prefabs.push_back(prefab);
                rule->minSlope = -90.f;
                rule->maxSlope = 90.f;
                rule->radius = 2;
                rule->minSeparation = 16.f;
                rule->maxSeparation = 34.f;
                rule->maxActiveSpawns = 50;
                m->spawnParamsList.push_back(rule);
            }
            go->SetActive(true);
            managers.push_back(m);
        }
        for (int i = 0; i < 400; ++i) {
            Advance();
            engine::World::Get().Step(1.f / 45.f);
        }
    }
    ~Spawning() { engine::World::Reset(); }

    int Live() const {
        int n = 0;
        for (const auto& table : Pool::Instance()->Items()) n += table->ActiveCount();
        return n;
    }

    // The view of a run at 40 units per second and 45 frames per second.
    void Advance() {
        x += 40.f / 45.f;
        camera->transform().SetPosition({x, 0.f, -40.f});
    }
    void SpawnersOnly() {
        for (size_t i = 0; i < managers.size(); ++i) {
            const Terrain* t = terrains[i];
            const float depth = std::fabs(t->transform().position().z - camera->transform().position().z);
            const int left = int(std::floor(camera->ViewportToWorldPoint(Vector3(0.f, 0.f, depth)).x));
            const int right = int(std::ceil(camera->ViewportToWorldPoint(Vector3(1.f, 0.f, depth)).x));
            managers[i]->UpdateCulling(left, right);
            managers[i]->UpdateSpawning(*t, left, right);
        }
    }
};

void BM_SpawnFrame(benchmark::State& state) {
    Spawning s;
    const int live = s.Live();
    long allocs = 0;
    int64_t frames = 0;
    const int64_t spawnedBefore = SpawnManager::TotalSpawned();
    for (auto _ : state) {
        // The managers' own frame is what is timed; the rest of the world's frame runs untimed.
        s.Advance();
        const long before = g_allocs.load();
        s.SpawnersOnly();
        allocs += g_allocs.load() - before;
        ++frames;
        state.PauseTiming();
        engine::World::Get().Step(1.f / 45.f);  // the terrains grow, the pool ends its frame
        state.ResumeTiming();
    }
    state.counters["live_objects"] = live;
    state.counters["rules"] = 30;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
    // The pool makes one record per spawn (it is what lets a handle read empty once its spawn ends).
    state.counters["spawns_per_frame"] = double(SpawnManager::TotalSpawned() - spawnedBefore) / double(frames);
}
BENCHMARK(BM_SpawnFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

