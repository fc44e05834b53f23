/*
 * Gives each engine test an empty world and one shared list of the hooks that ran, in order. Make
 * builds an object carrying a recorder, the recorder writes entries such as "a.Awake" to Journal,
 * and the test compares them with the sequence it expects.
 */
#pragma once
// A fresh world per test, and a component that writes down the hooks it receives.
#include "engine/World.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Behaviour {
public:
    std::string tag = "r";
    int hits = 0;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Recorder> peer;
    std::vector<float> numbers;

    // Instantiate copies the fields declared here. The hit count is not among them, so a copy
    // starts again at 0.
    void Fields(engine::FieldVisitor& f) override {
        f("tag", tag);
        f("other", other);
        f("peer", peer);
        f("numbers", numbers);
    }
    // These names are what SendMessage and BroadcastMessage look up.
    void Methods(engine::MethodTable& m) override {
        m("Hit", &Recorder::Hit);
        m("Count", &Recorder::Count);
    }
    void Hit() { Journal().push_back(tag + ".Hit"); ++hits; }
    engine::Routine Count() {
        for (int i = 0;; ++i) {
            Journal().push_back(tag + ".tick" + std::to_string(i));
            co_await engine::NextFrame();
        }
    }

protected:
    void Awake() override { Journal().push_back(tag + ".Awake"); }
    void OnEnable() override { Journal().push_back(tag + ".OnEnable"); }
    void Start() override { Journal().push_back(tag + ".Start"); }
    void Update() override { Journal().push_back(tag + ".Update"); }
    void OnDisable() override { Journal().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(tag + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world goes first: objects it destroys may still write entries, which the clear then
        // drops.
        engine::World::Reset();
        Journal().clear();
    }
    void TearDown() override { engine::World::Reset(); }
    engine::World& world() { return engine::World::Get(); }
    void Frame(float dt = 1.f / 60.f) { world().Step(dt); }
    // The object is switched off before the recorder is added, so no hook runs before the tag is
    // set. The caller has to activate it.
    Recorder* Make(const std::string& tag, engine::GameObject** out = nullptr, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(tag, parent);
        go->SetActive(false);
        auto* r = go->AddComponent<Recorder>();
        r->tag = tag;
        if (out) *out = go;
        return r;
    }
};

}  // namespace enginetest
