#include "engine/render/Mesh.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->m_name = std::move(name);
    return m;
}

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
    ++m_version;
}
void Mesh::SetVertices(const std::vector<Vector3>& v) {
    m_vertices.assign(v.begin(), v.end());
    ++m_version;
}
void Mesh::SetUV(std::vector<Vector2>&& uv) {
    m_uv = std::move(uv);
    ++m_version;
}
void Mesh::SetUV(const std::vector<Vector2>& uv) {
    m_uv.assign(uv.begin(), uv.end());
    ++m_version;
}
void Mesh::SetColors(std::vector<Color>&& c) {
    m_colors = std::move(c);
    ++m_version;
}
void Mesh::SetColors(const std::vector<Color>& c) {
    m_colors.assign(c.begin(), c.end());
    ++m_version;
}
void Mesh::SetTriangles(std::vector<int>&& t) {
    m_triangles = std::move(t);
    ++m_version;
}
void Mesh::SetTriangles(const std::vector<int>& t) {
    m_triangles.assign(t.begin(), t.end());
    ++m_version;
}

void Mesh::Clear() {
    m_vertices.clear();
    m_uv.clear();
    m_colors.clear();
    m_triangles.clear();
    ++m_version;
}

void Mesh::RecalculateBounds() {
    m_boundsVersion = m_version;
    if (m_vertices.empty()) {
        m_bounds = {};
        return;
    }
    Vector3 lo = m_vertices[0], hi = m_vertices[0];
    for (auto& v : m_vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_bounds = Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
