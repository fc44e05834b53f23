#pragma once
// What the engine's objects do to the world's insides: components enabling and disabling themselves and
// asking the scheduler, objects waking their components, transforms moving between root lists.
#include "engine/internal/EngineOnly.h"

#include "engine/World.h"
#include "engine/internal/Scheduler.h"

namespace engine {

struct WorldAccess {
    static World::Scheduler& Scheduler() { return *World::Get().m_scheduler; }
    static GameObject* Adopt(std::unique_ptr<GameObject> go, Transform* parent) {
        return World::Get().Adopt(std::move(go), parent);
    }
    static void UpdateActivation(GameObject& go, bool parentActive) { World::Get().UpdateActivation(go, parentActive); }
    static void WakeComponent(Component* c) { World::Get().WakeComponent(c); }
    static void EnableComponent(Component* c) { World::Get().EnableComponent(c); }
    static void DisableComponent(Component* c) { World::Get().DisableComponent(c); }
    // Runs game code, logging an exception that escapes it; the frame goes on.
    static void Call(Component* c, const std::function<void(Component*)>& fn, std::string_view what) {
        World::Get().Call(c, fn, what);
    }
    static std::vector<std::unique_ptr<GameObject>>& RootList(const GameObject& go) { return World::Get().RootList(go); }
};

}  // namespace engine
