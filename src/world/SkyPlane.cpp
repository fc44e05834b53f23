/*
 * Fits a backdrop plane to the main camera's view and moves it and its clouds each frame. Start
 * first parents and scales the plane in SnapToCamera, then generates the clouds, which are placed
 * in the plane's local units. Update slides the plane within m_verticalRange, which SnapToCamera
 * computed, and lets each layer drift. Without a main camera at the start the plane does not
 * slide, but the clouds are still made and moved.
 */
#include "world/SkyPlane.h"

#include "core/FollowCamera.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

#include <algorithm>

using engine::Vector3;
namespace m = engine::math;

void SkyPlane::CloudLayer::Fields(engine::FieldVisitor& f) {
    f("prefabs", prefabs);
    f("minSeparation", minSeparation);
    f("maxSeparation", maxSeparation);
    f("minHeight", minHeight);
    f("maxHeight", maxHeight);
    f("moveSpeed", moveSpeed);
    f("depthOffset", depthOffset);
    f("scale", scale);
}

void SkyPlane::Fields(engine::FieldVisitor& f) {
    f("verticalScale", verticalScale);
    f("verticalParallax", verticalParallax);
    f("cloudLayers", cloudLayers);
    f("preservedScaleTransforms", preservedScaleTransforms);
}

void SkyPlane::Validate(engine::FieldErrors& e) const {
    e.Require(verticalScale >= 1.f, "verticalScale", "must be at least 1");
    for (const auto& layer : cloudLayers) {
        // Generating advances by the separation: without one it would never end.
        e.Require(layer.minSeparation > 0.f && layer.maxSeparation >= layer.minSeparation, "cloudLayers",
                  "separations must be above 0, the largest at least the smallest");
        e.Require(!layer.prefabs.empty(), "cloudLayers", "a cloud layer needs prefabs");
    }
}

void SkyPlane::OnDestroy() {
    // A newer plane may have taken the slot in its Awake; that one must stay registered.
    if (s_instance.Get() == this) s_instance.Reset();
}

void SkyPlane::Start() {
    SnapToCamera();
    GenerateClouds(0.f, 0.f);
}

void SkyPlane::SnapToCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Transform& t = transform();
    t.SetParent(&camera->transform(), false);
    t.SetLocalPosition(Vector3(0.f));
    // These children are detached before the plane is rescaled and attached again after it,
    // keeping their world transforms, so the stretch does not reach them.
    for (const auto& ref : preservedScaleTransforms)
        if (engine::GameObject* go = ref.Get()) go->transform().SetParent(nullptr, true);

    // One unit inside the far clip plane, so the backdrop is not clipped.
    const float depth = camera->farClipPlane - 1.f;
    const Vector3 left = camera->ViewportToWorldPoint(Vector3(0.f, 0.5f, depth));
    // The plane still sits at the camera here, so the distance to the view's left edge is half the
    // width. This must come before the final position is set.
    const float w = 2.f * std::abs(t.position().x - left.x);
    const float a = camera->aspect();
    t.SetLocalScale(Vector3(w, w / a * verticalScale, 1.f));

    for (const auto& ref : preservedScaleTransforms)
        if (engine::GameObject* go = ref.Get()) go->transform().SetParent(&t, true);
    // The spare height on each side of the view. A view 160 by 90 with verticalScale 4 gives a
    // plane 360 tall and a range of 135; at -135 the tops of plane and view line up.
    m_verticalRange = w / a * (verticalScale - 1.f) / 2.f;
    t.SetLocalPosition(Vector3(0.f, -m_verticalRange, depth));
    t.SetLocalRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    m_snapped = true;
}

void SkyPlane::GenerateClouds(float, float) {
    for (auto& layer : cloudLayers) layer.Generate(transform());
}

void SkyPlane::CloudLayer::Generate(engine::Transform& parent) {
    if (prefabs.empty() || minSeparation <= 0.f) return;
    // With minSeparation 0.2 the wrap limits are -0.7 and 0.7, which leaves clouds room to leave
    // and enter beyond the plane's edges at 0.5.
    m_minPosX = -0.5f - minSeparation;
    m_maxPosX = 0.5f + minSeparation;
    float x = engine::Random::Range(-0.5f - minSeparation, -0.5f);
    const float end = engine::Random::Range(0.5f, 0.5f + minSeparation);
    while (x < end) {
        const engine::GameObject* prefab = prefabs[size_t(engine::Random::Range(0, int(prefabs.size())))].Get();
        if (!prefab) break;
        engine::GameObject* cloud = engine::Instantiate(*prefab);
        cloud->transform().SetLocalScale(prefab->transform().localScale() * scale);
        // Scaled before parenting with the world transform kept, so the plane's stretched scale
        // does not distort the cloud.
        cloud->transform().SetParent(&parent, true);
        // Heights count from the plane's bottom edge, so 0.75 becomes a local y of 0.25.
        cloud->transform().SetLocalPosition(Vector3(x, engine::Random::Range(minHeight, maxHeight) - 0.5f, depthOffset));
        m_instances.emplace_back(cloud);
        x += engine::Random::Range(minSeparation, maxSeparation);
    }
}

void SkyPlane::CloudLayer::Drift() {
    const float dx = moveSpeed * engine::Time::deltaTime();
    for (const auto& ref : m_instances) {
        engine::GameObject* cloud = ref.Get();
        if (!cloud) continue;
        Vector3 p = cloud->transform().localPosition();
        p.x -= dx;
        // Shifts by the whole span instead of setting the right limit, which keeps the overshoot:
        // between -0.7 and 0.7, a cloud at -0.72 goes to 0.68.
        if (p.x <= m_minPosX) p.x += m_maxPosX - m_minPosX;
        cloud->transform().SetLocalPosition(p);
    }
}

void SkyPlane::Update() {
    if (m_snapped) {
        float y = 0.f;
        if (FollowCamera* follow = FollowCamera::Instance())
            y = follow->transform().position().y;
        else if (engine::Camera* camera = engine::Camera::main())
            y = camera->transform().position().y;
        Vector3 p = transform().localPosition();
        // Going down makes y negative and raises the plane: with range 135 and parallax 0.1, y =
        // -1000 gives -35. The clamp keeps the plane's edges out of view.
        p.y = std::clamp(-m_verticalRange - y * verticalParallax, -m_verticalRange, m_verticalRange);
        transform().SetLocalPosition(p);
    }
    for (auto& layer : cloudLayers) layer.Drift();
}
