#pragma once
// Components that animate their own object each time it is enabled, so that a popup's badge, a reward
// icon or a highlight comes alive when its panel shows, without code in the panel: a colour fade, a
// punch or shake of position, rotation or scale, or a scale from or to a size. Each starts one tween;
// only the scale punch stops the tweens already running on its object first, so punches never stack.
#include "engine/Component.h"
#include "engine/Math.h"

#include <string>

class TweenColorTo : public engine::Behaviour {
public:
    engine::Color color{0.f, 0.f, 0.f, 1.f};
    std::string colorName = "_Color";
    float time = 0.5f;
    void Fields(engine::FieldVisitor& f) override;

protected:
    void OnEnable() override;
};

// The seven that take a vector and a time.
class TweenOnEnableVector : public engine::Behaviour {
public:
    float time = 0.5f;
    void Fields(engine::FieldVisitor& f) override;

protected:
    explicit TweenOnEnableVector(const char* fieldName, engine::Vector3 value) : m_fieldName(fieldName), m_value(value) {}
    engine::Vector3& Value() { return m_value; }
    void OnEnable() override { Begin(m_value); }
    virtual void Begin(const engine::Vector3& value) = 0;

private:
    const char* m_fieldName;
    engine::Vector3 m_value;
};

class TweenPunchPosition : public TweenOnEnableVector {
public:
    TweenPunchPosition() : TweenOnEnableVector("amount", engine::Vector3(0.25f)) {}
    engine::Vector3& amount() { return Value(); }

protected:
    void Begin(const engine::Vector3& v) override;
};

class TweenPunchScale : public TweenOnEnableVector {
public:
    TweenPunchScale() : TweenOnEnableVector("amount", engine::Vector3(0.25f)) {}
    engine::Vector3& amount() { return Value(); }

protected:
    void Begin(const engine::Vector3& v) override;
};

class TweenScaleFrom : public TweenOnEnableVector {
public:
    TweenScaleFrom() : TweenOnEnableVector("scale", engine::Vector3(0.f)) {}
    engine::Vector3& scale() { return Value(); }

protected:
    void Begin(const engine::Vector3& v) override;
};

class TweenScaleTo : public TweenOnEnableVector {
public:
    TweenScaleTo() : TweenOnEnableVector("scale", engine::Vector3(0.f)) {}
    engine::Vector3& scale() { return Value(); }

protected:
    void Begin(const engine::Vector3& v) override;
};

class TweenShakePosition : public TweenOnEnableVector {
public:
    TweenShakePosition() : TweenOnEnableVector("amount", engine::Vector3(0.25f)) {}
    engine::Vector3& amount() { return Value(); }

protected:
    void Begin(const engine::Vector3& v) override;
};

class TweenShakeRotation : public TweenOnEnableVector {
public:
    TweenShakeRotation() : TweenOnEnableVector("amount", engine::Vector3(0.25f)) {}
    engine::Vector3& amount() { return Value(); }

protected:
    void Begin(const engine::Vector3& v) override;
};

class TweenShakeScale : public TweenOnEnableVector {
public:
    TweenShakeScale() : TweenOnEnableVector("amount", engine::Vector3(0.25f)) {}
    engine::Vector3& amount() { return Value(); }

protected:
    void Begin(const engine::Vector3& v) override;
};
