/*
 * Turns spinners by elapsed time and keeps a capped crowd of short-lived copies, each destroyed by
 * its own routine.
 */
#include "app/Demo.h"

#include "engine/Registry.h"
#include "engine/Time.h"

ENGINE_COMPONENT(DemoSpinner);
ENGINE_COMPONENT(DemoSpawner);

void DemoSpinner::Update() {
    transform().SetLocalEulerZ(transform().LocalEulerZ() + degreesPerSecond * engine::Time::deltaTime());
}

void DemoSpawner::Spawn() {
    std::erase_if(m_alive, [](const auto& r) { return !r; });
    if (!spinner || int(m_alive.size()) >= maxAlive) return;
    // Cycles through eight columns from -3.5 to 3.5; the ninth copy, with `spawned` at 8, starts
    // again at -3.5.
    float x = float(spawned % 8) - 3.5f;
    auto* go = engine::Instantiate(*spinner, engine::Vector3(x, 0, 0), engine::Quaternion(1, 0, 0, 0), &transform());
    ++spawned;
    m_alive.push_back(go);
    StartCoroutine(Expire(go));
}

engine::Routine DemoSpawner::Expire(engine::Ref<engine::GameObject> go) {
    co_await engine::WaitForSeconds(lifetime);
    if (go) engine::Destroy(go.Get());
}
