/*
 * Maps each ease type to the matching curve of the tweeny library, run from 0 to 1 so that the
 * result is the fraction of the way covered. It keeps no state, so a call depends on its two
 * arguments alone.
 */
#include "engine/tween/Easing.h"

#include <tweeny/easing.h>

#include <algorithm>

namespace engine::easing {

float Evaluate(EaseType type, float u) {
    // The ends are exact whatever the curve's formula gives there.
    if (u <= 0.f) return 0.f;
    // Times past either end are held at that end, so callers may overshoot the duration without
    // clamping first.
    if (u >= 1.f) return 1.f;
    using E = tweeny::easing;
    // For example, at u = 0.5 easeInQuad gives 0.25 and easeOutQuad 0.75. A new EaseType needs a
    // case here, or it falls through to the return below.
    switch (type) {
        case EaseType::linear: return E::linear.run(u, 0.f, 1.f);
        case EaseType::easeInQuad: return E::quadraticIn.run(u, 0.f, 1.f);
        case EaseType::easeOutQuad: return E::quadraticOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutQuad: return E::quadraticInOut.run(u, 0.f, 1.f);
        case EaseType::easeInCubic: return E::cubicIn.run(u, 0.f, 1.f);
        case EaseType::easeOutCubic: return E::cubicOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutCubic: return E::cubicInOut.run(u, 0.f, 1.f);
        case EaseType::easeInQuart: return E::quarticIn.run(u, 0.f, 1.f);
        case EaseType::easeOutQuart: return E::quarticOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutQuart: return E::quarticInOut.run(u, 0.f, 1.f);
        case EaseType::easeInQuint: return E::quinticIn.run(u, 0.f, 1.f);
        case EaseType::easeOutQuint: return E::quinticOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutQuint: return E::quinticInOut.run(u, 0.f, 1.f);
        case EaseType::easeInSine: return E::sinusoidalIn.run(u, 0.f, 1.f);
        case EaseType::easeOutSine: return E::sinusoidalOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutSine: return E::sinusoidalInOut.run(u, 0.f, 1.f);
        case EaseType::easeInExpo: return E::exponentialIn.run(u, 0.f, 1.f);
        case EaseType::easeOutExpo: return E::exponentialOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutExpo: return E::exponentialInOut.run(u, 0.f, 1.f);
        case EaseType::easeInCirc: return E::circularIn.run(u, 0.f, 1.f);
        case EaseType::easeOutCirc: return E::circularOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutCirc: return E::circularInOut.run(u, 0.f, 1.f);
        case EaseType::easeInBounce: return E::bounceIn.run(u, 0.f, 1.f);
        case EaseType::easeOutBounce: return E::bounceOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutBounce: return E::bounceInOut.run(u, 0.f, 1.f);
        // The back and elastic curves leave the range 0 to 1 on the way: easeInBack is about -0.09
        // at u = 0.5. Callers must cope with values outside it.
        case EaseType::easeInBack: return E::backIn.run(u, 0.f, 1.f);
        case EaseType::easeOutBack: return E::backOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutBack: return E::backInOut.run(u, 0.f, 1.f);
        case EaseType::easeInElastic: return E::elasticIn.run(u, 0.f, 1.f);
        case EaseType::easeOutElastic: return E::elasticOut.run(u, 0.f, 1.f);
        case EaseType::easeInOutElastic: return E::elasticInOut.run(u, 0.f, 1.f);
    }
    // Reached only for a value without a case, which then moves linearly.
    return u;
}

}  // namespace engine::easing
