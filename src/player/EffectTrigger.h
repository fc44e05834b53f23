#pragma once
// A trigger that shows an effect on the form passing through it (a snowman's hat, ...); the physics
// step after it was entered raises OnPlayerTriggerEffect.
#include "engine/Component.h"
#include "engine/Event.h"

#include <string>

class Player;

class EffectTrigger : public engine::Behaviour {
public:
    std::string effectCategory;

    static inline engine::Event<Player*, EffectTrigger*> OnPlayerTriggerEffect;

    void Fields(engine::FieldVisitor& f) override { f("effectCategory", effectCategory); }
};
