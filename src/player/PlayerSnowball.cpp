// The snowball forms: the player rolled up in a ball that breaks back into a skier.
#include "player/PlayerSnowball.h"

#include "core/Pool.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

void SnowballForm::Fields(engine::FieldVisitor& f) {
    f("skierPrefab", skierPrefab);
    f("detachedPrefab", detachedPrefab);
    f("minSpeedToBreak", minSpeedToBreak);
    f("lifeTime", lifeTime);
    f("destroyEffect", destroyEffect);
    f("ballTrail", ballTrail);
    f("cameraShake", cameraShake);
}

// Keeps the trail width and shake magnitude as they were set up. Step scales from these saved
// values, so its changes don't compound from step to step.
void SnowballForm::Awake(engine::Component& self) {
    m_snowball = self.GetComponent<Snowball>();
    if (const engine::TrailRenderer* trail = ballTrail.Get()) m_ballTrailStartWidth = trail->startWidth;
    if (const FXCameraShake* shake = cameraShake.Get()) m_cameraShakeDefaultMagnitude = shake->magnitude;
}

// Width follows the radius: a start width of 0.5 at radius 2 gives 1. Shake follows the speed: 15
// of a maximum 30 gives half the default magnitude. A ball exactly at minSpeedToBreak already
// breaks.
bool SnowballForm::Step(const CircleCollider& body, float dt) {
    if (engine::TrailRenderer* trail = ballTrail.Get()) trail->startWidth = m_ballTrailStartWidth * body.radius;
    if (FXCameraShake* shake = cameraShake.Get())
        shake->magnitude = body.maxSpeed > 0.f ? glm::length(body.velocity) / body.maxSpeed * m_cameraShakeDefaultMagnitude : 0.f;
    m_lifeTimer += dt;
    return m_lifeTimer >= lifeTime || glm::length(body.velocity) <= minSpeedToBreak;
}

void SnowballForm::Break(Player& ballForm) {
    Player* prefab = skierPrefab.Get();
    const CircleCollider* body = ballForm.Collider();
    // Without a prefab or a body the ball stays whole, and FixedUpdate asks again on the next
    // step.
    if (!prefab || !body || ballForm.IsDisabling()) return;
    // Position, velocity and flame level are copied before the ball is despawned, because the
    // rider spawned later starts from them.
    const Vector3 position = ballForm.transform().position();
    const Vector3 velocity = body->velocity;
    const FlamePowerup::Level level = ballForm.IgnitionLevel();
    Quaternion spin = ballForm.transform().rotation();
    if (const Snowball* s = m_snowball.Get())
        if (const GameObject* node = s->rotationNode.Get()) spin = node->transform().rotation();
    if (GameObject* effect = destroyEffect.Get()) Pool::Spawn(effect, position, kUpright);
    // Attachments come off before the despawn so that they can pass to the rider, or to whatever
    // TryMount returns.
    auto carried = ballForm.PopAttachments();
    Pool::Despawn(&ballForm.gameObject());
    GameObject* spawned = Pool::Spawn(&prefab->gameObject(), position, kUpright);
    Player* rider = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (rider) {
        if (CircleCollider* riderBody = rider->Collider()) riderBody->velocity = velocity;
        if (level > FlamePowerup::Level::None) rider->Ignite(level);
        // A carried mountable animal is mounted at once.
        Player* result = rider->TryMount(carried, false);
        (result ? result : rider)->PushAttachments(carried);
    }
    // The remains take the visible roll of the rotation node, while the rider starts upright. They
    // appear even if no rider could be spawned.
    if (GameObject* remains = detachedPrefab.Get()) Pool::Spawn(remains, position, spin);
}

template <class Base>
void SnowballPlayer<Base>::Fields(engine::FieldVisitor& f) {
    Base::Fields(f);
    ball.Fields(f);
}

template <class Base>
void SnowballPlayer<Base>::Awake() {
    Base::Awake();
    ball.Awake(*this);
}

template <class Base>
void SnowballPlayer<Base>::OnEnable() {
    Base::OnEnable();
    // Gives the ball its full life time again on each enabling.
    ball.m_lifeTimer = 0.f;
}

template <class Base>
float SnowballPlayer<Base>::LiftInput() const {
    return ball.m_snowball.Get() ? ball.m_snowball->LiftInput() : 0.f;
}

template <class Base>
void SnowballPlayer<Base>::SetLiftInput(float value) {
    if (::Snowball* s = ball.m_snowball.Get()) s->SetLiftInput(value);
}

template <class Base>
void SnowballPlayer<Base>::FixedUpdate() {
    Base::FixedUpdate();
    // Checked after the base step, which may itself have started disabling this form. Breaking
    // comes last because it despawns this object.
    if (this->IsDisabling()) return;
    if (const CircleCollider* body = this->Collider(); body && ball.Step(*body, engine::Time::deltaTime()))
        BreakSnowball();
}

// The template bodies live in this source file and the header declares these two as extern, so
// another base needs its own line here.
template class SnowballPlayer<Player>;
template class SnowballPlayer<PlayerSkier>;
