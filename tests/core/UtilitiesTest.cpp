/*
 * Checks the small shared helpers one at a time: number parsing, the pulse curve, shuffling, the
 * problem log, copying under a parent, delayed calls, the lasting singleton and timed return to a
 * pool. Tests that need objects or frames use the fixture, which empties the world before and
 * after each one and steps it by hand, so elapsed time is the sum of the steps. Shuffling and
 * logging work on state shared by the whole process, so those tests seed the generator or log
 * enough lines to fill the list.
 */
#include "core/ButtonPulse.h"
#include "core/GameUtils.h"
#include "core/ListUtils.h"
#include "core/LogManager.h"
#include "core/Pool.h"
#include "core/SingletonDontDestroy.h"
#include "core/TimedDestroy.h"
#include "core/TransformUtils.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using engine::GameObject;
using engine::Vector3;

namespace {

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    void Frame(float dt = 0.1f) { engine::World::Get().Step(dt); }
};

TEST(GameUtilsTest, StringToIntFallsBackOnAnythingThatIsNotAWholeNumber) {
    struct Case {
        const char* text;
        int expected;
    };
    // The largest int is 2147483647, so 2147483648 overflows and gives the fallback, while
    // -2147483648 still fits. Its expected value is written as a subtraction because 2147483648 is
    // too large for an int literal before the minus is applied. Spaces around the number and a
    // single sign are accepted.
    for (Case c : {Case{"12", 12}, Case{"-7", -7}, Case{" 42 ", 42}, Case{"+5", 5}, Case{"abc", 99}, Case{"", 99},
                   Case{"12abc", 99}, Case{"1.5", 99}, Case{"2147483648", 99}, Case{"-2147483648", -2147483647 - 1},
                   Case{"+-3", 99}, Case{"   ", 99}}) {
        EXPECT_EQ(GameUtils::StringToInt(c.text, 99), c.expected) << '"' << c.text << '"';
    }
}

TEST(ButtonPulseTest, SwingsEachAxisOfTheRestScaleByTheSameAmount) {
    // A quarter turn of the sine is the widest swell, three quarters the deepest shrink.
    const float quarter = 3.14159265f / 2.f / ButtonPulse::kRate;
    struct Case {
        Vector3 rest;
        float time, amount;
        Vector3 expected;
    };
    // The swing is added to each axis, not multiplied in: at the widest point with amount 0.1, a
    // rest scale of (2, 1, 0.5) becomes (2.1, 1.1, 0.6), where a factor of 1.1 would give (2.2,
    // 1.1, 0.55).
    for (Case c : {Case{Vector3(1.f), 0.f, 0.1f, Vector3(1.f)}, Case{Vector3(1.f), quarter, 0.1f, Vector3(1.1f)},
                   Case{Vector3(2.f, 1.f, 0.5f), quarter, 0.1f, Vector3(2.1f, 1.1f, 0.6f)},
                   Case{Vector3(2.f, 1.f, 0.5f), 3.f * quarter, 0.25f, Vector3(1.75f, 0.75f, 0.25f)}}) {
        const Vector3 s = ButtonPulse::Scale(c.rest, c.time, ButtonPulse::kRate, c.amount);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(s[axis], c.expected[axis], 1e-5f) << "t " << c.time;
    }
}

TEST(ListUtilsTest, ShuffleOfNoneOrOneElementDrawsNothing) {
    for (size_t n : {0u, 1u}) {
        engine::Random::InitState(7);
        std::vector<int> list(n, 3);
        ListUtils::Shuffle(list);
        // The first number after the shuffle must equal the first number after the same seed; one
        // draw inside Shuffle would shift the sequence.
        uint32_t next = engine::Random::NextUInt();
        engine::Random::InitState(7);
        EXPECT_EQ(next, engine::Random::NextUInt()) << n << " elements";
        EXPECT_EQ(list, std::vector<int>(n, 3));
    }
}

TEST(ListUtilsTest, ShuffleKeepsTheElementsAndFollowsTheSeed) {
    std::vector<int> a(20), b(20);
    std::iota(a.begin(), a.end(), 0);
    b = a;
    engine::Random::InitState(11);
    ListUtils::Shuffle(a);
    engine::Random::InitState(11);
    ListUtils::Shuffle(b);
    EXPECT_EQ(a, b);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    // A shuffle that did nothing would pass both checks above. The fixed seed makes the result
    // repeatable, so this cannot fail by chance.
    EXPECT_NE(a, expected);
}

TEST(LogManagerTest, KeepsTheLastThousandProblemLinesAndDropsPlainOnes) {
    LogManager::Initialise();
    engine::Debug::SetEcho(false);
    engine::Debug::Log("plain line");
    engine::Debug::LogWarning("kept warning");
    ASSERT_FALSE(LogManager::Logs().empty());
    EXPECT_EQ(LogManager::Logs().back(), "kept warning");
    EXPECT_EQ(std::count(LogManager::Logs().begin(), LogManager::Logs().end(), "plain line"), 0);

    // With the assertion and the exception, 1003 lines follow the warning. The last 1000 of them
    // start at error 3; the warning and errors 0 to 2 have dropped out.
    for (int i = 0; i < 1001; ++i) engine::Debug::LogError("error " + std::to_string(i));
    engine::Debug::LogAssertion("assertion");
    engine::Debug::LogException("exception");
    engine::Debug::SetEcho(true);
    EXPECT_EQ(LogManager::Logs().size(), 1000u);
    EXPECT_EQ(LogManager::Logs().front(), "error 3");
    EXPECT_EQ(LogManager::Logs().back(), "exception");
    EXPECT_GT(LogManager::LastLogDate().Ticks(), 0);
}

TEST_F(UtilitiesTest, InstantiatePlacesTheCopyAtTheTemplatesLocalPlacementUnderTheParent) {
    GameObject* holder = GameObject::Create("Templates");
    // The inactive holder keeps the template asleep while its own active flag stays set.
    holder->SetActive(false);
    GameObject* hat = GameObject::Create("Hat", &holder->transform());
    hat->transform().SetLocalPosition(Vector3(2, 0, 0));
    hat->transform().SetLocalRotation(engine::math::AngleAxisZ(10.f));

    GameObject* head = GameObject::Create("Head");
    head->transform().SetPosition(Vector3(5, 5, 0));
    head->transform().SetRotation(engine::math::AngleAxisZ(90.f));

    GameObject* linked = TransformUtils::Instantiate(hat, head->transform());
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->transform().parent(), &head->transform());
    // The head stands at (5, 5) and is turned 90 degrees, so the hat's local offset (2, 0) points
    // up in the world and lands at (5, 7). The angles add up to 90 + 10 = 100.
    EXPECT_NEAR(linked->transform().position().x, 5.f, 1e-5f);
    EXPECT_NEAR(linked->transform().position().y, 7.f, 1e-5f);
    EXPECT_NEAR(linked->transform().EulerZ(), 100.f, 1e-3f);
    EXPECT_NEAR(linked->transform().localPosition().x, 2.f, 1e-5f);

    // Without linking, the copy takes the same world position but has no parent to follow.
    GameObject* loose = TransformUtils::Instantiate(hat, head->transform(), false);
    EXPECT_EQ(loose->transform().parent(), nullptr);
    EXPECT_NEAR(loose->transform().position().y, 7.f, 1e-5f);

    EXPECT_EQ(TransformUtils::Instantiate(hat, head->transform(), true, true), nullptr) << "pooled without a pool";
    EXPECT_EQ(TransformUtils::Instantiate(static_cast<GameObject*>(nullptr), head->transform()), nullptr);
    EXPECT_EQ(TransformUtils::GetPath(linked->transform()), "Head/Hat");
}

TEST_F(UtilitiesTest, DelayWorkCallsAtOnceWithoutADelayAndAfterItOtherwise) {
    GameObject* go = GameObject::Create("Runner");
    auto* runner = go->AddComponent<engine::Behaviour>();
    int calls = 0;
    // With no delay the callback runs inside StartCoroutine, before any frame.
    runner->StartCoroutine(GameUtils::DelayWork(0.f, [&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    runner->StartCoroutine(GameUtils::DelayWork(0.25f, [&] { ++calls; }));
    // Two frames make 0.2 s, short of the 0.25 s delay; the third makes 0.3 s and calls.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(calls, 1);
    Frame(0.1f);
    EXPECT_EQ(calls, 2);
    runner->StartCoroutine(GameUtils::DelayWork(-1.f, nullptr));  // no callback: nothing to call
}

// Counts its initialisations, so a repeated one shows.
class Keeper : public SingletonDontDestroy<Keeper> {
public:
    int inits = 0;

protected:
    void InitImmediately() override { ++inits; }
};

TEST_F(UtilitiesTest, SingletonIsFoundOrMadeOnceAndSurvivesSceneLoads) {
    engine::RegisterComponent<Keeper>("Keeper");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Keeper* first = a->AddComponent<Keeper>();
    b->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), first);
    Frame();
    // Only the extra component goes: its object is still there to be asked.
    EXPECT_EQ(b->GetComponent<Keeper>(), nullptr) << "extra instances are destroyed";

    engine::Destroy(a);
    Frame();
    // InstanceExists only looks, while Instance makes a new one when none is left, so the order of
    // these two checks matters.
    EXPECT_FALSE(Keeper::InstanceExists());
    Keeper* made = Keeper::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Keeper");
    EXPECT_EQ(made->inits, 1);
    EXPECT_EQ(Keeper::Instance(), made);
    EXPECT_EQ(made->inits, 1);
}

TEST_F(UtilitiesTest, TimedDestroyReturnsItsObjectToThePoolAfterItsDuration) {
    GameObject* holder = GameObject::Create("Templates");
    holder->SetActive(false);
    GameObject* puff = GameObject::Create("Puff", &holder->transform());
    puff->AddComponent<TimedDestroy>()->duration = 0.25f;
    GameObject::Create("Pool")->AddComponent<Pool>();

    GameObject* a = Pool::Spawn(puff);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(a->activeInHierarchy());
    Frame(0.1f);
    EXPECT_FALSE(a->activeInHierarchy());

    // Reused, the countdown starts again.
    GameObject* b = Pool::Spawn(puff);
    // The second spawn gives back the same object. Its 0.25 s must count from that spawn: 0.2 s
    // leaves it active and 0.3 s returns it, while a count carried over from the first use would
    // end it in the first frame.
    ASSERT_EQ(b, a);
    Frame(0.2f);
    EXPECT_TRUE(b->activeInHierarchy());
    Frame(0.1f);
    EXPECT_FALSE(b->activeInHierarchy());
}

}  // namespace
