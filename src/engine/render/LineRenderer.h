#pragma once
// A strip through a list of points, its width and colour going from start to end.
#include "engine/render/Renderer.h"
#include "engine/render/Ribbon.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // else the points are in the object's own space
    float startWidth = 1.f, endWidth = 1.f;
    Color startColor{1.f}, endColor{1.f};

    void Fields(FieldVisitor& f) override;

    void SetVertexCount(int n) { positions.resize(size_t(n > 0 ? n : 0), Vector3(0.f)); }
    void SetPosition(int i, const Vector3& p) {
        if (i >= 0 && size_t(i) < positions.size()) positions[size_t(i)] = p;
    }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(const Color& start, const Color& end) {
        startColor = start;
        endColor = end;
    }

    Bounds bounds() const override;

protected:
    void Draw(DrawList& out) override;
    bool PrepareDraw(const DrawList&, Vector3& depthPoint) override {
        depthPoint = bounds().center;
        return true;
    }

private:
    // The points in world space, in a kept array (asked for twice a frame).
    const std::vector<Vector3>& WorldPoints() const;
    Ribbon m_ribbon;
    mutable std::vector<Vector3> m_worldPoints;
};

}  // namespace engine
