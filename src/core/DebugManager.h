#pragma once
// The debug switch; always off in this game.
#include "engine/Component.h"

class DebugManager : public engine::Behaviour {
public:
    static DebugManager* Instance() { return nullptr; }
    static bool DebugEnabled() { return false; }
};
