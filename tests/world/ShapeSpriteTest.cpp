// Disc, ring and window meshes: vertex positions, indices and texture coordinates for chosen
// segment counts and rectangles.
#include "world/ShapeSprites.h"

#include "engine/World.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

constexpr float kPi = 3.14159265358979f;

class ShapeSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    // Gives the shape a renderer with a tw by th texture and runs setup before activation, when
    // the mesh is built; callers read it with no Step. T cannot be deduced from a lambda passed as
    // a std::function, so callers name it.
    template <class T>
    T* Make(const std::function<void(T&)>& setup, int tw = 64, int th = 32) {
        auto* go = engine::GameObject::Create("Shape");
        go->SetActive(false);
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            engine::Material::Create("shape", engine::Texture::Create("shape", tw, th)));
        T* s = go->template AddComponent<T>();
        setup(*s);
        go->SetActive(true);
        return s;
    }
    static void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
        // The length of the difference covers all three axes in one check. The message prints only
        // the actual point.
        EXPECT_NEAR(glm::length(a - b), 0.f, 1e-5f) << what << ": (" << a.x << "," << a.y << "," << a.z << ")";
    }
};

TEST_F(ShapeSpriteTest, ARectangularDiscOfFourSegments) {
    auto* disc = Make<CircleSprite>([](CircleSprite& c) { c.segmentCount = 4; });
    const auto& v = disc->mesh()->vertices();
    ASSERT_EQ(v.size(), 5u);
    // The centre comes first, then the rim from +z by way of +x, -z and -x, at radius 1.
    const Vector3 expected[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (size_t i = 0; i < 5; ++i) ExpectNear(v[i], expected[i], "vertex");
    // A fan around vertex 0. The last triangle goes back to vertex 1, so this disc needs no
    // repeated rim point.
    EXPECT_EQ(disc->mesh()->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}));
    // The whole texture over the disc: the centre at the middle, the rim touching the edges.
    const auto& uv = disc->mesh()->uv();
    EXPECT_NEAR(uv[0].x, 0.5f, 1e-6f);
    EXPECT_NEAR(uv[1].y, 1.f, 1e-6f);
    EXPECT_NEAR(uv[2].x, 1.f, 1e-6f);
    EXPECT_EQ(disc->rect, Vector4(0, 0, 64, 32));  // the zero size became the texture's
}

TEST_F(ShapeSpriteTest, APolarDiscWrapsTheTextureAroundItsCentre) {
    auto* disc = Make<CircleSprite>([](CircleSprite& c) {
        c.segmentCount = 4;
        c.coordinateMode = CircleSprite::CoordinateMode::Polar;
        // The rect is in pixels and its zero width stands for the whole texture. Of the 32 rows it
        // takes 8 to 24, which gives v 0.25 at the centre and 0.75 at the rim.
        c.rect = Vector4(0, 8, 0, 16);
    });
    const auto& v = disc->mesh()->vertices();
    const auto& uv = disc->mesh()->uv();
    // Five spokes for four segments, each a centre vertex at an even index and a rim vertex at the
    // odd one after it.
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(disc->mesh()->triangles().size(), 24u);
    for (int k = 0; k <= 4; ++k) {
        // u grows with the angle in radians, a quarter turn adding pi / 2, which is also the arc
        // length at radius 1.
        EXPECT_NEAR(uv[size_t(2 * k + 1)].x, float(k) * kPi / 2.f, 1e-5f) << k;
        EXPECT_NEAR(uv[size_t(2 * k)].y, 0.25f, 1e-6f);
        EXPECT_NEAR(uv[size_t(2 * k + 1)].y, 0.75f, 1e-6f);
        ExpectNear(v[size_t(2 * k)], Vector3(0.f), "centre");
    }
    // Both points are at the same place but u is 0 on one and 2 pi on the other, so the last
    // segment cannot share the first spoke.
    ExpectNear(v[9], v[1], "the seam repeats the first rim point");
}

TEST_F(ShapeSpriteTest, RingTextureRunsAroundByTileDistanceAndPingPongs) {
    struct Case {
        float tileDistance;
        float rectWidth;
        float expectedStep;  // u per segment
    };
    const float circumferenceStep = 2.f * kPi / 8.f;  // outer radius 1, 8 segments, whole texture
    // Zero lets u follow the distance along the outer edge, and 2 makes each tile 2 units long.
    // From 1 down the value is a share of the way round: 1 fits one tile in 8 segments, 0.5 fits
    // two, so a step is 1/4. A rect width of 0.5 counts as half the texture and halves that step.
    for (Case c : {Case{0.f, 0.f, circumferenceStep}, Case{2.f, 0.f, circumferenceStep / 2.f}, Case{1.f, 0.f, 1.f / 8.f},
                   Case{0.5f, 0.f, 1.f / 4.f}, Case{0.5f, 0.5f, 0.5f / 4.f}}) {
        auto* ring = Make<RingSprite>([&](RingSprite& r) {
            r.segmentCount = 8;
            r.tileDistance = c.tileDistance;
            r.rect = Vector4(0, 0, c.rectWidth, 0);
        });
        const auto& uv = ring->mesh()->uv();
        // Nine spokes of two vertices, the ninth closing the seam, and eight segments of two
        // triangles.
        ASSERT_EQ(uv.size(), 18u);
        EXPECT_EQ(ring->mesh()->triangles().size(), 48u);
        EXPECT_NEAR(uv[2].x - uv[0].x, c.expectedStep, 1e-5f) << c.tileDistance << " " << c.rectWidth;
        EXPECT_FLOAT_EQ(uv[0].y, 0.f);
        EXPECT_FLOAT_EQ(uv[1].y, 1.f);
    }
    // tileDistance 0.5 repeats the texture twice: u reaches 2 at the seam.
    auto* twice = Make<RingSprite>([](RingSprite& r) {
        r.segmentCount = 8;
        r.tileDistance = 0.5f;
    });
    EXPECT_NEAR(twice->mesh()->uv()[16].x, 2.f, 1e-5f);

    auto* bouncing = Make<RingSprite>([](RingSprite& r) {
        r.segmentCount = 8;
        r.tileDistance = 0.25f;  // four times round: half the texture per segment
        r.pingPongTile = true;
    });
    std::vector<float> us;
    for (size_t k = 0; k <= 8; ++k) us.push_back(bouncing->mesh()->uv()[2 * k].x);
    // Up to the edge, back down to the start and up again.
    const std::vector<float> expected{0.f, 0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f, 0.5f, 0.f};
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(us[k], expected[k], 1e-5f) << k;
}

TEST_F(ShapeSpriteTest, AWindowKeepsItsBordersAndSplitsTheTextureInQuarters) {
    auto* window = Make<WindowSprite>([](WindowSprite& w) {
        w.size = Vector2(4, 2);
        w.borderSize = Vector2(0.2f, 0.2f);
    });
    const auto& v = window->Mesh()->vertices();
    // A grid of four by four vertices, row by row from the top left, making nine cells of six
    // indices each.
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(window->Mesh()->triangles().size(), 54u);
    // The border is taken off the half size: -2 + 0.2 = -1.8 across and 1 - 0.2 = 0.8 down from
    // the top.
    EXPECT_NEAR(v[1].x, -1.8f, 1e-6f);
    EXPECT_NEAR(v[2].x, 1.8f, 1e-6f);
    EXPECT_NEAR(v[4].y, 0.8f, 1e-6f);
    EXPECT_NEAR(v[8].y, -0.8f, 1e-6f);
    const auto& uv = window->Mesh()->uv();
    EXPECT_EQ(uv[0], Vector2(0.f, 1.f));
    // Vertex 5 is the inner corner of the top left cell, so that cell covers exactly one quarter
    // of the texture, whatever the border's size.
    EXPECT_EQ(uv[5], Vector2(0.5f, 0.5f));
    EXPECT_EQ(uv[15], Vector2(1.f, 0.f));
}

}  // namespace
