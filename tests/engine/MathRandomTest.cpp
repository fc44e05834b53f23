/*
 * Checks rounding, float comparison, angles about Z and the random generator. The random tests
 * share one global generator state, so they seed it before drawing, which makes their outcome
 * repeatable.
 */
#include "engine/Math.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

TEST(MathTest, RoundHalfEvenTable) {
    const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2},
                                           {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {7.f, 7}};
    for (auto [v, expected] : cases) EXPECT_EQ(math::RoundToInt(v), expected) << v;
}

TEST(MathTest, ApproximatelyUsesRelativeToleranceAndTheSmallestFloat) {
    EXPECT_TRUE(math::Approximately(1.f, 1.f + 5e-7f));
    EXPECT_FALSE(math::Approximately(1.f, 1.f + 5e-6f));
    EXPECT_TRUE(math::Approximately(1e6f, 1e6f + 0.5f));
    // The tolerance near zero is counted in the smallest denormals: 7 of them still equal zero,
    // while 1e-40, about 71,000 of them, does not.
    EXPECT_TRUE(math::Approximately(0.f, math::kSmallestFloat * 7));
    EXPECT_FALSE(math::Approximately(0.f, 1e-40f));
    EXPECT_EQ(math::kSmallestFloat, std::numeric_limits<float>::denorm_min());
}

TEST(MathTest, AnglesAboutZ) {
    EXPECT_NEAR(math::EulerZ(math::AngleAxisZ(30.f)), 30.f, 1e-4);
    EXPECT_NEAR(math::EulerZ(math::AngleAxisZ(-30.f)), 330.f, 1e-4);
    EXPECT_NEAR(math::DeltaAngle(350.f, 10.f), 20.f, 1e-4);
    // Turning up (0, 1) by 45 degrees counter-clockwise gives a direction along (-1, 1), hence 45
    // rather than 315.
    Quaternion q = math::LookRotation(Vector3(0, 0, 1), Vector3(-1, 1, 0));
    EXPECT_NEAR(math::EulerZ(q), 45.f, 1e-3) << "up tilted left turns the object counter-clockwise";
}

TEST(RandomTest, IntegerRangesExcludeTheMaximumAndFloatRangesIncludeBothEnds) {
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
        float f = Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
        float u = Random::value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    // The integers 3, 4, 5 and 6 must have turned up; an empty range, as in (5, 5), answers its
    // lower bound.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // This span is 2^32 - 1, more than an int holds, so the width must not be computed as a signed
    // int.
    int lo = Random::Range(int(0x80000000), 0x7fffffff);
    EXPECT_LT(lo, 0x7fffffff);
}

TEST(RandomTest, ASeedRepeatsExactly) {
    Random::InitState(7);
    std::vector<uint32_t> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random::NextUInt());
    Random::InitState(7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::NextUInt(), a[size_t(i)]);
}
