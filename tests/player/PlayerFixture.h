/*
 * Gives the player tests flat ground at height 0, a pool and a written record of player events. A
 * test builds a form with MakeSkierTemplate, brings it to life with Spawn, advances it with Step
 * or StepUntil, and compares or counts the recorded strings. Spawn relies on the pool that SetUp
 * creates, so a derived fixture calls this SetUp before it spawns.
 */
#pragma once
// A flat slope, a pool and skier forms made from templates, with the player's events written down.
#include "core/Pool.h"
#include "player/PlayerSkier.h"
#include "player/Skier.h"

#include "world/WorldTest.h"

#include <string>
#include <vector>

namespace playertest {

using engine::GameObject;
using engine::Vector3;

class PlayerTest : public worldtest::WorldTest {
protected:
    // Events stand in the order they were raised, so a test can compare whole sequences; it may
    // clear the list between cases.
    std::vector<std::string> events;

    void SetUp() override {
        WorldTest::SetUp();
        GameObject::Create("Pool")->AddComponent<Pool>();
        terrain = MakeFlat(0.f);
        Listen();
    }
    void TearDown() override {
        // The handlers capture this fixture, so they are removed before the world is torn down and
        // could raise more events.
        Unlisten();
        WorldTest::TearDown();
    }

    // A skier form template as the game's templates have it: the locomotion shapes the velocity, the
    // body sweeps, and the form then reads what that step did.
    PlayerSkier* MakeSkierTemplate(const std::string& name, const std::function<void(PlayerSkier&, Skier&, CircleCollider&)>& tune = {}) {
        auto* go = GameObject::Create(name, &holder->transform());
        auto* skier = go->AddComponent<Skier>();
        auto* body = go->AddComponent<CircleCollider>();
        auto* form = go->AddComponent<PlayerSkier>();
        skier->usePlayerSkierModifiers = true;
        // Tuning comes last and can therefore override the setting above.
        if (tune) tune(*form, *skier, *body);
        return form;
    }
    // The angle is in degrees, and the result is null when the pool gives no object.
    PlayerSkier* Spawn(PlayerSkier& prefab, const Vector3& position, float eulerZ = 0.f) {
        GameObject* go = Pool::Spawn(&prefab.gameObject(), position, engine::math::AngleAxisZ(eulerZ));
        return go ? go->GetComponent<PlayerSkier>() : nullptr;
    }
    int Count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
    bool StepUntil(const std::function<bool()>& done, int limit = 400) {
        // The condition is tested before each step, so one that already holds costs no step. A
        // limit of 60 allows 60 steps and 61 tests, the last after the final step.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    Terrain* terrain = nullptr;

private:
    void Listen() {
        Player::OnPlayerLand.Add(this, [this](Player*) { events.push_back("land"); });
        Player::OnPlayerTakeoff.Add(this, [this](Player*) { events.push_back("takeoff"); });
        Player::OnPlayerBackflip.Add(this, [this](Player*) { events.push_back("backflip"); });
        Player::OnPlayerHardLanding.Add(this, [this](Player*) { events.push_back("hard"); });
        Player::OnPlayerContact.Add(this, [this](Player*, GeometryUtils::ContactInfo) { events.push_back("contact"); });
        Player::OnPlayerBreakLine.Add(this, [this](Player*, GeometryUtils::ContactInfo) { events.push_back("break"); });
        Player::OnPlayerIgnoreFreeze.Add(this, [this](Player*) { events.push_back("ignorefreeze"); });
        Player::OnPlayerTakeDamage.Add(this, [this](Player* a, Player* b) {
            // The same player twice means the form was kept; two different players mean the hit
            // changed it into another form.
            events.push_back(a == b ? "damage" : "damage-change");
        });
    }
    void Unlisten() {
        Player::OnPlayerLand.Remove(this);
        Player::OnPlayerTakeoff.Remove(this);
        Player::OnPlayerBackflip.Remove(this);
        Player::OnPlayerHardLanding.Remove(this);
        Player::OnPlayerContact.Remove(this);
        Player::OnPlayerBreakLine.Remove(this);
        Player::OnPlayerIgnoreFreeze.Remove(this);
        Player::OnPlayerTakeDamage.Remove(this);
    }
};

}  // namespace playertest
