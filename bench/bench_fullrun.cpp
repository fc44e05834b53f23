// Five minutes of the game, headless on the null device, played by the automatic player: the game
// scene loads, the title comes up, runs are skied until the avalanche catches the skier, the
// end-of-run screens pass and the next run starts; undrawn, and drawn as headless runs are.
// Goals: at most 0.5 s of wall time undrawn, 0.3 s drawn, and 100 MB of peak memory.
#include "app/AutoPlayer.h"
#include "app/FrontEnd.h"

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

#include "Smoke.h"
#include "tests/platform/TempFolder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

namespace {

constexpr int kFrameRate = 45;
// In the test suite's run, a quarter of a minute.
const float kMinutes = SmokeRun() ? 0.25f : 5.f;

// From a first start of the game (a fresh profile) to five minutes later; the runs that ended.
int PlayFiveMinutes(std::FILE* out, bool draw) {
    platform_test::TempFolder folder("bench-fullrun");
    platform::Folders::Configure(folder.path());
    engine::World::Reset();
    engine::Input::Reset();
    platform::PlayerPrefs::ResetForTesting();
    CloudFileManager::ResetForTesting();
    GameState::ResetForTesting();
    engine::Random::InitState(7);
    if (!engine::World::Get().LoadSceneNow("ski")) std::abort();
    if (draw) app::DrawEachFrame();

    app::AutoPlayer::Settings settings;
    settings.runs = 1000;
    settings.giveUpAfter = 1e9f;  // the frame count ends the five minutes
    app::AutoPlayer player(settings, out);
    const int frames = int(kMinutes * 60.f) * kFrameRate;
    for (int i = 0; i < frames && !player.Done(); ++i) {
        engine::World::Get().Step(1.f / float(kFrameRate));
        player.OnFrame();
    }
    const int runs = player.RunsDone();
    engine::World::Reset();
    platform::Folders::Configure(std::nullopt);
    return runs;
}

void FiveMinutes(benchmark::State& state, bool draw) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, draw));
    std::FILE* out = std::fopen("/dev/null", "w");
    if (!out) std::abort();
    int runs = 0;
    for (auto _ : state) runs = PlayFiveMinutes(out, draw);
    std::fclose(out);
    engine::Graphics::Get().SetDevice(nullptr);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["runs_ended"] = runs;
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}
void BM_FiveMinutesOfPlay(benchmark::State& state) { FiveMinutes(state, false); }
void BM_FiveMinutesOfPlayDrawn(benchmark::State& state) { FiveMinutes(state, true); }
BENCHMARK(BM_FiveMinutesOfPlay)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));
BENCHMARK(BM_FiveMinutesOfPlayDrawn)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

}  // namespace
