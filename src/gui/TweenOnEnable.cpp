/*
 * Starts a tween on the component's own object whenever it is enabled. TweenColorTo does so
 * directly; the vector types go through the base's OnEnable, which hands the stored vector to
 * their Begin.
 */
#include "gui/TweenOnEnable.h"

#include "engine/GameObject.h"
#include "engine/tween/Tween.h"

using engine::Tween;

void TweenColorTo::Fields(engine::FieldVisitor& f) {
    f("color", color);
    f("colorName", colorName);
    f("time", time);
}

void TweenColorTo::OnEnable() { Tween::ColorTo(gameObject(), color, time, colorName); }

void TweenOnEnableVector::Fields(engine::FieldVisitor& f) {
    // The key differs by type, "scale" for the two scale tweens and "amount" for the others.
    f(m_fieldName, m_value);
    f("time", time);
}

void TweenPunchPosition::Begin(const engine::Vector3& v) { Tween::PunchPosition(gameObject(), v, time); }

void TweenPunchScale::Begin(const engine::Vector3& v) {
    // This also cuts short other kinds of tween running on the object.
    Tween::Stop(gameObject());
    Tween::PunchScale(gameObject(), v, time);
}

void TweenScaleFrom::Begin(const engine::Vector3& v) { Tween::ScaleFrom(gameObject(), v, time); }
void TweenScaleTo::Begin(const engine::Vector3& v) { Tween::ScaleTo(gameObject(), v, time); }
void TweenShakePosition::Begin(const engine::Vector3& v) { Tween::ShakePosition(gameObject(), v, time); }
void TweenShakeRotation::Begin(const engine::Vector3& v) { Tween::ShakeRotation(gameObject(), v, time); }
void TweenShakeScale::Begin(const engine::Vector3& v) { Tween::ShakeScale(gameObject(), v, time); }
