#pragma once
// A strip behind a moving object: points laid as it moves, each living `time` seconds of game time;
// width and colour run from start (at the object) to end (the oldest point).
#include "engine/render/Renderer.h"
#include "engine/render/Ribbon.h"

#include <deque>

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
    void Clear() { m_points.clear(); }
    int pointCount() const { return int(m_points.size()); }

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
    std::deque<Point> m_points;  // oldest first; the last follows the object
    std::vector<Vector3> m_scratch;
    Ribbon m_ribbon;
};

}  // namespace engine
