#include "items/StartingSkier.h"

#include "engine/Registry.h"

ENGINE_COMPONENT(StartingSkier);

void StartingSkier::Fields(engine::FieldVisitor& f) {
    f("animal", animal);
    f("animalOffset", animalOffset);
    f("animalSpawnDelay", animalSpawnDelay);
    f("skier", skier);
    f("spawnDelay", spawnDelay);
}

void StartingSkier::Validate(engine::FieldErrors& e) const {
    e.Require(spawnDelay >= 0.f, "spawnDelay", "must not be negative");
    e.Require(animalSpawnDelay >= 0.f, "animalSpawnDelay", "must not be negative");
}
