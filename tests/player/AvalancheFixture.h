#pragma once
// The flat slope of the player tests with a profile in temporary folders and a game manager that
// runs from the title into a run, for the avalanche and its catch.
#include "core/SkiGameManagerFixture.h"
#include "PlayerFixture.h"

#include "player/Avalanche.h"

#include "core/ManagerLinks.h"
#include "core/SkiGameManager.h"
#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"
#include "platform/Folders.h"
#include "platform/PlayerPrefs.h"
#include "platform/TempFolder.h"

#include "engine/Time.h"
#include "engine/World.h"

#include <functional>
#include <optional>

namespace avalanchetest {

using engine::GameObject;
using engine::Vector3;
using State = SkiGameManager::State;

class AvalancheTest : public playertest::PlayerTest {
protected:
    platform_test::TempFolder root;
    StartingSkierInfo startingSkier;
    SkiGameManager* gm = nullptr;

    void SetUp() override {
        platform::Folders::Configure(root.path());
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
        m_links = ManagerLinks::Get();
        PlayerTest::SetUp();
        ManagerLinks::Get().items.startingSkier = [this]() -> std::optional<StartingSkierInfo> {
            if (!startingSkier.skier) return std::nullopt;
            return startingSkier;
        };
    }
    void TearDown() override {
        PlayerTest::TearDown();
        ManagerLinks::Get() = m_links;
        platform::PlayerPrefs::ResetForTesting();
        CloudFileManager::ResetForTesting();
        GameState::ResetForTesting();
        platform::Folders::Configure(std::nullopt);
        engine::Time::SetTimeScale(1.f);
    }

    // A template that only stands on the slope where the test puts it.
    GameObject* MakeStandInTemplate(const char* name = "StandIn") {
        auto* go = GameObject::Create(name, &holder->transform());
        go->AddComponent<gmtest::StandInForm>();
        return go;
    }

    Avalanche* MakeAvalancheTemplate(const std::function<void(Avalanche&)>& tune = {}) {
        auto* go = GameObject::Create("Avalanche", &holder->transform());
        auto* a = go->AddComponent<Avalanche>();
        a->trailSegmentCount = 40;
        a->trailHeadSegmentCount = 10;
        if (tune) tune(*a);
        return a;
    }
    Avalanche* Place(Avalanche& prefab, const Vector3& at) {
        GameObject* go = engine::Instantiate(prefab.gameObject(), at, engine::Quaternion(1.f, 0.f, 0.f, 0.f));
        return go ? go->GetComponent<Avalanche>() : nullptr;
    }

    // The manager past its first frame, at the title.
    SkiGameManager* MakeManager(const std::function<void(SkiGameManager&)>& configure = {}) {
        auto* go = GameObject::Create("GameManager");
        go->SetActive(false);
        gm = go->AddComponent<SkiGameManager>();
        if (configure) configure(*gm);
        go->SetActive(true);
        return gm;
    }
    // Steps until `done` or `seconds` of game time have passed.
    bool StepFor(float seconds, const std::function<bool()>& done = {}) {
        const int steps = int(seconds / engine::Time::fixedDeltaTime() + 0.5f);
        for (int i = 0; i < steps; ++i) {
            if (done && done()) return true;
            Step();
        }
        return done && done();
    }
    bool RunUntil(State s, float seconds = 10.f) {
        return StepFor(seconds, [&] { return gm->state() == s; });
    }
    // From the title into a run with the starting skier on the slope.
    void StartPlaying() {
        ASSERT_TRUE(RunUntil(State::Title));
        gm->StartSkiing();
        ASSERT_TRUE(RunUntil(State::Playing));
        ASSERT_NE(PlayerForm::Current(), nullptr);
    }

private:
    ManagerLinks m_links;
};

}  // namespace avalanchetest
