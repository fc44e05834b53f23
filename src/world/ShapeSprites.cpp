/*
 * Builds flat meshes in code and hands them to the object's MeshFilter. Each SetupMesh asks
 * NewMesh for an empty mesh, works out vertices, texture coordinates and triangle indices, and
 * uploads them, the disc and the ring through Fill. Texture rectangles are in pixels from the top
 * left corner, so TextureSize supplies the scale that turns them into coordinates. The disc and
 * the ring lie in the XZ plane, the window in XY. The window can change its texture rectangle
 * later through UpdateUV, which leaves vertices and triangles alone.
 */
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

// The mesh goes to the filter while still empty; callers fill the same object afterwards through
// m_mesh, so the filter needs no second call.
std::shared_ptr<engine::Mesh> NewMesh(engine::Component& c, const char* name) {
    auto* filter = c.GetComponent<engine::MeshFilter>();
    if (!filter) filter = c.gameObject().AddComponent<engine::MeshFilter>();
    auto mesh = engine::Mesh::Create(name);
    filter->SetMesh(mesh);
    return mesh;
}

// Angle 0 points along +z and grows towards +x, so a quarter turn gives (r, 0, 0).
Vector3 OnCircle(float angle, float r) { return Vector3(std::sin(angle) * r, 0.f, std::cos(angle) * r); }

// A rectangle in texture pixels (x, y from the top left corner, z by w in size) as texture coordinates.
struct UVBox {
    float uMin, uMax, vTop, vBottom;
};
// Pixel rows count down from the top while v counts up from the bottom, hence the 1 minus. On a
// 256 by 128 texture the rectangle (64, 32, 128, 64) gives u 0.25 to 0.75, vTop 0.75 and vBottom
// 0.25.
UVBox UVOf(const engine::Vector4& r, const Vector2& tex) {
    const float uMin = r.x / tex.x, vTop = 1.f - r.y / tex.y;
    return {uMin, uMin + r.z / tex.x, vTop, vTop - r.w / tex.y};
}

// The n quads of a strip whose vertices pair up along it (2k and 2k + 1 across), two triangles each.
std::vector<int> StripTriangles(int n) {
    std::vector<int> triangles;
    triangles.reserve(size_t(6 * n));
    for (int k = 0; k < n; ++k) {
        const int i = 2 * k;
        // The first quad gives 0, 1, 2 and 2, 1, 3; the next starts at 2 and shares that edge. A
        // strip of n quads therefore needs 2n + 2 vertices.
        triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
    }
    return triangles;
}

// Moves the three arrays out of the caller, which must not read them afterwards. Bounds come last
// because they depend on the vertices.
void Fill(engine::Mesh& mesh, std::vector<Vector3>&& vertices, std::vector<Vector2>&& uv, std::vector<int>&& triangles) {
    mesh.SetVertices(std::move(vertices));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateBounds();
}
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
    // Fewer than three segments enclose no area, and zero would divide by 0 in the angle step.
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
    // A zero width or height means the whole texture. The size is written back into the field, so
    // a later build starts from it.
    if (rect.z == 0.f) rect.z = tex.x;
    if (rect.w == 0.f) rect.w = tex.y;
    const int n = segmentCount;
    const float step = kTwoPi / float(n);
    const UVBox box = UVOf(rect, tex);
    const float uC = (box.uMin + box.uMax) / 2.f, vC = (box.vTop + box.vBottom) / 2.f;
    const float hu = (box.uMax - box.uMin) / 2.f, hv = (box.vTop - box.vBottom) / 2.f;
    // Vertex 0 is the centre and 1 to n are the rim.
    std::vector<Vector3> vertices(size_t(n + 1));
    std::vector<Vector2> uv(size_t(n + 1));
    std::vector<int> triangles;
    triangles.reserve(size_t(3 * n));
    vertices[0] = Vector3(0.f);
    uv[0] = Vector2(uC, vC);
    for (int k = 1; k <= n; ++k) {
        const float a = float(k - 1) * step;
        vertices[size_t(k)] = OnCircle(a, radius);
        // Sine for u and cosine for v match OnCircle, so the rim point at +z takes the top middle
        // of the rectangle and the picture is not turned. A rectangle that is not square is
        // sampled as an ellipse.
        uv[size_t(k)] = Vector2(uC + hu * std::sin(a), vC + hv * std::cos(a));
    }
    for (int k = 1; k < n; ++k) triangles.insert(triangles.end(), {0, k, k + 1});
    // The closing triangle returns to rim vertex 1; the loop above stops at n - 1 because k + 1
    // would run past the last vertex.
    triangles.insert(triangles.end(), {0, n, 1});
    Fill(*m_mesh, std::move(vertices), std::move(uv), std::move(triangles));
}

void CircleSprite::SetupPolarCoordinateMesh() {
    const Vector2 tex = TextureSize(*this);
    if (rect.z == 0.f) rect.z = tex.x;
    if (rect.w == 0.f) rect.w = tex.y;
    const int n = segmentCount;
    const float step = kTwoPi / float(n);
    // Each spoke has a centre vertex of its own: the positions coincide, but u differs from spoke
    // to spoke and a vertex holds just one.
    std::vector<Vector3> vertices(size_t(2 * n + 2));
    std::vector<Vector2> uv(size_t(2 * n + 2));
    for (int k = 0; k <= n; ++k) {
        // The last pair repeats the first rim point, so the seam has vertices of its own.
        vertices[size_t(2 * k)] = Vector3(0.f);
        vertices[size_t(2 * k + 1)] = OnCircle(k == n ? 0.f : float(k) * step, radius);
        // Round the disc u runs from 0 to 2 pi / tiling, so tiling 1 spans about 6.28 texture
        // widths and tiling 3.14 about 2. The rectangle's x and width play no part in this mode.
        const float u = float(k) * kTwoPi / (tiling * float(n));
        uv[size_t(2 * k)] = Vector2(u, rect.y / tex.y);
        uv[size_t(2 * k + 1)] = Vector2(u, (rect.y + rect.w) / tex.y);
    }
    Fill(*m_mesh, std::move(vertices), std::move(uv), StripTriangles(n));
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
    for (int k = 0; k <= n; ++k) {
        // The last pair uses angle 0 itself rather than n steps, so rounding cannot leave a gap at
        // the seam.
        const float a = k == n ? 0.f : float(k) * step;
        vertices[size_t(2 * k)] = OnCircle(a, innerRadius);
        vertices[size_t(2 * k + 1)] = OnCircle(a, outerRadius);
    }

    const Vector2 tex = TextureSize(*this);
    // Works on a copy, so the shares and zeros in the field are kept and worked out afresh at each
    // build.
    engine::Vector4 r = rect;
    // For a texture 512 wide, 0 gives 512, 0.25 gives 128 and 64 stays 64. Exactly 1 is the full
    // width, not one pixel.
    if (r.z == 0.f)
        r.z = tex.x;
    else if (r.z <= 1.f)
        r.z = tex.x * r.z;
    if (r.w == 0.f)
        r.w = tex.y;
    else if (r.w <= 1.f)
        r.w = tex.y * r.w;
    const auto [uMin, uMax, vTop, vBottom] = UVOf(r, tex);
    // By default one rectangle width covers one unit of the outer circumference: with outerRadius
    // 1 that is about 6.28 tiles round the ring.
    float uStep = (uMax - uMin) * (outerRadius * kTwoPi) / float(n);
    // Above 1, tileDistance is the length of a tile along the outer edge, so 2 halves the tiles to
    // about 3.14. Between 0 and 1 it is the share of the ring one tile takes, whatever the radius:
    // 0.25 gives 4 tiles. Zero or less keeps the default step.
    if (tileDistance > 1.f)
        uStep /= tileDistance;
    else if (tileDistance > 0.f)
        uStep = (uMax - uMin) / (float(n) * tileDistance);

    std::vector<Vector2> uv(size_t(2 * n + 2));
    float u = uMin;
    for (int k = 0; k <= n; ++k) {
        // The inner edge takes the bottom of the rectangle and the outer edge the top.
        uv[size_t(2 * k)] = Vector2(u, vBottom);
        uv[size_t(2 * k + 1)] = Vector2(u, vTop);
        u += uStep;
        // Instead of running on past the rectangle, u is mirrored at its edge and the step
        // reversed: with uMax 1, a u of 1.1 becomes 0.9 and then falls. One reflection is enough
        // as long as a step is no wider than the rectangle.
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
    Fill(*m_mesh, std::move(vertices), std::move(uv), StripTriangles(n));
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
    // Columns run left to right and rows top to bottom. With size 1 and border 0.2 the columns sit
    // at -0.5, -0.3, 0.3 and 0.5; a larger size moves them apart but keeps the outer strips 0.2
    // wide.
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
            // The grid has four vertices to a row, so n + 4 is the vertex straight below n. The
            // middle panel has n = 5 and uses 5, 6, 9 and 9, 6, 10.
            triangles.insert(triangles.end(), {n, n + 1, n + 4, n + 4, n + 1, n + 5});
        }
    m_mesh->SetVertices(std::move(vertices));
    m_mesh->SetTriangles(std::move(triangles));
    UpdateUV(rect);
    m_mesh->RecalculateBounds();
}

// Needs the 16 vertices of SetupMesh in the same row order. The rectangle is used as given: zero
// sizes are not filled in here, and the rect field is not changed.
void WindowSprite::UpdateUV(const engine::Vector4& r) {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!m_mesh || !renderer || !renderer->sharedMaterial()) return;
    const Vector2 tex = TextureSize(*this);
    const auto [uMin, uMax, vTop, vBottom] = UVOf(r, tex);
    const float uMid = (uMin + uMax) / 2.f, vMid = (vTop + vBottom) / 2.f;
    // The middle coordinate appears twice, so each corner panel shows a quarter of the rectangle
    // while the panels between stretch its centre line. The middle panel shows the single point at
    // the centre.
    const float us[4] = {uMin, uMid, uMid, uMax};
    const float vs[4] = {vTop, vMid, vMid, vBottom};
    std::vector<Vector2> uv;
    uv.reserve(16);
    for (float v : vs)
        for (float u : us) uv.emplace_back(u, v);
    m_mesh->SetUV(std::move(uv));
}
