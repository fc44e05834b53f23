// What a player sees of the real game, headless: pictures along seeded runs show ground along the
// whole bottom of the screen, the skier and the ground under it stay in view and uncovered in every
// frame, and the screens are laid out for the screen's size, whatever its shape, with the skier on screen.
#include "app/AutoPlayer.h"
#include "AppFixture.h"
#include "core/PlayerForm.h"
#include "core/SkiGameManager.h"
#include "gui/GUIScreenLayout.h"
#include "gui/GUITransitionAnimator.h"
#include "world/Terrain.h"

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshRenderer.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using State = SkiGameManager::State;
using engine::Vector3;

class ScreenTest : public apptest::GameTest {
protected:
    std::FILE* m_out = std::tmpfile();
    ~ScreenTest() override { std::fclose(m_out); }

    void Start(uint64_t seed, int width, int height) {
        app::Options options = GameOptions();
        options.seed = seed;
        std::string error;
        ASSERT_TRUE(app::StartGame(options, error)) << error;
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(width, height));
    }

    static bool InView(const Vector3& viewport) {
        return viewport.x >= 0.f && viewport.x <= 1.f && viewport.y >= 0.f && viewport.y <= 1.f;
    }

    // Where the skier and the ground under it are in the view, when a skier rides.
    static bool SkierAndGround(Vector3& skier, Vector3& ground, float* height = nullptr) {
        const PlayerForm* form = PlayerForm::Current();
        const Terrain* terrain = Terrain::GetTerrainForLayer(TerrainLayer::Game);
        const engine::Camera* camera = engine::Camera::main();
        if (!form || !terrain || !camera) return false;
        const Vector3 p = form->transform().position();
        // The surface below the skier: in a cave's tunnel that is the tunnel's floor, not the roof.
        float y = 0.f;
        Vector3 normal;
        if (!terrain->GetHeightAndNormal(p, y, normal)) return false;
        if (height) *height = p.y - y;
        skier = camera->WorldToViewportPoint(p);
        ground = camera->WorldToViewportPoint(Vector3(p.x, y, terrain->transform().position().z));
        return true;
    }

    // The terrain layer drawn between the camera and a point that stands over it on screen, if any.
    static const char* LayerInFrontOf(const Vector3& point) {
        const engine::Camera* camera = engine::Camera::main();
        if (!camera) return nullptr;
        const Vector3 eye = camera->transform().position();
        for (TerrainLayer layer : {TerrainLayer::Foreground1, TerrainLayer::Background1, TerrainLayer::Background2}) {
            const Terrain* terrain = Terrain::GetTerrainForLayer(layer);
            if (!terrain) continue;
            const float z = terrain->transform().position().z;
            if (!(eye.z < z && z < point.z)) continue;
            // Where the line of sight to the point crosses the layer's plane, and the layer's surface there.
            const Vector3 at = eye + (point - eye) * ((z - eye.z) / (point.z - eye.z));
            float y = 0.f;
            if (terrain->GetHeight(at.x, y) && y > at.y) return terrain->gameObject().name().c_str();
        }
        return nullptr;
    }
};

using Rgb = std::array<int, 3>;

Rgb PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

bool Near(const Rgb& a, const Rgb& b) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 8) return false;
    return true;
}

TEST_F(ScreenTest, TheSlopeFillsTheBottomOfEveryPictureAndTheGroundUnderTheSkierStaysInView) {
    constexpr int kFrames = 3000, kShotEvery = 250, kWidth = 640, kHeight = 360;
    for (uint64_t seed : {1u, 7u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Start(seed, kWidth, kHeight);
        app::AutoPlayer::Settings settings;
        settings.runs = 0;  // run after run until the frames are done
        app::AutoPlayer player(settings, m_out);
        Rgb sky{};
        int shots = 0, skierFrames = 0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            engine::World::Get().Step(1.f / 45.f);
            player.OnFrame();
            Vector3 skier, ground;
            float height = 0.f;
            if (SkierAndGround(skier, ground, &height)) {
                ++skierFrames;
                ASSERT_TRUE(InView(skier)) << "frame " << frame << ": the skier at " << skier.x << ", " << skier.y;
                ASSERT_TRUE(InView(ground)) << "frame " << frame << ": the ground under the skier at " << ground.y
                                             << ", " << height << " below it";
                // No layer drawn nearer the camera (the foreground over a cave's tunnel or a steep wall) hides the
                // skier, taken half a unit above its point so that covering its feet counts, or the ground under it.
                const Vector3 p = PlayerForm::Current()->transform().position();
                const Vector3 under(p.x, p.y - height, p.z);
                for (const Vector3& seen : {p + Vector3(0.f, 0.5f, 0.f), under})
                    if (const char* layer = LayerInFrontOf(seen))
                        FAIL() << "frame " << frame << ": " << layer << " hides the "
                               << (seen == under ? "ground under the skier" : "skier") << " at " << seen.x << ", "
                               << seen.y;
            }
            // The title, once the world has faded in from behind its overlay.
            const bool title = frame == 120;
            if (!title && frame % kShotEvery != 0) continue;
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            ASSERT_TRUE(app::CaptureFrame(rgba, w, h));
            ASSERT_EQ(w, kWidth);
            if (title) {
                // The title screen's top row is sky.
                std::map<Rgb, int> counts;
                for (int x = 0; x < w; x += 4) ++counts[PixelAt(rgba, w, x, 0)];
                for (const auto& [colour, n] : counts)
                    if (n > counts[sky]) sky = colour;
                continue;
            }
            ++shots;
            int skyAtBottom = 0, samples = 0;
            for (int x = 0; x < w; x += 2, ++samples)
                if (Near(PixelAt(rgba, w, x, h - 2), sky)) ++skyAtBottom;
            EXPECT_LE(skyAtBottom * 100, samples) << "frame " << frame << ": sky shows through the bottom edge over "
                                                  << skyAtBottom * 100 / samples << "% of its width";
        }
        EXPECT_EQ(shots, kFrames / kShotEvery);
        EXPECT_GT(skierFrames, kFrames / 2);
        engine::World::Shutdown();
        Forget();
    }
}

TEST_F(ScreenTest, ScreensFollowTheScreensSizeAndTheSkierStaysOnScreenAtAnyShape) {
    Start(3, 1280, 720);
    app::AutoPlayer::Settings settings;
    settings.tapInterval = 1e6f;  // a run without taps goes on long enough
    app::AutoPlayer player(settings, m_out);
    SkiGameManager* gm = SkiGameManager::Instance();
    ASSERT_NE(gm, nullptr);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Step(1.f / 45.f);
            player.OnFrame();
        }
    };
    for (int i = 0; i < 45 * 20 && !(gm->state() == State::Playing && PlayerForm::Current()); ++i) frames(1);
    ASSERT_EQ(gm->state(), State::Playing);

    const engine::Camera* gui = gm->guiCamera.Get();
    ASSERT_NE(gui, nullptr);
    struct Size {
        int width, height;
    };
    for (Size size : {Size{480, 700}, Size{2560, 1080}, Size{1024, 768}, Size{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        engine::Graphics::Get().SetDevice(std::make_unique<engine::NullDevice>(size.width, size.height));
        frames(2);
        int panels = 0;
        for (const GUITransitionAnimator* panel : engine::FindObjectsOfType<GUITransitionAnimator>()) {
            if (!panel->gameObject().activeInHierarchy() || !panel->IsShowing()) continue;
            ++panels;
            // At its place for this shape: the viewport position itself on a wide screen, anchored to
            // the nearer edges on a narrow one, or the narrow screen's own place where it has one.
            const Vector3 at = gui->WorldToViewportPoint(panel->transform().position());
            const Vector3 place = gui->WorldToViewportPoint(panel->OnScreenPoint(*gui));
            EXPECT_NEAR(at.x, place.x, 0.02f) << panel->gameObject().name();
            EXPECT_NEAR(at.y, place.y, 0.02f) << panel->gameObject().name();
            if (size.width * 9 >= size.height * 16) {
                EXPECT_NEAR(at.x, panel->onScreenPos.x, 0.02f) << panel->gameObject().name();
            }
            // Every part of a panel is whole on screen.
            for (const engine::MeshRenderer* part : panel->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
                const Vector3 half = part->transform().lossyScale() * 0.5f;
                const Vector3 centre = part->transform().position();
                for (float sx : {-1.f, 1.f})
                    for (float sy : {-1.f, 1.f}) {
                        const Vector3 corner = gui->WorldToViewportPoint(centre + Vector3(sx * half.x, sy * half.y, 0.f));
                        EXPECT_TRUE(InView(corner)) << part->gameObject().name() << " of " << panel->gameObject().name()
                                                    << " at " << corner.x << ", " << corner.y;
                    }
            }
        }
        EXPECT_GT(panels, 0) << "the run's panels show";
        // The framing settles on the new shape within a second or two.
        frames(90);
        Vector3 skier, ground;
        if (!SkierAndGround(skier, ground)) continue;  // the run may have ended meanwhile
        EXPECT_TRUE(InView(skier)) << skier.x << ", " << skier.y;
        EXPECT_TRUE(InView(ground)) << ground.x << ", " << ground.y;
    }
}

}  // namespace
