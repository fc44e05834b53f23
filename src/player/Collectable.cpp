/*
 * Tests in each physics step whether the player has reached a pickup, then hands it to the coin
 * magnet or collects it on the spot. OnEnable fixes the reach, FixedUpdate tests it, and
 * PlayerCollect pays out, called from here or by the magnet on arrival. Once handed over, a pickup
 * is not tested again until its next OnEnable.
 */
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
    // Chosen once per enable: a magnet that appears later doesn't widen the reach of pickups
    // already enabled.
    m_pickupRadius = magnet && affectedByMagnet ? magnet->attractionRadius : radius;
}

void Collectable::FixedUpdate() {
    if (m_moveToPlayer) return;
    Player* player = Player::Instance();
    const CircleCollider* body = player ? player->Collider() : nullptr;
    if (!body) return;
    const Vector3 d = transform().position() - player->transform().position();
    const float reach = m_pickupRadius + body->radius;
    // Squared distances in x and y only, so depth plays no part. With reach 16, an offset of (10,
    // 12) gives 244 < 256 and counts as touched.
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
    // Raised after Multiplier is set and before the pickup is put away, so subscribers can still
    // read both.
    if (OnPlayerCollect.HasSubscribers()) OnPlayerCollect(&player, this);
    if (engine::GameObject* effect = collectEffect.Get())
        Pool::Spawn(effect, transform().position(), transform().rotation());
    if (despawnOnCollect)
        Pool::Despawn(&gameObject());
    else
        gameObject().SetActive(false);
}

// ---------------------------------------------------------------- the magnet

