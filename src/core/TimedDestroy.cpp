#include "core/TimedDestroy.h"

#include "core/Pool.h"

#include "engine/Registry.h"

ENGINE_COMPONENT(TimedDestroy);

void TimedDestroy::Destroy() { Pool::Despawn(&gameObject()); }
