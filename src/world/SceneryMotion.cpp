/*
 * Moves scenery and texture offsets each frame from the camera, the clock or the object's own
 * travel. Hover and HoverRotate capture a rest pose and random waves in InitialStep, then rebuild
 * the pose from them in MotionStep, so no error accumulates. SecondaryMotion, Rotator, Translator
 * and UVScroller build on the previous frame's result instead.
 */
#include "world/SceneryMotion.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

using engine::Quaternion;
using engine::Vector3;
namespace m = engine::math;

namespace {
constexpr float kPi = 3.14159265358979f;

// A frequency in [min, max] and a phase within one period either way.
void DrawWave(float min, float max, float& frequency, float& offset) {
    // The waves are read as sin(frequency * (t + offset) * kPi), which repeats every 2 / frequency
    // seconds. At a frequency of 0.5 that is 4 seconds and the offset lies between -2 and 2, so a
    // wave can start anywhere in its cycle. The division needs min above 0.
    frequency = engine::Random::Range(min, max);
    offset = engine::Random::Range(-1.f / frequency, 1.f / frequency);
}
}  // namespace

void Parallax::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const Vector3 c = camera->transform().position();
    // Computed from the camera's absolute position, so x and y set elsewhere are overwritten: a
    // camera at x 100 with a scale of 0.5 gives 50.
    transform().SetPosition(Vector3(c.x * parallaxScale, c.y * parallaxScale, transform().position().z));
}

void Rotator::Update() {
    // Multiplying on the right turns about the object's own axis, not the world's.
    transform().SetRotation(transform().rotation() * glm::angleAxis(glm::radians(speed * engine::Time::deltaTime()), glm::normalize(axis)));
}

// ---------------------------------------------------------------- Hover

void Hover::Fields(engine::FieldVisitor& f) {
    f("hoverMagnitude", hoverMagnitude);
    f("hoverFrequencyMin", hoverFrequencyMin);
    f("hoverFrequencyMax", hoverFrequencyMax);
}

void Hover::Validate(engine::FieldErrors& e) const {
    e.Require(hoverFrequencyMin > 0.f && hoverFrequencyMax >= hoverFrequencyMin, "hoverFrequencyMin",
              "frequencies must be above 0, the largest at least the smallest");
}

void Hover::InitialStep() {
    m_initialLocalPosition = transform().localPosition();
    DrawWave(hoverFrequencyMin, hoverFrequencyMax, m_hoverFrequency1, m_hoverOffset1);
    DrawWave(hoverFrequencyMin, hoverFrequencyMax, m_hoverFrequency2, m_hoverOffset2);
}

void Hover::MotionStep() {
    if (hoverMagnitude <= 0.f) return;
    const float t = float(engine::Time::realtimeSinceStartup());
    // Each sine stays within -1 and 1, so the object keeps within hoverMagnitude of rest on either
    // axis. With a frequency of 0.5 and no offset it is fully out at 1 second and back at 2.
    transform().SetLocalPosition(m_initialLocalPosition +
                                 Vector3(std::sin(m_hoverFrequency1 * (t + m_hoverOffset1) * kPi) * hoverMagnitude,
                                         std::sin(m_hoverFrequency2 * (t + m_hoverOffset2) * kPi) * hoverMagnitude, 0.f));
}

void HoverRotate::Fields(engine::FieldVisitor& f) {
    Hover::Fields(f);
    f("rotateMagnitude", rotateMagnitude);
    f("rotateFrequencyMin", rotateFrequencyMin);
    f("rotateFrequencyMax", rotateFrequencyMax);
    f("rotateAxis", rotateAxis);
}

void HoverRotate::Validate(engine::FieldErrors& e) const {
    Hover::Validate(e);
    e.Require(rotateFrequencyMin > 0.f && rotateFrequencyMax >= rotateFrequencyMin, "rotateFrequencyMin",
              "frequencies must be above 0, the largest at least the smallest");
}

void HoverRotate::InitialStep() {
    m_initialLocalRotation = transform().localRotation();
    DrawWave(rotateFrequencyMin, rotateFrequencyMax, m_rotateFrequency, m_rotateOffset);
    // The base step records the rest position; without it MotionStep would bob around the local
    // origin.
    Hover::InitialStep();
}

void HoverRotate::MotionStep() {
    if (rotateMagnitude > 0.f) {
        const float t = float(engine::Time::realtimeSinceStartup());
        const float angle = std::sin(m_rotateFrequency * (t + m_rotateOffset) * kPi) * rotateMagnitude;
        transform().SetLocalRotation(m_initialLocalRotation * glm::angleAxis(glm::radians(angle), glm::normalize(rotateAxis)));
    }
    Hover::MotionStep();
}

// ---------------------------------------------------------------- SecondaryMotion

void SecondaryMotion::Fields(engine::FieldVisitor& f) {
    f("movementThreshold", movementThreshold);
    f("rotationLimit", rotationLimit);
    f("rotationFilter", rotationFilter);
}

void SecondaryMotion::OnEnable() {
    m_lastPosition = transform().position();
    m_targetRotation = m_lastRotation = Quaternion(1.f, 0.f, 0.f, 0.f);
    m_frozen = false;
}

void SecondaryMotion::LateUpdate() {
    if (m_frozen) return;
    const Vector3 position = transform().position();
    const Vector3 d = position - m_lastPosition;
    const float length = glm::length(d);
    // m_lastPosition moves on only when the threshold is reached, so slow movement adds up over
    // frames. The second test guards the division when the threshold is 0.
    if (length >= movementThreshold && length > 0.f) {
        const Vector3 up = glm::normalize(glm::cross(-d / length, Vector3(0.f, 0.f, 1.f)));
        m_targetRotation = m::LookRotation(Vector3(0.f, 0.f, 1.f), up);
        m_lastPosition = position;
    }
    // Checked each frame, since the parent can turn without the object travelling. With the parent
    // at 10 degrees and a limit of 30, a target of 60 becomes 40.
    if (rotationLimit > 0.f) {
        const engine::Transform* parent = transform().parent();
        const float p = parent ? parent->EulerZ() : 0.f;
        float diff = m::EulerZ(m_targetRotation) - p;
        if (diff > 180.f) diff -= 360.f;
        if (diff > rotationLimit)
            m_targetRotation = m::AngleAxisZ(p + rotationLimit);
        else if (diff < -rotationLimit)
            m_targetRotation = m::AngleAxisZ(p - rotationLimit);
    }
    // A filter of 5 over 0.02 seconds closes a tenth of the gap; the cap at 1 stops a long frame
    // from overshooting.
    m_lastRotation = m::Lerp(m_lastRotation, m_targetRotation, std::min(1.f, rotationFilter * engine::Time::deltaTime()));
    transform().SetRotation(m_lastRotation);
}

void Translator::Update() { transform().SetPosition(transform().position() + velocity * engine::Time::deltaTime()); }

// ---------------------------------------------------------------- texture motion

void UVStepper::Start() {
    if (auto* r = GetComponent<engine::Renderer>()) m_material = r->material();
}

void UVStepper::Update() {
    m_timer += engine::Time::deltaTime();
    if (m_material) m_material->SetMainTextureOffset(step * std::floor(m_timer / interval));
}

void UVScroller::OnEnable() {
    if (auto* r = GetComponent<engine::Renderer>()) m_material = r->material();
    // Without this the first Update would scroll by all the time spent disabled.
    m_lastTime = engine::Time::realtimeSinceStartup();
}

void UVScroller::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    if (m_material) m_material->SetMainTextureOffset(m_material->mainTextureOffset() + speed * float(now - m_lastTime));
    m_lastTime = now;
}
