#pragma once
// A pick-up on the slope (coins and the like). The level objects that place and collect them raise
// OnPlayerCollect once the game manager has counted the pick-up.
#include "engine/Component.h"
#include "engine/Event.h"

#include <string>

class Player;

class Collectable : public engine::Behaviour {
public:
    std::string category = "ground";
    int count = 1;            // coins this pick-up stands for
    bool allowChains = true;  // may take part in a chain of pick-ups

    static inline engine::Event<Player*, Collectable*> OnPlayerCollect;

    void Fields(engine::FieldVisitor& f) override {
        f("category", category);
        f("count", count);
        f("allowChains", allowChains);
    }
};
