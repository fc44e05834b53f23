// Draws coins within reach towards the player and collects them on arrival.
#include "player/CoinMagnet.h"
#include "player/Collectable.h"
#include "player/Player.h"

#include "engine/Time.h"

#include <algorithm>

using engine::Vector3;

void CoinMagnet::Fields(engine::FieldVisitor& f) {
    f("particles", particles);
    f("attractionRadius", attractionRadius);
    f("attractSpeed", attractSpeed);
}

void CoinMagnet::Validate(engine::FieldErrors& e) const {
    e.Require(attractionRadius >= 0.f, "attractionRadius", "must not be negative");
    e.Require(attractSpeed > 0.f, "attractSpeed", "must be above 0, or coins in flight never arrive");
}

// A coin already listed is ignored; a second entry would move it twice a frame.
void CoinMagnet::Attract(Collectable& coin) {
    if (std::none_of(m_coins.begin(), m_coins.end(), [&](const auto& c) { return c.Get() == &coin; }))
        m_coins.emplace_back(&coin);
}

void CoinMagnet::LateUpdate() {
    Player* player = Player::Instance();
    const CircleCollider* body = player ? player->Collider() : nullptr;
    if (!player || !body) {
        // Without a player or its collider there is nothing to fly to, so the list is emptied
        // rather than kept for the next form.
        m_coins.clear();  // dropped where they are; they stay handed over until the pool reuses them
    } else {
        const Vector3 target = player->transform().position();
        transform().SetPosition(target);
        const Vector3 v = body->velocity;
        const float dt = engine::Time::deltaTime();
        for (size_t i = 0; i < m_coins.size();) {
            Collectable* coin = m_coins[i].Get();
            if (!coin || !coin->gameObject().activeInHierarchy()) {
                // Erasing shifts the next coin into slot i, so i stays put here and after a
                // collection.
                m_coins.erase(m_coins.begin() + std::ptrdiff_t(i));
                continue;
            }
            const Vector3 d = target - coin->transform().position();
            float m = glm::length(d);
            if (m > 0.f) {
                const Vector3 u = d / m;
                // The player's speed away from the coin is added, so a fast player can't outrun
                // it: fleeing at 30 gives 30 + 20 = 50 units per second. A player coming closer
                // counts as 0, which keeps attractSpeed as the minimum.
                const float s = (std::max(0.f, glm::dot(u, v)) + attractSpeed) * dt;
                coin->transform().SetPosition(coin->transform().position() + u * s);
                // May go below zero when the step overshoots; that still passes the radius test,
                // so the coin is collected this frame.
                m -= s;
            }
            if (m <= coin->radius) {
                // Dropped from the list before collecting, because PlayerCollect raises an event
                // and puts the coin away.
                m_coins.erase(m_coins.begin() + std::ptrdiff_t(i));
                coin->PlayerCollect(*player);
            } else {
                ++i;
            }
        }
    }
    if (engine::ParticleEmitter* p = particles.Get()) p->emit = !m_coins.empty();
}
