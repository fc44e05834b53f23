/*
 * Converts between two corners and the stored form: corners (0,0,0) and (2,4,6) become center
 * (1,2,3) and extents (1,2,3).
 */
#pragma once
// An axis-aligned box: centre and half-size.
#include "engine/Math.h"

#include <algorithm>

namespace engine {

struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};

    static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // A default box is a point at the origin, not an empty box, so start from the first point or
    // the origin stays included.
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
