// Camera conversions: viewport, screen and world, both ways, inside and outside the view.
#include "engine/render/RenderFixture.h"

#include "engine/render/Camera.h"

using engine::Vector3;

namespace {

// Compares axis by axis, since the conversions leave small rounding errors; the label tells which
// row of a table failed.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class CameraTest : public rendertest::RenderTest {};

// A pair of matching points. The viewport's z is the distance in front of the camera, not a world
// z: with the camera at z -10, depth 10 is world z 0.
struct ConversionCase {
    const char* what;
    Vector3 viewport;
    Vector3 world;
};

// The GUI camera: 15 units high, at z -10, on an 800 x 600 screen (20 units wide).
TEST_F(CameraTest, GuiCameraViewportAndWorldBothWays) {
    // The size 7.5 is half the view's height. Half the width is 7.5 * 800 / 600 = 10, so viewport
    // x -1 lies 1.5 widths left of centre, at -30.
    auto* cam = MakeCamera("GUI", 7.5f, {0, 0, -10});
    const ConversionCase cases[] = {
        {"centre", {0.5f, 0.5f, 10}, {0, 0, 0}},
        {"bottom left", {0, 0, 10}, {-10, -7.5f, 0}},
        {"top right", {1, 1, 10}, {10, 7.5f, 0}},
        {"one screen left", {-1, 0, 10}, {-30, -7.5f, 0}},
        {"one screen right", {2, 0.5f, 10}, {30, 0, 0}},
        {"nearer plane", {0.25f, 0.75f, 5}, {-5, 3.75f, -5}},
        {"below the view", {0.5f, -0.5f, 20}, {0, -15, 10}},
    };
    for (auto& c : cases) {
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world, c.what);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, c.what);
    }
    EXPECT_FLOAT_EQ(cam->aspect(), 800.f / 600.f);
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeftOfTheScreen) {
    // The camera stands off the origin on purpose: screen and viewport convert into each other
    // without regard to its position, and z passes through unchanged.
    auto* cam = MakeCamera("Main", 5, {3, -2, -10});
    const struct {
        Vector3 screen, viewport;
    } cases[] = {
        {{0, 0, 10}, {0, 0, 10}},
        {{800, 600, 10}, {1, 1, 10}},
        {{200, 450, 1}, {0.25f, 0.75f, 1}},
        {{-800, 300, 1}, {-1, 0.5f, 1}},
    };
    for (auto& c : cases) {
        ExpectNear(cam->ScreenToViewportPoint(c.screen), c.viewport, "screen to viewport");
        ExpectNear(cam->ViewportToScreenPoint(c.viewport), c.screen, "viewport to screen");
    }
    // Half-height 5 and the camera at (3, -2): the screen's top right corner.
    ExpectNear(cam->ScreenToWorldPoint({800, 600, 10}), {3 + 5 * 800.f / 600.f, 3, 0}, "screen to world");
    // The camera's own x and y fall on the middle of the screen, and z becomes the distance 0 -
    // (-10) = 10.
    ExpectNear(cam->WorldToScreenPoint({3, -2, 0}), {400, 300, 10}, "world to screen");
}

TEST_F(CameraTest, ARectOfTheScreenHasItsOwnViewportAndAspect) {
    auto* cam = MakeCamera("Right half", 5, {0, 0, -10});
    // The rect is in fractions of the screen: 400 of 800 pixels wide, starting at pixel 400.
    // Viewport 0 to 1 spans just that part, so screen x 600 is its middle.
    cam->rect = {0.5f, 0.f, 0.5f, 1.f};
    EXPECT_FLOAT_EQ(cam->aspect(), 400.f / 600.f);
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 1}), {400, 0, 1}, "rect's corner");
    ExpectNear(cam->ScreenToViewportPoint({600, 300, 1}), {0.5f, 0.5f, 1}, "rect's centre");
    ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 10}), {5 * 400.f / 600.f, 0, 0}, "rect's right edge");
}

TEST_F(CameraTest, ARotatedCameraTurnsItsViewportWithIt) {
    auto* cam = MakeCamera("Turned", 7.5f, {0, 0, -10});
    cam->transform().SetEulerZ(90.f);
    // The view's right edge now points up the world.
    ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 10}), {0, 10, 0}, "right edge");
    // A quarter turn anticlockwise takes the view's up direction to world -x, so the top edge, 7.5
    // from the centre, is at x -7.5.
    ExpectNear(cam->WorldToViewportPoint({-7.5f, 0, 0}), {0.5f, 1, 10}, "top edge");
}

TEST_F(CameraTest, PerspectiveCameraWidensWithDepth) {
    auto* cam = MakeCamera("Perspective", 5, {0, 0, -10});
    cam->orthographic = false;
    // The angle is vertical. At 90 degrees half the height equals the depth, so at depth 10 the
    // view reaches 10 up and 13.33 to the side; the orthographic size 5 plays no part.
    cam->fieldOfView = 90.f;
    const ConversionCase cases[] = {
        {"centre far", {0.5f, 0.5f, 30}, {0, 0, 20}},
        {"top right at 10", {1, 1, 10}, {10 * 800.f / 600.f, 10, 0}},
        {"bottom left at 5", {0, 0, 5}, {-5 * 800.f / 600.f, -5, -5}},
        {"outside at 10", {-1, 0.5f, 10}, {-30 * 800.f / 600.f, 0, 0}},
    };
    for (auto& c : cases) {
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world, c.what);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport, c.what);
    }
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndRunThroughThePoint) {
    auto* ortho = MakeCamera("Ortho", 5, {0, 0, -10});
    // Orthographic rays are parallel, so the pixel shifts the origin and not the direction. The
    // lower right corner starts at x 6.67 and y -5.
    engine::Ray r = ortho->ScreenPointToRay({800, 0, 0});
    ExpectNear(r.origin, {5 * 800.f / 600.f, -5, -10 + ortho->nearClipPlane}, "orthographic origin");
    ExpectNear(r.direction, {0, 0, 1}, "orthographic direction");

    auto* persp = MakeCamera("Perspective", 5, {0, 0, -10});
    persp->orthographic = false;
    engine::Ray p = persp->ScreenPointToRay({600, 450, 0});
    EXPECT_NEAR(glm::length(p.direction), 1.f, 1e-5f);
    // The ray meets the plane at depth 20 where the viewport point at depth 20 is.
    Vector3 target = persp->ViewportToWorldPoint({0.75f, 0.75f, 20});
    // Solves for the distance along the ray at which it reaches the target's z, so x and y can
    // then be compared there.
    float t = (target.z - p.origin.z) / p.direction.z;
    ExpectNear(p.GetPoint(t), target, "perspective ray");
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneMarkedMainAndCamerasRunByDepth) {
    // The GUI camera is created first but has the higher depth, so its place at the end of the
    // list shows that depth decides and not creation order.
    auto* gui = MakeCamera("GUI", 7.5f, {0, 0, -10});
    gui->depth = 1;
    auto* main = MakeCamera("Main", 5, {0, 0, -10});
    EXPECT_EQ(engine::Camera::main(), nullptr);
    main->isMainCamera = true;
    EXPECT_EQ(engine::Camera::main(), main);
    auto all = engine::Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], main);
    EXPECT_EQ(all[1], gui);
    // Disabling takes a camera out of both lookups, even though its main mark stays set.
    main->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Camera::allCameras().size(), 1u);
}

}  // namespace
