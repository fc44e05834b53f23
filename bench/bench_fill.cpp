// What a drawn frame of a run costs the rasteriser: the real game scene with a run under way, played by
// the automatic player, drawn on SDL's software renderer at 1280x720 (the window's own renderer is
// llvmpipe's, which rasterises on the CPU too). Each iteration is one whole frame at 45 frames per
// second: the world's step, the drawing and the rasterising at the present. Counters: the overdraw
// (the pixels the batches cover, summed, over the screen's pixels) and the rasterising's CPU time.
// Goals: overdraw at most 2.0; the whole frame at most half of what it took before the fill cuts.
#include "app/AutoPlayer.h"
#include "app/FrontEnd.h"
#include "app/Options.h"
#include "core/SkiGameManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/SdlRenderDevice.h"

#include "Smoke.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// This thread's CPU time: the machine may be shared, and the rasteriser runs on the calling thread.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Game {
    std::unique_ptr<app::AutoPlayer> player;
    std::FILE* sink = nullptr;
    bool started = false;
    Game() {
        engine::Debug::SetEchoLevel(engine::LogType::Error);
        const auto dir = std::filesystem::temp_directory_path() / "ski-bench-fill";
        std::filesystem::remove_all(dir);
        app::Options options;
        options.headless = true;
        options.dataDir = dir.string();
        options.scene = "ski";
        options.seed = 3;
        std::string error;
        if (!app::StartGame(options, error)) {
            std::fprintf(stderr, "bench_fill: %s\n", error.c_str());
            return;
        }
        engine::Graphics::Get().SetDevice(engine::SdlRenderDevice::CreateSoftware(kWidth, kHeight));
        sink = std::tmpfile();
        app::AutoPlayer::Settings settings;
        settings.runs = 0;
        player = std::make_unique<app::AutoPlayer>(settings, sink);
        started = true;
    }
    ~Game() {
        player.reset();
        if (sink) std::fclose(sink);
    }
    static bool Playing() {
        const SkiGameManager* gm = SkiGameManager::Instance();
        return gm && gm->Playing();
    }
    void Frame() {
        engine::World::Get().Step(1.f / 45.f);
        engine::Graphics::Get().device().Present();
        player->OnFrame();
    }
    // Played on, undrawn and untimed, until a run is well under way.
    bool ToARun() {
        for (int i = 0; i < 45 * 120 && !(Playing() && ++m_playingFor > 45 * 3); ++i) Frame();
        return Playing();
    }
    int m_playingFor = 0;
};

void BM_RunFrame_SoftwareRenderer(benchmark::State& state) {
    static Game game;
    if (!game.started || !game.ToARun()) {
        state.SkipWithError("the run did not start");
        return;
    }
    auto& graphics = engine::Graphics::Get();
    graphics.SetMeasureFill(true);
    double filled = 0, rasterise = 0, batches = 0;
    long frames = 0, playing = 0;
    for (auto _ : state) {
        if (!Game::Playing()) {
            state.PauseTiming();
            game.ToARun();
            state.ResumeTiming();
        }
        engine::World::Get().Step(1.f / 45.f);
        const double t0 = ThreadCpuMs();
        graphics.device().Present();
        rasterise += ThreadCpuMs() - t0;
        filled += graphics.stats().filledPixels;
        batches += graphics.stats().batches;
        game.player->OnFrame();
        ++frames;
        playing += Game::Playing();
    }
    graphics.SetMeasureFill(false);
    const double n = double(frames ? frames : 1);
    state.counters["overdraw"] = filled / n / double(kWidth * kHeight);
    state.counters["rasterise_ms"] = rasterise / n;
    state.counters["batches"] = batches / n;
    state.counters["playing"] = double(playing) / n;
}
// A fixed count of frames along the run, the same for every build compared.
BENCHMARK(BM_RunFrame_SoftwareRenderer)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(300));

}  // namespace
