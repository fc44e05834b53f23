#pragma once
// A polyline on a level object that bodies land on, slide along or crash through. Its segments are
// fixed in world space when it is enabled and registered with the terrain of its layer.
#include "world/GeometryUtils.h"
#include "world/SurfaceType.h"
#include "world/TerrainLayer.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

#include <memory>
#include <string>
#include <vector>

class CircleCollider;

class LineCollider : public engine::Behaviour {
public:
    using Line = LineColliderLine;

    TerrainLayer terrainLayer = TerrainLayer::Game;
    std::string category;
    SurfaceType surfaceType = SurfaceType::Snow;
    int collisionMask = -1;  // one bit per engine layer; all layers
    std::vector<engine::Vector3> points;  // local space
    bool allowPointCollisions = false;
    float bounce = 0.f;
    float reflect = 0.f;
    float minSpeed = 0.f;     // bodies not faster than this pass through
    float maxSpeed = 1000.f;  // impacts faster than this break an airborne player through
    engine::Ref<engine::GameObject> breakEffect;
    float breakEffectRadius = 1.f;
    bool allowSubdivisions = false;
    bool isTerrain = false;  // also a surface for the terrain's height lookups

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    const std::vector<std::shared_ptr<Line>>& Lines() const { return m_lines; }
    // Breaks the segment the contact names, leaving a gap where the body hit it.
    void BreakLine(const GeometryUtils::ContactInfo& contactInfo, const CircleCollider& sourceCollider);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<Line>> m_lines;
    // The segments of the last enable, kept over a pooled object's despawn: those that no contact
    // still holds serve its next enable.
    std::vector<std::shared_ptr<Line>> m_spareLines;
    std::shared_ptr<Line> MakeLine(const engine::Vector3& a, const engine::Vector3& b);
};
