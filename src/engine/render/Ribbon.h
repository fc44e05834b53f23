#pragma once
// A strip through points, facing the camera, its width and colour running from the first point to
// the last: what line and trail renderers draw.
#include "engine/Math.h"

#include <vector>

namespace engine {

class DrawList;
class Material;

struct Ribbon {
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> triangles;

    // widthAt/colorAt take t from 0 (first point) to 1 (last).
    template <class Width, class Tint>
    void Build(const std::vector<Vector3>& points, const Vector3& viewForward, Width widthAt, Tint colorAt);
    // Hands the strip to drawing.
    void Submit(DrawList& out, const Material* material) const;
    void Clear() {
        positions.clear();
        uvs.clear();
        colors.clear();
        triangles.clear();
    }
};

template <class Width, class Tint>
void Ribbon::Build(const std::vector<Vector3>& points, const Vector3& viewForward, Width widthAt, Tint colorAt) {
    Clear();
    const size_t n = points.size();
    if (n < 2) return;
    positions.reserve(n * 2);
    Vector3 side(0.f, 1.f, 0.f);
    for (size_t i = 0; i < n; ++i) {
        Vector3 along = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        Vector3 s = glm::cross(viewForward, along);
        if (glm::dot(s, s) > 1e-12f) side = glm::normalize(s);  // a repeated point keeps the last side
        const float t = float(i) / float(n - 1);
        const Vector3 half = side * (widthAt(t) * 0.5f);
        positions.push_back(points[i] + half);
        positions.push_back(points[i] - half);
        uvs.push_back({t, 1.f});
        uvs.push_back({t, 0.f});
        const Color c = colorAt(t);
        colors.push_back(c);
        colors.push_back(c);
        if (i + 1 < n) {
            const int k = int(i) * 2;
            triangles.insert(triangles.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
        }
    }
}

}  // namespace engine
