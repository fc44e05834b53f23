/*
 * Ties the engine's built-in component classes to fixed names, through one function made up of
 * independent registrations.
 */
#include "engine/EngineComponents.h"

#include "engine/Registry.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void RegisterEngineComponents() {
    // Scene data refers to the types by these strings, so changing one breaks data written with
    // the old name. A new engine component needs a line of its own here.
    RegisterComponent<AudioSource>("AudioSource");
    RegisterComponent<AudioListener>("AudioListener");
    RegisterComponent<Animation>("Animation");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<LineRenderer>("LineRenderer");
    RegisterComponent<MeshFilter>("MeshFilter");
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<ParticleEmitter>("ParticleEmitter");
    RegisterComponent<ParticleAnimator>("ParticleAnimator");
    RegisterComponent<TextMesh>("TextMesh");
    RegisterComponent<TrailRenderer>("TrailRenderer");
}

}  // namespace engine
