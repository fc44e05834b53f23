// Registration of the level objects whose events the stunts, statistics and challenges count.
#include "player/CoinMagnet.h"
#include "player/Collectable.h"
#include "player/DoorTrigger.h"
#include "player/EffectTrigger.h"

#include "engine/Registry.h"

ENGINE_COMPONENT(Collectable);
ENGINE_COMPONENT(DoorTrigger);
ENGINE_COMPONENT(EffectTrigger);
ENGINE_COMPONENT(CoinMagnet);
