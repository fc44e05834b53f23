/*
 * Gives an object a quad mesh and maps a pixel rectangle of its texture onto it. Awake builds the
 * mesh once through SetupMesh, which measures the texture and then calls UpdateUVs; later frame
 * changes call UpdateUVs alone and leave the vertices as they are. With a baked mesh none of the
 * UV state is set up.
 */
#include "world/Sprite.h"

#include "engine/render/Texture.h"

using engine::Vector2;
using engine::Vector3;

namespace {
// The quad, one unit square centred on the origin, and its two triangles.
const std::vector<Vector3> kVertices{{-0.5f, 0.5f, 0.f}, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {0.5f, -0.5f, 0.f}};
const std::vector<int> kTriangles{0, 2, 1, 1, 2, 3};
}  // namespace

void Sprite::Fields(engine::FieldVisitor& f) {
    f("rect", rect);
    f("bakedMesh", bakedMesh);
}

Vector2 Sprite::TexturePixelSize(const engine::Texture& texture) {
    const float scale = texture.path().starts_with("HD/") ? 0.5f : 1.f;
    return Vector2(float(texture.width()) * scale, float(texture.height()) * scale);
}

void Sprite::Awake() {
    if (!m_mesh && !m_hasUV) SetupMesh();
}

void Sprite::SetupMesh() {
    m_meshFilter = GetComponent<engine::MeshFilter>();
    if (!m_meshFilter) m_meshFilter = gameObject().AddComponent<engine::MeshFilter>();
    m_meshRenderer = GetComponent<engine::MeshRenderer>();
    // Returning here leaves m_hasUV false, so later UpdateUVs calls do nothing and the baked mesh
    // keeps its own UVs.
    if (bakedMesh) {
        m_meshFilter->SetSharedMesh(bakedMesh.Get());
        return;
    }
    m_mesh = engine::Mesh::Create("sprite mesh");
    m_meshFilter->SetMesh(m_mesh);
    m_textureWidth = m_textureHeight = 0.f;
    if (auto* r = m_meshRenderer.Get())
        if (const auto& material = r->sharedMaterial())
            if (const auto& texture = material->mainTexture()) {
                const Vector2 size = TexturePixelSize(*texture);
                m_textureWidth = size.x;
                m_textureHeight = size.y;
            }
    m_hasUV = true;
    m_mesh->SetVertices(kVertices);
    m_mesh->SetTriangles(kTriangles);
    UpdateUVs(rect);
    m_mesh->RecalculateBounds();
}

void Sprite::UpdateUVs(const engine::Vector4& newRect) {
    if (!m_hasUV || !m_mesh) return;
    engine::Vector4 r = newRect;
    if (r.z == 0.f) r.z = m_textureWidth;
    if (r.w == 0.f) r.w = m_textureHeight;
    // Without a texture size nothing can be measured; the whole picture shows.
    const float tw = m_textureWidth > 0.f ? m_textureWidth : (r.z > 0.f ? r.z : 1.f);
    const float th = m_textureHeight > 0.f ? m_textureHeight : (r.w > 0.f ? r.w : 1.f);
    // V runs upward while the rectangle is measured from the top, hence the subtraction from 1. On
    // a 256 by 256 texture, (64, 32, 128, 64) gives u 0.25 to 0.75 and v 0.625 to 0.875.
    const float uMin = r.x / tw;
    const float uMax = uMin + r.z / tw;
    const float vMin = 1.f - r.y / th - r.w / th;
    const float vMax = 1.f - r.y / th;
    UpdateUVs(m_uv, uMin, uMax, vMin, vMax);
    m_uvList.assign(m_uv.begin(), m_uv.end());  // kept: the mesh copies it into its own
    m_mesh->SetUV(m_uvList);
}

// The corner order has to match kVertices: top left, bottom left, top right, bottom right.
void Sprite::UpdateUVs(std::array<Vector2, 4>& uvs, float uMin, float uMax, float vMin, float vMax) {
    uvs[0] = Vector2(uMin, vMax);
    uvs[1] = Vector2(uMin, vMin);
    uvs[2] = Vector2(uMax, vMax);
    uvs[3] = Vector2(uMax, vMin);
}
