#pragma once
// A mesh on an object (MeshFilter) and its drawing (MeshRenderer). A renderer next to a TextMesh
// draws the text instead.
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

inline constexpr char kMeshKind[] = "mesh";
std::shared_ptr<Mesh> LookupMesh(std::string_view name);
using MeshRef = AssetRef<Mesh, kMeshKind, &LookupMesh>;

class TextMesh;

class MeshFilter : public Behaviour {
public:
    void Fields(FieldVisitor& f) override { f("mesh", m_mesh); }

    // The mesh shared with every filter that has it.
    const std::shared_ptr<Mesh>& sharedMesh() const { return m_mesh.Get(); }
    void SetSharedMesh(std::shared_ptr<Mesh> m) {
        m_mesh.Set(std::move(m));
        m_ownsMesh = false;
    }
    // This filter's own mesh: a copy of the shared one made on first use, or a new empty mesh.
    std::shared_ptr<Mesh> mesh();
    void SetMesh(std::shared_ptr<Mesh> m) {
        m_mesh.Set(std::move(m));
        m_ownsMesh = true;
    }

protected:
    void OnEnable() override;

private:
    MeshRef m_mesh;
    bool m_ownsMesh = false;
};

class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;

protected:
    void OnEnable() override;
    bool PrepareDraw(const DrawList& view, Vector3& depthPoint) override;
    void Draw(DrawList& out) override;

private:
    friend class MeshFilter;
    friend class TextMesh;
    const Mesh* CurrentMesh(Texture** fontTexture = nullptr) const;
    mutable Ref<MeshFilter> m_filter;
    mutable Ref<TextMesh> m_text;
    // Kept by PrepareDraw for Draw.
    const Mesh* m_drawMesh = nullptr;
    Texture* m_drawFont = nullptr;
    Matrix4 m_matrix{1.f};
};

}  // namespace engine
