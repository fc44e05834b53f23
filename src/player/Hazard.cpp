// The base of everything that hurts the player when hit.
#include "player/Hazard.h"

#include "core/Pool.h"
#include "core/TransformUtils.h"

#include "engine/GameObject.h"

using engine::GameObject;

void Hazard::Fields(engine::FieldVisitor& f) {
    f("category", category);
    f("hitEffect", hitEffect);
    f("speedImpact", speedImpact);
    f("onHit", onHit);
    f("count", count);
    f("replacementObject", replacementObject);
}

void Hazard::OnEnable() {
    // Hidden again on each enable, so a hazard that comes back into use starts out whole.
    if (GameObject* replacement = replacementObject.Get()) replacement->SetActive(false);
}

void Hazard::OnHitByPlayer(Player&) {
    // The effect is placed from this transform before the hazard is despawned or disabled. The
    // replacement is shown last, whichever way the hazard leaves, and also when it stays.
    if (GameObject* effect = hitEffect.Get()) TransformUtils::Instantiate(effect, transform(), false, true);
    if (onHit == OnHitBehaviour::Despawn)
        Pool::Despawn(&gameObject());
    else if (onHit == OnHitBehaviour::Disable)
        gameObject().SetActive(false);
    if (GameObject* replacement = replacementObject.Get()) replacement->SetActive(true);
}
