#pragma once
// Textured shapes a quad cannot draw, built once when created: a filled disc (the texture laid over
// it like a photograph, or wrapped around its centre), a flat ring with the texture running around
// it, and a window of nine panels whose corners keep their size while the middle stretches.
#include "engine/Component.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <vector>

class CircleSprite : public engine::Behaviour {
public:
    enum class CoordinateMode { Rectangular = 0, Polar = 1 };
    float radius = 1.f;
    engine::Vector4 rect{0.f};
    CoordinateMode coordinateMode = CoordinateMode::Rectangular;
    float tiling = 1.f;
    int segmentCount = 64;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    void SetupMesh();
    void SetupRectangularCoordinateMesh();
    void SetupPolarCoordinateMesh();
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }

protected:
    void Awake() override { SetupMesh(); }

private:
    std::shared_ptr<engine::Mesh> m_mesh;
};
ENGINE_ENUM(CircleSprite::CoordinateMode, Rectangular, Polar)

class RingSprite : public engine::Behaviour {
public:
    float innerRadius = 0.5f;
    float outerRadius = 1.f;
    float tileDistance = 1.f;
    bool pingPongTile = false;
    engine::Vector4 rect{0.f};  // a width or height in (0, 1] is a share of the texture's
    int segmentCount = 64;
    bool createOnAwake = true;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;
    void SetupMesh();
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_mesh; }

protected:
    void Awake() override {
        if (createOnAwake) SetupMesh();
    }

private:
    std::shared_ptr<engine::Mesh> m_mesh;
};

class WindowSprite : public engine::Behaviour {
public:
    engine::Vector4 rect{0.f};
    engine::Vector2 size{1.f, 1.f};
    engine::Vector2 borderSize{0.2f, 0.2f};

    void Fields(engine::FieldVisitor& f) override;
    void SetupMesh();
    void UpdateUV(const engine::Vector4& r);
    const std::shared_ptr<engine::Mesh>& Mesh() const { return m_mesh; }

protected:
    void Awake() override { SetupMesh(); }

private:
    std::shared_ptr<engine::Mesh> m_mesh;
};
