// A full game frame at 1280x720 in the middle of a run: the sky with its clouds, mountains and sun,
// the four slope layers, 100 animated sprites and the in-run screen, drawn on the null device (the
// game's side alone) and on SDL's software renderer (its rasterising timed apart).
// Goals: at most 0.1 ms of CPU for the frame on the null device; on the software renderer, the
// game's own share (everything but the rasterising) at most 0.3 ms.
#include "BenchGame.h"
#include "app/AutoPlayer.h"
#include "app/FrontEnd.h"
#include "app/Options.h"
#include "core/SkiGameManager.h"
#include "world/AnimatedSprite.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SdlRenderDevice.h"

#include "Smoke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kSprites = 100;

// The real game scene, played by the automatic player until the run is under way, with a crowd of
// skier sprites spread over the view.
bool StartRun() {
    if (!StartBenchGame("look")) return false;
    app::AutoPlayer::Settings settings;
    std::FILE* sink = std::tmpfile();
    app::AutoPlayer player(settings, sink);
    for (int frame = 0; frame < 45 * 20; ++frame) {
        engine::World::Get().Step(1.f / 45.f);
        player.OnFrame();
        const SkiGameManager* gm = SkiGameManager::Instance();
        if (gm && gm->Playing() && frame > 45 * 4) break;
    }
    std::fclose(sink);
    const SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm || !gm->Playing()) return false;

    engine::GameObject* skier = engine::World::Get().LoadTemplate("player/Skier");
    engine::Transform* spriteTemplate = skier ? skier->transform().Find("Sprite") : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!spriteTemplate || !camera) return false;
    const engine::Vector3 c = camera->transform().position();
    for (int i = 0; i < kSprites; ++i) {
        auto* go = engine::Instantiate(spriteTemplate->gameObject());
        go->transform().SetPosition(c + engine::Vector3(float(i % 10) * 4.f - 18.f, float(i / 10) * 2.5f - 11.f, 30.f));
        if (auto* s = go->GetComponent<AnimatedSprite>()) s->PlayAnimation(i % 2 ? "glide" : "idle");
    }
    engine::World::Get().Step(1.f / 45.f);
    return true;
}

// Started once for the whole program; each benchmark draws the same frame on its own device.
bool Ready(std::unique_ptr<engine::RenderDevice> device) {
    static const bool started = StartRun();
    if (!started) return false;
    engine::Graphics::Get().SetDevice(std::move(device));
    engine::Graphics::Get().RenderFrame();  // textures and glyphs reach the device once
    return true;
}

void BM_GameFrame_NullDevice(benchmark::State& state) {
    if (!Ready(std::make_unique<engine::NullDevice>(1280, 720, true))) {
        state.SkipWithError("the run did not start");
        return;
    }
    for (auto _ : state) engine::Graphics::Get().RenderFrame();
    state.counters["batches"] = engine::Graphics::Get().stats().batches;
    state.counters["triangles"] = engine::Graphics::Get().stats().triangles;
}

void BM_GameFrame_SoftwareRenderer(benchmark::State& state) {
    if (!Ready(engine::SdlRenderDevice::CreateSoftware(1280, 720))) {
        state.SkipWithError("the run did not start");
        return;
    }
    double rasterise = 0;
    for (auto _ : state) {
        engine::Graphics::Get().RenderFrame();
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        engine::Graphics::Get().device().Present();
        rasterise += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.counters["rasterise_ms"] = rasterise / double(state.iterations());
    state.counters["batches"] = engine::Graphics::Get().stats().batches;
}

}  // namespace

BENCHMARK(BM_GameFrame_NullDevice)->Unit(benchmark::kMicrosecond);
// Rasterising is untimed but slow, so a fixed count keeps the run short.
BENCHMARK(BM_GameFrame_SoftwareRenderer)->Unit(benchmark::kMicrosecond)->Iterations(BenchIterations(100));
