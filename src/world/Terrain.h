#pragma once
// The endless slope of one layer: curves of sine-shaped segments, built in chunks ahead of the camera
// and recycled behind it, and the surface and collision queries that bodies, the camera and the
// spawners read.
#include "world/GeometryUtils.h"
#include "world/TerrainLayer.h"
#include "world/TerrainType.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Cave;
class LineCollider;
class TerrainCurveParams;

class Terrain : public engine::Behaviour {
public:
    struct CurveInfo {
        engine::Vector3 startPos{0.f};
        float height = 0.f;
        float length = 0.f;  // radians
        float offset = 0.f;  // radians
        float segmentWidth = 1.f;
        int segmentCount = 1;
        int startSegmentIndex = 0;
        int currentRelativeSegmentIndex = 0;  // the next point to be emitted
        engine::Ref<TerrainCurveParams> curveParams;

        engine::Vector3 CalcWorldPos() const;
        // The curve's point at a fractional segment index, for drawing between the collision points.
        engine::Vector3 CalcWorldPosAt(float relativeSegmentIndex) const;
    };

    struct CurveMarker {
        int relativeSegmentIndex = 0;  // point in the chunk where the curve starts; 0 for a continued one
        int segmentCount = 0;
        engine::Ref<TerrainCurveParams> curveParams;
    };

    struct ChunkInfo {
        engine::Ref<engine::GameObject> gameObject;
        std::shared_ptr<engine::Mesh> mesh;      // body
        std::shared_ptr<engine::Mesh> edgeMesh;  // edge strip above the surface line
        std::vector<engine::Vector3> points;   // segmentsPerChunk + 1 surface points, world space
        std::vector<engine::Vector3> normals;  // unit normals at the points
        int startSegmentIndex = 0;
        int endSegmentIndex = 0;  // segments start..end-1, points start..end
        std::vector<CurveMarker> curveMarkers;
    };

    // A cursor on the curve in force at an x.
    class CurveChecker {
    public:
        CurveChecker(const Terrain& terrain, int chunkIndex, int curveMarkerIndex);
        // Whether a curve of one of these names lies between the cursor and startPosX + distanceX.
        bool ContainsAnyCurves(const std::vector<std::string>& curveNames, int startPosX, int distanceX) const;

    private:
        engine::Ref<Terrain> m_terrain;
        int m_chunkIndex;  // counted from the last initial generation, so recycling does not shift it
        int m_curveMarkerIndex;
    };

    // ---- tuned values ----
    TerrainLayer terrainLayer = TerrainLayer::Game;
    TerrainLayer matchTerrainLayer = TerrainLayer::Game;  // the layer followed; itself for none
    // The highest a following layer's surface stands above the followed layer's own slope at the same x
    // (the ground under its caves' roofs). A layer drawn in front sets it below 0, so its curves, which
    // meet the followed surface only at their ends, never rise over a steep wall or a cave's tunnel and
    // hide what rides there.
    float maxHeightAboveMatch = engine::math::kMaxFloat;
    float initialHeight = 0.f;
    int lookAheadSegmentCount = 100;
    int cullBehindSegmentCount = 50;
    float segmentWidth = 1.f;
    float edgeHeight = 0.1f;
    float surfaceHeight = 5.f;
    float surfaceDepth = 5.f;
    float segmentHeight = 10.f;
    float segmentDepth = 10.f;
    int segmentsPerChunk = 20;
    // Drawn points per segment: the surface is drawn along its sine between the collision points, so
    // bumps read round; 1 draws the collision line itself.
    int drawnPointsPerSegment = 1;
    int maxSegmentContacts = 4;
    engine::MaterialRef edgeMaterial;
    engine::MaterialRef material;
    int textureScale = 10;
    float surfaceTextureRatio = 0.5f;
    engine::Ref<TerrainCurveParams> initialCurveParams;
    std::vector<engine::Ref<TerrainCurveParams>> curveParamsList;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static Terrain* GetTerrainForLayer(TerrainLayer layer);

    // ---- generation ----
    void GenerateInitialChunks();
    const std::vector<ChunkInfo*>& Chunks() const { return m_chunks; }
    bool HasCurve(const std::string& curveName) const;
    std::string GetCurveName(float posX) const;
    std::optional<CurveChecker> GetCurveChecker(int posX) const;
    void Reset();

    // ---- registration ----
    void AddStaticLineCollider(LineCollider& lineCollider);
    // The enabled line colliders of this terrain's layer.
    const std::vector<engine::Ref<LineCollider>>& StaticLineColliders() const { return m_lineColliders; }
    void RemoveStaticLineCollider(LineCollider& lineCollider);
    void AddCave(Cave& cave);
    void RemoveCave(Cave& cave);

    // ---- queries ----
    // The surface at an x: cave roofs first, then surface line colliders, then the slope.
    bool FindLineInterceptionAtPos(float posX, engine::Vector3& interceptPos, engine::Vector3& interceptNormal,
                                   bool calculateNormal) const;
    // The surface below or at a point: a point inside a tunnel sees the ground under the roof.
    bool FindLineInterceptionAtPos(const engine::Vector3& pos, engine::Vector3& interceptPos,
                                   engine::Vector3& interceptNormal, bool calculateNormal) const;
    bool GetHeight(float posX, float& height) const;
    bool GetHeightAndNormal(float posX, float& height, engine::Vector3& normal) const;
    bool GetHeightAndNormal(const engine::Vector3& pos, float& height, engine::Vector3& normal) const;
    // Height above the chord of the chunk at the point's x.
    bool GetCameraHeight(const engine::Vector3& pos, float& height) const;
    bool IsPositionInBounds(float posX) const;
    TerrainType GetTerrainType(float posX) const;
    bool IsPointInCave(const engine::Vector3& pos) const;
    bool IsPointAboveCave(const engine::Vector3& pos) const;
    bool IsPositionInOrAboveCave(int posX) const;
    static constexpr int kNoChunk = INT_MAX;
    int FindChunkForSegment(int segmentIndex) const;
    bool SnapToSurface(const engine::Vector3& position, float radius, const engine::Vector3& velocity,
                       GeometryUtils::ContactInfo& contactInfo) const;
    // The swept test of one step of a circle against everything solid on this layer.
    bool TestCircleCollision(const engine::Vector3& position, float radius, const engine::Vector3& velocity,
                             float deltaTime, int layer, GeometryUtils::ContactInfo& contactInfo);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    friend class CurveChecker;

    CurveInfo m_currentCurveInfo;
    engine::Ref<TerrainCurveParams> m_curveParams;
    int m_initialPosX = 0;
    int m_curveParamsStartPosX = 0;
    // Free chunks from m_pooledFirst on, the longest free first; those taken leave the front in one
    // move once they are half of the array, which keeps its storage.
    std::vector<ChunkInfo*> m_pooledChunks;
    size_t m_pooledFirst = 0;
    // Chunks made at the build for views wider than the tuned counts allow, taken in the order made
    // when every chunk is in use, so that a run under way makes none.
    std::vector<ChunkInfo*> m_reserveChunks;
    size_t m_reserveFirst = 0;
    std::vector<ChunkInfo*> m_chunks;
    int m_chunkIndexOffset = 0;
    std::vector<engine::Ref<TerrainCurveParams>> m_curveParamsQueue;  // next first
    std::vector<GeometryUtils::ContactInfo> m_segmentContacts;
    std::vector<engine::Ref<LineCollider>> m_lineColliders;
    std::vector<engine::Ref<LineCollider>> m_terrainLineColliders;
    std::vector<engine::Ref<Cave>> m_caves;
    std::vector<std::unique_ptr<ChunkInfo>> m_allChunks;  // owns every chunk, free or in use
    bool m_warnedChunkLimit = false;

    static std::array<engine::Ref<Terrain>, kTerrainLayerCount> s_terrainInstance;

    // A new chunk, hidden, into the free chunks or the reserve.
    void CreateChunk(bool reserve = false);
    // At most this many chunks: a view wider than they reach sees the slope end.
    size_t ChunkLimit() const;
    bool HasPooledChunk() const { return m_pooledFirst < m_pooledChunks.size(); }
    ChunkInfo& TakePooledChunk();
    void AttachChunkRenderers(engine::GameObject& chunkObject, engine::GameObject& edgeObject, ChunkInfo& chunk);
    void InitialiseCurve(const engine::Vector3& startPos, int startSegmentIndex, CurveInfo& curve);
    void RefillCurveQueue();
    void PickNextCurveParams(float startPosX);
    bool GenerateChunk(CurveInfo& curve);
    // One chunk more ahead, taking a new one when every chunk is in use.
    bool ExtendAhead();
    void HideChunk(ChunkInfo& chunk);
    // The curve marker in force at an x: chunk index and marker index, or nothing.
    bool FindMarker(float posX, int& chunkIndex, int& markerIndex) const;
    const Cave* CaveAt(float x, int& k) const;
    void RoofSurface(const Cave& cave, int k, float x, engine::Vector3& pos, engine::Vector3& normal,
                     bool calculateNormal) const;
    bool LineColliderSurface(float x, engine::Vector3& pos, engine::Vector3& normal, bool calculateNormal) const;
    bool ChunkSurface(float posX, engine::Vector3& pos, engine::Vector3& normal, bool calculateNormal,
                      bool renormalise) const;
};
