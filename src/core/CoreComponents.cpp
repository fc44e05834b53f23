/*
 * Enters this layer's component classes in the engine's registry, each under a name that equals
 * its class name. The names are separate string literals, so renaming a class leaves its
 * registered name as it was until the literal is changed too.
 */
#include "core/CoreComponents.h"

#include "core/BlackCharManager.h"
#include "core/FXCameraShake.h"
#include "core/FollowCamera.h"
#include "core/Launcher.h"
#include "core/Locale.h"
#include "core/LocaleManager.h"
#include "core/MusicLayer.h"
#include "core/MusicMixer.h"
#include "core/PlatformManager.h"
#include "core/Pool.h"
#include "core/ShakeEmitter.h"
#include "core/SkiGameManager.h"
#include "core/SoundEffect.h"
#include "core/SoundManager.h"
#include "core/TimedDestroy.h"
#include "core/VOSource.h"

#include "engine/Registry.h"

// A new component needs its own line here as well as its header above. Some headers bring several
// classes: RandomSoundEffect, SpawnSoundEffect, PreloadedAudioSource, MusicRequest and MusicTrack
// have no include of their own name, so dropping an include can take more than one registration
// with it.
void RegisterCoreComponents() {
    engine::RegisterComponent<FXCameraShake>("FXCameraShake");
    engine::RegisterComponent<FollowCamera>("FollowCamera");
    engine::RegisterComponent<Launcher>("Launcher");
    engine::RegisterComponent<PlatformManager>("PlatformManager");
    engine::RegisterComponent<Pool>("Pool");
    engine::RegisterComponent<ShakeEmitter>("ShakeEmitter");
    engine::RegisterComponent<SkiGameManager>("SkiGameManager");
    engine::RegisterComponent<SoundEffect>("SoundEffect");
    engine::RegisterComponent<RandomSoundEffect>("RandomSoundEffect");
    engine::RegisterComponent<SpawnSoundEffect>("SpawnSoundEffect");
    engine::RegisterComponent<PreloadedAudioSource>("PreloadedAudioSource");
    engine::RegisterComponent<SoundManager>("SoundManager");
    engine::RegisterComponent<TimedDestroy>("TimedDestroy");
    engine::RegisterComponent<VOSource>("VOSource");
    engine::RegisterComponent<Locale>("Locale");
    engine::RegisterComponent<LocaleManager>("LocaleManager");
    engine::RegisterComponent<BlackCharManager>("BlackCharManager");
    engine::RegisterComponent<MusicLayer>("MusicLayer");
    engine::RegisterComponent<MusicMixer>("MusicMixer");
    engine::RegisterComponent<MusicRequest>("MusicRequest");
    engine::RegisterComponent<MusicTrack>("MusicTrack");
}
