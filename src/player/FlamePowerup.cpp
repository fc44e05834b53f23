#include "player/FlamePowerup.h"

#include "engine/Registry.h"

ENGINE_COMPONENT(FlamePowerup);
