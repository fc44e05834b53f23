#pragma once
// The real game scene started headless on a fresh data folder of the benchmark's own under the
// temporary folder: as the game starts it, or as a world of the benchmark's own that it tears down.
#include "app/FrontEnd.h"
#include "app/Options.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

// The game scene loaded into a world reset for it, with a first start's profile in a fresh folder,
// the seed 7 and the game's physics step; `draw` draws each frame into the null device. All of it
// goes, folder too, with the object.
struct BenchWorld {
    std::filesystem::path folder;

    BenchWorld(const char* name, bool draw) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("ski-bench-" + std::string(name) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        platform::Folders::Configure(folder.string());
        engine::World::Reset();
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
        engine::Debug::SetEchoLevel(engine::LogType::Error);
        engine::Random::InitState(7);
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, draw));
        if (!engine::World::Get().LoadSceneNow("ski")) std::abort();
        if (draw) app::DrawEachFrame();
        engine::Time::SetFixedDeltaTime(1.f / 22.5f);
    }
    ~BenchWorld() {
        engine::World::Reset();
        engine::Graphics::Get().SetDevice(nullptr);
        platform::Folders::Configure(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;
};

// False, with the reason printed, when the game cannot start.
inline bool StartBenchGame(const std::string& name) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    const auto dir = std::filesystem::temp_directory_path() / ("ski-bench-" + name);
    std::filesystem::remove_all(dir);
    app::Options options;
    options.headless = true;
    options.dataDir = dir.string();
    options.scene = "ski";
    std::string error;
    if (app::StartGame(options, error)) return true;
    std::fprintf(stderr, "bench_%s: %s\n", name.c_str(), error.c_str());
    return false;
}
