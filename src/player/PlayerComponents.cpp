/*
 * Ties the concrete component classes of the player code to text names by handing each one to the
 * engine's registry. One function makes all the calls in a fixed sequence, with no conditions and
 * no state of its own. In every entry the text is the same as the C++ class name, and the headers
 * above supply the class definitions that the template calls use.
 */
#include "player/PlayerComponents.h"

#include "player/AI.h"
#include "player/AttachNode.h"
#include "player/Attachment.h"
#include "player/AttachmentTrigger.h"
#include "player/Avalanche.h"
#include "player/Booster.h"
#include "player/CoinMagnet.h"
#include "player/Collectable.h"
#include "player/EngineSounds.h"
#include "player/FlamePowerup.h"
#include "player/Flyer.h"
#include "player/Follower.h"
#include "player/Hazard.h"
#include "player/LevelHazards.h"
#include "player/LevelTriggers.h"
#include "player/PlayerFlyer.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSkier.h"
#include "player/PlayerSkierBellyslide.h"
#include "player/PlayerSkierFrozen.h"
#include "player/PlayerSkierMountTrigger.h"
#include "player/PlayerSkierMounted.h"
#include "player/PlayerSkierSleeping.h"
#include "player/PlayerSnowball.h"
#include "player/Skier.h"
#include "player/Snowball.h"

#include "engine/Registry.h"

// A new component needs its header included above and a line here. The name is a plain string that
// the compiler does not compare with the type, so renaming a class leaves the old text in place
// until it is changed by hand.
void RegisterPlayerComponents() {
    engine::RegisterComponent<Avalanche>("Avalanche");
    engine::RegisterComponent<AvalancheTendril>("AvalancheTendril");
    engine::RegisterComponent<AvalancheDestroyable>("AvalancheDestroyable");
    engine::RegisterComponent<EngineSounds>("EngineSounds");
    engine::RegisterComponent<FlamePowerup>("FlamePowerup");
    engine::RegisterComponent<PlayerSkier>("PlayerSkier");
    engine::RegisterComponent<Skier>("Skier");
    engine::RegisterComponent<Snowball>("Snowball");
    engine::RegisterComponent<Flyer>("Flyer");
    engine::RegisterComponent<AIFlyer>("AIFlyer");
    engine::RegisterComponent<AISkier>("AISkier");
    engine::RegisterComponent<Attachment>("Attachment");
    engine::RegisterComponent<AttachNode>("AttachNode");
    engine::RegisterComponent<Follower>("Follower");
    engine::RegisterComponent<AttachmentTrigger>("AttachmentTrigger");
    engine::RegisterComponent<Hazard>("Hazard");
    engine::RegisterComponent<PlayerSkierMountTrigger>("PlayerSkierMountTrigger");
    engine::RegisterComponent<PlayerPiledrive>("PlayerPiledrive");
    engine::RegisterComponent<PlayerSnowball>("PlayerSnowball");
    engine::RegisterComponent<PlayerSnowballForPanda2>("PlayerSnowballForPanda2");
    // Player has no entry of its own. Spawned objects carry a derived form such as this one, and
    // the form changes find it through GetComponent<Player>().
    engine::RegisterComponent<PlayerFlyer>("PlayerFlyer");
    engine::RegisterComponent<PlayerSkierMounted>("PlayerSkierMounted");
    engine::RegisterComponent<PlayerSkierBellyslide>("PlayerSkierBellyslide");
    engine::RegisterComponent<PlayerSkierFrozen>("PlayerSkierFrozen");
    engine::RegisterComponent<PlayerSkierSleeping>("PlayerSkierSleeping");
    engine::RegisterComponent<Collectable>("Collectable");
    engine::RegisterComponent<DoorTrigger>("DoorTrigger");
    engine::RegisterComponent<EffectTrigger>("EffectTrigger");
    engine::RegisterComponent<CoinMagnet>("CoinMagnet");
    // The underscore belongs to the registered name, just as it does to the class name.
    engine::RegisterComponent<Booster_Ignition>("Booster_Ignition");
    engine::RegisterComponent<Booster_Mount>("Booster_Mount");
    engine::RegisterComponent<FreeUse>("FreeUse");
    engine::RegisterComponent<PocketRocket>("PocketRocket");
    engine::RegisterComponent<Hazard_Circle>("Hazard_Circle");
    engine::RegisterComponent<Hazard_Rect>("Hazard_Rect");
    engine::RegisterComponent<FreezeTrigger>("FreezeTrigger");
    engine::RegisterComponent<SnowballTrigger>("SnowballTrigger");
    engine::RegisterComponent<Water>("Water");
    engine::RegisterComponent<Hurdle>("Hurdle");
    engine::RegisterComponent<BoostTrigger>("BoostTrigger");
    engine::RegisterComponent<SleepingTrigger>("SleepingTrigger");
    engine::RegisterComponent<Updraft>("Updraft");
}
