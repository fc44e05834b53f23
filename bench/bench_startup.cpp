// Start-up with the full catalog, headless on the null device. From the first scene (the publisher
// bridge logs the device in) through the launcher to the first frame of the title, on a first start
// (no profile yet); the launcher's two-second intro is stepped at 45 frames per second and its game
// time is not counted, only the work. Each start-up runs in a fresh process (forked before anything is
// loaded), so no cache of an earlier one helps it; its time is that process's CPU time, and its peak
// memory is reported. Goals: at most 50 ms of CPU, at most 25 MB of peak memory. The catalog itself: every
// item template read and built, then every set equipping its item by copy. Goal: at most 20 ms.
#include "core/SkiGameManager.h"
#include "items/ItemManager.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "publisher/KarvexSDKManager.h"
#include "publisher/UCLauncher.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"

#include "Smoke.h"
#include "tests/platform/TempFolder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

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

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// What a fresh process measured of its start-up.
struct StartupFigures {
    double cpuSeconds = -1;
    double peakMB = 0;
    int frames = 0;
};

// In the forked process: the start-up to the title, measured.
StartupFigures StartToTitle() {
    StartupFigures figures;
    platform_test::TempFolder folder("bench-startup");
    platform::Folders::Configure(folder.path());
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, false));
    constexpr float kStep = 1.f / 45.f;
    const double start = CpuSeconds();
    auto& world = engine::World::Get();
    if (!world.LoadSceneNow(world.SceneNameAt(0).value_or("start"))) return figures;
    int frames = 0;
    for (; frames < 45 * 10; ++frames) {
        // A returning player, who agreed to the documents at an earlier start, presses start.
        if (UCLauncher* screen = UCLauncher::Instance(); screen && screen->LoginsAsked() == 0) {
            platform::PlayerPrefs::SetInt(UCLauncher::ReadPolicyAndTermsStateKey, 1);
            screen->StartGameButtonDelegate();
        }
        const SkiGameManager* gm = SkiGameManager::Instance();
        if (gm && gm->state() == SkiGameManager::State::Title) break;
        world.Step(kStep);
    }
    if (!SkiGameManager::Instance()) return figures;
    figures.cpuSeconds = CpuSeconds() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    figures.peakMB = double(usage.ru_maxrss) / 1024.0;
    figures.frames = frames;
    return figures;
}

void BM_StartupToTitle(benchmark::State& state) {
    double peak = 0;
    int frames = 0;
    for (auto _ : state) {
        int pipe_[2];
        if (pipe(pipe_) != 0) std::abort();
        const pid_t child = fork();
        if (child < 0) std::abort();
        if (child == 0) {
            close(pipe_[0]);
            const StartupFigures figures = StartToTitle();
            const ssize_t written = write(pipe_[1], &figures, sizeof figures);
            _exit(written == ssize_t(sizeof figures) ? 0 : 1);
        }
        close(pipe_[1]);
        StartupFigures figures;
        const ssize_t got = read(pipe_[0], &figures, sizeof figures);
        close(pipe_[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (got != ssize_t(sizeof figures) || figures.cpuSeconds < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the start-up did not reach the title");
            return;
        }
        state.SetIterationTime(figures.cpuSeconds);
        peak = std::max(peak, figures.peakMB);
        frames = figures.frames;
    }
    state.counters["peak_MB"] = peak;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupToTitle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(10));

void BM_CatalogLoad(benchmark::State& state) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    platform_test::TempFolder folder("bench-startup");
    platform::Folders::Configure(folder.path());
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
BENCHMARK(BM_CatalogLoad)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(20));

}  // namespace
