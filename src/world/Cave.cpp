/*
 * Grows a cave along the ground line and builds it from four mesh strips. Awake allocates strips
 * and point arrays for the longest cave, and OnEnable rewinds them so the object can be used
 * again. Update calls Grow, which adds cross-sections while the terrain can answer for the current
 * x and otherwise resumes there on a later frame. Segments pass through entrance, opening curve,
 * body, closing curve and exit. After the last one, Finish uploads the meshes, spawns objects
 * along ceiling and floor, and reserves both mouths against other spawns.
 */
#include "world/Cave.h"

#include "world/SpawnManager.h"
#include "world/Terrain.h"

#include "engine/Random.h"

#include <algorithm>
#include <cmath>


namespace m = engine::math;
using engine::Vector2;
using engine::Vector3;

void Cave::Fields(engine::FieldVisitor& f) {
    f("terrainLayer", terrainLayer);
    f("segmentWidth", segmentWidth);
    f("edgeHeight", edgeHeight);
    f("minSegmentHeight", minSegmentHeight);
    f("maxSegmentHeight", maxSegmentHeight);
    f("maxSegments", maxSegments);
    f("entranceSegments", entranceSegments);
    f("entranceCurveSegments", entranceCurveSegments);
    f("exitSegments", exitSegments);
    f("exitCurveSegments", exitCurveSegments);
    f("truncatedExitCurveSegments", truncatedExitCurveSegments);
    f("spawnAvoidanceBufferSegments", spawnAvoidanceBufferSegments);
    f("surfaceDepth", surfaceDepth);
    f("tunnelHeight", tunnelHeight);
    f("tunnelExtraHeight", tunnelExtraHeight);
    f("segmentsPerCeilingCurve", segmentsPerCeilingCurve);
    f("tunnelDepth", tunnelDepth);
    f("tunnelOverlap", tunnelOverlap);
    f("detailHeight", detailHeight);
    f("maxSlope", maxSlope);
    f("tunnelMaterial", tunnelMaterial);
    f("detailMaterial", detailMaterial);
    f("surfaceMaterial", surfaceMaterial);
    f("edgeMaterial", edgeMaterial);
    f("tunnelTextureScale", tunnelTextureScale);
    f("detailTextureScale", detailTextureScale);
    f("surfaceTextureScale", surfaceTextureScale);
    f("edgeTextureScale", edgeTextureScale);
    f("groundSpawnParams", groundSpawnParams);
    f("ceilingSpawnParams", ceilingSpawnParams);
}

// The zone formulas divide by these, and the mouths' spawn-free spans index the ground line with them.
void Cave::Validate(engine::FieldErrors& e) const {
    e.Require(segmentWidth > 0.f, "segmentWidth", "must be above 0");
    e.Require(entranceSegments >= 1, "entranceSegments", "must be at least 1");
    e.Require(exitSegments >= 1, "exitSegments", "must be at least 1");
    e.Require(entranceCurveSegments >= 1, "entranceCurveSegments", "must be at least 1");
    e.Require(exitCurveSegments >= 1, "exitCurveSegments", "must be at least 1");
    e.Require(truncatedExitCurveSegments >= 1, "truncatedExitCurveSegments", "must be at least 1");
    e.Require(spawnAvoidanceBufferSegments >= 0, "spawnAvoidanceBufferSegments", "must be 0 or more");
    e.Require(maxSegments >= entranceSegments + exitSegments + spawnAvoidanceBufferSegments, "maxSegments",
              "must hold the entrance, the exit and the avoidance buffer");
    // The earliest early exit is at segment entranceCurveSegments + 1 past the entrance, which
    // leaves that many segments plus the truncated curve before the exit. The buffer must fit in
    // there, or the exitStart index in Finish would fall below 0.
    e.Require(entranceCurveSegments + 1 + truncatedExitCurveSegments >= spawnAvoidanceBufferSegments,
              "truncatedExitCurveSegments", "with entranceCurveSegments + 1 must reach spawnAvoidanceBufferSegments");
    e.Require(segmentsPerCeilingCurve > 0.f, "segmentsPerCeilingCurve", "must be above 0");
    e.Require(tunnelTextureScale >= 1 && detailTextureScale >= 1 && surfaceTextureScale >= 1 && edgeTextureScale >= 1,
              "tunnelTextureScale", "texture scales must be at least 1");
}

// ---------------------------------------------------------------- strips

void Cave::CaveMeshStrip::Build(int segments, int textureScale) {
    const int stride = Stride();
    const int points = segments + 1;
    // Full size from the start, so growing never reallocates: 10 segments make 11 cross-sections,
    // which is 33 vertices and 120 indices when divided.
    vertices.assign(size_t(points * stride), Vector3(0.f));
    uvs.assign(vertices.size(), Vector2(0.f));
    std::vector<int> triangles;
    triangles.reserve(size_t(segments * (divided ? 12 : 6)));
    for (int j = 0; j < segments; ++j) {
        const int a = stride * j;
        if (divided)
            triangles.insert(triangles.end(), {a, a + 3, a + 1, a + 1, a + 3, a + 4, a + 1, a + 4, a + 2, a + 2, a + 4, a + 5});
        else
            triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    // u runs up to 1 and then bounces just below it.
    float u = 0.f;
    for (int j = 0; j < points; ++j) {
        const float vs[3] = {1.f, divided ? 0.5f : 0.f, 0.f};
        for (int r = 0; r < stride; ++r) uvs[size_t(j * stride + r)] = Vector2(u, vs[r]);
        // With a textureScale of 4, u runs 0, 0.25, 0.5, 0.75, 1 and then alternates between 0.75
        // and 1. For the tunnel strip, Finish replaces these values.
        const float t = u + 1.f / float(std::max(textureScale, 1));
        u = t > 1.f ? 2.f - t : t;
    }
    mesh = engine::Mesh::Create("cave strip");
    mesh->SetVertices(vertices);
    mesh->SetUV(uvs);
    mesh->SetTriangles(std::move(triangles));
    m_vertexIndex = 0;
}

void Cave::CaveMeshStrip::AddSegment(const Vector3& top, const Vector3& bottom, float depth) {
    // A full strip drops the whole cross-section, so the index never stops in the middle of one.
    if (m_vertexIndex + 3 > int(vertices.size())) return;
    Vector3 middle = (top + bottom) * 0.5f;
    // Pushing just the middle row along z gives the strip its bulge; a depth of 0 leaves it flat.
    middle.z += depth;
    vertices[size_t(m_vertexIndex++)] = top;
    vertices[size_t(m_vertexIndex++)] = middle;
    vertices[size_t(m_vertexIndex++)] = bottom;
}

void Cave::CaveMeshStrip::AddSegment(const Vector3& top, const Vector3& bottom) {
    if (m_vertexIndex + 2 > int(vertices.size())) return;
    vertices[size_t(m_vertexIndex++)] = top;
    vertices[size_t(m_vertexIndex++)] = bottom;
}

void Cave::CaveMeshStrip::Enable() {
    const int stride = Stride();
    // A cave that ends early leaves the tail of the strip unfilled, and its leftover positions
    // would be drawn as stray triangles. Folded onto the last cross-section, those triangles have
    // no area.
    if (m_vertexIndex >= stride) {
        // The last point's own top and bottom, so the rest folds onto it.
        const Vector3 top = vertices[size_t(m_vertexIndex - stride)];
        const Vector3 bottom = vertices[size_t(m_vertexIndex - 1)];
        while (m_vertexIndex + stride <= int(vertices.size())) {
            if (divided)
                AddSegment(top, bottom, 0.f);
            else
                AddSegment(top, bottom);
        }
    }
    // The triangles stay as Build made them, so only positions and UVs are copied. The bounds have
    // to follow, or culling would go by the old shape.
    if (mesh) {
        mesh->EditVertices() = vertices;
        mesh->EditUV() = uvs;
        mesh->MarkChanged();
        mesh->RecalculateBounds();
    }
    if (engine::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetEnabled(true);
}

void Cave::CaveMeshStrip::Disable() {
    if (engine::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetEnabled(false);
}

void Cave::MakeStrip(CaveMeshStrip& strip, const char* name, bool divided, int segments, int textureScale,
                     const engine::MaterialRef& material) {
    strip.divided = divided;
    // The body may have no segments at all; at least one keeps the mesh valid.
    strip.Build(std::max(segments, 1), textureScale);
    engine::GameObject* go = engine::GameObject::Create(name, &transform());
    // At local zero the strip shares the cave's space, which is what Grow relies on when it
    // subtracts the cave's position from each vertex.
    go->transform().SetLocalPosition(Vector3(0.f));
    strip.gameObject = go;
    strip.meshFilter = go->AddComponent<engine::MeshFilter>();
    strip.meshFilter->SetSharedMesh(strip.mesh);
    strip.meshRenderer = go->AddComponent<engine::MeshRenderer>();
    strip.meshRenderer->SetSharedMaterial(material.Get());
    // Stays hidden until Finish enables it, so a half-grown cave is never drawn.
    strip.meshRenderer->SetEnabled(false);
}

// ---------------------------------------------------------------- lifecycle

void Cave::Awake() {
    // Segments between the mouths, the part that has a roof. With maxSegments 40 and mouths of 6
    // each, that is 28 segments, hence 29 points, for segments 6 to 34.
    const int n = std::max(maxSegments - entranceSegments - exitSegments, 0);
    MakeStrip(m_tunnelMeshStrip, "Tunnel", true, maxSegments, tunnelTextureScale, tunnelMaterial);
    MakeStrip(m_detailMeshStrip, "Detail", false, n, detailTextureScale, detailMaterial);
    MakeStrip(m_surfaceMeshStrip, "Surface", true, n, surfaceTextureScale, surfaceMaterial);
    MakeStrip(m_edgeMeshStrip, "Edge", false, n, edgeTextureScale, edgeMaterial);
    m_topPoints.assign(size_t(n + 1), Vector3(0.f));
    m_bottomPoints.assign(size_t(n + 1), Vector3(0.f));
    m_groundPoints.assign(size_t(n + 1), Vector3(0.f));
}

void Cave::OnEnable() {
    m_currentPos = transform().position();
    m_pointCount = 0;
    m_currentSegmentIndex = 0;
    m_generated = false;
    // Grow may shorten its own copies of these limits when the slope gets too steep, so each run
    // starts from the configured values.
    m_currentMaxSegments = maxSegments;
    m_currentExitCurveSegments = exitCurveSegments;
    // Inverted on purpose: the first point added becomes both minimum and maximum.
    m_boundsMin = m_pointsBoundsMin = Vector2(m::kMaxFloat);
    m_boundsMax = m_pointsBoundsMax = Vector2(-m::kMaxFloat);
    for (CaveMeshStrip* strip : {&m_tunnelMeshStrip, &m_detailMeshStrip, &m_surfaceMeshStrip, &m_edgeMeshStrip})
        strip->Reset();
    if (Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer)) terrain->AddCave(*this);
}

void Cave::OnDisable() {
    for (CaveMeshStrip* strip : {&m_tunnelMeshStrip, &m_detailMeshStrip, &m_surfaceMeshStrip, &m_edgeMeshStrip})
        strip->Disable();
    if (Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer)) terrain->RemoveCave(*this);
}

void Cave::Update() {
    if (!m_generated) Grow();
}

// ---------------------------------------------------------------- growth

void Cave::Grow() {
    const Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer);
    if (!terrain || m_generated) return;
    const Vector3 origin = transform().position();
    const int E = entranceSegments, C = entranceCurveSegments, X = exitSegments;
    const float E_ = float(E), C_ = float(C), X_ = float(X);
    float h = 0.f;
    Vector3 nrm;
    // Our own stored points never reach x: they stop one segment behind it.
    while (terrain->GetHeightAndNormal(m_currentPos.x, h, nrm)) {
        const int i = m_currentSegmentIndex;
        int& M = m_currentMaxSegments;
        int& T = m_currentExitCurveSegments;
        // Stretches vertical heights so that the clearance measured across the slope stays the
        // same: at 60 degrees the factor is 2. A normal that is level or points down gets a fixed
        // large factor instead of a division by zero.
        const float c = nrm.y > 1e-4f ? 1.f / nrm.y : 1e4f;
        float tunnel = tunnelHeight * c;
        // A sine wave starting from 0 at the end of the entrance. With segmentsPerCeilingCurve at
        // 10, the extra height peaks 10 segments in, is 0 at 20 and lowers the ceiling by the same
        // amount at 30.
        if (i > E) tunnel += c * tunnelExtraHeight * std::sin((float(i - E) / segmentsPerCeilingCurve) * m::kPi * 0.5f);
        // A higher tunnel takes its height from the roof, down to minSegmentHeight: with a maximum
        // of 20 and a tunnel 3 above tunnelHeight, the roof gets 17.
        const float roofMax = std::max(minSegmentHeight, maxSegmentHeight - (tunnel - tunnelHeight));

        // Ground too steep within the body starts the exit here. The new M makes this very segment
        // the first of the closing curve, where the roof still has its full height, so there is no
        // step. The condition can't hold again afterwards, so this happens once per cave.
        if (E + C < i && i < M - X - T && engine::math::Angle(Vector3(0.f, 1.f, 0.f), nrm) > maxSlope) {
            T = truncatedExitCurveSegments;
            M = i + T + X;
        }

        float d = 0.f, r = 0.f;
        // d is the height of the outline above the ground and r the roof's share of it. Both
        // mouths are tested before the curves, so they win where short zones overlap, and the
        // outline meets the ground at segments 0 and M.
        if (i <= E) {
            d = tunnel * std::pow(float(i) / E_, 1.25f);
        } else if (i >= M - X) {
            const float f = float(M - i) / X_;
            // Falls with the square: halfway through the exit, a quarter of the tunnel height is
            // left.
            d = tunnel * f * f;
        } else if (i <= E + C) {
            const float f = float(i - E) / C_;
            // The sine eases the roof in, while the last factor fades from c to 1, so the slope's
            // stretch is gone by the time the body begins with plain roofMax.
            r = roofMax * std::sin(f * m::kPi * 0.5f) * (c + (1.f - c) * f);
            d = tunnel + r;
        } else if (i >= M - X - T) {
            // Mirrors the opening curve: full roof at the first segment, and it would reach 0
            // exactly where the exit takes over.
            r = roofMax * std::sin((1.f - float(i + X + T - M) / float(T)) * m::kPi * 0.5f);
            d = tunnel + r;
        } else {
            r = roofMax;
            d = tunnel + r;
        }

        m_currentPos.y = h + d;
        m_boundsMin = Vector2(std::min(m_boundsMin.x, m_currentPos.x), std::min(m_boundsMin.y, m_currentPos.y));
        m_boundsMax = Vector2(std::max(m_boundsMax.x, m_currentPos.x), std::max(m_boundsMax.y, m_currentPos.y));

        // Strip vertices are relative to the cave, while m_currentPos and the stored points are
        // world positions.
        const Vector3 top = m_currentPos - origin;
        const float floorY = top.y - d;
        const float backZ = top.z + tunnelDepth;
        // The mouths have a tunnel strip only. The segments at E and M - X go to the other branch
        // although r is 0 there, so the roof strips begin and end closed.
        if (i < E || i > M - X) {
            const int at = m_tunnelMeshStrip.m_vertexIndex;
            // Within a mouth the top edge lies at the back wall; just the two end points, where
            // the height is 0, keep the front z.
            m_tunnelMeshStrip.AddSegment(Vector3(top.x, top.y, (0 < i && i < M) ? backZ : top.z),
                                         Vector3(top.x, floorY - tunnelOverlap, backZ), 0.f);
            if (at + 3 <= int(m_tunnelMeshStrip.uvs.size())) {
                // The texture is cut off by the low mouth instead of being squashed: at half the
                // tunnel height the top gets v 0.5 and the middle 0.25.
                const float v = tunnel > 0.f ? d / tunnel : 0.f;
                m_tunnelMeshStrip.uvs[size_t(at)].y = v;
                m_tunnelMeshStrip.uvs[size_t(at + 1)].y = v * 0.5f;
            }
        } else {
            // The ceiling reaches up into the roof to hide the seam, but no further than the roof
            // is thick, or it would stick out where the roof tapers to 0.
            const float ceilingY = floorY + tunnel + std::min(tunnelOverlap, r);
            const Vector3 ceiling(top.x, ceilingY, top.z);
            const int at = m_tunnelMeshStrip.m_vertexIndex;
            m_tunnelMeshStrip.AddSegment(ceiling, Vector3(top.x, floorY - tunnelOverlap, backZ), tunnelDepth * 0.5f);
            if (at + 3 <= int(m_tunnelMeshStrip.uvs.size())) {
                // Set again although Build gave the same values, because in an earlier run with a
                // different exit this slot may have been part of a mouth.
                m_tunnelMeshStrip.uvs[size_t(at)].y = 1.f;
                m_tunnelMeshStrip.uvs[size_t(at + 1)].y = 0.5f;
            }
            m_detailMeshStrip.AddSegment(ceiling, Vector3(top.x, ceilingY - c * detailHeight, top.z));
            // The bulge shrinks with the roof: at half the roof height it has half of
            // surfaceDepth, and it is flat where the roof ends.
            m_surfaceMeshStrip.AddSegment(top, ceiling, roofMax > 0.f ? (r / roofMax) * surfaceDepth : 0.f);
            m_edgeMeshStrip.AddSegment(Vector3(top.x, top.y + c * edgeHeight, top.z), top);
            // Point 0 belongs to segment entranceSegments, not to segment 0; Finish allows for
            // this shift in its indices.
            if (m_pointCount < int(m_topPoints.size())) {
                const size_t k = size_t(m_pointCount);
                m_topPoints[k] = m_currentPos;
                m_bottomPoints[k] = Vector3(m_currentPos.x, h + tunnel, m_currentPos.z);
                m_groundPoints[k] = Vector3(m_currentPos.x, h, m_currentPos.z);
                const Vector3& a = m_topPoints[k];
                const Vector3& b = m_bottomPoints[k];
                m_pointsBoundsMin = Vector2(std::min({m_pointsBoundsMin.x, a.x, b.x}), std::min({m_pointsBoundsMin.y, a.y, b.y}));
                m_pointsBoundsMax = Vector2(std::max({m_pointsBoundsMax.x, a.x, b.x}), std::max({m_pointsBoundsMax.y, a.y, b.y}));
                ++m_pointCount;
            }
        }

        ++m_currentSegmentIndex;
        // Segments 0 to M inclusive make M + 1 cross-sections. Finish runs before x advances,
        // because it uses m_currentPos as the far end of the cave.
        if (m_currentSegmentIndex > M) {
            Finish();
            return;
        }
        m_currentPos.x += segmentWidth;
    }
}

void Cave::Finish() {
    const int M = m_currentMaxSegments;
    // Can be worked out only now that M is final. Integer division gives whole repeats, so the
    // texture ends on a tile edge: M 45 with a scale of 8 gives 5 repeats, each 9 segments long.
    const float repeats = float(std::max(1, M / std::max(tunnelTextureScale, 1)));
    float u = 0.f;
    for (int k = 0; k <= M; ++k) {
        for (int r = 0; r < 3; ++r)
            if (size_t at = size_t(k * 3 + r); at < m_tunnelMeshStrip.uvs.size()) m_tunnelMeshStrip.uvs[at].x = u;
        u += repeats / float(std::max(M, 1));
    }
    m_generated = true;
    for (CaveMeshStrip* strip : {&m_tunnelMeshStrip, &m_detailMeshStrip, &m_surfaceMeshStrip, &m_edgeMeshStrip})
        strip->Enable();
    SpawnAlong(ceilingSpawnParams.Get(), m_bottomPoints);
    SpawnAlong(groundSpawnParams.Get(), m_groundPoints);
    if (SpawnManager* spawner = SpawnManager::ForegroundInstance(); spawner && m_pointCount > 0) {
        const int last = m_pointCount - 1;
        const int entranceEnd = std::clamp(spawnAvoidanceBufferSegments, 0, last);
        // Subtracting entranceSegments turns a segment number into a point index. With M 40,
        // mouths of 6 and a buffer of 4, the index is 24, which is segment 30, 4 before the exit
        // starts at 34. The clamps cover caves with few stored points.
        const int exitStart = std::clamp(M - exitSegments - entranceSegments - spawnAvoidanceBufferSegments, 0, last);
        spawner->AddSpawnAvoidance(transform().position(), m_groundPoints[size_t(entranceEnd)]);
        spawner->AddSpawnAvoidance(m_groundPoints[size_t(exitStart)], m_currentPos);
    }
}

// Objects along a line, never closer than their radius to either end of the roof.
void Cave::SpawnAlong(SpawnParams* rule, const std::vector<Vector3>& points) {
    SpawnManager* spawner = SpawnManager::ForegroundInstance();
    if (!rule || !spawner) return;
    // At least one point in from each end, so every tested point has neighbours on both sides.
    const int a = std::max(1, m::CeilToInt(float(rule->radius) / segmentWidth));
    // Separations are distances, so dividing by segmentWidth turns them into point steps. The
    // random start keeps the first object from standing at the same place in each cave.
    int k = a + m::RoundToInt(engine::Random::Range(0.f, rule->maxSeparation) / segmentWidth);
    while (k < m_pointCount - a) {
        const Vector3& p = points[size_t(k - 1)];
        const Vector3& q = points[size_t(k + 1)];
        // Perpendicular to the line between the two neighbours, which smooths out the point
        // itself. From (0, 0) to (4, -4) the normal is (4, 4), a slope of 45; ground rising along
        // x gets a negative slope.
        const Vector3 nrm(p.y - q.y, q.x - p.x, 0.f);
        float slope = m::Angle(Vector3(0.f, 1.f, 0.f), nrm);
        if (nrm.x < 0.f) slope = -slope;
        if (rule->minSlope <= slope && slope <= rule->maxSlope) {
            const engine::Quaternion rotation = rule->matchSlopeRotation ? m::LookRotation(Vector3(0.f, 0.f, 1.f), nrm)
                                                                         : engine::Quaternion(1.f, 0.f, 0.f, 0.f);
            spawner->ManualSpawn(rule, points[size_t(k)], rotation, SpawnManager::SpawnFlags::None);
            // A step that rounds to 0 would spawn at the same point for ever.
            k += std::max(1, m::RoundToInt(engine::Random::Range(rule->minSeparation, rule->maxSeparation) / segmentWidth));
        } else {
            // An unsuitable point costs one step and not a whole separation, so the object goes to
            // the next point that fits.
            ++k;
        }
    }
}
