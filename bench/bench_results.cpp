// The results screen after a whole run, with its run summary (distance, coins and the statistics the
// run improved) beside the board: a frame of it on the null device, the game's work and its drawing.
// Goal: at most 100 µs a frame.
#include "BenchGame.h"
#include "app/AutoPlayer.h"
#include "core/SkiGameManager.h"
#include "gui/GUIStatSummary.h"

#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// The real game scene, played by the automatic player until its first run's results are up.
bool ReachResults() {
    if (!StartBenchGame("results")) return false;
    std::FILE* sink = std::tmpfile();
    app::AutoPlayer player(app::AutoPlayer::Settings{}, sink);
    for (int frame = 0; frame < 45 * 60 * 10; ++frame) {
        engine::World::Get().Step(1.f / 45.f);
        const SkiGameManager* gm = SkiGameManager::Instance();
        if (gm && gm->state() == SkiGameManager::State::ShowingLeaderboard) break;
        player.OnFrame();
    }
    std::fclose(sink);
    // The panels slide in; the player stays away from the buttons from here on.
    for (int frame = 0; frame < 45; ++frame) engine::World::Get().Step(1.f / 45.f);
    const SkiGameManager* gm = SkiGameManager::Instance();
    const GUIStatSummary* summary = GUIStatSummary::Instance();
    return gm && gm->state() == SkiGameManager::State::ShowingLeaderboard && summary && summary->IsShowing();
}

void BM_ResultsFrameWithRunSummary(benchmark::State& state) {
    static const bool ready = ReachResults();
    if (!ready) {
        state.SkipWithError("the results screen was not reached");
        return;
    }
    // The game's step draws its frame (as the headless game does), now on a device that builds them.
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, true));
    engine::World::Get().Step(1.f / 45.f);
    auto& device = static_cast<engine::NullDevice&>(engine::Graphics::Get().device());
    const uint64_t batchesBefore = device.batches();
    long frameBatches = 0, frames = 0, reused = 0;
    for (auto _ : state) {
        engine::World::Get().Step(1.f / 45.f);
        frameBatches += engine::Graphics::Get().stats().batches;
        reused += engine::Graphics::Get().stats().reusedDraws;
        ++frames;
    }
    const SkiGameManager* gm = SkiGameManager::Instance();
    state.counters["on_results"] = gm && gm->state() == SkiGameManager::State::ShowingLeaderboard ? 1 : 0;
    state.counters["summary_entries"] = double(GUIStatSummary::Instance()->Entries().size());
    state.counters["batches"] = engine::Graphics::Get().stats().batches;
    // Draws a frame took from the frames before, unchanged.
    state.counters["reused_draws"] = frames ? double(reused) / double(frames) : 0.0;
    // 1 when each timed frame was drawn once: the batches the device was handed over those of the frames.
    state.counters["draws_per_frame"] = frameBatches ? double(device.batches() - batchesBefore) / double(frameBatches) : 0.0;
}

}  // namespace

BENCHMARK(BM_ResultsFrameWithRunSummary)->Unit(benchmark::kMicrosecond);
