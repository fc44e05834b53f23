#pragma once
// The real game in a temporary data folder: each test starts from a first start of the game, and
// what it leaves in memory is dropped afterwards (what is on disk stays until the folder goes).
#include "app/AutoPlayer.h"
#include "app/FrontEnd.h"
#include "core/SkiGameManager.h"

#include "engine/Application.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "persistence/SaveStatus.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"
#include "publisher/UCLauncher.h"

#include <gtest/gtest.h>

#include <functional>

namespace apptest {

class GameTest : public ::testing::Test {
protected:
    platform_test::TempFolder root;
    void SetUp() override { Forget(); }
    void TearDown() override {
        engine::World::Shutdown();
        app::SetHeadlessObserver({});
        Forget();
        platform::Folders::Configure(std::nullopt);
    }
    // Drops everything held in memory.
    static void Forget() {
        engine::World::Reset();
        engine::Input::Reset();
        engine::Application::ResetQuit();
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
        SaveStatus::ResetForTesting();
    }
    static SkiGameManager& Gm() { return *SkiGameManager::Instance(); }
    // Steps the started game n frames at 45 a second as the window does: each frame's presses are
    // over once it has run.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Step(1.f / 45.f);
            engine::Input::BeginFrame();
        }
    }
    // The back key pressed for one frame and let go, as a player taps it.
    static void PressBack() {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        Frames(1);
        engine::Input::KeyUp(engine::KeyCode::Escape);
    }
    // Steps the started game at 45 frames a second under the automatic player until it is done or
    // the frames run out.
    static void PlayUntilDone(app::AutoPlayer& player, int maxFrames) {
        for (int frame = 0; frame < maxFrames && !player.Done(); ++frame) {
            engine::World::Get().Step(1.f / 45.f);
            player.OnFrame();
        }
    }
    // Steps the started game at 45 frames a second until `done` holds or the frames run out.
    static bool StepUntil(const std::function<bool()>& done, int frames = 45 * 30) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            engine::World::Get().Step(1.f / 45.f);
        }
        return done();
    }
    // On the start screen: agrees to the documents and presses start, as a player does.
    static bool PassTheStartScreen() {
        if (!StepUntil([] { return UCLauncher::Instance() != nullptr; }, 45)) return false;
        UCLauncher::Instance()->OnToggleValueChange(true);
        UCLauncher::Instance()->StartGameButtonDelegate();
        return true;
    }
    // A player who has read the general tutorial: the first title then shows none by itself.
    void ReadTheTutorial() const {
        platform::Folders::Configure(root.path());
        GameState::Synchronise();
        GameState::SetInt("tut_None", 1);
        GameState::Save();
        Forget();
    }
    app::Options GameOptions() const {
        app::Options options;
        options.headless = true;
        options.dataDir = root.path();
        options.scene = "ski";
        return options;
    }
};

}  // namespace apptest
