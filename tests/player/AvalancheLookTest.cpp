// The game's avalanches keep their rolling cap over the trail's head while the trail grows taller
// on a long run: the effects clip, advanced one second per difficulty step, scales the cap with
// the trail height the steps reach.
#include "player/Avalanche.h"

#include "world/WorldTest.h"

#include "engine/render/Animation.h"

namespace {

class AvalancheLookTest : public worldtest::WorldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AvalancheLookTest, TheBillowCapGrowsWithTheTrailHeightOfEachStep) {
    engine::GameObject* prefab = engine::World::Get().LoadTemplate(GetParam());
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* go = engine::Instantiate(*prefab, engine::Vector3(0.f), engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    const Avalanche* avalanche = go->GetComponent<Avalanche>();
    ASSERT_NE(avalanche, nullptr);
    engine::Animation* anim = avalanche->effectsAnim.Get();
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->clip.Get()) << "the effects clip that grows the cap";
    const std::string clip = anim->clip.Get()->name();
    engine::Transform* billows = anim->transform().Find("Billows");
    ASSERT_NE(billows, nullptr);

    auto capTopAt = [&](float time) {
        engine::AnimationState* state = anim->GetState(clip);
        state->time = time;
        anim->Sample();
        return billows->localPosition().y + billows->localScale().y / 2.f;
    };
    // Step k starts at the sum of the earlier steps' increases and clip durations.
    float height = avalanche->trailHeight, time = 0.f;
    const float ratio = capTopAt(0.f) / height;
    EXPECT_GT(ratio, 1.f) << "the cap rises above the trail's top";
    for (const auto& step : avalanche->distanceModifiers) {
        height += step.trailHeightIncrease;
        time += step.effectsAnimDuration;
        EXPECT_NEAR(capTopAt(time) / height, ratio, 0.01f) << "trail height " << height << " at clip time " << time;
    }
}

INSTANTIATE_TEST_SUITE_P(GameAvalanches, AvalancheLookTest,
                         ::testing::Values("player/Avalanche", "player/AvalancheSlow", "player/AvalancheSwift"));

}  // namespace
