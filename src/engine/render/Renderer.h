#pragma once
// The base of everything drawn: a material (shared, or the renderer's own copy), the enabled flag
// (the component's), and a place in the draw order by view depth.
#include "engine/Component.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

inline constexpr char kMaterialKind[] = "material";
inline std::shared_ptr<Material> LookupMaterial(std::string_view name) { return Material::Find(name); }
using MaterialRef = AssetRef<Material, kMaterialKind, &LookupMaterial>;

inline constexpr char kTextureKind[] = "texture";
inline std::shared_ptr<Texture> LookupTexture(std::string_view name) { return Texture::Get(name); }
using TextureRef = AssetRef<Texture, kTextureKind, &LookupTexture>;

class DrawList;

class Renderer : public Behaviour {
public:
    void Fields(FieldVisitor& f) override { f("material", m_material); }

    // The material shared with every renderer that names it.
    const std::shared_ptr<Material>& sharedMaterial() const { return m_material.Get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: a copy of the shared one, made on first use, so that changes to
    // it touch this renderer only.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m);

    // World-space box around what is drawn.
    virtual Bounds bounds() const;

    // Every enabled renderer of active objects.
    static const std::vector<Renderer*>& All();

protected:
    // Subclasses that override these call the base.
    void OnEnable() override;
    void OnDisable() override;

    friend class Graphics;
    // Before each camera's sort: false when this renderer is wholly off the camera (`view`), which
    // then skips it; else the world point whose view depth orders it against the others goes into
    // `depthPoint`. It may keep what Draw, called next in the same frame, needs.
    virtual bool PrepareDraw(const DrawList& view, Vector3& depthPoint);
    virtual void Draw(DrawList& out) = 0;

private:
    MaterialRef m_material;
    bool m_ownsMaterial = false;
    int m_index = -1;
    uint64_t m_order = 0;
};

}  // namespace engine
