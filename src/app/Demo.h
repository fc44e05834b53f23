/*
 * Declares a component that turns its object steadily and one that, while enabled, makes timed
 * copies of a template under itself.
 */
#pragma once
// A small scene that exercises the loader, templates, delayed calls and routines until the game's
// own scenes replace it.
#include "engine/World.h"

class DemoSpinner : public engine::Behaviour {
public:
    float degreesPerSecond = 45.f;
    engine::Ref<engine::GameObject> marker;
    void Fields(engine::FieldVisitor& f) override {
        f("degreesPerSecond", degreesPerSecond);
        f("marker", marker);
    }

protected:
    void Update() override;
};

class DemoSpawner : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> spinner;
    float interval = 1.f;
    // With the defaults, one copy a second living 2 seconds, the count stays below this cap.
    int maxAlive = 4;
    float lifetime = 2.f;
    int spawned = 0;

    void Fields(engine::FieldVisitor& f) override {
        f("spinner", spinner);
        f("interval", interval);
        f("maxAlive", maxAlive);
        f("lifetime", lifetime);
    }
    // The name has to match the string given to `InvokeRepeating`, which finds the method by it.
    void Methods(engine::MethodTable& m) override { m("Spawn", &DemoSpawner::Spawn); }
    void Validate(engine::FieldErrors& e) const override {
        e.Require(interval > 0.f, "interval", "must be above 0");
        e.Require(lifetime > 0.f, "lifetime", "must be above 0");
    }

protected:
    void OnEnable() override { InvokeRepeating("Spawn", 0.f, interval); }
    // Without this, enabling again would add a second repeating call beside the first.
    void OnDisable() override { CancelInvoke(); }

private:
    std::vector<engine::Ref<engine::GameObject>> m_alive;
    void Spawn();
    engine::Routine Expire(engine::Ref<engine::GameObject> go);
};
