// The sky plane fits the camera's view and slides with its height; cloud layers drift and wrap;
// texture motion steps and scrolls.
#include "world/SceneryMotion.h"
#include "world/SkyPlane.h"

#include "WorldTest.h"

#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderDevice.h"

namespace {

class SkyTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The device draws nothing; its 1280 by 720 size supplies the view's shape.
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(1280, 720));
        // A 16:9 view 100 units wide.
        camera->orthographicSize = 28.125f;
    }
    void TearDown() override {
        engine::Graphics::Get().SetDevice(nullptr);
        WorldTest::TearDown();
    }
    // Steps the world once after activation, so the sky has already been fitted when the caller
    // reads it. An empty tune is skipped.
    SkyPlane* MakeSky(const std::function<void(SkyPlane&)>& tune = {}) {
        auto* go = engine::GameObject::Create("Sky");
        go->SetActive(false);
        auto* sky = go->AddComponent<SkyPlane>();
        if (tune) tune(*sky);
        go->SetActive(true);
        engine::World::Get().Step(0.02f);
        return sky;
    }
};

TEST_F(SkyTest, ThePlaneFitsTheViewAndRisesAsTheCameraDescends) {
    SkyPlane* sky = MakeSky();
    EXPECT_NEAR(sky->transform().localScale().x, 100.f, 0.01f);
    // Four times the view's height of 56.25. The range below is half of what is left over, (225 -
    // 56.25) / 2 = 84.375, so sliding that far either way still covers the view.
    EXPECT_NEAR(sky->transform().localScale().y, 225.f, 0.05f);
    EXPECT_NEAR(sky->VerticalRange(), 84.375f, 0.02f);
    EXPECT_EQ(sky->transform().parent(), &camera->transform());
    struct Case {
        float cameraY, localY;
    };
    // The plane rises a tenth of the camera's descent: 300 down moves it 30, from -84.375 to
    // -54.375. At -2000 it would have risen 200, so it is held at the top of the range, and at 500
    // it is held at the bottom.
    for (Case c : {Case{0.f, -84.375f}, Case{-300.f, -54.375f}, Case{-2000.f, 84.375f}, Case{500.f, -84.375f}}) {
        camera->transform().SetPosition(engine::Vector3(0.f, c.cameraY, -10.f));
        engine::World::Get().Step(0.02f);
        EXPECT_NEAR(sky->transform().localPosition().y, c.localY, 0.02f) << c.cameraY;
    }
}

TEST_F(SkyTest, CloudsDriftLeftAndWrapToTheRightEnd) {
    auto* cloud = engine::GameObject::Create("Cloud");
    cloud->SetActive(false);
    SkyPlane* sky = MakeSky([&](SkyPlane& s) {
        SkyPlane::CloudLayer layer;
        layer.prefabs = {cloud};
        // Equal limits fix the spacing, so the drift range can be foretold: half the plane's width
        // plus one separation, 0.5 + 0.3 = 0.8 to each side.
        layer.minSeparation = 0.3f;
        layer.maxSeparation = 0.3f;
        layer.moveSpeed = 0.1f;
        s.cloudLayers = {layer};
    });
    const auto& layer = sky->cloudLayers[0];
    ASSERT_GE(layer.Instances().size(), 4u);
    EXPECT_FLOAT_EQ(layer.MinPosX(), -0.8f);
    EXPECT_FLOAT_EQ(layer.MaxPosX(), 0.8f);
    engine::GameObject* first = layer.Instances()[0].Get();
    const float x0 = first->transform().localPosition().x;
    // The first cloud starts in the margin left of the plane, so it has at most 0.3 to drift
    // before it wraps.
    EXPECT_LE(x0, -0.5f);
    EXPECT_EQ(first->transform().parent(), &sky->transform());
    EXPECT_NEAR(first->transform().localPosition().y, 0.25f, 1e-4f);
    // Drifting past the range's left end brings it round to the right.
    const float steps = (x0 - layer.MinPosX()) / (0.1f * 0.25f) + 1.f;
    for (int i = 0; i < int(steps); ++i) engine::World::Get().Step(0.25f);
    const float x = first->transform().localPosition().x;
    EXPECT_GT(x, 0.5f);
    EXPECT_LE(x, layer.MaxPosX());
}

TEST_F(SkyTest, TextureMotionStepsOnGameTimeAndScrollsOnRealTime) {
    auto* go = engine::GameObject::Create("Strip");
    go->SetActive(false);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("strip"));
    auto* stepper = go->AddComponent<UVStepper>();
    go->SetActive(true);
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    std::vector<float> offsets;
    engine::World::Get().Step(0.001f);
    for (int i = 0; i < 4; ++i) {
        // The reading is taken before the half second that follows it, so the first is 0. The
        // offset is not wrapped at 1, as the last value of 1.5 shows.
        offsets.push_back(renderer->material()->mainTextureOffset().x);
        engine::World::Get().Step(0.25f);
        engine::World::Get().Step(0.25f);
    }
    EXPECT_EQ(offsets, (std::vector<float>{0.f, 0.5f, 1.f, 1.5f}));
    (void)stepper;

    auto* scrollObject = engine::GameObject::Create("Scroll");
    scrollObject->SetActive(false);
    scrollObject->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("scroll"));
    auto* scroller = scrollObject->AddComponent<UVScroller>();
    scroller->speed = engine::Vector2(0.f, 2.f);
    scrollObject->SetActive(true);
    // With game time stopped, the scroller still moves by 2 * 0.25 = 0.5. The scale is static and
    // must be put back, or later tests would run with time standing still.
    engine::Time::SetTimeScale(0.f);
    engine::World::Get().Step(0.25f);
    engine::Time::SetTimeScale(1.f);
    EXPECT_NEAR(scrollObject->GetComponent<engine::MeshRenderer>()->material()->mainTextureOffset().y, 0.5f, 1e-4f);
}

}  // namespace
