// A frame of the in-run HUD during a combo: the score rising, ten stunt names scored one after
// another with their punches and flying points, the combo thermometer filling, the coin counter
// and the avalanche warning pulsing in its alert; updated and drawn on the null device.
// Goals: at most 0.1 ms for the whole frame; no heap allocation in a frame whose score text did not
// change.
#include "gui/GUIAvalancheWarning.h"
#include "gui/GUIScore.h"
#include "player/Avalanche.h"
#include "scoring/LevelManager.h"
#include "scoring/StuntManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/tween/Tween.h"

#include "GuiBench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "CountingNew.h"

namespace {

class ScriptedStunt : public Stunt {
public:
    void Score(float points, const std::string& name) { AddScore(points, name, 1); }

protected:
    void OnEnable() override {}
    void OnDisable() override {}
};

const std::string kNames[10] = {"后空翻！", "双后空翻！", "滑杆！", "淘金热！", "粉碎！",
                                "Backflip!", "Rail slide!", "Gold rush!", "Hat trick!", "Air mount!"};

struct Hud {
    GUIScore* score = nullptr;
    ScriptedStunt* stunt = nullptr;
};

Hud Build() {
    engine::World::Reset();
    engine::Tween::defaultIgnoreTimeScale = true;
    auto& world = engine::World::Get();
    MakeGuiCameraAndLevels();
    auto* stuntTemplates = engine::GameObject::Create("StuntTemplates");
    stuntTemplates->SetActive(false);
    auto* stuntTemplate = engine::GameObject::Create("Stunt", &stuntTemplates->transform())->AddComponent<ScriptedStunt>();
    auto* stuntsObject = engine::GameObject::Create("Stunts");
    stuntsObject->SetActive(false);
    auto* stunts = stuntsObject->AddComponent<StuntManager>();
    stunts->stunts.emplace_back(stuntTemplate);
    stuntsObject->SetActive(true);
    engine::GameObject::Create("Avalanche")->AddComponent<Avalanche>()->SetEnabled(false);

    Hud hud;
    for (const char* name : {"gui/ScorePanel", "gui/CoinPanel", "gui/ComboPanel", "gui/AvalancheWarning"}) {
        engine::GameObject* t = world.LoadTemplate(name);
        if (!t) std::abort();
        engine::GameObject* copy = engine::Instantiate(*t);
        if (auto* s = copy->GetComponent<GUIScore>()) hud.score = s;
    }
    hud.stunt = dynamic_cast<ScriptedStunt*>(stunts->StuntInstances().front().Get());
    if (!hud.score || !hud.stunt) std::abort();
    world.Step(1.f / 60.f);
    // The game manager's stand-in: the stunt manager's points reach the score display.
    stunts->Reset();
    return hud;
}

void BM_HudFrame_ComboWithTenStuntNames(benchmark::State& state) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, true));
    Hud hud = Build();
    auto& world = engine::World::Get();
    float score = 0.f;
    long frames = 0;
    for (auto _ : state) {
        // A stunt every tenth frame, ten names in turn: the punches and flying points stay in flight.
        if (frames % 10 == 0) {
            const std::string& name = kNames[(frames / 10) % 10];
            hud.stunt->Score(100.f, name);
            hud.score->AddStyle(100.f, StuntManager::Instance()->Combo(), name);
            score += 100.f * float(StuntManager::Instance()->Combo());
        }
        score += 3.f;
        hud.score->SetScore(score, frames % 10 == 0);
        world.Step(1.f / 60.f);
        engine::Graphics::Get().RenderFrame();
        ++frames;
    }
    state.counters["batches"] = engine::Graphics::Get().stats().batches;

    // A steady score: the same value set every frame, as the game manager does between metres.
    for (int i = 0; i < 240; ++i) {
        hud.score->SetScore(score, false);
        world.Step(1.f / 60.f);
        engine::Graphics::Get().RenderFrame();
    }
    const long before = g_allocs.load();
    for (int i = 0; i < 600; ++i) {
        hud.score->SetScore(score, false);
        world.Step(1.f / 60.f);
        engine::Graphics::Get().RenderFrame();
    }
    state.counters["allocs_per_steady_frame"] = double(g_allocs.load() - before) / 600.0;
    engine::World::Reset();
    engine::Graphics::Get().SetDevice(nullptr);
}
BENCHMARK(BM_HudFrame_ComboWithTenStuntNames)->Unit(benchmark::kMicrosecond);

}  // namespace

