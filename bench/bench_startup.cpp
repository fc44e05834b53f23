// Start-up with the full catalog, headless on the null device. From the first scene (the publisher
// bridge logs the device in) through the launcher to the first frame of the title, on a first start
// (no profile yet); the launcher's two-second intro is stepped at 45 frames per second and its game
// time is not counted, only the wall time of the work. Goal: at most 0.5 s. The catalog itself: every
// item template read and built, then every set equipping its item by copy. Goal: at most 20 ms.
#include "core/SkiGameManager.h"
#include "items/ItemManager.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "publisher/KarvexSDKManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ski-bench-startup-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void Forget() {
    engine::World::Reset();
    engine::Input::Reset();
    platform::PlayerPrefs::ResetForTesting();
    CloudFileManager::ResetForTesting();
    GameState::ResetForTesting();
    KarvexSDKManager::ResetForTesting();
}

// The item templates the game scene's catalog names, set by set.
std::vector<std::pair<std::string, std::vector<std::string>>> CatalogOfTheGameScene() {
    std::ifstream in(engine::World::Get().DataPath() + "/scenes/ski.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::vector<std::pair<std::string, std::vector<std::string>>> sets;
    for (const auto& object : scene["objects"]) {
        if (object.value("name", "") != "ItemManager") continue;
        for (const auto& child : object["children"]) {
            const auto& components = child.value("components", nlohmann::json::array());
            if (components.empty() || components[0].value("type", "") != "ItemSet") continue;  // the boosters
            std::vector<std::string> items;
            for (const auto& ref : components[0]["items"]) items.push_back(ref["template"].get<std::string>());
            sets.emplace_back(child["name"].get<std::string>(), std::move(items));
        }
    }
    return sets;
}

void BM_StartupToTitle(benchmark::State& state) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, false));
    constexpr float kStep = 1.f / 45.f;
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        platform::Folders::Configure(folder.path.string());
        Forget();
        state.ResumeTiming();

        auto& world = engine::World::Get();
        if (!world.LoadSceneNow(world.SceneNameAt(0).value_or("start"))) std::abort();
        int frames = 0;
        for (; frames < 45 * 10; ++frames) {
            const SkiGameManager* gm = SkiGameManager::Instance();
            if (gm && gm->state() == SkiGameManager::State::Title) break;
            world.Step(kStep);
        }
        if (!SkiGameManager::Instance()) std::abort();
        state.counters["frames"] = frames;

        state.PauseTiming();
        Forget();
        platform::Folders::Configure(std::nullopt);
        state.ResumeTiming();
    }
    engine::Graphics::Get().SetDevice(nullptr);
}
BENCHMARK(BM_StartupToTitle)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CatalogLoad(benchmark::State& state) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    Folder folder;
    platform::Folders::Configure(folder.path.string());
    Forget();
    GameState::Synchronise();
    const auto catalog = CatalogOfTheGameScene();
    size_t itemCount = 0;
    for (auto _ : state) {
        auto& world = engine::World::Get();
        auto* managerObject = engine::GameObject::Create("ItemManager");
        auto* manager = managerObject->AddComponent<ItemManager>();
        itemCount = 0;
        for (const auto& [setName, items] : catalog) {
            auto* set = engine::GameObject::Create(setName, &managerObject->transform())->AddComponent<ItemSet>();
            for (const std::string& path : items) {
                engine::GameObject* t = world.LoadTemplate(path);
                if (!t) std::abort();
                set->items.push_back(t->GetComponent<Item>());
                ++itemCount;
            }
            set->defaultIndex = setName == "gizmo" || setName == "upgrade" || setName == "powerup" || setName == "product" ? -1 : 0;
            set->canEquipItems = setName != "product";
            manager->itemSets.push_back(set);
        }
        manager->Load();
        benchmark::DoNotOptimize(manager->GetItemSet("slope")->CurrentInstance());

        state.PauseTiming();
        engine::World::Reset();  // the template store goes too: the next load reads every file again
        GameState::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::Synchronise();
        state.ResumeTiming();
    }
    state.counters["items"] = double(itemCount);
    Forget();
    platform::Folders::Configure(std::nullopt);
}
BENCHMARK(BM_CatalogLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
