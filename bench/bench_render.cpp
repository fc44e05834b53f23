// The game's side of drawing a frame of 2,000 textured quads and 20 text meshes: the draw list,
// sorting, vertex transforms and batching, with the meshes' and texts' updates, on the null device
// (which keeps the frame) and on SDL's software renderer (its rasterising timed apart).
// Goal: at most 1 ms of CPU per frame for the game's side.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/TextMesh.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kQuads = 2000, kTexts = 20, kTextures = 8, kLayers = 20;

struct Scene {
    std::vector<engine::MeshFilter*> quads;
    std::vector<engine::TextMesh*> texts;
};

Scene Build() {
    engine::World::Reset();
    Scene s;
    auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 0, -10});
    cam->orthographicSize = 7.5f;
    std::vector<std::shared_ptr<engine::Material>> materials;
    for (int t = 0; t < kTextures; ++t) {
        std::vector<uint8_t> px(64 * 64 * 4, uint8_t(60 + t * 20));
        materials.push_back(engine::Material::Create("m", engine::Texture::Create("t", 64, 64, px)));
    }
    for (int i = 0; i < kQuads; ++i) {
        auto* go = engine::GameObject::Create("Quad");
        go->transform().SetPosition({float(i % 50) * 0.55f - 13.f, float(i / 50) * 0.37f - 7.f, float(i % kLayers)});
        go->transform().SetLocalScale({0.5f, 0.5f, 1});
        auto* f = go->AddComponent<engine::MeshFilter>();
        f->mesh()->SetVertices(engine::Mesh::Builtin("Quad")->vertices());
        f->mesh()->SetUV(engine::Mesh::Builtin("Quad")->uv());
        f->mesh()->SetTriangles(engine::Mesh::Builtin("Quad")->triangles());
        f->mesh()->RecalculateBounds();
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(materials[size_t(i) % materials.size()]);
        s.quads.push_back(f);
    }
    for (int i = 0; i < kTexts; ++i) {
        auto* go = engine::GameObject::Create("Text");
        go->transform().SetPosition({-12.f + float(i % 4) * 6.f, 6.f - float(i / 4) * 3.f, -1});
        auto* t = go->AddComponent<engine::TextMesh>();
        t->characterSize = 0.08f;
        t->text = i % 2 ? "得分 12345 分" : "Score 12345 m";
        s.texts.push_back(t);
    }
    engine::Graphics::Get().RenderFrame();  // glyphs and textures reach the device once
    return s;
}

// What a busy frame changes: every quad's vertices rewritten, every text reworded.
void Animate(Scene& s, int frame) {
    const float wobble = 0.01f * float(frame % 7);
    for (auto* f : s.quads) {
        auto& v = f->mesh()->EditVertices();
        v[0].x = -0.5f - wobble;
        v[3].y = 0.5f + wobble;
        f->mesh()->MarkChanged();
        f->mesh()->RecalculateBounds();
    }
    for (size_t i = 0; i < s.texts.size(); ++i) s.texts[i]->text = (i % 2 ? "得分 " : "Score ") + std::to_string(frame * 7 + int(i));
}

void NullDevice(benchmark::State& state, bool animate) {
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, true));
    Scene s = Build();
    int frame = 0;
    for (auto _ : state) {
        if (animate) Animate(s, ++frame);
        engine::Graphics::Get().RenderFrame();
    }
    state.counters["batches"] = engine::Graphics::Get().stats().batches;
    state.counters["triangles"] = engine::Graphics::Get().stats().triangles;
    engine::World::Reset();
    engine::Graphics::Get().SetDevice(nullptr);
}

void BM_Frame_NullDevice(benchmark::State& state) { NullDevice(state, false); }
void BM_Frame_NullDevice_MeshAndTextUpdates(benchmark::State& state) { NullDevice(state, true); }

// On the software renderer the frame is built and handed over (the game's side), then rasterised
// at the present (the device's side, reported beside it).
void BM_Frame_SoftwareRenderer(benchmark::State& state) {
    engine::Graphics::Get().SetDevice(engine::SdlRenderDevice::CreateSoftware(1280, 720));
    Scene s = Build();
    double rasterise = 0;
    int frame = 0;
    for (auto _ : state) {
        Animate(s, ++frame);
        engine::Graphics::Get().RenderFrame();
        state.PauseTiming();
        auto t0 = std::chrono::steady_clock::now();
        engine::Graphics::Get().device().Present();
        rasterise += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.counters["rasterise_ms"] = rasterise / double(state.iterations());
    state.counters["batches"] = engine::Graphics::Get().stats().batches;
    engine::World::Reset();
    engine::Graphics::Get().SetDevice(nullptr);
}

}  // namespace

BENCHMARK(BM_Frame_NullDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_NullDevice_MeshAndTextUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_SoftwareRenderer)->Unit(benchmark::kMicrosecond);
