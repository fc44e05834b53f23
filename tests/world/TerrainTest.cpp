/*
 * Generates slopes from curve shapes and checks what is built and what lookups on it answer.
 * Shapes picked from a list become sine curves, the curves become points one segment apart, and
 * chunks of 20 segments hold the points, normals, meshes and markers of where curves start.
 * Lookups by x or by point find the chunk by segment index and interpolate between its points,
 * unless a surface line or a cave roof takes precedence. Layers that follow another read its
 * surface, so the followed one has to be generated first. Tests that build several worlds call
 * Reset and then SetUp, after which shapes and terrains made earlier must not be used.
 */
#include "WorldTest.h"

#include "world/Cave.h"

#include "platform/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Vector3;
using worldtest::Shape;

namespace {

class TerrainTest : public worldtest::WorldTest {};

TEST_F(TerrainTest, DefaultsMakeSevenChunksOfTwentySegmentsSharingTheirBoundaryPoints) {
    Terrain* t = MakeTerrain(MakeShape({}));
    const auto& chunks = t->Chunks();
    ASSERT_EQ(chunks.size(), 7u);
    // The first point sits on the segment under the screen's left edge.
    EXPECT_EQ(chunks[0]->startSegmentIndex, int(std::floor(camera->ViewportToWorldPoint({0.f, 0.5f, 10.f}).x)));
    for (size_t c = 0; c < chunks.size(); ++c) {
        const auto& chunk = *chunks[c];
        // Twenty segments need 21 points; the last one is repeated as the next chunk's first.
        ASSERT_EQ(chunk.points.size(), 21u);
        EXPECT_EQ(chunk.endSegmentIndex - chunk.startSegmentIndex, 20);
        for (size_t i = 0; i < chunk.points.size(); ++i)
            EXPECT_FLOAT_EQ(chunk.points[i].x, float(chunk.startSegmentIndex + int(i)));
        if (c > 0) {
            EXPECT_EQ(chunk.startSegmentIndex, chunks[c - 1]->endSegmentIndex);
            // Compared exactly, not with a tolerance: a difference, however small, would open a
            // crack between two chunks' meshes.
            EXPECT_EQ(chunk.points.front(), chunks[c - 1]->points.back());
        }
        EXPECT_TRUE(chunk.gameObject->activeSelf());
        // A chunk's object stands on its first point, and its mesh vertices are relative to that;
        // add the object's position before comparing them with points.
        EXPECT_EQ(chunk.gameObject->transform().position(), chunk.points.front());
    }
}

TEST_F(TerrainTest, ChunkMeshesFollowThePointsWithClockwiseStrips) {
    Terrain* t = MakeTerrain(MakeShape({}));
    const auto& chunk = *t->Chunks()[1];
    const auto& body = chunk.mesh->vertices();
    const auto& edge = chunk.edgeMesh->vertices();
    // Per point the body has three vertices and the edge two: 21 * 3 = 63 and 21 * 2 = 42. Per
    // segment the body has four triangles and the edge two: 20 * 12 = 240 and 20 * 6 = 120
    // indices.
    ASSERT_EQ(body.size(), 63u);
    ASSERT_EQ(edge.size(), 42u);
    ASSERT_EQ(chunk.mesh->triangles().size(), 240u);
    ASSERT_EQ(chunk.edgeMesh->triangles().size(), 120u);
    const Vector3 origin = chunk.points[0];
    for (int i : {0, 7, 20}) {
        const Vector3 local = chunk.points[size_t(i)] - origin;
        // A column of the body runs from the surface point to a middle vertex and on to the bottom
        // one, the lower two also moved in z. The edge strip stands on the surface and shares its
        // points.
        EXPECT_EQ(body[size_t(3 * i)], local);
        EXPECT_EQ(body[size_t(3 * i + 1)], local - Vector3(0.f, t->surfaceHeight, t->surfaceDepth));
        EXPECT_EQ(body[size_t(3 * i + 2)], local - Vector3(0.f, t->segmentHeight, t->segmentDepth));
        EXPECT_EQ(edge[size_t(2 * i)], local + Vector3(0.f, t->edgeHeight, 0.f));
        EXPECT_EQ(edge[size_t(2 * i + 1)], local);
    }
    // Segment 2: a = 6.
    const std::vector<int> body2(chunk.mesh->triangles().begin() + 24, chunk.mesh->triangles().begin() + 36);
    // The body has 12 indices a segment, so segment 2 starts at index 24, and its first column at
    // vertex 3 * 2 = 6; the next column starts at 9. In the edge it starts at index 12 and vertex
    // 4.
    EXPECT_EQ(body2, (std::vector<int>{6, 9, 7, 7, 9, 10, 7, 10, 8, 8, 10, 11}));
    const std::vector<int> edge2(chunk.edgeMesh->triangles().begin() + 12, chunk.edgeMesh->triangles().begin() + 18);
    EXPECT_EQ(edge2, (std::vector<int>{4, 6, 5, 5, 6, 7}));
}

TEST_F(TerrainTest, DrawnPointsBetweenTheCollisionPointsFollowEachCurvesSine) {
    Shape shape{.segmentCountMin = 7, .segmentCountMax = 13, .heightMin = 3.f, .heightMax = 6.f, .operationalDistance = 0};
    Terrain* t = MakeTerrain(MakeShape(shape), {MakeShape(shape)}, [](Terrain& terrain) { terrain.drawnPointsPerSegment = 4; });
    float collisionTurn = 0.f, drawnTurn = 0.f;
    // The bend at b, as the change of direction between the two stretches. x grows from point to
    // point, so both angles stay within 90 degrees of level and need no wrapping.
    auto turn = [](Vector3 a, Vector3 b, Vector3 c) {
        return std::abs(std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x));
    };
    for (const auto* chunk : t->Chunks()) {
        const auto& body = chunk->mesh->vertices();
        const auto& edge = chunk->edgeMesh->vertices();
        // Four drawn points a segment make 20 * 4 + 1 = 81 columns. Collision point i is column 4
        // * i, so its surface vertex is number 4 * 3 * i.
        ASSERT_EQ(body.size(), 3u * 81u);
        ASSERT_EQ(edge.size(), 2u * 81u);
        ASSERT_EQ(chunk->mesh->triangles().size(), 12u * 80u);
        const Vector3 origin = chunk->points[0];
        for (size_t i = 0; i < chunk->points.size(); ++i)
            EXPECT_EQ(body[4 * 3 * i], chunk->points[i] - origin) << "the drawn line keeps every collision point";
        for (size_t k = 0; k < 81; ++k) {
            EXPECT_NEAR(body[3 * k].x, 0.25f * float(k), 1e-4f);
            EXPECT_EQ(edge[2 * k + 1], body[3 * k]);
            // Compares three neighbouring surface vertices, so it starts at the third column.
            if (k >= 2) drawnTurn = std::max(drawnTurn, turn(body[3 * k - 6], body[3 * k - 3], body[3 * k]));
        }
        for (size_t i = 2; i < chunk->points.size(); ++i)
            collisionTurn = std::max(collisionTurn, turn(chunk->points[i - 2], chunk->points[i - 1], chunk->points[i]));
    }
    // On the sine the bend spreads over the drawn points; a stretch drawn along the wrong curve (at a
    // curve's start or a chunk's edge) would show as a kink larger than any collision bend.
    ASSERT_GT(collisionTurn, 0.05f);
    // With four times as many points each bend should be about a quarter of the collision line's;
    // 0.35 leaves some room above that.
    EXPECT_LT(drawnTurn, 0.35f * collisionTurn);
}

TEST_F(TerrainTest, TextureRunsForwardAndBackOncePerChunk) {
    Terrain* t = MakeTerrain(MakeShape({}));
    const auto& uv = t->Chunks()[0]->mesh->uv();
    EXPECT_FLOAT_EQ(uv[0].x, 0.f);
    EXPECT_NEAR(uv[3 * 10].x, 1.f, 1e-6f);
    // The direction turns once u has gone past 1, so this depends on the rounding of the added
    // steps. If the sum came out at 1 or just below, the turn would come a point later and u would
    // not return to 0 at point 20.
    EXPECT_GT(uv[3 * 10].x, 1.f) << "in single precision point 10 lands just above 1, which turns the step";
    EXPECT_NEAR(uv[3 * 20].x, 0.f, 1e-6f);
    EXPECT_FLOAT_EQ(uv[1].y, 0.5f);
    EXPECT_FLOAT_EQ(uv[2].y, 0.f);
    EXPECT_FLOAT_EQ(uv[0].y, 1.f);
}

TEST_F(TerrainTest, CurvePointFollowsItsStretchOfSine) {
    struct Case {
        float offset, length;
        int r;
        float dy;
    };
    // Height 2 over 10 segments, from y = 1.
    for (Case c : {Case{90, 360, 0, 0}, Case{90, 360, 5, 2}, Case{90, 360, 10, 0}, Case{90, 180, 0, 0},
                   Case{90, 180, 5, 1}, Case{90, 180, 10, 2}}) {
        // The expected rise equals height * (sin(offset) - sin(angle)) / 2, where angle is offset
        // + length * r / segmentCount. From 90 degrees a full turn at r 5 reaches 270 and rises 2
        // * (1 + 1) / 2 = 2, then comes back to 0. A half turn is at 180 there, so it has risen 1,
        // and it ends at the full 2.
        Terrain::CurveInfo curve;
        curve.startPos = Vector3(4, 1, 0);
        curve.height = 2.f;
        curve.offset = c.offset * engine::math::kDeg2Rad;
        curve.length = c.length * engine::math::kDeg2Rad;
        curve.segmentWidth = 0.5f;
        curve.segmentCount = 10;
        curve.currentRelativeSegmentIndex = c.r;
        const Vector3 p = curve.CalcWorldPos();
        EXPECT_FLOAT_EQ(p.x, 4.f + 0.5f * float(c.r));
        EXPECT_NEAR(p.y, 1.f + c.dy, 1e-5f) << c.offset << "+" << c.length << " at " << c.r;
    }
}

TEST_F(TerrainTest, CurvesOfTenSegmentsAndACurveEndingOnAChunkEnd) {
    // The upper segment count is exclusive, so 10 and 11 always give 10. An operationalDistance of
    // 0 lets another shape follow at once.
    Shape first{.name = "first", .segmentCountMin = 10, .segmentCountMax = 11, .operationalDistance = 0};
    Shape other{.name = "other", .segmentCountMin = 10, .segmentCountMax = 11, .operationalDistance = 0};
    Terrain* t = MakeTerrain(MakeShape(first), {MakeShape(other)});
    const auto& chunks = t->Chunks();
    // Chunk 0: the first curve from point 0, the next from point 10; the one after starts on its
    // last point, so chunk 1 begins with the continued curve and the new one, both at index 0.
    ASSERT_EQ(chunks[0]->curveMarkers.size(), 2u);
    EXPECT_EQ(chunks[0]->curveMarkers[1].relativeSegmentIndex, 10);
    for (size_t c = 1; c < chunks.size(); ++c) {
        // The continued curve ends on this chunk's first point, where the new one starts, so index
        // 0 appears twice. Code that walks the markers must cope with a curve that has no length
        // inside the chunk.
        ASSERT_EQ(chunks[c]->curveMarkers.size(), 3u) << "chunk " << c;
        EXPECT_EQ(chunks[c]->curveMarkers[0].relativeSegmentIndex, 0);
        EXPECT_EQ(chunks[c]->curveMarkers[1].relativeSegmentIndex, 0);
        EXPECT_EQ(chunks[c]->curveMarkers[2].relativeSegmentIndex, 10);
        for (auto& m : chunks[c]->curveMarkers) EXPECT_EQ(m.segmentCount, 10);
    }
    const float x0 = chunks[0]->points[0].x;
    // The first shape covers 0 to 10 from the start, and the list's shape comes next. Outside the
    // chunks there is no curve to name.
    EXPECT_EQ(t->GetCurveName(x0 + 5.f), "first");
    EXPECT_EQ(t->GetCurveName(x0 + 15.f), "other");
    EXPECT_EQ(t->GetCurveName(x0 - 1.f), "");
    EXPECT_EQ(t->GetCurveName(chunks.back()->points.back().x + 1.f), "");
    EXPECT_TRUE(t->HasCurve("other"));
    EXPECT_FALSE(t->HasCurve("first")) << "only the list's shapes count";
}

TEST_F(TerrainTest, ShapePicksRespectRequiredDistanceAndFallBackToTheCurrentShape) {
    struct Case {
        const char* what;
        std::vector<Shape> list;
        std::vector<std::string> allowed;
    };
    const Shape near{.name = "near", .operationalDistance = 0};
    // A million units is far beyond the generated stretch, so this shape never becomes due.
    const Shape far{.name = "far", .operationalDistance = 0, .requiredDistance = 1e6f};
    const Shape start{.name = "start", .operationalDistance = 0};
    for (const Case& c : {Case{"a shape that is not due rotates to the back", {far, near}, {"start", "near"}},
                          Case{"no shape due: the current one goes on", {far}, {"start"}},
                          Case{"an empty list keeps the first shape", {}, {"start"}}}) {
        SCOPED_TRACE(c.what);
        // Each case needs its own world, and the shapes are made after the reset so that they
        // belong to it.
        engine::World::Reset();
        SetUp();
        std::vector<TerrainCurveParams*> list;
        for (auto& s : c.list) list.push_back(MakeShape(s));
        Terrain* t = MakeTerrain(MakeShape(start), list);
        for (auto* chunk : t->Chunks())
            for (auto& m : chunk->curveMarkers)
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), m.curveParams->curveName), c.allowed.end())
                    << m.curveParams->curveName;
    }
}

TEST_F(TerrainTest, OperationalDistanceHoldsAShapeForThatFarAfterItsPick) {
    Shape start{.name = "start", .segmentCountMin = 10, .segmentCountMax = 11, .operationalDistance = 45};
    Shape next{.name = "next", .segmentCountMin = 10, .segmentCountMax = 11, .operationalDistance = 1000};
    Terrain* t = MakeTerrain(MakeShape(start), {MakeShape(next)});
    // The pick made at 50 shows in the curve after it: curve 5, from 50 to 60, still has the old
    // shape, and "next" begins with curve 6.
    const float x0 = t->Chunks()[0]->points[0].x;
    // Picks happen at curve starts 0, 10, 20 ... units from the start; 50 is the first at least 45 on.
    for (int curve = 0; curve < 8; ++curve)
        EXPECT_EQ(t->GetCurveName(x0 + 10.f * float(curve) + 5.f), curve <= 5 ? "start" : "next") << curve;
}

TEST_F(TerrainTest, SurfaceAtAnXAcrossSegmentSeamsAndChunkBoundaries) {
    Terrain* t = MakeTerrain(MakeShape({}));
    const auto& a = *t->Chunks()[2];
    const auto& b = *t->Chunks()[3];
    float h = 0.f;
    Vector3 n;

    // On a point: the point itself. Between points: the chord, with the normals lerped.
    ASSERT_TRUE(t->GetHeightAndNormal(a.points[4].x, h, n));
    // The height is exact on a point; a quarter of the way on, both the height and the normal have
    // gone a quarter of the way to the next point's values.
    EXPECT_FLOAT_EQ(h, a.points[4].y);
    EXPECT_NEAR(glm::length(n - a.normals[4]), 0.f, 1e-6f);
    ASSERT_TRUE(t->GetHeightAndNormal(a.points[4].x + 0.25f, h, n));
    EXPECT_NEAR(h, a.points[4].y + 0.25f * (a.points[5].y - a.points[4].y), 1e-5f);
    EXPECT_NEAR(n.x, a.normals[4].x + 0.25f * (a.normals[5].x - a.normals[4].x), 1e-6f);

    // Both sides of a chunk boundary meet at the shared point; the boundary belongs to the later chunk.
    const float seam = b.points[0].x;
    // The shared x is the end of chunk 2 and the start of chunk 3. A chunk's range includes its
    // start index and leaves out its end index, so the later chunk answers and a boundary is not
    // found twice.
    ASSERT_TRUE(t->GetHeightAndNormal(seam, h, n));
    EXPECT_FLOAT_EQ(h, b.points[0].y);
    EXPECT_EQ(n, b.normals[0]);
    float left = 0.f, right = 0.f;
    // A thousandth to either side must give nearly the same height; the tolerance of 0.01 leaves
    // room for a steep slope.
    t->GetHeight(seam - 1e-3f, left);
    t->GetHeight(seam + 1e-3f, right);
    EXPECT_NEAR(left, h, 1e-2f);
    EXPECT_NEAR(right, h, 1e-2f);
    EXPECT_EQ(t->FindChunkForSegment(b.startSegmentIndex), 3);
    EXPECT_EQ(t->FindChunkForSegment(b.startSegmentIndex - 1), 2);
}

TEST_F(TerrainTest, NormalsAreUnitAtPointsAndShortBetweenThemInTheXForm) {
    // Equal limits fix the height at 6, which bends the slope enough for neighbouring normals to
    // differ clearly.
    Shape steep{.heightMin = 6.f, .heightMax = 6.f};
    Terrain* t = MakeTerrain(MakeShape(steep));
    const auto& chunk = *t->Chunks()[1];
    for (size_t i = 0; i < chunk.normals.size(); ++i) {
        EXPECT_NEAR(glm::length(chunk.normals[i]), 1.f, 1e-5f);
        EXPECT_GT(chunk.normals[i].y, 0.f) << "a slope drawn left to right faces up";
    }
    // Where neighbouring normals differ, their lerp is shorter than unit; the point form renormalises.
    float shortest = 1.f;
    for (int i = 0; i < 20; ++i) {
        float h;
        Vector3 n;
        // Half-way between two points the lerp is at its shortest, so this is where a missing
        // normalisation shows most. Callers of the x form that need a unit vector must normalise
        // it themselves.
        t->GetHeightAndNormal(chunk.points[size_t(i)].x + 0.5f, h, n);
        shortest = std::fmin(shortest, glm::length(n));
        t->GetHeightAndNormal(chunk.points[size_t(i)] + Vector3(0.5f, 1.f, 0.f), h, n);
        EXPECT_NEAR(glm::length(n), 1.f, 1e-5f);
    }
    // Proves that the x form really leaves the normal short; without this the loop would pass just
    // as well on a straight slope.
    EXPECT_LT(shortest, 0.9999f);
}

TEST_F(TerrainTest, LookupsBeforeTheFirstChunkAndBeyondTheLast) {
    Terrain* t = MakeTerrain(MakeShape({}));
    const auto& first = *t->Chunks().front();
    const auto& last = *t->Chunks().back();
    // Filled with 9 so that both the clamped answer and the zeros written on failure can be told
    // from untouched values.
    Vector3 pos(9.f), n(9.f);
    // Before the slope the lookup succeeds with the first point and its normal, however far away x
    // is. Callers that must know whether there is ground ask IsPositionInBounds.
    EXPECT_TRUE(t->FindLineInterceptionAtPos(first.points[0].x - 50.f, pos, n, true));
    EXPECT_EQ(pos, first.points[0]);
    EXPECT_EQ(n, first.normals[0]);

    // The last point's own x already counts as beyond, because no later chunk owns it. Here
    // failure writes zeros to both outputs.
    EXPECT_FALSE(t->FindLineInterceptionAtPos(last.points.back().x, pos, n, true));
    EXPECT_EQ(pos, Vector3(0.f));
    EXPECT_EQ(n, Vector3(0.f));
    float h = 42.f;
    EXPECT_FALSE(t->GetHeight(last.points.back().x + 3.f, h));
    EXPECT_EQ(h, 42.f) << "a failed lookup leaves the height alone";
    n = Vector3(5.f);
    // Unlike the height, the normal is overwritten on failure: it becomes zero, so a caller must
    // check the result before using it as a direction.
    EXPECT_FALSE(t->GetHeightAndNormal(last.points.back().x + 3.f, h, n));
    EXPECT_EQ(n, Vector3(0.f));

    EXPECT_FALSE(t->IsPositionInBounds(first.points[0].x - 0.5f));
    EXPECT_TRUE(t->IsPositionInBounds(first.points[0].x));
    EXPECT_EQ(t->FindChunkForSegment(first.startSegmentIndex - 1), Terrain::kNoChunk);
    EXPECT_EQ(t->FindChunkForSegment(last.endSegmentIndex), Terrain::kNoChunk);
}

TEST_F(TerrainTest, CameraHeightIsMeasuredFromTheChunksChord) {
    Terrain* t = MakeTerrain(MakeShape({}));
    const auto& chunk = *t->Chunks()[2];
    const Vector3 mid = (chunk.points.front() + chunk.points.back()) * 0.5f;
    float h = 0.f;
    // The chord joins the chunk's first and last points. Its middle plus 7 measures 7 whatever the
    // hills between do, which keeps the value free of single bumps.
    ASSERT_TRUE(t->GetCameraHeight(mid + Vector3(0.f, 7.f, 0.f), h));
    EXPECT_NEAR(h, 7.f, 1e-4f);
    h = 3.f;
    // Success does not mean that the height was written here, so callers have to set it to
    // something sensible first.
    EXPECT_TRUE(t->GetCameraHeight(t->Chunks()[0]->points[0] - Vector3(10.f, 0.f, 0.f), h));
    EXPECT_EQ(h, 3.f) << "before the first chunk the caller's value stays";
    EXPECT_FALSE(t->GetCameraHeight(t->Chunks().back()->points.back() + Vector3(1.f, 0.f, 0.f), h));
}

TEST_F(TerrainTest, SurfaceLineCollidersOverrideTheSlopeWhereTheyRunRight) {
    Terrain* t = MakeFlat(0.f);
    // Rises from 3 to 5 between x 2 and 6, so it is at 4 for x 4. The second line would also give
    // 4 at x 10, but runs the other way, and the ground at 0 answers.
    MakeLine({{2, 3, 0}, {6, 5, 0}}, [](LineCollider& l) { l.isTerrain = true; });
    MakeLine({{12, 3, 0}, {8, 5, 0}}, [](LineCollider& l) { l.isTerrain = true; });
    float h = 0.f;
    ASSERT_TRUE(t->GetHeight(4.f, h));
    EXPECT_FLOAT_EQ(h, 4.f);
    ASSERT_TRUE(t->GetHeight(10.f, h));
    EXPECT_FLOAT_EQ(h, 0.f) << "a line running right to left is never a surface";
    Vector3 n;
    t->GetHeightAndNormal(Vector3(4.f, 9.f, 0.f), h, n);
    // The line's direction is (4, 2), and a quarter turn to the left gives (-2, 4) / sqrt 20.
    EXPECT_NEAR(n.x, -0.4472136f, 1e-6f);
    EXPECT_NEAR(n.y, 0.8944272f, 1e-6f);
}

// A roof of given top and bottom lines, without its growth.
class TestCave : public Cave {
public:
    // Fills the members that lookups read, as growing a roof would. The outer bounds reach 10
    // units further left and 4 further right than the points, and m_pointCount has to match the
    // two lists.
    void SetRoof(float x0, int points, float top, float bottom) {
        m_topPoints.clear();
        m_bottomPoints.clear();
        for (int k = 0; k < points; ++k) {
            m_topPoints.push_back({x0 + float(k) * segmentWidth, top, 0.f});
            m_bottomPoints.push_back({x0 + float(k) * segmentWidth, bottom, 0.f});
        }
        m_pointCount = points;
        m_pointsBoundsMin = {x0, bottom};
        m_pointsBoundsMax = {x0 + float(points - 1) * segmentWidth, top};
        m_boundsMin = {x0 - 10.f, bottom};
        m_boundsMax = {x0 + float(points - 1) * segmentWidth + 4.f, top};
    }
};

TEST_F(TerrainTest, CaveRoofAnswersTheXFormAndTheGroundAnswersPointsInTheTunnel) {
    Terrain* t = MakeFlat(0.f);
    auto* cave = engine::GameObject::Create("Cave")->AddComponent<TestCave>();
    cave->SetRoof(10.f, 11, 14.f, 10.f);  // roof from x 10 to 20, top 14, ceiling 10
    float h = 0.f;
    Vector3 n;
    // With only an x to go on, the roof's top is the surface, even though there is ground below
    // it.
    ASSERT_TRUE(t->GetHeight(15.f, h));
    EXPECT_FLOAT_EQ(h, 14.f);
    ASSERT_TRUE(t->GetHeightAndNormal(Vector3(15.f, 5.f, 0.f), h, n));
    EXPECT_FLOAT_EQ(h, 0.f) << "inside the tunnel the ground is the surface";
    // At y 13 the point is between the ceiling at 10 and the top at 14, so it is over the tunnel
    // and gets the roof. The choice is made at the ceiling, not at the top.
    ASSERT_TRUE(t->GetHeightAndNormal(Vector3(15.f, 13.f, 0.f), h, n));
    EXPECT_FLOAT_EQ(h, 14.f);

    EXPECT_TRUE(t->IsPointInCave({15.f, 5.f, 0.f}));
    // Inside the roof itself: above the ceiling, so not in the tunnel. Past the last roof point,
    // at x 25, the height does not matter.
    EXPECT_FALSE(t->IsPointInCave({15.f, 12.f, 0.f}));
    EXPECT_TRUE(t->IsPointAboveCave({15.f, 14.5f, 0.f}));
    EXPECT_FALSE(t->IsPointInCave({25.f, 5.f, 0.f}));
    EXPECT_EQ(t->GetTerrainType(15.f), TerrainType::Cave);
    // The outer bounds run from 0 to 24 and the roof starts at 10, so x 5 is within the cave but
    // not yet under it. At x 30 the cave is over.
    EXPECT_EQ(int(t->GetTerrainType(5.f)), 3) << "the entrance stretch";
    EXPECT_EQ(t->GetTerrainType(30.f), TerrainType::Terrain);
    // This test is wider than the bounds of 0 to 24: it still holds 20 units before them and 25
    // after, both ends included.
    for (int x : {-20, -19, 49}) EXPECT_TRUE(t->IsPositionInOrAboveCave(x)) << x;
    for (int x : {-21, 50}) EXPECT_FALSE(t->IsPositionInOrAboveCave(x)) << x;

    cave->gameObject().SetActive(false);
    t->GetHeight(15.f, h);
    EXPECT_FLOAT_EQ(h, 0.f) << "a disabled cave leaves the terrain";
}

TEST_F(TerrainTest, CurveCheckerFindsNamedCurvesWithinARange) {
    Shape first{.name = "first", .segmentCountMin = 10, .segmentCountMax = 11, .operationalDistance = 25};
    Shape jump{.name = "jump", .segmentCountMin = 10, .segmentCountMax = 11, .operationalDistance = 1000};
    Terrain* t = MakeTerrain(MakeShape(first), {MakeShape(jump)});
    // The points are at whole units here, so the cast loses nothing.
    const int x0 = int(t->Chunks()[0]->points[0].x);
    // Curves at 0, 10, 20, 30 are "first"; "jump" starts at 40.
    auto checker = t->GetCurveChecker(x0 + 5);
    ASSERT_TRUE(checker.has_value());
    EXPECT_FALSE(checker->ContainsAnyCurves({"jump"}, x0 + 5, 0));
    EXPECT_TRUE(checker->ContainsAnyCurves({"first"}, x0 + 5, 0));
    // Looks from 5 to 35 and stops short of "jump" at 40; a range of 40 reaches 45 and finds it.
    // With a range of 0 only the curve at the start counts.
    EXPECT_FALSE(checker->ContainsAnyCurves({"jump"}, x0 + 5, 30));
    EXPECT_TRUE(checker->ContainsAnyCurves({"jump"}, x0 + 5, 40));
    // A start before the first chunk has no curve to begin from, so there is no checker; callers
    // must test for that before using it.
    EXPECT_FALSE(t->GetCurveChecker(x0 - 5).has_value());
}

TEST_F(TerrainTest, FollowingLayerWaitsForTheFollowedSurfaceAndRidesOnIt) {
    Shape game{.name = "game"};
    Shape rise{.name = "rise", .segmentCountMin = 10, .segmentCountMax = 15, .heightMin = 2.f, .heightMax = 3.f,
               .angleLength = 180.f, .operationalDistance = 0};
    Terrain* g = MakeTerrain(MakeShape(game), {}, [](Terrain& t) { t.lookAheadSegmentCount = 50; t.cullBehindSegmentCount = 30; },
                             false);
    Terrain* bg = MakeTerrain(MakeShape(rise), {MakeShape(rise)}, [](Terrain& t) {
        t.terrainLayer = TerrainLayer::Background1;
        t.matchTerrainLayer = TerrainLayer::Game;
    });
    // 50 segments ahead and 30 behind make 80, or four chunks of 20.
    ASSERT_EQ(g->Chunks().size(), 4u) << "the followed layer is generated first";
    const float gameEnd = g->Chunks().back()->points.back().x;
    // The background would make 7 chunks by its own counts. It stops earlier because a curve's end
    // height needs the followed surface below it.
    ASSERT_LT(bg->Chunks().size(), 7u) << "no chunk while the followed surface does not reach the probe";
    EXPECT_LT(bg->Chunks().back()->points.back().x, gameEnd);

    // Each half-wave curve ends the random part of its height above the followed surface.
    int checked = 0;
    for (auto* chunk : bg->Chunks())
        for (size_t m = 1; m < chunk->curveMarkers.size(); ++m) {
            // Marker m starts where curve m - 1 ends, so this is the end of the earlier curve;
            // marker 0 is left out because its curve ends nothing in this chunk.
            const Vector3 end = chunk->points[size_t(chunk->curveMarkers[m].relativeSegmentIndex)];
            float gy = 0.f;
            ASSERT_TRUE(g->GetHeight(end.x, gy));
            // A curve of 180 degrees ends at its full height, drawn between 2 and 3 above the
            // followed surface at that x.
            EXPECT_GE(end.y - gy, 2.f - 1e-3f);
            EXPECT_LE(end.y - gy, 3.f + 1e-3f);
            ++checked;
        }
    // Fails the test if no curve end was found and the loop compared nothing.
    EXPECT_GT(checked, 0);
}

// A layer in front meets the followed surface only at its curves' ends; between them, over a cave's roof
// or a slope that drops faster than its own gentle curve, it would stand over the ground and hide it.
TEST_F(TerrainTest, ALayerHeldUnderTheFollowedSlopeStaysUnderItOverCavesAndSteepDrops) {
    // Negative heights put the ends of these curves 1 to 2 units under the followed surface, and
    // the curves are long, so they cannot follow what happens in between.
    const Shape gentle{.name = "gentle", .segmentCountMin = 20, .segmentCountMax = 30, .heightMin = -2.f,
                       .heightMax = -1.f, .angleLength = 180.f, .operationalDistance = 0};
    // Falls of 15 to 25 units within 6 or 7 segments, much faster than the gentle curve can go
    // down.
    const Shape drops{.name = "drops", .segmentCountMin = 6, .segmentCountMax = 8, .heightMin = -25.f,
                      .heightMax = -15.f, .angleLength = 180.f, .operationalDistance = 0};
    for (const bool cave : {true, false})
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(cave ? "a cave over flat ground" : "steep drops") + (held ? ", held under" : ""));
            engine::World::Reset();
            SetUp();
            Terrain* g = cave ? MakeFlat(0.f) : MakeTerrain(MakeShape(drops), {MakeShape(drops)});
            // 51 points put the roof from x 10 to 60, with its top at 20, over ground at 0.
            if (cave) engine::GameObject::Create("Cave")->AddComponent<TestCave>()->SetRoof(10.f, 51, 20.f, 10.f);
            Terrain* front = MakeTerrain(MakeShape(gentle), {MakeShape(gentle)}, [&](Terrain& t) {
                t.terrainLayer = TerrainLayer::Foreground1;
                t.matchTerrainLayer = TerrainLayer::Game;
                // The limit is relative to the followed slope: at -4 the layer stays at least 4
                // units under it. Without it the layer runs free, which shows that the case really
                // has the problem the limit solves.
                if (held) t.maxHeightAboveMatch = -4.f;
            });
            // Makes sure there are points to compare; with none, highest would stay at its start
            // value and the held case would pass.
            ASSERT_GE(front->Chunks().size(), 3u);
            // Highest drawn or collision point of the front layer over the followed ground (the slope, not a roof).
            float highest = -1e9f;
            auto over = [&](const Vector3& p) {
                float ground = 0.f;
                Vector3 n;
                // Asks from far below, so that a cave answers with the ground of its tunnel and
                // not with the roof's top.
                if (!g->GetHeightAndNormal(Vector3(p.x, -1e6f, 0.f), ground, n)) {
                    EXPECT_FALSE(held) << "a held layer waits for the followed slope to reach " << p.x;
                    return;
                }
                highest = std::max(highest, p.y - ground);
            };
            for (const auto* chunk : front->Chunks()) {
                for (const Vector3& p : chunk->points) over(p);
                const Vector3 origin = chunk->gameObject->transform().position();
                const auto& body = chunk->mesh->vertices();
                // Only the first vertex of each column is on the surface; the other two lie under
                // it. Drawn points are checked as well as collision points, because the line
                // between two collision points can bulge upwards.
                for (size_t k = 0; k < body.size(); k += 3) over(origin + body[k]);
            }
            if (held)
                EXPECT_LE(highest, -4.f + 1e-3f);
            else
                EXPECT_GT(highest, 0.f) << "the fixture shows a layer standing over the ground";
        }
}

TEST_F(TerrainTest, EndlessAlongTheCameraWithChunksRecycledBehindIt) {
    // Behind the view the terrain keeps a screen and cullBehindSegmentCount; ahead it needs the rest.
    Terrain* t = MakeTerrain(MakeShape({}), {}, [](Terrain& t) {
        // 120 ahead and 20 behind make 140 segments, the same seven chunks as the defaults.
        t.lookAheadSegmentCount = 120;
        t.cullBehindSegmentCount = 20;
    });
    ASSERT_EQ(t->Chunks().size(), 7u);
    for (int frame = 0; frame < 2000; ++frame) {
        // The camera moves before the step, so the terrain must recycle and grow for the new view
        // within the same frame. Half a unit a frame covers 1000 units in all.
        MoveCamera(float(frame) * 0.5f);
        engine::World::Get().Step(1.f / 60.f);
        const auto& chunks = t->Chunks();
        ASSERT_FALSE(chunks.empty());
        // Recycled chunks must join on without a gap or overlap, because lookups find a chunk by
        // its segment index.
        for (size_t c = 1; c < chunks.size(); ++c) ASSERT_EQ(chunks[c]->startSegmentIndex, chunks[c - 1]->endSegmentIndex);
        float h;
        // The terrain always covers the screen.
        ASSERT_TRUE(t->GetHeight(camera->ViewportToWorldPoint({1.f, 0.f, 10.f}).x, h)) << "frame " << frame;
        ASSERT_LE(chunks.front()->points.front().x, camera->ViewportToWorldPoint({0.f, 0.f, 10.f}).x);
    }
    // The slope began near the origin, so a first chunk past 800 shows that the old ones were
    // really taken from behind.
    EXPECT_GT(t->Chunks().front()->startSegmentIndex, 800);
}

TEST_F(TerrainTest, EveryLayerReachesTheRightEdgeOfAViewWiderThanItsTunedCounts) {
    // A perspective view pulled back as far as the air framing: the counts make 7 chunks, too few for
    // the two screens between the recycle line and the right edge, and the far layer that follows the
    // game layer sees farther ahead than the game layer itself.
    camera->orthographic = false;
    // At 90 units this view is about 73 units high, and at the far layer's 140 about 113, so the
    // far layer has to reach further although both share one camera.
    camera->fieldOfView = 44.f;
    camera->transform().SetPosition(Vector3(0.f, 0.f, -90.f));
    Shape game{.name = "game", .heightMin = -6.f, .heightMax = -2.f, .angleLength = 180.f, .operationalDistance = 0};
    Shape ridge{.name = "ridge", .segmentCountMin = 10, .segmentCountMax = 21, .heightMin = 4.f, .heightMax = 8.f,
                .angleLength = 180.f, .operationalDistance = 0};
    Terrain* g = MakeTerrain(MakeShape(game), {MakeShape(game)}, {}, false);
    Terrain* far = MakeTerrain(MakeShape(ridge), {MakeShape(ridge)}, [](Terrain& t) {
        t.terrainLayer = TerrainLayer::Background2;
        t.matchTerrainLayer = TerrainLayer::Game;
        // Segments twice as wide make each chunk twice as long, so a fixed number of segments does
        // not stand for a fixed distance.
        t.segmentWidth = 2.f;
        t.transform().SetPosition(Vector3(0.f, 0.f, 50.f));
    });
    for (int frame = 0; frame < 1500; ++frame) {
        MoveCamera(float(frame) * 0.75f);
        engine::World::Get().Step(1.f / 60.f);
        if (frame < 30) continue;  // the new chunks come one a frame
        for (Terrain* t : {g, far}) {
            // The view widens with distance, so the screen's edges are taken at the layer's own
            // depth; at the game layer's depth the far layer would pass while still too short.
            const float depth = t->transform().position().z - camera->transform().position().z;
            const auto& chunks = t->Chunks();
            ASSERT_GE(chunks.back()->points.back().x, camera->ViewportToWorldPoint({1.f, 0.f, depth}).x)
                << t->name() << " at frame " << frame;
            ASSERT_LE(chunks.front()->points.front().x, camera->ViewportToWorldPoint({0.f, 0.f, depth}).x);
        }
    }
}

TEST_F(TerrainTest, RegenerationAfterDisablingStartsAgainAtTheScreensLeftEdge) {
    Terrain* t = MakeTerrain(MakeShape({}));
    auto* firstChunk = t->Chunks()[0];
    // A second call must not build over the existing chunks; they go only when the terrain is
    // disabled.
    t->GenerateInitialChunks();
    EXPECT_EQ(t->Chunks()[0], firstChunk) << "a terrain with chunks keeps them";

    // Moved before disabling, so that new chunks at the old place could be told from chunks at the
    // new left edge.
    MoveCamera(500.f);
    t->SetEnabled(false);
    EXPECT_TRUE(t->Chunks().empty());
    EXPECT_TRUE(firstChunk->gameObject->activeSelf()) << "the old chunks stay shown until the next generation";
    t->SetEnabled(true);
    t->GenerateInitialChunks();
    ASSERT_EQ(t->Chunks().size(), 7u);
    // The orthographic view is 10 units high on either side of its centre, so its left edge is 10
    // times the aspect away from x 500.
    EXPECT_EQ(t->Chunks()[0]->startSegmentIndex, int(std::floor(500.f - 10.f * camera->aspect())));
    // The new slope starts at the initial height, not at the height where the old one ended.
    EXPECT_FLOAT_EQ(t->Chunks()[0]->points[0].y, t->initialHeight);
}

TEST_F(TerrainTest, ASecondTerrainOnALayerReplacesTheFirst) {
    Terrain* first = MakeFlat(0.f);
    // Capturing starts after the first terrain is made, so the list holds only what the second one
    // logs.
    platform_test::LogCapture log;
    Terrain* second = MakeFlat(5.f);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Replacing terrain for layer: Game"});
    // There is one terrain for a layer and the latest wins, so a pointer to the first no longer
    // matches what the lookup gives. A layer without a terrain gives null.
    EXPECT_EQ(Terrain::GetTerrainForLayer(TerrainLayer::Game), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Terrain::GetTerrainForLayer(TerrainLayer::Background2), nullptr);
}

TEST_F(TerrainTest, ATerrainWithoutAFirstShapeBuildsNothing) {
    platform_test::LogCapture log;
    // Without a first shape there is no curve to start from; the terrain stays empty and logs one
    // error with its object's name.
    Terrain* t = MakeTerrain(nullptr);
    EXPECT_TRUE(t->Chunks().empty());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Terrain 'Terrain' has no initialCurveParams; no slope is built"});
}

TEST_F(TerrainTest, LookAheadAndCullCountsAreRefusedOutsideTheirRange) {
    // No look-ahead never grows the slope under the skier; a huge one takes all memory.
    struct Case {
        int lookAhead, cullBehind;
        const char* refused;  // nullptr: accepted
    };
    // The look-ahead must be 1 to 10000 and the cull count 0 to 10000, both ends accepted. The
    // refused values are one step outside, so a limit moved by one fails here.
    const Case cases[] = {{100, 20, nullptr}, {1, 0, nullptr}, {10000, 10000, nullptr},
                          {0, 20, "lookAheadSegmentCount"}, {10001, 20, "lookAheadSegmentCount"},
                          {100, 10001, "cullBehindSegmentCount"}};
    for (const Case& c : cases) {
        // A bare terrain, not attached to an object: Validate is run on its fields alone, without
        // generating a slope.
        Terrain t;
        t.lookAheadSegmentCount = c.lookAhead;
        t.cullBehindSegmentCount = c.cullBehind;
        engine::FieldErrors errors;
        t.Validate(errors);
        if (c.refused) {
            ASSERT_FALSE(errors.Empty()) << c.lookAhead << " " << c.cullBehind;
            // The error names the field at fault, and the first entry must be that one; the other
            // field is within its range in each refused case.
            EXPECT_EQ(errors.Entries().front().field, c.refused);
        } else {
            EXPECT_TRUE(errors.Empty()) << c.lookAhead << " " << c.cullBehind;
        }
    }
}

}  // namespace
