/*
 * Places pooled objects along a terrain layer ahead of the camera and removes those left behind.
 * Each frame Update measures the camera's view at the terrain's depth, culls, then walks the
 * cursor m_currentPosX forward to the spawn distance. At each position blocked spans come first,
 * then queued spawns, then the ordinary rules, and TrySpawn decides whether a rule fits.
 * m_minSpawnPosX marks the end of the space already taken. OnDisable clears the walk and the
 * queue, so enabling starts afresh from the camera. Seeds and blockers feed the foreground
 * manager's queue and spans.
 */
#include "world/SpawnManager.h"

#include "core/Pool.h"
#include "core/SkiGameManager.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

void SpawnManager::QueuedSpawn::Fields(engine::FieldVisitor& f) {
    f("spawnParams", spawnParams);
    f("spawnFlags", spawnFlags);
    f("minPosX", minPosX);
}

void SpawnManager::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("isPrimary", isPrimary);
    f("cullBehindDistance", cullBehindDistance);
    f("cullForwardDistance", cullForwardDistance);
    f("spawnDistance", spawnDistance);
    f("spawnStepSize", spawnStepSize);
    f("initialOffScreenSpawnOffset", initialOffScreenSpawnOffset);
    f("spawnParamsList", spawnParamsList);
    f("initialQueuedSpawns", initialQueuedSpawns);
}

void SpawnManager::Validate(engine::FieldErrors& e) const {
    // A zero step would never move the cursor when nothing spawns.
    e.Require(spawnStepSize >= 1, "spawnStepSize", "must be 1 or more");
    // A negative distance would end the walk before the right edge of the view.
    e.Require(spawnDistance >= 0, "spawnDistance", "must not be negative");
    e.Require(cullBehindDistance >= 0, "cullBehindDistance", "must not be negative");
    bool listSet = true;
    for (const auto& r : spawnParamsList) listSet = listSet && r.Get();
    e.Require(listSet, "spawnParamsList", "names a rule that does not exist");
    bool queueSet = true;
    for (const auto& q : initialQueuedSpawns) queueSet = queueSet && q.spawnParams.Get();
    e.Require(queueSet, "initialQueuedSpawns", "names a rule that does not exist");
}

void SpawnSeed::Fields(engine::FieldVisitor& f) {
    f("spawnParams", spawnParams);
    f("spawnFlags", spawnFlags);
    f("count", count);
}

// ---------------------------------------------------------------- registry and lifecycle

SpawnManager* SpawnManager::GetForLayer(TerrainLayer layer) {
    // A layer value outside the table gives null instead of reading past its end.
    const int i = int(layer);
    return i >= 0 && i < kTerrainLayerCount ? s_instances[size_t(i)].Get() : nullptr;
}

void SpawnManager::Awake() {
    // Other layers take their slot outright, with an error if another manager held it. A Game
    // manager registers only as the primary; one that is not primary still runs but cannot be
    // found through GetForLayer.
    if (terrainLayer != TerrainLayer::Game) {
        auto& slot = s_instances[size_t(terrainLayer)];
        if (slot.Get() && slot.Get() != this)
            engine::Debug::LogErrorF("Replacing spawn manager for layer: {}",
                                     *EngineEnumInfo(static_cast<TerrainLayer*>(nullptr)).NameOf(int(terrainLayer)));
        slot = this;
    } else if (isPrimary) {
        s_foregroundInstance = this;
        s_instances[0] = this;
    }
    // Spawned objects are parented to this container, not to the manager itself.
    m_container = GameObject::Create(gameObject().name() + "_container");
}

void SpawnManager::OnDestroy() {
    // Slots never outlive their manager: a later scene finds none rather than a dead one.
    for (auto& slot : s_instances)
        if (slot.Get() == this) slot.Reset();
    if (s_foregroundInstance.Get() == this) s_foregroundInstance.Reset();
}

void SpawnManager::OnEnable() {
    if (!Pool::Instance()) return;
    // OnDisable empties the queue, so the initial spawns are queued again at each enable.
    for (const QueuedSpawn& q : initialQueuedSpawns)
        if (SpawnParams* rule = q.spawnParams.Get()) QueueSpawn(rule, q.spawnFlags, q.minPosX);
    m_availableSpawnParams.clear();
    for (const auto& ref : spawnParamsList)
        if (SpawnParams* rule = ref.Get()) {
            m_availableSpawnParams.push_back(ref);
            RegisterSpawnParams(*rule);
        }
}

// Infos stay registered and just have their progress cleared; the pool tables they hold are used
// again after the next enable.
void SpawnManager::OnDisable() {
    for (auto& info : m_spawnInfoList) {
        for (PoolTable* table : info->poolTables) {
            if (!table || !Pool::Instance()) continue;
            // Through the pool, so a handle to a removed object reads empty even once it is reused.
            const auto& active = table->ActiveObjects();
            for (size_t i = 0; i < active.size(); ++i)
                if (GameObject* go = active[i].Get(); go && go->activeSelf()) Pool::Despawn(go);
            table->Update();
        }
        info->separation = 0;
        info->lastSpawnPosX = kNotStarted;
        info->lastSpawnedInstance = PoolRef();
    }
    m_minSpawnPosX = 0;
    // kNotStarted makes the next UpdateSpawning set its start from wherever the camera is then.
    m_currentPosX = kNotStarted;
    m_queuedSpawns.clear();
    m_spawnAvoidances.clear();
}

void SpawnManager::Reset() {
    // Switching off and on runs OnDisable and then OnEnable. Spawns queued from outside are lost;
    // initialQueuedSpawns come back.
    SetEnabled(false);
    SetEnabled(true);
}

// ---------------------------------------------------------------- rules and the queue

SpawnManager::SpawnInfo& SpawnManager::RegisterSpawnParams(SpawnParams& spawnParams) {
    // Registering twice is harmless: each rule has one info, so queued, manual and ordinary spawns
    // of a rule share its limit.
    if (auto it = m_spawnParamsInfo.find(&spawnParams); it != m_spawnParamsInfo.end()) return *it->second;
    auto info = std::make_unique<SpawnInfo>();
    info->spawnParams = &spawnParams;
    for (const auto& prefab : spawnParams.prefabs) info->poolTables.push_back(Pool::GetTable(prefab.Get()));
    SpawnInfo& ref = *info;
    // The map holds a plain pointer while the list owns the info. Since the list stores
    // unique_ptrs, the reference returned here stays valid when the list grows.
    m_spawnParamsInfo.emplace(&spawnParams, info.get());
    m_spawnInfoList.push_back(std::move(info));
    return ref;
}

// Counted from the pool tables on each call, so no tally has to be kept in step when objects go
// back to the pool.
int SpawnManager::GetActiveCount(const SpawnInfo& info) const {
    int count = 0;
    for (const PoolTable* table : info.poolTables)
        if (table) count += table->ActiveCount();
    return count;
}

void SpawnManager::QueueSpawn(SpawnParams* spawnParams, SpawnFlags spawnFlags, int32_t minPosX) {
    if (!spawnParams) return;
    RegisterSpawnParams(*spawnParams);
    // Keeps the queue sorted by minPosX. Inserting before the first larger entry leaves equal ones
    // in the order they were queued: a second 300 goes behind the first.
    auto at = std::find_if(m_queuedSpawns.begin(), m_queuedSpawns.end(),
                           [&](const QueuedSpawn& q) { return q.minPosX > minPosX; });
    m_queuedSpawns.insert(at, QueuedSpawn{spawnParams, spawnFlags, minPosX});
}

void SpawnManager::AddSpawnAvoidance(const Vector3& startPos, const Vector3& endPos) {
    // The walk has already taken the ground up to m_minSpawnPosX, so a span ending there or
    // earlier has nothing left to block.
    if (m_minSpawnPosX >= m::FloorToInt(endPos.x)) return;
    m_spawnAvoidances.push_back({startPos, endPos});
}

// ---------------------------------------------------------------- each frame

void SpawnManager::Update() {
    const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    const engine::Camera* camera = engine::Camera::main();
    if (!terrain || !camera) return;
    // ViewportToWorldPoint needs a distance from the camera; this one puts the view's edges on the
    // terrain's plane. Rounding left down and right up then widens the view to whole units.
    const float depth = std::fabs(terrain->transform().position().z - camera->transform().position().z);
    const int left = m::FloorToInt(camera->ViewportToWorldPoint(Vector3(0.f, 0.f, depth)).x);
    const int right = m::CeilToInt(camera->ViewportToWorldPoint(Vector3(1.f, 0.f, depth)).x);
    UpdateCulling(left, right);
    UpdateSpawning(*terrain, left, right);
}

void SpawnManager::UpdateCulling(int cameraLeftPosX, int cameraRightPosX) {
    if (!Pool::Instance()) return;
    for (auto& info : m_spawnInfoList) {
        const SpawnParams* rule = info->spawnParams.Get();
        if (!rule) continue;
        const int behind = cameraLeftPosX - rule->cullBehindDistance;
        // At least spawnDistance, or a dynamic object placed at the far end of the walk would be
        // culled at once. With the right edge at 100, spawnDistance 50 and cullForwardDistance 20,
        // the limit is 150.
        const int ahead = cameraRightPosX + std::max(spawnDistance, rule->cullForwardDistance);
        for (PoolTable* table : info->poolTables) {
            if (!table) continue;
            // Despawning only queues the instance, so the list holds still while it is walked.
            const auto& active = table->ActiveObjects();
            for (size_t i = 0; i < active.size(); ++i) {
                GameObject* go = active[i].Get();
                if (!go || !go->activeSelf()) continue;
                const float x = go->transform().position().x;
                // Objects of rules that are not dynamic are culled behind the view only.
                if (x < float(behind) || (rule->dynamic && x > float(ahead))) Pool::Despawn(go);
            }
        }
    }
}

namespace {
// The angle between world up and the normal, negative when the normal leans left.
float SignedSlope(const Vector3& normal) {
    // The floor on the length avoids dividing by 0 for a zero normal, which then counts as 90
    // degrees. The clamp keeps rounding from pushing acos out of its range. A normal of (0.5,
    // 0.87, 0) gives about 30 and (-0.5, 0.87, 0) about -30.
    const float c = std::clamp(normal.y / std::max(glm::length(normal), 1e-30f), -1.f, 1.f);
    const float a = std::acos(c) * m::kRad2Deg;
    return normal.x < 0.f ? -a : a;
}
}  // namespace

void SpawnManager::UpdateSpawning(const Terrain& terrain, int cameraLeftPosX, int cameraRightPosX) {
    if (m_currentPosX == kNotStarted) {
        // Starts behind the left edge so the first view is already populated: left edge 40 and
        // offset 60 start the walk at -20. Zero separations let the rules spawn from the first
        // position.
        m_minSpawnPosX = m_currentPosX = cameraLeftPosX - initialOffScreenSpawnOffset;
        for (auto& info : m_spawnInfoList) {
            info->lastSpawnPosX = m_currentPosX;
            info->separation = 0;
        }
    }
    // If the camera has outrun the cursor, the ground beyond the cull distance is skipped rather
    // than filled.
    m_currentPosX = std::max(m_currentPosX, cameraLeftPosX - cullBehindDistance);
    const int end = cameraRightPosX + spawnDistance;
    const int step = std::max(1, spawnStepSize);
    while (m_currentPosX < end) {
        const int x = m_currentPosX;
        Vector3 surface, normal;
        // Without a surface at x the cursor stays put and the same position is tried again next
        // frame.
        if (!terrain.FindLineInterceptionAtPos(float(x), surface, normal, true)) break;
        const float height = surface.y;
        const float slope = SignedSlope(normal);
        const std::optional<Terrain::CurveChecker> checker = terrain.GetCurveChecker(x);
        // A null checker makes TrySpawn skip the curve blacklist.
        const Terrain::CurveChecker* curveChecker = checker ? &*checker : nullptr;

        // Spans reached by the walk; one whose both ends lie in a cave is dropped without effect.
        bool spanTookEffect = false;
        for (size_t i = 0; i < m_spawnAvoidances.size();) {
            // A copy, because the erase below would invalidate a reference.
            const SpawnAvoidanceInfo span = m_spawnAvoidances[i];
            if (span.startPos.x > float(x)) {
                ++i;
                continue;
            }
            m_spawnAvoidances.erase(m_spawnAvoidances.begin() + std::ptrdiff_t(i));
            if (terrain.IsPointInCave(span.startPos) && terrain.IsPointInCave(span.endPos)) continue;
            // A span from 200 to 230.4 met at x = 205 moves both marks to 231. Objects then start
            // one radius further on, as TrySpawn measures from m_minSpawnPosX.
            m_minSpawnPosX = std::max(m_minSpawnPosX, m::CeilToInt(span.endPos.x));
            m_currentPosX = std::max(m_currentPosX, m_minSpawnPosX);
            spanTookEffect = true;
        }
        // The cursor may have moved, so surface, slope and curves must be read again. Each span is
        // erased when reached, so this cannot repeat for ever.
        if (spanTookEffect) continue;

        // The nearest point ordinary rules must stay clear of, so that queued spawns further on
        // find their room.
        int32_t maxSpawnPosX = kNoLimit;
        const QueuedSpawn* jumpTarget = nullptr;
        bool spawned = false;
        for (size_t i = 0; i < m_queuedSpawns.size(); ++i) {
            const QueuedSpawn& q = m_queuedSpawns[i];
            SpawnParams* rule = q.spawnParams.Get();
            if (!rule) continue;
            // A due entry that is refused stays in the queue and is tried again at later
            // positions.
            if (q.minPosX <= x) {
                if (TrySpawn(*rule, terrain, height, normal, slope, kNoLimit, q.spawnFlags, curveChecker)) {
                    m_queuedSpawns.erase(m_queuedSpawns.begin() + std::ptrdiff_t(i));
                    spawned = true;
                    break;
                }
            } else if (x < q.minPosX - rule->radius) {
                // An entry at 500 with radius 20 sets the limit to 480: at x = 470 a rule of
                // radius 10 still fits, one of radius 15 does not.
                maxSpawnPosX = std::min(maxSpawnPosX, q.minPosX - rule->radius);
            } else if (!jumpTarget || q.minPosX < jumpTarget->minPosX) {
                // Closer than the entry's own radius, from 480 on in that case, the cursor goes
                // straight to 500. Of several such entries the nearest is taken.
                jumpTarget = &q;
            }
        }
        if (!spawned && jumpTarget) {
            m_currentPosX = jumpTarget->minPosX;
            continue;
        }
        // The list order is the priority: the first rule that fits takes the position. A success
        // has already moved the cursor inside TrySpawn, so the step below is for failures.
        if (!spawned)
            for (const auto& ref : m_availableSpawnParams)
                if (SpawnParams* rule = ref.Get())
                    if (TrySpawn(*rule, terrain, height, normal, slope, maxSpawnPosX, SpawnFlags::None, curveChecker)) {
                        spawned = true;
                        break;
                    }
        if (!spawned) m_currentPosX += step;
    }
}

GameObject* SpawnManager::TrySpawn(SpawnParams& rule, const Terrain& terrain, float height, const Vector3& normal,
                                   float slope, int32_t maxSpawnPosX, SpawnFlags flags,
                                   const Terrain::CurveChecker* curveChecker) {
    // Uses the cursor as the position, so the surface values passed in must belong to
    // m_currentPosX. Apart from registering the rule and ending a group, a refusal changes
    // nothing.
    const int x = m_currentPosX;
    const int r = rule.radius;
    SpawnInfo& info = RegisterSpawnParams(rule);
    if (!HasFlag(flags, SpawnFlags::IgnoreSlope) && (slope < rule.minSlope || slope > rule.maxSlope)) return nullptr;
    if (!HasFlag(flags, SpawnFlags::IgnoreDistance) && x < rule.requiredDistance) return nullptr;
    // The object needs its radius free on both sides: with m_minSpawnPosX 200 and radius 15, x =
    // 214 is refused and 215 accepted. 64-bit sums keep the extreme limits from overflowing.
    if (int64_t(x) - m_minSpawnPosX < r || int64_t(maxSpawnPosX) - x < r) return nullptr;

    int64_t gap = int64_t(x) - info.lastSpawnPosX;
    // A dynamic object may have moved since it was placed, so the gap counts from where it is now,
    // if it is still live.
    if (rule.dynamic)
        if (GameObject* last = info.lastSpawnedInstance.Ref())
            gap = int64_t(x) - m::FloorToInt(last->transform().position().x);
    // Inside a group the separation is ignored, but the next member must come within two radii.
    // With radius 10 and the last at 100, x = 120 continues the group and 121 ends it, and the
    // normal separation applies from the next attempt.
    if (info.grouping) {
        if (gap > 2 * int64_t(r)) {
            info.grouping = false;
            return nullptr;
        }
    } else if (gap < info.separation) {
        return nullptr;
    }

    if (!HasFlag(flags, SpawnFlags::IgnoreSpawnLimit) && GetActiveCount(info) >= rule.maxActiveSpawns) return nullptr;
    if (!rule.blackListCurves.empty() && curveChecker &&
        curveChecker->ContainsAnyCurves(rule.blackListCurves, x, rule.blackListCurveDistance))
        return nullptr;
    // Tests the position itself and the point one radius ahead.
    if (rule.avoidCaveBoundaries && (terrain.IsPositionInOrAboveCave(x) || terrain.IsPositionInOrAboveCave(x + r))) {
        engine::Debug::LogF("Avoiding cave boundary for {} at pos {} to {}", rule.gameObject().name(), x, x + r);
        return nullptr;
    }

    const float y = height + rule.terrainHeightOffset + engine::Random::value() * rule.randomTerrainHeightOffset;
    const Vector3 position(float(x), y, terrain.transform().position().z);
    // Matching the slope takes the surface normal as up and keeps +z as forward; otherwise the
    // object stands upright.
    const Quaternion rotation =
        rule.matchSlopeRotation ? m::LookRotation(Vector3(0.f, 0.f, 1.f), normal) : Quaternion(1.f, 0.f, 0.f, 0.f);
    GameObject* go = SpawnFromRule(rule, position, rotation);
    if (!go) return nullptr;

    info.lastSpawnPosX = x;
    info.lastSpawnedInstance = PoolRef(go);
    // Placed at 100 with radius 10 and step 5, this reserves the ground up to 110. A group moves
    // the cursor to 120, where the next member of that radius just fits; otherwise the walk goes
    // on at 115.
    m_minSpawnPosX = x + r;
    if (rule.groupable && engine::Random::value() <= rule.groupChance) {
        info.grouping = true;
        m_currentPosX = m_minSpawnPosX + r;
    } else {
        info.grouping = false;
        m_currentPosX = m_minSpawnPosX + std::max(1, spawnStepSize);
    }
    // Drawn anew after each spawn, so the spacing of a rule varies.
    info.separation = m::RoundToInt(engine::Random::Range(rule.minSeparation, rule.maxSeparation));
    return go;
}

GameObject* SpawnManager::SpawnFromRule(SpawnParams& rule, const Vector3& position, const Quaternion& rotation) {
    if (rule.prefabs.empty()) return nullptr;
    // The upper bound of the integer range is exclusive, so the index stays inside the list; an
    // empty list has already returned above.
    GameObject* prefab = rule.prefabs[size_t(engine::Random::Range(0, int(rule.prefabs.size())))].Get();
    GameObject* go = Pool::Spawn(prefab, position, rotation);
    if (!go) return nullptr;
    if (GameObject* container = m_container.Get()) go->transform().SetParent(&container->transform(), true);
    ++s_totalSpawned;
    return go;
}

GameObject* SpawnManager::ManualSpawn(SpawnParams* spawnParams, const Vector3& position, const Quaternion& rotation,
                                      SpawnFlags spawnFlags) {
    if (!spawnParams) return nullptr;
    SpawnParams& rule = *spawnParams;
    // Slope, separation and cave checks are left to the caller, and the cursor and the rule's last
    // spawn position do not change.
    SpawnInfo& info = RegisterSpawnParams(rule);
    if (!HasFlag(spawnFlags, SpawnFlags::IgnoreSpawnLimit) && GetActiveCount(info) >= rule.maxActiveSpawns)
        return nullptr;
    if (!HasFlag(spawnFlags, SpawnFlags::IgnoreDistance) && position.x < float(rule.requiredDistance)) return nullptr;
    // No flag skips the curve blacklist.
    if (!rule.blackListCurves.empty()) {
        // The blacklist is checked against the Game layer's curves whatever layer this manager
        // serves.
        const int px = m::RoundToInt(position.x);
        if (const Terrain* game = Terrain::GetTerrainForLayer(TerrainLayer::Game))
            if (auto checker = game->GetCurveChecker(px);
                checker && checker->ContainsAnyCurves(rule.blackListCurves, px, rule.blackListCurveDistance))
                return nullptr;
    }
    GameObject* go = SpawnFromRule(rule, position, rotation);
    if (!go) return nullptr;
    // The walk does not know about objects placed by hand, so a static one blocks its own ground:
    // position 300 with radius 10 gives the span 290 to 310.
    if (go->isStatic() && rule.radius > 0) {
        const Vector3 r(float(rule.radius), 0.f, 0.f);
        AddSpawnAvoidance(position - r, position + r);
    }
    return go;
}

// ---------------------------------------------------------------- seeds and blockers

void SpawnSeed::OnEnable() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    SpawnManager* manager = SpawnManager::ForegroundInstance();
    if (!gm || !gm->Started() || !manager) return;
    // The spawns may appear from 100 units before the seed: a seed at 850 queues them for 750. If
    // the walk has passed that point they are due at once.
    const int minPosX = m::FloorToInt(transform().position().x) - 100;
    // All copies share the same minPosX; the walk still spaces them by radius and separation.
    for (int i = 0; i < count; ++i) manager->QueueSpawn(spawnParams.Get(), spawnFlags, minPosX);
}

void SpawnBlocker::OnEnable() {
    // A blocker at 300 with distance 40 blocks 300 to 340. Both ends share its height, which
    // matters because the walk drops a span whose two ends lie in a cave.
    if (SpawnManager* manager = SpawnManager::ForegroundInstance())
        manager->AddSpawnAvoidance(transform().position(), transform().position() + Vector3(distance, 0.f, 0.f));
}
