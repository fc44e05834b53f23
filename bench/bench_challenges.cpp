// A run's frame with three active challenges listening: a distance and a height measured every
// physics step and a count fed by hazard hits, with the challenge list on screen refreshing its
// rows and the banner sliding; updated and drawn on the null device.
// Goal: at most 0.1 ms for the whole drawn frame.
#include "core/SkiGameManager.h"
#include "gui/GUIAchievementList.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "player/Hazard.h"
#include "player/Player.h"
#include "scoring/Achievement.h"
#include "scoring/AchievementManager.h"
#include "scoring/Achievements.h"
#include "scoring/LevelManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/tween/Tween.h"

#include "GuiBench.h"
#include "tests/platform/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class BenchForm : public Player {};

void BM_RunFrame_ThreeActiveChallenges(benchmark::State& state) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, true));
    // The challenges keep their progress in the profile, as in a run.
    platform_test::TempFolder folder("bench-challenges");
    platform::Folders::Configure(folder.path());
    engine::World::Reset();
    platform::PlayerPrefs::ResetForTesting();
    CloudFileManager::ResetForTesting();
    GameState::ResetForTesting();
    GameState::Synchronise();
    engine::Tween::defaultIgnoreTimeScale = true;
    auto& world = engine::World::Get();
    MakeGuiCameraAndLevels();
    // The list and the banner name "/GameManager"; an idle manager (never woken) lets them refresh
    // their rows as in a run, where without one their update returns at once.
    auto* managerObject = engine::GameObject::Create("GameManager");
    managerObject->SetActive(false);
    managerObject->AddComponent<SkiGameManager>();

    auto* templates = engine::GameObject::Create("Templates");
    templates->SetActive(false);
    auto* distance = engine::GameObject::Create("distance", &templates->transform())->AddComponent<Achievement_Distance>();
    distance->requiredDistance = 1e9f;
    distance->persistentMode = Achievement_Distance::PersistentMode::WithinLevel;
    distance->description = "CH_SKI_1000";
    auto* height = engine::GameObject::Create("height", &templates->transform())->AddComponent<Achievement_Height>();
    height->requiredHeight = 1e9f;
    height->description = "CH_AIR_4";
    auto* hits = engine::GameObject::Create("hits", &templates->transform())->AddComponent<Achievement_HitHazard>();
    hits->requiredCount = 1 << 30;
    hits->description = "CH_ROCK_1";

    auto* go = engine::GameObject::Create("Challenges");
    go->SetActive(false);
    auto* manager = go->AddComponent<AchievementManager>();
    manager->achievements = {distance, height, hits};
    for (const char* name : {"gui/AchievementList", "gui/AchievementComplete"}) {
        engine::GameObject* t = world.LoadTemplate(name);
        if (!t) std::abort();
        engine::Instantiate(*t, &go->transform());
    }
    go->SetActive(true);
    manager->PopulateActiveAchievements();

    auto* formObject = engine::GameObject::Create("Form");
    auto* form = formObject->AddComponent<BenchForm>();
    auto* rock = engine::GameObject::Create("Rock")->AddComponent<Hazard>();
    world.Step(1.f / 60.f);
    GUIAchievementList* list = GUIAchievementList::Instance();
    if (!list || manager->ActiveAchievements().size() != 3) std::abort();
    list->Show(GUIAchievementList::ShowPosition::BottomLeft, true);

    long frames = 0;
    for (auto _ : state) {
        formObject->transform().SetPosition({float(frames) * 0.3f, 2.f + float(frames % 40) * 0.1f, 0.f});
        if (frames % 30 == 0) Player::OnPlayerHitHazard(form, rock);
        world.Step(1.f / 60.f);
        engine::Graphics::Get().RenderFrame();
        ++frames;
    }
    state.counters["rows"] = double(list->Entries().size());
    engine::World::Reset();
    engine::Graphics::Get().SetDevice(nullptr);
    platform::Folders::Configure(std::nullopt);
}
BENCHMARK(BM_RunFrame_ThreeActiveChallenges)->Unit(benchmark::kMicrosecond);

}  // namespace
