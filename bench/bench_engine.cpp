// Engine core: frame overhead per active component, the delayed-call scheduler, instantiation,
// and heap allocations per frame in a steady scene.
#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "CountingNew.h"

namespace {
// The component under test: its Update does one addition, so a frame's time is mostly the engine's
// own overhead. Fields exposes a number, a reference and a vector, but not m_x.
class Mover : public engine::Behaviour {
public:
    float speed = 1.f;
    engine::Ref<engine::GameObject> link;
    std::vector<float> table{1, 2, 3};
    void Fields(engine::FieldVisitor& f) override {
        f("speed", speed);
        f("link", link);
        f("table", table);
    }
    // BM_DelayedCalls passes this string to Invoke, so the two spellings must match.
    void Methods(engine::MethodTable& m) override { m("Tick", &Mover::Tick); }
    void Tick() { speed += 1.f; }

protected:
    void Update() override { m_x += speed; }

private:
    float m_x = 0;
};

void BM_FramePerActiveComponent(benchmark::State& state) {
    engine::World::Reset();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("m")->AddComponent<Mover>();
    // One untimed step first, which keeps first-frame work out of the measurement.
    engine::World::Get().Step(1.f / 60.f);
    for (auto _ : state) engine::World::Get().Step(1.f / 60.f);
    // Rate plus invert gives time divided by (iterations * n), in seconds: a 5 us frame over 1000
    // movers gives 5e-9, shown as 5n.
    state.counters["ns_per_component"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerActiveComponent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameAllocations(benchmark::State& state) {
    engine::World::Reset();
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("m")->AddComponent<Mover>();
    // Ten frames let first-frame allocations happen before the counter is read.
    for (int i = 0; i < 10; ++i) engine::World::Get().Step(1.f / 60.f);
    long before = g_allocs.load();
    long frames = 0;
    for (auto _ : state) {
        engine::World::Get().Step(1.f / 60.f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(g_allocs.load() - before) / double(frames);
}
BENCHMARK(BM_SteadyFrameAllocations);

void BM_DelayedCalls(benchmark::State& state) {
    engine::World::Reset();
    std::vector<Mover*> movers;
    for (int i = 0; i < 100; ++i) movers.push_back(engine::GameObject::Create("m")->AddComponent<Mover>());
    for (auto _ : state) {
        // Ten rounds over 100 movers queue 1000 calls per iteration; the item count below must
        // change with either number.
        for (int k = 0; k < 10; ++k)
            for (auto* m : movers) m->Invoke("Tick", 0.f);
        engine::World::Get().Step(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DelayedCalls)->Unit(benchmark::kMicrosecond);

void BM_Instantiate20ObjectTemplate(benchmark::State& state) {
    engine::World::Reset();
    auto* root = engine::GameObject::Create("Template");
    root->SetActive(false);
    root->AddComponent<Mover>();
    engine::Transform* parent = &root->transform();
    for (int i = 1; i < 20; ++i) {
        // Every fourth part hangs from the root, the others from the part before: chains 1-3, 4-7,
        // 8-11, 12-15 and 16-19, which with the root make 20 objects.
        auto* go = engine::GameObject::Create("part", i % 4 == 0 ? &root->transform() : parent);
        // Each part refers back to the root, so the template holds references within its own
        // hierarchy.
        go->AddComponent<Mover>()->link = root;
        parent = &go->transform();
    }
    for (auto _ : state) {
        auto* copy = engine::Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        // Destroying the copy is untimed, and doing it each iteration keeps the world from
        // growing.
        state.PauseTiming();
        engine::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate20ObjectTemplate)->Unit(benchmark::kMicrosecond);
}  // namespace
