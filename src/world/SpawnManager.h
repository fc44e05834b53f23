#pragma once
// Places objects on the slope ahead of the camera. An integer cursor walks from just behind the
// screen to a distance ahead of it; each position is offered first to the spawns queued for it and
// then to the rules in order, and the first rule whose tests pass takes a template from the pool and
// the cursor jumps past it. Objects of the rules that fell behind the camera (or, moving, ran too far
// ahead) go back to the pool each frame.
#include "world/SpawnParams.h"
#include "world/Terrain.h"
#include "world/TerrainLayer.h"

#include "core/PoolRef.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class PoolTable;

class SpawnManager : public engine::Behaviour {
public:
    enum class SpawnFlags : int32_t { None = 0, IgnoreDistance = 1, IgnoreSlope = 2, IgnoreSpawnLimit = 4, IgnoreAll = -1 };

    struct QueuedSpawn {
        engine::Ref<SpawnParams> spawnParams;
        SpawnFlags spawnFlags = SpawnFlags::None;
        int32_t minPosX = 0;
        void Fields(engine::FieldVisitor& f);
    };
    struct SpawnInfo {
        engine::Ref<SpawnParams> spawnParams;
        int32_t separation = 0;
        int32_t lastSpawnPosX = kNotStarted;
        PoolRef lastSpawnedInstance;
        bool grouping = false;
        std::vector<PoolTable*> poolTables;
    };
    struct SpawnAvoidanceInfo {
        engine::Vector3 startPos{0.f};
        engine::Vector3 endPos{0.f};
    };

    static constexpr int32_t kNotStarted = -32768;
    static constexpr int32_t kNoLimit = 2147483647;
    static constexpr int kCaveMargin = 30;

    // ---- tuned values ----
    TerrainLayer terrainLayer = TerrainLayer::Game;
    bool isPrimary = false;
    int cullBehindDistance = 100;
    int cullForwardDistance = 200;  // the forward cull line of the scene editor's view only
    int spawnDistance = 100;
    int spawnStepSize = 1;
    int initialOffScreenSpawnOffset = 5;
    std::vector<engine::Ref<SpawnParams>> spawnParamsList;
    std::vector<QueuedSpawn> initialQueuedSpawns;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static SpawnManager* ForegroundInstance() { return s_foregroundInstance.Get(); }
    static SpawnManager* GetForLayer(TerrainLayer layer);

    void QueueSpawn(SpawnParams* spawnParams, SpawnFlags spawnFlags, int32_t minPosX);
    engine::GameObject* ManualSpawn(SpawnParams* spawnParams, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, SpawnFlags spawnFlags);
    void AddSpawnAvoidance(const engine::Vector3& startPos, const engine::Vector3& endPos);
    SpawnInfo& RegisterSpawnParams(SpawnParams& spawnParams);
    int GetActiveCount(const SpawnInfo& info) const;
    void UpdateCulling(int cameraLeftPosX, int cameraRightPosX);
    void UpdateSpawning(const Terrain& terrain, int cameraLeftPosX, int cameraRightPosX);
    engine::GameObject* TrySpawn(SpawnParams& spawnParams, const Terrain& terrain, float height,
                                 const engine::Vector3& normal, float slope, int32_t maxSpawnPosX, SpawnFlags spawnFlags,
                                 const Terrain::CurveChecker* curveChecker);
    void Reset();

    // ---- what the walk has reached (tests, the run line, the editor's view) ----
    int32_t CurrentPosX() const { return m_currentPosX; }
    int32_t MinSpawnPosX() const { return m_minSpawnPosX; }
    const std::vector<QueuedSpawn>& QueuedSpawns() const { return m_queuedSpawns; }
    const std::vector<SpawnAvoidanceInfo>& SpawnAvoidances() const { return m_spawnAvoidances; }
    engine::GameObject* Container() const { return m_container.Get(); }
    // Objects placed by the walk and by direct spawns since the process started.
    static int64_t TotalSpawned() { return s_totalSpawned; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline engine::Ref<SpawnManager> s_foregroundInstance;
    static inline std::array<engine::Ref<SpawnManager>, kTerrainLayerCount> s_instances;
    static inline int64_t s_totalSpawned = 0;

    engine::Ref<engine::GameObject> m_container;
    std::vector<engine::Ref<SpawnParams>> m_availableSpawnParams;
    std::unordered_map<const SpawnParams*, SpawnInfo*> m_spawnParamsInfo;
    std::vector<std::unique_ptr<SpawnInfo>> m_spawnInfoList;
    int32_t m_minSpawnPosX = 0;
    int32_t m_currentPosX = kNotStarted;
    std::vector<QueuedSpawn> m_queuedSpawns;
    std::vector<SpawnAvoidanceInfo> m_spawnAvoidances;

    engine::GameObject* SpawnFromRule(SpawnParams& rule, const engine::Vector3& position,
                                      const engine::Quaternion& rotation);
};

ENGINE_FLAGS(SpawnManager::SpawnFlags, None, IgnoreDistance, IgnoreSlope, IgnoreSpawnLimit, IgnoreAll)

inline bool HasFlag(SpawnManager::SpawnFlags flags, SpawnManager::SpawnFlags flag) {
    return (int32_t(flags) & int32_t(flag)) != 0;
}

// Queues spawns at the front of the foreground manager's walk when it appears during a run.
class SpawnSeed : public engine::Behaviour {
public:
    engine::Ref<SpawnParams> spawnParams;
    SpawnManager::SpawnFlags spawnFlags = SpawnManager::SpawnFlags::None;
    int count = 0;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
};

// Keeps the span from its position to `distance` ahead free of spawns.
class SpawnBlocker : public engine::Behaviour {
public:
    float distance = 10.f;
    void Fields(engine::FieldVisitor& f) override { f("distance", distance); }

protected:
    void OnEnable() override;
};
