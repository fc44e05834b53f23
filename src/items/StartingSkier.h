#pragma once
// The item that decides who sets off at the top of the slope: the player form spawned at the start
// and the animal placed beside it, after their delays.
#include "items/Item.h"
#include "player/Player.h"

#include "engine/GameObject.h"
#include "engine/Math.h"

class StartingSkier : public Item {
public:
    engine::Ref<engine::GameObject> animal;
    engine::Vector3 animalOffset{0.f};
    float animalSpawnDelay = 0.f;
    engine::Ref<Player> skier;
    float spawnDelay = 2.8f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The equipped (enabled) copy, or none.
    static StartingSkier* Instance() { return s_instance.Get(); }

protected:
    void OnEnable() override { s_instance = this; }
    void OnDisable() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }

private:
    static inline engine::Ref<StartingSkier> s_instance;
};
