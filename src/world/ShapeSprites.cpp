#include "world/ShapeSprites.h"

#include "world/Sprite.h"

#include "engine/GameObject.h"

#include <cmath>

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kTwoPi = 6.28318530717959f;

// The renderer's main texture size in rectangle pixels; 1 by 1 without one, so nothing divides by 0.
Vector2 TextureSize(const engine::Component& c) {
    if (auto* r = c.GetComponent<engine::MeshRenderer>())
        if (const auto& m = r->sharedMaterial())
            if (const auto& t = m->mainTexture()) {
                const Vector2 s = Sprite::TexturePixelSize(*t);
                if (s.x > 0.f && s.y > 0.f) return s;
            }
    return Vector2(1.f);
}

std::shared_ptr<engine::Mesh> NewMesh(engine::Component& c, const char* name) {
    auto* filter = c.GetComponent<engine::MeshFilter>();
    if (!filter) filter = c.gameObject().AddComponent<engine::MeshFilter>();
    auto mesh = engine::Mesh::Create(name);
    filter->SetMesh(mesh);
    return mesh;
}

Vector3 OnCircle(float angle, float r) { return Vector3(std::sin(angle) * r, 0.f, std::cos(angle) * r); }
}  // namespace

// ---------------------------------------------------------------- CircleSprite

void CircleSprite::Fields(engine::FieldVisitor& f) {
    f("radius", radius);
    f("rect", rect);
    f("coordinateMode", coordinateMode);
    f("tiling", tiling);
    f("segmentCount", segmentCount);
}

void CircleSprite::Validate(engine::FieldErrors& e) const {
    e.Require(segmentCount >= 3, "segmentCount", "must be at least 3");
    e.Require(tiling != 0.f, "tiling", "must not be 0");
}

void CircleSprite::SetupMesh() {
    m_mesh = NewMesh(*this, "circle sprite");
    if (coordinateMode == CoordinateMode::Polar)
        SetupPolarCoordinateMesh();
    else
        SetupRectangularCoordinateMesh();
}

void CircleSprite::SetupRectangularCoordinateMesh() {
    const Vector2 tex = TextureSize(*this);
    if (rect.z == 0.f) rect.z = tex.x;
    if (rect.w == 0.f) rect.w = tex.y;
    const int n = segmentCount;
    const float step = kTwoPi / float(n);
    const float uMin = rect.x / tex.x, uMax = uMin + rect.z / tex.x;
    const float vTop = 1.f - rect.y / tex.y, vBottom = vTop - rect.w / tex.y;
    const float uC = (uMin + uMax) / 2.f, vC = (vTop + vBottom) / 2.f;
    const float hu = (uMax - uMin) / 2.f, hv = (vTop - vBottom) / 2.f;
    std::vector<Vector3> vertices(size_t(n + 1));
    std::vector<Vector2> uv(size_t(n + 1));
    std::vector<int> triangles;
    triangles.reserve(size_t(3 * n));
    vertices[0] = Vector3(0.f);
    uv[0] = Vector2(uC, vC);
    for (int k = 1; k <= n; ++k) {
        const float a = float(k - 1) * step;
        vertices[size_t(k)] = OnCircle(a, radius);
        uv[size_t(k)] = Vector2(uC + hu * std::sin(a), vC + hv * std::cos(a));
    }
    for (int k = 1; k < n; ++k) triangles.insert(triangles.end(), {0, k, k + 1});
    triangles.insert(triangles.end(), {0, n, 1});
    m_mesh->SetVertices(std::move(vertices));
    m_mesh->SetUV(std::move(uv));
    m_mesh->SetTriangles(std::move(triangles));
    m_mesh->RecalculateBounds();
}

void CircleSprite::SetupPolarCoordinateMesh() {
    const Vector2 tex = TextureSize(*this);
    if (rect.z == 0.f) rect.z = tex.x;
    if (rect.w == 0.f) rect.w = tex.y;
    const int n = segmentCount;
    const float step = kTwoPi / float(n);
    std::vector<Vector3> vertices(size_t(2 * n + 2));
    std::vector<Vector2> uv(size_t(2 * n + 2));
    std::vector<int> triangles;
    triangles.reserve(size_t(6 * n));
    for (int k = 0; k <= n; ++k) {
        // The last pair repeats the first rim point, so the seam has vertices of its own.
        vertices[size_t(2 * k)] = Vector3(0.f);
        vertices[size_t(2 * k + 1)] = OnCircle(k == n ? 0.f : float(k) * step, radius);
        const float u = float(k) * kTwoPi / (tiling * float(n));
        uv[size_t(2 * k)] = Vector2(u, rect.y / tex.y);
        uv[size_t(2 * k + 1)] = Vector2(u, (rect.y + rect.w) / tex.y);
    }
    for (int k = 0; k < n; ++k) {
        const int i = 2 * k;
        triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
    }
    m_mesh->SetVertices(std::move(vertices));
    m_mesh->SetUV(std::move(uv));
    m_mesh->SetTriangles(std::move(triangles));
    m_mesh->RecalculateBounds();
}

// ---------------------------------------------------------------- RingSprite

void RingSprite::Fields(engine::FieldVisitor& f) {
    f("innerRadius", innerRadius);
    f("outerRadius", outerRadius);
    f("tileDistance", tileDistance);
    f("pingPongTile", pingPongTile);
    f("rect", rect);
    f("segmentCount", segmentCount);
    f("createOnAwake", createOnAwake);
}

void RingSprite::Validate(engine::FieldErrors& e) const { e.Require(segmentCount >= 3, "segmentCount", "must be at least 3"); }

void RingSprite::SetupMesh() {
    m_mesh = NewMesh(*this, "ring sprite");
    const int n = segmentCount;
    const float step = kTwoPi / float(n);
    std::vector<Vector3> vertices(size_t(2 * n + 2));
    std::vector<int> triangles;
    triangles.reserve(size_t(6 * n));
    for (int k = 0; k <= n; ++k) {
        const float a = k == n ? 0.f : float(k) * step;
        vertices[size_t(2 * k)] = OnCircle(a, innerRadius);
        vertices[size_t(2 * k + 1)] = OnCircle(a, outerRadius);
    }
    for (int k = 0; k < n; ++k) {
        const int i = 2 * k;
        triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
    }

    const Vector2 tex = TextureSize(*this);
    engine::Vector4 r = rect;
    if (r.z == 0.f)
        r.z = tex.x;
    else if (r.z <= 1.f)
        r.z = tex.x * r.z;
    if (r.w == 0.f)
        r.w = tex.y;
    else if (r.w <= 1.f)
        r.w = tex.y * r.w;
    const float uMin = r.x / tex.x, uMax = uMin + r.z / tex.x;
    const float vTop = 1.f - r.y / tex.y, vBottom = vTop - r.w / tex.y;
    float uStep = (uMax - uMin) * (outerRadius * kTwoPi) / float(n);
    if (tileDistance > 1.f)
        uStep /= tileDistance;
    else if (tileDistance > 0.f)
        uStep = (uMax - uMin) / (float(n) * tileDistance);

    std::vector<Vector2> uv(size_t(2 * n + 2));
    float u = uMin;
    for (int k = 0; k <= n; ++k) {
        uv[size_t(2 * k)] = Vector2(u, vBottom);
        uv[size_t(2 * k + 1)] = Vector2(u, vTop);
        u += uStep;
        if (pingPongTile) {
            if (u > uMax) {
                u = 2.f * uMax - u;
                uStep = -uStep;
            } else if (u < uMin) {
                u = 2.f * uMin - u;
                uStep = -uStep;
            }
        }
    }
    m_mesh->SetVertices(std::move(vertices));
    m_mesh->SetTriangles(std::move(triangles));
    m_mesh->SetUV(std::move(uv));
    m_mesh->RecalculateBounds();
}

// ---------------------------------------------------------------- WindowSprite

void WindowSprite::Fields(engine::FieldVisitor& f) {
    f("rect", rect);
    f("size", size);
    f("borderSize", borderSize);
}

void WindowSprite::SetupMesh() {
    m_mesh = NewMesh(*this, "window sprite");
    const Vector2 tex = TextureSize(*this);
    if (rect.z == 0.f) rect.z = tex.x;
    if (rect.w == 0.f) rect.w = tex.y;
    const float a = size.x / 2.f, b = size.y / 2.f, bx = borderSize.x, by = borderSize.y;
    const float xs[4] = {-a, bx - a, a - bx, a};
    const float ys[4] = {b, b - by, by - b, -b};
    std::vector<Vector3> vertices;
    vertices.reserve(16);
    for (float y : ys)
        for (float x : xs) vertices.emplace_back(x, y, 0.f);
    std::vector<int> triangles;
    triangles.reserve(54);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int n = 4 * row + column;
            triangles.insert(triangles.end(), {n, n + 1, n + 4, n + 4, n + 1, n + 5});
        }
    m_mesh->SetVertices(std::move(vertices));
    m_mesh->SetTriangles(std::move(triangles));
    UpdateUV(rect);
    m_mesh->RecalculateBounds();
}

void WindowSprite::UpdateUV(const engine::Vector4& r) {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!m_mesh || !renderer || !renderer->sharedMaterial()) return;
    const Vector2 tex = TextureSize(*this);
    const float uMin = r.x / tex.x, uMax = uMin + r.z / tex.x, uMid = (uMin + uMax) / 2.f;
    const float vTop = 1.f - r.y / tex.y, vBottom = vTop - r.w / tex.y, vMid = (vTop + vBottom) / 2.f;
    const float us[4] = {uMin, uMid, uMid, uMax};
    const float vs[4] = {vTop, vMid, vMid, vBottom};
    std::vector<Vector2> uv;
    uv.reserve(16);
    for (float v : vs)
        for (float u : us) uv.emplace_back(u, v);
    m_mesh->SetUV(std::move(uv));
}
