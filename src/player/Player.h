#pragma once
// The base of every player form. Exactly one enabled form is the player; its static events are how
// the rest of the game learns what the player does. It holds the invulnerability, the ignition entry
// points of the form's flame, the handling of its body's contacts, the avalanche test and the
// recorded path that a chain of followers walks along.
#include "core/PlayerForm.h"
#include "player/FlamePowerup.h"
#include "player/Follower.h"
#include "world/CircleCollider.h"
#include "world/GeometryUtils.h"

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <string>
#include <vector>

class PlayerSkierFrozen;
class PlayerSkierMounted;
class PlayerSnowball;
class PlayerSkierMountTrigger;
class Hazard;
class Attachment;
class AttachNode;
class VOSource;

class Player : public PlayerForm {
public:
    enum class DamageFlags : int32_t {
        None = 0,
        UseAttachmentsAsShields = 1,
        IgnoreInvulnerability = 2,
        Piledrive = 4,
        SpeedOnly = 8,
    };

    using SimplePlayerDelegate = engine::Event<Player*>;
    using OnCollisionDelegate = engine::Event<Player*, GeometryUtils::ContactInfo>;
    using OnTakeDamageDelegate = engine::Event<Player*, Player*>;
    using OnFreezeDelegate = engine::Event<Player*, PlayerSkierFrozen*>;
    using OnSnowballDelegate = engine::Event<Player*, PlayerSnowball*>;
    using OnMountDelegate = engine::Event<Player*, Player*>;
    using OnDisountDelegate = engine::Event<PlayerSkierMounted*, Player*>;
    using OnHitHazardDelegate = engine::Event<Player*, Hazard*>;
    using OnAttachDelegate = engine::Event<Player*, Attachment*>;
    using OnIgniteDelegate = engine::Event<Player*, FlamePowerup::Level>;

    static inline SimplePlayerDelegate OnPlayerLand;
    static inline SimplePlayerDelegate OnPlayerHardLanding;
    static inline OnCollisionDelegate OnPlayerContact;
    static inline OnCollisionDelegate OnPlayerBreakLine;
    static inline SimplePlayerDelegate OnPlayerTakeoff;
    static inline OnTakeDamageDelegate OnPlayerTakeDamage;
    static inline OnFreezeDelegate OnPlayerFreeze;
    static inline SimplePlayerDelegate OnPlayerIgnoreFreeze;
    static inline OnSnowballDelegate OnPlayerSnowball;
    static inline SimplePlayerDelegate OnPlayerBackflip;
    static inline OnMountDelegate OnPlayerMount;
    static inline OnDisountDelegate OnPlayerDismount;
    static inline SimplePlayerDelegate OnPlayerFollow;
    static inline OnHitHazardDelegate OnPlayerHitHazard;
    static inline OnAttachDelegate OnPlayerAttach;
    static inline OnIgniteDelegate OnPlayerIgnite;
    static inline SimplePlayerDelegate OnPlayerIgniteFromGlide;

    // ---- tuned values ----
    float initialInvulnerabilityTime = 1.f;
    bool alwaysInvulnerable = false;
    std::vector<std::string> hazardImmunities;
    bool immuneToAvalanche = false;
    engine::Ref<FlamePowerup> flamePowerupPrefab;
    std::vector<engine::AudioClipRef> igniteSounds;
    float igniteSoundChance = 0.25f;
    FlamePowerup::Level ignitionLevelOverride = FlamePowerup::Level::None;
    std::vector<engine::Ref<AttachNode>> attachNodes;  // in priority order
    float kickOnDetach = 10.f;
    float reattachDelay = 1.f;
    std::vector<engine::AudioClipRef> attachSounds;
    bool preventNewAttachments = false;
    bool allowInstantRemount = false;
    std::vector<std::string> allowedMountCategories;
    std::vector<engine::Ref<Player>> allowedLeaders;
    engine::Ref<Follower> followerPrefab;
    float minFollowPositionHistorySeparation = 0.5f;
    float maxFollowDistance = 0.f;
    bool useCameraOffsetOverride = false;
    engine::Vector3 cameraOffsetOverride{0.f};

    void Fields(engine::FieldVisitor& f) override;
    void Validate(engine::FieldErrors& e) const override;

    // The enabled form that is the player; none while a form change is under way and between runs.
    static Player* Instance() { return static_cast<Player*>(PlayerForm::Current()); }
    Player* AsPlayer() override { return this; }
    bool AttachQuietly(engine::GameObject& attachmentTemplate) override;

    // ---- the virtual operations every form may override ----
    virtual std::string Category() const { return "none"; }
    virtual CircleCollider* Collider() const { return m_collider.Get(); }
    engine::Vector3 LookAtPos() const override;
    virtual VOSource* voSource() const { return nullptr; }
    virtual bool IsGliding() const { return false; }
    virtual bool IsInvulnerable() const;
    virtual FlamePowerup::Level IgnitionLevel() const;
    virtual bool CanIgniteToLevel(FlamePowerup::Level ignitionLevel) const;
    virtual void PreIgnite(float ratio);
    virtual bool Ignite(FlamePowerup::Level minIgnitionLevel);
    virtual void Douse();
    virtual void TakeDamage(float speedImpact, DamageFlags damageFlags);
    virtual bool OnFreeze() { return false; }
    // The hazard is the snowball trigger that rolls the form up.
    virtual bool OnSnowball(Hazard&) { return false; }
    virtual bool OnPreCollision(GeometryUtils::ContactInfo contactInfo);
    virtual void OnCollision(GeometryUtils::ContactInfo contactInfo);
    virtual bool OnHit(Hazard& hazard);
    virtual bool CanDieByAvalanche() const;
    virtual void OnDespawnAsLeader() {}
    virtual bool CanMount(const PlayerSkierMountTrigger& mountTrigger, bool forceInstantRemount) const;
    virtual Player* OnMount(Player* player) { return player; }

    // ---- plain operations ----
    bool Ignite() { return Ignite(FlamePowerup::Level::Yellow); }
    void Freeze();
    bool Snowball(Hazard& snowballTrigger);
    void Hit(Hazard& hazard);
    bool IsImmuneToHazard(const Hazard& hazard) const;
    void PlayIgniteVO();

    // ---- attachments in the form's sockets and its followers' ----
    bool TryAttach(Attachment& prefab, bool sendEvent);
    bool TryAttach(Attachment& prefab, bool sendEvent, const std::vector<engine::Ref<AttachNode>>& nodes);
    void TryReattach(AttachNode& node);
    bool DetachFirstPassenger();
    void DetachAll();
    std::vector<engine::Ref<Attachment>> PopAttachments();
    void PushAttachments(const std::vector<engine::Ref<Attachment>>& attachments);
    bool HasAttachment(const std::string& attachmentCategory) const;

    // ---- form changes ----
    // The full change of form; answers the form that is the player afterwards.
    Player* Mount(Player& skierPrefab, engine::Vector3 position, const engine::Quaternion& rotation, bool startIgnited,
                  const engine::Vector3& velocityOverride, CircleCollider* sourceCollider, bool usePlayerPosition,
                  bool sendEvents);
    Player* TryMount(PlayerSkierMountTrigger& mountTrigger, bool sendEvents);
    // Mounts the first carried mount this form may ride; the attachment leaves the list. Else this form.
    Player* TryMount(std::vector<engine::Ref<Attachment>>& attachments, bool sendEvents);
    Player* TryFollow(Attachment& attachment, engine::Transform& sourceTransform);
    Player* TryFollow(Player* leaderPrefab, engine::Transform& sourceTransform);
    Player* TryLoseLeader();
    std::vector<engine::Ref<Follower>> PopFollowers();
    void PushFollowers(const std::vector<engine::Ref<Follower>>& followers);
    void DropAllFollowers();
    const std::vector<engine::Ref<Follower>>& Followers() const { return m_followers; }
    bool Mounting() const { return m_mounting; }
    float AttachTimer() const { return m_attachTimer; }
    FlamePowerup* flamePowerup() const { return m_flamePowerup.Get(); }
    float InvulnerabilityTimer() const { return m_invulnerabilityTimer; }
    void SetInvulnerabilityTimer(float seconds) { m_invulnerabilityTimer = seconds; }
    bool UseCameraOffsetOverride() const { return useCameraOffsetOverride; }
    std::optional<engine::Vector3> CameraOffset() const override {
        if (!useCameraOffsetOverride) return std::nullopt;
        return cameraOffsetOverride;
    }
    const engine::Vector3& CameraOffsetOverride() const { return cameraOffsetOverride; }
    bool IsDisabling() const { return m_isDisabling; }
    void SetIsDisabling(bool disabling) { m_isDisabling = disabling; }

    // The recorded path: a ring of positions at least minFollowPositionHistorySeparation apart.
    void AddPositionToHistory(const engine::Vector3& position);
    int PositionHistoryCapacity() const { return int(m_positionHistory.size()); }
    int PositionHistoryCount() const { return m_positionHistoryCount; }
    // Walking back from the newest entry (0) to older ones.
    engine::Vector3 PositionHistoryAt(int stepsBack) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void Methods(engine::MethodTable& m) override;
    void OnDespawn();

    // The base physics step, run by every form at the start of its own.
    void PlayerPhysicsStep();
    // Despawns this form and spawns `prefab` in its place; the new form, or none.
    Player* ChangeForm(Player& prefab, const engine::Vector3& position, const engine::Quaternion& rotation);
    // The new body settled on the ground at once and the camera kept from jumping.
    static void SettleAfterChange(Player& result, const engine::Vector3& lookBefore, bool physicsStep = true);
    // Where the new form's body touches the ground where this one's did, lifted along `normal`.
    engine::Vector3 LiftedPosition(const Player& prefab, const engine::Vector3& position, const engine::Vector3& normal,
                                   float oldRadius) const;
    // This body's ground normal, or world up in the air.
    engine::Vector3 GroundNormalOrUp() const;
    void AddFollower(Follower& follower) { m_followers.push_back(&follower); }

    engine::Ref<CircleCollider> m_collider;
    engine::Ref<FlamePowerup> m_flamePowerup;
    float m_invulnerabilityTimer = 0.f;
    float m_attachTimer = 0.f;
    bool m_mounting = false;
    std::vector<engine::Ref<Follower>> m_followers;

private:
    // `fn(AttachNode&)` for the form's own sockets, then its followers', in order; by index, so that
    // what `fn` spawns or despawns cannot pull a list from under it.
    template <class F>
    void ForEachAttachNode(F&& fn) const;

    std::vector<engine::Vector3> m_positionHistory;
    float m_minFollowPositionHistorySeparationSqr = 0.25f;
    int32_t m_positionHistoryIndex = 0;
    int32_t m_positionHistoryCount = 0;
    bool m_isDisabling = false;

    void RecordPosition();
    void PlaceFollowers();
};

inline const engine::Vector3 kWorldUp(0.f, 1.f, 0.f);
inline const engine::Quaternion kUpright(1.f, 0.f, 0.f, 0.f);  // no rotation: standing on flat ground

// A rotation about Z whose right axis points along `direction` (the form faces it).
engine::Quaternion FacingAlong(const engine::Vector3& direction);
// A rotation about Z whose up axis points along `up`.
engine::Quaternion StandingAlong(const engine::Vector3& up);

ENGINE_FLAGS(Player::DamageFlags, None, UseAttachmentsAsShields, IgnoreInvulnerability, Piledrive, SpeedOnly)

inline Player::DamageFlags operator|(Player::DamageFlags a, Player::DamageFlags b) {
    return Player::DamageFlags(int32_t(a) | int32_t(b));
}
inline bool HasFlag(Player::DamageFlags flags, Player::DamageFlags flag) { return (int32_t(flags) & int32_t(flag)) != 0; }
