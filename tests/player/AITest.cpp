// The actors beside the player: a flyer pulls up only when it dives low over the terrain, a skier shows
// its gliding in the air and its stance on the snow, and the avalanche takes either back to the pool
// only once the run has started.
#include "AvalancheFixture.h"

#include "player/AI.h"
#include "player/Flyer.h"

#include "core/Pool.h"
#include "core/PoolRef.h"
#include "world/AnimatedSprite.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace avalanchetest {
namespace {

using playertest::PlayerTest;

class AIFlyerTest : public PlayerTest {
protected:
    // Returns an active flyer at `at`, its nose turned by `eulerZ` degrees. `tune` may change its
    // fields before it goes live.
    AIFlyer* MakeFlyer(const Vector3& at, float eulerZ, const std::function<void(AIFlyer&)>& tune = {}) {
        auto* go = GameObject::Create("Bird");
        // Stays inactive while it is put together, so the first activation finds the position, the
        // components and the tuned fields in place.
        go->SetActive(false);
        go->transform().SetPosition(at);
        go->transform().SetRotation(engine::math::AngleAxisZ(eulerZ));
        go->AddComponent<CircleCollider>()->gravity = 0.f;
        go->AddComponent<Flyer>();
        auto* ai = go->AddComponent<AIFlyer>();
        if (tune) tune(*ai);
        go->SetActive(true);
        return ai;
    }
};

TEST_F(AIFlyerTest, AFlyerPullsUpOnlyWhenItDivesBelowItsHeightOverTheTerrain) {
    struct Case {
        const char* what;
        float height;  // above the flat slope at 0
        float eulerZ;  // 0 level, negative nose down; gravity tips the nose a few degrees in the step
        float lift;
    };
    // What counts is whether the nose points below the horizon, not the sign of the angle: 220
    // degrees faces back and down and pulls up, 160 faces back and up and does not. Between
    // heights 5 and 15 lies the limit above which even a dive is left alone.
    for (const Case c : {Case{"diving low", 5.f, -40.f, 1.f}, Case{"straight down, low", 5.f, -90.f, 1.f},
                         Case{"nose a little up, low", 5.f, 15.f, 0.f}, Case{"climbing low", 5.f, 40.f, 0.f},
                         Case{"facing back, nose up, low", 5.f, 160.f, 0.f},
                         Case{"facing back, diving low", 5.f, 220.f, 1.f}, Case{"diving high", 15.f, -40.f, 0.f}}) {
        AIFlyer* ai = MakeFlyer(Vector3(20.f, c.height, 0.f), c.eulerZ);
        Flyer* flyer = ai->GetComponent<Flyer>();
        // Half lift is neither of the expected results, so a flyer that left its input alone would
        // fail every case.
        flyer->SetLiftInput(0.5f);
        Step();
        EXPECT_FLOAT_EQ(flyer->LiftInput(), c.lift) << c.what;
        EXPECT_FLOAT_EQ(flyer->ThrottleInput(), 1.f) << c.what;
        engine::Destroy(&ai->gameObject());
        // Steps once more so that the next case starts without the old flyer.
        Step();
    }
}

TEST_F(AIFlyerTest, WithoutATerrainOnItsLayerTheFlyerKeepsItsInput) {
    // At height 5 and 60 degrees nose down this flyer would pull up to 1 over the slope. With its
    // terrain layer set to Background2 it finds no ground to measure against, so the 0.5 must
    // remain.
    AIFlyer* ai = MakeFlyer(Vector3(20.f, 5.f, 0.f), -60.f, [](AIFlyer& a) { a.terrainLayer = TerrainLayer::Background2; });
    Flyer* flyer = ai->GetComponent<Flyer>();
    flyer->SetLiftInput(0.5f);
    Step();
    EXPECT_FLOAT_EQ(flyer->LiftInput(), 0.5f);
}

class AISkierTest : public PlayerTest {
protected:
    static SpriteAnimation Anim(const char* name) {
        SpriteAnimation a;
        a.name = name;
        a.rect = engine::Vector4(0.f, 0.f, 16.f, 16.f);
        a.fps = 10.f;
        return a;
    }
    // A body with the actor and, beside it, a sprite that knows the named animations.
    AISkier* MakeActor(const Vector3& at, std::vector<const char*> animations, const char* initial) {
        auto* go = GameObject::Create("Animal");
        go->SetActive(false);
        go->transform().SetPosition(at);
        go->AddComponent<CircleCollider>();
        auto* ai = go->AddComponent<AISkier>();
        // An empty list leaves the actor without a sprite, which is a case of its own below.
        if (!animations.empty()) {
            auto* s = GameObject::Create("Sprite", &go->transform());
            s->AddComponent<engine::MeshFilter>();
            s->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
                engine::Material::Create("sheet", engine::Texture::Create("sheet", 64, 64)));
            auto* sprite = s->AddComponent<AnimatedSprite>();
            for (const char* a : animations) sprite->animations.push_back(Anim(a));
            sprite->initialAnimationName = initial;
            ai->sprite = sprite;
        }
        // Activated last, so the sprite already has its animations and its initial name when it
        // starts.
        go->SetActive(true);
        return ai;
    }
};

TEST_F(AISkierTest, TheSpriteIdlesOnTheSnowAndGlidesInTheAir) {
    struct Case {
        const char* what;
        float height;  // of the body's centre over the slope
        std::vector<const char*> animations;
        const char* initial;
        const char* playing;
    };
    // The first two cases start with the opposite animation, so the expected one can only come
    // from the actor's switch. In the last two the wanted animation is missing and the initial one
    // has to play on.
    for (const Case& c : {Case{"on the snow", 0.5f, {"idle", "glide"}, "glide", "idle"},
                          Case{"in the air", 20.f, {"idle", "glide"}, "idle", "glide"},
                          Case{"in the air, no glide", 20.f, {"idle"}, "idle", "idle"},
                          Case{"on the snow, no idle", 0.5f, {"glide", "land"}, "land", "land"}}) {
        AISkier* ai = MakeActor(Vector3(10.f, c.height, 0.f), c.animations, c.initial);
        // Gives the actor a few steps to notice whether it touches the snow; from height 20 it is
        // still falling after them.
        for (int i = 0; i < 3; ++i) Step();
        EXPECT_EQ(ai->sprite->CurrentAnimation(), c.playing) << c.what;
        engine::Destroy(&ai->gameObject());
        Step();
    }
}

TEST_F(AISkierTest, AnAnimationAlreadyPlayingRunsOnWithoutARestart) {
    AISkier* ai = MakeActor(Vector3(10.f, 0.5f, 0.f), {"idle", "glide"}, "idle");
    for (int i = 0; i < 3; ++i) Step();
    const int frame = ai->sprite->CurrentFrame();
    // Were the animation started again in every step, it would stay at its first frame and fail
    // here.
    ASSERT_GT(frame, 0);
    Step();
    EXPECT_EQ(ai->sprite->CurrentAnimation(), "idle");
    // One step may be shorter than a frame, which lasts 0.1 seconds at 10 fps, so an equal frame
    // passes and only a jump back fails.
    EXPECT_GE(ai->sprite->CurrentFrame(), frame);
}

TEST_F(AISkierTest, AnActorWithoutASpriteOnlyWaitsForTheAvalanche) {
    AISkier* ai = MakeActor(Vector3(10.f, 20.f, 0.f), {}, "");
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(ai->gameObject().activeSelf());
}

// Runs the same chase on the title and in a run, so the state of the game is what decides between
// the two results.
class AIAvalancheTest : public AvalancheTest {
protected:
    void SetUp() override {
        // Goes first, because the lines below build on the base fixture's `holder`.
        AvalancheTest::SetUp();
        startingSkier.skier = &MakeSkierTemplate("Skier")->gameObject();
        actor = GameObject::Create("Animal", &holder->transform());
        actor->AddComponent<CircleCollider>();
        actor->AddComponent<AISkier>();
    }
    // The template that the pool spawns from, not the actor that gets run over.
    GameObject* actor = nullptr;

    // A fast avalanche runs over an actor standing 3 units behind `x`: whether the actor is still there.
    bool RunOverActor(float x) {
        MoveCamera(x + 5.f);
        // The reference turns null once the actor is back in the pool, which is how the loop and
        // the result tell that it was taken.
        PoolRef ref(Pool::Spawn(actor, Vector3(x - 3.f, 0.5f, 0.f), engine::Quaternion(1.f, 0.f, 0.f, 0.f)));
        EXPECT_NE(ref.Ref(), nullptr);
        // Starts 9 units behind the actor. Equal close and far speeds keep it at 60 whatever the
        // distance, so it covers the gap in about 0.15 seconds, well within the 2 seconds below.
        Avalanche* avalanche =
            Place(*MakeAvalancheTemplate([](Avalanche& a) { a.closeSpeed = a.farSpeed = 60.f; }), Vector3(x - 12.f, 0.f, 0.f));
        bool reached = false;
        StepFor(2.f, [&] {
            GameObject* a = ref.Ref();
            reached |= a && avalanche->Contains(a->transform().position());
            return a == nullptr;
        });
        const bool there = ref.Ref() != nullptr;
        // Without this an avalanche that stopped short would look like one that spared the actor,
        // and the title test would pass for the wrong reason.
        EXPECT_TRUE(reached || !there) << "the avalanche never came over the actor";
        return there;
    }
};

TEST_F(AIAvalancheTest, OnTheTitleTheAvalancheLeavesAnActorWhereItIs) {
    MakeManager();
    ASSERT_TRUE(RunUntil(State::Title));
    EXPECT_TRUE(RunOverActor(0.f));
}

TEST_F(AIAvalancheTest, InARunTheAvalancheTakesAnActorBackToThePool) {
    MakeManager();
    StartPlaying();
    // The chase is laid out around the player's current position, since the run has already begun.
    EXPECT_FALSE(RunOverActor(PlayerForm::Current()->transform().position().x));
}

}  // namespace
}  // namespace avalanchetest
