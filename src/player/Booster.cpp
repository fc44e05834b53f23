/*
 * Spends a stock of boosters kept in the game state, and runs the rocket form with its delayed
 * launch. Use asks the subclass's CanUse, lets OnUse act on the current Player, then takes one
 * from the stock. The ignition kind lights the player's flame; the mount kind hands position,
 * clamped rotation and a starting velocity to Player::Mount. PocketRocket keeps its own clock:
 * OnEnable arms a timer and holds the push limits low, and Update launches when it runs out.
 */
#include "player/Booster.h"

#include "player/Player.h"
#include "player/PlayerSkier.h"
#include "player/PlayerSkierMounted.h"

#include "core/SoundManager.h"
#include "persistence/GameState.h"

#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

void Booster::Methods(engine::MethodTable& m) {
    m("OnGameStarted", &Booster::OnGameStarted);
    m("OnGameStopped", &Booster::OnGameStopped);
}

// The object's name is the storage key, so renaming the object would lose its stock; a name
// without an entry counts as 0.
int Booster::CurrentCount() const { return GameState::GetInt(gameObject().name(), 0); }

void Booster::SetCurrentCount(int count) { GameState::SetInt(gameObject().name(), count); }

bool Booster::Use() {
    // Rewards and the developer pages call this too: without stock nothing fires and the count stays.
    if (CurrentCount() <= 0 || !CanUse()) return false;
    OnUse();
    SetCurrentCount(CurrentCount() - 1);
    ++m_usesSinceGameStarted;
    return true;
}

// ---------------------------------------------------------------- the ignition booster

void Booster_Ignition::Fields(engine::FieldVisitor& f) {
    Booster::Fields(f);
    f("ignitionLevel", ignitionLevel);
}

// Levels are compared by their order in the enum. The strict comparison refuses a level the player
// already has, so a SuperBlue booster can't be spent while SuperBlue is active.
bool Booster_Ignition::CanUse() const {
    const Player* player = Player::Instance();
    return player && int(player->IgnitionLevel()) < int(ignitionLevel) && player->CanIgniteToLevel(ignitionLevel);
}

void Booster_Ignition::OnUse() {
    if (Player* player = Player::Instance()) player->Ignite(ignitionLevel);
}

// ---------------------------------------------------------------- the mount booster

void Booster_Mount::Fields(engine::FieldVisitor& f) {
    Booster::Fields(f);
    f("playerPrefab", playerPrefab);
    f("minSpeed", minSpeed);
    f("startIgnited", startIgnited);
    f("minPitch", minPitch);
    f("maxPitch", maxPitch);
    f("excludedCategories", excludedCategories);
}

bool Booster_Mount::CanUse() const {
    const Player* player = Player::Instance();
    if (!player || player->IgnitionLevel() == FlamePowerup::Level::SuperBlue) return false;
    const std::string category = player->Category();
    return std::find(excludedCategories.begin(), excludedCategories.end(), category) == excludedCategories.end();
}

void Booster_Mount::OnUse() {
    Player* player = Player::Instance();
    PlayerSkierMounted* prefab = playerPrefab.Get();
    if (!player || !prefab) return;
    // fmod keeps the sign of its input, so negative angles are lifted into 0..360 before the
    // clamp. Angles above 180 then stand for a downward pitch: with limits of -60 and 60, 290
    // (that is -70) becomes 300, 340 stays, and 75 becomes 60.
    float z = std::fmod(engine::math::EulerZ(player->transform().rotation()), 360.f);
    if (z < 0.f) z += 360.f;
    z = z > 180.f ? std::max(z, 360.f + minPitch) : std::min(z, maxPitch);
    const engine::Quaternion rotation = engine::math::AngleAxisZ(z);
    const Vector3 right = rotation * Vector3(1.f, 0.f, 0.f);

    const CircleCollider* body = player->Collider();
    Vector3 velocity = body ? body->velocity : Vector3(0.f);
    const float forward = glm::dot(velocity, right);
    // Tops up only the part along the new nose direction and leaves the sideways part alone. With
    // minSpeed 10, a forward speed of 4 gains 6 and one of -5 gains 15; a minSpeed of 0 or less
    // turns this off.
    if (minSpeed > 0.f && forward < minSpeed) velocity += right * (minSpeed - forward);
    // The mount takes its starting velocity in the new form's frame.
    const Vector3 local = glm::inverse(rotation) * velocity;
    player->Mount(*prefab, player->transform().position(), rotation, startIgnited, local, nullptr, false, true);
}

// ---------------------------------------------------------------- the pocket rocket

void PocketRocket::Fields(engine::FieldVisitor& f) {
    f("launchDelay", launchDelay);
    f("unfoldSound", unfoldSound);
    f("playerSkier", playerSkier);
    f("rocketScaleNode", rocketScaleNode);
    f("effects", effects);
    f("speed", speed);
}

namespace {
void SetPushLimits(PlayerSkier* skier, float limit) {
    if (!skier) return;
    skier->maxSpeedForAirPush = limit;
    skier->maxSpeedForPush = limit;
}
}  // namespace

PlayerSkier* PocketRocket::Form() const {
    return playerSkier.Get() ? playerSkier.Get() : GetComponent<PlayerSkier>();
}

// Puts back what an earlier launch changed, so the same object can be enabled and launched again.
void PocketRocket::OnEnable() {
    m_playedUnfoldSound = false;
    m_launchTimer = launchDelay;
    if (engine::GameObject* node = rocketScaleNode.Get()) {
        // A tween still running from the last use would fight the reset to zero scale.
        engine::Tween::Stop(*node);
        node->transform().SetLocalScale(Vector3(0.f));
        engine::Tween::ScaleTo(*node, Vector3(1.f), launchDelay);
    }
    SetPushLimits(Form(), 10.f);
    if (engine::GameObject* fx = effects.Get()) fx->SetActive(false);
}

void PocketRocket::Update() {
    if (!m_playedUnfoldSound) {
        auto clip = unfoldSound.Get();
        auto* audio = GetComponent<engine::AudioSource>();
        if (clip && audio && SoundManager::EffectsOn()) audio->PlayOneShot(clip);
        // Set even when nothing was played, so switching effects on later in the ride doesn't
        // bring a late unfold sound.
        m_playedUnfoldSound = true;
    }
    // The timer is positive only while waiting. The frame that takes it to 0 or below falls
    // through to the launch, and later frames stop here.
    if (m_launchTimer <= 0.f) return;
    m_launchTimer -= engine::Time::deltaTime();
    if (m_launchTimer > 0.f) return;
    if (engine::GameObject* node = rocketScaleNode.Get()) {
        engine::Tween::Stop(*node);
        node->transform().SetLocalScale(Vector3(1.f));
    }
    PlayerSkier* skier = Form();
    if (CircleCollider* body = skier ? skier->Collider() : GetComponent<CircleCollider>()) {
        const float s = glm::length(body->velocity);
        // The direction of motion, or the rocket's nose when it stands still.
        const Vector3 dir = s > 0.f ? body->velocity / s : transform().right();
        // The speed is set, not added: with the default of 80, a body moving at 12 or at 95 leaves
        // at 80 in the direction it had.
        body->velocity = dir * speed;
    }
    SetPushLimits(skier, speed);
    if (engine::GameObject* fx = effects.Get()) fx->SetActive(true);
}

