// The components that tween their object when it is enabled: each starts one tween per enabling,
// only the scale punch stops what runs on its object first, and the scale-from and scale-to reach
// their sizes in their time.
#include "gui/TweenOnEnable.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TweenOnEnableTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    static void Run(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) engine::World::Get().Step(1.f / 60.f);
    }
    template <class T>
    static engine::GameObject& Make() {
        auto* go = engine::GameObject::Create("Tweened");
        go->SetActive(false);
        go->AddComponent<T>();
        return *go;
    }
    // Enables the object twice, a little apart, and counts the tweens running after each.
    static std::vector<int> TweensAfterTwoEnablings(engine::GameObject& go) {
        std::vector<int> counts;
        for (int i = 0; i < 2; ++i) {
            go.SetActive(false);
            go.SetActive(true);
            Run(0.05f);
            counts.push_back(engine::Tween::Count(go));
        }
        return counts;
    }
};

TEST_F(TweenOnEnableTest, EachEnablingStartsOneTweenAndOnlyTheScalePunchReplacesTheLast) {
    struct Case {
        const char* what;
        std::function<engine::GameObject&()> make;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {"colour fade", []() -> engine::GameObject& { return Make<TweenColorTo>(); }, {1, 2}},
        {"position punch", []() -> engine::GameObject& { return Make<TweenPunchPosition>(); }, {1, 2}},
        {"scale punch", []() -> engine::GameObject& { return Make<TweenPunchScale>(); }, {1, 1}},
        {"position shake", []() -> engine::GameObject& { return Make<TweenShakePosition>(); }, {1, 2}},
        {"rotation shake", []() -> engine::GameObject& { return Make<TweenShakeRotation>(); }, {1, 2}},
        {"scale shake", []() -> engine::GameObject& { return Make<TweenShakeScale>(); }, {1, 2}},
        {"scale to", []() -> engine::GameObject& { return Make<TweenScaleTo>(); }, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TweensAfterTwoEnablings(c.make()), c.counts);
    }
}

TEST_F(TweenOnEnableTest, ScaleFromGrowsFromNothingAndScaleToShrinksToNothingInHalfASecond) {
    auto& grow = Make<TweenScaleFrom>();
    grow.transform().SetLocalScale(engine::Vector3(2.f));
    grow.SetActive(true);
    EXPECT_LT(grow.transform().localScale().x, 0.1f);
    Run(0.6f);
    EXPECT_NEAR(grow.transform().localScale().x, 2.f, 1e-3f);

    auto& shrink = Make<TweenScaleTo>();
    shrink.SetActive(true);
    Run(0.6f);
    EXPECT_NEAR(shrink.transform().localScale().x, 0.f, 1e-3f);
}

}  // namespace
