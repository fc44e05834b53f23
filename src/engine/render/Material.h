#pragma once
// How a surface is drawn: a main texture with offset and scale, named colours ("_Color",
// "_TintColor"), named floats ("_Cutoff": alpha below it is not drawn), and a blend mode.
// Materials are shared by handle; a renderer's own material is a copy of its shared one.
#include "engine/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Material {
public:
    static std::shared_ptr<Material> Create(std::string name, std::shared_ptr<Texture> mainTexture = nullptr);
    // The material described by <data>/materials/<name>.json, cached. A missing or bad file gives a
    // material with the placeholder texture (logged once).
    static std::shared_ptr<Material> Find(std::string_view name);
    static void ClearCache();
    // Every material alive now, loaded or made in code.
    static std::vector<std::shared_ptr<Material>> AllMaterials();

    // A copy with its own properties (a renderer's own material).
    std::shared_ptr<Material> Copy(std::string name) const;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& shader() const { return m_shader; }
    void SetShader(std::string shader) { m_shader = std::move(shader); }

    const std::shared_ptr<Texture>& mainTexture() const { return m_mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> t) { m_mainTexture = std::move(t); }
    const Vector2& mainTextureOffset() const { return m_offset; }
    void SetMainTextureOffset(const Vector2& o) { m_offset = o; }
    const Vector2& mainTextureScale() const { return m_scale; }
    void SetMainTextureScale(const Vector2& s) { m_scale = s; }

    Color color() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    // A colour the material lacks reads white; setting one adds it.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& c);
    void SetFloat(std::string_view property, float v);
    bool HasProperty(std::string_view property) const;

    BlendMode blend() const { return m_blend; }
    void SetBlend(BlendMode b) { m_blend = b; }

    // What drawing multiplies the vertex colours by: "_Color" times "_TintColor".
    Color DrawColor() const { return m_hasTint ? m_color * m_tint : m_color; }
    // The alpha cutoff in use, or a negative number when the material has none.
    float Cutoff() const { return m_hasCutoff ? m_cutoff : -1.f; }

private:
    Material() = default;
    static std::shared_ptr<Material> Register(std::shared_ptr<Material> m);

    std::string m_name, m_shader;
    std::shared_ptr<Texture> m_mainTexture;
    Vector2 m_offset{0.f}, m_scale{1.f};
    // The properties drawing reads every frame, kept apart from the rest.
    Color m_color{1.f}, m_tint{1.f};
    float m_cutoff = 0.f;
    bool m_hasTint = false, m_hasCutoff = false;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    BlendMode m_blend = BlendMode::Normal;
};

}  // namespace engine
