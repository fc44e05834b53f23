#pragma once
// The trigger of a door (a cabin's, a barn's): a form entering it opens the door, then
// OnPlayerOpenDoor is raised.
#include "engine/Component.h"
#include "engine/Event.h"

#include <string>

class Player;

class DoorTrigger : public engine::Behaviour {
public:
    std::string doorCategory;

    static inline engine::Event<Player*, DoorTrigger*> OnPlayerOpenDoor;

    void Fields(engine::FieldVisitor& f) override { f("doorCategory", doorCategory); }
};
