/*
 * Builds the slope as a row of mesh chunks ahead of the camera and recycles those left behind.
 * Awake makes the chunks, GenerateInitialChunks lays the first stretch, and Update then extends
 * and recycles a chunk at a time. GenerateChunk carries m_currentCurveInfo on from chunk to chunk,
 * while InitialiseCurve begins each new sine curve from a shape picked by distance. A layer that
 * follows another reads that layer's surface, so the followed slope has to be built first and
 * reach farther. Lookups by position use the curve markers kept in each chunk.
 */
#include "world/Terrain.h"

#include "world/Cave.h"
#include "world/LineCollider.h"
#include "world/SpawnManager.h"
#include "world/TerrainCurveParams.h"

#include "core/ListUtils.h"
#include "core/SkiGameManager.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

std::array<Ref<Terrain>, kTerrainLayerCount> Terrain::s_terrainInstance;

namespace {
// Segments in a stretch of a chunk that drawing leaves out when it is wholly off the camera.
constexpr int kSegmentsPerDrawnSection = 5;

// A value outside the enum has no name and gives "?", so the log lines that use this can print a
// badly set layer.
const char* LayerName(TerrainLayer layer) {
    const std::string* name = EngineEnumInfo(static_cast<TerrainLayer*>(nullptr)).NameOf(int(layer));
    return name ? name->c_str() : "?";
}

// World x of a viewport point of the main camera at a depth. Without a camera the view sits at x = 0.
float ViewportToWorldX(float vx, float vy, float depth) {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ViewportToWorldPoint(Vector3(vx, vy, depth)).x : 0.f;
}

float CameraZ() {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->transform().position().z : 0.f;
}
}  // namespace

void Terrain::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("matchTerrainLayer", matchTerrainLayer);
    f("maxHeightAboveMatch", maxHeightAboveMatch);
    f("initialHeight", initialHeight);
    f("lookAheadSegmentCount", lookAheadSegmentCount);
    f("cullBehindSegmentCount", cullBehindSegmentCount);
    f("segmentWidth", segmentWidth);
    f("edgeHeight", edgeHeight);
    f("surfaceHeight", surfaceHeight);
    f("surfaceDepth", surfaceDepth);
    f("segmentHeight", segmentHeight);
    f("segmentDepth", segmentDepth);
    f("segmentsPerChunk", segmentsPerChunk);
    f("drawnPointsPerSegment", drawnPointsPerSegment);
    f("maxSegmentContacts", maxSegmentContacts);
    f("edgeMaterial", edgeMaterial);
    f("material", material);
    f("textureScale", textureScale);
    f("surfaceTextureRatio", surfaceTextureRatio);
    f("initialCurveParams", initialCurveParams);
    f("curveParamsList", curveParamsList);
}

void Terrain::Validate(engine::FieldErrors& e) const {
    auto inRange = [](TerrainLayer l) { return int(l) >= 0 && int(l) < kTerrainLayerCount; };
    e.Require(inRange(terrainLayer), "terrainLayer", "must be one of the four layers");
    e.Require(inRange(matchTerrainLayer), "matchTerrainLayer", "must be one of the four layers");
    e.Require(segmentWidth > 0.f, "segmentWidth", "must be above 0");
    // With nothing ahead the slope never grows under the skier; every segment costs memory.
    e.Require(lookAheadSegmentCount >= 1 && lookAheadSegmentCount <= 10000, "lookAheadSegmentCount", "must be 1 to 10000");
    e.Require(cullBehindSegmentCount <= 10000, "cullBehindSegmentCount", "must be 0 to 10000");
    e.Require(segmentsPerChunk >= 1, "segmentsPerChunk", "must be 1 or more");
    e.Require(drawnPointsPerSegment >= 1 && drawnPointsPerSegment <= 16, "drawnPointsPerSegment", "must be 1 to 16");
    e.Require(maxSegmentContacts >= 1, "maxSegmentContacts", "must be 1 or more");
    // CreateChunk divides by textureScale to get its texture step. A negative scale passes this
    // check.
    e.Require(textureScale != 0, "textureScale", "must not be 0");
}

Terrain* Terrain::GetTerrainForLayer(TerrainLayer layer) {
    int i = int(layer);
    return i >= 0 && i < kTerrainLayerCount ? s_terrainInstance[size_t(i)].Get() : nullptr;
}

// ---------------------------------------------------------------- creation

void Terrain::Awake() {
    // The range is tested again before indexing the array. A terrain with a layer outside it is
    // not registered, so GetTerrainForLayer cannot return it.
    if (int(terrainLayer) >= 0 && int(terrainLayer) < kTerrainLayerCount) {
        auto& slot = s_terrainInstance[size_t(int(terrainLayer))];
        if (slot) engine::Debug::LogErrorF("Replacing terrain for layer: {}", LayerName(terrainLayer));
        slot = this;
    }

    // Integer division drops any remainder: 40 segments ahead and 15 behind with 10 per chunk make
    // 5 pooled chunks. ChunkLimit then gives 32, so the loop below puts 27 more in reserve.
    const int chunkCount = segmentsPerChunk > 0 ? (lookAheadSegmentCount + cullBehindSegmentCount) / segmentsPerChunk : 0;
    const size_t limit = ChunkLimit();
    m_pooledChunks.reserve(limit);
    m_chunks.reserve(limit);
    m_reserveChunks.reserve(limit);
    for (int i = 0; i < chunkCount; ++i) CreateChunk();
    if (chunkCount > 0)
        while (m_allChunks.size() < limit) CreateChunk(true);

    m_segmentContacts.assign(size_t(std::max(1, maxSegmentContacts)), GeometryUtils::ContactInfo{});
    for (auto& c : m_segmentContacts) c.Invalidate();
}

size_t Terrain::ChunkLimit() const {
    // Both maxima guard this against tuned values of zero, since Awake calls it even when
    // segmentsPerChunk is 0. The limit is four times the initial count but at least 32: 5 chunks
    // give 32, 10 give 40.
    const size_t initialCount = size_t(std::max(1, (lookAheadSegmentCount + cullBehindSegmentCount) / std::max(1, segmentsPerChunk)));
    return std::max<size_t>(4 * initialCount, 32);
}

// Takes chunks from the front by moving an index, so the pool is a queue and the chunk freed
// longest ago is used first. Entries before m_pooledFirst are already handed out and must not be
// read as free. They are erased once they make up half the vector: with 8 entries, the fourth take
// drops the first four. The caller has to make sure that a free chunk exists.
Terrain::ChunkInfo& Terrain::TakePooledChunk() {
    ChunkInfo& chunk = *m_pooledChunks[m_pooledFirst++];
    if (m_pooledFirst * 2 >= m_pooledChunks.size()) {
        m_pooledChunks.erase(m_pooledChunks.begin(), m_pooledChunks.begin() + ptrdiff_t(m_pooledFirst));
        m_pooledFirst = 0;
    }
    return chunk;
}

void Terrain::CreateChunk(bool reserve) {
    const int n = segmentsPerChunk;
    const int sub = std::max(1, drawnPointsPerSegment);
    const int columns = n * sub;  // drawn columns 0..columns; column i * sub is collision point i
    auto chunk = std::make_unique<ChunkInfo>();
    chunk->points.assign(size_t(n + 1), Vector3(0.f));
    chunk->curveMarkers.reserve(4);  // the curves a chunk starts, kept from one use to the next
    chunk->normals.assign(size_t(n + 1), Vector3(0.f));

    // Texture u runs forward and back once per textureScale segments; the step turns when u leaves 0..1.
    std::vector<float> u(size_t(n + 1));
    // With a textureScale of 4 the points get 0, 0.25, 0.5, 0.75, 1, 1.25, 1, 0.75 and so on,
    // because the turn takes effect one point after the value passes the end.
    float value = 0.f, step = 1.f / float(textureScale);
    for (int i = 0; i <= n; ++i) {
        u[size_t(i)] = value;
        value += step;
        if (value > 1.f || value < 0.f) step = -step;
    }
    auto columnU = [&](int column) {
        // The last column is a multiple of sub, so it takes the direct branch and u[i + 1] is not
        // read past the end of the array.
        const int i = column / sub, s = column % sub;
        return s == 0 ? u[size_t(i)] : engine::math::Lerp(u[size_t(i)], u[size_t(i + 1)], float(s) / float(sub));
    };

    // Each drawn column has three vertices: the slope line, the lower rim of the surface band and
    // the bottom of the ground. GenerateChunk writes positions in the same order, so the index
    // arithmetic in both places must change together.
    std::vector<Vector2> uv(size_t(3 * (columns + 1)));
    std::vector<int> triangles;
    triangles.reserve(size_t(12 * columns));
    for (int i = 0; i <= columns; ++i) {
        uv[size_t(3 * i)] = Vector2(columnU(i), 1.f);
        uv[size_t(3 * i + 1)] = Vector2(columnU(i), surfaceTextureRatio);
        uv[size_t(3 * i + 2)] = Vector2(columnU(i), 0.f);
    }
    for (int i = 0; i < columns; ++i) {
        const int a = 3 * i;
        // Two bands of two triangles join column i to the next one: the surface band uses offsets
        // 0, 1, 3 and 4, the ground below it 1, 2, 4 and 5.
        for (int idx : {a, a + 3, a + 1, a + 1, a + 3, a + 4, a + 1, a + 4, a + 2, a + 2, a + 4, a + 5})
            triangles.push_back(idx);
    }
    chunk->mesh = engine::Mesh::Create("Terrain Chunk");
    chunk->mesh->SetVertices(std::vector<Vector3>(uv.size(), Vector3(0.f)));
    chunk->mesh->SetUV(std::move(uv));
    chunk->mesh->SetTriangles(std::move(triangles));
    // A chunk at the edge of the screen is drawn by its stretches on it only; the ground it fills
    // hides the farther layers behind it.
    chunk->mesh->SetCullingSections(4 * sub * kSegmentsPerDrawnSection);
    chunk->mesh->SetFilledColumns({3, 0, 2});

    std::vector<Vector2> edgeUv(size_t(2 * (columns + 1)));
    std::vector<int> edgeTriangles;
    edgeTriangles.reserve(size_t(6 * columns));
    for (int i = 0; i <= columns; ++i) {
        edgeUv[size_t(2 * i)] = Vector2(columnU(i), 1.f);
        edgeUv[size_t(2 * i + 1)] = Vector2(columnU(i), 0.f);
    }
    for (int i = 0; i < columns; ++i) {
        const int c = 2 * i;
        for (int idx : {c, c + 2, c + 1, c + 1, c + 2, c + 3}) edgeTriangles.push_back(idx);
    }
    chunk->edgeMesh = engine::Mesh::Create("Edge");
    chunk->edgeMesh->SetVertices(std::vector<Vector3>(edgeUv.size(), Vector3(0.f)));
    chunk->edgeMesh->SetUV(std::move(edgeUv));
    chunk->edgeMesh->SetTriangles(std::move(edgeTriangles));
    // The edge strip has two triangles per drawn column where the body has four, so a factor of 2
    // here covers the same five segments as the 4 used for the body.
    chunk->edgeMesh->SetCullingSections(2 * sub * kSegmentsPerDrawnSection);
    // Once now, so that the culling sections' storage is made with the chunk and not with its first
    // stretch of slope during a run; every stretch sets the bounds afresh.
    chunk->mesh->RecalculateBounds();
    chunk->edgeMesh->RecalculateBounds();

    GameObject* go = GameObject::Create("Terrain Chunk", &transform());
    // The edge is a child of the chunk object, so positioning, showing or hiding the chunk does
    // the same to its edge.
    GameObject* edge = GameObject::Create("Edge", &go->transform());
    go->SetActive(false);
    AttachChunkRenderers(*go, *edge, *chunk);
    chunk->gameObject = go;

    (reserve ? m_reserveChunks : m_pooledChunks).push_back(chunk.get());
    // m_allChunks owns the chunks; the pool, the reserve and m_chunks hold plain pointers to them.
    // Moving the unique_ptr does not move the chunk, so the pointer stored just above stays valid.
    m_allChunks.push_back(std::move(chunk));
}

void Terrain::HideChunk(ChunkInfo& chunk) {
    if (GameObject* go = chunk.gameObject.Get()) go->SetActive(false);
}

// ---------------------------------------------------------------- curves

Vector3 Terrain::CurveInfo::CalcWorldPos() const { return CalcWorldPosAt(float(currentRelativeSegmentIndex)); }

// The sine is scaled so that 1 gives startPos.y and -1 gives startPos.y + height. With an offset
// of 90 degrees, a length of 180 and a height of -10, the curve starts level with startPos, is 5
// lower halfway and ends 10 lower. It meets the previous curve without a step only if the sine of
// its offset is 1. A fractional r gives the points drawn between collision points.
Vector3 Terrain::CurveInfo::CalcWorldPosAt(float r) const {
    const float theta = offset + length * (r / float(segmentCount));
    return Vector3(startPos.x + r * segmentWidth, startPos.y - height * (0.5f * std::sin(theta) - 0.5f), startPos.z);
}

// The queue keeps its storage from one filling to the next: a run under way allocates nothing for it.
void Terrain::RefillCurveQueue() {
    m_curveParamsQueue.clear();
    for (auto& shape : curveParamsList) {
        if (!shape) continue;
        // A shape enters the queue as many times as its occurances value, which makes that value
        // its weight in the shuffle. Zero leaves it out.
        for (int i = 0; i < shape->occurances; ++i) m_curveParamsQueue.push_back(shape);
    }
    ListUtils::Shuffle(m_curveParamsQueue);
}

// Chooses the shape for the next curve, not the one being begun: InitialiseCurve calls it last,
// after copying the current shape's values. Distances are measured from m_initialPosX. A shape
// stays in force until operationalDistance is used up, so one picked at 200 with a distance of 150
// may be replaced by curves that begin at 350 or later.
void Terrain::PickNextCurveParams(float startPosX) {
    const int d = int(std::floor(startPosX - float(m_initialPosX)));
    if (TerrainCurveParams* current = m_curveParams.Get())
        if (float(d - m_curveParamsStartPosX) < current->operationalDistance) return;
    if (m_curveParamsQueue.empty()) RefillCurveQueue();
    // The first shape that qualifies is taken; those before it go behind the rest, in their order.
    auto& queue = m_curveParamsQueue;
    for (size_t i = 0; i < queue.size(); ++i) {
        const Ref<TerrainCurveParams>& shape = queue[i];
        if (shape && float(d) >= shape->requiredDistance) {
            m_curveParams = shape;
            m_curveParamsStartPosX = d;
            // With A, B, C queued and B the first to qualify, the rotation gives B, C, A and the
            // erase leaves C, A. A shape that came too early thus keeps its turn for later.
            std::rotate(queue.begin(), queue.begin() + ptrdiff_t(i), queue.end());
            queue.erase(queue.begin());
            return;
        }
    }
    // Nothing qualifies yet: the current shape goes on and the pick is tried at the next curve.
    RefillCurveQueue();
}

void Terrain::InitialiseCurve(const Vector3& startPos, int startSegmentIndex, CurveInfo& curve) {
    const TerrainCurveParams* shape = m_curveParams.Get();
    if (!shape) shape = initialCurveParams.Get();
    curve.startPos = startPos;
    curve.segmentWidth = segmentWidth;
    curve.startSegmentIndex = startSegmentIndex;
    curve.currentRelativeSegmentIndex = 0;
    curve.curveParams = m_curveParams;
    if (!shape) {
        // Its shape was destroyed: carry on flat rather than leave the slope unfinished.
        engine::Debug::LogErrorF("Terrain '{}' lost its curve shape; the slope goes on flat", name());
        curve.length = curve.offset = 0.f;
        // The count must not be zero, because CalcWorldPosAt divides by it. One chunk's length
        // also means a new shape is looked for again soon.
        curve.segmentCount = segmentsPerChunk;
        curve.height = 0.f;
        PickNextCurveParams(startPos.x);
        return;
    }
    curve.length = shape->angleLength * engine::math::kPi / 180.f;
    curve.offset = shape->angleOffset * engine::math::kPi / 180.f;
    curve.segmentCount = engine::Random::Range(shape->segmentCountMin, shape->segmentCountMax);

    // For a layer that follows another, the base is the change in height needed to reach the
    // followed surface where this curve ends. If the curve starts at 50 and that surface is at 30
    // there, base is -20, and the shape's random height is added to it. The segment count has to
    // be drawn first because it fixes where the curve ends. If no surface is found, base stays 0.
    float base = 0.f;
    if (terrainLayer != matchTerrainLayer) {
        if (Terrain* matched = GetTerrainForLayer(matchTerrainLayer)) {
            Vector3 pos, normal;
            if (matched->FindLineInterceptionAtPos(startPos.x + segmentWidth * float(curve.segmentCount), pos, normal,
                                                   false))
                base = pos.y - startPos.y;
        }
    }
    curve.height = base + engine::Random::Range(shape->heightMin, shape->heightMax);

    if (SpawnManager* spawner = SpawnManager::ForegroundInstance()) {
        if (SpawnParams* fixed = shape->fixedSpawnParams.Get())
            spawner->ManualSpawn(fixed, startPos, engine::Quaternion(1.f, 0.f, 0.f, 0.f),
                                 SpawnManager::SpawnFlags::IgnoreAll);
        if (shape->preventSpawning)
            spawner->AddSpawnAvoidance(
                startPos, Vector3(startPos.x + segmentWidth * float(curve.segmentCount), startPos.y, startPos.z));
    }
    PickNextCurveParams(startPos.x);
}

// ---------------------------------------------------------------- chunks

bool Terrain::GenerateChunk(CurveInfo& curve) {
    // Every refusal in this method comes before a chunk is taken or the curve is advanced. A false
    // return therefore leaves the curve and the pool as they were, and the same chunk can be tried
    // again in a later frame.
    if (!HasPooledChunk()) return false;
    const int n = segmentsPerChunk;

    const Terrain* below = nullptr;  // the followed layer whose slope this chunk keeps under
    if (terrainLayer != matchTerrainLayer) {
        Terrain* matched = GetTerrainForLayer(matchTerrainLayer);
        const int remaining = curve.segmentCount - curve.currentRelativeSegmentIndex;
        Vector3 pos, normal;
        if (remaining < n) {
            // A curve starts inside this chunk; its base height needs the followed surface that far.
            const TerrainCurveParams* next = m_curveParams.Get();
            const float probeX =
                curve.CalcWorldPos().x +
                float(int(std::ceil(float(n - remaining + (next ? next->segmentCountMax : 0)) * segmentWidth)));
            if (!matched || !matched->FindLineInterceptionAtPos(probeX, pos, normal, false)) return false;
        }
        if (matched && matched != this && maxHeightAboveMatch < engine::math::kMaxFloat) {
            // Every column is held under the followed slope, so that slope must reach the chunk's end.
            if (!matched->ChunkSurface(curve.CalcWorldPos().x + float(n) * segmentWidth, pos, normal, false, false))
                return false;
            below = matched;
        }
    }
    // Lowers a point that stands too high over the followed slope and leaves others alone. With
    // ground at 40 and maxHeightAboveMatch at -3, a point at 39 drops to 37 and one at 30 stays.
    auto keepUnder = [&](Vector3 p) {
        Vector3 ground, normal;
        if (below && below->ChunkSurface(p.x, ground, normal, false, false))
            p.y = std::min(p.y, ground.y + maxHeightAboveMatch);
        return p;
    };

    ChunkInfo& chunk = TakePooledChunk();
    // Vertices are stored relative to this point and the chunk object is later placed on it. It is
    // taken before keepUnder, so the first vertex lies below the object's position when the
    // followed slope holds it down.
    const Vector3 origin = curve.CalcWorldPos();
    const int chunkStart = curve.startSegmentIndex + curve.currentRelativeSegmentIndex;

    chunk.curveMarkers.clear();
    // The curve in force gets a marker at 0 even when it began in an earlier chunk. If it ended
    // exactly on the previous chunk's last point, the loop adds a second marker at 0 for the new
    // curve, and FindMarker takes the later of the two.
    chunk.curveMarkers.push_back({0, curve.segmentCount, curve.curveParams});

    auto& body = chunk.mesh->EditVertices();
    auto& edge = chunk.edgeMesh->EditVertices();
    const int sub = std::max(1, drawnPointsPerSegment);
    auto drawColumn = [&](int column, const Vector3& p) {
        const Vector3 local = p - origin;
        body[size_t(3 * column)] = local;
        body[size_t(3 * column + 1)] = local - Vector3(0.f, surfaceHeight, surfaceDepth);
        body[size_t(3 * column + 2)] = local - Vector3(0.f, segmentHeight, segmentDepth);
        edge[size_t(2 * column)] = local + Vector3(0.f, edgeHeight, 0.f);
        edge[size_t(2 * column + 1)] = local;
    };
    // Runs over n + 1 points for n segments. With sub at 4, point 3 first fills drawn columns 9,
    // 10 and 11 and then its own column 12.
    for (int i = 0; i <= n; ++i) {
        const Vector3 p = curve.CalcWorldPos();
        // The segment ending at p belongs to the curve in force now (a curve begun at the previous point
        // counts it from 0), so the points drawn between follow that curve's sine.
        if (i > 0)
            for (int s = 1; s < sub; ++s)
                drawColumn((i - 1) * sub + s, keepUnder(curve.CalcWorldPosAt(
                                                   float(curve.currentRelativeSegmentIndex - 1) + float(s) / float(sub))));
        const Vector3 shown = keepUnder(p);  // the curve itself runs on from p
        drawColumn(i * sub, shown);
        chunk.points[size_t(i)] = shown;
        // The last point does not advance the curve, so the next chunk starts on this same point
        // and no gap opens between the two.
        if (i < n) {
            if (++curve.currentRelativeSegmentIndex > curve.segmentCount) {
                // p was the curve's last point; the next curve starts there.
                InitialiseCurve(p, curve.startSegmentIndex + curve.segmentCount, curve);
                // Point 0 of the new curve is p, which has just been laid, so the next pass must
                // read point 1. Leaving the index at 0 would lay p twice.
                curve.currentRelativeSegmentIndex = 1;
                chunk.curveMarkers.push_back({i, curve.segmentCount, curve.curveParams});
            }
        }
    }

    auto& pts = chunk.points;
    // The end points take their normal from the one segment inside the chunk; the points between
    // use their two neighbours, which smooths the slope's direction across each joint.
    GeometryUtils::CalculateNormal(pts[0], pts[1], chunk.normals[0]);
    for (int k = 1; k < n; ++k) GeometryUtils::CalculateNormal(pts[size_t(k - 1)], pts[size_t(k + 1)], chunk.normals[size_t(k)]);
    GeometryUtils::CalculateNormal(pts[size_t(n - 1)], pts[size_t(n)], chunk.normals[size_t(n)]);

    chunk.startSegmentIndex = chunkStart;
    // The end index is exclusive: a chunk from 30 with 10 segments covers 30 to 39, and 40 belongs
    // to the next one.
    chunk.endSegmentIndex = chunkStart + n;
    chunk.mesh->MarkChanged();
    chunk.mesh->RecalculateBounds();
    chunk.edgeMesh->MarkChanged();
    chunk.edgeMesh->RecalculateBounds();
    if (GameObject* go = chunk.gameObject.Get()) {
        go->transform().SetPosition(origin);
        go->SetActive(true);
    }
    m_chunks.push_back(&chunk);
    return true;
}

bool Terrain::ExtendAhead() {
    // The tuned counts size the pool for look-ahead and cull-behind only, not for the screen and a half
    // between the recycle line and the right edge. A view wider than they allow (a far layer, the pulled-back
    // air framing, a wide window) gets further chunks, made at the build, instead of a slope that ends on screen.
    if (!HasPooledChunk() && !m_chunks.empty()) {
        if (m_reserveFirst >= m_reserveChunks.size()) {
            if (!m_warnedChunkLimit)
                engine::Debug::LogWarningF("Terrain '{}' would need more than {} chunks to reach the edge of the view",
                                           name(), m_allChunks.size());
            m_warnedChunkLimit = true;
            return false;
        }
        // A reserve chunk joins the pool for good. When it is recycled it goes back to the pool
        // and not to the reserve, so m_reserveFirst only moves forward here.
        m_pooledChunks.push_back(m_reserveChunks[m_reserveFirst++]);
    }
    return GenerateChunk(m_currentCurveInfo);
}

void Terrain::GenerateInitialChunks() {
    // A slope that is already built is left alone, so layers may be started in any order: a
    // follower builds the layer it follows first, and that layer's own later call returns here.
    if (!m_chunks.empty()) return;
    // OnDisable leaves its chunks shown, so the old slope is hidden here before the new one is
    // laid.
    for (size_t i = m_pooledFirst; i < m_pooledChunks.size(); ++i) HideChunk(*m_pooledChunks[i]);

    if (terrainLayer != matchTerrainLayer) {
        if (Terrain* matched = GetTerrainForLayer(matchTerrainLayer))
            matched->GenerateInitialChunks();
        else
            engine::Debug::LogErrorF("Terrain '{}' follows layer {}, which has no terrain", name(),
                                     LayerName(matchTerrainLayer));
    }
    if (!initialCurveParams) {
        engine::Debug::LogErrorF("Terrain '{}' has no initialCurveParams; no slope is built", name());
        return;
    }

    const float z = transform().position().z;
    const float x0 = ViewportToWorldX(0.f, 0.5f, z - CameraZ());
    // The start is snapped to the segment grid so that a position divided by segmentWidth and
    // floored gives the segment index used everywhere else. With a width of 2, a left edge at
    // -12.3 gives index -7 and a start at -14.
    const int startSegmentIndex = int(std::floor(x0 / segmentWidth));
    const Vector3 startPos(float(startSegmentIndex) * segmentWidth, initialHeight, z);

    // These values must be set before InitialiseCurve, which uses m_curveParams for the first
    // curve and then measures distances from m_initialPosX to pick the second.
    m_initialPosX = int(std::floor(startPos.x));
    m_curveParamsStartPosX = 0;
    m_chunkIndexOffset = 0;
    m_curveParams = initialCurveParams;
    InitialiseCurve(startPos, startSegmentIndex, m_currentCurveInfo);
    // Ends when the pool is used up or the followed slope does not reach far enough. The reserve
    // is not touched here.
    while (GenerateChunk(m_currentCurveInfo)) {
    }
}

void Terrain::Update() {
    if (m_chunks.empty()) return;
    if (terrainLayer == TerrainLayer::Game)
        if (SkiGameManager* gm = SkiGameManager::Instance(); gm && gm->TitleScreenActive()) return;

    const float z = transform().position().z;
    // The depth is the distance from the camera, as for the other edges: measured from the terrain's own z,
    // a perspective camera would stop the farther layers short of the right edge of the screen.
    const float right = ViewportToWorldX(1.f, 0.f, z - CameraZ());
    const int e = int(std::floor(right / segmentWidth));
    // Compares the start of the last chunk, not its end: with 40 segments of look-ahead and the
    // right edge in segment 100, a chunk is added while the last one starts before 140. The later
    // conditions are reached only if that extension failed.
    if (m_chunks.back()->startSegmentIndex - lookAheadSegmentCount < e && !ExtendAhead() &&
        terrainLayer != matchTerrainLayer && m_chunks.back()->endSegmentIndex <= e + segmentsPerChunk) {
        // A farther layer sees farther ahead than the layer it follows; when it is about to end on screen,
        // the followed layer reaches on for it.
        if (Terrain* matched = GetTerrainForLayer(matchTerrainLayer); matched && matched != this) matched->ExtendAhead();
    }

    // Viewport x of -1 is one whole screen width to the left of the visible edge, so a chunk is
    // well out of sight before it is reused. With 10 segments of cullBehindSegmentCount, a chunk
    // ending at 50 is freed once h reaches 61.
    const float left = ViewportToWorldX(-1.f, 0.f, z - CameraZ());
    const int h = int(std::floor(left / segmentWidth));
    if (!m_chunks.empty() && m_chunks.front()->endSegmentIndex + cullBehindSegmentCount < h) {
        ChunkInfo* first = m_chunks.front();
        HideChunk(*first);
        m_chunks.erase(m_chunks.begin());
        m_pooledChunks.push_back(first);
        // Counts the chunks dropped from the front, which lets a CurveChecker find its chunk again
        // after the indices in m_chunks have shifted.
        ++m_chunkIndexOffset;
    }
}

void Terrain::OnDisable() {
    // The chunk objects stay shown until the next initial generation hides every free chunk.
    for (ChunkInfo* chunk : m_chunks) m_pooledChunks.push_back(chunk);
    // GenerateInitialChunks does nothing while m_chunks has entries, so a new slope can be laid
    // only after this.
    m_chunks.clear();
    m_curveParamsQueue.clear();
    m_lineColliders.clear();
}

void Terrain::Reset() {
    SetEnabled(false);
    SetEnabled(true);
}

// ---------------------------------------------------------------- curve lookups

bool Terrain::FindMarker(float posX, int& chunkIndex, int& markerIndex) const {
    const int s = int(std::floor(posX / segmentWidth));
    for (size_t c = 0; c < m_chunks.size(); ++c) {
        const ChunkInfo& chunk = *m_chunks[c];
        if (s >= chunk.endSegmentIndex) continue;
        if (s < chunk.startSegmentIndex) return false;
        const int rel = s - chunk.startSegmentIndex;
        int m = 0;
        while (m + 1 < int(chunk.curveMarkers.size()) && chunk.curveMarkers[size_t(m + 1)].relativeSegmentIndex <= rel) ++m;
        chunkIndex = int(c);
        markerIndex = m;
        return true;
    }
    return false;
}

std::string Terrain::GetCurveName(float posX) const {
    int c, m;
    if (!FindMarker(posX, c, m)) return "";
    const TerrainCurveParams* shape = m_chunks[size_t(c)]->curveMarkers[size_t(m)].curveParams.Get();
    return shape ? shape->curveName : "";
}

std::optional<Terrain::CurveChecker> Terrain::GetCurveChecker(int posX) const {
    int c, m;
    if (!FindMarker(float(posX), c, m)) return std::nullopt;
    return CurveChecker(*this, c, m);
}

bool Terrain::HasCurve(const std::string& curveName) const {
    for (auto& shape : curveParamsList)
        if (shape && shape->curveName == curveName) return true;
    return false;
}

Terrain::CurveChecker::CurveChecker(const Terrain& terrain, int chunkIndex, int curveMarkerIndex)
    : m_terrain(const_cast<Terrain*>(&terrain)),
      m_chunkIndex(chunkIndex + terrain.m_chunkIndexOffset),
      m_curveMarkerIndex(curveMarkerIndex) {}

bool Terrain::CurveChecker::ContainsAnyCurves(const std::vector<std::string>& curveNames, int startPosX,
                                              int distanceX) const {
    const Terrain* terrain = m_terrain.Get();
    if (!terrain) return false;
    const auto& chunks = terrain->m_chunks;
    // The stored index counts from the first chunk of this slope. Index 3 taken at offset 10 is
    // kept as 13; after two more recycles the offset is 12 and the chunk is found at 1. A negative
    // result means that it has been recycled.
    int c = m_chunkIndex - terrain->m_chunkIndexOffset;
    int m = m_curveMarkerIndex;
    if (c < 0 || c >= int(chunks.size()) || m >= int(chunks[size_t(c)]->curveMarkers.size())) return false;

    auto named = [&](int ci, int mi) {
        const TerrainCurveParams* shape = chunks[size_t(ci)]->curveMarkers[size_t(mi)].curveParams.Get();
        return shape && std::find(curveNames.begin(), curveNames.end(), shape->curveName) != curveNames.end();
    };
    if (distanceX == 0) return named(c, m);

    // The far end counts as inside: with a width of 2, a start at 100 and a distance of 30, a
    // curve starting in segment 65 is still tested and one starting in 66 is not.
    const int end = int(std::floor(float(startPosX + distanceX) / terrain->segmentWidth));
    for (;;) {
        if (named(c, m)) return true;
        if (m + 1 < int(chunks[size_t(c)]->curveMarkers.size())) {
            ++m;
        } else {
            // Running out of chunks answers false, so the result covers only the slope built so
            // far.
            if (++c >= int(chunks.size())) return false;
            m = 0;
        }
        const ChunkInfo& chunk = *chunks[size_t(c)];
        if (end < chunk.startSegmentIndex + chunk.curveMarkers[size_t(m)].relativeSegmentIndex) return false;
    }
}

// ---------------------------------------------------------------- registration

void Terrain::AddStaticLineCollider(LineCollider& lineCollider) {
    m_lineColliders.push_back(&lineCollider);
    if (lineCollider.isTerrain) m_terrainLineColliders.push_back(&lineCollider);
}

void Terrain::RemoveStaticLineCollider(LineCollider& lineCollider) {
    // Removes one entry per call and returns at once, since the erase invalidates the iterator. A
    // collider that is not in the list is ignored.
    auto drop = [&](std::vector<Ref<LineCollider>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == &lineCollider) {
                list.erase(it);
                return;
            }
    };
    drop(m_lineColliders);
    // isTerrain must have the same value as when the collider was added; if it were cleared in
    // between, the terrain list would keep its entry.
    if (lineCollider.isTerrain) drop(m_terrainLineColliders);
}

void Terrain::AddCave(Cave& cave) { m_caves.push_back(&cave); }

void Terrain::RemoveCave(Cave& cave) {
    for (auto it = m_caves.begin(); it != m_caves.end(); ++it)
        if (*it == &cave) {
            m_caves.erase(it);
            return;
        }
}

// ---------------------------------------------------------------- drawing

void Terrain::AttachChunkRenderers(GameObject& chunkObject, GameObject& edgeObject, ChunkInfo& chunk) {
    // The filters share the chunk's own meshes, so the vertices GenerateChunk rewrites are the
    // ones drawn and nothing has to be attached again on reuse.
    chunkObject.AddComponent<engine::MeshFilter>()->SetSharedMesh(chunk.mesh);
    chunkObject.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material.Get());
    edgeObject.AddComponent<engine::MeshFilter>()->SetSharedMesh(chunk.edgeMesh);
    edgeObject.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(edgeMaterial.Get());
}
