/*
 * Steps the engine frame by frame and checks when delayed calls, coroutines and fixed steps run.
 * Components queue work by method name, Frame() moves time on, and hit counts, stages or the
 * shared Journal() show what ran and in which order. Game time, not the number of frames, decides
 * when work is due, so several tests set the time scale to 0 and expect waiting work to stand
 * still. The journal gathers entries as calls happen, so a test clears it before the part it wants
 * to compare.
 */
#include "engine/EngineTest.h"

using namespace enginetest;
using engine::GameObject;
using engine::Time;
using Strings = std::vector<std::string>;

TEST_F(EngineTest, ZeroDelayCallFiresAtTheNextStepEvenAtTimeScaleZero) {
    GameObject* go;
    auto* r = Make("a", &go);
    Time::SetTimeScale(0.f);
    r->Invoke("Hit", 0.f);
    r->Invoke("Hit", 0.5f);
    EXPECT_TRUE(r->IsInvoking("Hit"));
    Frame();
    EXPECT_EQ(r->hits, 1) << "on an inactive object too";
    // The call made with 0.5 s must stay queued through these frames, since at scale 0 none of its
    // delay is used up.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(r->hits, 1) << "game time stands still";
    Time::SetTimeScale(1.f);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(r->hits, 2);
    EXPECT_FALSE(r->IsInvoking());
}

TEST_F(EngineTest, CallsDueTogetherRunInTheOrderTheyWereMade) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    b->Invoke("Hit", 0.1f);
    a->Invoke("Hit", 0.1f);
    c->Invoke("Hit", 0.05f);
    b->Invoke("Hit", 0.1f);
    // One long frame makes the four calls due at once. The 0.05 s call comes first by due time,
    // and the three at 0.1 s keep the order they were made in: b, a, b.
    Frame(0.2f);
    EXPECT_EQ(Journal(), (Strings{"c.Hit", "b.Hit", "a.Hit", "b.Hit"}));
}

TEST_F(EngineTest, CancelAndRepeat) {
    auto* r = Make("a");
    r->InvokeRepeating("Hit", 0.f, 0.1f);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    // The zero delay puts the first hit in the first frame, so ten frames give ten hits.
    EXPECT_EQ(r->hits, 10);
    r->CancelInvoke("Hit");
    Frame(0.1f);
    EXPECT_EQ(r->hits, 10);

    r->Invoke("Hit", 1.f);
    r->CancelInvoke();
    EXPECT_FALSE(r->IsInvoking());
    Frame(2.f);
    EXPECT_EQ(r->hits, 10);
}

TEST_F(EngineTest, CallsToADestroyedComponentAreDropped) {
    GameObject* go;
    auto* r = Make("a", &go);
    r->Invoke("Hit", 0.f);
    engine::DestroyImmediate(go);
    Frame();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(EngineTest, RoutinesWaitAndStopWhenTheirObjectIsDeactivated) {
    GameObject* go;
    auto* r = Make("a", &go);
    go->SetActive(true);
    Journal().clear();
    r->StartCoroutine("Count");
    EXPECT_EQ(Journal(), (Strings{"a.tick0"})) << "runs at once up to its first wait";
    Frame();
    Frame();
    // Start comes once, before the first Update, and a waiting routine resumes after Update in the
    // same frame.
    EXPECT_EQ(Journal(), (Strings{"a.tick0", "a.Start", "a.Update", "a.tick1", "a.Update", "a.tick2"}));

    Journal().clear();
    r->SetEnabled(false);
    Frame();
    EXPECT_EQ(Journal(), (Strings{"a.OnDisable", "a.tick3"})) << "disabling a component does not stop its routines";

    Journal().clear();
    go->SetActive(false);
    go->SetActive(true);
    Frame();
    EXPECT_TRUE(Journal().empty()) << "deactivating the object does";
}

TEST_F(EngineTest, RoutineWaitsGameTimeAndCanBeStoppedByName) {
    struct Waiter : engine::Behaviour {
        int stage = 0;
        engine::Routine Run() {
            stage = 1;
            co_await engine::WaitForSeconds(1.f);
            stage = 2;
            co_await engine::WaitForSeconds(1.f);
            stage = 3;
        }
        void Methods(engine::MethodTable& m) override { m("Run", &Waiter::Run); }
    };
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine("Run");
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(w->stage, 1) << "waits are game time";
    Time::SetTimeScale(1.f);
    // 70 frames must outlast the first one-second wait but not the second, or stage would be 3
    // here.
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_EQ(w->stage, 2);
    w->StopCoroutine("Run");
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(w->stage, 2);
}

TEST_F(EngineTest, FixedStepsFollowGameTime) {
    struct Stepper : engine::Behaviour {
        int steps = 0;
        float dt = 0;

    protected:
        void FixedUpdate() override {
            ++steps;
            dt = Time::deltaTime();
        }
    };
    // A fixed step lasts two 1/45 s frames, so 45 frames, one second, hold 22.5 steps; the
    // tolerance of 1 covers the half step and rounding.
    Time::SetFixedDeltaTime(1.f / 22.5f);
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    for (int i = 0; i < 45; ++i) Frame(1.f / 45.f);
    EXPECT_NEAR(s->steps, 22, 1);
    EXPECT_FLOAT_EQ(s->dt, 1.f / 22.5f);
    Time::SetTimeScale(0.f);
    int before = s->steps;
    for (int i = 0; i < 45; ++i) Frame(1.f / 45.f);
    EXPECT_EQ(s->steps, before);
    EXPECT_GE(Time::FixedInterpolation(), 0.f);
    EXPECT_LE(Time::FixedInterpolation(), 1.f);
}
