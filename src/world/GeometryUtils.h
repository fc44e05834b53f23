#pragma once
// The 2D geometry the bodies' sweeps rest on, and the contact record that the terrain fills, the
// circle collider completes and the player code reads.
#include "engine/Math.h"
#include "engine/Object.h"

#include <memory>

class LineCollider;

// One segment of a line collider, in world space. Contacts name a segment by its identity.
struct LineColliderLine {
    engine::Vector3 pointA{0.f};
    engine::Vector3 pointB{0.f};
};

class GeometryUtils {
public:
    struct ContactInfo {
        engine::Vector3 position{0.f};  // the circle's centre at the contact, not the touching point
        engine::Vector3 normal{0.f};    // from the surface towards the centre
        float distance = engine::math::kMaxFloat;
        float normalSpeed = 0.f;
        float angle = 0.f;  // degrees between the motion and the normal
        bool isPoint = false;
        bool isOffScreen = false;
        engine::Ref<LineCollider> collider;
        std::shared_ptr<LineColliderLine> colliderLine;

        bool IsValid() const { return distance != engine::math::kMaxFloat; }
        void Invalidate() {
            distance = engine::math::kMaxFloat;
            isPoint = false;
            isOffScreen = false;
            collider.Reset();
        }
    };

    // A circle swept from `start` along the unit `dir` for `castDistance` against the segment p1->p2,
    // which collides only on its left side (the upper side of a segment drawn left to right). On a hit
    // writes distance, position and normal (and isPoint for an end point).
    static bool CircleLineIntersection(const engine::Vector3& start, const engine::Vector3& dir, float castDistance,
                                       float radius, const engine::Vector3& p1, const engine::Vector3& p2,
                                       bool allowPointCollisions, ContactInfo& contactInfo);
    static bool CirclePointIntersection(const engine::Vector3& start, const engine::Vector3& dir, float castDistance,
                                        float radius, const engine::Vector3& point, ContactInfo& contactInfo);
    // The segment p1-p2 crossed with the line through p3 and p4 (only the segment is bounded).
    static bool LinePointIntersection2D(const engine::Vector3& p1, const engine::Vector3& p2, const engine::Vector3& p3,
                                        const engine::Vector3& p4, engine::Vector3& intersection);
    // The left normal of p1->p2: up for a line running right.
    static void CalculateNormal(const engine::Vector3& p1, const engine::Vector3& p2, engine::Vector3& normal);
    static engine::Vector3 CalculateNormal(const engine::Vector3& p1, const engine::Vector3& p2) {
        engine::Vector3 n;
        CalculateNormal(p1, p2, n);
        return n;
    }
    // The unit tangent pointing downhill (rightwards) along a ground with this normal; right for a
    // degenerate normal.
    static engine::Vector3 Downhill(const engine::Vector3& normal);
};
