// Scenery's idle motion over time: bobbing and swaying on real time, spinning and drifting on game
// time, and leaning into the direction a parent carries an object.
#include "world/SceneryMotion.h"

#include "WorldTest.h"

#include <cmath>

namespace {

using engine::Vector3;

constexpr float kPi = 3.14159265358979f;

// The signed angle about z, in (-180, 180].
float SignedZ(const engine::Quaternion& q) {
    const float z = engine::math::EulerZ(q);
    return z > 180.f ? z - 360.f : z;
}

// A hover whose drawn frequencies and phases the test can read.
class HoverProbe : public Hover {
public:
    float Frequency1() const { return m_hoverFrequency1; }
    float Offset1() const { return m_hoverOffset1; }
    float Frequency2() const { return m_hoverFrequency2; }
    float Offset2() const { return m_hoverOffset2; }
};

class SceneryMotionTest : public worldtest::WorldTest {
protected:
    void TearDown() override {
        engine::Time::SetTimeScale(1.f);
        WorldTest::TearDown();
    }
    template <class T>
    T* Make(const Vector3& position, const std::function<void(T&)>& tune = {}, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create("Prop", parent);
        go->SetActive(false);
        go->transform().SetLocalPosition(position);
        auto* c = go->AddComponent<T>();
        if (tune) tune(*c);
        go->SetActive(true);
        return c;
    }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(dt);
    }
};

TEST_F(SceneryMotionTest, HoverBobsAboutItsPlaceOnRealTimeThroughPauses) {
    auto* hover = Make<HoverProbe>(Vector3(3.f, 4.f, 5.f), [](HoverProbe& h) { h.hoverMagnitude = 0.5f; });
    auto* still = Make<Hover>(Vector3(1.f, 1.f, 1.f), [](Hover& h) { h.hoverMagnitude = 0.f; });
    engine::World::Get().Step(0.05f);
    // Frequencies and phases are drawn within their ranges: a phase within one period either way.
    for (auto [f, o] : {std::pair{hover->Frequency1(), hover->Offset1()}, std::pair{hover->Frequency2(), hover->Offset2()}}) {
        EXPECT_GE(f, 0.25f);
        EXPECT_LE(f, 0.5f);
        EXPECT_LE(std::abs(o), 1.f / f + 1e-6f);
    }
    struct Case {
        float timeScale;
        int frames;
    };
    for (Case c : {Case{1.f, 1}, Case{1.f, 13}, Case{0.f, 7}, Case{0.25f, 30}, Case{1.f, 41}}) {
        engine::Time::SetTimeScale(c.timeScale);
        Frames(c.frames, 0.05f);
        const float t = float(engine::Time::realtimeSinceStartup());
        const Vector3 p = hover->transform().localPosition();
        EXPECT_NEAR(p.x, 3.f + std::sin(hover->Frequency1() * (t + hover->Offset1()) * kPi) * 0.5f, 1e-4f) << t;
        EXPECT_NEAR(p.y, 4.f + std::sin(hover->Frequency2() * (t + hover->Offset2()) * kPi) * 0.5f, 1e-4f) << t;
        EXPECT_FLOAT_EQ(p.z, 5.f);
        EXPECT_EQ(still->transform().localPosition(), Vector3(1.f, 1.f, 1.f));
    }
}

TEST_F(SceneryMotionTest, HoverRotateSwaysWithinItsMagnitudeAboutItsAxisAndStillBobs) {
    // One frequency, so half a period (1 / f seconds) turns the sway to its opposite.
    auto* sway = Make<HoverRotate>(Vector3(0.f), [](HoverRotate& h) {
        h.rotateFrequencyMin = h.rotateFrequencyMax = 0.5f;
        h.rotateMagnitude = 20.f;
        h.hoverMagnitude = 0.3f;
    });
    sway->transform().SetLocalRotation(engine::math::AngleAxisZ(10.f));
    auto* level = Make<HoverRotate>(Vector3(0.f), [](HoverRotate& h) { h.rotateMagnitude = 0.f; });
    engine::World::Get().Step(0.05f);
    bool moved = false;
    for (float wait : {0.1f, 0.35f, 0.8f, 1.3f}) {
        Frames(int(std::round(wait / 0.05f)), 0.05f);
        const float a = SignedZ(sway->transform().localRotation()) - 10.f;
        EXPECT_LE(std::abs(a), 20.f + 1e-3f) << wait;
        const Vector3 p = sway->transform().localPosition();
        EXPECT_LE(std::abs(p.x), 0.3f + 1e-5f);
        EXPECT_LE(std::abs(p.y), 0.3f + 1e-5f);
        moved = moved || p != Vector3(0.f);
        Frames(40, 0.05f);  // 2 s: half a period of the sway
        EXPECT_NEAR(SignedZ(sway->transform().localRotation()) - 10.f, -a, 1e-2f) << wait;
        // Only about its forward axis: its forward stays forward.
        EXPECT_NEAR(glm::dot(sway->transform().forward(), Vector3(0.f, 0.f, 1.f)), 1.f, 1e-5f);
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(SignedZ(level->transform().localRotation()), 0.f, 1e-4f);
}

TEST_F(SceneryMotionTest, RotatorSpinsAboutItsOwnAxisOnGameTime) {
    // A disc turned to face the camera spins about its own up axis, which points at the camera.
    auto* spin = Make<Rotator>(Vector3(0.f), [](Rotator& r) { r.speed = 30.f; });
    spin->transform().SetRotation(glm::angleAxis(glm::radians(-90.f), Vector3(1.f, 0.f, 0.f)));
    const Vector3 axis = spin->transform().up();
    engine::World::Get().Step(0.f);
    struct Case {
        float timeScale;
        int frames;
        float angle;  // degrees turned from the start, after this case
    };
    for (Case c : {Case{1.f, 10, 15.f}, Case{0.f, 10, 15.f}, Case{0.5f, 20, 30.f}, Case{1.f, 60, 120.f}}) {
        engine::Time::SetTimeScale(c.timeScale);
        Frames(c.frames, 0.05f);
        EXPECT_NEAR(glm::length(spin->transform().up() - axis), 0.f, 1e-4f);
        // The disc's right axis has turned in the screen plane by the angle.
        const Vector3 r = spin->transform().right();
        const float turned = std::atan2(-r.y, r.x) * 180.f / kPi;
        EXPECT_NEAR(turned, std::remainder(c.angle, 360.f), 0.05f) << c.angle;
    }
}

TEST_F(SceneryMotionTest, TranslatorMovesAtItsVelocityOnGameTime) {
    auto* drift = Make<Translator>(Vector3(1.f, 2.f, 3.f), [](Translator& t) { t.velocity = Vector3(4.f, -2.f, 0.f); });
    engine::World::Get().Step(0.f);
    struct Case {
        float timeScale;
        int frames;
        Vector3 position;
    };
    for (Case c : {Case{1.f, 20, {5.f, 0.f, 3.f}}, Case{0.f, 20, {5.f, 0.f, 3.f}}, Case{0.5f, 40, {9.f, -2.f, 3.f}}}) {
        engine::Time::SetTimeScale(c.timeScale);
        Frames(c.frames, 0.05f);
        const Vector3 p = drift->transform().position();
        EXPECT_NEAR(glm::length(p - c.position), 0.f, 1e-4f) << c.position.x;
    }
}

TEST_F(SceneryMotionTest, SecondaryMotionLeansIntoItsTravelWithinItsLimit) {
    auto* parentObject = engine::GameObject::Create("Carrier");
    engine::Transform& carrier = parentObject->transform();
    // A filter that reaches the target within one 0.2 s frame.
    auto* lean = Make<SecondaryMotion>(Vector3(0.f), [](SecondaryMotion& s) { s.rotationFilter = 5.f; }, &carrier);
    auto* limited = Make<SecondaryMotion>(Vector3(0.f, 2.f, 0.f), [](SecondaryMotion& s) { s.rotationLimit = 30.f; },
                                          &carrier);
    engine::World::Get().Step(0.f);
    struct Case {
        Vector3 move;   // the carrier's move this frame
        float lean;     // the free object's angle about z afterwards
        float limited;  // the angle of the one held within 30 degrees of its carrier
    };
    const Case cases[] = {
        {{1.f, 0.f, 0.f}, 0.f, 0.f},       // right: upright
        {{1.f, -1.f, 0.f}, -45.f, -30.f},  // down and right: tilted to the right
        {{0.1f, 0.f, 0.f}, -45.f, -30.f},  // below the threshold: the target stays
        {{-0.1f, 1.f, 0.f}, 90.f, 30.f},   // with the move before, straight up: a quarter anticlockwise
        {{1.f, 1.f, 0.f}, 45.f, 30.f},
    };
    for (const Case& c : cases) {
        carrier.SetPosition(carrier.position() + c.move);
        engine::World::Get().Step(0.2f);
        EXPECT_NEAR(SignedZ(lean->transform().rotation()), c.lean, 0.05f) << c.move.x << "," << c.move.y;
        EXPECT_NEAR(SignedZ(limited->transform().rotation()), c.limited, 0.05f) << c.move.x << "," << c.move.y;
    }
    // Frozen, it keeps its lean until it is enabled again, which stands it upright.
    lean->Freeze();
    carrier.SetPosition(carrier.position() + Vector3(1.f, -3.f, 0.f));
    engine::World::Get().Step(0.2f);
    EXPECT_NEAR(SignedZ(lean->transform().rotation()), 45.f, 0.05f);
    lean->SetEnabled(false);
    lean->SetEnabled(true);
    carrier.SetPosition(carrier.position() + Vector3(0.1f, 0.f, 0.f));
    engine::World::Get().Step(0.2f);
    EXPECT_NEAR(SignedZ(lean->transform().rotation()), 0.f, 0.05f);
}

TEST_F(SceneryMotionTest, SecondaryMotionSmoothsTowardsItsTarget) {
    auto* parentObject = engine::GameObject::Create("Carrier");
    auto* lean = Make<SecondaryMotion>(Vector3(0.f), {}, &parentObject->transform());
    engine::World::Get().Step(0.f);
    parentObject->transform().SetPosition(Vector3(1.f, -1.f, 0.f));
    // Each 0.05 s frame closes a quarter of the gap: the lean grows and never overshoots.
    float last = 0.f;
    for (int i = 0; i < 30; ++i) {
        engine::World::Get().Step(0.05f);
        const float a = SignedZ(lean->transform().rotation());
        EXPECT_LE(a, last + 1e-4f) << i;
        EXPECT_GE(a, -45.f - 1e-3f) << i;
        last = a;
    }
    EXPECT_NEAR(last, -45.f, 0.1f);
}

}  // namespace
