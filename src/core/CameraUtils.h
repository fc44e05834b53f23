#pragma once
// Whether a world point is near enough to the view for the world to bother with it.
#include "engine/Math.h"

class CameraUtils {
public:
    // Viewport x and y in -1..1 of the main camera: up to one screen left of and below the view, none
    // beyond its right or top edge. Without a main camera every point counts as visible.
    static bool IsPointVisible(const engine::Vector3& worldPoint);
};
