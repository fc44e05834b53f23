/*
 * Makes the cloud manager and the game state known to the engine's registry by name.
 */
#include "persistence/PersistenceComponents.h"

#include "persistence/CloudFileManager.h"
#include "persistence/GameState.h"

#include "engine/Registry.h"

void RegisterPersistenceComponents() {
    engine::RegisterComponent<AndroidCloudManager>("AndroidCloudManager");
    engine::RegisterComponent<GameState>("GameState");
}
