// The run's world as the game manager reaches it: the terrains of the four layers and their spawners.
#include "core/ManagerLinks.h"
#include "player/Avalanche.h"
#include "world/SpawnManager.h"
#include "world/Terrain.h"

#include "engine/World.h"

namespace {

Terrain* TerrainOf(int layer) {
    if (layer < 0 || layer >= kTerrainLayerCount) return nullptr;
    return Terrain::GetTerrainForLayer(static_cast<TerrainLayer>(layer));
}

// Every terrain enabled first: a following layer builds the layer it follows as it starts.
void EnableTerrains() {
    // Spawners load their (slope's) rules when enabled, so they start from disabled; the curves'
    // fixed spawns and spans reach them while the terrains generate.
    const auto spawners = engine::FindObjectsOfType<SpawnManager>();
    for (SpawnManager* s : spawners) s->SetEnabled(false);
    const auto terrains = engine::FindObjectsOfType<Terrain>();
    for (Terrain* t : terrains) t->SetEnabled(true);
    for (Terrain* t : terrains) t->GenerateInitialChunks();
    for (SpawnManager* s : spawners) s->SetEnabled(true);
}

void DisableTerrains() {
    Avalanche::DestroyAll();
    // Spawners first: they return everything of their rules before the slope goes.
    for (SpawnManager* s : engine::FindObjectsOfType<SpawnManager>()) s->SetEnabled(false);
    for (Terrain* t : engine::FindObjectsOfType<Terrain>()) t->SetEnabled(false);
}

[[maybe_unused]] const bool linked = [] {
    auto& world = ManagerLinks::Get().world;
    world.enable = EnableTerrains;
    world.disable = DisableTerrains;
    world.height = [](int layer, float x, float& height) {
        const Terrain* t = TerrainOf(layer);
        return t && t->GetHeight(x, height);
    };
    world.depth = [](int layer) -> std::optional<float> {
        const Terrain* t = TerrainOf(layer);
        if (!t) return std::nullopt;
        return t->transform().position().z;
    };
    world.cameraHeight = [](const engine::Vector3& at, float& height) {
        const Terrain* t = TerrainOf(0);
        return t && t->GetCameraHeight(at, height);
    };
    return true;
}();

}  // namespace
