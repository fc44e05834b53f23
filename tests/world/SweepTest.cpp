// Swept circles against segments, points and the terrain, checked against closed forms.
#include "WorldTest.h"

#include "world/GeometryUtils.h"

#include "platform/LogCapture.h"

#include <cmath>

using engine::Vector3;
using Contact = GeometryUtils::ContactInfo;

namespace {

const float kRoot2 = std::sqrt(2.f);

TEST(GeometryUtilsTest, CircleAgainstASegment) {
    struct Case {
        const char* what;
        Vector3 start, dir;
        float cast, radius;
        Vector3 p1, p2;
        bool allowPoints;
        bool hit;
        // How far the centre travels along dir until the circle touches. It is negative when the
        // circle already overlaps, and not read for a miss.
        float distance;
        Vector3 normal;
        bool isPoint;
    };
    const Vector3 down(0, -1, 0), right(1, 0, 0);
    const Vector3 slopeNormal(1.f / kRoot2, 1.f / kRoot2, 0);
    // A segment is solid on one side only, the left of p1 to p2: {0, 0} to {10, 0} faces up, so a
    // circle coming from below or moving up passes. Its end points count only with allowPoints.
    for (const Case& c : {
             // Distances to a line are the gap less the radius: 2 - 0.5 = 1.5, and 0.3 - 0.5 =
             // -0.2 for the overlap. An end point 0.3 to the side of the path is met sqrt(0.25 -
             // 0.09) = 0.4 before the centre is level with it, so at 2 - 0.4 = 1.6, with the
             // normal (0.3, 0.4) / 0.5. The last case needs 1.5 but may travel only 1.
             Case{"head on", {5, 2, 0}, down, 5, 0.5f, {0, 0, 0}, {10, 0, 0}, false, true, 1.5f, {0, 1, 0}, false},
             // Vertical gap 10 to the 45-degree line, less r / sin 45.
             Case{"onto a slope", {5, 5, 0}, down, 20, 0.5f, {0, 0, 0}, {10, -10, 0}, false, true, 10.f - 0.5f * kRoot2,
                  slopeNormal, false},
             Case{"from behind", {5, -2, 0}, {0, 1, 0}, 5, 0.5f, {0, 0, 0}, {10, 0, 0}, true, false, 0, {}, false},
             Case{"moving away", {5, 2, 0}, {0, 1, 0}, 5, 0.5f, {0, 0, 0}, {10, 0, 0}, true, false, 0, {}, false},
             Case{"along it, end points off", {-2, 0.2f, 0}, right, 5, 0.5f, {0, 0, 0}, {10, 0, 0}, false, false, 0, {}, false},
             Case{"along it onto the first end", {-2, 0.2f, 0}, right, 5, 0.5f, {0, 0, 0}, {10, 0, 0}, true, true,
                  2.f - std::sqrt(0.25f - 0.04f), {-std::sqrt(0.21f) / 0.5f, 0.4f, 0}, true},
             Case{"beyond the end, end points off", {10.3f, 2, 0}, down, 5, 0.5f, {0, 0, 0}, {10, 0, 0}, false, false, 0, {}, false},
             Case{"beyond the end onto it", {10.3f, 2, 0}, down, 5, 0.5f, {0, 0, 0}, {10, 0, 0}, true, true, 1.6f,
                  {0.6f, 0.8f, 0}, true},
             Case{"already overlapping", {5, 0.3f, 0}, down, 1, 0.5f, {0, 0, 0}, {10, 0, 0}, false, true, -0.2f, {0, 1, 0}, false},
             Case{"out of reach", {5, 2, 0}, down, 1, 0.5f, {0, 0, 0}, {10, 0, 0}, false, false, 0, {}, false},
         }) {
        SCOPED_TRACE(c.what);
        Contact contact;
        // Cleared first, so that a contact still invalid after a miss shows that the call did not
        // write one.
        contact.Invalidate();
        const bool hit = GeometryUtils::CircleLineIntersection(c.start, c.dir, c.cast, c.radius, c.p1, c.p2, c.allowPoints, contact);
        ASSERT_EQ(hit, c.hit);
        if (!hit) {
            EXPECT_FALSE(contact.IsValid()) << "a miss writes nothing";
            continue;
        }
        EXPECT_NEAR(contact.distance, c.distance, 1e-4f);
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-4f);
        EXPECT_EQ(contact.isPoint, c.isPoint);
        // The contact's position is the circle's centre at the touch, not the touching point. For
        // the overlap it lies behind the start, lifted from y 0.3 to 0.5.
        const Vector3 expected = c.start + c.dir * c.distance;
        EXPECT_NEAR(contact.position.x, expected.x, 1e-4f);
        EXPECT_NEAR(contact.position.y, expected.y, 1e-4f);
    }
}

TEST(GeometryUtilsTest, PointSweepFromTheCentreIsRefused) {
    platform_test::LogCapture log;
    Contact contact;
    // The centre lies exactly on the point, so there is no direction from one to the other to make
    // a normal from; the call gives up with an error instead of dividing by zero length.
    EXPECT_FALSE(GeometryUtils::CirclePointIntersection({1, 1, 0}, {1, 0, 0}, 5, 0.5f, {1, 1, 0}, contact));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Circle intersected at center"});
}

TEST(GeometryUtilsTest, SegmentCrossedWithALine) {
    // Starts at a value that is no answer, so the check below proves that the crossing was
    // written.
    Vector3 at(7.f);
    EXPECT_TRUE(GeometryUtils::LinePointIntersection2D({0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {5, 2, 0}, at))
        << "the crossing may lie outside p3-p4";
    EXPECT_EQ(at, Vector3(5, 0, 0));
    // The crossing must lie on the first segment: x 12 is past its end at 10. The next call has
    // parallel lines, which have no crossing.
    EXPECT_FALSE(GeometryUtils::LinePointIntersection2D({0, 0, 0}, {10, 0, 0}, {12, 1, 0}, {12, 2, 0}, at));
    EXPECT_FALSE(GeometryUtils::LinePointIntersection2D({0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, at));
    // The normal is the direction turned a quarter to the left, so swapping the points flips it.
    // This is what makes a line solid on one side.
    EXPECT_EQ(GeometryUtils::CalculateNormal({0, 0, 0}, {3, 0, 0}), Vector3(0, 1, 0));
    EXPECT_EQ(GeometryUtils::CalculateNormal({3, 0, 0}, {0, 0, 0}), Vector3(0, -1, 0));
}

class TerrainSweepTest : public worldtest::WorldTest {
protected:
    // The reach of a sweep is velocity times dt: 10 units a second for 0.5 s tests 5 units. The
    // contact is cleared first so that nothing from an earlier sweep in the same test can pass for
    // a hit.
    bool Sweep(Terrain& t, const Vector3& from, const Vector3& velocity, float dt, Contact& contact, float radius = 0.5f,
               int layer = 0) {
        contact.Invalidate();
        return t.TestCircleCollision(from, radius, velocity, dt, layer, contact);
    }
};

// The camera looks at the origin: sweeps start inside its view, where bodies get the full test.
TEST_F(TerrainSweepTest, FlatSlopeAndCorner) {
    Terrain* flat = MakeFlat(0.f);
    Contact c;
    ASSERT_TRUE(Sweep(*flat, {3.3f, 2, 0}, {0, -10, 0}, 0.5f, c));
    EXPECT_NEAR(c.distance, 1.5f, 1e-5f);
    EXPECT_NEAR(c.position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(c.normal.y, 1.f, 1e-6f);
    // An empty collider marks a contact with the terrain itself; a line collider's hit names the
    // collider and the line.
    EXPECT_FALSE(c.collider);

    // The second half needs a world without the flat ground, and the fixture must be set up again
    // after the reset. The pointer to the first terrain must not be used from here on.
    engine::World::Reset();
    SetUp();
    // Ground at -20 is out of reach: the sweeps below start at 7 and 8 and go 20 units, so only
    // the line colliders can answer.
    Terrain* low = MakeFlat(-20.f);
    // A slope drawn as a line collider at 45 degrees, and a V of two of them.
    LineCollider* slope = MakeLine({{-5, 5, 0}, {5, -5, 0}});
    ASSERT_TRUE(Sweep(*low, {0, 7, 0}, {0, -20, 0}, 1.f, c));
    // The slope passes through the origin, 7 below the start. A circle meets a 45-degree line r *
    // sqrt 2 = 0.707 above it, so it stops after 6.293.
    EXPECT_NEAR(c.distance, 7.f - 0.5f * kRoot2, 1e-4f);
    EXPECT_NEAR(c.normal.x, 1.f / kRoot2, 1e-5f);
    EXPECT_EQ(c.collider.Get(), slope);
    EXPECT_EQ(c.colliderLine, slope->Lines()[0]);

    MakeLine({{-15, 5, 0}, {-10, 0, 0}, {-5, 5, 0}});
    ASSERT_TRUE(Sweep(*low, {-10, 8, 0}, {0, -20, 0}, 1.f, c));
    // The circle meets both sides at once, r * sqrt 2 above the corner.
    EXPECT_NEAR(c.position.y, 0.5f * kRoot2, 1e-4f);
    EXPECT_NEAR(c.position.x, -10.f, 1e-5f);
}

// Falling from (5, 9): a full line at distance d lies at y = 8.5 - d; an end point at x 5.2, just
// right of the path, at height y is met after (9 - y) - sqrt(0.25 - 0.04).
class PickOrderTest : public TerrainSweepTest {
protected:
    void SetUp() override {
        TerrainSweepTest::SetUp();
        terrain = MakeFlat(-20.f);
    }
    void Line(float distance) { MakeLine({{0, 8.5f - distance, 0}, {10, 8.5f - distance, 0}}); }
    void Point(float distance) {
        // Solves the distance above for y: a point to be met after 3 lies at 9 - 3 - 0.458 =
        // 5.542. The line starting there runs right from x 5.2, so the circle falling at x 5 can
        // only touch its end.
        const float y = 9.f - distance - std::sqrt(0.21f);
        MakeLine({{5.2f, y, 0}, {15, y, 0}}, [](LineCollider& l) { l.allowPointCollisions = true; });
    }
    Contact Pick() {
        Contact c;
        EXPECT_TRUE(Sweep(*terrain, {5, 9, 0}, {0, -20, 0}, 1.f, c));
        return c;
    }
    Terrain* terrain = nullptr;
};

// A line at 4 wins over an end point at 3, although the point is nearer. The order in which the
// colliders are made is part of this test and the next, so the calls must not be sorted.
TEST_F(PickOrderTest, ALineBeatsAnEndPointMetBeforeIt) {
    Line(5.f);
    Point(3.f);
    Line(4.f);
    Contact c = Pick();
    EXPECT_FALSE(c.isPoint);
    EXPECT_NEAR(c.distance, 4.f, 1e-4f);
}

// The end point at 1 is made after the line at 5 and is nearer, so here the point is kept. Being a
// point does not rule a contact out; it just gives way to a line that follows.
TEST_F(PickOrderTest, ANearerEndPointAfterALineIsPicked) {
    Point(3.f);
    Line(5.f);
    Point(1.f);
    Contact c = Pick();
    EXPECT_TRUE(c.isPoint);
    EXPECT_NEAR(c.distance, 1.f, 1e-4f);
}

TEST_F(TerrainSweepTest, AFullBufferOfLineHitsSkipsTheTerrain) {
    for (int lines : {3, 4}) {
        SCOPED_TRACE(lines);
        engine::World::Reset();
        SetUp();
        Terrain* t = MakeFlat(8.f);  // the terrain itself would be met first, at 1
        // The highest line, at y 5, is met after 9.5 - 0.5 - 5 = 4. Three lines leave room for the
        // terrain's own hit at 1, which wins; a fourth fills the buffer and the terrain is not
        // tested.
        for (int i = 0; i < lines; ++i) MakeLine({{0, 5.f - float(i), 0}, {10, 5.f - float(i), 0}});
        Contact c;
        ASSERT_TRUE(Sweep(*t, {5, 9.5f, 0}, {0, -20, 0}, 1.f, c));
        EXPECT_NEAR(c.distance, lines == 4 ? 4.f : 1.f, 1e-4f);
    }
}

TEST_F(TerrainSweepTest, LineCollidersFilterBySpeedAndLayer) {
    Terrain* t = MakeFlat(-20.f);
    LineCollider* line = MakeLine({{0, 5, 0}, {10, 5, 0}}, [](LineCollider& l) {
        l.minSpeed = 15.f;
        l.collisionMask = 1 << 3;
    });
    Contact c;
    // The line is 3.5 away and the sweep goes 10, so it is within reach and speed alone turns it
    // down: 10 is not above 15. The mask then lets through layer 3 and nothing else.
    EXPECT_FALSE(Sweep(*t, {5, 9, 0}, {0, -10, 0}, 1.f, c, 0.5f, 3)) << "not faster than minSpeed";
    EXPECT_TRUE(Sweep(*t, {5, 9, 0}, {0, -20, 0}, 1.f, c, 0.5f, 3));
    EXPECT_FALSE(Sweep(*t, {5, 9, 0}, {0, -20, 0}, 1.f, c, 0.5f, 2)) << "layer not in the mask";
    line->gameObject().SetActive(false);
    EXPECT_FALSE(Sweep(*t, {5, 9, 0}, {0, -20, 0}, 1.f, c, 0.5f, 3)) << "a disabled collider leaves the terrain";
}

TEST_F(TerrainSweepTest, ABodyWithoutSpeedGetsNoContact) {
    Terrain* t = MakeFlat(0.f);
    Contact c;
    // The circle is 0.3 deep in the ground, so the overlap is there in both calls; the tiny
    // velocity in the second one is the only difference.
    EXPECT_FALSE(Sweep(*t, {3, 0.2f, 0}, {0, 0, 0}, 1.f, c));
    EXPECT_TRUE(Sweep(*t, {3, 0.2f, 0}, {0, -1e-10f, 0}, 1.f, c)) << "however slow, a body that moves is tested";
    EXPECT_TRUE(c.IsValid());
}

TEST_F(TerrainSweepTest, OffScreenBodiesOnlySnapWhenSinkingIn) {
    Terrain* t = MakeFlat(0.f);
    // Far right of the view: no sweep, only the snap.
    Contact c;
    // The sweep would go 200 units down, straight through the ground, so a contact here would show
    // that an off-screen body was swept after all.
    EXPECT_FALSE(Sweep(*t, {60, 5, 0}, {0, -200, 0}, 1.f, c)) << "a far body above the surface is not swept";
    ASSERT_TRUE(Sweep(*t, {60, 0.2f, 0}, {3, -1, 0}, 1.f, c));
    EXPECT_TRUE(c.isOffScreen);
    EXPECT_NEAR(c.position.y, 0.5f, 1e-5f);
    // For a snap the distance is how far the body is lifted, 0.5 - 0.2, and positive, unlike the
    // negative distance of an overlap found by a sweep.
    EXPECT_NEAR(c.distance, 0.3f, 1e-5f);
    EXPECT_FALSE(Sweep(*t, {60, 0.2f, 0}, {3, 1, 0}, 1.f, c)) << "moving away from the surface";
}

TEST_F(TerrainSweepTest, ASweepBehindTheFirstChunkFallsBackToTheSnap) {
    Terrain* t = MakeFlat(0.f);
    const Vector3 first = t->Chunks()[0]->points[0];
    Contact c;
    // Left of the first point there is no segment to sweep against. The height lookup answers with
    // the first point there, so the body is set one radius above it, and the contact is not marked
    // as off-screen.
    ASSERT_TRUE(Sweep(*t, first - Vector3(3, 0.3f, 0), {0, -1, 0}, 0.1f, c));
    EXPECT_FALSE(c.isOffScreen);
    EXPECT_NEAR(c.position.y, first.y + 0.5f, 1e-5f);
}

TEST_F(TerrainSweepTest, TheTipOfACrestStopsACircleThatMeetsItFirst) {
    // Tents of two 45-degree segments: a circle falling onto a tip touches neither side first.
    Terrain* t = MakeTerrain(MakeShape({.segmentCountMin = 2, .segmentCountMax = 3, .heightMin = 2.f, .heightMax = 2.f}),
                             {}, [](Terrain& t) { t.segmentWidth = 2.f; });
    // Curves of two segments, 2 wide and 2 high, put a tip at each odd point, with sides at 45
    // degrees.
    const Vector3 tip = t->Chunks()[0]->points[1];
    ASSERT_NEAR(tip.y, t->initialHeight + 2.f, 1e-4f) << "a tent's tip";
    Contact c;
    ASSERT_TRUE(Sweep(*t, tip + Vector3(0, 3, 0), {0, -20, 0}, 1.f, c));
    EXPECT_TRUE(c.isPoint);
    // The side lines, if extended past the tip, would be met at 3 - 0.707 = 2.293, but the
    // touching point would lie beyond their ends. Without a test of the tip itself the circle
    // would sink between them; it must stop one radius above, at 3 - 0.5.
    EXPECT_NEAR(c.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(c.normal.y, 1.f, 1e-5f);
}

TEST_F(TerrainSweepTest, AFastBodyNeverPassesThroughTheSlope) {
    Terrain* t = MakeTerrain(MakeShape({.heightMin = 3.f, .heightMax = 8.f}));
    for (float x : {-10.f, -3.3f, 0.f, 7.7f, 15.f}) {
        for (Vector3 v : {Vector3(0, -300, 0), Vector3(250, -150, 0), Vector3(-60, -290, 0)}) {
            CircleCollider* body = MakeBody({x, 9.5f, 0}, v, [](CircleCollider& b) {
                // Without gravity the first step moves at exactly the velocity under test.
                b.gravity = 0.f;
                b.maxCollisionSteps = 4;
            });
            for (int i = 0; i < 4; ++i) {
                MoveCamera(body->transform().position().x);  // keep it in view, where it is swept
                Step();
                float h = 0.f;
                const Vector3 p = body->transform().position();
                if (p.x < t->Chunks().front()->points.front().x) break;  // slid off the slope's start
                ASSERT_TRUE(t->GetHeight(p.x, h));
                // After its last contact of a step a body may sink in a little, and the next step
                // lifts it; its centre never crosses the surface.
                ASSERT_GE(p.y, h) << "from x " << x << " at step " << i;
                // Allows a sink of half a radius: the lowest point of the circle may be at most
                // 0.25 under the surface if the radius is 0.5.
                EXPECT_GE(p.y - body->radius, h - 0.5f * body->radius) << "from x " << x << " at step " << i;
            }
            // Taken out at once, so that the next body does not share the slope with it.
            engine::DestroyImmediate(&body->gameObject());
        }
    }
}

}  // namespace
