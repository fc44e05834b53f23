#pragma once
// The lives of the free-ski mode: up to maxLifeIconCount icons, or one icon and the number.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"

#include <vector>

class SkiGameManager;

class GUILives : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> lifePrefab;
    engine::Ref<engine::TextMesh> lifeCountText;
    int maxLifeIconCount = 3;
    float separation = 10.f;
    engine::Ref<engine::Camera> guiCamera;
    engine::Ref<SkiGameManager> gameManager;  // whose mode and lives it shows

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<engine::Ref<engine::GameObject>> m_lifeInstances;
    int m_lastNumberOfLives = 0;
};
