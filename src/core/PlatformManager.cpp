/*
 * Loads four platform template lists from scene data and instantiates a given list in order,
 * skipping references that resolve to nothing.
 */
#include "core/PlatformManager.h"

#include "engine/World.h"

void PlatformManager::Fields(engine::FieldVisitor& f) {
    f("iOS", iOS);
    f("googlePlay", googlePlay);
    f("amazon", amazon);
    f("nook", nook);
}

void PlatformManager::SetupPlatform(const PlatformDescriptor& descriptor) {
    for (const auto& ref : descriptor.managers)
        if (const engine::GameObject* prefab = ref.Get()) engine::Instantiate(*prefab);
}
