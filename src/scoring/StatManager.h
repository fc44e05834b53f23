#pragma once
// The run statistics: what the player does (distance on each form, mounts, transfers, jumps, flips,
// hazards, lines, freezes, doors) is added to the profile's statistics store, keyed by what it was done
// on. The descriptors name the statistics worth reporting; each notes its value when a run starts, so
// the results can show what the run improved.
#include "player/FlamePowerup.h"
#include "world/GeometryUtils.h"

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class Attachment;
class Collectable;
class DoorTrigger;
class Hazard;
class LineCollider;
class Player;
class PlayerPiledrive;
class PlayerSkierBellyslide;
class PlayerSkierFrozen;
class PlayerSkierMounted;
class SkiGameManager;

enum class StatDescriptorMode : int32_t { Instance = 0, Session = 1 };
ENGINE_ENUM(StatDescriptorMode, Instance, Session)

struct StatDescriptor {
    std::string key;
    std::string variant;  // empty reads the key's primary record
    StatDescriptorMode mode = StatDescriptorMode::Session;
    std::string description;  // locale key of the text shown for it
    std::string valueSuffix;  // locale key of its unit, or empty

    void Fields(engine::FieldVisitor& f) {
        f("key", key);
        f("variant", variant);
        f("mode", mode);
        f("description", description);
        f("valueSuffix", valueSuffix);
    }

    // The best a single addition (Instance) or a single run (Session) ever reached; 0 if never counted.
    int32_t Value() const;
    int32_t SessionStartValue() const { return m_sessionStartValue; }
    void OnSessionStarted() { m_sessionStartValue = Value(); }

private:
    int32_t m_sessionStartValue = 0;
};

class StatManager : public engine::Behaviour {
public:
    std::vector<StatDescriptor> statDescriptors;
    engine::Ref<SkiGameManager> gameManager;

    void Fields(engine::FieldVisitor& f) override;

    static StatManager* Instance() { return s_instance.Get(); }

    // The descriptors whose value the current run raised above both its value at the run's start and 1,
    // in list order.
    std::vector<const StatDescriptor*> ImprovedStats() const;

protected:
    void Awake() override { s_instance = this; }
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<StatManager> s_instance;

    engine::Ref<Player> m_travellingPlayer;
    engine::Vector3 m_travelStartPos{0.f};
    engine::Vector3 m_frozenTravelStartPos{0.f};
    int m_transferCount = 0;
    engine::Ref<Player> m_jumpingPlayer;
    bool m_jumping = false;
    engine::Vector3 m_jumpStartPos{0.f};
    engine::Vector3 m_jumpEndPos{0.f};
    bool m_subscribed = false;

    void Subscribe(bool on);
    void OnStateChanged(int32_t state);
    void OnRunStarted();
    void OnRestart();
    void OnPlayerSpawn(Player* form);
    void OnDieByAvalanche(Player* form);
    void OnPlayerMount(Player* previous, Player* mounted);
    void OnPlayerDismount(PlayerSkierMounted* mounted, Player* next);
    void OnPlayerAttach(Player* form, Attachment* attachment);
    void OnPlayerTakeDamage(Player* previous, Player* next);
    void OnPlayerBreakLine(Player* form, GeometryUtils::ContactInfo contact);
    void OnPlayerHitHazard(Player* form, Hazard* hazard);
    void OnPlayerFreeze(Player* previous, PlayerSkierFrozen* frozen);
    void OnBellyslideGetUp(PlayerSkierBellyslide* slider, Player* next);
    void OnPiledriveGetUp(PlayerPiledrive* piledrive, Player* next);
    void OnBreakOut(Player* next);
    void OnBackflipLanded(int flips, std::string category);
    void OnCollectableBoost(Player* form, Collectable* collectable);
    void OnGlideIgnite(Player* form, FlamePowerup::Level level);
    void OnLineSlide(Player* form, LineCollider* line);
    void OnRideAvalanche(Player* form);
    void OnPlayerOpenDoor(Player* form, DoorTrigger* door);

    void TrackingPoint(Player* next);
    void CloseStretch(const Player& tracked, float x);
    void StartJump(Player& form);
    void FinishJump();
};
