#pragma once
// The backdrop of a run: a plane at the far end of the main camera's view, as wide as the view and
// several views tall, sliding up as the camera descends so the sky changes colour on the way down,
// with layers of clouds (or far scenery) that drift across and wrap around.
#include "engine/Component.h"
#include "engine/GameObject.h"

#include <vector>

class SkyPlane : public engine::Behaviour {
public:
    struct CloudLayer {
        std::vector<engine::Ref<engine::GameObject>> prefabs;
        // In the plane's own units, where it spans -0.5 to 0.5 across and up.
        float minSeparation = 100.f;
        float maxSeparation = 200.f;
        float minHeight = 0.75f;
        float maxHeight = 0.75f;
        float moveSpeed = 100.f;
        float depthOffset = -200.f;
        float scale = 1.f;

        void Fields(engine::FieldVisitor& f);
        void Generate(engine::Transform& parent);
        void Drift();
        const std::vector<engine::Ref<engine::GameObject>>& Instances() const { return m_instances; }
        float MinPosX() const { return m_minPosX; }
        float MaxPosX() const { return m_maxPosX; }

    private:
        std::vector<engine::Ref<engine::GameObject>> m_instances;
        float m_minPosX = 0.f, m_maxPosX = 0.f;
    };

    float verticalScale = 4.f;
    float verticalParallax = 0.1f;
    std::vector<CloudLayer> cloudLayers;
    std::vector<engine::Ref<engine::GameObject>> preservedScaleTransforms;

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    static SkyPlane* Instance() { return s_instance.Get(); }
    void SnapToCamera();
    void GenerateClouds(float width, float height);
    float VerticalRange() const { return m_verticalRange; }

protected:
    void Awake() override { s_instance = this; }
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<SkyPlane> s_instance;
    float m_verticalRange = 0.f;
    bool m_snapped = false;
};
