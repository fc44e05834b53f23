#pragma once
// Places objects on the slope ahead of the camera. The terrain reaches the foreground manager for the
// fixed spawns and spawn-free spans of its curves; until the spawn manager itself is built there is
// no foreground manager, so those calls do not happen.
#include "world/SpawnParams.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <cstdint>

class SpawnManager : public engine::Behaviour {
public:
    enum class SpawnFlags : int32_t { None = 0, IgnoreDistance = 1, IgnoreSlope = 2, IgnoreSpawnLimit = 4, IgnoreAll = -1 };

    static SpawnManager* ForegroundInstance() { return s_foregroundInstance.Get(); }

    engine::GameObject* ManualSpawn(SpawnParams* spawnParams, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, SpawnFlags spawnFlags);
    void AddSpawnAvoidance(const engine::Vector3& start, const engine::Vector3& end);

private:
    static inline engine::Ref<SpawnManager> s_foregroundInstance;
};
