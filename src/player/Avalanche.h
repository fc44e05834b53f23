#pragma once
// The avalanche chases the player down the slope. It slides along the surface of its terrain layer,
// faster the further ahead the player is, and lays a strip-mesh trail behind it whose front rises in
// a quarter circle. The trail is what the player sees and also what catches: the player form, the AI
// actors and the destroyable buildings ask Contains whether a point lies inside it. The avalanche
// throws short streaks ahead of itself, fades its rumble with the screen, and grows harder with the
// run's distance through its list of distance modifiers.
#include "world/TerrainLayer.h"

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Animation.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AvalancheTendril;

class Avalanche : public engine::Behaviour {
public:
    // One difficulty step: over `distance` of run distance the speeds and the trail height grow by
    // the given amounts and the effects clip advances by effectsAnimDuration seconds.
    struct DistanceModifier {
        float distance = 5000.f;
        float farSpeedIncrease = 5.f;
        float closeSpeedIncrease = 5.f;
        float trailHeightIncrease = 1.f;
        float effectsAnimDuration = 1.f;
        void Fields(engine::FieldVisitor& f);
    };

    // A piece of the trail, laid where the avalanche was.
    struct Segment {
        engine::Vector3 position{0.f};
        engine::Vector3 dir{0.f};  // the avalanche's up axis when it was laid
        float heightRatio = 0.f;
        float terrainOffset = 0.f;     // how far above the terrain it was laid
        float additionalHeight = 0.f;  // how far the bottom edge has grown down, at most terrainOffset
    };

    TerrainLayer terrainLayer = TerrainLayer::Game;
    float closeSpeed = 20.f;
    float farSpeed = 40.f;
    float farDistance = 100.f;
    float caveHelperSpeedRatio = 0.75f;
    float gravity = -40.f;
    float rotationFilter = 5.f;
    std::vector<DistanceModifier> distanceModifiers{DistanceModifier{}};
    engine::MaterialRef trailMaterial;
    float trailHeight = 10.f;
    float trailSurfacePenetraation = 2.f;
    int32_t trailHeadSegmentCount = 20;
    int32_t trailSegmentCount = 100;
    float trailSegmentWidth = 0.5f;
    float tailFallGrowthSpeed = 5.f;
    engine::Ref<engine::Animation> effectsAnim;
    engine::Ref<engine::GameObject> effectsNode;
    float effectsRotationFilter = 5.f;
    engine::Ref<AvalancheTendril> tendrilPrefab;
    float timeBetweenTendrilsMin = 1.f;
    float timeBetweenTendrilsMax = 5.f;
    float tendrilSpeedOffset = -5.f;
    float tendrilRotationOffset = -30.f;
    float tendrilPositionOffset = -5.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The game-layer avalanche, or none.
    static Avalanche* Instance() { return s_instance.Get(); }
    // Every avalanche of the run, the background ones too, as the world is taken down.
    static void DestroyAll();

    // Whether the point lies inside the trail as it was last laid.
    bool Contains(const engine::Vector3& position) const;
    void SetIsOffscreen(bool state);
    bool IsOffscreen() const { return m_isOffScreen; }

    float CurrentSpeed() const { return m_currentSpeed; }
    int DistanceModifierIndex() const { return m_distanceModifierIndex; }
    const std::vector<Segment>& Segments() const { return m_segments; }
    engine::GameObject* Trail() const { return m_trail.Get(); }
    const std::shared_ptr<engine::Mesh>& TrailMesh() const { return m_mesh; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<Avalanche> s_instance;

    float m_currentSpeed = 0.f;
    int32_t m_distanceModifierIndex = 0;
    float m_previousDistance = 0.f;
    float m_previousCloseSpeed = 0.f;
    float m_previousFarSpeed = 0.f;
    float m_previousTrailHeight = 0.f;
    float m_previousEffectsAnimTime = 0.f;
    std::string m_effectsClipName;  // the clip of effectsAnim that the modifiers sample
    std::vector<engine::Ref<engine::ParticleEmitter>> m_effectEmitters;
    engine::Quaternion m_lastEffectsNodeRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::GameObject> m_trail;
    std::shared_ptr<engine::Mesh> m_mesh;
    std::vector<engine::Vector3> m_vertices;
    std::vector<engine::Vector2> m_uvs;
    engine::Vector3 m_lastTrailPosition{0.f};
    float m_lastTerrainHeight = 0.f;
    std::vector<Segment> m_segments;
    float m_tendrilTimer = 0.f;
    bool m_isOffScreen = false;

    void BuildTrailMesh();
    void UpdateDistanceModifiers();
    void Move(float dt);
    void UpdateTrail(float dt);
    void SpawnTendrils(float dt);
    void UpdateAudio(float dt);
    void SetVertices(int index);
    void SetBottomVertex(int index);
    float HeadRatio(float k) const;
};

// A short-lived streak the avalanche throws ahead of itself: it slides along the terrain, slows, and
// its trail thins out over its life before it goes back to the pool.
class AvalancheTendril : public engine::Behaviour {
public:
    TerrainLayer terrainLayer = TerrainLayer::Game;
    float speed = 50.f;
    float drag = 0.1f;
    float gravity = -40.f;
    float lifetime = 5.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    float m_lifetimer = 0.f;
    engine::Ref<engine::TrailRenderer> m_trailRenderer;
    float m_initialTime = 0.f;
    float m_initialStartWidth = 0.f;
};

// A world object (a building) that the avalanche knocks down once it reaches the marked point while
// that point is near the view.
class AvalancheDestroyable : public engine::Behaviour {
public:
    engine::Vector3 offset{0.f};  // in the object's local space
    engine::Ref<engine::GameObject> destroyEffect;

    void Fields(engine::FieldVisitor& f) override;

    // Spawns the effect and returns the object to the pool.
    void Destroy();

protected:
    void Update() override;
};
