#pragma once
// A tunnel through a roof of snow over the slope. The cave follows its layer's terrain to the right one
// segment at a time, as far as the terrain reaches, and records three lines: the roof's top (skied on),
// its underside (the tunnel ceiling) and the ground. Once built it shows its four strips, places its
// ground and ceiling objects and keeps foreground spawns away from its mouths.
#include "world/SpawnParams.h"
#include "world/TerrainLayer.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <memory>
#include <vector>

class Cave : public engine::Behaviour {
public:
    // One strip mesh of the cave, allocated once and refilled as the cave grows. A divided strip has a
    // middle row between its top and bottom.
    struct CaveMeshStrip {
        engine::Ref<engine::GameObject> gameObject;
        std::shared_ptr<engine::Mesh> mesh;
        engine::Ref<engine::MeshFilter> meshFilter;
        engine::Ref<engine::MeshRenderer> meshRenderer;
        std::vector<engine::Vector3> vertices;
        std::vector<engine::Vector2> uvs;
        bool divided = false;
        int m_vertexIndex = 0;

        void Build(int segments, int textureScale);
        void AddSegment(const engine::Vector3& top, const engine::Vector3& bottom, float depth);
        void AddSegment(const engine::Vector3& top, const engine::Vector3& bottom);
        // Collapses the unwritten rest onto the last point, fills the mesh and shows it.
        void Enable();
        void Disable();
        void Reset() { m_vertexIndex = 0; }
        int Stride() const { return divided ? 3 : 2; }
    };

    TerrainLayer terrainLayer = TerrainLayer::Game;
    float segmentWidth = 1.f;
    float edgeHeight = 0.1f;
    float minSegmentHeight = 4.f;
    float maxSegmentHeight = 10.f;
    int maxSegments = 200;
    int entranceSegments = 10;
    int entranceCurveSegments = 50;
    int exitSegments = 4;
    int exitCurveSegments = 20;
    int truncatedExitCurveSegments = 2;
    int spawnAvoidanceBufferSegments = 3;
    float surfaceDepth = -5.f;
    float tunnelHeight = 10.f;
    float tunnelExtraHeight = 3.f;
    float segmentsPerCeilingCurve = 10.f;
    float tunnelDepth = 1.f;
    float tunnelOverlap = 0.5f;
    float detailHeight = 2.f;
    float maxSlope = 45.f;
    engine::MaterialRef tunnelMaterial, detailMaterial, surfaceMaterial, edgeMaterial;
    int tunnelTextureScale = 20;
    int detailTextureScale = 10, surfaceTextureScale = 10, edgeTextureScale = 10;
    engine::Ref<SpawnParams> groundSpawnParams;
    engine::Ref<SpawnParams> ceilingSpawnParams;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The box around the whole cave path, mouths included, and the box around the stored points.
    const engine::Vector2& BoundsMin() const { return m_boundsMin; }
    const engine::Vector2& BoundsMax() const { return m_boundsMax; }
    const engine::Vector2& PointsBoundsMin() const { return m_pointsBoundsMin; }
    const engine::Vector2& PointsBoundsMax() const { return m_pointsBoundsMax; }
    int PointCount() const { return m_pointCount; }
    // Point k of each line lies at x = TopPoints()[0].x + k * segmentWidth; PointCount of them are set.
    const std::vector<engine::Vector3>& TopPoints() const { return m_topPoints; }
    const std::vector<engine::Vector3>& BottomPoints() const { return m_bottomPoints; }
    const std::vector<engine::Vector3>& GroundPoints() const { return m_groundPoints; }

    bool Generated() const { return m_generated; }
    int CurrentMaxSegments() const { return m_currentMaxSegments; }
    int CurrentSegmentIndex() const { return m_currentSegmentIndex; }
    const CaveMeshStrip& TunnelStrip() const { return m_tunnelMeshStrip; }
    const CaveMeshStrip& DetailStrip() const { return m_detailMeshStrip; }
    const CaveMeshStrip& SurfaceStrip() const { return m_surfaceMeshStrip; }
    const CaveMeshStrip& EdgeStrip() const { return m_edgeMeshStrip; }
    // Grows as far as the terrain reaches; what each frame does until the cave is built.
    void Grow();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    CaveMeshStrip m_tunnelMeshStrip, m_detailMeshStrip, m_surfaceMeshStrip, m_edgeMeshStrip;
    std::vector<engine::Vector3> m_topPoints;
    std::vector<engine::Vector3> m_bottomPoints;
    std::vector<engine::Vector3> m_groundPoints;
    int m_pointCount = 0;
    int m_currentSegmentIndex = 0;
    int m_currentMaxSegments = 0;
    int m_currentExitCurveSegments = 0;
    engine::Vector3 m_currentPos;
    bool m_generated = false;
    engine::Vector2 m_boundsMin{engine::math::kMaxFloat};
    engine::Vector2 m_boundsMax{-engine::math::kMaxFloat};
    engine::Vector2 m_pointsBoundsMin{engine::math::kMaxFloat};
    engine::Vector2 m_pointsBoundsMax{-engine::math::kMaxFloat};

private:
    void MakeStrip(CaveMeshStrip& strip, const char* name, bool divided, int segments, int textureScale,
                   const engine::MaterialRef& material);
    void Finish();
    void SpawnAlong(SpawnParams* rule, const std::vector<engine::Vector3>& points);
};
