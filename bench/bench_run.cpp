// A run in progress in the real game scene (the game manager, the player's skier, the terrains, the
// avalanche, the HUD and everything spawned so far), headless: one physics step, and one frame at the
// game's frame rate, undrawn and drawn on the null device (as headless runs draw). The drawn frame
// counts its heap allocations and device batches. Goals: at most 30 us of CPU for the drawn frame,
// no allocation in a steady frame, at most 40 device batches a frame.
#include "app/AutoPlayer.h"
#include "app/FrontEnd.h"
#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "player/Avalanche.h"
#include "player/CoinMagnet.h"
#include "player/Collectable.h"
#include "player/Player.h"
#include "world/Cave.h"
#include "world/Terrain.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"

#include "BenchGame.h"
#include "CountingNew.h"

#include <benchmark/benchmark.h>

#include "CountingNew.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The game scene with a run under way; the skier taps now and then, as a player would.
struct Run {
    BenchWorld world;
    int frame = 0;

    explicit Run(bool draw = false) : world("run", draw) {
        Step(1.f / 45.f, 90);  // to the title
        SkiGameManager* gm = SkiGameManager::Instance();
        if (!gm) std::abort();
        gm->StartSkiing();
        for (int i = 0; i < 45 * 30 && gm->state() != SkiGameManager::State::Playing; ++i) Step(1.f / 45.f, 1);
        if (!Player::Instance()) std::abort();
        Step(1.f / 45.f, 45 * 10);  // ten seconds down the slope
    }
    // The automatic player's frames: it skis as a player would, so a run lasts, and from the end of a
    // run it goes through the results to the next one.
    void PlayerStep(float dt) {
        MakePlayer();
        engine::World::Get().Step(dt);
        player->OnFrame();
    }
    void MakePlayer() {
        if (!player) {
            quiet = std::fopen("/dev/null", "w");
            app::AutoPlayer::Settings settings;
            settings.runs = 0;
            settings.giveUpAfter = 1e9f;  // long benchmarks play for more than its half hour
            player = std::make_unique<app::AutoPlayer>(settings, quiet ? quiet : stdout);
        }
    }
    // Played on until a run is under way again.
    void ToARun() {
        if (!player) PlayerStep(1.f / 45.f);  // the automatic player takes over even when a run is under way
        for (int i = 0; i < 45 * 120 && !Playing(); ++i) PlayerStep(1.f / 45.f);
        if (!Playing()) {
            const SkiGameManager* gm = SkiGameManager::Instance();
            std::fprintf(stderr, "bench_run: no run under way after two minutes of play, in state %s (for %.1f s)\n",
                         gm ? SkiGameManager::StateName(gm->state()) : "none", gm ? double(gm->StateTimer()) : 0.0);
            std::abort();
        }
    }
    // A run that ended is played on to the next with the clock stopped; true when that happened, so
    // that a benchmark sets up again what the new run's world does not have.
    bool ResumeIfEnded(benchmark::State& state) {
        if (Playing()) return false;
        state.PauseTiming();
        ToARun();
        state.ResumeTiming();
        return true;
    }
    // One frame `dt` long of a run under way, played by the automatic player, and the heap
    // allocations the game made in it (the automatic player's own are not the game's). Frames are
    // counted, and those that ended with the run still under way.
    long PlayingFrame(benchmark::State& state, float dt = 1.f / 45.f) {
        ResumeIfEnded(state);
        MakePlayer();
        const long before = g_allocs.load(std::memory_order_relaxed);
        engine::World::Get().Step(dt);
        const long allocs = g_allocs.load(std::memory_order_relaxed) - before;
        player->OnFrame();
        ++frames;
        playingFrames += Playing();
        return allocs;
    }
    long frames = 0, playingFrames = 0;
    // The share of the timed frames that a run was under way in: 1 when the benchmark measured what
    // its name says.
    double PlayingShare() const { return frames ? double(playingFrames) / double(frames) : 0.0; }
    static bool Playing() {
        const SkiGameManager* gm = SkiGameManager::Instance();
        return gm && gm->state() == SkiGameManager::State::Playing && Player::Instance();
    }
    std::unique_ptr<app::AutoPlayer> player;
    std::FILE* quiet = nullptr;
    ~Run() {
        player.reset();
        if (quiet) std::fclose(quiet);
    }
    void Step(float dt, int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Input::BeginFrame();
            // Held for a third of every second and a half.
            const int phase = ++frame % 68;
            if (phase == 0) engine::Input::PointerDown(engine::Input::kMousePointer, engine::Vector2(640.f, 360.f));
            if (phase == 22) engine::Input::PointerUp(engine::Input::kMousePointer, engine::Vector2(640.f, 360.f));
            engine::World::Get().Step(dt);
        }
    }
};

// The counters every run benchmark reports.
void Report(benchmark::State& state, const Run& run, long allocs) {
    state.counters["allocs_per_frame"] = run.frames ? double(allocs) / double(run.frames) : 0.0;
    state.counters["playing"] = run.PlayingShare();
    state.counters["distance"] = SkiGameManager::Instance() ? SkiGameManager::Instance()->CurrentDistance() : 0.f;
}

// A frame exactly one physics step long: the step and the frame's own work, in a run under way.
void BM_RunFixedStep(benchmark::State& state) {
    Run run;
    run.ToARun();
    const float step = engine::Time::fixedDeltaTime();
    long allocs = 0;
    for (auto _ : state) allocs += run.PlayingFrame(state, step);
    Report(state, run, allocs);
}
BENCHMARK(BM_RunFixedStep)->Unit(benchmark::kMicrosecond);

// A frame at 45 frames per second, which takes a physics step every other frame: frames of a run under
// way, played by the automatic player.
void BM_RunFrame(benchmark::State& state) {
    Run run;
    run.ToARun();
    long allocs = 0;
    for (auto _ : state) allocs += run.PlayingFrame(state);
    Report(state, run, allocs);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

// Per-frame drawing counters, averaged over the timed frames.
struct DrawCounters {
    double batches = 0, renderers = 0, triangles = 0;
    int maxBatches = 0;
    long frames = 0;
    void Add() {
        const engine::FrameStats& s = engine::Graphics::Get().stats();
        batches += s.batches;
        renderers += s.renderers;
        triangles += s.triangles;
        maxBatches = std::max(maxBatches, s.batches);
        ++frames;
    }
    void Report(benchmark::State& state) const {
        const double n = double(std::max(1L, frames));
        state.counters["batches"] = batches / n;
        state.counters["max_batches"] = maxBatches;
        state.counters["renderers"] = renderers / n;
        state.counters["triangles"] = triangles / n;
    }
};

// The same frames drawn on the null device: the whole drawing path, its allocations and batches.
void BM_RunFrameDrawn(benchmark::State& state) {
    Run run(true);
    run.ToARun();
    long allocs = 0;
    DrawCounters drawn;
    for (auto _ : state) {
        allocs += run.PlayingFrame(state);
        drawn.Add();
    }
    Report(state, run, allocs);
    drawn.Report(state);
}
BENCHMARK(BM_RunFrameDrawn)->Unit(benchmark::kMicrosecond);

// Twenty AI actors, skiers and birds, kept around the player.
struct Actors {
    std::vector<engine::GameObject*> actors;
    std::vector<engine::GameObject*> prefabs;
    long placed = 0, alive = 0;
    Actors() {
        engine::GameObject* skier = engine::World::Get().LoadTemplate("animals/AISkier");
        engine::GameObject* bird = engine::World::Get().LoadTemplate("animals/Bird");
        if (!skier || !bird) std::abort();
        for (int i = 0; i < 20; ++i) prefabs.push_back(i % 2 ? bird : skier);
        actors.assign(prefabs.size(), nullptr);
        Place();
    }
    // Around the player afresh (a body keeps its own place, so an actor is placed by spawning it
    // there again); the ones still out since the last placing are counted first.
    void Place() {
        // Without the avalanche the run goes on for as long as the benchmark does.
        Avalanche::DestroyAll();
        for (engine::GameObject* a : actors) alive += a && a->activeSelf();
        const Player* player = Player::Instance();
        if (!player) return;
        const engine::Vector3 at = player->transform().position();
        const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
        for (size_t i = 0; i < actors.size(); ++i) {
            if (actors[i] && actors[i]->activeSelf()) Pool::Despawn(actors[i]);
            const float x = at.x - 10.f + float(i) * 2.f;
            float h = at.y;
            if (terrain) terrain->GetHeight(x, h);
            actors[i] = Pool::Spawn(prefabs[i], {x, h + (i % 2 ? 12.f : 0.6f), 0.f}, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
            if (auto* body = actors[i]->GetComponent<CircleCollider>()) body->velocity = engine::Vector3(25.f, 0.f, 0.f);
        }
        placed += long(actors.size());
    }
};

// Frames of a run with twenty actors; every 20 frames (and in a new run) they are placed afresh,
// untimed. `actors_out` is the share of them still out when they are placed again.
template <int kFramesPerStep, bool kDraw>
void RunWithActors(benchmark::State& state) {
    Run run(kDraw);
    run.ToARun();
    Actors actors;
    const float dt = engine::Time::fixedDeltaTime() / float(kFramesPerStep);
    long allocs = 0;
    DrawCounters drawn;
    int n = 0;
    for (auto _ : state) {
        if (run.ResumeIfEnded(state) || ++n % 20 == 0) {
            state.PauseTiming();
            actors.Place();
            state.ResumeTiming();
        }
        allocs += run.PlayingFrame(state, dt);
        drawn.Add();
    }
    Report(state, run, allocs);
    state.counters["actors_out"] = actors.placed > long(actors.actors.size())
                                       ? double(actors.alive) / double(actors.placed - long(actors.actors.size()))
                                       : 0.0;
    if (kDraw) drawn.Report(state);
}
// One physics step of a run with twenty AI actors, and a frame of it at 45 frames per second drawn on
// the null device.
void BM_RunFixedStepWith20Actors(benchmark::State& state) { RunWithActors<1, false>(state); }
void BM_RunFrameWith20Actors(benchmark::State& state) { RunWithActors<2, true>(state); }
BENCHMARK(BM_RunFixedStepWith20Actors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunFrameWith20Actors)->Unit(benchmark::kMicrosecond);

// Fifty coins in flight to the player under the coin magnet, handed over afresh every 20 frames, with
// a built cave on screen, moved back under the player at the same time.
void BM_RunFrameWith50CoinsInFlight(benchmark::State& state) {
    Run run;
    run.ToARun();
    engine::GameObject* cavePrefab = engine::World::Get().LoadTemplate("world/Cave");
    if (!cavePrefab) std::abort();
    engine::GameObject* caveObject = engine::Instantiate(*cavePrefab);
    Cave* cave = caveObject->GetComponent<Cave>();
    auto* magnetObject = engine::GameObject::Create("CoinMagnet");
    auto* magnet = magnetObject->AddComponent<CoinMagnet>();
    engine::GameObject* coin = engine::World::Get().LoadTemplate("pickups/Coin");
    if (!coin) std::abort();
    std::vector<engine::GameObject*> coins(50, nullptr);
    long inFlight = 0, placings = 0;
    auto place = [&] {
        Avalanche::DestroyAll();
        inFlight += magnet->CoinsInFlight();
        ++placings;
        const Player* player = Player::Instance();
        if (!player) return;
        const engine::Vector3 at = player->transform().position();
        for (size_t i = 0; i < coins.size(); ++i) {
            if (coins[i] && coins[i]->activeSelf()) Pool::Despawn(coins[i]);
            const float a = float(i) * 0.7f;
            coins[i] = Pool::Spawn(coin, at + engine::Vector3(40.f * std::cos(a), 40.f * std::sin(a), 0.f),
                                   engine::Quaternion(1.f, 0.f, 0.f, 0.f));
            magnet->Attract(*coins[i]->GetComponent<Collectable>());
        }
        const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
        engine::Vector3 caveAt = at - engine::Vector3(30.f, 0.f, 0.f);
        caveAt.z = 0.f;
        if (terrain) terrain->GetHeight(caveAt.x, caveAt.y);
        caveObject->SetActive(false);
        caveObject->transform().SetPosition(caveAt);
        caveObject->SetActive(true);
        cave->Grow();
    };
    place();
    for (int i = 0; i < 40; ++i) run.PlayerStep(1.f / 45.f);  // the pool and the lists warm
    run.ToARun();
    place();
    inFlight = placings = 0;
    int n = 0;
    long allocs = 0;
    for (auto _ : state) {
        if (run.ResumeIfEnded(state) || ++n % 20 == 0) {
            state.PauseTiming();
            place();
            state.ResumeTiming();
        }
        allocs += run.PlayingFrame(state);
    }
    Report(state, run, allocs);
    // Coins still flying when they are handed over afresh, and the cave's size.
    state.counters["in_flight"] = placings ? double(inFlight) / double(placings) : double(magnet->CoinsInFlight());
    state.counters["cave_points"] = cave->PointCount();
}
BENCHMARK(BM_RunFrameWith50CoinsInFlight)->Unit(benchmark::kMicrosecond);


// A run frame at 45 frames per second, drawn on the null device, with a grind rail ahead of the rider,
// a glider waiting above the slope in an updraft and the rider rolled up in a snowball (a snow drift is
// laid in its path whenever it skis again). All are placed afresh around the player every 20 frames.
// Goal: at most 100 us of CPU a frame.
void BM_RunFrameWithRailGliderAndSnowball(benchmark::State& state) {
    Run run(true);
    Avalanche::DestroyAll();
    auto load = [](const char* path) {
        engine::GameObject* t = engine::World::Get().LoadTemplate(path);
        if (!t) std::abort();
        return t;
    };
    engine::GameObject* prefabs[] = {load("world/Rail"), load("animals/Glider"), load("world/Updraft"),
                                     load("hazards/SnowDrift")};
    engine::GameObject* placed[4] = {};
    const float ahead[4] = {14.f, 22.f, 22.f, 4.f};
    const float above[4] = {0.f, 6.f, 0.f, 1.2f};
    auto place = [&] {
        const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
        const engine::Vector3 at = Player::Instance() ? Player::Instance()->transform().position() : engine::Vector3(0.f);
        const bool rolling = Player::Instance() && Player::Instance()->Category() == "snowball";
        for (int i = 0; i < 4; ++i) {
            if (i == 3 && rolling) continue;  // the drift only to roll the rider up again
            if (placed[i] && placed[i]->activeSelf()) Pool::Despawn(placed[i]);
            const float x = at.x + ahead[i];
            float h = at.y;
            if (terrain) terrain->GetHeight(x, h);
            placed[i] = Pool::Spawn(prefabs[i], {x, h + above[i], 0.f}, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
        }
    };
    place();
    auto& graphics = engine::Graphics::Get();
    long frames = 0, rolling = 0;
    double batches = 0;
    for (auto _ : state) {
        if (!Run::Playing()) {
            state.PauseTiming();
            run.ToARun();
            place();
            state.ResumeTiming();
        }
        run.Step(1.f / 45.f, 1);
        ++frames;
        batches += graphics.stats().batches;
        if (Player::Instance() && Player::Instance()->Category() == "snowball") ++rolling;
        if (frames % 20 == 0) {
            state.PauseTiming();
            place();
            state.ResumeTiming();
        }
    }
    const double n = double(std::max(1L, frames));
    state.counters["snowball_frames"] = double(rolling) / n;
    state.counters["batches"] = batches / n;
    state.counters["distance"] = SkiGameManager::Instance()->CurrentDistance();
}
BENCHMARK(BM_RunFrameWithRailGliderAndSnowball)->Unit(benchmark::kMicrosecond);

}  // namespace
