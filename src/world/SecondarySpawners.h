#pragma once
// Small spawners besides the per-layer spawn managers: free objects in a box ahead of the player,
// objects standing on a layer where its slope fits, a trail of pick-ups above the slope, a row of
// objects by chance, one object chosen by weight, a sign every interval metres, and the end credits
// along the slope. Signs show distances; unlockable props show while a shop item is in use.
#include "world/SpawnManager.h"
#include "world/SpawnParams.h"
#include "world/TerrainLayer.h"

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <string>
#include <vector>

class Spawner : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    int maxObjects = 20;
    engine::Vector2 cullDistance{100.f, 100.f};
    engine::Vector3 minSpawnDistance{20.f, 0.f, 50.f};
    engine::Vector3 maxSpawnDistance{50.f, 0.f, 100.f};
    engine::Vector3 minSeparation{5.f, -10.f, -10.f};
    engine::Vector3 maxSeparation{15.f, 10.f, 10.f};

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    size_t Count() const { return m_instances.size(); }

protected:
    void Update() override;

private:
    std::vector<engine::Ref<engine::GameObject>> m_instances;
    engine::Vector3 m_lastPos{0.f};
};

class TerrainObjectSpawner : public engine::Behaviour {
public:
    enum class Prerequisite { None = 0, SnowballMode = 1 };

    TerrainLayer terrainLayer = TerrainLayer::Game;
    Prerequisite prerequisite = Prerequisite::None;
    std::vector<engine::Ref<engine::GameObject>> prefabs;
    int maxObjects = 20;
    float cullDistance = 100.f;
    float minSpawnDistance = 20.f;
    float maxSpawnDistance = 100.f;
    float minSeparation = 20.f;
    float maxSeparation = 40.f;
    float minSlope = 30.f;
    float maxSlope = 90.f;
    bool matchSlopeRotation = true;
    float terrainHeightOffset = 0.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    const std::vector<engine::Ref<engine::GameObject>>& Instances() const { return m_instances; }
    float LastPos() const { return m_lastPos; }

protected:
    void Update() override;

private:
    std::vector<engine::Ref<engine::GameObject>> m_instances;
    float m_lastPos = 0.f;
};
ENGINE_ENUM(TerrainObjectSpawner::Prerequisite, None, SnowballMode)

// A trail of pick-ups over the slope ahead of the player: runs of evenly spaced ones, with gaps
// between runs. The trail's pick-ups are its own: made from the template, destroyed once the player
// has left them behind, and when the spawner is disabled.
class CollectableSpawner : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> collectablePrefab;  // a template with a Collectable
    int maxCollectables = 20;
    float cullDistance = 50.f;
    float minSpawnDistance = 20.f;
    float maxSpawnDistance = 50.f;
    float groupChance = 0.5f;
    float groupSeparation = 3.f;
    float minSeparation = 5.f;
    float maxSeparation = 15.f;
    float minHeightOffset = -10.f;
    float maxHeightOffset = 10.f;
    TerrainLayer terrainLayer = TerrainLayer::Game;
    float minHeightAboveTerrain = 3.f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    const std::vector<engine::Ref<engine::GameObject>>& Collectables() const { return m_collectables; }

protected:
    void Start() override { m_collectables.reserve(size_t(std::max(0, maxCollectables))); }
    void Update() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<engine::GameObject>> m_collectables;
    float m_lastCollectablePosX = 0.f, m_lastCollectablePosY = 0.f;
};

class TrajectorySpawner : public engine::Behaviour {
public:
    engine::Ref<SpawnParams> spawnParams;
    SpawnManager::SpawnFlags spawnFlags = SpawnManager::SpawnFlags::None;
    float totalDistance = 10.f;
    float randomChance = 0.5f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void OnEnable() override;
};

class RandomSpawner : public engine::Behaviour {
public:
    struct Item {
        engine::Ref<SpawnParams> spawnParams;
        int weighting = 1;
        void Fields(engine::FieldVisitor& f) {
            f("spawnParams", spawnParams);
            f("weighting", weighting);
        }
    };
    std::vector<Item> items;
    SpawnManager::SpawnFlags spawnFlags = SpawnManager::SpawnFlags::None;

    void Fields(engine::FieldVisitor& f) override;
    // The entries tried in a fresh shuffle until one is placed; none when every one is refused.
    engine::GameObject* TrySpawn();
    size_t ShuffledCount() const { return m_shuffledItems.size(); }

protected:
    void OnEnable() override;

private:
    std::vector<const Item*> m_shuffledItems;
    bool m_built = false;
};

class DistanceSpawner : public engine::Behaviour {
public:
    struct Bracket {
        int maxDistance = 0;
        int interval = 1000;
        void Fields(engine::FieldVisitor& f) {
            f("maxDistance", maxDistance);
            f("interval", interval);
        }
    };
    engine::Ref<SpawnParams> spawnParams;
    std::vector<Bracket> brackets;  // by increasing maxDistance
    // Queued at the player's best distance each time the world is built.
    engine::Ref<SpawnParams> bestDistanceSign;
    float maxSlope = 45.f;
    bool matchSlopeRotation = false;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    static DistanceSpawner* Instance() { return s_instance.Get(); }
    int NextPosX() const { return m_nextPosX; }

    // The world was built again: the walk starts over and the best-distance sign is queued.
    void Restart();

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override;
    void OnEnable() override { Restart(); }
    void Update() override;

private:
    static inline engine::Ref<DistanceSpawner> s_instance;
    int m_lastPosX = 0, m_nextPosX = 0, m_bracketIndex = 0;
    bool m_watching = false;
};

class CreditsSpawner : public engine::Behaviour {
public:
    struct Entry {
        engine::Ref<engine::GameObject> prefab;
        int offset = 0;
        int radius = 20;
        float angleMatch = 0.5f;
        void Fields(engine::FieldVisitor& f) {
            f("prefab", prefab);
            f("offset", offset);
            f("radius", radius);
            f("angleMatch", angleMatch);
        }
    };
    std::vector<Entry> entries;
    int spawnDistance = 100;
    int cullDistance = 100;
    float heightOffset = 20.f;
    float depthOffset = -10.f;
    float maxSlope = 45.f;

    void Fields(engine::FieldVisitor& f) override;
    static CreditsSpawner* Instance() { return s_instance.Get(); }
    // The credits run is under way (false without a credits spawner).
    static bool Spawning() {
        const CreditsSpawner* c = Instance();
        return c && c->EnableSpawning();
    }
    bool EnableSpawning() const { return m_enableSpawning; }
    void SetEnableSpawning(bool on) { m_enableSpawning = on; }
    size_t PlacedCount() const { return m_entryInstances.size(); }
    // A run starts: with no active challenges the credits play for each version of the game until
    // they have been seen to the end.
    void OnRunStart();
    // The world was built again: the signs go and the credits start from the first entry.
    void Restart();

protected:
    void Awake() override { s_instance = this; }
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static inline engine::Ref<CreditsSpawner> s_instance;
    bool m_enableSpawning = false;
    size_t m_nextEntryIndex = 0;
    int m_nextSpawnPos = 0;
    std::vector<engine::Ref<engine::GameObject>> m_entryInstances;
    bool m_watching = false;
};

// A sign showing a distance in metres: its own 500-metre mark, or the player's best distance.
class DistanceSign : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> textMesh;
    int step = 500;
    bool best = false;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override { e.Require(step > 0, "step", "must be above 0"); }
    void SetDistance(int distance);
    int Distance() const { return m_distance; }

protected:
    void OnEnable() override;

private:
    int m_distance = 0;
};

// A prop that shows, by chance, only while a shop item is in use (or worn as a suit's skill); its
// locked look, if it has one, shows otherwise. The start area always shows the locked look.
class UnlockableObject : public engine::Behaviour {
public:
    std::string requiredItem;  // the shop item's name
    float chance = 0.5f;
    engine::Ref<engine::GameObject> unlockedObject;
    engine::Ref<engine::GameObject> lockedObject;  // may be absent

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    void Refresh();
    bool hasSuit() const;
    bool Unlocked() const { return m_unlocked; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_unlocked = false;
    engine::Event<>* m_itemChanged = nullptr;
};
