// The shop with the whole catalog, in the real game scene on the null device. Opening: the screen
// shown on its slopes tab, every tile of the tab refreshed and the details written, as the game
// manager's shop state asks. Goal: at most 5 ms. A frame of the open shop while the slopes carousel
// glides across its tiles (the game scene around it switched off, so the frame is the shop's: its
// state step, the glide, the tile looks and the details when the selection moves, and drawing).
// Goals: at most 50 us, and no heap allocation once warm.
#include "app/FrontEnd.h"
#include "app/Options.h"
#include "core/SkiGameManager.h"
#include "items/GUIShop.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "publisher/KarvexSDKManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "CountingNew.h"

namespace {

constexpr float kStep = 1.f / 60.f;

struct Game {
    std::filesystem::path folder;
    Game() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ski-bench-shop-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        engine::Debug::SetEchoLevel(engine::LogType::Error);
        app::Options options;
        options.headless = true;
        options.dataDir = folder.string();
        options.scene = "ski";
        std::string error;
        if (!app::StartGame(options, error)) std::abort();
        for (int i = 0; i < 45 * 20 && SkiGameManager::Instance()->state() != SkiGameManager::State::Title; ++i)
            engine::World::Get().Step(kStep);
        for (int i = 0; i < 60; ++i) engine::World::Get().Step(kStep);
        SkiGameManager::Instance()->SetShowShop(true);
        for (int i = 0; i < 60 * 5 && GUIShop::Instance()->state() != GUIShop::State::Browsing; ++i) engine::World::Get().Step(kStep);
        if (GUIShop::Instance()->state() != GUIShop::State::Browsing) std::abort();
    }
    ~Game() {
        engine::World::Shutdown();
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
        KarvexSDKManager::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_ShopOpen(benchmark::State& state) {
    Game game;
    GUIShop& shop = *GUIShop::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        shop.Hide();
        state.ResumeTiming();
        shop.Show();
        shop.LoadCurrentTab();
    }
    state.counters["tiles"] = shop.CurrentTab()->ItemCount();
}
BENCHMARK(BM_ShopOpen)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_ShopFrameWhileGliding(benchmark::State& state) {
    Game game;
    GUIShop& shop = *GUIShop::Instance();
    // Only the shop and what it stands on: the world, the run's panels and the title are off.
    const char* keep[] = {"GUI Camera", "GUI", "GameManager", "ItemManager", "LocaleManager", "MaterialManager", "SoundManager", "Pool"};
    std::vector<engine::GameObject*> off;
    for (const auto& root : engine::World::Get().Roots()) {
        bool kept = false;
        for (const char* name : keep) kept = kept || root->name() == name;
        if (!kept) off.push_back(root.get());
    }
    for (engine::GameObject* root : off) root->SetActive(false);
    auto& world = engine::World::Get();
    GUIShopTab& tab = *shop.CurrentTab();
    auto glide = [&] {
        // To the far end and back, again and again.
        if (tab.Speed() == 0.f) tab.SetTargetItem(tab.SelectedItemIndex() == 0 ? tab.ItemCount() - 1 : 0, tab.minMoveSpeed);
        world.Step(kStep);
    };
    for (int i = 0; i < 600; ++i) glide();  // warm: every tile and text met once
    long frames = 0;
    const long before = g_allocs;
    for (auto _ : state) {
        glide();
        ++frames;
    }
    state.counters["allocs/frame"] = double(g_allocs - before) / double(frames);
    state.counters["tiles"] = tab.ItemCount();
}
BENCHMARK(BM_ShopFrameWhileGliding)->Unit(benchmark::kMicrosecond);

}  // namespace
