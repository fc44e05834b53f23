// A frame of the results screen: the results board showing a full board of five rows with their rank
// badges, stepped by its arrows between three slopes' boards every half second (each step rebuilds
// the rows), the board breathing as the game manager pulses it; updated and drawn on the null device.
// Goal: at most 0.1 ms per frame.
#include "core/ManagerLinks.h"
#include "gui/GUILeaderboard.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderDevice.h"
#include "engine/tween/Tween.h"

#include "GuiBench.h"
#include "tests/platform/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

GUILeaderboard* Build() {
    engine::World::Reset();
    engine::Tween::defaultIgnoreTimeScale = true;
    platform::PlayerPrefs::ResetForTesting();
    CloudFileManager::ResetForTesting();
    GameState::ResetForTesting();
    GameState::Synchronise();
    auto& world = engine::World::Get();
    LevelManager* levels = MakeGuiCameraAndLevels();
    levels->levelDescriptors.resize(3);
    for (auto& level : levels->levelDescriptors) level.largeBadge = world.LoadTemplate("gui/Badge");

    const char* boards[] = {"bench_a", "bench_b", "bench_c"};
    ManagerLinks::Get().items.slopeBoards = [boards] {
        std::vector<SlopeBoardInfo> slopes;
        for (const char* id : boards) slopes.push_back({id, "SLOPE_NAME", 1.f, id, true});
        return slopes;
    };
    ManagerLinks::Get().items.currentSlopeIndex = [] { return 0; };
    for (const char* id : boards)
        for (int i = 0; i < 5; ++i) GameState::AddHighScore(id, "Skier" + std::to_string(i), 1000.f * float(5 - i) + 0.5f, i);

    engine::GameObject* t = world.LoadTemplate("gui/LeaderboardPanel");
    if (!t) std::abort();
    auto* board = engine::Instantiate(*t)->GetComponent<GUILeaderboard>();
    if (!board) std::abort();
    world.Step(1.f / 60.f);
    if (!GameState::GetHighScoreEntries("bench_a") || GameState::GetHighScoreEntries("bench_a")->size() != 5) std::abort();
    board->Show();
    for (int i = 0; i < 60; ++i) world.Step(1.f / 60.f);  // slid in
    return board;
}

void BM_LeaderboardFrame_FullBoardWithArrows(benchmark::State& state) {
    engine::Debug::SetEchoLevel(engine::LogType::Error);
    engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720, true));
    platform_test::TempFolder folder("bench-leaderboard");
    platform::Folders::Configure(folder.path());
    GUILeaderboard* board = Build();
    auto& world = engine::World::Get();
    long frames = 0, steps = 0;
    bool forward = true;
    for (auto _ : state) {
        // Half a second on each board, there and back again through the three.
        if (frames % 30 == 29) {
            const int before = board->CurrentSlopeIndex();
            forward ? board->rightButton->OnClick() : board->leftButton->OnClick();
            if (board->CurrentSlopeIndex() == before) {
                forward = !forward;
                forward ? board->rightButton->OnClick() : board->leftButton->OnClick();
            }
            ++steps;
        }
        if (engine::Transform* node = board->ScaleNode())
            node->SetLocalScale(engine::Vector3(1.f + 0.05f * std::sin(float(frames) * 0.1f)));
        world.Step(1.f / 60.f);
        engine::Graphics::Get().RenderFrame();
        ++frames;
    }
    state.counters["rows"] = double(board->Rows().size());
    state.counters["board_steps"] = double(steps);
    state.counters["batches"] = engine::Graphics::Get().stats().batches;
    engine::World::Reset();
    GameState::ResetForTesting();
    CloudFileManager::ResetForTesting();
    platform::Folders::Configure(std::nullopt);
    engine::Graphics::Get().SetDevice(nullptr);
}
BENCHMARK(BM_LeaderboardFrame_FullBoardWithArrows)->Unit(benchmark::kMicrosecond);

}  // namespace
