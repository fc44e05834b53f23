/*
 * Enters the world's component classes in the engine's registry, each under a text name. It is one
 * function with one call per class; it takes no input, keeps no state and returns nothing, so its
 * whole effect lies in the registry. The classes come from the world headers included here, and
 * some headers supply several: TextureLoaders.h alone gives two.
 */
#include "world/WorldComponents.h"

#include "world/AnimatedSprite.h"
#include "world/Cave.h"
#include "world/CircleCollider.h"
#include "world/ImageAnim.h"
#include "world/LineCollider.h"
#include "world/MaterialManager.h"
#include "world/PlayerEffects.h"
#include "world/SceneryMotion.h"
#include "world/SecondarySpawners.h"
#include "world/ShapeSprites.h"
#include "world/SkyPlane.h"
#include "world/SpawnManager.h"
#include "world/SpawnParams.h"
#include "world/Sprite.h"
#include "world/Terrain.h"
#include "world/TerrainCurveParams.h"
#include "world/TextureLoaders.h"

#include "engine/Registry.h"

// Class and string are two spellings of one name, and the compiler checks only the class: a
// renamed class whose string is left alone still builds, registered under the old name. A new
// component needs its header above as well as a line here.
void RegisterWorldComponents() {
    engine::RegisterComponent<CircleCollider>("CircleCollider");
    engine::RegisterComponent<LineCollider>("LineCollider");
    engine::RegisterComponent<Terrain>("Terrain");
    engine::RegisterComponent<Cave>("Cave");
    engine::RegisterComponent<TerrainCurveParams>("TerrainCurveParams");
    engine::RegisterComponent<SpawnParams>("SpawnParams");
    engine::RegisterComponent<SpawnGroup>("SpawnGroup");
    engine::RegisterComponent<SpawnManager>("SpawnManager");
    engine::RegisterComponent<SpawnSeed>("SpawnSeed");
    engine::RegisterComponent<SpawnBlocker>("SpawnBlocker");
    engine::RegisterComponent<AnimatedSprite>("AnimatedSprite");
    engine::RegisterComponent<ImageAnim>("ImageAnim");
    engine::RegisterComponent<Sprite>("Sprite");
    engine::RegisterComponent<MaterialManager>("MaterialManager");
    // Registering creates no object. This loader and PlatformImage look for the MaterialManager
    // through Instance() when they run and load nothing while it is null, so they depend on a
    // living manager, not on its line standing above theirs.
    engine::RegisterComponent<TextureResourceLoader>("TextureResourceLoader");
    engine::RegisterComponent<PlatformImage>("PlatformImage");
    engine::RegisterComponent<ThemeManager>("ThemeManager");
    engine::RegisterComponent<Parallax>("Parallax");
    engine::RegisterComponent<Rotator>("Rotator");
    engine::RegisterComponent<Hover>("Hover");
    engine::RegisterComponent<HoverRotate>("HoverRotate");
    engine::RegisterComponent<SecondaryMotion>("SecondaryMotion");
    engine::RegisterComponent<Translator>("Translator");
    engine::RegisterComponent<UVStepper>("UVStepper");
    engine::RegisterComponent<UVScroller>("UVScroller");
    engine::RegisterComponent<SkyPlane>("SkyPlane");
    engine::RegisterComponent<FXTrail>("FXTrail");
    engine::RegisterComponent<FXBoostTrail>("FXBoostTrail");
    engine::RegisterComponent<FXSurfaceEffect>("FXSurfaceEffect");
    engine::RegisterComponent<FXAirEffect>("FXAirEffect");
    engine::RegisterComponent<FXBackflipEffect>("FXBackflipEffect");
    engine::RegisterComponent<Spawner>("Spawner");
    engine::RegisterComponent<TerrainObjectSpawner>("TerrainObjectSpawner");
    engine::RegisterComponent<CollectableSpawner>("CollectableSpawner");
    engine::RegisterComponent<TrajectorySpawner>("TrajectorySpawner");
    engine::RegisterComponent<RandomSpawner>("RandomSpawner");
    engine::RegisterComponent<DistanceSpawner>("DistanceSpawner");
    engine::RegisterComponent<CreditsSpawner>("CreditsSpawner");
    engine::RegisterComponent<DistanceSign>("DistanceSign");
    engine::RegisterComponent<UnlockableObject>("UnlockableObject");
    engine::RegisterComponent<CircleSprite>("CircleSprite");
    engine::RegisterComponent<RingSprite>("RingSprite");
    engine::RegisterComponent<WindowSprite>("WindowSprite");
}
