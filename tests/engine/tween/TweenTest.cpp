// Tweens: eased values at sample fractions against the standard formulas, the kinds of tween, their
// clocks, and stopping.
#include "engine/render/RenderFixture.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"

#include <cmath>
#include <functional>

using engine::Color;
using engine::EaseType;
using engine::Tween;
using engine::Vector3;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Four parabolas that meet at height 1. Since n1 is d1 squared, the first arc reaches exactly 1 at
// u = 1/d1. The later arcs dip to 0.75, 0.9375 and 0.984375 at their middles and climb back to 1
// at each boundary: at u = 2/d1 the second gives 0.25 + 0.75.
double BounceOut(double u) {
    const double n1 = 7.5625, d1 = 2.75;
    if (u < 1 / d1) return n1 * u * u;
    if (u < 2 / d1) return n1 * (u - 1.5 / d1) * (u - 1.5 / d1) + 0.75;
    if (u < 2.5 / d1) return n1 * (u - 2.25 / d1) * (u - 2.25 / d1) + 0.9375;
    return n1 * (u - 2.625 / d1) * (u - 2.625 / d1) + 0.984375;
}

// The usual closed forms of the ease curves.
const struct {
    EaseType type;
    std::function<double(double)> f;
} kCurves[] = {
    {EaseType::linear, [](double u) { return u; }},
    {EaseType::easeInQuad, [](double u) { return u * u; }},
    {EaseType::easeOutQuad, [](double u) { return 1 - (1 - u) * (1 - u); }},
    {EaseType::easeInOutQuad, [](double u) { return u < 0.5 ? 2 * u * u : 1 - std::pow(-2 * u + 2, 2) / 2; }},
    {EaseType::easeInCubic, [](double u) { return u * u * u; }},
    {EaseType::easeOutCubic, [](double u) { return 1 - std::pow(1 - u, 3); }},
    {EaseType::easeInOutCubic, [](double u) { return u < 0.5 ? 4 * u * u * u : 1 - std::pow(-2 * u + 2, 3) / 2; }},
    {EaseType::easeInQuart, [](double u) { return std::pow(u, 4); }},
    {EaseType::easeOutQuart, [](double u) { return 1 - std::pow(1 - u, 4); }},
    {EaseType::easeInOutQuart, [](double u) { return u < 0.5 ? 8 * std::pow(u, 4) : 1 - std::pow(-2 * u + 2, 4) / 2; }},
    {EaseType::easeInQuint, [](double u) { return std::pow(u, 5); }},
    {EaseType::easeOutQuint, [](double u) { return 1 - std::pow(1 - u, 5); }},
    {EaseType::easeInOutQuint, [](double u) { return u < 0.5 ? 16 * std::pow(u, 5) : 1 - std::pow(-2 * u + 2, 5) / 2; }},
    {EaseType::easeInSine, [](double u) { return 1 - std::cos(u * kPi / 2); }},
    {EaseType::easeOutSine, [](double u) { return std::sin(u * kPi / 2); }},
    {EaseType::easeInOutSine, [](double u) { return -(std::cos(kPi * u) - 1) / 2; }},
    {EaseType::easeInExpo, [](double u) { return std::pow(2, 10 * u - 10); }},
    {EaseType::easeOutExpo, [](double u) { return 1 - std::pow(2, -10 * u); }},
    {EaseType::easeInOutExpo,
     [](double u) { return u < 0.5 ? std::pow(2, 20 * u - 10) / 2 : (2 - std::pow(2, -20 * u + 10)) / 2; }},
    {EaseType::easeInCirc, [](double u) { return 1 - std::sqrt(1 - u * u); }},
    {EaseType::easeOutCirc, [](double u) { return std::sqrt(1 - (u - 1) * (u - 1)); }},
    {EaseType::easeInOutCirc,
     [](double u) {
         // The split keeps both square roots real: 1 - 4u² is 0 at u = 0.5 and would be -0.44 at
         // 0.6. The halves meet at 0.5.
         return u < 0.5 ? (1 - std::sqrt(1 - 4 * u * u)) / 2 : (std::sqrt(1 - std::pow(-2 * u + 2, 2)) + 1) / 2;
     }},
    {EaseType::easeInBounce, [](double u) { return 1 - BounceOut(1 - u); }},
    {EaseType::easeOutBounce, [](double u) { return BounceOut(u); }},
    {EaseType::easeInOutBounce,
     [](double u) { return u < 0.5 ? (1 - BounceOut(1 - 2 * u)) / 2 : (1 + BounceOut(2 * u - 1)) / 2; }},
    {EaseType::easeInBack, [](double u) { return 2.70158 * u * u * u - 1.70158 * u * u; }},
    {EaseType::easeOutBack, [](double u) { return 1 + 2.70158 * std::pow(u - 1, 3) + 1.70158 * std::pow(u - 1, 2); }},
    {EaseType::easeInOutBack,
     [](double u) {
         // The in-out form uses a larger overshoot constant, about 2.595, than the one-way curves.
         // The halves still join: at u = 0.5 the first gives ((c2 + 1) - c2) / 2 and the second
         // (-1 + 2) / 2, both 0.5.
         const double c2 = 1.70158 * 1.525;
         return u < 0.5 ? (std::pow(2 * u, 2) * ((c2 + 1) * 2 * u - c2)) / 2
                        : (std::pow(2 * u - 2, 2) * ((c2 + 1) * (u * 2 - 2) + c2) + 2) / 2;
     }},
    {EaseType::easeInElastic,
     [](double u) { return -std::pow(2, 10 * u - 10) * std::sin((u * 10 - 10.75) * (2 * kPi / 3)); }},
    {EaseType::easeOutElastic,
     [](double u) { return std::pow(2, -10 * u) * std::sin((u * 10 - 0.75) * (2 * kPi / 3)) + 1; }},
    {EaseType::easeInOutElastic,
     [](double u) {
         // One swing of the sine spans 4.5 units of 20u, or 0.225 of the tween. At u = 0.5 the
         // angle is -1.125 * c5 = -π/2, so the sine is -1 and both halves give 0.5.
         const double c5 = 2 * kPi / 4.5;
         return u < 0.5 ? -(std::pow(2, 20 * u - 10) * std::sin((20 * u - 11.125) * c5)) / 2
                        : (std::pow(2, -20 * u + 10) * std::sin((20 * u - 11.125) * c5)) / 2 + 1;
     }},
};

// Adds object and renderer helpers, and puts back the settings that tests here change.
class TweenTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        // The tween defaults and the time scale are global and outlive a test. Without this reset,
        // the test that stops game time would leave later tweens frozen or on real time.
        Tween::defaultIgnoreTimeScale = false;
        Tween::defaultEase = EaseType::easeOutExpo;
        engine::Time::SetTimeScale(1);
        RenderTest::TearDown();
    }
    engine::GameObject* Thing(const Vector3& at = Vector3(0)) {
        auto* go = engine::GameObject::Create("Thing");
        go->transform().SetPosition(at);
        return go;
    }
    // Sets both the main colour and _TintColor, because ColorTo is tested on the named property
    // and the fades on the main colour. Each call makes its own material, so a parent and child
    // drawn this way share none.
    engine::MeshRenderer* Drawn(engine::GameObject* go, const Color& c) {
        auto m = engine::Material::Create("tinted");
        m->SetColor(c);
        m->SetColor("_TintColor", c);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(m);
        return r;
    }
};

// Every ease, moving 0 -> 100 over one second in steps of a tenth.
TEST_F(TweenTest, EasedPositionsFollowTheStandardCurvesAndEndExactly) {
    std::vector<engine::GameObject*> things;
    // One object for each curve, all started together, so the same ten frames sample the whole
    // table. Object i belongs to kCurves[i], which the checks below rely on.
    for (auto& c : kCurves) {
        things.push_back(Thing());
        Tween::MoveTo(*things.back(), {100, 0, 0}, 1.f, engine::TweenOptions().Ease(c.type));
    }
    for (int step = 1; step <= 10; ++step) {
        Frame(0.1f);
        const double u = step / 10.0;
        for (size_t i = 0; i < things.size(); ++i) {
            // The last step expects the target itself, not the formula: easeOutExpo at u = 1 gives
            // 1 - 2^-10, which would stop at about 99.90.
            const double expected = step == 10 ? 100.0 : 100.0 * kCurves[i].f(u);
            EXPECT_NEAR(things[i]->transform().position().x, expected, 2e-3)
                << *EngineEnumInfo(static_cast<EaseType*>(nullptr)).NameOf(long(kCurves[i].type)) << " at " << u;
        }
    }
    // One frame past the end, so that rounding in ten summed steps of 0.1 can't leave a tween
    // still counted.
    Frame(0.1f);
    for (auto* t : things) EXPECT_EQ(Tween::Count(*t), 0);
}

TEST_F(TweenTest, TheDefaultEaseIsExponentialOut) {
    auto* go = Thing({10, 0, 0});
    Tween::MoveTo(*go, {20, 0, 0}, 2.f);
    Frame(0.25f);
    // A quarter second of two is u = 0.125, so the expected place is 10 + 10 * (1 - 2^-1.25),
    // about 15.8. A linear tween would be at 11.25.
    EXPECT_NEAR(go->transform().position().x, 10 + 10 * (1 - std::pow(2.f, -10 * 0.125f)), 1e-4f);
}

TEST_F(TweenTest, GameTimeStandsStillAtTimeScaleZeroAndRealTimeDoesNot) {
    auto* game = Thing();
    auto* real = Thing();
    auto* byDefault = Thing();
    engine::Time::SetTimeScale(0);
    Tween::MoveTo(*game, {1, 0, 0}, 0.5f, engine::TweenOptions().Ease(EaseType::linear));
    Tween::MoveTo(*real, {1, 0, 0}, 0.5f, engine::TweenOptions().Ease(EaseType::linear).RealTime(true));
    // Changed only after the first two tweens have started. The first of them must still stand
    // still, so a new default must not reach tweens that are already running.
    Tween::defaultIgnoreTimeScale = true;
    Tween::MoveTo(*byDefault, {1, 0, 0}, 0.5f, engine::TweenOptions().Ease(EaseType::linear));
    Frame(0.25f);
    EXPECT_EQ(game->transform().position().x, 0.f);
    // Half of the half-second duration has passed in real time, although the time scale is zero.
    EXPECT_NEAR(real->transform().position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(byDefault->transform().position().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ADelayedTweenStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    auto* go = Thing();
    Tween::MoveBy(*go, {10, 0, 0}, 1.f, engine::TweenOptions().Delay(0.5f).Ease(EaseType::linear));
    Frame(0.25f);
    EXPECT_EQ(go->transform().position().x, 0.f);
    // Moving the object during the delay separates the two possible starting points: a start taken
    // at the call would be 0, one taken when the delay ends is 2.
    go->transform().SetPosition({2, 0, 0});
    Frame(0.25f);  // the delay is over
    EXPECT_EQ(go->transform().position().x, 2.f);
    Frame(0.25f);
    // The move runs from 2 to 12, so a quarter of the way is 4.5. With the start taken at the call
    // it would be 2.5.
    EXPECT_NEAR(go->transform().position().x, 2 + 10 * 0.25f, 1e-4f);
}

TEST_F(TweenTest, FromTweensJumpAtOnceAndComeBack) {
    auto* go = Thing({1, 2, 3});
    go->transform().SetLocalScale({2, 2, 2});
    Tween::MoveFrom(*go, {-9, 2, 3}, 0.2f);
    Tween::ScaleFrom(*go, {0, 0, 0}, 0.2f);
    // Checked before any frame has run: the call itself must put the object at the given values,
    // or it would be drawn once at its old place.
    EXPECT_EQ(go->transform().position(), Vector3(-9, 2, 3));
    EXPECT_EQ(go->transform().localScale(), Vector3(0));
    Frame(0.1f);
    Frame(0.1f);
    // The tweens aim at the values the object had before the call. The match is exact although the
    // default ease's formula falls short of 1 at the end, so the last frame must set the stored
    // value.
    EXPECT_EQ(go->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(go->transform().localScale(), Vector3(2));
}

TEST_F(TweenTest, ScaleByMultipliesAndRotateToTakesTheShortWayRound) {
    auto* go = Thing();
    go->transform().SetLocalScale({2, 3, 1});
    go->transform().SetEulerZ(350);
    // The factors apply to the current scale for each axis: (2, 3, 1) times (2, 0.5, 1) ends at
    // (4, 1.5, 1).
    Tween::ScaleBy(*go, {2, 0.5f, 1}, 0.2f, engine::TweenOptions().Ease(EaseType::linear));
    Tween::RotateTo(*go, {0, 0, 30}, 0.2f, engine::TweenOptions().Ease(EaseType::linear));
    Frame(0.1f);
    // The short way from 350 to 30 is +40 degrees, so half of it reaches 370, which reads as 10.
    // The long way, -320, would be at 190.
    EXPECT_NEAR(go->transform().EulerZ(), 10.f, 1e-3f);  // through 0, not back through 180
    Frame(0.1f);
    EXPECT_EQ(go->transform().localScale(), Vector3(4, 1.5f, 1));
    EXPECT_NEAR(go->transform().EulerZ(), 30.f, 1e-3f);
}

TEST_F(TweenTest, PunchesSwingOutAndSettleWhereTheyStarted) {
    auto* go = Thing({5, 0, 0});
    Tween::PunchScale(*go, {0.25f, 0.25f, 0.25f}, 0.5f);
    Tween::PunchPosition(*go, {0, 1, 0}, 0.5f);
    float biggest = 0.f;
    // 51 frames of 0.01 make 0.51 s, one frame more than the punches last, so the exact checks
    // below read the settled values.
    for (int i = 0; i < 51; ++i) {
        Frame(0.01f);
        biggest = std::max(biggest, go->transform().localScale().x - 1.f);
    }
    // The first swing must reach about the full amount. Sampling every 0.01 s can miss the very
    // top, hence the wide tolerance.
    EXPECT_NEAR(biggest, 0.25f, 0.02f);
    EXPECT_EQ(go->transform().localScale(), Vector3(1));
    EXPECT_EQ(go->transform().position(), Vector3(5, 0, 0));
    // The curve is zero at both ends, so a punch adds nothing when it begins and leaves nothing
    // behind.
    EXPECT_EQ(Tween::PunchCurve(0), 0.f);
    EXPECT_EQ(Tween::PunchCurve(1), 0.f);
}

TEST_F(TweenTest, ShakesStayWithinTheirAmountAndDieAwayToTheStart) {
    auto* go = Thing({0, 0, 0});
    Tween::ShakePosition(*go, {0.5f, 0.25f, 0}, 0.3f);
    Tween::ShakeRotation(*go, {0, 0, 25}, 0.3f);
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        Frame(0.01f);
        Vector3 p = go->transform().position();
        EXPECT_LE(std::fabs(p.x), 0.5f);
        EXPECT_LE(std::fabs(p.y), 0.25f);
        // An axis with no amount must not move at all, so this check is exact.
        EXPECT_EQ(p.z, 0.f);
        // Without this flag a shake that did nothing would pass every limit check.
        moved |= p != Vector3(0);
    }
    Frame(0.01f);
    EXPECT_TRUE(moved);
    EXPECT_EQ(go->transform().position(), Vector3(0));
    // DeltaAngle compares round the circle, since an angle just below zero can read as nearly 360.
    EXPECT_NEAR(engine::math::DeltaAngle(go->transform().EulerZ(), 0), 0.f, 1e-3f);
}

TEST_F(TweenTest, ColourAndAlphaTweensChangeTheRenderersOwnMaterials) {
    auto* go = Thing();
    auto* child = engine::GameObject::Create("Child", &go->transform());
    auto* r = Drawn(go, {1, 1, 1, 1});
    auto* cr = Drawn(child, {1, 1, 1, 1});
    // Kept to show at the end that the tween changed the renderers' own materials and left the
    // shared one white.
    auto shared = r->sharedMaterial();
    Tween::ColorTo(*go, {1, 0, 0, 0.5f}, 0.2f, "_TintColor", engine::TweenOptions().Ease(EaseType::linear));
    Frame(0.1f);
    // Halfway from white to (1, 0, 0, 0.5), each channel is the mean of its two ends: 1, 0.5, 0.5
    // and 0.75. The child's renderer follows, as children are included unless the options say
    // otherwise.
    EXPECT_EQ(r->material()->GetColor("_TintColor"), Color(1, 0.5f, 0.5f, 0.75f));
    EXPECT_EQ(cr->material()->GetColor("_TintColor"), Color(1, 0.5f, 0.5f, 0.75f));
    Frame(0.1f);
    EXPECT_EQ(r->material()->GetColor("_TintColor"), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(shared->GetColor("_TintColor"), Color(1));

    // The main colour's alpha is still 1 here, because ColorTo changed only _TintColor. With
    // children left out, the child must stay at 1 while the parent halves.
    Tween::FadeTo(*go, 0.f, 0.2f, engine::TweenOptions().Ease(EaseType::linear).IncludeChildren(false));
    Frame(0.1f);
    EXPECT_FLOAT_EQ(r->material()->color().a, 0.5f);
    EXPECT_FLOAT_EQ(cr->material()->color().a, 1.f);
    Frame(0.1f);
    // The checks read the child because the parent's alpha has already faded to 0 and would show
    // no change. The child drops to 0 at once and returns to the 1 it had.
    Tween::FadeFrom(*go, 0.f, 0.2f, engine::TweenOptions().Ease(EaseType::linear));
    EXPECT_FLOAT_EQ(cr->material()->color().a, 0.f);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(cr->material()->color().a, 1.f);
    // Takes effect in the call, with no frame run, and reaches the child too.
    Tween::SetAlpha(*go, 0.25f);
    EXPECT_FLOAT_EQ(r->material()->color().a, 0.25f);
    EXPECT_FLOAT_EQ(cr->material()->color().a, 0.25f);
}

TEST_F(TweenTest, StopLeavesTheObjectWhereItIsAndCompletionCallsBackOnce) {
    auto* go = Thing();
    int done = 0;
    Tween::MoveTo(*go, {10, 0, 0}, 1.f, engine::TweenOptions().Ease(EaseType::linear).OnComplete([&] { ++done; }));
    Tween::ScaleTo(*go, {3, 3, 3}, 1.f);
    EXPECT_EQ(Tween::Count(*go), 2);
    Frame(0.25f);
    Tween::Stop(*go);
    EXPECT_EQ(Tween::Count(*go), 0);
    Frame(0.25f);
    // A quarter of the way to 10, where Stop left it. The frame since then must not have moved it.
    EXPECT_NEAR(go->transform().position().x, 2.5f, 1e-4f);
    EXPECT_EQ(done, 0);

    Tween::MoveTo(*go, {0, 0, 0}, 0.1f, engine::TweenOptions().OnComplete([&] { ++done; }));
    Frame(0.1f);
    // A frame after the tween has ended, to show that the completion callback doesn't run again.
    Frame(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(go->transform().position(), Vector3(0));
}

TEST_F(TweenTest, TweensWaitOnInactiveObjectsAndStayWithTheirOriginalWhenCopied) {
    auto* go = Thing();
    Tween::MoveTo(*go, {1, 0, 0}, 0.2f, engine::TweenOptions().Ease(EaseType::linear));
    Frame(0.1f);
    // Copied halfway through the move, so the copy keeps the position 0.5 but takes no tween along
    // and stays there.
    auto* copy = engine::Instantiate(*go);
    go->SetActive(false);
    Frame(0.1f);
    EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-5f);
    go->SetActive(true);
    Frame(0.1f);
    // The frame spent inactive doesn't count towards the duration: one more active frame of 0.1 s
    // supplies the missing half and finishes the move.
    EXPECT_NEAR(go->transform().position().x, 1.f, 1e-5f);
    EXPECT_NEAR(copy->transform().position().x, 0.5f, 1e-5f);
    EXPECT_EQ(Tween::Count(*copy), 0);
}

}  // namespace
