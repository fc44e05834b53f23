#pragma once
// A game manager, rank levels with one combo cap, a stunt manager with chosen stunts, and a player
// form whose flame, glide and category the test sets; the score, the combo events and the stunt
// names shown are written down.
#include "core/SkiGameManagerFixture.h"
#include "player/Player.h"
#include "scoring/LevelManager.h"
#include "scoring/StuntManager.h"

#include <functional>
#include <string>
#include <vector>

namespace scoringtest {

using FlameLevel = FlamePowerup::Level;

// A player form with a flame that the test controls.
class FakeForm : public Player {
public:
    std::string category = "skier";
    bool gliding = false;
    bool invulnerable = false;
    FlameLevel level = FlameLevel::None;
    FlameLevel maxLevel = FlameLevel::Blue;  // the highest flame it can burn
    std::vector<int> ignitions;              // the minimum level of each Ignite
    std::vector<float> preIgnites;
    int douses = 0;

    using Player::AddFollower;  // a leader the test gives followers
    std::string Category() const override { return category; }
    bool IsGliding() const override { return gliding; }
    bool IsInvulnerable() const override { return invulnerable; }
    FlameLevel IgnitionLevel() const override { return level; }
    bool CanIgniteToLevel(FlameLevel l) const override { return l <= maxLevel; }
    void PreIgnite(float ratio) override { preIgnites.push_back(ratio); }
    bool Ignite(FlameLevel minimum) override {
        ignitions.push_back(int(minimum));
        if (minimum > maxLevel && level >= maxLevel) return false;
        level = std::min(maxLevel, level >= minimum ? FlameLevel(int(level) + 1) : minimum);
        return true;
    }
    void Douse() override { ++douses; }
};

class StuntTest : public gmtest::GameManagerTest {
public:  // the case tables drive the fixture from outside
    using GameManagerTest::Frame;
    using GameManagerTest::Run;
    engine::GameObject* stuntTemplates = nullptr;
    LevelManager* levels = nullptr;
    StuntManager* stunts = nullptr;
    FakeForm* form = nullptr;
    std::vector<int> comboEvents;
    std::vector<std::string> names;  // "name +points" as the score display is asked to show them

    void SetUp() override {
        GameManagerTest::SetUp();
        comboEvents.clear();
        names.clear();
        ManagerLinks::Get().screens.addStyle = [this](float points, int, const std::string& description) {
            names.push_back(description + " +" + std::to_string(int(points)));
        };
        MakeManager();
        stuntTemplates = engine::GameObject::Create("StuntTemplates");
        stuntTemplates->SetActive(false);
    }
    void TearDown() override {
        StuntManager::shin = 0;
        GameManagerTest::TearDown();
    }

    template <class T>
    T* AddStunt(const std::function<void(T&)>& tune = {}) {
        auto* go = engine::GameObject::Create(typeid(T).name(), &stuntTemplates->transform());
        T* stunt = go->AddComponent<T>();
        if (tune) tune(*stunt);
        return stunt;
    }
    // Levels whose first multiplier caps the combo at `cap`, then the manager copying the stunts.
    void MakeStuntManager(int cap) {
        auto* levelObject = engine::GameObject::Create("Levels");
        levels = levelObject->AddComponent<LevelManager>();
        levels->levelDescriptors.resize(1);
        levels->scoreMultipliers = {LevelManager::ScoreMultiplier{1, cap, {}, {}}};
        levels->Load();
        auto* go = engine::GameObject::Create("Stunts");
        go->SetActive(false);
        stunts = go->AddComponent<StuntManager>();
        for (size_t i = 0; i < stuntTemplates->transform().childCount(); ++i)
            stunts->stunts.emplace_back(stuntTemplates->transform().GetChild(i).gameObject().GetComponent<Stunt>());
        go->SetActive(true);
        stunts->OnComboChanged.Add(this, [this](int combo) { comboEvents.push_back(combo); });
        Frame();  // the manager's first start resets it, taking the cap
    }
    FakeForm* MakeForm(const std::string& category = "skier") {
        auto* go = engine::GameObject::Create("Form");
        go->SetActive(false);
        form = go->AddComponent<FakeForm>();
        form->category = category;
        go->SetActive(true);
        return form;
    }
    float Score() const { return gm->CurrentScore(); }
};

}  // namespace scoringtest
