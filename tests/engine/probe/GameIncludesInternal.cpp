// Game code reaching into the engine's insides: the engine_internals_closed test expects this file to
// fail to compile, with the engine's message.
#include "engine/internal/WorldAccess.h"
