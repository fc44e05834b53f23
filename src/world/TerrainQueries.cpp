// The surface and collision queries of the terrain.
#include "world/Cave.h"
#include "world/LineCollider.h"
#include "world/Terrain.h"
#include "core/CameraUtils.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;
using engine::math::kSmallestFloat;

namespace {
// The parameter t may lie outside 0..1, and the line through a and b is then extended past its
// ends instead of stopping at them.
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
}  // namespace

// The first cave whose roof spans x, with k the index of the roof point at or before x.
const Cave* Terrain::CaveAt(float x, int& k) const {
    // The range is half open, so an x on a cave's right edge belongs to whatever follows it. Caves
    // with fewer than two points have no segment to stand on and are passed over.
    for (auto& ref : m_caves) {
        const Cave* cave = ref.Get();
        if (!cave || cave->PointCount() < 2) continue;
        if (cave->PointsBoundsMin().x <= x && x < cave->PointsBoundsMax().x) {
            k = int(std::floor((x - cave->TopPoints()[0].x) / cave->segmentWidth));
            // The clamp keeps both k and k + 1 valid points even when rounding near an edge pushes
            // the index out. With a segment width of 2, an x 7.5 past the first point gives 3.75,
            // so k is 3.
            k = std::clamp(k, 0, cave->PointCount() - 2);
            return cave;
        }
    }
    return nullptr;
}

// Expects the k that CaveAt found for the same x. The fraction f - k places x between points k and
// k + 1: 3.75 with k = 3 lies three quarters of the way along. The normal is that of the flat
// segment, not blended with its neighbours.
void Terrain::RoofSurface(const Cave& cave, int k, float x, Vector3& pos, Vector3& normal, bool calculateNormal) const {
    const auto& top = cave.TopPoints();
    const float f = (x - top[0].x) / cave.segmentWidth;
    pos = LerpUnclamped(top[size_t(k)], top[size_t(k + 1)], f - float(k));
    normal = calculateNormal ? GeometryUtils::CalculateNormal(top[size_t(k)], top[size_t(k + 1)]) : Vector3(0.f);
}

bool Terrain::LineColliderSurface(float x, Vector3& pos, Vector3& normal, bool calculateNormal) const {
    for (auto& ref : m_terrainLineColliders) {
        const LineCollider* collider = ref.Get();
        if (!collider) continue;  // destroyed
        // Only lines that run right serve as a surface.
        for (auto& line : collider->Lines()) {
            const Vector3 &a = line->pointA, &b = line->pointB;
            // Both ends count as on the line, and the strict a.x < b.x also keeps the division
            // below from being by zero. Where lines overlap, the first one found wins, not the
            // highest.
            if (a.x < b.x && a.x <= x && x <= b.x) {
                pos = LerpUnclamped(a, b, (x - a.x) / (b.x - a.x));
                normal = calculateNormal ? GeometryUtils::CalculateNormal(a, b) : Vector3(0.f);
                return true;
            }
        }
    }
    return false;
}

bool Terrain::ChunkSurface(float posX, Vector3& pos, Vector3& normal, bool calculateNormal, bool renormalise) const {
    // Floor, not a plain cast, keeps indices right for negative x: -0.5 with a width of 1 belongs
    // to segment -1, where a cast would give 0.
    const int s = int(std::floor(posX / segmentWidth));
    for (const ChunkInfo* chunk : m_chunks) {
        if (s >= chunk->endSegmentIndex) continue;
        // The chunks run left to right, so an x before the first one takes that chunk's first
        // point. An x past the last chunk falls out of the loop and gives false.
        if (s < chunk->startSegmentIndex) {
            pos = chunk->points.front();
            normal = calculateNormal ? chunk->normals.front() : Vector3(0.f);
            return true;
        }
        const size_t i = size_t(s - chunk->startSegmentIndex);
        const float t = posX / segmentWidth - float(s);
        // With a width of 1 and a chunk starting at segment 10, x = 12.25 gives i = 2 and t =
        // 0.25, a quarter of the way from points[2] to points[3].
        pos = LerpUnclamped(chunk->points[i], chunk->points[i + 1], t);
        if (calculateNormal) {
            normal = LerpUnclamped(chunk->normals[i], chunk->normals[i + 1], t);
            // A blend of two differing unit normals is shorter than 1: halfway between two at
            // right angles it is about 0.71. The lookup by x alone skips this step, so its slope
            // normals can be slightly short.
            if (renormalise) normal = glm::normalize(normal);
        } else {
            normal = Vector3(0.f);
        }
        return true;
    }
    return false;
}

bool Terrain::FindLineInterceptionAtPos(float posX, Vector3& interceptPos, Vector3& interceptNormal,
                                        bool calculateNormal) const {
    int k;
    // CaveAt sets k only when it returns a cave, so k must not be read otherwise.
    if (const Cave* cave = CaveAt(posX, k)) {
        RoofSurface(*cave, k, posX, interceptPos, interceptNormal, calculateNormal);
        return true;
    }
    if (LineColliderSurface(posX, interceptPos, interceptNormal, calculateNormal)) return true;
    if (ChunkSurface(posX, interceptPos, interceptNormal, calculateNormal, false)) return true;
    interceptPos = interceptNormal = Vector3(0.f);
    return false;
}

bool Terrain::FindLineInterceptionAtPos(const Vector3& pos, Vector3& interceptPos, Vector3& interceptNormal,
                                        bool calculateNormal) const {
    for (auto& ref : m_caves) {
        const Cave* cave = ref.Get();
        if (!cave || cave->PointCount() < 2) continue;
        if (!(cave->PointsBoundsMin().x <= pos.x && pos.x < cave->PointsBoundsMax().x)) continue;
        const auto& top = cave->TopPoints();
        const auto& bottom = cave->BottomPoints();
        const int k = std::clamp(int(std::floor((pos.x - top[0].x) / cave->segmentWidth)), 0, cave->PointCount() - 2);
        // Inside the tunnel or below it the surface is the ground under the roof.
        if (pos.y <= (top[size_t(k)].y + bottom[size_t(k)].y) / 2.f) continue;
        RoofSurface(*cave, k, pos.x, interceptPos, interceptNormal, calculateNormal);
        return true;
    }
    if (LineColliderSurface(pos.x, interceptPos, interceptNormal, calculateNormal)) return true;
    if (ChunkSurface(pos.x, interceptPos, interceptNormal, calculateNormal, true)) return true;
    interceptPos = interceptNormal = Vector3(0.f);
    return false;
}

// On failure the height is left as the caller had it.
bool Terrain::GetHeight(float posX, float& height) const {
    Vector3 pos, normal;
    if (!FindLineInterceptionAtPos(posX, pos, normal, false)) return false;
    height = pos.y;
    return true;
}

bool Terrain::GetHeightAndNormal(float posX, float& height, Vector3& normal) const {
    Vector3 pos;
    if (!FindLineInterceptionAtPos(posX, pos, normal, true)) return false;
    height = pos.y;
    return true;
}

bool Terrain::GetHeightAndNormal(const Vector3& point, float& height, Vector3& normal) const {
    Vector3 pos;
    if (!FindLineInterceptionAtPos(point, pos, normal, true)) return false;
    height = pos.y;
    return true;
}

bool Terrain::GetCameraHeight(const Vector3& pos, float& height) const {
    const int s = int(std::floor(pos.x / segmentWidth));
    for (const ChunkInfo* chunk : m_chunks) {
        if (s >= chunk->endSegmentIndex) continue;
        if (s >= chunk->startSegmentIndex) {
            // Measuring from the straight line between the chunk's ends keeps single bumps out of
            // the result. In a chunk of 20 segments starting at 40, segment position 45 gives t =
            // 0.25; with ends at 100 and 80 the chord is at 95, so a point at 101 has height 6.
            const float t = (pos.x / segmentWidth - float(chunk->startSegmentIndex)) / float(chunk->points.size() - 1);
            height = pos.y - LerpUnclamped(chunk->points.front(), chunk->points.back(), t).y;
        }
        return true;
    }
    return false;
}

bool Terrain::IsPositionInBounds(float posX) const {
    // Only the left edge is tested; a position beyond the last chunk still counts as in bounds.
    return !m_chunks.empty() && int(std::floor(posX / segmentWidth)) >= m_chunks.front()->startSegmentIndex;
}

TerrainType Terrain::GetTerrainType(float posX) const {
    for (auto& ref : m_caves) {
        const Cave* cave = ref.Get();
        if (!cave || !(cave->BoundsMin().x <= posX && posX < cave->BoundsMax().x)) continue;
        // The bounds can reach further than the cave's points, and only the stretch spanned by the
        // points counts as Cave.
        if (cave->PointsBoundsMin().x <= posX && posX < cave->PointsBoundsMax().x) return TerrainType::Cave;
        return TerrainType(3);
    }
    return TerrainType::Terrain;
}

bool Terrain::IsPointInCave(const Vector3& pos) const {
    int k;
    const Cave* cave = CaveAt(pos.x, k);
    if (!cave) return false;
    const auto& bottom = cave->BottomPoints();
    // Being below either end of the underside segment is enough: with ends at 8 and 6, a point at
    // 7.5 counts anywhere along it. There is no lower limit.
    return pos.y <= bottom[size_t(k)].y || pos.y <= bottom[size_t(k + 1)].y;
}

bool Terrain::IsPointAboveCave(const Vector3& pos) const {
    int k;
    const Cave* cave = CaveAt(pos.x, k);
    if (!cave) return false;
    const auto& top = cave->TopPoints();
    return pos.y >= top[size_t(k)].y || pos.y >= top[size_t(k + 1)].y;
}

bool Terrain::IsPositionInOrAboveCave(int posX) const {
    for (auto& ref : m_caves) {
        const Cave* cave = ref.Get();
        // The stretch is widened by 30 units on both sides, and height plays no part.
        if (cave && cave->PointsBoundsMin().x - 30.f <= float(posX) && float(posX) < cave->PointsBoundsMax().x + 30.f)
            return true;
    }
    return false;
}

// The index holds only until the chunk list changes. With chunks of 20 segments from 0, segment 19
// is in chunk 0 and segment 20 in chunk 1.
int Terrain::FindChunkForSegment(int segmentIndex) const {
    for (size_t c = 0; c < m_chunks.size(); ++c) {
        if (segmentIndex >= m_chunks[c]->endSegmentIndex) continue;
        return segmentIndex < m_chunks[c]->startSegmentIndex ? kNoChunk : int(c);
    }
    return kNoChunk;
}

bool Terrain::SnapToSurface(const Vector3& position, float radius, const Vector3& velocity,
                            GeometryUtils::ContactInfo& contactInfo) const {
    Vector3 surface, normal;
    if (!FindLineInterceptionAtPos(position, surface, normal, true)) return false;
    const float y = surface.y;
    if (y <= position.y - radius) return false;
    // A body moving along the surface or away from it is left alone, so one that is just taking
    // off is not pulled back.
    if (glm::dot(velocity, normal) >= 0.f) return false;
    // Dividing by normal.y lifts the centre until its distance at right angles to the slope is the
    // radius: on a 45 degree slope a radius of 1 needs about 1.41.
    contactInfo.position = Vector3(position.x, y + radius / normal.y, position.z);
    contactInfo.normal = normal;
    // Here the distance is how deep the circle's lowest point lies under the surface, not a
    // distance travelled: centre 5.5, radius 1 and surface 5 give 0.5.
    contactInfo.distance = y - (position.y - radius);
    return true;
}

bool Terrain::TestCircleCollision(const Vector3& position, float radius, const Vector3& velocity, float deltaTime,
                                  int layer, GeometryUtils::ContactInfo& contactInfo) {
    if (m_chunks.empty()) return false;
    const float speed = glm::length(velocity);
    if (!(speed > kSmallestFloat)) return false;

    if (!CameraUtils::IsPointVisible(position)) {
        // Far from the view a body only rests on the surface; no sweep is made for it.
        bool hit = SnapToSurface(position, radius, velocity, contactInfo);
        if (hit) contactInfo.isOffScreen = true;
        return hit;
    }

    const Vector3 dir = velocity / speed;
    const float castDistance = speed * deltaTime;
    const Vector3 end = position + dir * castDistance;
    const float minX = std::min(position.x, end.x) - radius;
    const float maxX = std::max(position.x, end.x) + radius;

    const int capacity = int(m_segmentContacts.size());
    // The distance passed in by the caller is the furthest hit accepted, so it must be read before
    // contactInfo is overwritten.
    const float acceptDistance = contactInfo.distance;
    int held = 0;
    m_segmentContacts[0].Invalidate();
    // Takes the hit in entry `held` if it is near enough; false once the buffer is full.
    auto accept = [&](bool hit) {
        GeometryUtils::ContactInfo& entry = m_segmentContacts[size_t(held)];
        if (!hit) return true;
        if (entry.distance - kSmallestFloat > acceptDistance) {
            entry.Invalidate();
            return true;
        }
        // A full buffer ends the whole search, so the order of line colliders, caves and slope
        // decides which hits are kept. A rejected hit leaves held unchanged and its entry is
        // reused.
        if (++held >= capacity) return false;
        m_segmentContacts[size_t(held)].Invalidate();
        return true;
    };

    bool open = true;
    const uint32_t layerBit = 1u << (layer & 31);
    for (size_t ci = 0; open && ci < m_lineColliders.size(); ++ci) {
        LineCollider* collider = m_lineColliders[ci].Get();
        if (!collider || !(speed > collider->minSpeed) || !(uint32_t(collider->collisionMask) & layerBit)) continue;
        for (auto& line : collider->Lines()) {
            GeometryUtils::ContactInfo& entry = m_segmentContacts[size_t(held)];
            bool hit = GeometryUtils::CircleLineIntersection(position, dir, castDistance, radius, line->pointA,
                                                             line->pointB, collider->allowPointCollisions, entry);
            // The owner is stored before accept runs, because accept may discard the entry or move
            // on to the next one.
            if (hit) {
                entry.collider = collider;
                entry.colliderLine = line;
            }
            if (!(open = accept(hit))) break;
        }
    }

    for (size_t vi = 0; open && vi < m_caves.size(); ++vi) {
        const Cave* cave = m_caves[vi].Get();
        if (!cave || cave->PointCount() <= 0) continue;
        const auto& top = cave->TopPoints();
        const auto& bottom = cave->BottomPoints();
        const float x0 = top[0].x, w = cave->segmentWidth;
        // Only roof segments under the swept span are tested. With x0 = 100, w = 2 and a span from
        // 103 to 106, these are 1 to 3; a cave out of reach gives an empty range.
        const int first = std::max(0, int(std::floor((minX - x0) / w)));
        const int last = std::min(cave->PointCount() - 2, int(std::ceil((maxX - x0) / w)));
        for (int j = first; open && j <= last; ++j) {
            GeometryUtils::ContactInfo& entry = m_segmentContacts[size_t(held)];
            bool hit = GeometryUtils::CircleLineIntersection(position, dir, castDistance, radius, top[size_t(j)],
                                                             top[size_t(j + 1)], j == 0, entry);
            // The underside runs right to left so that its normal points down into the tunnel.
            if (!hit)
                hit = GeometryUtils::CircleLineIntersection(position, dir, castDistance, radius, bottom[size_t(j + 1)],
                                                            bottom[size_t(j)], j == 0, entry);
            open = accept(hit);
        }
    }

    if (open) {
        const int sFirst = int(std::floor(minX / segmentWidth));
        const int sLast = int(std::ceil(maxX / segmentWidth));
        int c = FindChunkForSegment(sFirst);
        // When no chunk holds the first segment of the span, the slope is not swept and the
        // resting test at the end takes over.
        if (c != kNoChunk) {
            for (int s = sFirst; open && s <= sLast && c < int(m_chunks.size()); ++s) {
                const ChunkInfo& chunk = *m_chunks[size_t(c)];
                const int i = s - chunk.startSegmentIndex;
                if (i < 0 || i >= int(chunk.points.size()) - 1) break;
                GeometryUtils::ContactInfo& entry = m_segmentContacts[size_t(held)];
                // The polyline's own points collide too: a circle whose first touch of the surface is
                // the point of a crest would otherwise sink through it for a step.
                open = accept(GeometryUtils::CircleLineIntersection(position, dir, castDistance, radius,
                                                                    chunk.points[size_t(i)], chunk.points[size_t(i + 1)],
                                                                    true, entry));
                // After a chunk's last segment the walk moves to the next chunk, whose first
                // segment then has i = 0.
                if (s >= chunk.endSegmentIndex - 1) ++c;
            }
        }
    }

    // The nearest hit, but a line contact wins over an end-point contact met before it.
    int pick = -1;
    float best = engine::math::kMaxFloat;
    for (int k = 0; k < held; ++k) {
        const GeometryUtils::ContactInfo& entry = m_segmentContacts[size_t(k)];
        // A point hit at 0.2 followed by a line hit at 0.3 gives the line. A later point hit at
        // 0.25 would still replace it, being nearer.
        if (entry.distance < best || (!entry.isPoint && pick >= 0 && m_segmentContacts[size_t(pick)].isPoint)) {
            pick = k;
            best = entry.distance;
        }
    }
    if (pick >= 0) contactInfo = m_segmentContacts[size_t(pick)];

    // With no hit picked, contactInfo is still as the caller passed it. If it is not valid, a
    // circle already sunk into the surface, which the sweep did not report, is lifted out here.
    if (!contactInfo.IsValid()) return SnapToSurface(position, radius, velocity, contactInfo);
    return true;
}
