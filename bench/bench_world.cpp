// The slope and its physics: building a terrain chunk, one swept-circle query, and a fixed step of
// a thousand bodies riding the default slope.
#include "world/Cave.h"
#include "world/CircleCollider.h"
#include "world/Terrain.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

// A world with a main camera at the origin and the default game-layer slope built in front of it.
struct Slope {
    Terrain* terrain = nullptr;
    engine::Camera* camera = nullptr;

    explicit Slope(float orthographicSize = 12.f) {
        engine::World::Reset();
        engine::Debug::SetEchoLevel(engine::LogType::Error);
        engine::Random::InitState(42);
        engine::Time::SetFixedDeltaTime(1.f / 22.5f);
        auto* cam = GameObject::Create("Main Camera");
        cam->SetActive(false);
        camera = cam->AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        camera->orthographicSize = orthographicSize;
        cam->transform().SetPosition({0.f, 0.f, -40.f});
        cam->SetActive(true);
        GameObject* prefab = engine::World::Get().LoadTemplate("world/TerrainGame");
        if (!prefab) std::abort();
        terrain = engine::Instantiate(*prefab)->GetComponent<Terrain>();
        terrain->GenerateInitialChunks();
    }
    ~Slope() { engine::World::Reset(); }
};

void BM_GenerateTerrainChunk(benchmark::State& state) {
    Slope slope;
    const size_t chunks = slope.terrain->Chunks().size();
    for (auto _ : state) {
        // Disabling frees every chunk; the initial generation builds them all again.
        slope.terrain->SetEnabled(false);
        slope.terrain->SetEnabled(true);
        slope.terrain->GenerateInitialChunks();
        benchmark::DoNotOptimize(slope.terrain->Chunks().back());
    }
    // Seconds per chunk.
    state.counters["per_chunk"] = benchmark::Counter(double(state.iterations() * chunks),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GenerateTerrainChunk);

// A whole cave grown over the default slope, from its entrance to its built strips; the figure that
// matters is the time per segment.
void BM_GrowCave(benchmark::State& state) {
    Slope slope(40.f);
    // The view moves on so that the slope is built past the cave's end.
    slope.camera->transform().SetPosition({100.f, 0.f, -40.f});
    for (int frame = 0; frame < 10; ++frame) engine::World::Get().Step(1.f / 60.f);
    auto* go = GameObject::Create("Cave");
    go->SetActive(false);
    go->transform().SetPosition({0.f, 0.f, 0.f});
    Cave* cave = go->AddComponent<Cave>();
    go->SetActive(true);
    int segments = 0;
    for (auto _ : state) {
        go->SetActive(false);
        go->SetActive(true);
        cave->Grow();
        segments += cave->CurrentSegmentIndex();
    }
    if (!cave->Generated()) state.SkipWithError("the slope ended before the cave");
    state.counters["per_segment"] =
        benchmark::Counter(double(segments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowCave);

void BM_SweptCircleQuery(benchmark::State& state) {
    Slope slope;
    // Bodies across the view, a little above the surface, falling and sliding at a run's speeds.
    std::vector<Vector3> positions, velocities;
    engine::Random::InitState(7);
    for (int i = 0; i < 256; ++i) {
        const float x = engine::Random::Range(-15.f, 15.f);
        float h = 0.f;
        slope.terrain->GetHeight(x, h);
        positions.push_back({x, h + engine::Random::Range(0.4f, 1.2f), 0.f});
        velocities.push_back({engine::Random::Range(5.f, 40.f), engine::Random::Range(-25.f, 5.f), 0.f});
    }
    const float dt = engine::Time::fixedDeltaTime();
    size_t i = 0, hits = 0;
    GeometryUtils::ContactInfo contact;
    for (auto _ : state) {
        contact.Invalidate();
        hits += slope.terrain->TestCircleCollision(positions[i], 0.5f, velocities[i], dt, 0, contact);
        benchmark::DoNotOptimize(contact);
        i = (i + 1) & 255;
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_SweptCircleQuery);

void BM_FixedStepOfBodies(benchmark::State& state) {
    const int count = int(state.range(0));
    // A view wide enough that every body is swept, none only snapped.
    Slope slope(30.f);
    std::vector<CircleCollider*> bodies;
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::Create("Body");
        go->SetActive(false);
        auto* body = go->AddComponent<CircleCollider>();
        body->radius = 0.5f;
        body->drag = 0.01f;  // so they keep to a run's speeds
        body->maxCollisionSteps = 2;
        bodies.push_back(body);
    }
    auto place = [&] {
        for (int i = 0; i < count; ++i) {
            const float x = -20.f + 40.f * float(i) / float(count);
            float h = 0.f;
            slope.terrain->GetHeight(x, h);
            GameObject& go = bodies[size_t(i)]->gameObject();
            go.SetActive(false);
            go.transform().SetPosition({x, h + 0.6f, 0.f});
            go.SetActive(true);
        }
    };
    place();
    const float dt = engine::Time::fixedDeltaTime();
    int steps = 0;
    for (auto _ : state) {
        // One frame holding exactly one physics step; the bodies' drawing step is part of it.
        engine::World::Get().Step(dt);
        if (++steps % 45 == 0) {  // two seconds on, before they ride out of the built slope
            state.PauseTiming();
            place();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_FixedStepOfBodies)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
