/*
 * Builds line colliders from points, breaks segments out of them and checks which segments remain
 * and where the break effect appears. Segments are made when the object is enabled, given a
 * terrain on its layer, and stay as they are until it is broken or switched off. The breaking
 * tests first hand BreakLine a contact they fill in themselves; the plank tests then reach it
 * through a body's pre-collision callback during real steps. Effects come from the pool, so their
 * number is read from its table.
 */
#include "WorldTest.h"

#include "core/Pool.h"

using engine::GameObject;
using engine::Vector3;
using Contact = GeometryUtils::ContactInfo;

namespace {

class LineColliderTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The pool has to be there before a line breaks, since the tests look for the spawned
        // effect in its table.
        GameObject::Create("Pool")->AddComponent<Pool>();
        effect = GameObject::Create("Splinters", &holder->transform());
    }
    GameObject* effect = nullptr;
};

TEST_F(LineColliderTest, SegmentsAreFixedInWorldSpaceWhenEnabled) {
    MakeFlat(-20.f);
    auto* go = GameObject::Create("Plank");
    // Kept inactive while position, rotation and points are set, because enabling is what turns
    // them into segments.
    go->SetActive(false);
    go->transform().SetPosition({10, 2, 0});
    go->transform().SetRotation(engine::math::AngleAxisZ(90.f));
    auto* line = go->AddComponent<LineCollider>();
    line->points = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    go->SetActive(true);
    ASSERT_EQ(line->Lines().size(), 2u);
    // A quarter turn takes local (1, 0) to (0, 1) and (3, 0) to (0, 3); with the offset (10, 2)
    // the second segment runs from (10, 3) to (10, 5).
    EXPECT_NEAR(line->Lines()[1]->pointA.y, 3.f, 1e-5f);
    EXPECT_NEAR(line->Lines()[1]->pointB.y, 5.f, 1e-5f);
    EXPECT_NEAR(line->Lines()[1]->pointB.x, 10.f, 1e-5f);
    go->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(line->Lines()[1]->pointB.x, 10.f, 1e-5f) << "the segments do not follow the object";

    EXPECT_TRUE(MakeLine({{0, 0, 0}})->Lines().empty()) << "one point makes no segment";
    go->SetActive(false);
    EXPECT_TRUE(line->Lines().empty());
}

TEST_F(LineColliderTest, WithoutATerrainOnItsLayerNothingIsBuilt) {
    LineCollider* line = MakeLine({{0, 0, 0}, {4, 0, 0}});
    EXPECT_TRUE(line->Lines().empty());
}

TEST_F(LineColliderTest, BreakingLeavesAGapWhereTheBodyTouched) {
    struct Case {
        const char* what;
        float length, touchX;
        bool subdivide, withEffect;
        float gapCentre;
        std::vector<std::pair<float, float>> left;  // remaining segments, x from and to
    };
    // The gap is 2 wide and is shifted to stay on the segment: a touch at 0.3 moves its centre to
    // 1, so 0 to 2 goes and no sliver is left at the start. At length 1.5 the gap covers
    // everything. Without subdivisions the whole segment goes, and without an effect the line does
    // not break at all.
    for (const Case& c : {
             Case{"in the middle", 10, 5, true, true, 5, {{0, 4}, {6, 10}}},
             Case{"near the start", 10, 0.3f, true, true, 1, {{2, 10}}},
             Case{"near the end", 10, 9.8f, true, true, 9, {{0, 8}}},
             Case{"shorter than the gap", 1.5f, 0.75f, true, true, 1, {}},
             Case{"without subdivisions", 10, 5, false, true, 5, {}},
             Case{"without a break effect", 10, 5, true, false, 0, {{0, 10}}},
         }) {
        SCOPED_TRACE(c.what);
        // The reset clears the effects of the previous case, and SetUp makes a new pool and effect
        // prefab, so the counts below start from zero.
        engine::World::Reset();
        SetUp();
        MakeFlat(-20.f);
        LineCollider* line = MakeLine({{0, 0, 0}, {c.length, 0, 0}}, [&](LineCollider& l) {
            l.allowSubdivisions = c.subdivide;
            if (c.withEffect) l.breakEffect = effect;
        });
        CircleCollider* body = MakeBody({c.touchX, 3, 0}, {0, 0, 0});
        Contact contact;
        contact.position = Vector3(c.touchX, 0.5f, 0);
        contact.normal = Vector3(0, 1, 0);
        contact.collider = line;
        // Names the segment to break; the body hangs above and no step runs, so this contact is
        // the whole input.
        contact.colliderLine = line->Lines()[0];
        line->BreakLine(contact, *body);

        ASSERT_EQ(line->Lines().size(), c.left.size());
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_NEAR(line->Lines()[i]->pointA.x, c.left[i].first, 1e-5f);
            EXPECT_NEAR(line->Lines()[i]->pointB.x, c.left[i].second, 1e-5f);
        }
        PoolTable* table = Pool::GetTable(effect);
        ASSERT_EQ(table->ActiveCount(), c.withEffect ? 1 : 0);
        if (c.withEffect) {
            const auto& splinters = table->ActiveObjects()[0];
            EXPECT_NEAR(splinters->transform().position().x, c.gapCentre, 1e-5f);
            EXPECT_NEAR(splinters->transform().up().y, 1.f, 1e-5f);
        }
    }
}

TEST_F(LineColliderTest, ReEnablingRestoresABrokenPolyline) {
    MakeFlat(-20.f);
    LineCollider* line = MakeLine({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, [&](LineCollider& l) { l.breakEffect = effect; });
    CircleCollider* body = MakeBody({5, 3, 0}, {0, 0, 0});
    Contact contact;
    contact.position = Vector3(5, 0.5f, 0);
    contact.normal = Vector3(0, 1, 0);
    contact.colliderLine = line->Lines()[0];
    line->BreakLine(contact, *body);
    // Subdivisions are off unless asked for, so all of 0 to 10 is gone and 10 to 20 remains. The
    // points are untouched, which is why enabling again brings back both segments.
    ASSERT_EQ(line->Lines().size(), 1u);
    line->gameObject().SetActive(false);
    line->gameObject().SetActive(true);
    EXPECT_EQ(line->Lines().size(), 2u);
}

// A breakable plank: bodies in the air that hit it faster than its maxSpeed smash through, as the
// player's forms do.
class BreakablePlankTest : public LineColliderTest {
protected:
    // Returning true lets the normal collision response happen; returning false after BreakLine
    // lets the body pass through. A body already on the ground does not break the line.
    static void BreakOnHardImpact(CircleCollider& body) {
        engine::Ref<CircleCollider> self(&body);
        body.OnPreCollision.Add(&body, [self](Contact c) {
            LineCollider* line = c.collider.Get();
            if (!line || !self || self->OnGround()) return true;
            // The normal speed is negative on approach, hence the minus. An impact at exactly
            // maxSpeed still holds.
            if (!(line->maxSpeed < -c.normalSpeed)) return true;
            line->BreakLine(c, *self);
            return false;
        });
    }
};

TEST_F(BreakablePlankTest, APlankHoldsBelowItsSpeedAndBreaksAboveIt) {
    for (float speed : {10.f, 30.f}) {
        SCOPED_TRACE(speed);
        engine::World::Reset();
        SetUp();
        MakeFlat(-20.f);
        LineCollider* plank = MakeLine({{-5, 0, 0}, {5, 0, 0}}, [&](LineCollider& l) {
            l.maxSpeed = 15.f;
            l.breakEffect = effect;
        });
        CircleCollider* body = MakeBody({0, 1.f, 0}, {0, -speed, 0}, [](CircleCollider& b) { b.gravity = 0.f; });
        BreakOnHardImpact(*body);
        // Enough steps for either speed to reach the plank and for the drawn position, which lags
        // by one, to show the result.
        for (int i = 0; i < 3; ++i) Step();
        if (speed < 15.f) {
            EXPECT_EQ(plank->Lines().size(), 1u);
            EXPECT_TRUE(body->OnGround());
            EXPECT_NEAR(body->transform().position().y, 0.5f, 1e-4f);
        } else {
            // The plank is a single segment without subdivisions, so breaking it leaves nothing.
            EXPECT_TRUE(plank->Lines().empty());
            EXPECT_LT(body->transform().position().y, 0.f) << "through the gap";
            EXPECT_EQ(Pool::GetTable(effect)->ActiveCount(), 1);
        }
    }
}

}  // namespace
