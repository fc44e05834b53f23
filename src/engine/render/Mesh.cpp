/*
 * Keeps a mesh's arrays, its version number and its boxes in step. Each setter replaces one array
 * and takes a fresh version, and RecalculateBounds notes the version it worked from. The next
 * setter call therefore makes the boxes stale, so arrays are set first and bounds recalculated
 * last, as the built-in quad does.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <limits>
#include <span>

namespace engine {

// Relaxed order is enough because only uniqueness matters. Numbers start at 1, so a new mesh's
// m_boundsVersion of 0 matches none and its bounds count as stale.
uint64_t Mesh::NextVersion() {
    static std::atomic<uint64_t> last{0};  // meshes may be made off the main thread
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->m_name = std::move(name);
    return m;
}

// The quad is made on the first request and then shared, so an edit to it shows for every holder.
std::shared_ptr<Mesh> Mesh::Builtin(std::string_view name) {
    if (name == "Quad") {
        static const std::shared_ptr<Mesh> quad = [] {
            auto m = Create("Quad");
            m->SetVertices({{-0.5f, -0.5f, 0.f}, {0.5f, -0.5f, 0.f}, {-0.5f, 0.5f, 0.f}, {0.5f, 0.5f, 0.f}});
            m->SetUV({{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}});
            m->SetTriangles({0, 2, 1, 1, 2, 3});
            m->RecalculateBounds();
            return m;
        }();
        return quad;
    }
    return nullptr;
}

void Mesh::SetVertices(std::vector<Vector3>&& v) {
    m_vertices = std::move(v);
    m_version = NextVersion();
}
void Mesh::SetVertices(const std::vector<Vector3>& v) {
    m_vertices.assign(v.begin(), v.end());
    m_version = NextVersion();
}
void Mesh::SetUV(std::vector<Vector2>&& uv) {
    m_uv = std::move(uv);
    m_version = NextVersion();
}
void Mesh::SetUV(const std::vector<Vector2>& uv) {
    m_uv.assign(uv.begin(), uv.end());
    m_version = NextVersion();
}
void Mesh::SetColors(std::vector<Color>&& c) {
    m_colors = std::move(c);
    m_version = NextVersion();
}
void Mesh::SetColors(const std::vector<Color>& c) {
    m_colors.assign(c.begin(), c.end());
    m_version = NextVersion();
}
void Mesh::SetTriangles(std::vector<int>&& t) {
    m_triangles = std::move(t);
    m_version = NextVersion();
}
void Mesh::SetTriangles(const std::vector<int>& t) {
    m_triangles.assign(t.begin(), t.end());
    m_version = NextVersion();
}

namespace {
// Starting from the first vertex, not from zero, keeps the origin out of the box.
Bounds BoxOf(std::span<const Vector3> vertices) {
    if (vertices.empty()) return {};
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Bounds::FromMinMax(lo, hi);
}
}  // namespace

void Mesh::RecalculateBounds() {
    m_boundsVersion = m_version;
    m_bounds = BoxOf(m_vertices);
    m_sections.clear();
    if (m_sectionTriangles <= 0) return;
    // Leftover indices that make no whole triangle are cut off. With 10 triangles and 4 per
    // section, count is 30 and per is 12: sections start at 0, 12 and 24, and the last holds two
    // triangles.
    const size_t per = size_t(m_sectionTriangles) * 3, count = m_triangles.size() / 3 * 3;
    for (size_t start = 0; start < count; start += per) {
        const size_t end = std::min(count, start + per);
        int lo = std::numeric_limits<int>::max(), hi = -1;
        for (size_t i = start; i < end; ++i) {
            const int t = m_triangles[i];
            if (t < 0 || size_t(t) >= m_vertices.size()) continue;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        Section s;
        if (hi >= 0) {
            s.firstVertex = lo;
            s.vertexCount = hi - lo + 1;
            s.bounds = BoxOf(std::span<const Vector3>(m_vertices).subspan(size_t(lo), size_t(s.vertexCount)));
        }
        // Pushed even when no index was valid, so that section k still begins at index k * per,
        // which MeshRenderer::Draw counts on.
        m_sections.push_back(s);
    }
}

}  // namespace engine
