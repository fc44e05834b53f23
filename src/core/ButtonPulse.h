#pragma once
// A button that breathes in scale around its rest scale, to draw the eye. The title and end screens
// pulse theirs on the game manager's state timer; a pulsing component keeps its own clock.
#include "engine/Math.h"
#include "engine/Transform.h"

#include <cmath>

namespace ButtonPulse {

inline constexpr float kRate = 3.f;     // radians of the sine per second of the clock
inline constexpr float kAmount = 0.1f;  // the most added to or taken from each axis of the rest scale

inline engine::Vector3 Scale(const engine::Vector3& rest, float time, float rate = kRate, float amount = kAmount) {
    return rest + engine::Vector3(std::sin(time * rate) * amount);
}

inline void Apply(engine::Transform& node, const engine::Vector3& rest, float time, float rate = kRate,
                  float amount = kAmount) {
    node.SetLocalScale(Scale(rest, time, rate, amount));
}

}  // namespace ButtonPulse
