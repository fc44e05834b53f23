/*
 * Gives the object up to the pool when the delayed call arrives.
 */
#include "core/TimedDestroy.h"

#include "core/Pool.h"


void TimedDestroy::Destroy() { Pool::Despawn(&gameObject()); }
