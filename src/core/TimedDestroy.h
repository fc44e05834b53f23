#pragma once
// Returns its object to the pool a while after each enabling.
#include "engine/Component.h"

class TimedDestroy : public engine::Behaviour {
public:
    float duration = 1.f;

    void Fields(engine::FieldVisitor& f) override { f("duration", duration); }
    void Methods(engine::MethodTable& m) override { m("Destroy", &TimedDestroy::Destroy); }

    void Destroy();

protected:
    void OnEnable() override { Invoke("Destroy", duration); }
    void OnDisable() override { CancelInvoke("Destroy"); }
};
