/*
 * Declares small components whose tunable values are exposed through Fields and whose work runs in
 * the engine's lifecycle hooks. Hover routes Start and LateUpdate into two virtual steps, which
 * HoverRotate overrides to add a sway before passing on to the base. SecondaryMotion carries its
 * rotation from frame to frame, and the texture components hold on to a shared material.
 */
#pragma once
// Idle motion for scenery, each acting at a fixed moment of the frame: following the camera at a
// fraction of its movement, spinning, bobbing and swaying, trailing behind a moving parent, moving at a
// constant velocity, and animating a material's texture offset in steps or continuously.
#include "engine/Component.h"
#include "engine/render/Material.h"

#include <memory>

class Parallax : public engine::Behaviour {
public:
    // At 0 the object stays at the world origin in x and y; at 1 it keeps pace with the camera.
    float parallaxScale = 0.5f;
    void Fields(engine::FieldVisitor& f) override { f("parallaxScale", parallaxScale); }

protected:
    void Update() override;
};

class Rotator : public engine::Behaviour {
public:
    engine::Vector3 axis{0.f, 1.f, 0.f};
    float speed = 90.f;  // degrees per second
    void Fields(engine::FieldVisitor& f) override {
        f("axis", axis);
        f("speed", speed);
    }

protected:
    void Update() override;
};

class Hover : public engine::Behaviour {
public:
    float hoverMagnitude = 0.2f;
    float hoverFrequencyMin = 0.25f;
    float hoverFrequencyMax = 0.5f;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Start() override { InitialStep(); }
    void LateUpdate() override { MotionStep(); }
    virtual void InitialStep();
    virtual void MotionStep();

    // Later positions are offsets from this one, so moves made by other code after Start are
    // overwritten while hoverMagnitude is above 0.
    engine::Vector3 m_initialLocalPosition{0.f};
    float m_hoverOffset1 = 0.f, m_hoverFrequency1 = 1.f, m_hoverOffset2 = 0.f, m_hoverFrequency2 = 1.f;
};

class HoverRotate : public Hover {
public:
    float rotateMagnitude = 30.f;
    float rotateFrequencyMin = 0.25f;
    float rotateFrequencyMax = 0.5f;
    engine::Vector3 rotateAxis{0.f, 0.f, 1.f};

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void InitialStep() override;
    void MotionStep() override;

private:
    engine::Quaternion m_initialLocalRotation{1.f, 0.f, 0.f, 0.f};
    float m_rotateOffset = 0.f, m_rotateFrequency = 1.f;
};

class SecondaryMotion : public engine::Behaviour {
public:
    // Measured from the last accepted position, not from the previous frame.
    float movementThreshold = 0.25f;
    float rotationLimit = -1.f;  // 0 or less: no limit
    float rotationFilter = 5.f;

    void Fields(engine::FieldVisitor& f) override;
    // Leaves the local rotation as it last was, until the next OnEnable lifts the freeze.
    void Freeze() { m_frozen = true; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::Vector3 m_lastPosition{0.f};
    // The target jumps with each accepted movement, while the last rotation eases towards it and
    // is what gets applied.
    engine::Quaternion m_lastRotation{1.f, 0.f, 0.f, 0.f}, m_targetRotation{1.f, 0.f, 0.f, 0.f};
    bool m_frozen = false;
};

class Translator : public engine::Behaviour {
public:
    engine::Vector3 velocity{0.f};
    void Fields(engine::FieldVisitor& f) override { f("velocity", velocity); }

protected:
    void Update() override;
};

class UVStepper : public engine::Behaviour {
public:
    engine::Vector2 step{0.5f, 0.f};
    float interval = 0.5f;

    void Fields(engine::FieldVisitor& f) override {
        f("step", step);
        f("interval", interval);
    }
    // Update divides the timer by the interval, so 0 must be ruled out.
    void Validate(engine::FieldErrors& e) const override { e.Require(interval > 0.f, "interval", "must be above 0"); }

protected:
    void OnEnable() override { m_timer = 0.f; }
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<engine::Material> m_material;
    float m_timer = 0.f;
};

class UVScroller : public engine::Behaviour {
public:
    engine::Vector2 speed{1.f, 0.f};
    void Fields(engine::FieldVisitor& f) override { f("speed", speed); }

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::shared_ptr<engine::Material> m_material;
    // Kept as a double so that short frame times are not rounded away late in a long session.
    double m_lastTime = 0.0;
};
