#include "player/Collectable.h"
#include "player/CoinMagnet.h"

#include "player/Player.h"

#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "core/TransformUtils.h"

#include "engine/Time.h"

#include <algorithm>

using engine::Vector3;

void Collectable::Fields(engine::FieldVisitor& f) {
    f("count", count);
    f("radius", radius);
    f("category", category);
    f("affectedByMagnet", affectedByMagnet);
    f("despawnOnCollect", despawnOnCollect);
    f("igniteOnCollect", igniteOnCollect);
    f("collectEffect", collectEffect);
    f("allowChains", allowChains);
}

void Collectable::Validate(engine::FieldErrors& e) const {
    e.Require(radius >= 0.f, "radius", "must not be negative");
    e.Require(count >= 0, "count", "must not be negative");
}

void Collectable::OnEnable() {
    m_moveToPlayer = false;
    const CoinMagnet* magnet = CoinMagnet::Instance();
    m_pickupRadius = magnet && affectedByMagnet ? magnet->attractionRadius : radius;
}

void Collectable::FixedUpdate() {
    if (m_moveToPlayer) return;
    Player* player = Player::Instance();
    const CircleCollider* body = player ? player->Collider() : nullptr;
    if (!body) return;
    const Vector3 d = transform().position() - player->transform().position();
    const float reach = m_pickupRadius + body->radius;
    if (d.x * d.x + d.y * d.y >= reach * reach) return;
    if (CoinMagnet* magnet = CoinMagnet::Instance(); magnet && affectedByMagnet) {
        magnet->Attract(*this);
        m_moveToPlayer = true;
    } else {
        PlayerCollect(*player);
    }
}

void Collectable::PlayerCollect(Player& player) {
    SkiGameManager* gm = SkiGameManager::Instance();
    Multiplier = gm && gm->CoinGetPlayingMultiplier ? 2 : 1;
    if (gm) {
        gm->IncrementCollectableCount(Multiplier * count);
        gm->CoinGetPlaying += count * Multiplier;
    }
    if (igniteOnCollect) player.Ignite();
    if (OnPlayerCollect.HasSubscribers()) OnPlayerCollect(&player, this);
    if (engine::GameObject* effect = collectEffect.Get())
        Pool::Spawn(effect, transform().position(), transform().rotation());
    if (despawnOnCollect)
        Pool::Despawn(&gameObject());
    else
        gameObject().SetActive(false);
}

// ---------------------------------------------------------------- the magnet

void CoinMagnet::Fields(engine::FieldVisitor& f) {
    f("particles", particles);
    f("attractionRadius", attractionRadius);
    f("attractSpeed", attractSpeed);
}

void CoinMagnet::Validate(engine::FieldErrors& e) const {
    e.Require(attractionRadius >= 0.f, "attractionRadius", "must not be negative");
    e.Require(attractSpeed > 0.f, "attractSpeed", "must be above 0, or coins in flight never arrive");
}

void CoinMagnet::Attract(Collectable& coin) {
    if (std::none_of(m_coins.begin(), m_coins.end(), [&](const auto& c) { return c.Get() == &coin; }))
        m_coins.emplace_back(&coin);
}

void CoinMagnet::LateUpdate() {
    Player* player = Player::Instance();
    const CircleCollider* body = player ? player->Collider() : nullptr;
    if (!player || !body) {
        m_coins.clear();  // dropped where they are; they stay handed over until the pool reuses them
    } else {
        const Vector3 target = player->transform().position();
        transform().SetPosition(target);
        const Vector3 v = body->velocity;
        const float dt = engine::Time::deltaTime();
        for (size_t i = 0; i < m_coins.size();) {
            Collectable* coin = m_coins[i].Get();
            if (!coin || !coin->gameObject().activeInHierarchy()) {
                m_coins.erase(m_coins.begin() + std::ptrdiff_t(i));
                continue;
            }
            const Vector3 d = target - coin->transform().position();
            float m = glm::length(d);
            if (m > 0.f) {
                const Vector3 u = d / m;
                const float s = (std::max(0.f, glm::dot(u, v)) + attractSpeed) * dt;
                coin->transform().SetPosition(coin->transform().position() + u * s);
                m -= s;
            }
            if (m <= coin->radius) {
                m_coins.erase(m_coins.begin() + std::ptrdiff_t(i));
                coin->PlayerCollect(*player);
            } else {
                ++i;
            }
        }
    }
    if (engine::ParticleEmitter* p = particles.Get()) p->emit = !m_coins.empty();
}

