/*
 * Finds the mesh an object shows, a text's or its filter's, and hands it to the draw list.
 * PrepareDraw settles the mesh, font texture and matrix for one view and turns away what lies
 * wholly outside it. Draw reads those kept values instead of looking them up again, so it has to
 * follow PrepareDraw. It submits the mesh whole or, when it has current sections, only the visible
 * stretches.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Resources.h"
#include "engine/render/TextMesh.h"

#include <algorithm>

namespace engine {
std::shared_ptr<Mesh> LookupMesh(std::string_view name) {
    if (auto m = Mesh::Builtin(name)) return m;
    Resources::WarnOnce(fmt::format("Mesh '{}' is not a built-in mesh (\"Quad\"); nothing is drawn", name));
    return nullptr;
}

// The copy takes over the shared mesh's arrays, bounds and version. It also replaces the shared
// one in m_mesh, so sharedMesh returns the same own mesh from then on.
std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!m_ownsMesh) {
        auto& shared = m_mesh.Get();
        auto own = shared ? std::make_shared<Mesh>(*shared) : Mesh::Create(name() + " mesh");
        m_mesh.Set(std::move(own));
        m_ownsMesh = true;
    }
    return m_mesh.Get();
}

// Together with the lookup in MeshRenderer::OnEnable this links the two whichever is enabled
// first.
void MeshFilter::OnEnable() {
    if (auto* r = GetComponent<MeshRenderer>()) r->m_filter = this;
}

void MeshRenderer::OnEnable() {
    Renderer::OnEnable();
    m_filter = GetComponent<MeshFilter>();
    m_text = GetComponent<TextMesh>();
}

// A text wins over a filter. fontTexture is written only for a text, so the caller must set it to
// null beforehand. The pointer returned owns nothing: the text or the filter keeps the mesh.
const Mesh* MeshRenderer::CurrentMesh(Texture** fontTexture) const {
    if (TextMesh* text = m_text.Get()) {
        const Mesh* m = text->GetMesh();
        if (fontTexture) *fontTexture = text->FontTexture();
        return m;
    }
    MeshFilter* f = m_filter.Get();
    if (!f) {
        // A filter added after this renderer was enabled.
        f = GetComponent<MeshFilter>();
        m_filter = f;
        if (!f) return nullptr;
    }
    return f->sharedMesh().get();
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = CurrentMesh();
    if (!m) return Renderer::bounds();
    const Bounds& b = m->bounds();
    Matrix4 mat = transform().localToWorldMatrix();
    Vector3 lo(math::kMaxFloat), hi(-math::kMaxFloat);
    // The bits of i choose the signs of a corner: 5 is +x, -y, +z. All eight are needed because
    // after a rotation any of them may be the outermost.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = b.center + Vector3((i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                            (i & 4) ? b.extents.z : -b.extents.z);
        Vector3 w = Vector3(mat * Vector4(corner, 1.f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds::FromMinMax(lo, hi);
}

// Its glm maths inlined (the compiler keeps them out of line otherwise): the same operations,
// without calls, for each of the many renderers every camera visits.
[[gnu::flatten]] bool MeshRenderer::PrepareDraw(const DrawList& view, Vector3& depthPoint) {
    m_drawFont = nullptr;
    m_drawMesh = CurrentMesh(&m_drawFont);
    m_matrix = transform().localToWorldMatrix();
    const Mesh* m = m_drawMesh;
    const Vector3 centre = m ? m->bounds().center : Vector3(0.f);
    depthPoint = Vector3(m_matrix * Vector4(centre, 1.f));
    // Wholly off the camera by its box, when that box holds it: a mesh's bounds while current (a
    // text's block may not hold every glyph's overhang).
    if (m && !m_drawFont && m->boundsCurrent()) {
        const Vector3& e = m->bounds().extents;
        // Gives the same box as transforming eight corners, with less work: each matrix column,
        // made positive, is weighted by its half-size. Half-sizes (2, 1, 0) turned 90 degrees
        // about z become (1, 2, 0).
        const Vector3 extents = glm::abs(Vector3(m_matrix[0])) * e.x + glm::abs(Vector3(m_matrix[1])) * e.y +
                                glm::abs(Vector3(m_matrix[2])) * e.z;
        if (view.OffView(Bounds{depthPoint, extents})) return false;
    }
    return true;
}

void MeshRenderer::Draw(DrawList& out) {
    const Mesh* m = m_drawMesh;
    if (!m || m->vertices().empty()) return;
    DrawSource s;
    s.material = sharedMaterial().get();
    s.texture = m_drawFont;
    s.localToWorld = &m_matrix;
    s.positions = m->vertices();
    s.uvs = m->uv();
    s.colors = m->colors();
    s.triangles = m->triangles();
    s.filledColumns = m->filledColumns();
    s.contentVersion = m->version();
    const std::vector<Mesh::Section>& sections = m->sections();
    // Stale sections may name vertex ranges the arrays no longer have, so the mesh then goes out
    // whole.
    if (sections.size() < 2 || m_drawFont || !m->boundsCurrent()) {
        out.Submit(s);
        return;
    }
    // The sections not wholly off the camera, each run of them in one piece.
    const Matrix4 toView = out.worldToView() * m_matrix;
    // The section boxes are in the mesh's own space, hence the combined matrix. A section without
    // valid vertices is not shown and so ends a run.
    auto shown = [&](size_t k) { return sections[k].vertexCount > 0 && !out.OffView(sections[k].bounds, toView); };
    const size_t n = m->vertices().size(), per = size_t(m->trianglesPerSection()) * 3;
    const std::span<const int> triangles = s.triangles.first(s.triangles.size() / 3 * 3);
    for (size_t k = 0; k < sections.size();) {
        if (!shown(k)) {
            ++k;
            continue;
        }
        size_t j = k;
        // hi is one past the last vertex. Sections covering vertices 0 to 5 and 4 to 9 join into
        // lo 0, hi 10.
        int lo = sections[k].firstVertex, hi = lo + sections[k].vertexCount;
        while (j + 1 < sections.size() && shown(j + 1)) {
            ++j;
            lo = std::min(lo, sections[j].firstVertex);
            hi = std::max(hi, sections[j].firstVertex + sections[j].vertexCount);
        }
        DrawSource run = s;
        const size_t from = size_t(lo), count = size_t(hi - lo);
        run.positions = s.positions.subspan(from, count);
        // An array that does not match the vertex count is ignored in drawing. Cutting a piece
        // from it could read past its end or make it seem to match.
        run.uvs = s.uvs.size() == n ? s.uvs.subspan(from, count) : std::span<const Vector2>();
        run.colors = s.colors.size() == n ? s.colors.subspan(from, count) : std::span<const Color>();
        // The last section may be short: with per 12 and 30 indices, a run of sections 1 and 2
        // takes 12 up to 30, not 36.
        const size_t t0 = k * per, t1 = std::min(triangles.size(), (j + 1) * per);
        run.triangles = triangles.subspan(t0, t1 - t0);
        // The indices still count from the mesh's first vertex while the positions now begin at
        // lo, so lo goes along with them.
        run.firstIndex = lo;
        out.Submit(run);
        k = j + 1;
    }
}

}  // namespace engine
