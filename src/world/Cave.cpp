#include "world/Cave.h"

#include "world/Terrain.h"

void Cave::OnEnable() {
    m_pointCount = 0;
    m_boundsMin = m_pointsBoundsMin = engine::Vector2(engine::math::kMaxFloat);
    m_boundsMax = m_pointsBoundsMax = engine::Vector2(-engine::math::kMaxFloat);
    if (Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer)) terrain->AddCave(*this);
}

void Cave::OnDisable() {
    if (Terrain* terrain = Terrain::GetTerrainForLayer(terrainLayer)) terrain->RemoveCave(*this);
}
