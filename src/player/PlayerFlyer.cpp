// The flying form: its body and lift come from its flyer, and it lands back on skis.
#include "player/PlayerFlyer.h"

#include "core/Pool.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

using engine::GameObject;
using engine::Vector3;

void PlayerFlyer::Fields(engine::FieldVisitor& f) {
    Player::Fields(f);
    f("skierPrefab", skierPrefab);
    f("landingDelay", landingDelay);
    f("maxTaxiTime", maxTaxiTime);
}

void PlayerFlyer::OnEnable() {
    Player::OnEnable();
    m_flown = false;
    // Starting from zero on every enable keeps an earlier flight's ground time or age from landing
    // a newly enabled glider at once.
    m_groundTimer = m_age = 0.f;
}

void PlayerFlyer::FixedUpdate() {
    PlayerPhysicsStep();
    const CircleCollider* body = Collider();
    if (IsDisabling() || !body || !skierPrefab) return;
    const float dt = engine::Time::deltaTime();
    m_age += dt;
    if (!body->OnGround()) {
        m_flown = true;
        m_groundTimer = 0.f;
        return;
    }
    m_groundTimer += dt;
    // With the default values, a glider that has flown lands after 0.3 seconds of ground contact,
    // while one that never took off waits until its age reaches 2 seconds.
    if (m_groundTimer >= landingDelay && (m_flown || m_age >= maxTaxiTime)) Land();
}

Player* PlayerFlyer::Land() {
    Player* prefab = skierPrefab.Get();
    const CircleCollider* body = Collider();
    if (!prefab || !body || IsDisabling()) return nullptr;
    const Vector3 position = transform().position();
    const Vector3 velocity = body->velocity;
    // Position, velocity and attachments are all taken before the despawn, and the new rider gets
    // them back once it exists.
    auto carried = PopAttachments();
    Pool::Despawn(&gameObject());
    GameObject* spawned = Pool::Spawn(&prefab->gameObject(), position, kUpright);
    Player* rider = spawned ? spawned->GetComponent<Player>() : nullptr;
    if (rider) {
        if (CircleCollider* riderBody = rider->Collider()) riderBody->velocity = velocity;
        rider->PushAttachments(carried);
    }
    return rider;
}

CircleCollider* PlayerFlyer::Collider() const {
    if (const Flyer* flyer = m_flyer.Get())
        if (CircleCollider* body = flyer->Collider()) return body;
    return Player::Collider();
}

float PlayerFlyer::LiftInput() const {
    // m_flyer is filled in Start, so the component lookup serves calls that arrive before then.
    // Without a flyer the input reads as 0.
    const Flyer* flyer = m_flyer.Get() ? m_flyer.Get() : GetComponent<Flyer>();
    return flyer ? flyer->LiftInput() : 0.f;
}

void PlayerFlyer::SetLiftInput(float value) {
    if (Flyer* flyer = m_flyer.Get() ? m_flyer.Get() : GetComponent<Flyer>()) flyer->SetLiftInput(value);
}
