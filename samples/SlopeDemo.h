#pragma once
// The slope on show until the player exists: the camera rides along with a skier that jumps on the
// up key or a touch, and snowballs drop ahead, roll and bounce down the endless slope.
#include "player/Skier.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

class SlopeDemo : public engine::Behaviour {
public:
    engine::Ref<Skier> skier;
    engine::Ref<engine::GameObject> ballPrefab;
    float dropInterval = 1.2f;  // seconds between snowballs
    int maxBalls = 8;
    engine::Vector2 cameraOffset{9.f, 3.f};  // where the camera looks, from the skier
    float cameraFilter = 3.f;                // rate at which the camera catches up

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    float m_dropTimer = 0.f;

    // Puts the skier back on the slope at x, at rest.
    void PlaceSkier(float x);
    void DropBall();
    void RecycleBalls();
};
