#pragma once
// A fresh world with a loaded profile in temporary folders, a pool, a game manager, and a stand-in
// player form whose template the starting skier names.
#include "core/ManagerLinks.h"
#include "core/PlayerForm.h"
#include "core/Pool.h"
#include "core/SkiGameManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gmtest {

using State = SkiGameManager::State;

// A player form with a lift input and nothing else.
class StandInForm : public PlayerForm {
public:
    float lift = 0.f;
    float LiftInput() const override { return lift; }
    void SetLiftInput(float v) override { lift = v; }
    Player* AsPlayer() override { return nullptr; }
    std::vector<engine::GameObject*> attached;  // quietly, in order
    bool AttachQuietly(engine::GameObject& attachmentTemplate) override {
        attached.push_back(&attachmentTemplate);
        return true;
    }

protected:
    void OnEnable() override { SetCurrent(this); }
    void OnDisable() override {
        if (Current() == this) SetCurrent(nullptr);
    }
};

class GameManagerTest : public ::testing::Test {
protected:
    platform_test::TempFolder root;
    engine::GameObject* templates = nullptr;
    engine::GameObject* skierTemplate = nullptr;
    engine::GameObject* animalTemplate = nullptr;
    StartingSkierInfo startingSkier;
    SkiGameManager* gm = nullptr;

    void SetUp() override {
        platform::Folders::Configure(root.path());
        ResetAll();
        m_links = ManagerLinks::Get();
        engine::Time::SetFixedDeltaTime(1.f / 30.f);

        templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
        skierTemplate = engine::GameObject::Create("Skier", &templates->transform());
        skierTemplate->AddComponent<StandInForm>();
        animalTemplate = engine::GameObject::Create("Penguin", &templates->transform());
        startingSkier.skier = skierTemplate;
        startingSkier.spawnDelay = 1.f;
        ManagerLinks::Get().items.startingSkier = [this]() -> std::optional<StartingSkierInfo> { return startingSkier; };

        auto* poolObject = engine::GameObject::Create("Pool");
        poolObject->AddComponent<Pool>();
    }
    void TearDown() override {
        ManagerLinks::Get() = m_links;
        ResetAll();
        platform::Folders::Configure(std::nullopt);
    }
    static void ResetAll() {
        engine::World::Reset();
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
    }

    // The manager, past its first frame: the world is built and the title fades in.
    SkiGameManager* MakeManager(const std::function<void(SkiGameManager&)>& configure = {}) {
        auto* go = engine::GameObject::Create("GameManager");
        go->SetActive(false);
        gm = go->AddComponent<SkiGameManager>();
        if (configure) configure(*gm);
        go->SetActive(true);
        Frame();
        return gm;
    }

    void Frame(float dt = 1.f / 60.f) { engine::World::Get().Step(dt); }
    void Run(float seconds, float dt = 1.f / 60.f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt) Frame(dt);
    }
    // Frames until the state is `s` or `seconds` of real time have passed.
    bool RunUntil(State s, float seconds = 10.f) {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) {
            if (gm->state() == s) return true;
            Frame();
        }
        return gm->state() == s;
    }
    // Starts a run and plays until the skier is on the slope.
    void StartPlaying() {
        ASSERT_TRUE(RunUntil(State::Title));
        gm->StartSkiing();
        ASSERT_TRUE(RunUntil(State::Playing));
    }
    static StandInForm* Form() { return dynamic_cast<StandInForm*>(PlayerForm::Current()); }

private:
    ManagerLinks m_links;  // as the linked-in subsystems left them
};

}  // namespace gmtest
