// Caves grown over a flat slope: the zones of the roof, a steep surface cutting the cave short, the
// tunnel under the roof, the strips shown when it is built, its objects and the mouths' spawn-free spans.
#include "WorldTest.h"

#include "core/Pool.h"
#include "world/Cave.h"
#include "world/SpawnManager.h"

#include <cmath>

using engine::GameObject;
using engine::Vector3;

namespace {

class CaveTest : public worldtest::WorldTest {
protected:
    // On level ground with the defaults: the tunnel's height at segment i, and the full roof over it.
    static float tunnelAt(int i) { return 10.f + 3.f * std::sin(float(i - 10) / 10.f * engine::math::kPi / 2.f); }
    static float roofAt(int i) { return std::max(4.f, 10.f - (tunnelAt(i) - 10.f)); }

    Terrain* terrain = nullptr;
    SpawnManager* spawner = nullptr;
    float x0 = 40.f;  // where caves stand: ahead of the view, where the spawner has not walked yet

    void SetUp() override {
        WorldTest::SetUp();
        GameObject::Create("Pool")->AddComponent<Pool>();
        terrain = MakeFlat(0.f, [](Terrain& t) { t.lookAheadSegmentCount = 300; });
        auto* go = GameObject::Create("SpawnManager");
        go->SetActive(false);
        spawner = go->AddComponent<SpawnManager>();
        spawner->isPrimary = true;
        spawner->spawnDistance = 10;
        go->SetActive(true);
    }

    Cave* MakeCave(const std::function<void(Cave&)>& tune = {}) {
        auto* go = GameObject::Create("Cave");
        go->SetActive(false);
        go->transform().SetPosition(Vector3(x0, 0.f, 0.f));
        auto* cave = go->AddComponent<Cave>();
        if (tune) tune(*cave);
        go->SetActive(true);
        return cave;
    }
    SpawnParams* MakeRule(const char* name, int radius, float separation) {
        auto* prefab = GameObject::Create(name, &holder->transform());
        auto* p = GameObject::Create(std::string(name) + " rule", &holder->transform())->AddComponent<SpawnParams>();
        p->prefabs.push_back(prefab);
        p->radius = radius;
        p->minSeparation = p->maxSeparation = separation;
        p->maxActiveSpawns = 1000;
        p->minSlope = -90.f;
        return p;
    }
    static std::vector<float> SpawnedX(const SpawnParams* rule) {
        std::vector<float> xs;
        for (auto& ref : Pool::GetTable(rule->prefabs[0].Get())->ActiveObjects())
            if (GameObject* go = ref.Get(); go && go->activeSelf()) xs.push_back(go->transform().position().x);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

TEST_F(CaveTest, AFullCaveHasItsMouthsARoofOfPointsAndATunnelUnderIt) {
    Cave* cave = MakeCave();
    EXPECT_FALSE(cave->TunnelStrip().meshRenderer->enabled());
    cave->Grow();
    ASSERT_TRUE(cave->Generated());
    EXPECT_EQ(cave->CurrentSegmentIndex(), 201);  // positions i = 0 ... 200
    EXPECT_EQ(cave->CurrentMaxSegments(), 200);
    ASSERT_EQ(cave->PointCount(), 187);  // the roof from i = 10 to i = 196
    const auto& top = cave->TopPoints();
    const auto& bottom = cave->BottomPoints();
    const auto& ground = cave->GroundPoints();
    EXPECT_FLOAT_EQ(top[0].x, x0 + 10.f);
    EXPECT_FLOAT_EQ(top[186].x, x0 + 196.f);
    EXPECT_FLOAT_EQ(cave->BoundsMin().x, x0);
    EXPECT_FLOAT_EQ(cave->BoundsMax().x, x0 + 200.f);

    // Roof thickness (top above the ceiling) by zone; the ceiling is the tunnel above the ground.
    struct Case {
        int i;
        float thickness;
    };
    const Case cases[] = {
        {10, 0.f},                                                                   // entrance: no thickness
        {35, roofAt(35) * std::sin(0.5f * engine::math::kPi / 2.f)},                 // half-way thickening
        {60, roofAt(60)},                                                            // full from E + C
        {100, roofAt(100)},                                                          // middle
        {186, roofAt(186) * std::sin((1.f - 10.f / 20.f) * engine::math::kPi / 2.f)},  // half-way thinning
        {196, 0.f},                                                                  // exit: none again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        const size_t k = size_t(c.i - 10);
        EXPECT_NEAR(top[k].y - bottom[k].y, c.thickness, 1e-3f);
        EXPECT_NEAR(bottom[k].y - ground[k].y, tunnelAt(c.i), 1e-3f);
        EXPECT_FLOAT_EQ(ground[k].y, 0.f);
    }
    // Bodies ride over the roof and through the tunnel.
    float h = 0.f;
    Vector3 n;
    ASSERT_TRUE(terrain->GetHeight(x0 + 100.f, h));
    EXPECT_NEAR(h, top[90].y, 1e-3f);
    ASSERT_TRUE(terrain->GetHeightAndNormal(Vector3(x0 + 100.f, 3.f, 0.f), h, n));
    EXPECT_FLOAT_EQ(h, 0.f);
    EXPECT_TRUE(terrain->IsPointInCave(Vector3(x0 + 100.f, 3.f, 0.f)));

    // The strips are shown, their unwritten rest folded onto their last point.
    struct Strip {
        const Cave::CaveMeshStrip* strip;
        size_t vertices, triangles;
    };
    for (const Strip& s : {Strip{&cave->TunnelStrip(), 603, 2400}, Strip{&cave->DetailStrip(), 374, 1116},
                           Strip{&cave->SurfaceStrip(), 561, 2232}, Strip{&cave->EdgeStrip(), 374, 1116}}) {
        EXPECT_TRUE(s.strip->meshRenderer->enabled());
        EXPECT_EQ(s.strip->mesh->vertices().size(), s.vertices);
        EXPECT_EQ(s.strip->mesh->triangles().size(), s.triangles);
        EXPECT_EQ(s.strip->m_vertexIndex, int(s.vertices));
    }
    // The surface strip's top row is the roof's top, local to the cave.
    EXPECT_EQ(cave->SurfaceStrip().vertices[3 * 90], top[90] - Vector3(x0, 0.f, 0.f));
    // The tunnel texture repeats ten times along the cave.
    EXPECT_NEAR(cave->TunnelStrip().uvs[3 * 200].x, 10.f, 1e-3f);

    cave->gameObject().SetActive(false);
    EXPECT_FALSE(cave->SurfaceStrip().meshRenderer->enabled());
    ASSERT_TRUE(terrain->GetHeight(x0 + 100.f, h));
    EXPECT_FLOAT_EQ(h, 0.f);
}

TEST_F(CaveTest, ASteepSurfaceUnderTheMiddleCutsTheCaveShort) {
    struct Case {
        int i;         // segment whose surface is steep
        int segments;  // the cave's count afterwards
    };
    for (const Case c : {Case{60, 200}, Case{61, 67}, Case{120, 126}, Case{175, 181}, Case{176, 200}}) {
        SCOPED_TRACE(c.i);
        // A short steep drop centred on the segment's x.
        const float x = x0 + float(c.i);
        LineCollider* drop = MakeLine({{x - 0.25f, 0.f, 0.f}, {x + 0.25f, -1.f, 0.f}}, [](LineCollider& l) { l.isTerrain = true; });
        Cave* cave = MakeCave();
        cave->Grow();
        ASSERT_TRUE(cave->Generated());
        EXPECT_EQ(cave->CurrentMaxSegments(), c.segments);
        EXPECT_EQ(cave->PointCount(), c.segments - 4 - 10 + 1);
        const auto& top = cave->TopPoints();
        const auto& bottom = cave->BottomPoints();
        EXPECT_NEAR(top[size_t(cave->PointCount() - 1)].y, bottom[size_t(cave->PointCount() - 1)].y, 1e-3f);
        if (c.segments < 200) {
            // The thinning starts on the steep segment and takes two: half-way on the next one.
            const size_t k = size_t(c.i + 1 - 10);
            EXPECT_NEAR(top[k].y - bottom[k].y, roofAt(c.i + 1) * std::sin(engine::math::kPi / 4.f), 1e-3f);
        }
        const auto& spans = spawner->SpawnAvoidances();
        ASSERT_GE(spans.size(), 2u);
        EXPECT_FLOAT_EQ(spans.back().startPos.x, x0 + float(c.segments - 4 - 3));
        EXPECT_FLOAT_EQ(spans.back().endPos.x, x0 + float(c.segments));
        engine::Destroy(&cave->gameObject());
        engine::Destroy(&drop->gameObject());
        engine::World::Get().Step(0.f);
    }
}

TEST_F(CaveTest, TheMouthsKeepForegroundSpawnsAwayButTheRoofsMiddleDoesNot) {
    MakeCave()->Grow();
    const auto& spans = spawner->SpawnAvoidances();
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_FLOAT_EQ(spans[0].startPos.x, x0);
    EXPECT_FLOAT_EQ(spans[0].endPos.x, x0 + 13.f);  // the entrance and three segments of roof
    EXPECT_FLOAT_EQ(spans[1].startPos.x, x0 + 193.f);
    EXPECT_FLOAT_EQ(spans[1].endPos.x, x0 + 200.f);
    EXPECT_FLOAT_EQ(spans[1].startPos.y, 0.f) << "on the ground";
}

TEST_F(CaveTest, ACaveAtTheEndOfTheTerrainGrowsAsItExtendsAndCollidesBeforeItShows) {
    Cave* cave = MakeCave([&](Cave& c) {
        c.transform().SetPosition(Vector3(terrain->Chunks().back()->points.back().x - 60.f, 0.f, 0.f));
    });
    const float start = cave->transform().position().x;
    cave->Grow();
    EXPECT_FALSE(cave->Generated());
    EXPECT_GT(cave->PointCount(), 30);
    EXPECT_FALSE(cave->SurfaceStrip().meshRenderer->enabled());
    float h = 0.f;
    ASSERT_TRUE(terrain->GetHeight(start + 40.f, h));
    EXPECT_GT(h, 10.f) << "the roof already answers";
    // The view moves on and the terrain with it.
    for (int frame = 0; frame < 400 && !cave->Generated(); ++frame) {
        camera->transform().SetPosition(camera->transform().position() + Vector3(1.f, 0.f, 0.f));
        engine::World::Get().Step(1.f / 60.f);
    }
    EXPECT_TRUE(cave->Generated());
    EXPECT_EQ(cave->PointCount(), 187);
}

TEST_F(CaveTest, CeilingAndGroundObjectsKeepTheirRadiusFromTheRoofsEnds) {
    SpawnParams* ceiling = MakeRule("icicle", 3, 10.f);
    ceiling->matchSlopeRotation = false;
    SpawnParams* ground = MakeRule("rock", 2, 0.5f);  // a step that rounds to nothing still moves on
    Cave* cave = MakeCave([&](Cave& c) {
        c.ceilingSpawnParams = ceiling;
        c.groundSpawnParams = ground;
    });
    cave->Grow();
    const std::vector<float> icicles = SpawnedX(ceiling);
    const std::vector<float> rocks = SpawnedX(ground);
    ASSERT_FALSE(icicles.empty());
    ASSERT_FALSE(rocks.empty());
    const float first = x0 + 10.f, last = x0 + 196.f;
    EXPECT_GE(icicles.front(), first + 3.f);
    EXPECT_LT(icicles.back(), last - 3.f + 0.5f);
    EXPECT_GE(rocks.front(), first + 2.f);
    EXPECT_LT(rocks.back(), last - 2.f + 0.5f);
    EXPECT_EQ(rocks.size(), size_t(187 - 2 * 2)) << "one rock per point between the ends";
    for (size_t j = 1; j < icicles.size(); ++j) EXPECT_FLOAT_EQ(icicles[j] - icicles[j - 1], 10.f);
}

TEST_F(CaveTest, SceneDataThatWouldDivideByZeroOrIndexPastTheLinesIsRefused) {
    struct Case {
        std::function<void(Cave&)> tune;
        const char* field;
    };
    const Case cases[] = {{[](Cave& c) { c.entranceSegments = 0; }, "entranceSegments"},
                          {[](Cave& c) { c.exitCurveSegments = 0; }, "exitCurveSegments"},
                          {[](Cave& c) { c.maxSegments = 12; }, "maxSegments"},
                          {[](Cave& c) {
                               c.entranceCurveSegments = 1;
                               c.truncatedExitCurveSegments = 1;
                               c.spawnAvoidanceBufferSegments = 5;
                           },
                           "truncatedExitCurveSegments"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto* go = GameObject::Create("Cave");
        go->SetActive(false);
        auto* cave = go->AddComponent<Cave>();
        c.tune(*cave);
        engine::FieldErrors errors;
        cave->Validate(errors);
        bool named = false;
        for (const auto& e : errors.Entries()) named = named || e.field == c.field;
        EXPECT_TRUE(named);
    }
}

}  // namespace
