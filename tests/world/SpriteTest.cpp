// Sprites map pixel rectangles onto the shared quad; the sheet player steps frames on game or real
// time, queues, holds, returns to its first animation and keys child nodes; the flip-book swaps
// whole textures by frame count.
#include "world/AnimatedSprite.h"
#include "world/ImageAnim.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    // The time scale is global state that the pause test sets to 0, so it is put back to 1 before
    // and after a test, and no sprite from an earlier test is left to step.
    void SetUp() override {
        engine::World::Reset();
        engine::Time::SetTimeScale(1.f);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.f);
        engine::World::Reset();
    }

    // Builds the sprite on an inactive object and switches it on last, so that the material and
    // the fields written by setup are in place before the component starts. The mesh filter,
    // renderer and sheet texture go on first because the sprite's uv depends on the texture's
    // size.
    template <class T = Sprite>
    T* Make(int textureWidth, int textureHeight, std::function<void(T&)> setup = {}) {
        auto* go = engine::GameObject::Create("Sprite");
        go->SetActive(false);
        go->AddComponent<engine::MeshFilter>();
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(engine::Material::Create("sheet", engine::Texture::Create("sheet", textureWidth, textureHeight)));
        T* s = go->template AddComponent<T>();
        if (setup) setup(*s);
        go->SetActive(true);
        return s;
    }
    static Vector4 UVBox(const Sprite& s) {
        const auto& uv = s.mesh()->uv();  // vertex 1 is (uMin, vMin), vertex 2 (uMax, vMax)
        return Vector4(uv[1].x, uv[2].x, uv[1].y, uv[2].y);
    }
    // Steps one frame at a time: three frames of 0.11 s are three updates, not one of 0.33 s, so
    // each frame can cross at most one 0.1 s animation period.
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(dt);
    }
    // Frames are 16 x 16 cells starting at the sheet's top left. An fps of 0 keeps an animation
    // still, for tests that step by hand.
    static SpriteAnimation Anim(std::string name, float fps, bool looping = true, bool hold = true, int frames = 4) {
        SpriteAnimation a;
        a.name = std::move(name);
        a.rect = Vector4(0.f, 0.f, 16.f, 16.f);
        a.fps = fps;
        a.frameCount = frames;
        a.looping = looping;
        a.hold = hold;
        return a;
    }
};

TEST_F(SpriteTest, RectanglesMapOntoTheQuadFromTheTopLeft) {
    struct Case {
        Vector4 rect;
        Vector4 uv;  // uMin, uMax, vMin, vMax
    };
    // A rect is x, y, width, height in pixels with y running down, while v runs up. On the 128 x
    // 64 sheet {32, 0, 32, 32} gives u 32/128 to 64/128 and v 1 - 32/64 to 1. A width and height
    // of 0 take the full texture size, so {0, 32, 0, 0} spans v from 0.5 down to -0.5.
    for (Case c : {Case{{32, 0, 32, 32}, {0.25f, 0.5f, 0.5f, 1.f}}, Case{{0, 32, 0, 0}, {0.f, 1.f, -0.5f, 0.5f}},
                   Case{{64, 32, 64, 32}, {0.5f, 1.f, 0.f, 0.5f}}}) {
        Sprite* s = Make(128, 64, std::function<void(Sprite&)>([&](Sprite& sp) { sp.rect = c.rect; }));
        const Vector4 got = UVBox(*s);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], c.uv[i]) << i << " for rect " << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(s->mesh()->vertexCount(), 4);
        EXPECT_EQ(s->mesh()->triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
    }
}

TEST_F(SpriteTest, FramesWalkTheSheetRowByRow) {
    auto* s = Make<AnimatedSprite>(64, 64, [](AnimatedSprite& a) {
        a.rect = Vector4(0, 0, 16, 16);
        a.animations = {Anim("run", 10.f, true, true, 8)};
    });
    ASSERT_TRUE(s->PlayAnimation("run"));
    for (int i = 0; i < 5; ++i) s->NextFrame();
    // The world is not stepped here, so the quad is brought up to date by hand before its uv is
    // read.
    s->UpdateFrame();
    EXPECT_EQ(s->CurrentFrame(), 5);
    // Frame 5 of four columns: row 1, column 1, the cell at (16, 16).
    const Vector4 uv = UVBox(*s);
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    EXPECT_FLOAT_EQ(uv[3], 0.75f);
}

TEST_F(SpriteTest, PlayingQueueingAndEnding) {
    auto* s = Make<AnimatedSprite>(64, 64, [](AnimatedSprite& a) {
        a.rect = Vector4(0, 0, 16, 16);
        a.initialAnimationName = "idle";
        a.animations = {Anim("idle", 10.f), Anim("tap", 10.f, true), Anim("bellyslide", 10.f), Anim("once", 10.f, false, false, 2),
                        Anim("hold", 10.f, false, true, 2)};
    });
    EXPECT_EQ(s->CurrentAnimation(), "idle");

    // The playing name without a reset keeps its frame and clears the queue.
    Frames(2, 0.11f);
    const int frame = s->CurrentFrame();
    s->QueueAnimation("tap");
    EXPECT_TRUE(s->PlayAnimation("idle"));
    EXPECT_EQ(s->CurrentFrame(), frame);
    EXPECT_EQ(s->QueuedAnimation(), "");
    // An unknown name leaves the animation playing.
    EXPECT_FALSE(s->PlayAnimation("nothing"));
    EXPECT_EQ(s->CurrentAnimation(), "idle");

    // A queued animation starts at the end of a looping one.
    EXPECT_TRUE(s->PlayAnimation("tap", true));
    s->QueueAnimation("bellyslide");
    // Four frames at 10 fps: three steps go from frame 0 to 3 and "tap" still plays. The fourth
    // step runs past the last frame, and only there does the queued animation take over.
    Frames(3, 0.101f);
    EXPECT_EQ(s->CurrentAnimation(), "tap");
    Frames(1, 0.101f);
    EXPECT_EQ(s->CurrentAnimation(), "bellyslide");

    // Neither looping nor holding: back to the first animation; holding: stays on the last frame.
    s->PlayAnimation("once");
    // With two frames, the first step shows frame 1 and the second one ends the animation.
    Frames(2, 0.101f);
    EXPECT_EQ(s->CurrentAnimation(), "idle");
    s->PlayAnimation("hold");
    Frames(5, 0.101f);
    EXPECT_EQ(s->CurrentAnimation(), "hold");
    EXPECT_EQ(s->CurrentFrame(), 1);
}

TEST_F(SpriteTest, SynchronisedAnimationsKeepTheFrameWhenTheyHaveIt) {
    for (int frames : {4, 2}) {
        auto* s = Make<AnimatedSprite>(64, 64, [&](AnimatedSprite& a) {
            a.rect = Vector4(0, 0, 16, 16);
            // The rate of 0 leaves NextFrame as the only thing that moves the frame.
            a.animations = {Anim("a", 0.f), Anim("b", 0.f, true, true, frames)};
            a.animations[1].synchronise = true;
            a.animations[1].initialFrame = 1;
        });
        s->PlayAnimation("a");
        s->NextFrame();
        s->NextFrame();
        s->PlayAnimation("b");
        // "a" is on frame 2 when "b" starts. With four frames "b" goes on from 2; with two it has
        // no frame 2 and starts at its own initialFrame, 1.
        EXPECT_EQ(s->CurrentFrame(), frames > 2 ? 2 : 1) << frames << " frames";
    }
}

TEST_F(SpriteTest, RealtimeSpritesRunWhileTheGameIsPaused) {
    for (bool realtime : {true, false}) {
        auto* s = Make<AnimatedSprite>(64, 64, [&](AnimatedSprite& a) {
            a.rect = Vector4(0, 0, 16, 16);
            a.realtime = realtime;
            a.initialAnimationName = "idle";
            a.animations = {Anim("idle", 10.f)};
        });
        engine::Time::SetTimeScale(0.f);
        Frames(3, 0.11f);
        // Three steps of 0.11 s at 10 fps make three frames in real time, and none in game time at
        // scale 0.
        EXPECT_EQ(s->CurrentFrame(), realtime ? 3 : 0) << realtime;
        engine::Time::SetTimeScale(1.f);
    }
}

TEST_F(SpriteTest, NodeTracksInterpolateFromTheLastKeyBackToTheFirst) {
    auto* s = Make<AnimatedSprite>(64, 64, [](AnimatedSprite& a) { a.rect = Vector4(0, 0, 16, 16); });
    // The node is a child of the sprite, so the sprite has to exist before the track can point to
    // it; the animations are therefore set after Make has already switched the sprite on.
    auto* node = engine::GameObject::Create("Hand", &s->transform());
    SpriteAnimation a = Anim("wave", 10.f, true, true, 3);
    SpriteNodeTrack track;
    track.node = node;
    for (float x : {0.f, 1.f, 2.f}) {
        SpriteNodeKey k;
        k.pos = Vector3(x, 0.f, 0.f);
        track.keys.push_back(k);
    }
    a.nodeTracks.push_back(track);
    s->animations = {a};
    s->PlayAnimation("wave");
    // The step is a little over 0.1 s so that rounding cannot leave the frame one short. What is
    // left over moves x by a few thousandths, which the 0.02 tolerance below takes up.
    Frames(2, 0.1001f);   // on key 2
    Frames(1, 0.05f);     // half-way from key 2 back to key 0
    EXPECT_EQ(s->CurrentFrame(), 2);
    EXPECT_NEAR(node->transform().localPosition().x, 1.f, 0.02f);
}

TEST_F(SpriteTest, TheFlipBookStopsOnItsLastPictureWhenPlayedOnce) {
    auto* go = engine::GameObject::Create("Book");
    go->SetActive(false);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(engine::Material::Create("book"));
    auto* anim = go->AddComponent<ImageAnim>();
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    for (int i = 0; i < 3; ++i) {
        pictures.push_back(engine::Texture::Create("page" + std::to_string(i), 4, 4));
        anim->TexImageList.emplace_back(pictures.back());
    }
    anim->OnceTimes = true;
    anim->AnimSpeed = 0.5f;  // a new picture every second frame
    go->SetActive(true);
    Frames(3, 0.02f);
    EXPECT_EQ(r->material()->mainTexture(), pictures[1]);
    // Twenty more frames would turn ten more pages; the book has one left, so it must stop there
    // and clear its own play flag.
    Frames(20, 0.02f);
    EXPECT_EQ(r->material()->mainTexture(), pictures[2]);
    EXPECT_FALSE(anim->PlayImageAnim);
}

}  // namespace
