/*
 * Keeps the state that the player forms share and turns body contacts into game events. Enabling a
 * form makes it the current player; each physics step then runs its timers down and tests the
 * avalanche. Contacts arrive through handlers hooked to the body in Awake, and a line that breaks
 * with a hazard on it leads through Hit to the virtual OnHit, where a form may freeze or take
 * damage. After movement, LateUpdate records the position in a ring buffer and sets the followers
 * along that path. Once m_isDisabling is set, hits, freezes and contacts are ignored, so a form on
 * its way out does not react twice.
 */
#include "player/Player.h"

#include "player/Avalanche.h"
#include "player/AttachNode.h"
#include "player/Follower.h"
#include "player/Hazard.h"

#include "core/Pool.h"
#include "core/SkiGameManager.h"
#include "core/TransformUtils.h"
#include "core/VOSource.h"
#include "world/LineCollider.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

void Player::Fields(engine::FieldVisitor& f) {
    f("initialInvulnerabilityTime", initialInvulnerabilityTime);
    f("alwaysInvulnerable", alwaysInvulnerable);
    f("hazardImmunities", hazardImmunities);
    f("immuneToAvalanche", immuneToAvalanche);
    f("flamePowerupPrefab", flamePowerupPrefab);
    f("igniteSounds", igniteSounds);
    f("igniteSoundChance", igniteSoundChance);
    f("ignitionLevelOverride", ignitionLevelOverride);
    f("attachNodes", attachNodes);
    f("kickOnDetach", kickOnDetach);
    f("reattachDelay", reattachDelay);
    f("attachSounds", attachSounds);
    f("preventNewAttachments", preventNewAttachments);
    f("allowInstantRemount", allowInstantRemount);
    f("allowedMountCategories", allowedMountCategories);
    f("allowedLeaders", allowedLeaders);
    f("followerPrefab", followerPrefab);
    f("minFollowPositionHistorySeparation", minFollowPositionHistorySeparation);
    f("maxFollowDistance", maxFollowDistance);
    f("useCameraOffsetOverride", useCameraOffsetOverride);
    f("cameraOffsetOverride", cameraOffsetOverride);
}

void Player::Validate(engine::FieldErrors& e) const {
    e.Require(maxFollowDistance <= 0.f || minFollowPositionHistorySeparation > 0.f,
              "minFollowPositionHistorySeparation", "must be above 0 while maxFollowDistance is");
    // The tiny lower bound keeps this division valid when the separation is zero, a case the check
    // above already reports.
    e.Require(maxFollowDistance <= 0.f || maxFollowDistance / std::max(minFollowPositionHistorySeparation, 1e-6f) <= 100000.f,
              "maxFollowDistance", "needs more than 100000 recorded positions");
}

// ---------------------------------------------------------------- lifecycle

void Player::Awake() {
    m_isDisabling = false;
    m_collider = GetComponent<CircleCollider>();
    if (CircleCollider* body = m_collider.Get()) {
        // Through the virtual slots, so a form's own handlers are the ones called.
        body->OnPreCollision.Add(this, [this](GeometryUtils::ContactInfo c) { return OnPreCollision(c); });
        body->OnCollision.Add(this, [this](GeometryUtils::ContactInfo c) { OnCollision(c); });
    }
    // Each form gets its own flame, parented to it and tied to its body. Without a prefab the
    // handle stays empty, which is why the flame methods below all test it.
    if (FlamePowerup* prefab = flamePowerupPrefab.Get()) {
        m_flamePowerup = TransformUtils::Instantiate(prefab, transform());
        if (FlamePowerup* flame = m_flamePowerup.Get()) flame->SetCollider(m_collider.Get());
    }
    // One slot for each separation step, rounded up: 5.2 at 0.5 apart gives 11 slots. A
    // maxFollowDistance of 0 leaves the ring empty, which switches recording and follower
    // placement off.
    const int capacity = maxFollowDistance > 0.f && minFollowPositionHistorySeparation > 0.f
                             ? int(std::ceil(maxFollowDistance / minFollowPositionHistorySeparation))
                             : 0;
    m_positionHistory.assign(size_t(std::max(0, capacity)), Vector3(0.f));
    m_minFollowPositionHistorySeparationSqr = minFollowPositionHistorySeparation * minFollowPositionHistorySeparation;
}

void Player::OnEnable() {
    SetCurrent(this);
    m_isDisabling = false;
    m_invulnerabilityTimer = initialInvulnerabilityTime;
    m_attachTimer = 0.f;
    m_mounting = false;
    // Resetting the count is enough to discard the old path: the next RecordPosition sees zero and
    // seeds the ring afresh.
    m_positionHistoryIndex = 0;
    m_positionHistoryCount = 0;
}

// The current player is cleared only if it is still this form, since a new form may have taken
// over already. The flag goes up before DetachAll, so a hit or freeze set off while detaching is
// refused.
void Player::OnDisable() {
    if (PlayerForm::Current() == this) SetCurrent(nullptr);
    m_isDisabling = true;
    DetachAll();
}

void Player::Methods(engine::MethodTable& m) { m("OnDespawn", &Player::OnDespawn); }

// The attached objects go back to the pool without leaving their detached templates behind.
void Player::OnDespawn() { PopAttachments(); }

// The handlers capture this form, so they must leave the body before the form is gone.
void Player::OnDestroy() {
    if (PlayerForm::Current() == this) SetCurrent(nullptr);
    if (CircleCollider* body = m_collider.Get()) {
        body->OnPreCollision.Remove(this);
        body->OnCollision.Remove(this);
    }
}

void Player::FixedUpdate() { PlayerPhysicsStep(); }

// A form with its own FixedUpdate has to call this, or its invulnerability and attach timers never
// run out. The avalanche test comes last because the manager may replace the form in response.
void Player::PlayerPhysicsStep() {
    const float dt = engine::Time::deltaTime();
    m_invulnerabilityTimer = std::max(0.f, m_invulnerabilityTimer - dt);
    m_attachTimer = std::max(0.f, m_attachTimer - dt);
    if (CanDieByAvalanche())
        if (const Avalanche* avalanche = Avalanche::Instance(); avalanche && avalanche->Contains(transform().position()))
            if (SkiGameManager* gm = SkiGameManager::Instance()) gm->OnPlayerHitByAvalanche(*this);
}

// ---------------------------------------------------------------- queries

Vector3 Player::LookAtPos() const {
    // Searches from the tail for the last follower that still exists, so the view takes in the
    // whole chain; without one it is the form itself.
    for (auto it = m_followers.rbegin(); it != m_followers.rend(); ++it)
        if (const Follower* last = it->Get()) return last->transform().position();
    return transform().position();
}

bool Player::IsInvulnerable() const {
    const FlamePowerup* flame = m_flamePowerup.Get();
    return alwaysInvulnerable || m_invulnerabilityTimer > 0.f || (flame && flame->IsIgnited());
}

// A form without a flame reports the configured override, so it can count as ignited without being
// able to burn.
FlamePowerup::Level Player::IgnitionLevel() const {
    const FlamePowerup* flame = m_flamePowerup.Get();
    return flame ? flame->IgnitionLevel() : ignitionLevelOverride;
}

bool Player::CanIgniteToLevel(FlamePowerup::Level ignitionLevel) const {
    const FlamePowerup* flame = m_flamePowerup.Get();
    return flame && flame->CanIgniteToLevel(ignitionLevel);
}

void Player::PreIgnite(float ratio) {
    if (FlamePowerup* flame = m_flamePowerup.Get()) flame->PreIgnite(ratio);
}

bool Player::Ignite(FlamePowerup::Level minIgnitionLevel) {
    FlamePowerup* flame = m_flamePowerup.Get();
    if (!flame || !flame->Ignite(minIgnitionLevel)) return false;
    // The old timer has to be read before it is cleared below: a form still in its timed
    // invulnerability ignites silently. With a chance of 0.25 about one ignition in four is
    // voiced.
    if (m_invulnerabilityTimer <= 0.f && voSource() && !igniteSounds.empty() &&
        engine::Random::value() <= igniteSoundChance)
        PlayIgniteVO();
    // The burning flame makes the form invulnerable from now on.
    m_invulnerabilityTimer = 0.f;
    if (OnPlayerIgnite.HasSubscribers()) OnPlayerIgnite(this, flame->IgnitionLevel());
    return true;
}

void Player::Douse() {
    if (FlamePowerup* flame = m_flamePowerup.Get()) flame->Douse();
}

// The base form shrugs off damage; a form that can be hurt overrides this.
void Player::TakeDamage(float, DamageFlags) {}

// Looks through the sockets from the last to the first, so of several attachments with their own
// ignite sound the one of lowest priority speaks. If none has one, a random sound of the form is
// played.
void Player::PlayIgniteVO() {
    VOSource* vo = voSource();
    if (!vo) return;
    for (auto it = attachNodes.rbegin(); it != attachNodes.rend(); ++it)
        if (const AttachNode* node = it->Get())
            if (const Attachment* held = node->attachment(); held && held->igniteSound.Get()) {
                vo->PlayVO(held->igniteSound.Get(), false);
                return;
            }
    vo->PlayRandomVO(igniteSounds, false);
}

void Player::Freeze() {
    if (!m_isDisabling) OnFreeze();
}

bool Player::Snowball(Hazard& snowballTrigger) { return !m_isDisabling && OnSnowball(snowballTrigger); }

bool Player::IsImmuneToHazard(const Hazard& hazard) const {
    return std::find(hazardImmunities.begin(), hazardImmunities.end(), hazard.category) != hazardImmunities.end();
}

void Player::Hit(Hazard& hazard) {
    // The hit can destroy the hazard, so it is held by a handle that is tested again before the
    // hazard reacts.
    engine::Ref<Hazard> keep(&hazard);
    if (m_isDisabling || !OnHit(hazard)) return;
    if (OnPlayerHitHazard.HasSubscribers()) OnPlayerHitHazard(this, &hazard);
    // The hit may have changed the form: the hazard reacts to whichever form is the player now.
    if (Hazard* h = keep.Get()) h->OnHitByPlayer(Instance() ? *Instance() : *this);
}

bool Player::OnHit(Hazard& hazard) {
    // Immunity spares the form but still counts as a hit: returning true lets Hit raise its event
    // and the hazard react.
    if (IsImmuneToHazard(hazard)) return true;
    if (hazard.category == "freezing_cloud") {
        if (!m_isDisabling) OnFreeze();
    } else {
        TakeDamage(hazard.speedImpact, DamageFlags::UseAttachmentsAsShields);
    }
    return true;
}

// Only a form standing on the ground can be caught, so one in the air passes over the avalanche
// unharmed.
bool Player::CanDieByAvalanche() const {
    const CircleCollider* body = m_collider.Get();
    if (immuneToAvalanche || !body || !body->OnGround()) return false;
    // A form riding a line collider (a roof, a rail, a bridge) cannot be caught.
    return !body->LastContactInfo().collider;
}

// ---------------------------------------------------------------- contacts

bool Player::OnPreCollision(GeometryUtils::ContactInfo contactInfo) {
    if (m_isDisabling) return true;
    LineCollider* line = contactInfo.collider.Get();
    if (!line) return true;
    const CircleCollider* body = m_collider.Get();
    // Only a body coming in from the air can break a line; one already on the ground keeps its
    // contact.
    if (body && body->OnGround()) return true;
    // A line without a break effect does not break, so the body lands on it and no break is reported.
    if (line->maxSpeed < -contactInfo.normalSpeed && line->breakEffect) {
        // The normal speed is negative on approach: with a maxSpeed of 12, -15 breaks the line and
        // -10 lands on it. The hazard is fetched before the break because the line's object may
        // not survive it.
        engine::Ref<Hazard> hazard(line->GetComponent<Hazard>());
        if (body) line->BreakLine(contactInfo, *body);
        if (OnPlayerBreakLine.HasSubscribers()) OnPlayerBreakLine(this, contactInfo);
        if (Hazard* h = hazard.Get()) Hit(*h);
        // False rejects the contact, so the body carries on through the broken line instead of
        // landing.
        return false;
    }
    return true;
}

void Player::OnCollision(GeometryUtils::ContactInfo contactInfo) {
    if (m_isDisabling) return;
    if (OnPlayerContact.HasSubscribers()) OnPlayerContact(this, contactInfo);
}

// ---------------------------------------------------------------- the recorded path

void Player::AddPositionToHistory(const Vector3& position) {
    const int n = int(m_positionHistory.size());
    if (n == 0) return;
    // The index moves before the write, so it always names the newest entry. When the ring is
    // full, the oldest position is overwritten.
    m_positionHistoryIndex = (m_positionHistoryIndex + 1) % n;
    m_positionHistory[size_t(m_positionHistoryIndex)] = position;
    if (m_positionHistoryCount < n) ++m_positionHistoryCount;
}

Vector3 Player::PositionHistoryAt(int stepsBack) const {
    const int n = int(m_positionHistory.size());
    if (n == 0) return transform().position();
    // The second modulo corrects C++'s negative remainder: with 5 slots, index 1 and 3 steps back,
    // -2 becomes slot 3. Callers must keep stepsBack below PositionHistoryCount, as slots beyond
    // it hold stale or zero positions.
    const int i = ((m_positionHistoryIndex - stepsBack) % n + n) % n;
    return m_positionHistory[size_t(i)];
}

void Player::RecordPosition() {
    const int n = int(m_positionHistory.size());
    if (n == 0) return;
    const Vector3 here = transform().position();
    if (m_positionHistoryCount == 0) {
        m_positionHistoryIndex = 0;
        m_positionHistoryCount = 1;
        m_positionHistory[0] = here;
        // The chain starts from where the followers already stand.
        int slot = n - 1;
        // Followers fill the slots behind index 0 going backwards, so they read as older entries:
        // with 20 slots, two followers take 19 and 18. This keeps the chain from collapsing onto
        // the player at the start of a path.
        for (const auto& handle : m_followers) {
            if (m_positionHistoryCount >= n) break;
            if (const Follower* follower = handle.Get()) {
                m_positionHistory[size_t(slot--)] = follower->transform().position();
                ++m_positionHistoryCount;
            }
        }
        return;
    }
    const Vector3 d = here - m_positionHistory[size_t(m_positionHistoryIndex)];
    // Comparing squares saves a root. A player who stands still adds nothing, so waiting does not
    // push the path out of the ring.
    if (glm::dot(d, d) >= m_minFollowPositionHistorySeparationSqr) AddPositionToHistory(here);
}

void Player::LateUpdate() {
    if (m_positionHistory.empty()) return;
    // Recording comes first, so that placement has a path even on the first frame.
    RecordPosition();
    PlaceFollowers();
}

// Walks back along the path from the player's present position, measuring each follower's distance
// from the one ahead of it. The variable used counts the slots passed, so the walk stops before it
// reaches entries that were never recorded.
void Player::PlaceFollowers() {
    if (m_followers.empty() || m_positionHistoryCount <= 0) return;
    const int n = int(m_positionHistory.size());
    Vector3 ref = transform().position();
    Vector3 prev = ref;
    int k = m_positionHistoryIndex;
    int used = 0;
    for (const auto& handle : m_followers) {
        Follower* follower = handle.Get();
        if (!follower) continue;
        // The path runs out: this follower and those after it stay where they are.
        if (used >= m_positionHistoryCount) return;
        float acc = 0.f;
        for (;;) {
            const Vector3& slot = m_positionHistory[size_t(k)];
            const float d = glm::length(slot - ref);
            if (acc + d >= follower->followDistance) {
                // The follower stands part of the way along this segment: for a distance of 1.2
                // over gaps of 0.5, two gaps give 1.0 and t is 0.4.
                const float t = d > 0.f ? std::clamp((follower->followDistance - acc) / d, 0.f, 1.f) : 0.f;
                const Vector3 at = ref + (slot - ref) * t;
                const Vector3 s = slot - ref;
                follower->transform().SetPosition(at);
                // The segment points backwards, so turning it a quarter gives the up axis: (-1, 0)
                // for a chain moving right yields (0, 1). A segment of no length has no direction
                // and keeps the old rotation.
                if (glm::dot(s, s) > 0.f)
                    follower->transform().SetRotation(
                        engine::math::LookRotation(Vector3(0.f, 0.f, 1.f), glm::normalize(Vector3(s.y, -s.x, 0.f))));
                // The link sits halfway between this follower and the one ahead, or the player for
                // the first.
                if (engine::GameObject* link = follower->chainVisualNode.Get())
                    link->transform().SetPosition((prev + at) * 0.5f);
                // The slot index stays as it is, so the next follower starts from inside the same
                // segment.
                prev = ref = at;
                break;
            }
            ref = slot;
            k = (k - 1 + n) % n;
            ++used;
            acc += d;
            if (used >= m_positionHistoryCount) return;
        }
    }
}
