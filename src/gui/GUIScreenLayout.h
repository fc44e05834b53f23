#pragma once
// Keeps the screens laid out for the window as it is. The panels' places are viewport positions of a
// layout made for a 16:9 screen. On a screen that shape or wider they are the viewport positions
// themselves. On a narrower screen (a window turned to portrait, 480x700) the GUI camera shows at
// least `narrowWidth` units across, so texts stay readable, and every panel is anchored: it keeps its
// distance in units from the nearer edges it was placed by, and one placed nearer the middle than the
// screen allows stands in the middle.
// When the screen's size changes every panel that is on screen or on its way goes to its place for
// the new size at once.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
}

class GUIScreenLayout : public engine::Behaviour {
public:
    float designAspect = 16.f / 9.f;  // the width-to-height ratio the panels' places were made for
    float narrowWidth = 16.f;         // units a narrow screen shows across, at least

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The GUI camera's half height for a screen of this ratio: the layout's, or more on a screen too
    // narrow to show `narrowWidth` units across (never more than shows the whole layout's width).
    static float FittedSize(float baseSize, float designAspect, float narrowWidth, float aspect);
    // One axis of a viewport position: the viewport coordinate on a screen `length` units long of a
    // point placed at `at` on a layout `designLength` long, anchored to the nearer edge.
    static float Anchored(float at, float designLength, float length);

    // The world point of a layout position (viewport coordinates, depth in z) on this camera: anchored
    // on a narrow screen when the camera keeps a layout, the plain viewport point otherwise.
    static engine::Vector3 Place(const engine::Camera& camera, const engine::Vector3& viewport);
    // Whether the camera keeps a layout and the screen is so narrow that the camera shows more height
    // than the layout (a portrait window): panels may have a place of their own there.
    static bool Narrow(const engine::Camera& camera);
    // Units across and up of the layout the places were made for: the 16:9 screen of the layout's
    // height, or what the camera shows when it keeps no layout.
    static engine::Vector3 DesignSize(const engine::Camera& camera);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float m_baseSize = 0.f;
    int m_width = -1;
    int m_height = -1;

    void Fit();
};
