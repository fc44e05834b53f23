#pragma once
// The flame a player form can burn with. Its levels are shared with the rest of the game now; the
// flames themselves are not lit yet, so a form with a flame behaves as one that cannot ignite.
#include "player/Skier.h"
#include "world/CircleCollider.h"

#include "engine/Component.h"
#include "engine/Fields.h"

#include <cstdint>

class FlamePowerup : public engine::Behaviour {
public:
    enum class Level : int32_t { None = 0, Yellow = 1, Red = 2, Blue = 3, SuperBlue = 4 };

    Level ActiveLevel() const { return Level::None; }
    bool IsIgnited() const { return false; }
    bool CanIgniteToLevel(Level) const { return false; }
    bool Ignite(Level) { return false; }
    void PreIgnite(float) {}
    void Douse() {}
    void SetCollider(CircleCollider* collider) { m_collider = collider; }
    void SetSkier(Skier* skier) { m_skier = skier; }

private:
    engine::Ref<CircleCollider> m_collider;
    engine::Ref<Skier> m_skier;
};

ENGINE_ENUM(FlamePowerup::Level, None, Yellow, Red, Blue, SuperBlue)
