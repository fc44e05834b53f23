#pragma once
// A tunnel through a roof of snow over the slope. This holds what the terrain's queries read of a
// cave, its registration with the terrain and its tuned spacing; the roof's growth lives with it.
#include "world/TerrainLayer.h"

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

class Cave : public engine::Behaviour {
public:
    TerrainLayer terrainLayer = TerrainLayer::Game;
    float segmentWidth = 1.f;

    void Fields(engine::FieldVisitor& f) override {
        f("terrainLayer", terrainLayer);
        f("segmentWidth", segmentWidth);
    }
    void Validate(engine::FieldErrors& e) const override {
        e.Require(segmentWidth > 0.f, "segmentWidth", "must be above 0");
    }

    // The box around the whole cave path, mouths included, and the box around the stored points.
    const engine::Vector2& BoundsMin() const { return m_boundsMin; }
    const engine::Vector2& BoundsMax() const { return m_boundsMax; }
    const engine::Vector2& PointsBoundsMin() const { return m_pointsBoundsMin; }
    const engine::Vector2& PointsBoundsMax() const { return m_pointsBoundsMax; }
    int PointCount() const { return m_pointCount; }
    // Point k of each line lies at x = TopPoints()[0].x + k * segmentWidth.
    const std::vector<engine::Vector3>& TopPoints() const { return m_topPoints; }
    const std::vector<engine::Vector3>& BottomPoints() const { return m_bottomPoints; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    std::vector<engine::Vector3> m_topPoints;
    std::vector<engine::Vector3> m_bottomPoints;
    int m_pointCount = 0;
    engine::Vector2 m_boundsMin{engine::math::kMaxFloat};
    engine::Vector2 m_boundsMax{-engine::math::kMaxFloat};
    engine::Vector2 m_pointsBoundsMin{engine::math::kMaxFloat};
    engine::Vector2 m_pointsBoundsMax{-engine::math::kMaxFloat};
};
