// Playing well pays: over twenty seeded runs, an automatic player that jumps where the landing is
// soft and backflips when the flight allows goes further on average than one that never taps. Each
// seed is one run from a fresh profile, headless on the null device; the program prints each run and
// the averages, and fails when the stunt player's average is not the longer.
#include "app/AutoPlayer.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"

#include "Smoke.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

namespace {

// One seed in the test suite's run, which checks only that the program runs.
const int kSeeds = SmokeRun() ? 1 : 20;
constexpr int kFrameRate = 45;

using Style = app::AutoPlayer::Style;

app::AutoPlayer::RunResult PlayOneRun(Style style, uint64_t seed) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ski-bench-playwell-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    platform::Folders::Configure(pattern);
    engine::World::Reset();
    engine::Input::Reset();
    platform::PlayerPrefs::ResetForTesting();
    CloudFileManager::ResetForTesting();
    GameState::ResetForTesting();
    engine::Random::InitState(seed);
    if (!engine::World::Get().LoadSceneNow("ski")) std::abort();

    app::AutoPlayer::Settings settings;
    settings.runs = 1;
    settings.style = style;
    settings.giveUpAfter = 1e9f;
    if (SmokeRun()) settings.runTimeLimit = 10.f;
    std::FILE* out = std::fopen("/dev/null", "w");
    app::AutoPlayer player(settings, out);
    for (int i = 0; i < 20 * 60 * kFrameRate && !player.Done(); ++i) {
        engine::World::Get().Step(1.f / float(kFrameRate));
        player.OnFrame();
    }
    std::fclose(out);
    app::AutoPlayer::RunResult result;
    if (!player.Results().empty()) result = player.Results().front();
    engine::World::Reset();
    platform::Folders::Configure(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return result;
}

void BM_StuntsAgainstIdle(benchmark::State& state) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, false));
    double idle = 0.0, stunts = 0.0, points = 0.0;
    int longer = 0;
    for (auto _ : state) {
        idle = stunts = points = 0.0;
        longer = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const auto a = PlayOneRun(Style::Idle, uint64_t(seed));
            const auto b = PlayOneRun(Style::Stunts, uint64_t(seed));
            std::printf("seed %2d: idle %6.0f m, stunts %6.0f m (%5.0f stunt points)\n", seed, double(a.distance),
                        double(b.distance), double(b.stuntPoints));
            idle += a.distance;
            stunts += b.distance;
            points += b.stuntPoints;
            longer += b.distance > a.distance;
        }
    }
    engine::Graphics::Get().SetDevice(nullptr);
    state.counters["idle_m"] = idle / kSeeds;
    state.counters["stunts_m"] = stunts / kSeeds;
    state.counters["stunt_points"] = points / kSeeds;
    state.counters["stunts_longer"] = longer;
    if (!SmokeRun() && stunts <= idle) state.SkipWithError("the stunt player does not go further on average than the idle one");
}
BENCHMARK(BM_StuntsAgainstIdle)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

