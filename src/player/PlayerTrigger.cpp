// The radius trigger base: fires once each time the player's body enters its circle.
#include "player/PlayerTrigger.h"
#include "player/Player.h"

#include "world/CircleCollider.h"

using engine::Vector3;

void PlayerTrigger::FixedUpdate() {
    Player* player = Player::Instance();
    const CircleCollider* body = player ? player->Collider() : nullptr;
    if (player && body) {
        const Vector3 d = transform().position() - player->transform().position();
        const float reach = radius + body->radius;
        if (d.x * d.x + d.y * d.y < reach * reach) {
            if (!m_playerInsideTrigger) {
                m_playerInsideTrigger = true;
                OnPlayerTrigger(*player);
            }
            return;
        }
    }
    m_playerInsideTrigger = false;
}
