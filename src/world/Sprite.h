#pragma once
// A textured quad that shows one pixel rectangle of its material's texture (x, y, width, height
// from the texture's top-left corner; a width or height of 0 takes the texture's full size). Every
// sprite shares one quad; frames change only its four UVs.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

#include <array>
#include <memory>
#include <vector>

class Sprite : public engine::Behaviour {
public:
    engine::Vector4 rect{0.f};  // x, y, width, height in texture pixels
    engine::MeshRef bakedMesh;

    void Fields(engine::FieldVisitor& f) override;

    engine::MeshFilter* meshFilter() const { return m_meshFilter.Get(); }
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }

    void UpdateUVs(const engine::Vector4& newRect);
    virtual void UpdateUVs(std::array<engine::Vector2, 4>& uvs, float uMin, float uMax, float vMin, float vMax);
    void SetupMeshP() { SetupMesh(); }

    // A texture's size in the pixels that scene data measures rectangles in: the standard-definition
    // folder's, so a rectangle fits both folders.
    static engine::Vector2 TexturePixelSize(const engine::Texture& texture);

protected:
    void Awake() override;
    virtual void SetupMesh();

    engine::Ref<engine::MeshFilter> m_meshFilter;
    engine::Ref<engine::MeshRenderer> m_meshRenderer;
    std::shared_ptr<engine::Mesh> m_mesh;
    std::array<engine::Vector2, 4> m_uv{};
    std::vector<engine::Vector2> m_uvList;
    bool m_hasUV = false;
    float m_textureWidth = 0.f, m_textureHeight = 0.f;
};
