/*
 * Fills the world around the player with objects and decides what some of them show. The spawners
 * that place objects themselves share one pattern: cull the entries that fell out of range, then
 * walk forward from the last position until the list is full or the walk runs too far ahead.
 * TrajectorySpawner, RandomSpawner and DistanceSpawner send their requests through the foreground
 * SpawnManager instead. DistanceSpawner and CreditsSpawner also listen to the game manager's state
 * changes, which reset them for a new world. DistanceSign and UnlockableObject set up their own
 * look whenever they are enabled.
 */
#include "world/SecondarySpawners.h"

#include "core/AppInfo.h"
#include "core/ListUtils.h"
#include "core/ManagerLinks.h"
#include "core/PlayerForm.h"
#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "persistence/GameState.h"
#include "world/CircleCollider.h"
#include "world/Terrain.h"

#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "persistence/GameStateKeys.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

namespace {
// The scalar part comes first, so this is the identity rotation.
const Quaternion kNoRotation(1.f, 0.f, 0.f, 0.f);

// Plain functions, so that either can be passed to CullPlaced as its dispose pointer.
void BackToPool(engine::GameObject* go) { Pool::Despawn(go); }
void DestroyObject(engine::GameObject* go) { engine::Destroy(go); }

// An entry whose object is gone or out of range leaves the list: the last entry takes its place and
// the same index is looked at again. Out-of-range objects go back to the pool, or are destroyed.
void CullPlaced(std::vector<engine::Ref<engine::GameObject>>& placed, const std::function<bool(const Vector3&)>& outOfRange,
                void (*dispose)(engine::GameObject*) = &BackToPool) {
    for (size_t i = 0; i < placed.size();) {
        engine::GameObject* go = placed[i].Get();
        // An inactive object counts as gone and is only dropped from the list. It may already have
        // been returned to the pool by other code, and disposing of it here would do that twice.
        const bool gone = !go || !go->activeInHierarchy();
        if (gone || outOfRange(go->transform().position())) {
            if (!gone) dispose(go);
            placed[i] = placed.back();
            placed.pop_back();
        } else {
            ++i;
        }
    }
}

// Gives null for an empty list or an entry whose object is gone, so callers must test the result.
// The index relies on the integer form of Range leaving out its upper end.
engine::GameObject* RandomPrefab(const std::vector<engine::Ref<engine::GameObject>>& prefabs) {
    if (prefabs.empty()) return nullptr;
    return prefabs[size_t(engine::Random::Range(0, int(prefabs.size())))].Get();
}

bool RunStarted() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    return gm && gm->Started();
}

bool TitleShowing() {
    const SkiGameManager* gm = SkiGameManager::Instance();
    return gm && gm->TitleScreenActive();
}

// Keeps forward along z and turns only the up direction, so an object on a slope tilts within the
// plane of play.
Quaternion UpAlong(const Vector3& normal) { return m::LookRotation(Vector3(0.f, 0.f, 1.f), normal); }

// The game manager rebuilds the world on entering Initialising and starts runs on entering Spawning;
// the distance and credits spawners follow those moments.
template <class T>
void WatchStates(T* self, bool& watching) {
    // Called from each Update because the game manager may not exist yet. The flag is set only
    // once a manager is found, so the attempt repeats until then and the handler is added a single
    // time.
    if (watching) return;
    SkiGameManager* gm = SkiGameManager::Instance();
    if (!gm) return;
    watching = true;
    // The handler holds a reference rather than the bare pointer, so it can tell when the spawner
    // is gone. A disabled spawner ignores state changes, including the one that would restart it.
    engine::Ref<T> ref(self);
    gm->OnStateChanged.Add(self, [ref](SkiGameManager::State s) {
        T* spawner = ref.Get();
        if (!spawner || !spawner->isActiveAndEnabled()) return;
        if (s == SkiGameManager::State::Initialising) spawner->Restart();
        // The compile-time test leaves this call out for DistanceSpawner, so only CreditsSpawner
        // has to provide OnRunStart.
        if constexpr (std::is_same_v<T, CreditsSpawner>)
            if (s == SkiGameManager::State::Spawning || s == SkiGameManager::State::FreeMapSpawning) spawner->OnRunStart();
    });
}

template <class T>
void StopWatching(T* self, bool watching) {
    // The spawner's own pointer is the key it was added under, so it also serves to remove the
    // handler.
    if (!watching) return;
    if (SkiGameManager* gm = SkiGameManager::Instance()) gm->OnStateChanged.Remove(self);
}

}  // namespace

// ---------------------------------------------------------------- Spawner

void Spawner::Fields(engine::FieldVisitor& f) {
    f("prefabs", prefabs);
    f("maxObjects", maxObjects);
    f("cullDistance", cullDistance);
    f("minSpawnDistance", minSpawnDistance);
    f("maxSpawnDistance", maxSpawnDistance);
    f("minSeparation", minSeparation);
    f("maxSeparation", maxSeparation);
}

void Spawner::Validate(engine::FieldErrors& e) const {
    e.Require(maxObjects >= 0, "maxObjects", "must not be negative");
    e.Require(!prefabs.empty() || maxObjects == 0, "prefabs", "a spawner needs templates");
}

// Culling is measured from the camera, while new objects are placed in a box measured from the
// player. Each new position is a random step from the previous one, held inside that box.
void Spawner::Update() {
    if (engine::Camera* camera = engine::Camera::main()) {
        const Vector3 c = camera->transform().position();
        // In x only objects behind the camera are culled, so those waiting ahead survive; in y the
        // distance counts both up and down.
        CullPlaced(m_instances, [&](const Vector3& p) { return c.x - p.x > cullDistance.x || std::abs(c.y - p.y) > cullDistance.y; });
    }
    const PlayerForm* player = PlayerForm::Current();
    if (!player) return;
    const Vector3 P = player->transform().position();
    const Vector3 lo = P + minSpawnDistance, hi = P + maxSpawnDistance;
    while (int(m_instances.size()) < maxObjects) {
        // The clamp lets the walk catch up after the player has outrun it. With a last x of 100,
        // steps of 10 to 20 and a box from 230 to 300, the next x is 230.
        const float x = std::clamp(m_lastPos.x + engine::Random::Range(minSeparation.x, maxSeparation.x), lo.x, hi.x);
        // The far edge has been reached. m_lastPos stays as it is, so the next frame draws a new
        // step from the same place.
        if (x >= hi.x) break;
        const float y = std::clamp(m_lastPos.y + engine::Random::Range(minSeparation.y, maxSeparation.y), lo.y, hi.y);
        const float z = std::clamp(m_lastPos.z + engine::Random::Range(minSeparation.z, maxSeparation.z), lo.z, hi.z);
        engine::GameObject* prefab = RandomPrefab(prefabs);
        // Without a template nothing would be added to the list, and the loop must not go on
        // trying.
        if (!prefab) break;
        if (engine::GameObject* go = Pool::Spawn(prefab, Vector3(x, y, z), kNoRotation)) m_instances.emplace_back(go);
        // Moves on even if the pool gave nothing, so a failed spot is passed over rather than
        // tried again.
        m_lastPos = Vector3(x, y, z);
    }
}

// ---------------------------------------------------------------- TerrainObjectSpawner

void TerrainObjectSpawner::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("prerequisite", prerequisite);
    f("prefabs", prefabs);
    f("maxObjects", maxObjects);
    f("cullDistance", cullDistance);
    f("minSpawnDistance", minSpawnDistance);
    f("maxSpawnDistance", maxSpawnDistance);
    f("minSeparation", minSeparation);
    f("maxSeparation", maxSeparation);
    f("minSlope", minSlope);
    f("maxSlope", maxSlope);
    f("matchSlopeRotation", matchSlopeRotation);
    f("terrainHeightOffset", terrainHeightOffset);
}

void TerrainObjectSpawner::Validate(engine::FieldErrors& e) const {
    // Each candidate advances by the separation; without one the walk would never end.
    e.Require(minSeparation > 0.f && maxSeparation >= minSeparation, "minSeparation",
              "separations must be above 0, the largest at least the smallest");
    e.Require(!prefabs.empty() || maxObjects == 0, "prefabs", "a spawner needs templates");
}

// Tests one candidate x after another ahead of the player and places an object only where the
// ground has a fitting slope. The list may stay short of maxObjects when the ground within reach
// does not suit.
void TerrainObjectSpawner::Update() {
    const PlayerForm* player = PlayerForm::Current();
    if (!player) return;
    const float px = player->transform().position().x;
    CullPlaced(m_instances, [&](const Vector3& p) { return px - p.x > cullDistance; });
    const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    if (!terrain) return;
    while (int(m_instances.size()) < maxObjects) {
        const float x = std::clamp(m_lastPos + engine::Random::Range(minSeparation, maxSeparation), px + minSpawnDistance,
                                   px + maxSpawnDistance);
        if (x >= px + maxSpawnDistance) break;
        Vector3 point, normal;
        if (terrain->FindLineInterceptionAtPos(x, point, normal, true)) {
            // Angle has no sign, so the normal's x supplies it: ground falling towards +x leans
            // the normal to +x and counts as positive, ground rising towards +x as negative. A 30
            // degree climb is therefore -30.
            float slope = m::Angle(Vector3(0.f, 1.f, 0.f), normal);
            if (glm::dot(normal, Vector3(1.f, 0.f, 0.f)) < 0.f) slope = -slope;
            // The lower bound is left out and the upper one included, so two spawners with ranges
            // 10 to 20 and 20 to 30 do not both accept a slope of exactly 20.
            if (slope > minSlope && slope <= maxSlope)
                if (engine::GameObject* prefab = RandomPrefab(prefabs)) {
                    const Vector3 at(x, point.y + terrainHeightOffset, terrain->transform().position().z);
                    if (engine::GameObject* go = Pool::Spawn(prefab, at, matchSlopeRotation ? UpAlong(normal) : kNoRotation))
                        m_instances.emplace_back(go);
                }
        }
        // Rejected candidates move the walk on too. Otherwise a stretch of unsuitable ground would
        // be tested over and over within this loop.
        m_lastPos = x;
    }
}

// ---------------------------------------------------------------- CollectableSpawner

void CollectableSpawner::Fields(engine::FieldVisitor& f) {
    f("collectablePrefab", collectablePrefab);
    f("maxCollectables", maxCollectables);
    f("cullDistance", cullDistance);
    f("minSpawnDistance", minSpawnDistance);
    f("maxSpawnDistance", maxSpawnDistance);
    f("groupChance", groupChance);
    f("groupSeparation", groupSeparation);
    f("minSeparation", minSeparation);
    f("maxSeparation", maxSeparation);
    f("minHeightOffset", minHeightOffset);
    f("maxHeightOffset", maxHeightOffset);
    f("terrainLayer", terrainLayer);
    f("minHeightAboveTerrain", minHeightAboveTerrain);
}

void CollectableSpawner::Validate(engine::FieldErrors& e) const {
    e.Require(maxCollectables >= 0, "maxCollectables", "must not be negative");
    e.Require(bool(collectablePrefab) || maxCollectables == 0, "collectablePrefab", "a trail needs a template");
    e.Require(groupSeparation > 0.f && minSeparation > 0.f && maxSeparation >= minSeparation, "minSeparation",
              "separations must be above 0, the largest at least the smallest");
    e.Require(maxHeightOffset >= minHeightOffset, "maxHeightOffset", "must be at least minHeightOffset");
}

// Lays a trail ahead of the player, each piece placed relative to the one before.
// m_lastCollectablePosX and m_lastCollectablePosY carry the end of the trail from frame to frame.
void CollectableSpawner::Update() {
    const PlayerForm* player = PlayerForm::Current();
    if (!player) return;
    const Vector3 P = player->transform().position();
    // These objects are made with Instantiate rather than taken from the pool, so they are
    // destroyed when culled.
    CullPlaced(m_collectables, [&](const Vector3& p) { return P.x - p.x > cullDistance; }, &DestroyObject);
    engine::GameObject* prefab = collectablePrefab.Get();
    if (!prefab) return;
    // Brings the end of the trail forward when the player has passed it or the trail is new, so
    // pieces do not appear closer than minSpawnDistance.
    m_lastCollectablePosX = std::max(m_lastCollectablePosX, P.x + minSpawnDistance);
    const float low = P.y + minHeightOffset, high = P.y + maxHeightOffset;
    const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    while (int(m_collectables.size()) < maxCollectables) {
        float x = m_lastCollectablePosX, y = m_lastCollectablePosY;
        // A piece in a group follows at the fixed separation and the same height; any other starts
        // after a random gap at a shifted height.
        if (engine::Random::value() <= groupChance) {
            x += groupSeparation;
        } else {
            x += engine::Random::Range(minSeparation, maxSeparation);
            // The two offsets serve both as the size of the step and as the band around the
            // player. With the player at 50 and offsets of -3 and 3, a height of 52 shifted by 2.5
            // gives 54.5 and is held at 53.
            y = std::clamp(y + engine::Random::Range(minHeightOffset, maxHeightOffset), low, high);
        }
        if (terrain) {
            float ground = 0.f;
            // No ground is known at this x. The stored end of the trail is left unchanged, so the
            // next frame tries again from the same piece.
            if (!terrain->GetHeight(x, ground)) break;
            // With a terrain the height drawn above is replaced, so the trail follows the ground.
            y = ground + minHeightAboveTerrain;
        }
        m_collectables.emplace_back(engine::Instantiate(*prefab, Vector3(x, y, 0.f), kNoRotation));
        m_lastCollectablePosX = x;
        m_lastCollectablePosY = y;
        if (x - P.x >= maxSpawnDistance) break;
    }
}

void CollectableSpawner::OnDisable() {
    // A pooled owner comes back elsewhere, or in another run: its old trail would only be in the way.
    for (const auto& ref : m_collectables)
        if (engine::GameObject* go = ref.Get()) engine::Destroy(go);
    m_collectables.clear();
    // Back to 0 so that the next Update starts the trail from the player's new place; an old,
    // larger x would win the std::max there and hold the trail back.
    m_lastCollectablePosX = m_lastCollectablePosY = 0.f;
}

// ---------------------------------------------------------------- TrajectorySpawner and RandomSpawner

void TrajectorySpawner::Fields(engine::FieldVisitor& f) {
    f("spawnParams", spawnParams);
    f("spawnFlags", spawnFlags);
    f("totalDistance", totalDistance);
    f("randomChance", randomChance);
}

void TrajectorySpawner::Validate(engine::FieldErrors& e) const {
    // Each request moves on by twice the radius; a zero radius would never cover the distance.
    if (const SpawnParams* p = spawnParams.Get()) e.Require(p->radius > 0, "spawnParams", "its radius must be above 0");
}

// Requests a row of spawns along the object's own right direction, once per enabling and only
// during a started run. The chance is drawn for the whole row, not for each request.
void TrajectorySpawner::OnEnable() {
    if (!RunStarted()) return;
    if (engine::Random::Range(0.f, 1.f) > randomChance) return;
    SpawnManager* manager = SpawnManager::ForegroundInstance();
    SpawnParams* params = spawnParams.Get();
    // The radius is tested again here because the loop below ends only if each step has a length.
    if (!manager || !params || params->radius <= 0) return;
    Vector3 p = transform().position();
    const Vector3 step = transform().right() * float(2 * params->radius);
    // The distance is checked after the request, so at least one is made. With a radius of 5 and a
    // total of 25 the steps are 10 long: requests go out at 0, 10 and 20, and the covered 30 ends
    // the loop.
    for (float covered = 0.f;;) {
        manager->ManualSpawn(params, p, kNoRotation, spawnFlags);
        p += step;
        covered += glm::length(step);
        if (covered >= totalDistance) break;
    }
}

void RandomSpawner::Fields(engine::FieldVisitor& f) {
    f("items", items);
    f("spawnFlags", spawnFlags);
}

void RandomSpawner::OnEnable() {
    if (RunStarted()) TrySpawn();
}

// Tries the items in random order and returns the first object that could be placed, or null if
// none could. Weighting works by repetition: weights of 3 and 1 give four entries, so an even
// shuffle puts the first item in front three times out of four.
engine::GameObject* RandomSpawner::TrySpawn() {
    if (!m_built) {
        // The list holds pointers into items and is built once. Resizing items afterwards would
        // leave those pointers dangling, and later changes to a weighting have no effect.
        for (const Item& item : items)
            for (int i = 0; i < item.weighting; ++i) m_shuffledItems.push_back(&item);
        m_built = true;
    }
    ListUtils::Shuffle(m_shuffledItems);
    SpawnManager* manager = SpawnManager::ForegroundInstance();
    if (!manager) return nullptr;
    for (const Item* item : m_shuffledItems) {
        engine::GameObject* go = manager->ManualSpawn(item->spawnParams.Get(), transform().position(), transform().rotation(), spawnFlags);
        if (!go) continue;
        // The placed object stays where it is put: no body or locomotion moves it.
        if (auto* body = go->GetComponent<CircleCollider>()) body->SetEnabled(false);
        for (const auto& c : go->components())
            if (engine::ComponentRegistry::NameOf(*c) == "Skier") c->SetEnabled(false);
        return go;
    }
    return nullptr;
}

// ---------------------------------------------------------------- DistanceSpawner

void DistanceSpawner::Fields(engine::FieldVisitor& f) {
    f("spawnParams", spawnParams);
    f("brackets", brackets);
    f("bestDistanceSign", bestDistanceSign);
    f("maxSlope", maxSlope);
    f("matchSlopeRotation", matchSlopeRotation);
}

void DistanceSpawner::Validate(engine::FieldErrors& e) const {
    e.Require(!brackets.empty(), "brackets", "needs at least one bracket");
    // Update moves the next position on by the interval; with 0 it would queue the same position
    // again on every frame.
    for (const Bracket& b : brackets) e.Require(b.interval > 0, "brackets", "every interval must be above 0");
}

void DistanceSpawner::OnDestroy() {
    StopWatching(this, m_watching);
    // Cleared only if it refers to this object, so destroying a second spawner leaves the
    // registered one in place.
    if (s_instance.Get() == this) s_instance.Reset();
}

// Puts the markers back to the first interval and requests the best-distance sign once for the new
// world. The position is rounded up, so a best of 812.3 asks for 813.
void DistanceSpawner::Restart() {
    m_lastPosX = 0;
    m_nextPosX = brackets.empty() ? 0 : brackets.front().interval;
    m_bracketIndex = 0;
    const float bestDistance = GameState::IsInstantiated() ? GameState::GetFloat(statekeys::kBestDistance) : 0.f;
    if (bestDistance > 0.f && bestDistanceSign)
        if (SpawnManager* manager = SpawnManager::ForegroundInstance())
            manager->QueueSpawn(bestDistanceSign.Get(), SpawnManager::SpawnFlags::None, int(std::ceil(bestDistance)));
}

// Queues the next marker as soon as the camera reaches the previous one, at most one per frame, so
// a single request is pending ahead. The first goes out once the camera is at x 0 or beyond.
void DistanceSpawner::Update() {
    WatchStates(this, m_watching);
    if (!PlayerForm::Current() || TitleShowing() || brackets.empty()) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera || camera->transform().position().x < float(m_lastPosX)) return;
    if (SpawnManager* manager = SpawnManager::ForegroundInstance())
        manager->QueueSpawn(spawnParams.Get(), SpawnManager::SpawnFlags::None, m_nextPosX);
    m_lastPosX = m_nextPosX;
    const Bracket& b = brackets[size_t(m_bracketIndex)];
    m_nextPosX += b.interval;
    // The bracket changes once the next position reaches its maxDistance. With an interval of 100
    // up to 500 and then 250, markers come at 100, 200, 300, 400, 500 and 750. The last bracket
    // stays in use whatever its maxDistance.
    if (m_nextPosX >= b.maxDistance && m_bracketIndex + 1 < int(brackets.size())) ++m_bracketIndex;
}

// ---------------------------------------------------------------- CreditsSpawner

void CreditsSpawner::Fields(engine::FieldVisitor& f) {
    f("entries", entries);
    f("spawnDistance", spawnDistance);
    f("cullDistance", cullDistance);
    f("heightOffset", heightOffset);
    f("depthOffset", depthOffset);
    f("maxSlope", maxSlope);
}

void CreditsSpawner::OnDestroy() {
    StopWatching(this, m_watching);
    if (s_instance.Get() == this) s_instance.Reset();
}

// Only the progress through the entries is reset; m_enableSpawning keeps its value, so credits
// that were cut short are still owed.
void CreditsSpawner::OnEnable() {
    m_nextEntryIndex = 0;
    m_nextSpawnPos = 0;
}

void CreditsSpawner::OnDisable() {
    // Entries already inactive are skipped, so an object returned to the pool earlier is not
    // returned a second time.
    for (const auto& ref : m_entryInstances)
        if (engine::GameObject* go = ref.Get(); go && go->activeInHierarchy()) Pool::Despawn(go);
    m_entryInstances.clear();
}

// Runs the two hooks directly to clear the placed entries and begin again at the first, without
// disabling the component.
void CreditsSpawner::Restart() {
    OnDisable();
    OnEnable();
}

// Turns the credits on only if no achievements are active and the saved version differs from the
// running one. Update saves the version once the credits have been seen through.
void CreditsSpawner::OnRunStart() {
    if (ManagerLinks::Get().scoring.activeAchievementCount() > 0 || !GameState::IsInstantiated()) return;
    const std::string& version = AppInfo::Version();
    if (GameState::GetString(statekeys::kCreditsVersion) == version) return;
    m_enableSpawning = true;
}

// Places one entry after another just beyond the right edge of the view, and finishes once the
// last one has been culled on the left.
void CreditsSpawner::Update() {
    WatchStates(this, m_watching);
    if (!m_enableSpawning || !PlayerForm::Current() || TitleShowing()) return;
    const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
    engine::Camera* camera = engine::Camera::main();
    if (!terrain || !camera) return;
    const float tz = terrain->transform().position().z;
    // The view's edges depend on depth, so they are taken at the distance of the terrain's plane.
    const float d = std::abs(tz - camera->transform().position().z);
    // The left edge is rounded down and the right edge up, so whole units always cover the full
    // view.
    const int left = int(std::floor(camera->ViewportToWorldPoint(Vector3(0.f, 0.f, d)).x));
    const int right = int(std::ceil(camera->ViewportToWorldPoint(Vector3(1.f, 0.f, d)).x));

    CullPlaced(m_entryInstances, [&](const Vector3& p) { return int(std::floor(p.x)) < left - cullDistance; });

    // All entries are placed, but the credits go on until the list is empty, which is when the
    // last object has left.
    if (m_nextEntryIndex >= entries.size()) {
        if (m_entryInstances.empty()) {
            // Seen to the end: the credits are done for this version. A run torn down before that owes
            // them to the next run.
            m_enableSpawning = false;
            if (GameState::IsInstantiated()) GameState::SetString(statekeys::kCreditsVersion, AppInfo::Version());
            if (SkiGameManager* gm = SkiGameManager::Instance()) gm->ShowTransitions(gm->panels.onPlayShowTransitions);
        }
        return;
    }
    const int x = right + spawnDistance;
    if (x < m_nextSpawnPos) return;
    const Entry& entry = entries[m_nextEntryIndex];
    float h0 = 0.f, h1 = 0.f;
    // Both ends of the entry need ground, and its start must not be over a cave. Returning before
    // the index moves on means the same entry is tried again further along as the camera advances.
    if (terrain->IsPositionInOrAboveCave(x) || !terrain->GetHeight(float(x + entry.radius), h1)) return;
    if (!terrain->GetHeight(float(x), h0)) return;
    // The slope between the two ends, turned from radians into degrees and scaled by angleMatch. A
    // rise of 5 over a radius of 10 is about 26.6 degrees, and an angleMatch of 0.5 makes it 13.3.
    const float angle = std::atan2(h1 - h0, float(entry.radius)) * 57.29578f * entry.angleMatch;
    if (engine::GameObject* prefab = entry.prefab.Get())
        if (engine::GameObject* go = Pool::Spawn(prefab, Vector3(float(x), heightOffset + (h0 + h1) / 2.f, tz + depthOffset),
                                                 m::AngleAxisZ(angle)))
            m_entryInstances.emplace_back(go);
    // Moves on even if nothing was placed, so an entry without a template does not hold up the
    // rest. The gap comes from the offset of the entry that follows, hence the bounds check first.
    if (++m_nextEntryIndex < entries.size()) m_nextSpawnPos = x + entries[m_nextEntryIndex].offset;
}

// ---------------------------------------------------------------- DistanceSign

void DistanceSign::Fields(engine::FieldVisitor& f) {
    f("textMesh", textMesh);
    f("step", step);
    f("best", best);
}

void DistanceSign::OnEnable() {
    if (best)
        SetDistance(int(std::ceil(GameState::GetFloat(statekeys::kBestDistance))));
    else
        SetDistance(int(std::floor(transform().position().x / float(step))) * step);
}

void DistanceSign::SetDistance(int distance) {
    m_distance = distance;
    if (engine::TextMesh* text = textMesh.Get()) text->text = fmt::format("{}m", distance);
}

// ---------------------------------------------------------------- UnlockableObject

void UnlockableObject::Fields(engine::FieldVisitor& f) {
    f("requiredItem", requiredItem);
    f("chance", chance);
    f("unlockedObject", unlockedObject);
    f("lockedObject", lockedObject);
}

void UnlockableObject::Validate(engine::FieldErrors& e) const {
    e.Require(!requiredItem.empty(), "requiredItem", "names the shop item that unlocks the prop");
    e.Require(bool(unlockedObject), "unlockedObject", "the prop needs something to show");
}

// Refreshes at once because items may have changed while this object was disabled and not
// listening. The event is kept, so OnDisable removes the handler from the same one it was added
// to.
void UnlockableObject::OnEnable() {
    Refresh();
    if (!m_itemChanged) m_itemChanged = ManagerLinks::Get().items.itemChangedEvent();
    if (m_itemChanged) m_itemChanged->Add(this, &UnlockableObject::Refresh);
}

void UnlockableObject::OnDisable() {
    if (m_itemChanged) m_itemChanged->Remove(this, &UnlockableObject::Refresh);
}

// Runs on enabling and on each item change. The chance is drawn anew each time, but only when the
// item or suit and the position already allow the prop.
void UnlockableObject::Refresh() {
    const auto& items = ManagerLinks::Get().items;
    m_unlocked = (items.itemEquipped(requiredItem) || hasSuit()) && transform().position().x > 0.f &&
                 engine::Random::value() <= chance;
    if (engine::GameObject* shown = unlockedObject.Get(); shown && shown->activeSelf() != m_unlocked) shown->SetActive(m_unlocked);
    // The locked object shows the opposite state, so being equal to m_unlocked means it has to be
    // switched.
    if (engine::GameObject* locked = lockedObject.Get(); locked && locked->activeSelf() == m_unlocked) locked->SetActive(!m_unlocked);
}

// Two suits bring a powerup as their skill: the festive one the cabin boosts, the fiery one the rockets.
bool UnlockableObject::hasSuit() const {
    const std::optional<int> suit = ManagerLinks::Get().items.suitTabSetIndex();
    if (!suit) return false;
    if (requiredItem == "Powerup_CabinBoosts") return *suit == 3;
    if (requiredItem == "Powerup_Rockets") return *suit == 4;
    // For other required items a suit makes no difference; only equipping the item itself counts.
    return false;
}
