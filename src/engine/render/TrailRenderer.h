#pragma once
// A strip behind a moving object: points laid as it moves, each living `time` seconds of game time;
// width and colour run from start (at the object) to end (the oldest point).
#include "engine/render/Renderer.h"
#include "engine/render/Ribbon.h"

#include <span>
#include <vector>

namespace engine {

class TrailRenderer : public Renderer {
public:
    float time = 5.f;
    float startWidth = 1.f, endWidth = 0.f;
    Color startColor{1.f}, endColor{1.f, 1.f, 1.f, 0.f};
    float minVertexDistance = 0.1f;

    void Fields(FieldVisitor& f) override;
    void Validate(FieldErrors& e) const override;

    // Forgets the laid points.
    void Clear() {
        m_points.clear();
        m_oldest = 0;
    }
    int pointCount() const { return int(m_points.size() - m_oldest); }

    Bounds bounds() const override;

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void Draw(DrawList& out) override;

private:
    struct Point {
        Vector3 position;
        double time;
    };
    // Oldest first from m_oldest on; the last follows the object. The points that lived their time
    // are dropped from the front in one move once they are half of the array, which keeps its
    // storage: a trail that has reached its length allocates nothing.
    std::vector<Point> m_points;
    size_t m_oldest = 0;
    std::span<const Point> Points() const { return std::span<const Point>(m_points).subspan(m_oldest); }
    std::vector<Vector3> m_scratch;
    Ribbon m_ribbon;
};

}  // namespace engine
