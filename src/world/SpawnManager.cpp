#include "world/SpawnManager.h"

engine::GameObject* SpawnManager::ManualSpawn(SpawnParams*, const engine::Vector3&, const engine::Quaternion&,
                                              SpawnFlags) {
    return nullptr;
}

void SpawnManager::AddSpawnAvoidance(const engine::Vector3&, const engine::Vector3&) {}
