// The forms that do not ski: stuck head first, rolled up in a snowball, flying.
#include "player/PlayerFlyer.h"
#include "player/PlayerPiledrive.h"
#include "player/PlayerSnowball.h"

#include "core/Pool.h"
#include "core/SoundManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// ================================================================ piledrive

void PlayerPiledrive::Fields(engine::FieldVisitor& f) {
    Player::Fields(f);
    f("skierPrefab", skierPrefab);
    f("recoverDelay", recoverDelay);
    f("recoverKickForwardSpeed", recoverKickForwardSpeed);
    f("recoverKickUpSpeed", recoverKickUpSpeed);
    f("delayDecayPerTap", delayDecayPerTap);
    f("delayBetweenTaps", delayBetweenTaps);
    f("recoverEffect", recoverEffect);
    f("recoverSound", recoverSound);
}

void PlayerPiledrive::OnEnable() {
    Player::OnEnable();
    m_tapping = false;
    // Both values start equal, so the wait before the first counted tap is measured from the
    // moment the form is enabled.
    m_recoverTimer = m_recoverTimerOnTap = recoverDelay;
}

void PlayerPiledrive::FixedUpdate() {
    PlayerPhysicsStep();
    // Once the timer has run out this returns early, so GetUp is not called again on later steps.
    if (IsDisabling() || m_recoverTimer <= 0.f) return;
    m_recoverTimer -= engine::Time::deltaTime();
    if (m_recoverTimer <= 0.f) GetUp();
}

// Works on the press, not on the hold: only a value of exactly 1 counts, and any other value
// releases it for the next tap.
void PlayerPiledrive::SetLiftInput(float value) {
    if (value != 1.f) {
        m_tapping = false;
        return;
    }
    if (m_tapping) return;
    m_tapping = true;
    // The timer counts down, so the difference is the time since the last counted tap. With 3.0 at
    // that tap and 2.6 now, 0.4 seconds have passed, and a delayBetweenTaps of 0.5 ignores the
    // press. It must be released before another try.
    if (m_recoverTimerOnTap - m_recoverTimer < delayBetweenTaps) return;
    m_recoverTimer -= delayDecayPerTap;
    // Stored after the tap's deduction, so the time taken off by tapping is not mistaken for time
    // that has passed.
    m_recoverTimerOnTap = m_recoverTimer;
    if (m_recoverTimer <= 0.f) GetUp();
}

void PlayerPiledrive::GetUp() {
    Player* prefab = skierPrefab.Get();
    if (!enabled() || IsDisabling() || !prefab) return;
    const Vector3 kick = transform().right() * recoverKickForwardSpeed + transform().up() * recoverKickUpSpeed;
    // A kick of zero length cannot be normalised, so the rider then faces along the current right
    // axis.
    const Vector3 k = glm::dot(kick, kick) > 0.f ? glm::normalize(kick) : transform().right();
    if (GameObject* effect = recoverEffect.Get()) Pool::Spawn(effect, transform().position(), transform().rotation());
    // Fetched before ChangeForm despawns this object. It is played from the new form's audio
    // source, as the old one has just gone.
    const auto sound = recoverSound.Get();
    // The stuck rider starts again from the kick alone.
    Player* next = ChangeForm(*prefab, transform().position() + kWorldUp * 0.1f, FacingAlong(k));
    if (!next) return;
    if (CircleCollider* body = next->Collider()) body->velocity = kick;
    next->SetLiftInput(1.f);
    if (SoundManager* sm = SoundManager::Instance(); sound && sm && sm->SFXEnabled())
        if (auto* source = next->GetComponent<engine::AudioSource>()) {
            source->loop = false;
            source->PlayOneShot(sound);
        }
    if (OnPlayerGetUp.HasSubscribers()) OnPlayerGetUp(this, next);
}

// ================================================================ snowballs

void SnowballForm::Fields(engine::FieldVisitor& f) {
    f("skierPrefab", skierPrefab);
    f("detachedPrefab", detachedPrefab);
    f("minSpeedToBreak", minSpeedToBreak);
    f("lifeTime", lifeTime);
    f("destroyEffect", destroyEffect);
    f("ballTrail", ballTrail);
    f("cameraShake", cameraShake);
}

void SnowballForm::Awake(engine::Component& self) {
    m_snowball = self.GetComponent<Snowball>();
    // The starting width and shake strength are kept here because Step overwrites the live values.
    // Scaling from the stored ones stops the changes from building up step after step.
    if (const engine::TrailRenderer* trail = ballTrail.Get()) m_ballTrailStartWidth = trail->startWidth;
    if (const FXCameraShake* shake = cameraShake.Get()) m_cameraShakeDefaultMagnitude = shake->magnitude;
}

bool SnowballForm::Step(const CircleCollider& body, float dt) {
    // The width follows the ball as it grows: a stored width of 0.5 gives 1.0 at radius 2. The
    // shake follows speed in the same way, so half of maxSpeed gives half of the stored magnitude.
    if (engine::TrailRenderer* trail = ballTrail.Get()) trail->startWidth = m_ballTrailStartWidth * body.radius;
    if (FXCameraShake* shake = cameraShake.Get())
        shake->magnitude = body.maxSpeed > 0.f ? glm::length(body.velocity) / body.maxSpeed * m_cameraShakeDefaultMagnitude : 0.f;
    m_lifeTimer += dt;
    // True asks the caller to break the ball. Speed is tested from the first step on, so a ball
    // that is at or below minSpeedToBreak then breaks straight away, whatever its age.
    return m_lifeTimer >= lifeTime || glm::length(body.velocity) <= minSpeedToBreak;
}

void SnowballForm::Break(Player& ballForm) {
    Player* prefab = skierPrefab.Get();
    const CircleCollider* body = ballForm.Collider();
    if (!prefab || !body || ballForm.IsDisabling()) return;
    const Vector3 position = ballForm.transform().position();
    const Vector3 velocity = body->velocity;
    const FlamePowerup::Level level = ballForm.IgnitionLevel();
    // The remains take the roll of the snowball's rotation node, or the form's own rotation if
    // there is none. The rider is spawned upright either way.
    Quaternion spin = ballForm.transform().rotation();
    if (const Snowball* s = m_snowball.Get())
        if (const GameObject* node = s->rotationNode.Get()) spin = node->transform().rotation();
    if (GameObject* effect = destroyEffect.Get()) Pool::Spawn(effect, position, kUpright);
    // Not const, because TryMount removes the animal it mounts from this list. What is left goes
    // to whichever form ends up as the player.
    auto carried = ballForm.PopAttachments();
    Pool::Despawn(&ballForm.gameObject());
    GameObject* spawned = Pool::Spawn(&prefab->gameObject(), position, kUpright);
    Player* rider = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (rider) {
        if (CircleCollider* riderBody = rider->Collider()) riderBody->velocity = velocity;
        // Player::Mount reads the ignition level from the rider, so it is set before a carried
        // animal can be mounted.
        if (level > FlamePowerup::Level::None) rider->Ignite(level);
        // A carried mountable animal is mounted at once.
        Player* result = rider->TryMount(carried, false);
        (result ? result : rider)->PushAttachments(carried);
    }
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
    // The age restarts with every enable, while the trail width and shake strength stored in Awake
    // stay as they are.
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
    // The base update can already have changed the form. A form that is being disabled must not be
    // stepped or broken again.
    if (this->IsDisabling()) return;
    if (const CircleCollider* body = this->Collider(); body && ball.Step(*body, engine::Time::deltaTime()))
        BreakSnowball();
}

// The member templates are defined in this source file, so both bases are instantiated here.
// Another base would need its own line, or its users would fail to link.
template class SnowballPlayer<Player>;
template class SnowballPlayer<PlayerSkier>;

// ================================================================ flyer

void PlayerFlyer::Fields(engine::FieldVisitor& f) {
    Player::Fields(f);
    f("skierPrefab", skierPrefab);
    f("landingDelay", landingDelay);
    f("maxTaxiTime", maxTaxiTime);
}

void PlayerFlyer::OnEnable() {
    Player::OnEnable();
    m_flown = false;
    m_groundTimer = m_age = 0.f;
}

void PlayerFlyer::FixedUpdate() {
    PlayerPhysicsStep();
    const CircleCollider* body = Collider();
    if (IsDisabling() || !body || !skierPrefab) return;
    const float dt = engine::Time::deltaTime();
    // Age counts time in the air as well as on the ground, but it only decides the landing while
    // m_flown is false.
    m_age += dt;
    if (!body->OnGround()) {
        m_flown = true;
        // Ground contact must be unbroken: 0.2 seconds, a short hop and another 0.2 do not reach a
        // landingDelay of 0.3.
        m_groundTimer = 0.f;
        return;
    }
    m_groundTimer += dt;
    if (m_groundTimer >= landingDelay && (m_flown || m_age >= maxTaxiTime)) Land();
}

Player* PlayerFlyer::Land() {
    Player* prefab = skierPrefab.Get();
    const CircleCollider* body = Collider();
    if (!prefab || !body || IsDisabling()) return nullptr;
    const Vector3 position = transform().position();
    const Vector3 velocity = body->velocity;
    auto carried = PopAttachments();
    Pool::Despawn(&gameObject());
    // The rider starts upright whatever the glider's tilt, while position and velocity carry on
    // unchanged.
    GameObject* spawned = Pool::Spawn(&prefab->gameObject(), position, kUpright);
    Player* rider = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (rider) {
        if (CircleCollider* riderBody = rider->Collider()) riderBody->velocity = velocity;
        rider->PushAttachments(carried);
    }
    return rider;
}

CircleCollider* PlayerFlyer::Collider() const {
    // The flyer's body has priority, so code that reads or sets velocity through Collider() acts
    // on the body that flies. The base collider is used until m_flyer is set or when the flyer has
    // none.
    if (const Flyer* flyer = m_flyer.Get())
        if (CircleCollider* body = flyer->Collider()) return body;
    return Player::Collider();
}

float PlayerFlyer::LiftInput() const {
    const Flyer* flyer = m_flyer.Get() ? m_flyer.Get() : GetComponent<Flyer>();
    return flyer ? flyer->LiftInput() : 0.f;
}

void PlayerFlyer::SetLiftInput(float value) {
    // Without a Flyer component the value is dropped and nothing else happens.
    if (Flyer* flyer = m_flyer.Get() ? m_flyer.Get() : GetComponent<Flyer>()) flyer->SetLiftInput(value);
}
