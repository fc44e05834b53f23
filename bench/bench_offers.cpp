// Frames of a run under way in the real game scene, drawn on the null device, with the run's booster
// buttons on screen, both lit with stock, the fly chest bobbing and the video buff (a coin magnet
// and gold coins) worn: their refresh each frame must not make the frame slow or allocate. Goal: at most 100 us of CPU a frame, no heap allocation once warm.
#include "app/AutoPlayer.h"
#include "app/FrontEnd.h"
#include "core/SkiGameManager.h"
#include "items/GUIBooster.h"
#include "items/ItemManager.h"
#include "player/Avalanche.h"
#include "player/Player.h"
#include "publisher/FlyChest.h"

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

#include "BenchGame.h"
#include "CountingNew.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

namespace {

struct OfferRun {
    BenchWorld world{"offers", true};
    std::FILE* quiet = nullptr;
    std::unique_ptr<app::AutoPlayer> player;

    OfferRun() {
        quiet = std::fopen("/dev/null", "w");
        app::AutoPlayer::Settings settings;
        settings.runs = 0;
        player = std::make_unique<app::AutoPlayer>(settings, quiet ? quiet : stdout);
        // Stock of both boosters, so both buttons show and light up.
        if (ItemManager* items = ItemManager::Instance())
            for (const auto& b : items->boosters)
                if (Booster* booster = b.Get()) booster->SetCurrentCount(99);
        for (int i = 0; i < 45 * 60 && !Playing(); ++i) Frame();
        if (!Playing()) std::abort();
        // The avalanche stays away, so the run lasts as long as the benchmark.
        Avalanche::DestroyAll();
        // The chest floats for the whole benchmark, and the run wears the video's buff.
        if (SkiGameManager* gm = SkiGameManager::Instance()) {
            gm->FlyTime = 1e9f;
            gm->CanFlyChest = true;
        }
        if (FlyChest* chest = FlyChest::Instance()) chest->Show();
        if (ItemManager* items = ItemManager::Instance()) items->CreateInstanceByGame("Gizmo_CoinMagnet");
        for (int i = 0; i < 45 * 5; ++i) Frame();
    }
    ~OfferRun() {
        player.reset();
        if (quiet) std::fclose(quiet);
    }
    void Frame() {
        engine::World::Get().Step(1.f / 45.f);
        player->OnFrame();
    }
    static bool Playing() {
        const SkiGameManager* gm = SkiGameManager::Instance();
        return gm && gm->state() == SkiGameManager::State::Playing && Player::Instance();
    }
    static int BuffsWorn() {
        const ItemManager* items = ItemManager::Instance();
        if (!items) return 0;
        int n = 0;
        for (const char* name : {"Gizmo_CoinMagnet(Clone)", "Powerup_Gold(Clone)"})
            if (const engine::Transform* t = items->transform().Find(name); t && t->gameObject().activeSelf()) ++n;
        return n;
    }
    static int ButtonsShowing() {
        int n = 0;
        for (const GUIBooster* b : engine::World::Get().FindObjectsOfType<GUIBooster>())
            if (b->content && b->content->IsShowing()) ++n;
        return n;
    }
};

void BM_RunFrameWithBoostersChestAndBuff(benchmark::State& state) {
    OfferRun run;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        const long before = g_allocs.load(std::memory_order_relaxed);
        engine::World::Get().Step(1.f / 45.f);
        allocs += g_allocs.load(std::memory_order_relaxed) - before;
        ++frames;
        run.player->OnFrame();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(std::max(1L, frames));
    state.counters["booster_buttons_showing"] = OfferRun::ButtonsShowing();
    state.counters["fly_chest_showing"] = FlyChest::Instance() && FlyChest::Instance()->IsShowing() ? 1 : 0;
    state.counters["buffs_worn"] = OfferRun::BuffsWorn();
    state.counters["playing"] = OfferRun::Playing() ? 1 : 0;
}
BENCHMARK(BM_RunFrameWithBoostersChestAndBuff)->Unit(benchmark::kMicrosecond);

}  // namespace
